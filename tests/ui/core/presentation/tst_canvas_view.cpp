/*
 * Checks how CanvasView fits a 1280 by 720 canvas into a window, moves it up for an on-screen
 * keyboard and maps input through the scale. placeCanvas() and keyboardOffsetTarget() are plain
 * functions and are checked from tables. The other tests build a ShownCanvas, show it, and then
 * compare pixels, offsets or what the widgets received with figures worked out by hand. Clicks are
 * given in window coordinates and widget geometry in canvas coordinates, so a test has to convert
 * between them.
 */
#include "core/presentation/canvas_view.h"
#include "support/fake_clock.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Test data travels in metatypes, so this type has to be declared before addColumn() and QFETCH()
// can use it.
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// A window showing one canvas view, with virtual time for the keyboard delay.
struct ShownCanvas {
    explicit ShownCanvas(QSize size)
    {
        window.resize(size);
        view = new CanvasView(clock, &window);
        view->setGeometry(QRect(QPoint(0, 0), size));
        view->setContent(new QWidget);
        // The source reads the member whenever it is asked, so a test sets keyboardInset and then
        // calls keyboardMetricsChanged(). It captures this, so the struct has to stay in place
        // while the view lives.
        view->setKeyboardInsetSource([this] { return keyboardInset; });
    }

    // Shows the window and waits until it can take input.
    bool show()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowExposed(&window);
    }

    // The view lies at the window's origin, so view coordinates serve as window coordinates. The
    // result is rounded to whole pixels.
    QPoint windowPoint(QPointF canvasPoint) const { return view->mapFromCanvas(canvasPoint).toPoint(); }

    // Declared before the window and so destroyed after it, because the view is built with this
    // clock.
    test::FakeClock clock;
    QWidget window;
    CanvasView* view = nullptr;
    double keyboardInset = 0;
};

} // namespace

class TestCanvasView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void placement_data();
    void placement();
    void lettersboxesOnBlack();
    void keyboardOffsetTarget_data();
    void keyboardOffsetTarget();
    void keyboardOffsetFollowsTheKeyboard();
    void inputReachesScaledWidgets();
    void inputMethodCursorIsMappedThroughTheScale();
};

void TestCanvasView::placement_data()
{
    QTest::addColumn<QSizeF>("window");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QRectF>("box");

    QTest::newRow("1920x1080 fills") << QSizeF(1920, 1080) << 1.5 << QRectF(0, 0, 1920, 1080);
    // The scale is the smaller of 1000 / 1280 = 0.78125 and 1000 / 720. The canvas is then 562.5
    // high, and half of the remaining 437.5 is 218.75.
    QTest::newRow("1000x1000 bars above and below") << QSizeF(1000, 1000) << 0.78125 << QRectF(0, 218.75, 1000, 562.5);
    // Here the height decides: the scale is 720 / 720 = 1, and (2000 - 1280) / 2 = 360 is left at
    // each side.
    QTest::newRow("wide window bars at the sides") << QSizeF(2000, 720) << 1.0 << QRectF(360, 0, 1280, 720);
    QTest::newRow("smaller than the canvas") << QSizeF(960, 540) << 0.75 << QRectF(0, 0, 960, 540);
    // A window without a size gives scale 0 and an empty box.
    QTest::newRow("empty window") << QSizeF(0, 0) << 0.0 << QRectF(0, 0, 0, 0);
}

void TestCanvasView::placement()
{
    QFETCH(QSizeF, window);
    QFETCH(double, scale);
    QFETCH(QRectF, box);

    const CanvasPlacement placed = placeCanvas(window);
    QCOMPARE(placed.scale, scale);
    QCOMPARE(placed.box, box);
    // The keyboard offset moves the box only vertically.
    QCOMPARE(placeCanvas(window, -40).box, box.translated(0, -40));
}

void TestCanvasView::lettersboxesOnBlack()
{
    ShownCanvas shown(QSize(1000, 1000));
    QPalette palette;
    // White sets the canvas apart from the black bars in the picture.
    palette.setColor(QPalette::Window, Qt::white);
    shown.view->canvas()->setPalette(palette);
    QVERIFY(shown.show());

    QCOMPARE(shown.view->placement().box, QRectF(0, 218.75, 1000, 562.5));
    const QImage picture = shown.view->grab().toImage();
    // One picture pixel per window pixel is assumed by the positions below, so this fails first on
    // a display with another pixel ratio.
    QCOMPARE(picture.size(), QSize(1000, 1000));
    // The box runs from y 218.75 to 781.25, so 100 and 900 are in the bars, while 500 and 225 are
    // on the canvas.
    QCOMPARE(picture.pixelColor(500, 100), QColor(Qt::black));
    QCOMPARE(picture.pixelColor(500, 900), QColor(Qt::black));
    QCOMPARE(picture.pixelColor(500, 500), QColor(Qt::white));
    QCOMPARE(picture.pixelColor(5, 225), QColor(Qt::white));
}

void TestCanvasView::keyboardOffsetTarget_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<double>("inset");
    QTest::addColumn<std::optional<double>>("focusedBottom");
    QTest::addColumn<double>("current");
    QTest::addColumn<double>("target");

    // A 720 px high view; the keyboard's top edge is at 720 - inset.
    QTest::newRow("field 100 px into a 300 px keyboard") << 1.0 << 300.0 << std::optional(520.0) << 0.0 << -112.0;
    // The bottom is given as shown, with the shift in it: 408 + 112 = 520 unshifted, and 720 - 300
    // - 12 - 520 = -112 again. Without taking the shift out, the canvas would move back and forth.
    QTest::newRow("same field, canvas already shifted") << 1.0 << 300.0 << std::optional(408.0) << -112.0 << -112.0;
    QTest::newRow("field exactly 12 px above") << 1.0 << 300.0 << std::optional(408.0) << 0.0 << 0.0;
    QTest::newRow("field well above never moves down") << 1.0 << 300.0 << std::optional(100.0) << 0.0 << 0.0;
    // The full way would be 408 - 1500 = -1092, but the shift stops at the keyboard's 300 plus the
    // gap of 12.
    QTest::newRow("never more than keyboard plus 12") << 1.0 << 300.0 << std::optional(1500.0) << 0.0 << -312.0;
    QTest::newRow("no keyboard") << 1.0 << 0.0 << std::optional(700.0) << -50.0 << 0.0;
    QTest::newRow("no focused box") << 1.0 << 300.0 << std::optional<double>() << -50.0 << 0.0;
    // A ratio of zero gives no shift at all.
    QTest::newRow("ratio not positive") << 0.0 << 300.0 << std::optional(520.0) << 0.0 << 0.0;
}

void TestCanvasView::keyboardOffsetTarget()
{
    QFETCH(double, ratio);
    QFETCH(double, inset);
    QFETCH(std::optional<double>, focusedBottom);
    QFETCH(double, current);
    QFETCH(double, target);

    KeyboardOffsetInput input;
    input.devicePixelRatio = ratio;
    input.keyboardInset = inset;
    input.viewHeight = 720;
    input.focusedBottom = focusedBottom;
    input.currentOffset = current;
    // The namespace is needed because the test method of the same name hides the function.
    QCOMPARE(ov::keyboardOffsetTarget(input), target);
}

void TestCanvasView::keyboardOffsetFollowsTheKeyboard()
{
    ShownCanvas shown(QSize(1280, 720));
    auto* field = new QLineEdit(shown.view->content());
    field->setGeometry(100, 560, 300, 40); // bottom edge at 600
    field->show();
    QVERIFY(shown.show());
    QTest::mouseClick(shown.view->viewport(), Qt::LeftButton, {}, shown.windowPoint(QPointF(150, 580)));
    QVERIFY(field->hasFocus());

    // The keyboard opens: the canvas moves 220 ms after the last change.
    shown.keyboardInset = 300;
    shown.view->keyboardMetricsChanged();
    // The second change comes 200 ms after the first and starts the delay again, so 419 ms after
    // the first one the canvas still has not moved.
    shown.clock.advance(200ms);
    shown.view->keyboardMetricsChanged();
    shown.clock.advance(219ms);
    QCOMPARE(shown.view->keyboardOffset(), 0.0);
    shown.clock.advance(1ms);
    QCOMPARE(shown.view->keyboardOffset(), -192.0); // 720 - 300 - 12 - 600
    QCOMPARE(shown.view->placement().box.top(), -192.0);

    // A shift of less than half a pixel (to -192.4) is ignored.
    shown.keyboardInset = 300.4;
    shown.view->keyboardMetricsChanged();
    shown.clock.advance(220ms);
    QCOMPARE(shown.view->keyboardOffset(), -192.0);

    // The keyboard closes: the canvas drops back at once.
    shown.keyboardInset = 0;
    shown.view->keyboardMetricsChanged();
    // Checked without advancing the clock, since closing does not wait for the delay.
    QCOMPARE(shown.view->keyboardOffset(), 0.0);
    // No timer may be left that would move the canvas later.
    QCOMPARE(shown.clock.pendingCount(), 0);
}

void TestCanvasView::inputReachesScaledWidgets()
{
    ShownCanvas shown(QSize(1920, 1080));
    auto* button = new QPushButton(u"決定"_s, shown.view->content());
    button->setGeometry(200, 300, 100, 40);
    button->show();
    auto* field = new QLineEdit(shown.view->content());
    field->setGeometry(600, 300, 200, 40);
    field->show();
    QSignalSpy clicked(button, &QPushButton::clicked);
    QVERIFY(shown.show());

    // Canvas (250, 320) is window (375, 480) at scale 1.5; the unscaled
    // position would miss the button.
    QTest::mouseClick(shown.view->viewport(), Qt::LeftButton, {}, QPoint(375, 480));
    QCOMPARE(clicked.count(), 1);
    // Window (250, 320) is about canvas (167, 213), left of and above the button, which starts at
    // (200, 300).
    QTest::mouseClick(shown.view->viewport(), Qt::LeftButton, {}, QPoint(250, 320));
    QCOMPARE(clicked.count(), 1);

    QTest::mouseClick(shown.view->viewport(), Qt::LeftButton, {}, shown.windowPoint(QPointF(700, 320)));
    // The keys go to the view and have to reach the field that the click focused.
    QTest::keyClicks(shown.view, u"abc"_s);
    QCOMPARE(field->text(), u"abc"_s);
    QCOMPARE(shown.view->canvasWidgetAt(QPoint(375, 480)), button);
}

void TestCanvasView::inputMethodCursorIsMappedThroughTheScale()
{
    ShownCanvas shown(QSize(1920, 1080));
    auto* field = new QLineEdit(shown.view->content());
    field->setGeometry(100, 600, 300, 40);
    field->show();
    QVERIFY(shown.show());
    QTest::mouseClick(shown.view->viewport(), Qt::LeftButton, {}, shown.windowPoint(QPointF(150, 620)));
    QTest::keyClicks(shown.view, u"abc"_s);

    const QRectF inField = field->inputMethodQuery(Qt::ImCursorRectangle).toRectF();
    // The cursor's place is added in canvas units before the mapping, so that it is scaled along
    // with the field's position.
    const QPointF expected = shown.view->mapFromCanvas(QPointF(field->mapTo(shown.view->canvas(), QPoint(0, 0)))
                                                       + inField.topLeft());
    const QRectF cursor = QGuiApplication::inputMethod()->cursorRectangle();
    // Two pixels of slack leave room for rounding on the way through the scale.
    QVERIFY2(QLineF(cursor.topLeft(), expected).length() < 2.0,
             qPrintable(u"cursor at %1,%2, expected %3,%4"_s.arg(cursor.x()).arg(cursor.y()).arg(expected.x()).arg(expected.y())));
    // The height has to grow with the scale of 1920 / 1280 = 1.5 as well, not just the position.
    QVERIFY(qAbs(cursor.height() - inField.height() * 1.5) <= 1);
}

QTEST_MAIN(TestCanvasView)
#include "tst_canvas_view.moc"
