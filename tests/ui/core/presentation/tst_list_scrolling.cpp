/*
 * Checks how lists set up by enableListScrolling share drags and keys with the lists and controls
 * inside them. Each test builds a ListPage, drags through its window or sends keys to one of its
 * controls, and reads the outcome from the scroll bars, which keep their values although they are
 * hidden. The page is shown and laid out before any input, because the press points are computed
 * from where the widgets stand.
 */
#include "core/presentation/list_scrolling.h"

#include "core/presentation/canvas_dropdown.h"
#include "core/presentation/canvas_popup_list.h"

#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

QScrollArea* listView(QWidget* content)
{
    auto* view = new QScrollArea;
    view->setFrameShape(QFrame::NoFrame);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content takes the viewport's width, while the fixed heights inside it keep it tall
    // enough to scroll.
    view->setWidgetResizable(true);
    view->setWidget(content);
    enableListScrolling(view);
    return view;
}

QWidget* tallBox(int height)
{
    auto* box = new QWidget;
    box->setFixedHeight(height);
    return box;
}

// A page holding one list 300 high: a text field, a slider, a button, a
// drop-down and an inner list 100 high at its top, then room enough to
// scroll 700.
class ListPage {
public:
    // The argument decides whether the inner list can scroll: in its height of 100, content of 400
    // leaves a range of 300 and content of 100 leaves none.
    explicit ListPage(int innerContentHeight)
    {
        m_page.resize(300, 300);
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        // Without margins and spacing the heights simply add up: 40 + 60 + 40 + 48 + 100 = 288.
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        field = new QLineEdit(u"一二三四五六七八"_s);
        field->setFixedHeight(40);
        slider = new QSlider(Qt::Vertical);
        slider->setFixedSize(40, 60);
        slider->setRange(0, 100);
        button = new QPushButton(u"押す"_s);
        button->setFixedHeight(40);
        dropdown = new CanvasDropdown(u"称号"_s, {{u"a"_s, u"勇者"_s, {}}, {u"b"_s, u"賢者"_s, {}}}, u"a"_s,
                                      [](const QString&) {});
        dropdown->setFixedHeight(48);
        inner = listView(tallBox(innerContentHeight));
        inner->setFixedHeight(100);
        column->addWidget(field);
        column->addWidget(slider);
        column->addWidget(button);
        column->addWidget(dropdown);
        column->addWidget(inner);
        // Fills the content up to 1000, so the outer list can scroll 1000 - 300 = 700. The 288 has
        // to follow any change to the heights above.
        column->addWidget(tallBox(1000 - 288));
        outer = listView(content);
        // From here the page owns the outer list and, through it, every control.
        outer->setParent(&m_page);
        outer->setGeometry(m_page.rect());
        m_page.show();
        // Lets the layout settle, so that positions and scroll ranges are final before a test uses
        // them.
        QCoreApplication::processEvents();
    }

    // A press on `widget`, moved up by `by` in steps and let go, through
    // the window.
    void dragUp(QWidget* widget, int by)
    {
        // Events given to the window are routed by Qt to whatever lies under the pointer, as with
        // a real mouse, rather than straight to the widget.
        QWindow* window = m_page.windowHandle();
        const QPoint from = widget->mapTo(&m_page, widget->rect().center());
        QTest::mousePress(window, Qt::LeftButton, {}, from);
        // Multiplying before dividing makes the last step land exactly on the full distance: 50
        // goes 10, 20, 30, 40, 50. The points are measured from the first press, not from the
        // widget, which may scroll away meanwhile.
        for (int step = 1; step <= 5; ++step)
            QTest::mouseMove(window, from - QPoint(0, by * step / 5));
        QTest::mouseRelease(window, Qt::LeftButton, {}, from - QPoint(0, by));
    }

    // Borrowed pointers, valid as long as this ListPage lives.
    QLineEdit* field;
    QSlider* slider;
    QPushButton* button;
    CanvasDropdown* dropdown;
    QScrollArea* inner;
    QScrollArea* outer;

private:
    QWidget m_page;
};

} // namespace

// The rules of a drag of a list's content and of its keys, whatever the list.
class TestListScrolling : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aDragMovesTheInnermostListThatCanScroll_data();
    void aDragMovesTheInnermostListThatCanScroll();
    void controlsThatTakeDragsKeepThem_data();
    void controlsThatTakeDragsKeepThem();
    void aFieldKeepsTheKeysItTakes();
};

void TestListScrolling::aDragMovesTheInnermostListThatCanScroll_data()
{
    QTest::addColumn<int>("innerContent");
    QTest::addColumn<int>("innerMoved");
    QTest::addColumn<int>("outerMoved");
    // The whole 50 counts as movement; no starting distance is taken off it.
    QTest::newRow("an inner list that scrolls") << 400 << 50 << 0;
    QTest::newRow("an inner list that fits") << 100 << 0 << 50;
}

void TestListScrolling::aDragMovesTheInnermostListThatCanScroll()
{
    QFETCH(int, innerContent);
    QFETCH(int, innerMoved);
    QFETCH(int, outerMoved);
    ListPage page(innerContent);
    page.dragUp(page.inner->viewport(), 50);
    QCOMPARE(page.inner->verticalScrollBar()->value(), innerMoved);
    QCOMPARE(page.outer->verticalScrollBar()->value(), outerMoved);
}

void TestListScrolling::controlsThatTakeDragsKeepThem_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("listMoves");
    QTest::newRow("a text field selects its text") << u"field"_s << false;
    QTest::newRow("a slider moves its handle") << u"slider"_s << false;
    QTest::newRow("a drop-down opens its list") << u"drop-down"_s << false;
    QTest::newRow("a button lets the list move, and is not pressed") << u"button"_s << true;
}

void TestListScrolling::controlsThatTakeDragsKeepThem()
{
    QFETCH(QString, control);
    QFETCH(bool, listMoves);
    // The inner content fits its list, so only the outer one could move.
    ListPage page(100);
    int clicks = 0;
    QObject::connect(page.button, &QPushButton::clicked, page.button, [&clicks] { ++clicks; });
    // The names must match those in the data rows: an unknown one yields a null widget, which
    // dragUp would dereference.
    const QHash<QString, QWidget*> controls{{u"field"_s, page.field},
                                            {u"slider"_s, page.slider},
                                            {u"drop-down"_s, page.dropdown},
                                            {u"button"_s, page.button}};
    QWidget* pressed = controls.value(control);
    page.dragUp(pressed, 30);
    QCOMPARE(page.outer->verticalScrollBar()->value(), listMoves ? 30 : 0);
    // Holds for every row: even the drag that begins on the button must not end as a click.
    QCOMPARE(clicks, 0);
    QVERIFY(!page.button->isDown());
    // A vertical slider starts at 0 at its lower end, so a drag upwards that reaches it leaves a
    // value above 0.
    if (control == u"slider"_s)
        QVERIFY(page.slider->value() > 0);
    // The list must be open in the drop-down's own row and closed in the others.
    QCOMPARE(page.dropdown->isListOpen(), control == u"drop-down"_s);
}

// Home and End move a text field's cursor while it has the focus; the page
// keys it leaves alone scroll the list it stands in, as do Home and End
// from a control that does not take them.
void TestListScrolling::aFieldKeepsTheKeysItTakes()
{
    ListPage page(100);
    QScrollBar* bar = page.outer->verticalScrollBar();
    page.field->setFocus();
    // Starts inside the eight characters, so that End has a visible way to go, from 3 to 8.
    page.field->setCursorPosition(3);
    QTest::keyClick(page.field, Qt::Key_End);
    QCOMPARE(page.field->cursorPosition(), int(page.field->text().size()));
    QCOMPARE(bar->value(), 0);
    QTest::keyClick(page.field, Qt::Key_PageDown);
    // A page step is the viewport's height, 300, which fits within the range of 700 and so is not
    // cut short.
    QCOMPARE(bar->value(), bar->pageStep());

    page.button->setFocus();
    QTest::keyClick(page.button, Qt::Key_End);
    // The bar stood at 300 after the page key, so reaching 700 shows that End itself scrolled.
    QCOMPARE(bar->value(), bar->maximum());
    QTest::keyClick(page.button, Qt::Key_Home);
    QCOMPARE(bar->value(), 0);
}

QTEST_MAIN(TestListScrolling)
#include "tst_list_scrolling.moc"
