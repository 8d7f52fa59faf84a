/*
 * Checks how framed and selection dialogs are laid out, focused, painted, refreshed, scrolled and
 * closed, using real widgets in an active window. Most tests build a dialog, hand it to open(),
 * which shows it over the page that init() made, and then send clicks, keys or wheel turns to its
 * widgets. What a dialog closes with comes back through the continuation in open() and lands in
 * m_result, so tests wait for that field instead of reading it straight after the close. The
 * window is built anew before each test and deleted after it, while the clock, images and kit
 * services are shared by the whole run.
 */
#include "core/presentation/app_theme.h"
#include "core/presentation/canvas_view.h"
#include "core/presentation/modal_layer.h"
#include "core/presentation/scroll_indicator.h"
#include "core/presentation/steady_layer.h"
#include "features/game/presentation/plain_text_block.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/framed_surface.h"
#include "features/home/presentation/kit/game_dialog.h"
#include "features/home/presentation/kit/list_cards.h"
#include "features/home/presentation/kit/rich_image_button.h"
#include "features/home/presentation/kit/selection_dialog.h"
#include "features/home/presentation/kit/text_scale.h"
#include "kit_test_images.h"
#include "support/canvas_input.h"
#include "support/canvas_picture.h"
#include "support/direct_input.h"
#include "support/fake_clock.h"

#include <QLabel>
#include <QPainter>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

// The image path is what marks an image button for the corner: cornerButtons() builds its close
// and cancel actions from these two paths and expects them out of the row.
const QString kClose = FramedDialog::kCloseImage;
const QString kCancel = FramedDialog::kCancelImage;
const QString kSettings = u"assets/images/actions/settings.png"_s;

// A content of a fixed size.
QWidget* box(int width, int height)
{
    // Made without a parent, since the dialog it is handed to takes it in; a box never given to a
    // dialog would have to be deleted by hand.
    auto* content = new QWidget;
    content->setObjectName(u"fixed-content"_s);
    content->setFixedSize(width, height);
    return content;
}

// Counts the moves of the widgets it watches, and those that took one out
// of the window it was in.
class WindowWatch final : public QObject {
public:
    // A move is counted when it is complete. A move within one window raises only this count, so a
    // test can tell a control that was carried over from one that never moved at all.
    int moves = 0;
    int windowsLeft = 0;

protected:
    // Qt sends ParentAboutToChange while the widget still has its old parent and ParentChange once
    // it has the new one, so the window is noted at the first and compared at the second. One
    // remembered window is enough for many watched widgets, because each widget's pair of events
    // is finished before the next widget is moved.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The cast is unchecked, so this filter may be installed on widgets only.
        auto* widget = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::ParentAboutToChange)
            m_before = widget->window();
        if (event->type() == QEvent::ParentChange) {
            ++moves;
            windowsLeft += widget->window() != m_before;
        }
        // False lets the event go on to the widget; the watch must not change what it measures.
        return false;
    }

private:
    // A guarded pointer, so a window deleted in the middle of a move reads as null and counts as
    // left instead of being compared by a stale address.
    QPointer<QWidget> m_before;
};

// Each round adds two Japanese sentences, so lorem(3) holds six. The text has no spaces, which
// makes every wrap fall between characters.
QString lorem(int sentences)
{
    // Zero rounds give an empty text.
    QString text;
    for (int i = 0; i < sentences; ++i)
        text += u"冒険者ギルドからの知らせです。北の森で魔物が増えているため、討伐に協力してください。"_s;
    return text;
}

} // namespace

// The fixture and its tests. QTest calls the private slots, runs a test once for each row of the
// slot of the same name ending in _data, and wraps every such run in init() and cleanup().
class TestFramedDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before the first init(), so every window is built with the theme already in
    // place; the pixel sizes the tests expect depend on it.
    void initTestCase() { applyAppTheme(*qApp); }
    void init();
    void cleanup();
    void cornerButtons_data();
    void cornerButtons();
    void defaultCloseRemovesWithoutResult();
    void sizing_data();
    void sizing();
    void textInsideIsScaled();
    void dialogsCloseOnlyByTheirButtons();
    void popAndRemoveDeliverResults();
    void removingOutsideADialogDoesNothing();
    void refreshKeepsEqualButtons();
    void refreshedCloseButtonStillCloses();
    void keptControlsNeverLeaveTheWindow_data();
    void keptControlsNeverLeaveTheWindow();
    void panelKeptOnTheDeviceLooksTheSame();
    void steadyDialogIsCopiedAsPainted();
    void framedDialogPicture();
    void selectionDialogPicture();
    void selectionDialogScrollsToItsLastCard_data();
    void selectionDialogScrollsToItsLastCard();
    void selectionKeysFollowARefresh();

private:
    // A new heading on each call, because each dialog takes the one it is given. The title may be
    // replaced where a test wants a longer one.
    DialogHeading* heading(const QString& title = u"設定"_s)
    {
        return new DialogHeading(m_kit, title, kSettings, Qt::AlignVCenter);
    }
    // Each run of the button's action raises m_runs, so a test can tell whether this action ran or
    // another took its place.
    DialogImageButton* imageButton(const QString& path, const QString& label)
    {
        return new DialogImageButton(m_kit, path, label, [this] { ++m_runs; });
    }
    // Opens `dialog` as a game dialog and answers what it was closed with.
    void open(QWidget* dialog);
    // A selection dialog of `count` choice cards (keys "choice-N"), each
    // adding its number to `tapped` when tapped.
    FramedDialog* longSelection(int count, bool twoColumns, QList<int>& tapped)
    {
        // Rows and cards carry separate keys: "choice-N" finds the tile that takes focus and taps,
        // "choice-card-N" the card whose place on the line is compared.
        QList<QWidget*> cards;
        for (int i = 0; i < count; ++i) {
            ListRow row;
            row.key = u"choice-"_s + QString::number(i);
            row.leading = buildDialogCardIcon(m_kit, u"assets/images/actions/quest.png"_s);
            row.title = new QLabel(u"依頼 "_s + QString::number(i + 1));
            row.subtitle = new QLabel(u"報酬: 120 シルバー"_s);
            // The list is held by reference and the number by value: `tapped` must outlive every
            // tap, while each card keeps its own number.
            row.onTap = [&tapped, i] { tapped.append(i); };
            ListCardOptions card;
            card.key = u"choice-card-"_s + QString::number(i);
            card.centerTrailingChevron = true;
            cards.append(buildInteractiveListCard(row, true, card));
        }
        SelectionDialogOptions options;
        options.title = u"依頼を選ぶ"_s;
        options.iconAssetPath = u"assets/images/actions/quest.png"_s;
        options.items = cards;
        // One column passes no width and leaves the choice to the dialog; two columns ask for 1040
        // so that two cards fit side by side.
        options.width = twoColumns ? std::optional<double>(1040) : std::nullopt;
        options.twoColumns = twoColumns;
        return buildSelectionDialog(m_kit, options);
    }

    // The order of these members matters: m_kit is built from the images and the clock, so both
    // must stand above it. The window comes after all three and is therefore destroyed first,
    // while what its dialogs use still exists.
    test::FakeClock m_clock;
    test::ShippedGameImages m_images;
    KitServices m_kit{m_images, m_clock};
    // The one owning pointer. m_view and m_page point at widgets inside this window and dangle
    // once it is reset, so they may be used only between init() and cleanup().
    std::unique_ptr<QWidget> m_window;
    CanvasView* m_view = nullptr;
    QWidget* m_page = nullptr;
    int m_runs = 0;
    // Two layers: the outer optional is empty until a result has been delivered, the inner one is
    // empty when the dialog closed without a value. A close with 7 reads as a set outer holding 7,
    // a plain close as a set outer holding nothing.
    std::optional<std::optional<int>> m_result;
};

// Makes the stage for one run: a window of 1280 by 720, the view filling it, and a page with a
// button under whatever dialog is opened. The expected dialog sizes are worked out from that
// height of 720.
void TestFramedDialog::init()
{
    // The same object serves all tests, so what the last one counted or received is cleared here;
    // an old result would satisfy the next wait at once.
    m_runs = 0;
    m_result.reset();
    m_window = std::make_unique<QWidget>();
    m_window->resize(1280, 720);
    m_view = new CanvasView(m_clock, m_window.get());
    // No layout ties the view to the window, so a test that resizes the window must set this
    // geometry again.
    m_view->setGeometry(m_window->rect());
    m_page = new QWidget;
    m_page->setAutoFillBackground(true);
    QPalette palette = m_page->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(0xFF2A3A4A));
    m_page->setPalette(palette);
    // Something focusable beneath the dialog, so focus that escapes from a dialog has a place to
    // go and can be noticed.
    auto* pageButton = new QPushButton(u"ページのボタン"_s, m_page);
    pageButton->setGeometry(20, 20, 240, 48);
    m_view->setContent(m_page);
    m_window->show();
    m_window->activateWindow();
    // Key and focus checks need an active window, so a run stops here if the window never becomes
    // active.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestFramedDialog::cleanup()
{
    // Deletes the view, the page and any dialog still open. Where a test has already reset the
    // window this does nothing.
    m_window.reset();
}

// The dialog is built beforehand and the factory only hands it over, so a test keeps its pointer
// and can look inside after opening. The continuation is bound to this object and may run later
// than the close itself, which is why callers wait with QTRY_VERIFY before they read m_result.
void TestFramedDialog::open(QWidget* dialog)
{
    showGameDialog<int>(m_page, [dialog] { return dialog; }).then(this, [this](Result<std::optional<int>> result) {
        m_result = result.get();
    });
}

// A panel painted again at one size is drawn from its fill and frame kept
// on the device's pixels: through the view's scale and an offset it lands
// where the plain drawing lands, with the same colours, and a new size
// draws the plain way again.
void TestFramedDialog::panelKeptOnTheDeviceLooksTheSame()
{
    // Used alone, without a parent or an open dialog, so nothing but the panel is painted.
    FramedSurface surface(m_kit, nullptr, QMargins());
    QVERIFY(surface.hasFrameImage());
    // The lambda below holds this by reference: the loop sets it before each render and all
    // renders of one case share it.
    QPoint offset;
    const auto render = [&offset](QWidget& widget) {
        // The picture starts from a flat colour, and the widget is drawn without its window
        // background, so pixels the panel does not reach keep that colour.
        QImage window(700, 500, QImage::Format_ARGB32_Premultiplied);
        window.fill(QColor::fromRgb(0x406080));
        QPainter painter(&window);
        painter.scale(1.5, 1.5);
        widget.render(&painter, offset, QRegion(), QWidget::DrawChildren);
        return window;
    };
    // The mean difference per channel, and the share of pixels off by more
    // than a shade (where an edge of the frame fell on the next pixel).
    const auto compare = [](const QImage& a, const QImage& b) {
        // Every channel adds to the mean, but a pixel counts as off only once, by its worst
        // channel. In a picture of 100 pixels, one pixel that differs by 9 in red alone gives a
        // mean of 9 / 300 = 0.03 and a share of 1 / 100 = 0.01; a difference of 8 would raise the
        // mean and leave the share at 0.
        double sum = 0;
        int off = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y);
                const QRgb q = b.pixel(x, y);
                const int worst = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                            std::abs(qBlue(p) - qBlue(q))});
                sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
                off += worst > 8 ? 1 : 0;
            }
        }
        const double pixels = double(a.width()) * a.height();
        return std::pair(sum / (3 * pixels), off / pixels);
    };
    // The same panel painted the plain way by a surface that has not kept
    // one (its frame's pieces already scaled once, as in any frame after
    // the first). On whole device pixels the two agree but for the blends'
    // rounding; elsewhere every edge may fall half a pixel over.
    const struct {
        QPoint offset;
        QSize size;
        double mean;
        double off;
    } cases[] = {{QPoint(12, 8), QSize(300, 210), 0.05, 0.0005}, {QPoint(12, 8), QSize(180, 98), 0.05, 0.0005},
                 {QPoint(13, 7), QSize(301, 211), 1.0, 0.02}};
    for (const auto& row : cases) {
        offset = row.offset;
        surface.resize(row.size);
        // This picture is thrown away: the panel is kept only when it is painted again at the same
        // size, so the next render is the first that can show the kept one.
        render(surface);
        const QImage kept = render(surface);
        // A third paint must match the second exactly, without any tolerance, since both draw the
        // same kept panel.
        QCOMPARE(render(surface), kept);
        // Built anew for each size and rendered once, so it has nothing kept and gives the plain
        // drawing to compare with.
        FramedSurface fresh(m_kit, nullptr, QMargins());
        fresh.resize(row.size);
        const QImage plain = render(fresh);
        const auto [mean, off] = compare(plain, kept);
        QVERIFY2(mean < row.mean && off < row.off, qPrintable(u"mean %1, off %2"_s.arg(mean).arg(off)));
        QCOMPARE(kept.pixel(5, 5), plain.pixel(5, 5)); // outside the panel
        const auto [meanInside, offInside] =
            compare(plain.copy(150, 100, 100, 80), kept.copy(150, 100, 100, 80)); // under the fill alone
        QVERIFY(meanInside < 1.0 && offInside == 0);
    }
}

// A dialog nothing changes in is copied from one picture of itself over the
// page, at the view's scale: what shows is the dialog painted in place, but
// for the rounding of a blend.
void TestFramedDialog::steadyDialogIsCopiedAsPainted()
{
    // Larger than the window of init(), so the dialog is shown at another scale than in the other
    // tests; the view has to be resized along with it.
    m_window->resize(1920, 1080);
    m_view->setGeometry(m_window->rect());
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PlainTextBlock(lorem(3), AppTheme::standard().textStyle(TextRole::bodyMedium)));
    layout->addWidget(new QLabel(u"報酬: 120 シルバー"_s));
    QList<QWidget*> actions = {
        new RichImageButton(m_kit, u"assets/images/actions/items.png"_s, {}, u"所持品を確認"_s, [] {}),
        new DialogImageButton(m_kit, kClose, u"閉じる"_s, [] {}),
    };
    auto* dialog = new FramedDialog(m_kit, heading(u"冒険者ギルドからのお知らせ"_s), content, actions, {});
    open(dialog);
    // The layer sits on the dialog as its graphics effect, which is how the test reaches it.
    auto* layer = qobject_cast<SteadyLayer*>(dialog->graphicsEffect());
    QVERIFY(layer);
    // Past the rests a dialog takes while it opens and settles, a paint of
    // the page beneath has the layer draw it from a picture.
    QVERIFY(test::waitFor([&] {
        // Time moves only when the test moves the fake clock, so every try steps past the longest
        // rest and asks for another paint before it looks at the layer again.
        m_clock.advance(SteadyLayer::kLongestRest);
        m_page->update();
        return layer->isHolding();
    }));
    // Read back from the screen, so this is what the layer really put there. It has to be taken
    // before the layer is switched off below.
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(m_window->winId()).toImage();
    // Asked again after the grab: had the layer let go of its picture in between, two plain
    // paintings would be compared and the test would prove nothing.
    QVERIFY(layer->isHolding());
    // Without the effect the grab paints the dialog's widgets directly, which gives the other side
    // of the comparison.
    layer->setEnabled(false);
    const QImage painted = m_view->grab().toImage();
    QCOMPARE_LE(test::largestChannelDifference(screen, painted), 1);
}

void TestFramedDialog::cornerButtons_data()
{
    // Actions are given by name and cornerButtons() turns the start of each name into a kind of
    // button; the same name is its label, so the expected lists can be compared with labels
    // directly.
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<bool>("showCloseButton");
    QTest::addColumn<QStringList>("corner");
    QTest::addColumn<QStringList>("row");

    QTest::newRow("close only") << QStringList{u"close"_s} << true << QStringList{u"close"_s} << QStringList{};
    // Only the first close is used; the second appears in neither list and must stay hidden.
    QTest::newRow("two closes") << QStringList{u"close"_s, u"close 2"_s} << true << QStringList{u"close"_s}
                                << QStringList{};
    // With the close button turned off, a close action given by the caller vanishes altogether and
    // does not fall back into the row.
    QTest::newRow("close not shown") << QStringList{u"close"_s, u"ok"_s} << false << QStringList{}
                                     << QStringList{u"ok"_s};
    QTest::newRow("cancel without close") << QStringList{u"cancel"_s} << false << QStringList{u"cancel"_s}
                                          << QStringList{};
    QTest::newRow("nothing") << QStringList{} << false << QStringList{} << QStringList{};
    QTest::newRow("cancel then close") << QStringList{u"cancel"_s, u"close"_s} << true
                                       << QStringList{u"cancel"_s, u"close"_s} << QStringList{};
    // The order in the corner is fixed, cancel to the left of close, whatever order the actions
    // came in.
    QTest::newRow("close before cancel, second cancel dropped")
        << QStringList{u"close"_s, u"cancel"_s, u"cancel 2"_s} << true << QStringList{u"cancel"_s, u"close"_s}
        << QStringList{};
    // Carries the cancel image but is another kind of button, so the image alone does not move an
    // action to the corner.
    QTest::newRow("rich cancel stays in the row")
        << QStringList{u"rich cancel"_s, u"ok"_s} << false << QStringList{} << QStringList{u"rich cancel"_s, u"ok"_s};
    // No close among the actions while one is to be shown: the dialog adds its own, with its own
    // label.
    QTest::newRow("default close") << QStringList{u"ok"_s} << true << QStringList{u"閉じる"_s}
                                   << QStringList{u"ok"_s};
}

// Which actions sit in the corner (left to right) and which in the row; an
// empty row leaves no gap for it.
void TestFramedDialog::cornerButtons()
{
    QFETCH(QStringList, actions);
    QFETCH(bool, showCloseButton);
    QFETCH(QStringList, corner);
    QFETCH(QStringList, row);

    QList<QWidget*> widgets;
    for (const QString& name : actions) {
        QWidget* action = nullptr;
        // The start of the name decides, so "close 2" and "cancel 2" become corner candidates too,
        // while "rich cancel" begins otherwise and gets its own branch.
        if (name.startsWith(u"close"_s))
            action = imageButton(kClose, name);
        else if (name.startsWith(u"cancel"_s))
            action = imageButton(kCancel, name);
        else if (name == u"rich cancel"_s)
            action = new RichImageButton(m_kit, kCancel, {}, name, [] {});
        else
            action = new RichImageButton(m_kit, kSettings, {}, name, [] {});
        widgets.append(action);
    }
    FramedDialogOptions options;
    options.showCloseButton = showCloseButton;
    auto* dialog = new FramedDialog(m_kit, heading(), box(400, 100), widgets, options);
    open(dialog);

    QStringList shownCorner;
    QList<DialogImageButton*> cornerButtons;
    // Cancel is asked for before close, so the labels collect from left to right, the order the
    // data rows use.
    for (DialogImageButton* button : {dialog->cancelButton(), dialog->closeButton()}) {
        if (button) {
            shownCorner.append(button->label());
            cornerButtons.append(button);
            QVERIFY(button->isVisible());
            QCOMPARE(button->geometry().top(), 8);
        }
    }
    QCOMPARE(shownCorner, corner);
    // QRect::right() is the last pixel inside, so one is added to get the edge: the last corner
    // button ends 8 short of the dialog's right side, the same distance it keeps from the top.
    if (!cornerButtons.isEmpty())
        QCOMPARE(cornerButtons.back()->geometry().right() + 1, dialog->width() - 8);
    if (cornerButtons.size() == 2)
        QVERIFY(cornerButtons[0]->x() < cornerButtons[1]->x());

    QStringList shownRow;
    for (QWidget* action : dialog->rowActions()) {
        QVERIFY(action->isVisible());
        // The cast holds because each action that reaches the row here was built as a
        // RichImageButton.
        shownRow.append(static_cast<KitButton*>(action)->label());
    }
    QCOMPARE(shownRow, row);
    // Whatever is neither in the corner nor in the row is not shown at all.
    for (QWidget* action : widgets) {
        // Dropped actions are still read here, after the dialog has sorted them out, so the test
        // relies on the dialog hiding them and not deleting them at once.
        if (!cornerButtons.contains(action) && !dialog->rowActions().contains(action))
            QVERIFY(!action->isVisible());
    }
    if (row.isEmpty()) {
        // The yardstick is a dialog with no actions at all and the same options. It is never
        // opened, so no one else deletes it.
        auto* bare = new FramedDialog(m_kit, heading(), box(400, 100), {}, options);
        QCOMPARE(dialog->heightForWidth(600), bare->heightForWidth(600));
        delete bare;
    }
}

// With no actions and default options, the dialog's own close button is the only way out; it must
// deliver a result, and that result must hold no value.
void TestFramedDialog::defaultCloseRemovesWithoutResult()
{
    auto* dialog = new FramedDialog(m_kit, heading(), box(300, 80), {}, {});
    open(dialog);
    QVERIFY(dialog->closeButton());
    QCOMPARE(dialog->closeButton()->label(), u"閉じる"_s);
    test::sendClick(dialog->closeButton());
    // The layer is empty as soon as the click returns, while the result may still be on its way,
    // so only the result is waited for.
    QCOMPARE(m_view->modalLayer()->openCount(), 0);
    QTRY_VERIFY(m_result.has_value());
    QCOMPARE(*m_result, std::optional<int>());
}

void TestFramedDialog::sizing_data()
{
    QTest::addColumn<double>("maxHeightFactor");
    QTest::addColumn<int>("contentHeight");
    QTest::addColumn<bool>("scrollable");
    QTest::addColumn<int>("frameHeight"); // -1: heading + content + insets

    // From a height of 720, a factor of 1.0 is held to 720 - 2 * 24 = 672 by the margin to the
    // canvas edges. A factor of 0.86 gives 619.2, cut to 619, which is already below that limit.
    QTest::newRow("full height") << 1.0 << 2000 << true << 672;
    QTest::newRow("default height, rounded down") << 0.86 << 2000 << true << 619;
    // -1 tells sizing() to work out the height from the heading, since the frame closes around
    // content of 120 and never reaches its limit.
    QTest::newRow("small content shrinks the frame") << 0.86 << 120 << false << -1;
    QTest::newRow("tall content cut when it does not scroll") << 0.86 << 2000 << false << 619;
}

void TestFramedDialog::sizing()
{
    QFETCH(double, maxHeightFactor);
    QFETCH(int, contentHeight);
    QFETCH(bool, scrollable);
    QFETCH(int, frameHeight);

    FramedDialogOptions options;
    options.maxHeightFactor = maxHeightFactor;
    options.scrollable = scrollable;
    options.width = 600;
    auto* content = new QWidget;
    // A minimum height, not a fixed one, so the content asks for its space but leaves its width to
    // the dialog.
    content->setMinimumHeight(contentHeight);
    content->setObjectName(u"tall-content"_s);
    auto* dialog = new FramedDialog(m_kit, heading(), content, {}, options);
    open(dialog);
    QCOMPARE(dialog->width(), 600);
    if (frameHeight < 0) {
        const int headingHeight = dialog->heading()->height();
        // The fixed parts from top to bottom: 14 above the heading, 10 between heading and
        // content, 26 below the content, 50 in all.
        QCOMPARE(dialog->height(), 14 + headingHeight + 10 + contentHeight + 26);
    } else {
        QCOMPARE(dialog->height(), frameHeight);
    }
    // At least 24 from every canvas edge.
    const QRect onCanvas(dialog->mapTo(m_view->canvas(), QPoint(0, 0)), dialog->size());
    QVERIFY(m_view->canvas()->rect().adjusted(24, 24, -24, -24).contains(onCanvas));
    // Content past the limit scrolls inside the frame and the heading stays put: at 619 the
    // content is left 619 - 50 - heading height. Rows that do not scroll have no scroll area to
    // ask for.
    if (scrollable && contentHeight > frameHeight) {
        QVERIFY(dialog->scrollArea());
        QCOMPARE(dialog->contentRect().height(), frameHeight - (14 + dialog->heading()->height() + 10 + 26));
        // The bar gets its range only once the content has been laid out, so this is waited for.
        QTRY_VERIFY(dialog->scrollArea()->verticalScrollBar()->maximum() > 0);
    }
}

// Text in a dialog is drawn at 0.88 of its style's size, and the scaling reaches the heading,
// painted text and ordinary Qt widgets alike.
void TestFramedDialog::textInsideIsScaled()
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    TextStyle body = AppTheme::standard().textStyle(TextRole::bodyMedium);
    auto* block = new PlainTextBlock(u"本文"_s, body);
    auto* field = new QLineEdit(u"入力"_s);
    layout->addWidget(block);
    layout->addWidget(field);
    auto* dialog = new FramedDialog(m_kit, heading(), content, {}, {});
    open(dialog);

    // The exact size is remembered beside the font, because a QFont holds whole pixels: 24.64 is
    // meant and 25 is set.
    QCOMPARE(TextScaleScope::intendedPixelSize(dialog->heading()), 24.64);
    QCOMPARE(TextScaleScope::intendedPixelSize(dialog->heading()->title()), 24.64);
    QCOMPARE(dialog->heading()->title()->font().pixelSize(), 25); // whole pixels
    QCOMPARE(block->font().pixelSize(), 25);
    QCOMPARE(field->font().pixelSize(), 25);

    // A widget added later, and one whose font changes later, follow.
    auto* late = new QLabel(u"後から"_s);
    late->setFont(body.font());
    layout->addWidget(late);
    // The scaling follows a later change by itself but not within the call, hence the wait.
    QTRY_COMPARE(late->font().pixelSize(), 25);
    TextStyle small = body;
    small.pixelSize = 20;
    late->setFont(small.font());
    // 20 * 0.88 = 17.6, rounded to 18. The new font counts as a fresh, unscaled size; scaling it
    // twice would end near 15.5.
    QTRY_COMPARE(late->font().pixelSize(), 18); // 17.6
}

void TestFramedDialog::dialogsCloseOnlyByTheirButtons()
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    auto* field = new QLineEdit;
    layout->addWidget(new QLabel(u"名前"_s));
    layout->addWidget(field);
    auto* dialog = new FramedDialog(m_kit, heading(), content, {imageButton(kClose, u"閉じる"_s)}, {});
    open(dialog);
    QCOMPARE(m_view->canvas()->focusWidget(), field); // the first field, not the corner button

    // Five ways that might dismiss a dialog or leave it: Escape, Back, a press on the barrier
    // beside it, and two Tabs. None may close it or move the focus to the page below.
    QTest::keyClick(field, Qt::Key_Escape);
    QTest::keyClick(field, Qt::Key_Back);
    test::sendMouse(m_view->canvas()->findChild<QWidget*>(u"modal-barrier"_s), QEvent::MouseButtonPress, QPoint(5, 5));
    QTest::keyClick(field, Qt::Key_Tab);
    // Sent to whichever widget the first Tab left focused, so the focus walks on past the field as
    // it would for a user.
    QTest::keyClick(m_view->canvas()->focusWidget(), Qt::Key_Tab);
    // Gives a close that was only queued the chance to happen before the dialogs are counted.
    QCoreApplication::processEvents();
    QCOMPARE(m_view->modalLayer()->openCount(), 1);
    QVERIFY(dialog->isAncestorOf(m_view->canvas()->focusWidget()));
    QVERIFY(!m_result);
}

void TestFramedDialog::popAndRemoveDeliverResults()
{
    auto* dialog = new FramedDialog(m_kit, heading(), box(300, 80), {}, {});
    open(dialog);
    // Any widget inside the dialog will do to name it; here it is the content. The return value
    // tells whether this call closed the dialog, so the later 8 is refused and 7 stays the result.
    QVERIFY(popGameDialog(dialog->content(), 7));
    QVERIFY(!popGameDialog(dialog->content(), 8)); // a second close does nothing
    QTRY_VERIFY(m_result.has_value());
    QCOMPARE(*m_result, std::optional<int>(7));

    // Cleared so that the wait below cannot be satisfied by the 7 of the first dialog.
    m_result.reset();
    auto* second = new FramedDialog(m_kit, heading(), box(300, 80), {}, {});
    open(second);
    // Taking the route away closes the dialog at once, yet whoever waits for it still gets an
    // answer, only without a value.
    removeGameDialogRoute(second->content());
    QCOMPARE(m_view->modalLayer()->openCount(), 0);
    QTRY_VERIFY(m_result.has_value());
    QCOMPARE(*m_result, std::optional<int>());
}

void TestFramedDialog::removingOutsideADialogDoesNothing()
{
    // Neither a page that lies in no dialog nor a null widget may do harm; callers need not check
    // first.
    removeGameDialogRoute(m_page);
    removeGameDialogRoute(nullptr);

    auto* dialog = new FramedDialog(m_kit, heading(), box(300, 80), {}, {});
    open(dialog);
    // A guarded pointer turns null when the window takes the dialog down; a plain one would be
    // left dangling for the call below.
    QPointer<QWidget> inside = dialog->content();
    // From here on m_view and m_page point at deleted widgets, so the rest of this test uses only
    // its own loose widget.
    m_window.reset(); // the canvas goes, with everything on it
    QVERIFY(inside.isNull());
    removeGameDialogRoute(inside.data());
    QCoreApplication::processEvents();
    QVERIFY(!m_result); // a result whose canvas is gone is never delivered

    // A dialog with no canvas to open on is closed at once, without a value.
    QWidget loose;
    // Written by the continuation through a reference, so it has to live until the result arrives;
    // the wait below sees to that.
    std::optional<std::optional<int>> looseResult;
    showGameDialog<int>(&loose, [this] { return new FramedDialog(m_kit, heading(), box(10, 10), {}, {}); })
        .then(this, [&looseResult](Result<std::optional<int>> result) { looseResult = result.get(); });
    QTRY_VERIFY(looseResult.has_value());
    QCOMPARE(*looseResult, std::optional<int>());
}

void TestFramedDialog::refreshKeepsEqualButtons()
{
    int second = 0;
    // The last argument is the button's key. The rebuilt button further down has the same key,
    // label and image, and only its action differs.
    auto* save = new RichImageButton(m_kit, kSettings, {}, u"保存"_s, [this] { ++m_runs; }, u"save"_s);
    auto* dialog = new FramedDialog(m_kit, heading(), box(300, 80), {imageButton(kCancel, u"キャンセル"_s), save}, {});
    open(dialog);
    // Remembered to compare by address: after the refresh the very same buttons must be there, not
    // ones that merely look alike.
    DialogImageButton* cancel = dialog->cancelButton();
    DialogImageButton* close = dialog->closeButton();
    // Focus is on a button that will be refreshed, so replacing it would show up as lost focus.
    save->setFocus();

    auto* newSave = new RichImageButton(m_kit, kSettings, {}, u"保存"_s, [&second] { ++second; }, u"save"_s);
    // setActions() takes ownership and deletes a new button when it keeps the old one, so newSave
    // must not be touched afterwards except through this guard.
    QPointer<QWidget> newSaveGuard = newSave;
    dialog->setActions({new DialogImageButton(m_kit, kCancel, u"キャンセル"_s, [] {}), newSave});
    QCOMPARE(dialog->cancelButton(), cancel);
    QCOMPARE(dialog->closeButton(), close);
    QCOMPARE(dialog->rowActions(), QList<QWidget*>{save});
    QVERIFY(newSaveGuard.isNull());
    QCOMPARE(m_view->canvas()->focusWidget(), save);
    test::sendClick(save);
    // The kept button has taken over the action of the one dropped: the click counts in `second`,
    // and m_runs, raised by the old action, stays at 0.
    QCOMPARE(second, 1); // the new action runs
    QCOMPARE(m_runs, 0);

    // A different action is a new button; the corner follows.
    auto* other = new RichImageButton(m_kit, kSettings, {}, u"送信"_s, [] {});
    // Cancel is missing from the new list and goes away. The close button was never in either
    // list, as the dialog made it itself, so it is the same one as before.
    dialog->setActions({other});
    QCOMPARE(dialog->rowActions(), QList<QWidget*>{other});
    QVERIFY(!dialog->cancelButton());
    QCOMPARE(dialog->closeButton(), close);
}

// The rebuilt close button is dropped for the one shown, which takes over
// its action: that action must close the dialog it now sits in, not reach
// for the button it was built for.
void TestFramedDialog::refreshedCloseButtonStillCloses()
{
    // Built to close its dialog with 7, so the result shows that the action ran to its end and not
    // just that the button was pressed.
    auto* dialog = new FramedDialog(m_kit, heading(), box(300, 80), {dialogCloseButton(m_kit, 7)}, {});
    open(dialog);
    DialogImageButton* shown = dialog->closeButton();
    QVERIFY(shown);
    DialogImageButton* rebuilt = dialogCloseButton(m_kit, 7);
    QPointer<QWidget> rebuiltGuard = rebuilt;
    dialog->setActions({rebuilt});
    // The rebuilt button is already gone before the click, so an action that still looked for it
    // would find no dialog to close.
    QVERIFY(rebuiltGuard.isNull());
    QCOMPARE(dialog->closeButton(), shown);
    test::sendClick(shown);
    QTRY_VERIFY(m_result.has_value());
    QCOMPARE(*m_result, std::optional<int>(7));
}

// The controls kept through a live refresh (a count's − and +) move into
// the rebuilt content without leaving the window: a widget that changes
// windows makes Qt walk that window's whole focus chain, so with a kept
// control on every row each refresh cost the square of what it held.
void TestFramedDialog::keptControlsNeverLeaveTheWindow_data()
{
    QTest::addColumn<bool>("scrollable");
    QTest::newRow("content in the frame") << false;
    QTest::newRow("content in the frame's scroll view") << true;
}

void TestFramedDialog::keptControlsNeverLeaveTheWindow()
{
    QFETCH(bool, scrollable);
    constexpr int kRows = 12;
    // Called twice, for the dialog shown and for its rebuild, so both hold rows with the same
    // names and the same kept controls.
    const auto rows = [this] {
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        for (int i = 0; i < kRows; ++i) {
            auto* plus = new DialogImageButton(m_kit, kSettings, u"増やす"_s, [] {});
            plus->setObjectName(u"plus-"_s + QString::number(i));
            // Marks the control to be carried over into the rebuilt content; without it the shown
            // one would not be expected to survive.
            plus->setKeptAcrossRefresh(true);
            column->addWidget(plus);
        }
        return content;
    };
    FramedDialogOptions options;
    options.scrollable = scrollable;
    auto* dialog = new FramedDialog(m_kit, heading(), rows(), {}, options);
    open(dialog);
    QCoreApplication::processEvents();
    // Installed only after the dialog is open and settled, so the moves of building and opening
    // are not counted.
    WindowWatch watch;
    QList<QPointer<QWidget>> shown;
    for (int i = 0; i < kRows; ++i) {
        QWidget* plus = dialog->content()->findChild<QWidget*>(u"plus-"_s + QString::number(i));
        QVERIFY(plus);
        plus->installEventFilter(&watch);
        shown.append(plus);
    }

    auto* rebuilt = new FramedDialog(m_kit, heading(), rows(), {}, options);
    // takeOver() moves what it needs out of the rebuilt dialog but does not delete it, so the
    // empty shell is left to the caller.
    dialog->takeOver(rebuilt);
    delete rebuilt;
    // processEvents() alone does not carry out deletions asked for with deleteLater() at this
    // level, so they are sent by hand. Otherwise old content could linger and be found by name
    // below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();

    for (int i = 0; i < kRows; ++i) {
        QVERIFY(shown[i]);
        // Looking the name up again must give the same widget as before the refresh, now inside
        // the new content.
        QCOMPARE(dialog->content()->findChild<QWidget*>(u"plus-"_s + QString::number(i)), shown[i].data());
        QVERIFY(shown[i]->isVisible());
    }
    // Exactly one move for each control, 12 in all, shows that each went straight from the old
    // content into the new. A stop outside the window would add a move and raise the second count.
    QCOMPARE(watch.moves, kRows);
    QCOMPARE(watch.windowsLeft, 0);
}

void TestFramedDialog::framedDialogPicture()
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    TextStyle body = AppTheme::standard().textStyle(TextRole::bodyMedium);
    layout->addWidget(new PlainTextBlock(lorem(6), body));
    auto* field = new QLineEdit(u"テキスト入力"_s);
    layout->addWidget(field);
    layout->addWidget(new PlainTextBlock(lorem(4), body));

    // Only the save button below gets these options; the others pass empty ones.
    RichImageButton::Options emphasized;
    emphasized.emphasized = true;
    QList<QWidget*> actions = {
        new DialogImageButton(m_kit, kCancel, u"キャンセル"_s, [] {}),
        new RichImageButton(m_kit, u"assets/images/actions/dialogRefresh.png"_s, {}, u"更新する"_s, [] {}),
        new RichImageButton(m_kit, u"assets/images/actions/items.png"_s, {}, u"所持品を確認"_s, [] {}),
        new RichImageButton(m_kit, u"assets/images/actions/quest.png"_s, {}, u"クエストを見る"_s, [] {}),
        new RichImageButton(m_kit, kSettings, emphasized, u"変更を保存する"_s, [] {}),
        new DialogImageButton(m_kit, kClose, u"閉じる"_s, [] {}),
    };
    FramedDialogOptions options;
    options.scrollable = true;
    options.key = u"kit-sample-dialog"_s;
    auto* dialog = new FramedDialog(m_kit, heading(u"冒険者ギルドからのお知らせ"_s), content, actions, options);
    open(dialog);
    // Cancel and close are the first and last of the six actions and go to the corner, which
    // leaves four in the row in the order given.
    QVERIFY(dialog->cancelButton() && dialog->closeButton());
    // No width was asked for, so 640 is the dialog's own; the height is the default 0.86 of 720,
    // rounded down.
    QCOMPARE(dialog->width(), 640);
    QCOMPARE(dialog->height(), 619);
    // The row wraps: its last button sits on a lower line than its first.
    QVERIFY(dialog->rowActions().last()->y() > dialog->rowActions().first()->y());
    // The row is set against the right side, 24 in from the edge, even on its last line.
    QCOMPARE(dialog->rowActions().last()->geometry().right() + 1, dialog->width() - 24);
    QTRY_VERIFY(dialog->scrollArea()->verticalScrollBar()->maximum() > 0);
    // The indicator depends on the scroll range, so it too is waited for.
    QTRY_VERIFY(dialog->findChild<AlwaysVisibleScrollIndicator*>()->isIndicatorShown());

    QVERIFY(!test::savePagePicture(m_view->canvas(), u"kit-framed-dialog"_s).isEmpty());
    OV_VERIFY_PAINTED(test::grabCanvas(m_view->canvas()));
    OV_VERIFY_TEXTS_FIT(m_view->canvas());
    OV_VERIFY_WRAPS_BALANCED(m_view->canvas());
}

void TestFramedDialog::selectionDialogPicture()
{
    const QStringList names = {u"北の森の討伐"_s, u"薬草の採集"_s, u"商人の護衛"_s, u"遺跡の調査"_s, u"鉱石の運搬"_s};
    // Matched to the names above by position; both lists need the same length.
    const QStringList icons = {u"quest"_s, u"items"_s, u"friendLink"_s, u"locationMove"_s, u"craft"_s};
    QList<QWidget*> cards;
    QStringList chosen;
    for (qsizetype i = 0; i < names.size(); ++i) {
        ListRow row;
        row.key = u"quest-choice-"_s + QString::number(i);
        row.leading = buildDialogCardIcon(m_kit, u"assets/images/actions/"_s + icons[i] + u".png"_s);
        auto* title = new QLabel(names[i]);
        title->setWordWrap(true);
        row.title = title;
        // The third card gets a long subtitle on purpose: it would be taller than its neighbour if
        // left to itself, which is what the height check below needs.
        auto* subtitle = new QLabel(i == 2 ? lorem(1) : u"報酬: 120 シルバー"_s);
        subtitle->setWordWrap(true);
        row.subtitle = subtitle;
        // The name is copied into the action, while the list is held by reference and must outlive
        // the taps.
        row.onTap = [&chosen, name = names[i]] { chosen.append(name); };
        ListCardOptions card;
        card.centerTrailingChevron = true;
        cards.append(buildInteractiveListCard(row, true, card));
    }
    SelectionDialogOptions options;
    options.title = u"討伐依頼を選ぶ"_s;
    options.iconAssetPath = u"assets/images/actions/quest.png"_s;
    options.items = cards;
    options.width = 1040;
    options.twoColumns = true;
    options.key = u"quest-board-dialog"_s;
    FramedDialog* dialog = buildSelectionDialog(m_kit, options);
    open(dialog);
    QVERIFY(dialog->closeButton());
    QVERIFY(dialog->rowActions().isEmpty());
    // 1040 is what was asked for and acts as an upper bound.
    QVERIFY(dialog->width() <= 1040);
    // Cards of a row are as tall as each other.
    QCOMPARE(cards[2]->height(), cards[3]->height());
    QCOMPARE(cards[0]->width(), cards[1]->width());

    QVERIFY(!test::savePagePicture(m_view->canvas(), u"kit-selection-dialog"_s).isEmpty());
    OV_VERIFY_PAINTED(test::grabCanvas(m_view->canvas()));
    OV_VERIFY_TEXTS_FIT(m_view->canvas());
    OV_VERIFY_WRAPS_BALANCED(m_view->canvas());

    // Closing by the corner without choosing a card gives a result that holds no value.
    test::sendClick(dialog->closeButton());
    QTRY_VERIFY(m_result.has_value());
    QCOMPARE(*m_result, std::optional<int>());
}

void TestFramedDialog::selectionDialogScrollsToItsLastCard_data()
{
    QTest::addColumn<bool>("twoColumns");
    QTest::addColumn<QString>("way");
    // Two layouts times five ways of moving make ten runs, named for example "two columns, wheel".
    for (const bool two : {true, false}) {
        for (const QString& way : {u"wheel"_s, u"drag"_s, u"page down"_s, u"end"_s, u"tab"_s}) {
            const QString name = (two ? u"two columns, "_s : u"one column, "_s) + way;
            QTest::newRow(qPrintable(name)) << two << way;
        }
    }
}

void TestFramedDialog::selectionDialogScrollsToItsLastCard()
{
    QFETCH(bool, twoColumns);
    QFETCH(QString, way);
    // An odd number, so in two columns the last card stands alone on the eleventh line, and enough
    // cards that the list cannot fit its view.
    constexpr int kCards = 21;
    QList<int> tapped;
    // No width is given for one column, so only the two-column runs can check a fixed content
    // width.
    FramedDialog* dialog = longSelection(kCards, twoColumns, tapped);
    open(dialog);
    QCoreApplication::processEvents();

    auto* content = dynamic_cast<SelectionDialogContent*>(dialog->findChild<QWidget*>(u"selection-dialog-content"_s));
    QVERIFY(content);
    QScrollArea* area = content->scrollArea();
    QWidget* viewport = area->viewport();
    QScrollBar* bar = area->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QVERIFY(content->findChild<AlwaysVisibleScrollIndicator*>()->isIndicatorShown());
    if (twoColumns) {
        // Two cards side by side in the width the dialog asks for.
        auto* card0 = content->findChild<QWidget*>(u"choice-card-0"_s);
        auto* card1 = content->findChild<QWidget*>(u"choice-card-1"_s);
        QVERIFY(card0 && card1);
        QCOMPARE(card0->y(), card1->y());
        // 80 less than the 1040 that longSelection() asks for.
        QCOMPARE(content->width(), 960);
    }
    auto* first = content->findChild<ContentSizedCardTile*>(u"choice-0"_s);
    auto* last = content->findChild<ContentSizedCardTile*>(u"choice-"_s + QString::number(kCards - 1));
    QVERIFY(first && last);
    // The whole card has to be inside the viewport; one that is cut off at an edge does not count
    // as seen.
    const auto inView = [viewport](QWidget* widget) {
        return viewport->rect().contains(QRect(widget->mapTo(viewport, QPoint()), widget->size()));
    };
    // The starting point must be a last card out of view, or every way of scrolling would pass
    // without doing anything.
    QVERIFY(!inView(last));

    const auto atEnd = [bar] { return bar->value() == bar->maximum(); };
    if (way == u"wheel"_s) {
        // The count is a ceiling, here and in the loops below: a list that does not move ends in a
        // failed check instead of an endless loop.
        for (int turn = 0; turn < 60 && !atEnd(); ++turn)
            test::turnWheel(*m_view, viewport, viewport->rect().center());
    } else if (way == u"drag"_s) {
        for (int stroke = 0; stroke < 20 && !atEnd(); ++stroke) {
            // From a card low in the view up to the top of the view.
            const QPoint from(viewport->width() / 4, viewport->height() - 40);
            // Looked up again for every stroke, since the last one moved another card to this
            // spot.
            QWidget* under = viewport->childAt(from);
            QVERIFY(under);
            test::sendMouse(under, QEvent::MouseButtonPress, under->mapFrom(viewport, from));
            for (int step = 1; step <= 8; ++step) {
                // Eight equal steps from 40 above the bottom to 40 below the top. In a view 480
                // high they go from 440 to 40 in steps of 50, and the release falls on the same
                // last point.
                const QPoint to = from - QPoint(0, step * (viewport->height() - 80) / 8);
                // All events of a stroke go to the widget that was pressed, as under a mouse grab.
                // The point is mapped anew each time because that widget moves along with the
                // list.
                test::sendMouse(under, QEvent::MouseMove, under->mapFrom(viewport, to));
            }
            // Nothing is rebuilt under a drag.
            QVERIFY(m_view->modalLayer()->isHandOn(dialog));
            test::sendMouse(under, QEvent::MouseButtonRelease, under->mapFrom(viewport, QPoint(from.x(), 40)));
        }
        // A drag taps nothing.
        QCOMPARE(tapped, QList<int>());
    } else if (way == u"page down"_s) {
        // The focus starts on a card here, so the key must scroll the list even when a card
        // receives it. It is sent to the current focus each time, as that may change.
        first->setFocus();
        for (int press = 0; press < 20 && !atEnd(); ++press)
            QTest::keyClick(m_view->canvas()->focusWidget(), Qt::Key_PageDown);
    } else if (way == u"end"_s) {
        // Where the dialog put the focus when it opened: on itself, no
        // card, so the keys that move through the list move it.
        QWidget* focused = m_view->canvas()->focusWidget();
        QVERIFY(focused && ModalLayer::isOpen(focused) && !qobject_cast<ListCard*>(focused));
        QTest::keyClick(focused, Qt::Key_End);
    } else {
        first->setFocus();
        // From the first card to the last takes 20 Tabs if only cards take focus; the limit of 25
        // leaves room for a few other stops. The list is never scrolled directly, so it has to
        // follow the focus.
        for (int press = 0; press < kCards + 4 && m_view->canvas()->focusWidget() != last; ++press)
            QTest::keyClick(m_view->canvas()->focusWidget(), Qt::Key_Tab);
        QCOMPARE(m_view->canvas()->focusWidget(), last);
    }
    QCoreApplication::processEvents();
    // On failure the message gives how far the bar came, which tells a list that stopped short
    // from one that never moved.
    QVERIFY2(inView(last), qPrintable(u"scrolled to "_s + QString::number(bar->value()) + u" of "_s
                                      + QString::number(bar->maximum())));
    if (twoColumns && way == u"end"_s)
        QVERIFY(!test::savePagePicture(m_view->canvas(), u"kit-selection-dialog-scrolled"_s).isEmpty());
    // Being in view is not enough: the click must reach the card at the place it was scrolled to,
    // and it must be the only tap of the whole run.
    test::sendClick(last);
    QCOMPARE(tapped, QList<int>{kCards - 1});
}

// A live selection dialog built again keeps the shown frame: the keys from
// its corner still scroll the list that frame shows now.
void TestFramedDialog::selectionKeysFollowARefresh()
{
    QList<int> tapped;
    FramedDialog* dialog = longSelection(21, true, tapped);
    open(dialog);
    // Has its own content, list and scroll bar, so keys still tied to the old list would leave the
    // new bar where it is.
    FramedDialog* rebuilt = longSelection(21, true, tapped);
    dialog->takeOver(rebuilt);
    delete rebuilt;
    // The replaced content has the same object name as the new one, so it must be gone before the
    // search below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    auto* content = dynamic_cast<SelectionDialogContent*>(dialog->findChild<QWidget*>(u"selection-dialog-content"_s));
    // The new content has to sit directly in the frame that was already shown, not in the deleted
    // one.
    QVERIFY(content && content->parentWidget() == dialog);
    QScrollBar* bar = content->scrollArea()->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    // The corner button lies outside the list, so the key has to be passed from there to the
    // scroll bar.
    dialog->closeButton()->setFocus();
    QTest::keyClick(dialog->closeButton(), Qt::Key_End);
    QCOMPARE(bar->value(), bar->maximum());
    // Home after End shows that the keys work in both directions and that the bar did not merely
    // happen to stand at one end.
    QTest::keyClick(dialog->closeButton(), Qt::Key_Home);
    QCOMPARE(bar->value(), 0);
}

// Supplies main() with a QApplication, which the widgets need. The class is declared in this
// source file, so its generated moc code has to be included here as well.
QTEST_MAIN(TestFramedDialog)
#include "tst_framed_dialog.moc"
