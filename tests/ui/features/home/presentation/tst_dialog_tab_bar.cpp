/*
 * Checks the tab bar at two levels. TabBarFramePainter is painted alone onto a transparent
 * picture, and single pixels are compared with the painter's own colours to see fills, outlines
 * and the open bottom of the selected tab. DialogTabBar is then used as a widget, to count how
 * often its frame is painted, to measure its sizes, and to follow taps and keys to the callback
 * that receives the tab's index.
 */
#include "features/home/presentation/kit/dialog_tab_bar.h"
#include "support/direct_input.h"

#include <QApplication>
#include <QPainter>
#include <QTest>
#include <QWindow>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

// Three tabs divide this into 100 pixels each: their middles are at x = 50, 150 and 250, and the
// lines between them at 100 and 200.
constexpr int kWidth = 300;
constexpr int kHeight = 46;

// The frame painted alone, on a transparent picture.
QImage paintFrame(int tabCount, int selectedIndex)
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    TabBarFramePainter::forDialogTabBar(tabCount, selectedIndex).paint(painter, QSizeF(kWidth, kHeight));
    return image;
}

QColor at(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

// Source-over of `color` on transparent, as the picture holds it.
QColor painted(QColor color)
{
    // A premultiplied picture rounds the channels of a translucent colour, so the expected colour
    // makes the same trip through one pixel before it is compared.
    QImage one(1, 1, QImage::Format_ARGB32_Premultiplied);
    one.fill(Qt::transparent);
    QPainter(&one).fillRect(0, 0, 1, 1, color);
    return one.pixelColor(0, 0);
}

// Compares channel by channel, alpha included: at the default tolerance 100 and 106 match, 100 and
// 107 do not. Checks on lines pass a larger tolerance, since a line's pixel can be blended with
// what lies beside or beneath it.
bool near(const QColor& a, const QColor& b, int tolerance = 6)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
           && qAbs(a.blue() - b.blue()) <= tolerance && qAbs(a.alpha() - b.alpha()) <= tolerance;
}

} // namespace

class TestDialogTabBar : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void selectedTabIsFilledAndOpenBelow();
    void selectionOutsideTheTabs_data();
    void selectionOutsideTheTabs();
    void oneSelectedTabHasStrongSides();
    void noTabsPaintNothing();
    void repaintsOnlyForChangedInputs();
    void tappingATabReportsItsIndex();
    void heightAndLabelSizeAreTheCallers_data();
    void heightAndLabelSizeAreTheCallers();
};

void TestDialogTabBar::selectedTabIsFilledAndOpenBelow()
{
    const TabBarFramePainter frame = TabBarFramePainter::forDialogTabBar(3, 1);
    const QImage image = paintFrame(3, 1);
    const QColor background = painted(frame.backgroundColor);
    QColor filled = background;
    {
        // The selected tab has its fill laid over the background. Both are painted here in that
        // order, because translucent colours laid over each other give a third colour that neither
        // of them has alone.
        QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
        probe.fill(Qt::transparent);
        QPainter painter(&probe);
        painter.fillRect(0, 0, 1, 1, frame.backgroundColor);
        painter.fillRect(0, 0, 1, 1, frame.selectedFillColor);
        filled = probe.pixelColor(0, 0);
    }
    // The fill covers tab 1 only.
    QVERIFY(near(at(image, 150, 25), filled));
    QVERIFY(near(at(image, 50, 25), background));
    QVERIFY(near(at(image, 250, 25), background));
    // Bottom lines under tabs 0 and 2, none under the selected tab.
    QVERIFY(near(at(image, 50, kHeight - 1), painted(frame.outlineColor), 40));
    QVERIFY(near(at(image, 250, kHeight - 1), painted(frame.outlineColor), 40));
    // The bottom pixel has the plain fill colour, so the selected tab is open towards the content
    // below it.
    QVERIFY(near(at(image, 150, kHeight - 1), filled));
    // The selected tab's sides are in the selected outline.
    QVERIFY(near(at(image, 100, 30), painted(frame.selectedOutlineColor), 40));
    QVERIFY(near(at(image, 200, 30), painted(frame.selectedOutlineColor), 40));
    // The outer line is centred on the edge, so half of it is in the picture.
    QVERIFY(at(image, 0, 30) != background);
    // Together with the check above, the edge pixel is neither bare background nor the selected
    // outline: the strong sides belong to tab 1 and do not reach the outer edge.
    QVERIFY(!near(at(image, 0, 30), painted(frame.selectedOutlineColor), 20));
}

void TestDialogTabBar::selectionOutsideTheTabs_data()
{
    QTest::addColumn<int>("selected");
    // With three tabs the valid indexes are 0 to 2, so 5 and -1 miss on either side.
    QTest::newRow("past the last tab") << 5;
    QTest::newRow("none") << -1;
}

// No fill, every tab closed at the bottom, and every line in the normal
// outline: the picture equals one with no selection drawn anywhere.
void TestDialogTabBar::selectionOutsideTheTabs()
{
    QFETCH(int, selected);
    const TabBarFramePainter frame = TabBarFramePainter::forDialogTabBar(3, selected);
    const QImage image = paintFrame(3, selected);
    const QColor background = painted(frame.backgroundColor);
    for (int x : {50, 150, 250}) {
        QVERIFY(near(at(image, x, 25), background));
        QVERIFY(near(at(image, x, kHeight - 1), painted(frame.outlineColor), 40));
    }
    // The right edge at x = 300 is left out, as the last pixel of the picture is 299.
    for (int x : {0, 100, 200}) {
        const QColor line = at(image, x, 30);
        QVERIFY2(!near(line, painted(frame.selectedOutlineColor), 4), qPrintable(line.name(QColor::HexArgb)));
    }
    // 99 is outside the tabs as well, so the index itself must leave no trace: the pictures have
    // to match exactly, without a tolerance.
    QCOMPARE(image, paintFrame(3, 99));
}

void TestDialogTabBar::oneSelectedTabHasStrongSides()
{
    const TabBarFramePainter frame = TabBarFramePainter::forDialogTabBar(1, 0);
    const QImage selected = paintFrame(1, 0);
    const QImage unselected = paintFrame(1, -1);
    // The right boundary at x = w sits just outside the picture; the left one
    // is drawn thicker and in the selected colour.
    QVERIFY(near(at(selected, 0, 30), painted(frame.selectedOutlineColor), 40));
    QVERIFY(at(selected, 1, 30) != at(unselected, 1, 30));
    // Only the inner part of the right line reaches the last pixel, hence the wider tolerance of
    // 60.
    QVERIFY(near(at(selected, kWidth - 1, 30), painted(frame.selectedOutlineColor), 60));
}

// With no tabs even the background is left out, and the selected index 0, which then names no tab,
// must not cause a fill.
void TestDialogTabBar::noTabsPaintNothing()
{
    const QImage image = paintFrame(0, 0);
    QImage empty(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    empty.fill(Qt::transparent);
    QCOMPARE(image, empty);
}

void TestDialogTabBar::repaintsOnlyForChangedInputs()
{
    const TabBarFramePainter base = TabBarFramePainter::forDialogTabBar(3, 1);
    TabBarFramePainter same = base;
    QVERIFY(!same.shouldRepaint(base));
    same.outlineColor = Qt::red; // not an input of the repaint rule
    QVERIFY(!same.shouldRepaint(base));
    // The lambdas capture nothing, so they convert to plain function pointers and fit in one list.
    // Each is applied to a fresh copy of `base`, so every one of the four inputs has to cause a
    // repaint by itself.
    for (auto change : std::initializer_list<void (*)(TabBarFramePainter&)>{
             [](TabBarFramePainter& p) { p.tabCount = 4; }, [](TabBarFramePainter& p) { p.selectedIndex = 2; },
             [](TabBarFramePainter& p) { p.backgroundColor = Qt::blue; },
             [](TabBarFramePainter& p) { p.selectedFillColor = Qt::green; }}) {
        TabBarFramePainter changed = base;
        change(changed);
        QVERIFY(changed.shouldRepaint(base));
    }

    DialogTabBar bar([](int) {}, 0, {{u"a"_s, u"一"_s}, {u"b"_s, u"二"_s}});
    bar.resize(400, DialogTabBar::kDefaultHeight);
    QImage target(bar.size(), QImage::Format_ARGB32_Premultiplied);
    bar.render(&target);
    // The count after the first rendering is the baseline, so the test does not depend on how many
    // paints that took.
    const int first = bar.framePaintCount();
    // Tab 0 is already selected, so rendering again must reuse the frame. Selecting tab 1 below
    // costs exactly one more paint.
    bar.setSelectedIndex(0);
    bar.render(&target);
    QCOMPARE(bar.framePaintCount(), first);
    bar.setSelectedIndex(1);
    bar.render(&target);
    QCOMPARE(bar.framePaintCount(), first + 1);
}

void TestDialogTabBar::heightAndLabelSizeAreTheCallers_data()
{
    QTest::addColumn<std::optional<int>>("height");
    QTest::addColumn<std::optional<double>>("labelSize");
    QTest::addColumn<int>("shownHeight");
    QTest::addColumn<int>("shownLabelSize");
    // Empty values call the builder without sizes, which shows its defaults: 38 high with labels
    // of 24 pixels.
    QTest::newRow("dialogs") << std::optional<int>() << std::optional<double>() << 38 << 24;
    QTest::newRow("chat channels") << std::optional<int>(38) << std::optional<double>(18) << 38 << 18;
}

void TestDialogTabBar::heightAndLabelSizeAreTheCallers()
{
    QFETCH(std::optional<int>, height);
    QFETCH(std::optional<double>, labelSize);
    QFETCH(int, shownHeight);
    QFETCH(int, shownLabelSize);
    const QList<DialogTab> tabs{{u"a"_s, u"現在地"_s}, {u"b"_s, u"フレンド"_s}};
    // The height alone decides which call is made, and *labelSize is then read unchecked. A new
    // row must therefore give both values or neither.
    std::unique_ptr<DialogTabBar> bar(height ? buildDialogTabBar([](int) {}, 0, tabs, *height, *labelSize)
                                             : buildDialogTabBar([](int) {}, 0, tabs));
    QCOMPARE(bar->sizeHint().height(), shownHeight);
    QCOMPARE(bar->tabButton(1)->sizeHint().height(), shownHeight);
    QCOMPARE(bar->tabButton(1)->font().pixelSize(), shownLabelSize);
}

void TestDialogTabBar::tappingATabReportsItsIndex()
{
    // Declared before the bar, whose callback refers to it, so it is destroyed after the bar.
    QList<int> taps;
    DialogTabBar bar([&taps](int index) { taps.append(index); }, 0,
                     {{u"tab-a"_s, u"能力値"_s}, {u"tab-b"_s, u"装備"_s}, {u"tab-c"_s, u"習得"_s}});
    bar.resize(600, DialogTabBar::kDefaultHeight);
    bar.show();
    QAbstractButton* third = bar.findChild<QAbstractButton*>(u"tab-c"_s);
    QVERIFY(third);
    // The three tabs share the 600 pixels equally.
    QCOMPARE(third->width(), 200);
    QTest::mouseClick(third, Qt::LeftButton);
    QCOMPARE(taps, QList<int>{2});

    // A tab reached with Tab shows its ring and takes Enter as Space.
    bar.activateWindow();
    // Without an active window QApplication::focusWidget() would be null and the steps below could
    // not succeed.
    QVERIFY(QTest::qWaitForWindowActive(&bar));
    QWindow* window = bar.windowHandle();
    // Stops as soon as the second tab has the focus; three steps at most, so a broken Tab order
    // ends in the check below and not in an endless loop.
    for (int step = 0; step < 3 && QApplication::focusWidget() != bar.tabButton(1); ++step)
        QTest::keyClick(window, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), bar.tabButton(1));
    QTest::keyClick(window, Qt::Key_Return);
    QTest::keyClick(window, Qt::Key_Tab, Qt::ShiftModifier);
    QTest::keyClick(window, Qt::Key_Space);
    // The mouse gave 2, Return on the second tab gave 1, and Shift+Tab followed by Space gave 0.
    QCOMPARE(taps, (QList<int>{2, 1, 0}));
    // A press of the pointer takes the ring away: the tab keeps the focus
    // but lets both keys pass.
    test::sendMouse(&bar, QEvent::MouseButtonPress, QPoint(1, 1));
    test::sendMouse(&bar, QEvent::MouseButtonRelease, QPoint(1, 1));
    // The press was sent to the bar and not to a tab button, so it moves no focus and reports no
    // tap.
    QCOMPARE(QApplication::focusWidget(), bar.tabButton(0));
    QTest::keyClick(window, Qt::Key_Return);
    QTest::keyClick(window, Qt::Key_Space);
    // The list is unchanged: neither key set off the tab, although it still has the focus.
    QCOMPARE(taps, (QList<int>{2, 1, 0}));
}

QTEST_MAIN(TestDialogTabBar)
#include "tst_dialog_tab_bar.moc"
