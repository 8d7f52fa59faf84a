/*
 * Puts image buttons of three kinds (dialog, action and rich) on a bare page, sends them hover,
 * press and key events, and checks the look they report, how often their action runs, and what
 * gets painted. Time comes from a fake clock, so an animation moves when a test advances the clock
 * or jumps it to its end, and no test waits for a frame. Most checks go through one factory whose
 * buttons all raise a shared run counter, and page and counter start afresh for each test function
 * and each data row. The last tests leave the factory aside and build their own widgets, for a
 * picture that cannot be read, a tooltip at the canvas edge, and one page showing the states
 * together.
 */
#include "core/presentation/app_theme.h"
#include "core/presentation/canvas_tooltip.h"
#include "core/presentation/canvas_view.h"
#include "core/presentation/focus_visibility.h"
#include "core/presentation/painted_text.h"
#include "features/home/presentation/kit/action_image_button.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/dialog_tab_bar.h"
#include "features/home/presentation/kit/rich_image_button.h"
#include "kit_test_images.h"
#include "support/canvas_picture.h"
#include "support/direct_input.h"
#include "support/fake_clock.h"

#include <QAccessible>
#include <QTest>

#include <memory>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

const QString kClose = u"assets/images/actions/dialogClose.png"_s;
const QString kCancel = u"assets/images/actions/dialogCancel.png"_s;
const QString kSettings = u"assets/images/actions/settings.png"_s;

// Where a press lands: on the picture of an action button, else the middle.
QPoint pressPoint(KitButton* button)
{
    // An action button reacts on its picture, not on its whole rectangle, so the middle of the
    // button could miss it. The geometry is in the coordinates of the picture's parent, so its
    // centre can be sent to the button unchanged.
    if (auto* action = qobject_cast<ActionImageButton*>(button))
        return action->iconArea()->geometry().center();
    return button->rect().center();
}

} // namespace

// Qt Test calls init() and cleanup() around every test function, and around every row of a
// data-driven one, so nothing a row does to the page or the counter reaches the next.
class TestImageButtons : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void looksByState_data();
    void looksByState();
    void runningAnimationIsSampledOnTheClock();
    void keyboardAndPressesReleasedOutside();
    void focusRingOnlyAfterTheKeyboard();
    void unreadablePictureLeavesAnEmptyBox();
    void tooltipAtTheRightCanvasEdge();
    void buttonsPicture();

private:
    // An empty action is how a button is disabled here; no separate switch exists. The default
    // label is also the accessible name looksByState() expects, so the two must change together.
    KitButton* makeButton(const QString& kind, bool enabled, const QString& label = u"設定"_s);

    test::FakeClock m_clock;
    test::ShippedGameImages m_images;
    // Built from the two members above, so it must stay declared after them: members are
    // initialised in the order of declaration.
    KitServices m_kit{m_images, m_clock};
    // Owns the page and, through Qt's parent link, the buttons made on it. It is declared after
    // the clock, the images and the kit, so even at destruction the buttons go before the services
    // they were given.
    std::unique_ptr<QWidget> m_page;
    // Raised by each enabled button the factory makes, whichever it is; a test with several
    // buttons checks the running total.
    int m_runs = 0;
};

void TestImageButtons::init()
{
    m_runs = 0;
    m_page = std::make_unique<QWidget>();
    m_page->resize(1280, 720);
    // The page paints its own background in the app's colour, so a grabbed picture with no button
    // in it is one flat colour. unreadablePictureLeavesAnEmptyBox() relies on that.
    m_page->setAutoFillBackground(true);
    QPalette palette = m_page->palette();
    palette.setColor(QPalette::Window, AppTheme::standard().pageBackground);
    m_page->setPalette(palette);
    // The page is visible before any button exists, and Qt leaves a child added to a visible
    // parent hidden, so each test has to show its buttons itself.
    m_page->show();
}

void TestImageButtons::cleanup()
{
    // Deletes the buttons along with the page.
    m_page.reset();
}

// Any kind other than "dialog" and "action" gives a rich button, and only "rich emphasized" sets
// the emphasis; a mistyped kind therefore makes a plain rich button rather than failing. The page
// owns the result. Every button lands at the same spot, so tests with several of them address each
// by its pointer.
KitButton* TestImageButtons::makeButton(const QString& kind, bool enabled, const QString& label)
{
    std::function<void()> action;
    if (enabled)
        action = [this] { ++m_runs; };
    KitButton* button = nullptr;
    if (kind == u"dialog"_s) {
        button = new DialogImageButton(m_kit, kClose, label, action, m_page.get());
    } else if (kind == u"action"_s) {
        button = new ActionImageButton(m_kit, kSettings, label, action, m_page.get());
    } else {
        RichImageButton::Options options;
        options.emphasized = kind == u"rich emphasized"_s;
        button = new RichImageButton(m_kit, kSettings, options, label, action, u"rich-key"_s, m_page.get());
    }
    button->resize(button->sizeHint());
    button->move(200, 200);
    button->show();
    return button;
}

void TestImageButtons::looksByState_data()
{
    // A row names a button, a gesture and the look expected once the animations have ended.
    // "hover" aims at the part that reacts, "hover label" at the action button outside its
    // picture, and "hold" presses without releasing.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("imageOpacity");
    QTest::addColumn<double>("glow");
    QTest::addColumn<double>("borderWidth");

    QTest::newRow("dialog idle") << u"dialog"_s << true << u"none"_s << 1.0 << 1.0 << 0.0 << 0.0;
    QTest::newRow("dialog hovered") << u"dialog"_s << true << u"hover"_s << 1.08 << 1.0 << 1.0 << 0.0;
    // A press alone brings the full glow on dialog and rich buttons, though no hover was sent. The
    // action button differs: its pressed row expects a glow of 0.
    QTest::newRow("dialog pressed") << u"dialog"_s << true << u"hold"_s << 0.9 << 1.0 << 1.0 << 0.0;
    QTest::newRow("dialog disabled hovered") << u"dialog"_s << false << u"hover"_s << 1.0 << 0.35 << 0.0 << 0.0;
    QTest::newRow("dialog disabled held") << u"dialog"_s << false << u"hold"_s << 1.0 << 0.35 << 0.0 << 0.0;

    QTest::newRow("rich idle") << u"rich"_s << true << u"none"_s << 1.0 << 1.0 << 0.0 << 1.0;
    // Without emphasis a hover leaves the size at 1.0 and shows only in the glow and the border,
    // which goes from 1 to 2; with emphasis the button also grows to 1.02. A press shrinks it to
    // 0.95 even without emphasis.
    QTest::newRow("rich hovered, not emphasized") << u"rich"_s << true << u"hover"_s << 1.0 << 1.0 << 1.0 << 2.0;
    QTest::newRow("rich pressed, not emphasized") << u"rich"_s << true << u"hold"_s << 0.95 << 1.0 << 1.0 << 2.0;
    QTest::newRow("rich emphasized hovered") << u"rich emphasized"_s << true << u"hover"_s << 1.02 << 1.0 << 1.0 << 2.0;
    QTest::newRow("rich disabled hovered") << u"rich emphasized"_s << false << u"hover"_s << 1.0 << 0.35 << 0.0 << 1.0;
    QTest::newRow("rich disabled held") << u"rich"_s << false << u"hold"_s << 1.0 << 0.35 << 0.0 << 1.0;

    QTest::newRow("action idle") << u"action"_s << true << u"none"_s << 1.0 << 1.0 << 0.0 << 0.0;
    QTest::newRow("action hovered on its picture") << u"action"_s << true << u"hover"_s << 1.05 << 1.0 << 1.0 << 0.0;
    QTest::newRow("action hovered on its label") << u"action"_s << true << u"hover label"_s << 1.0 << 1.0 << 0.0 << 0.0;
    QTest::newRow("action pressed") << u"action"_s << true << u"hold"_s << 0.92 << 1.0 << 0.0 << 0.0;
    QTest::newRow("action disabled hovered") << u"action"_s << false << u"hover"_s << 1.0 << 0.35 << 0.0 << 0.0;
    // A disabled action button still shrinks to 0.92 under a press, while disabled dialog and rich
    // buttons stay at 1.0. It runs nothing all the same, which the release in looksByState()
    // checks.
    QTest::newRow("action disabled held") << u"action"_s << false << u"hold"_s << 0.92 << 0.35 << 0.0 << 0.0;
}

// Each state with its animations jumped to the end; a held button is then
// released on itself, which runs the action exactly when it is enabled.
void TestImageButtons::looksByState()
{
    QFETCH(QString, kind);
    QFETCH(bool, enabled);
    QFETCH(QString, gesture);
    QFETCH(double, scale);
    QFETCH(double, imageOpacity);
    QFETCH(double, glow);
    QFETCH(double, borderWidth);

    KitButton* button = makeButton(kind, enabled);
    QCOMPARE(button->isButtonEnabled(), enabled);
    if (gesture == u"hover"_s) {
        auto* action = qobject_cast<ActionImageButton*>(button);
        // The action button takes its hover on the picture's own widget; sent to the button
        // itself, the same hover is the "hover label" case and changes nothing.
        test::sendHover(action ? action->iconArea() : button);
    } else if (gesture == u"hover label"_s) {
        test::sendHover(button);
    } else if (gesture == u"hold"_s) {
        test::sendMouse(button, QEvent::MouseButtonPress, pressPoint(button));
    }
    // Without this the look would be read at the animation's start, since the clock stands still,
    // and every hovered or held row would show the idle values.
    button->jumpAnimationsToEnd();

    const ImageButtonLook look = button->look();
    // QCOMPARE on doubles allows a tiny relative error, which absorbs rounding in values such as
    // 1.08. Around zero that allowance vanishes, so an expected 0.0 has to be met exactly.
    QCOMPARE(look.scale, scale);
    QCOMPARE(look.imageOpacity, imageOpacity);
    QCOMPARE(look.glow, glow);
    QCOMPARE(look.borderWidth, borderWidth);

    if (gesture == u"hold"_s) {
        test::sendMouse(button, QEvent::MouseButtonRelease, pressPoint(button));
        // The action runs on the release, not on the press. init() set the counter to zero for
        // this row, so 1 means exactly one run.
        QCOMPARE(m_runs, enabled ? 1 : 0);
        QCOMPARE(button->isPressed(), false);
    }
    // Assistive technology has to see the same button: its role, its label as the name, and a
    // disabled state that follows the missing action.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
    QCOMPARE(accessible->role(), QAccessible::Button);
    QCOMPARE(accessible->text(QAccessible::Name), u"設定"_s);
    QCOMPARE(accessible->state().disabled, !enabled);
}

void TestImageButtons::runningAnimationIsSampledOnTheClock()
{
    KitButton* button = makeButton(u"dialog"_s, true);
    test::sendHover(button);
    // The hover has started the animation but no time has passed, so the scale is still the idle
    // one. After 80 ms it is halfway, 1.0 + 0.08 × 0.5 = 1.04 with a glow of 0.5, and after 160 ms
    // it has arrived at 1.08 and 1.0.
    QCOMPARE(button->look().scale, 1.0);
    m_clock.advance(std::chrono::milliseconds(80));
    QCOMPARE(button->look().scale, 1.04);
    QCOMPARE(button->look().glow, 0.5);
    m_clock.advance(std::chrono::milliseconds(80));
    QCOMPARE(button->look().scale, 1.08);
    QCOMPARE(button->look().glow, 1.0);
}

void TestImageButtons::keyboardAndPressesReleasedOutside()
{
    // A plain focusable widget ahead of the buttons, so that a real Tab key can carry the focus
    // into the first one.
    QWidget* start = new QWidget(m_page.get());
    start->setFocusPolicy(Qt::StrongFocus);
    start->show();
    KitButton* first = makeButton(u"dialog"_s, true);
    KitButton* disabled = makeButton(u"rich"_s, false);
    KitButton* last = makeButton(u"action"_s, true);
    QWidget::setTabOrder(start, first);
    QWidget::setTabOrder(first, disabled);
    QWidget::setTabOrder(disabled, last);
    m_page->activateWindow();
    // Keyboard focus exists only in an active window; without this wait hasFocus() could still be
    // false.
    QVERIFY(QTest::qWaitForWindowActive(m_page.get()));

    // Focused without its ring (a click, or the dialog opening), a button
    // lets Space and Enter pass: a key typed for something else never
    // presses it.
    test::sendMouse(m_page.get(), QEvent::MouseButtonPress, QPoint(1, 1));
    // Even the Tab reason does not bring the ring when the focus is set from code: what counts is
    // that the last input was a pointer press.
    first->setFocus(Qt::TabFocusReason);
    QVERIFY(first->hasFocus());
    QTest::keyClick(first, Qt::Key_Space);
    QTest::keyClick(first, Qt::Key_Return);
    QCOMPARE(m_runs, 0);

    // Takes the focus off the first button so that the next Tab enters it by keyboard. The same
    // Space that was ignored above now runs the action.
    start->setFocus();
    QTest::keyClick(start, Qt::Key_Tab);
    QCOMPARE(m_page->focusWidget(), first);
    QTest::keyClick(first, Qt::Key_Space);
    QCOMPARE(m_runs, 1);
    QTest::keyClick(first, Qt::Key_Tab);
    QCOMPARE(m_page->focusWidget(), last); // the disabled one takes no focus
    QTest::keyClick(last, Qt::Key_Return);
    QCOMPARE(m_runs, 2);
    // The key is sent straight to the disabled button, past the focus order, and the total must
    // stay at 2.
    QTest::keyClick(disabled, Qt::Key_Return);
    QCOMPARE(m_runs, 2);

    test::sendMouse(first, QEvent::MouseButtonPress, first->rect().center());
    QVERIFY(first->isPressed());
    // The point lies above and to the left of the button. Letting go there calls the press off:
    // nothing runs, and the button must not stay pressed.
    test::sendMouse(first, QEvent::MouseButtonRelease, QPoint(-20, -20));
    QCOMPARE(m_runs, 2);
    QVERIFY(!first->isPressed());
}

// A button focused by a click or by its dialog opening shows no ring; the
// ring comes with Tab and goes with the next press of the pointer.
void TestImageButtons::focusRingOnlyAfterTheKeyboard()
{
    KitButton* first = makeButton(u"dialog"_s, true);
    KitButton* second = makeButton(u"rich"_s, true);
    QWidget::setTabOrder(first, second);
    m_page->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_page.get()));
    test::sendMouse(m_page.get(), QEvent::MouseButtonPress, QPoint(1, 1));
    first->setFocus(Qt::TabFocusReason);
    QVERIFY(first->hasFocus());
    QVERIFY(!showsFocusRing(first));
    QTest::keyClick(first, Qt::Key_Tab);
    QVERIFY(second->hasFocus());
    QVERIFY(showsFocusRing(second));
    QVERIFY(!showsFocusRing(first));
    // The press lands on bare page, which takes no focus by itself, so the second button keeps the
    // focus and loses only its ring.
    test::sendMouse(m_page.get(), QEvent::MouseButtonPress, QPoint(1, 1));
    QVERIFY(second->hasFocus());
    QVERIFY(!showsFocusRing(second));
}

void TestImageButtons::unreadablePictureLeavesAnEmptyBox()
{
    // The empty braces are an empty action, so this button is disabled as well. Its size is read
    // without any resize: the box keeps its 44 × 44 although there is no picture to measure.
    auto* button = new DialogImageButton(m_kit, u"assets/images/actions/missing.png"_s, u"なし"_s, {}, m_page.get());
    button->move(100, 100);
    button->show();
    QCOMPARE(button->size(), QSize(44, 44));
    // The button covers 100 to 143 on both axes, so the cut from 60 to 183 holds it with 40 pixels
    // of page on each side. A non-empty problem text is the wanted result: the area is flat.
    const QImage picture = test::grabCanvas(m_page.get()).copy(QRect(60, 60, 124, 124));
    QVERIFY(!test::flatPictureProblem(picture).isEmpty()); // nothing but the page
}

void TestImageButtons::tooltipAtTheRightCanvasEdge()
{
    // The tooltip is looked up in a CanvasView's canvas, which the shared page does not have, so
    // this test builds its own window.
    QWidget window;
    window.resize(1280, 720);
    auto* view = new CanvasView(m_clock, &window);
    view->setGeometry(window.rect());
    auto* page = new QWidget;
    view->setContent(page);
    auto* button = new DialogImageButton(m_kit, kClose, u"閉じる（変更を保存せずに画面を閉じます）"_s, [] {}, page);
    // Flush with the right edge and given a long label, so a tip simply placed at the button would
    // run off the canvas.
    button->move(1280 - DialogImageButton::kSize, 300);
    button->show();
    window.show();
    // Counted after the window is shown and before the hover, so the comparison at the end proves
    // that the tip is drawn inside the canvas and opens no window of its own.
    const QList<QWidget*> windows = QApplication::topLevelWidgets();

    test::sendHover(button);
    m_clock.advance(CanvasToolTip::kHoverDelay);
    CanvasToolTip* tip = CanvasToolTip::shownIn(view->canvas());
    QVERIFY(tip);
    QCOMPARE(tip->text(), button->label());
    QVERIFY(view->canvas()->rect().contains(tip->geometry()));
    QCOMPARE(QApplication::topLevelWidgets().size(), windows.size());
}

// Every state side by side, long labels included.
void TestImageButtons::buttonsPicture()
{
    const QStringList icons = {u"dialogClose"_s, u"dialogCancel"_s, u"dialogRefresh"_s, u"settings"_s};
    int x = 40;
    for (int state = 0; state < 4; ++state) {
        // The index picks both icon and state: 0 idle, 1 hovered, 2 held, 3 disabled through its
        // empty action.
        auto* button = new DialogImageButton(m_kit, u"assets/images/actions/"_s + icons[state] + u".png"_s,
                                             u"ボタン"_s, state == 3 ? std::function<void()>() : [] {},
                                             m_page.get());
        button->setObjectName(u"dialog-button-"_s + QString::number(state));
        button->move(x, 40);
        x += 80;
        if (state == 1)
            test::sendHover(button);
        if (state == 2)
            test::sendMouse(button, QEvent::MouseButtonPress, button->rect().center());
    }

    // One rich button of the picture. A width of 0 means the button's own size hint; a positive
    // one forces that width.
    struct RichCase {
        QString label;
        bool enabled;
        bool emphasized;
        QString gesture;
        int width;
    };
    const QList<RichCase> richCases = {
        {u"保存"_s, true, false, u"none"_s, 0},
        {u"引き受ける"_s, true, true, u"hover"_s, 0},
        {u"送信する"_s, true, false, u"hold"_s, 0},
        {u"使えない"_s, false, false, u"hover"_s, 0},
        {u"とても長いボタンのラベルは省略されます"_s, true, false, u"none"_s, 220},
    };
    x = 40;
    for (const RichCase& rich : richCases) {
        RichImageButton::Options options;
        options.emphasized = rich.emphasized;
        // The key built from the label also serves as the object name by which the end of this
        // test finds the long button again.
        auto* button = new RichImageButton(m_kit, kSettings, options, rich.label,
                                           rich.enabled ? std::function<void()>([] {}) : std::function<void()>(),
                                           u"rich-"_s + rich.label, m_page.get());
        button->resize(rich.width > 0 ? rich.width : button->sizeHint().width(), button->height());
        button->move(x, 140);
        x += button->width() + 30;
        if (rich.gesture == u"hover"_s)
            test::sendHover(button);
        if (rich.gesture == u"hold"_s)
            test::sendMouse(button, QEvent::MouseButtonPress, button->rect().center());
    }

    const QStringList actions = {u"items"_s, u"skills"_s, u"logic"_s, u"craft"_s, u"quest"_s, u"statusDetails"_s,
                                 u"goldPurchase"_s, u"friendLink"_s, u"reputation"_s, u"settings"_s,
                                 u"logout"_s, u"characterImage"_s, u"chat"_s, u"announcement"_s,
                                 u"locationMove"_s, u"subLocationMove"_s};
    // Matched to the icon names by position, so both lists must keep the same length and order.
    const QStringList labels = {u"所持品"_s, u"スキル"_s, u"ロジック"_s, u"クラフト"_s, u"クエスト"_s,
                                u"ステータス"_s, u"ゴールド購入"_s, u"フレンド"_s, u"名声"_s, u"設定"_s,
                                u"ログアウト"_s, u"キャラ画像"_s, u"チャット"_s, u"お知らせ"_s, u"移動"_s,
                                u"施設"_s};
    x = 40;
    int y = 260;
    for (qsizetype i = 0; i < actions.size(); ++i) {
        // The first four cells show idle, hovered, held and disabled in turn; the rest are idle.
        const bool enabled = i != 3;
        auto* button = new ActionImageButton(m_kit, u"assets/images/actions/"_s + actions[i] + u".png"_s, labels[i],
                                             enabled ? std::function<void()>([] {}) : std::function<void()>(),
                                             m_page.get());
        button->move(x, y);
        x += 140;
        // Cells start at 40 and step by 140, so the ninth starts at 1160 and the next would start
        // at 1300, off the page. That makes nine in the first row and seven in the second, and
        // leaves x at 1020 for the long-named button below.
        if (x > 1180) {
            x = 40;
            y += 130;
        }
        if (i == 1)
            test::sendHover(button->iconArea());
        if (i == 2)
            test::sendMouse(button, QEvent::MouseButtonPress, button->iconArea()->geometry().center());
    }
    auto* longAction = new ActionImageButton(m_kit, kCancel, u"とても長いアクションの名前"_s, [] {}, m_page.get());
    longAction->resize(120, longAction->height());
    longAction->move(x, y);

    auto* tabs = buildDialogTabBar([](int) {}, 1,
                                   {{u"tab-status"_s, u"能力値"_s}, {u"tab-equipment"_s, u"装備"_s},
                                    {u"tab-learned"_s, u"習得"_s}});
    // Setting a parent hides a widget in Qt, so the tab bar needs the show() in the loop below.
    tabs->setParent(m_page.get());
    tabs->setGeometry(40, 630, 600, DialogTabBar::kDefaultHeight);

    // Shows direct children that are not buttons, apart from the layer named "kit-button-layer",
    // which keeps whatever visibility it has. The buttons follow in their own loop.
    for (QWidget* widget : m_page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!qobject_cast<KitButton*>(widget) && widget->objectName() != u"kit-button-layer"_s)
            widget->show();
    }
    for (KitButton* button : m_page->findChildren<KitButton*>()) {
        button->show();
        // Ends the hover and press animations begun above, so the picture shows finished states
        // although the clock never moved.
        button->jumpAnimationsToEnd();
    }
    const QImage picture = test::grabCanvas(m_page.get());
    QVERIFY(!test::savePagePicture(m_page.get(), u"kit-buttons"_s).isEmpty());
    OV_VERIFY_PAINTED(picture);
    OV_VERIFY_TEXTS_FIT(m_page.get());
    OV_VERIFY_WRAPS_BALANCED(m_page.get());
    // Makes sure the 220 pixel button really tests shortening: its label is one piece of text,
    // needs more room than it has, and is marked as cut on purpose. If the label or width changed
    // so that it fitted, this would fail.
    const QList<PaintedText> longLabel = paintedTexts(m_page->findChild<RichImageButton*>(
        u"rich-とても長いボタンのラベルは省略されます"_s));
    QCOMPARE(longLabel.size(), 1);
    QVERIFY(longLabel.first().needed > longLabel.first().room);
    QVERIFY(longLabel.first().cutByDesign);
}

QTEST_MAIN(TestImageButtons)
#include "tst_image_buttons.moc"
