/*
 * Drives tooltips, dropdown lists and field context menus inside a CanvasView with synthetic
 * input, and checks where they appear, which presses and keys they take and what they report.
 * init() builds a fresh window, view and page for each test and notes the top-level widgets; a
 * test then puts its widgets on the page, sends events to them and finds the popup through the
 * canvas or its dropdown. cleanup() fails the test if a new top-level widget has appeared. Hover
 * delays run on a fake clock, so the tests wait by advancing it.
 */
#include "core/presentation/app_theme.h"
#include "core/presentation/canvas_context_menu.h"
#include "core/presentation/canvas_dropdown.h"
#include "core/presentation/canvas_popup_list.h"
#include "core/presentation/canvas_tooltip.h"
#include "core/presentation/canvas_view.h"
#include "core/presentation/modal_layer.h"
#include "support/canvas_picture.h"
#include "support/direct_input.h"
#include "support/fake_clock.h"

#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

// Row numbers and values agree, so choosing row 2 must report value-2. A count of zero gives an
// empty list.
QList<DropdownEntry> entries(int count)
{
    QList<DropdownEntry> list;
    for (int i = 0; i < count; ++i)
        list.append({u"value-"_s + QString::number(i), u"称号 "_s + QString::number(i), std::nullopt});
    return list;
}

// The middle of `row` of a popup list, in the list's coordinates.
QPoint rowCentre(const CanvasPopupList* list, int row)
{
    // Rows start below the border and move up as the list scrolls. With row height h, row 2 has
    // its middle at border + 2h + h/2 - offset. A row scrolled out of view gives a point outside
    // the list.
    return {list->width() / 2, CanvasPopupList::kBorder + row * list->rowHeight() + list->rowHeight() / 2
                                   - list->scrollOffset()};
}

// The menu open in `canvas`; menus closed before are deleted first.
CanvasContextMenu* openMenu(QWidget* canvas)
{
    // A closed menu stays a child of the canvas until its deferred delete is delivered, and
    // findChild() could return it in place of the new one. Pointers to a menu closed earlier must
    // not be used after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return canvas->findChild<CanvasContextMenu*>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

class TestCanvasPopups : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { applyAppTheme(*qApp); }
    void init();
    void cleanup();
    void tooltipAfterTheHoverDelayInsideTheCanvas();
    void aPressHidesTheTooltipUntilThePointerMovesOn();
    void dropdownOpensWhereItFits_data();
    void dropdownOpensWhereItFits();
    void dropdownKeyboardAndEscapeInADialog();
    void pressOutsideClosesOnlyTheList();
    void dropdownShowsTheFirstEntryForAnUnknownValue();
    void fieldMenuAtTheRightEdgePastes();
    void fieldMenuFollowsTheField();
    void popupsPicture();

private:
    QWidget* canvas() const { return m_view->canvas(); }
    void addToPage(QWidget* widget, QRect geometry);

    // Declared before m_window and so destroyed after it, because the view is built with this
    // clock. It is shared by all tests and is not reset between them.
    test::FakeClock m_clock;
    // Owns the view and, through it, the widgets of the running test.
    std::unique_ptr<QWidget> m_window;
    // Belongs to m_window, so it is valid only from init() to cleanup(); the same goes for m_page.
    CanvasView* m_view = nullptr;
    QWidget* m_page = nullptr;
    // The top-level widgets known when init() ended, which cleanup() compares with those it finds.
    QList<QWidget*> m_topLevels;
};

void TestCanvasPopups::init()
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(1280, 720);
    m_view = new CanvasView(m_clock, m_window.get());
    m_view->setGeometry(0, 0, 1280, 720);
    m_page = new QWidget;
    m_view->setContent(m_page);
    m_window->show();
    m_window->activateWindow();
    // Keyboard focus needs an active window, so the tests that call setFocus() or send keys depend
    // on this wait.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // Taken after the window is shown, so that the window itself is not reported as added.
    m_topLevels = QApplication::topLevelWidgets();
}

void TestCanvasPopups::cleanup()
{
    // Nothing the popups did made a window of its own.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList added;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!m_topLevels.contains(widget))
            added.append(QString::fromLatin1(widget->metaObject()->className()) + u' ' + widget->objectName());
    }
    // The window goes before the check, because a failing QVERIFY2 returns at once. The class and
    // object names were copied into strings above, so the message does not need the widgets any
    // more.
    m_window.reset();
    QVERIFY2(added.isEmpty(), qPrintable(added.join(u", "_s)));
}

void TestCanvasPopups::addToPage(QWidget* widget, QRect geometry)
{
    // The page takes ownership. setParent() hides a widget, so it has to be shown again
    // afterwards, even though the page is already visible.
    widget->setParent(m_page);
    widget->setGeometry(geometry);
    widget->show();
}

void TestCanvasPopups::tooltipAfterTheHoverDelayInsideTheCanvas()
{
    auto* button = new QPushButton(u"右端"_s);
    button->setToolTip(u"<b>とても長いツールチップの文字列が画面の右端に表示されます</b>"_s);
    // The button fills the bottom right corner: 1240 + 40 = 1280 and 690 + 30 = 720. A tooltip
    // placed to the right or below would leave the canvas.
    addToPage(button, QRect(1240, 690, 40, 30));

    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(button, &enter);
    // One millisecond short of the delay nothing may show; the next step completes the delay
    // exactly.
    m_clock.advance(CanvasToolTip::kHoverDelay - std::chrono::milliseconds(1));
    QVERIFY(!CanvasToolTip::shownIn(canvas()));
    m_clock.advance(std::chrono::milliseconds(1));
    CanvasToolTip* tip = CanvasToolTip::shownIn(canvas());
    QVERIFY(tip);
    QCOMPARE(tip->text(), button->toolTip()); // as typed, markup and all
    QVERIFY(canvas()->rect().contains(tip->geometry()));
    QVERIFY(tip->geometry().bottom() < button->geometry().top()); // no room below
    QVERIFY(tip->testAttribute(Qt::WA_TransparentForMouseEvents));

    // The toolkit's own tooltip request is swallowed.
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
    // The result of sendEvent() tells that the request was taken. A QToolTip would also be a
    // top-level widget, which cleanup() looks for.
    QVERIFY(QCoreApplication::sendEvent(button, &help));

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(button, &leave);
    // The clock is not advanced here, so the tooltip has to go with the leave event itself.
    QVERIFY(!CanvasToolTip::shownIn(canvas()));
}

// A press that builds something new under the pointer (a row moved up, a
// control held and let go) shows no tooltip there: the next control's
// tooltip waits until the pointer has moved onto it.
void TestCanvasPopups::aPressHidesTheTooltipUntilThePointerMovesOn()
{
    // The label doubles as the tooltip, so the text of a shown tooltip tells which button it
    // belongs to.
    const auto button = [this](const QString& tip, QRect geometry) {
        auto* made = new QPushButton(tip);
        made->setToolTip(tip);
        addToPage(made, geometry);
        return made;
    };
    QPushButton* silver = button(u"S購入"_s, QRect(100, 100, 200, 40));
    QPushButton* gold = button(u"G購入"_s, QRect(100, 150, 200, 40));
    // The global position is worked out from the widget's place, so points on two buttons can be
    // compared: (20, 20) on the pressed one and (21, 20) on its replacement are one pixel apart.
    const auto enter = [](QWidget* widget, QPoint point) {
        const QPointF at(point);
        QEnterEvent event(at, at, widget->mapToGlobal(at));
        QCoreApplication::sendEvent(widget, &event);
    };
    const auto move = [](QWidget* widget, QPoint point) {
        const QPointF at(point);
        QMouseEvent event(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    };
    // Waits a little longer than the hover delay and returns the tooltip, or null if none came up.
    const auto waited = [this] {
        m_clock.advance(CanvasToolTip::kHoverDelay + std::chrono::milliseconds(10));
        return CanvasToolTip::shownIn(canvas());
    };

    enter(silver, QPoint(20, 20));
    // The click comes while the hover delay is still running, so the tooltip that was due must not
    // appear.
    test::sendClick(silver);
    QVERIFY(!waited());
    // The press built another control where the pressed one was; the
    // pointer, a pixel off, enters it.
    silver->hide();
    // The trailing space sets this label apart from the hidden button's, so the last comparison
    // cannot be met by the old tooltip.
    QPushButton* rebuilt = button(u"S購入 "_s, silver->geometry());
    move(rebuilt, QPoint(21, 20));
    enter(rebuilt, QPoint(21, 20));
    QVERIFY(!waited());

    // Moved down onto the next control: its tooltip, as ever.
    move(gold, QPoint(20, 20));
    enter(gold, QPoint(20, 20));
    CanvasToolTip* tip = waited();
    QVERIFY(tip);
    QCOMPARE(tip->text(), u"G購入"_s);
    // And back: the pressed control's place is an ordinary one again.
    move(rebuilt, QPoint(20, 20));
    enter(rebuilt, QPoint(20, 20));
    tip = waited();
    QVERIFY(tip);
    QCOMPARE(tip->text(), u"S購入 "_s);
}

void TestCanvasPopups::dropdownOpensWhereItFits_data()
{
    // The columns are the dropdown's y on the page, its number of entries and whether the list
    // should open under it.
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("below");
    QTest::newRow("near the top") << 40 << 12 << true;
    // From 600 only 120 px are left to the canvas's bottom edge, and the dropdown itself takes
    // part of them, so a long list has to go above.
    QTest::newRow("near the bottom") << 600 << 12 << false;
    // From 520 there are 200 px, enough for the dropdown and a single row. The side therefore
    // depends on the length of the list and not on the position alone.
    QTest::newRow("short list near the bottom") << 520 << 1 << true;
}

void TestCanvasPopups::dropdownOpensWhereItFits()
{
    QFETCH(int, top);
    QFETCH(int, count);
    QFETCH(bool, below);
    auto* dropdown = new CanvasDropdown(u"称号（通り名）"_s, entries(count), u"value-0"_s, [](const QString&) {});
    addToPage(dropdown, QRect(100, top, 400, dropdown->sizeHint().height()));
    dropdown->openList();
    QVERIFY(dropdown->isListOpen());
    // This rectangle is in canvas coordinates and the dropdown's is in page coordinates, so the
    // comparisons below rely on the page lying at the canvas's origin.
    const QRect list = dropdown->list()->geometry();
    QVERIFY(canvas()->rect().contains(list));
    QCOMPARE(list.left(), 100);
    QCOMPARE(list.width(), 400);
    // QRect::bottom() is top + height - 1, so a list below may start on the dropdown's last pixel
    // row, while a list above has to end before its first.
    if (below)
        QVERIFY(list.top() >= dropdown->geometry().bottom());
    else // never over the label that names the field
        QVERIFY(list.bottom() < dropdown->geometry().top());
    if (count > CanvasDropdown::kMaxVisibleRows)
        QVERIFY(dropdown->list()->maxScroll() > 0); // long lists scroll with an indicator
}

void TestCanvasPopups::dropdownKeyboardAndEscapeInADialog()
{
    QStringList changes;
    auto* dialog = new QWidget;
    dialog->setFixedSize(500, 200);
    auto* layout = new QVBoxLayout(dialog);
    auto* dropdown = new CanvasDropdown(u"種別"_s, entries(4), u"value-1"_s,
                                        [&changes](const QString& value) { changes.append(value); });
    layout->addWidget(dropdown);
    m_view->modalLayer()->open(dialog);
    // Nothing in it but a choice: the player moves in with Tab.
    QTest::keyClick(m_view, Qt::Key_Tab);
    QCOMPARE(canvas()->focusWidget(), dropdown);

    // The first Down only opens the list, with the current value's row highlighted; it does not
    // move on to the next row.
    QTest::keyClick(dropdown, Qt::Key_Down);
    QVERIFY(dropdown->isListOpen());
    QCOMPARE(dropdown->list()->highlighted(), 1);
    // The highlight goes from 1 to 2, to 3 and back to 2, so Return takes value-2.
    QTest::keyClick(dropdown, Qt::Key_Down);
    QTest::keyClick(dropdown, Qt::Key_Down);
    QTest::keyClick(dropdown, Qt::Key_Up);
    QTest::keyClick(dropdown, Qt::Key_Return);
    QVERIFY(!dropdown->isListOpen());
    // One entry only: moving the highlight reports nothing, and the choice is reported once, on
    // Return.
    QCOMPARE(changes, QStringList{u"value-2"_s});
    QCOMPARE(dropdown->shownValue(), u"value-2"_s);

    QTest::keyClick(dropdown, Qt::Key_Space);
    QVERIFY(dropdown->isListOpen());
    QTest::keyClick(dropdown, Qt::Key_Escape);
    QVERIFY(!dropdown->isListOpen());
    // Escape is used up by the list. If it went on to the modal layer, the dialog would close as
    // well.
    QCOMPARE(m_view->modalLayer()->openCount(), 1);
    // Still the one change from before, since closing with Escape chooses nothing.
    QCOMPARE(changes.size(), 1);
}

void TestCanvasPopups::pressOutsideClosesOnlyTheList()
{
    int clicks = 0;
    auto* other = new QPushButton(u"別のボタン"_s);
    connect(other, &QPushButton::clicked, this, [&clicks] { ++clicks; });
    addToPage(other, QRect(700, 100, 200, 40));
    auto* dropdown = new CanvasDropdown(u"種別"_s, entries(3), u"value-0"_s, [](const QString&) {});
    addToPage(dropdown, QRect(100, 100, 400, dropdown->sizeHint().height()));

    dropdown->openList();
    // The press closes the list and is spent on that. The release is sent too, because a button
    // needs both for a click, and even so the count must stay at zero.
    test::sendMouse(other, QEvent::MouseButtonPress, QPoint(10, 10));
    test::sendMouse(other, QEvent::MouseButtonRelease, QPoint(10, 10));
    QVERIFY(!dropdown->isListOpen());
    QCOMPARE(clicks, 0);

    // A click on an entry chooses it.
    QString chosen;
    dropdown->setOnChanged([&chosen](const QString& value) { chosen = value; });
    dropdown->openList();
    CanvasPopupList* list = dropdown->list();
    // The list is used again for the release, so it has to outlive the press.
    test::sendMouse(list, QEvent::MouseButtonPress, rowCentre(list, 2));
    test::sendMouse(list, QEvent::MouseButtonRelease, rowCentre(list, 2));
    QCOMPARE(chosen, u"value-2"_s);
}

void TestCanvasPopups::dropdownShowsTheFirstEntryForAnUnknownValue()
{
    // No entry has this value, so the dropdown shows the first one instead of nothing.
    auto* dropdown = new CanvasDropdown(u"種別"_s, entries(3), u"gone"_s, [](const QString&) {});
    addToPage(dropdown, QRect(100, 100, 400, dropdown->sizeHint().height()));
    QCOMPARE(dropdown->shownIndex(), 0);
    QCOMPARE(dropdown->shownValue(), u"value-0"_s);

    auto* empty = new CanvasDropdown(u"空"_s, {}, u"x"_s, [](const QString&) {});
    addToPage(empty, QRect(100, 300, 400, empty->sizeHint().height()));
    // With no entries there is no first one to fall back on: the index is -1 and openList() does
    // nothing.
    QCOMPARE(empty->shownIndex(), -1);
    QVERIFY(!empty->isInteractive());
    empty->openList();
    QVERIFY(!empty->isListOpen());

    // Without a callback the dropdown cannot be used: it takes no focus, and a press does not open
    // its list.
    auto* disabled = new CanvasDropdown(u"無効"_s, entries(3), u"value-1"_s, {});
    addToPage(disabled, QRect(100, 400, 400, disabled->sizeHint().height()));
    QCOMPARE(disabled->focusPolicy(), Qt::NoFocus);
    test::sendMouse(disabled, QEvent::MouseButtonPress, QPoint(20, 40));
    QVERIFY(!disabled->isListOpen());
    // Rendering them all is safe.
    test::grabCanvas(canvas());
}

void TestCanvasPopups::fieldMenuAtTheRightEdgePastes()
{
    auto* field = new QLineEdit(u"名前"_s);
    // The field ends at 1160 + 120 = 1280, the canvas's right edge. The click at 110 lands at x
    // 1270, which leaves 10 px to its right, so the menu has to be moved to stay inside.
    addToPage(field, QRect(1160, 300, 120, 40));
    field->setFocus();
    // Paste needs something on the clipboard to be enabled.
    QGuiApplication::clipboard()->setText(u"貼る"_s);

    test::sendRightClick(field, QPoint(110, 20));
    CanvasContextMenu* menu = openMenu(canvas());
    QVERIFY(menu && menu->isOpen());
    QVERIFY(canvas()->rect().contains(menu->geometry()));
    QCOMPARE(menu->rows().size(), 5);
    QCOMPARE(menu->rows()[3].text, u"貼り付け"_s);
    QVERIFY(menu->isActionEnabled(CanvasContextMenu::Action::paste));

    // The cursor goes to the end so that the pasted text follows the name.
    field->setCursorPosition(field->text().size());
    test::sendMouse(menu, QEvent::MouseButtonPress, rowCentre(menu, 3));
    test::sendMouse(menu, QEvent::MouseButtonRelease, rowCentre(menu, 3));
    QCOMPARE(field->text(), u"名前貼る"_s);
    // The closed menu can still be asked, because its deferred delete is delivered only later, by
    // openMenu() or cleanup().
    QVERIFY(!menu->isOpen());
}

void TestCanvasPopups::fieldMenuFollowsTheField()
{
    auto* field = new QLineEdit(u"秘密の言葉"_s);
    addToPage(field, QRect(100, 300, 300, 40));
    field->setFocus();
    // Copy and cut are offered for a selection, so there has to be one before the menu opens.
    field->selectAll();

    // The menu key opens it too; a normal field offers copy of a selection.
    QTest::keyClick(field, Qt::Key_Menu);
    CanvasContextMenu* menu = openMenu(canvas());
    QVERIFY(menu);
    QVERIFY(menu->isActionEnabled(CanvasContextMenu::Action::copy));
    QVERIFY(menu->isActionEnabled(CanvasContextMenu::Action::cut));
    // Keys go to the menu while it is open; Escape closes it.
    QTest::keyClick(field, Qt::Key_A);
    // All the text is selected, so a letter that reached the field would have replaced it.
    QCOMPARE(field->text(), u"秘密の言葉"_s);
    QTest::keyClick(field, Qt::Key_Escape);
    QVERIFY(!menu->isOpen());

    // A password field never gives its text away.
    field->setEchoMode(QLineEdit::Password);
    // Selected again so that copy and cut are refused because of the echo mode and not for want of
    // a selection.
    field->selectAll();
    test::sendRightClick(field, QPoint(10, 10));
    menu = openMenu(canvas());
    QVERIFY(menu);
    QVERIFY(!menu->isActionEnabled(CanvasContextMenu::Action::copy));
    QVERIFY(!menu->isActionEnabled(CanvasContextMenu::Action::cut));
    QVERIFY(menu->isActionEnabled(CanvasContextMenu::Action::selectAll));
    // Calls the action directly, past the rows, so the refusal has to be in trigger() too.
    menu->trigger(CanvasContextMenu::Action::copy);
    QVERIFY(menu->isOpen()); // a disabled entry does nothing

    // A press elsewhere closes it.
    test::sendMouse(m_page, QEvent::MouseButtonPress, QPoint(5, 5));
    QVERIFY(!menu->isOpen());

    // A read-only field offers neither cut nor paste.
    field->setEchoMode(QLineEdit::Normal);
    field->setReadOnly(true);
    field->selectAll();
    test::sendRightClick(field, QPoint(10, 10));
    menu = openMenu(canvas());
    QVERIFY(menu);
    QVERIFY(!menu->isActionEnabled(CanvasContextMenu::Action::cut));
    QVERIFY(!menu->isActionEnabled(CanvasContextMenu::Action::paste));
    QVERIFY(menu->isActionEnabled(CanvasContextMenu::Action::copy));
}

void TestCanvasPopups::popupsPicture()
{
    // Without its own background the page would not paint the window colour set below.
    m_page->setAutoFillBackground(true);
    QPalette palette = m_page->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(0xFF090D1A));
    m_page->setPalette(palette);
    auto* dropdown = new CanvasDropdown(u"称号（通り名）"_s, entries(12), u"value-3"_s, [](const QString&) {});
    dropdown->setObjectName(u"title-dropdown"_s);
    dropdown->setTextPixelSize(20);
    // The bottom edge is at 440 + 76 = 516, which leaves 204 px of canvas for the open list.
    addToPage(dropdown, QRect(80, 440, 420, 76));
    auto* disabled = new CanvasDropdown(u"無効な選択"_s, entries(2), u"value-1"_s, {});
    addToPage(disabled, QRect(80, 560, 420, 76));
    auto* field = new QLineEdit(u"テキストフィールド"_s);
    addToPage(field, QRect(700, 80, 400, 48));
    auto* button = new QPushButton(u"ヒント"_s);
    button->setToolTip(u"ボタンの説明がここに出ます"_s);
    addToPage(button, QRect(1100, 620, 140, 48));

    dropdown->openList();
    // Shows the tooltip without a hover, so the clock need not be advanced and the list stays open
    // for the picture.
    CanvasToolTip::showFor(button, button->toolTip());
    QVERIFY(!test::savePagePicture(canvas(), u"kit-dropdown"_s).isEmpty());
    OV_VERIFY_PAINTED(test::grabCanvas(canvas()));
    OV_VERIFY_TEXTS_FIT(canvas());

    field->setFocus();
    field->selectAll();
    test::sendRightClick(field, QPoint(200, 30));
    QVERIFY(openMenu(canvas()));
    // Opening the field menu has to close the list that was open for the first picture.
    QVERIFY(!dropdown->isListOpen());
    QVERIFY(!test::savePagePicture(canvas(), u"kit-field-menu"_s).isEmpty());
    OV_VERIFY_PAINTED(test::grabCanvas(canvas()));
    OV_VERIFY_TEXTS_FIT(canvas());
}

QTEST_MAIN(TestCanvasPopups)
#include "tst_canvas_popups.moc"
