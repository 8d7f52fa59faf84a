/*
 * Checks the scroll indicator from three sides: the function that places track and thumb, the
 * widget that wraps a scroll area, and the app style that draws toolkit scroll bars alike. The
 * geometry rows fix the numbers, and the pointer test then takes its press points from the
 * widget's own current geometry. The widget tests show a window, wait for its exposure and run the
 * event loop before reading, because metrics follow the scroll bar on a later pass. Indicators are
 * children of a page on the stack, which deletes them when the test ends.
 */
#include "core/presentation/scroll_indicator.h"

#include "core/presentation/app_theme.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;

// Table columns and QFETCH hold values by meta type, so the orientation is declared as one before
// it is used as a column.
Q_DECLARE_METATYPE(Qt::Orientation)

class TestScrollIndicator : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void geometry_data();
    void geometry();
    void showsOnlyWhenTheContentScrolls();
    void takesTheNewestPositionOncePerPass();
    void toolkitScrollBarsAreTheIndicatorsTrackAndThumb();
    void theIndicatorIsAHandle_data();
    void theIndicatorIsAHandle();
};

// Qt Test calls this before geometry(), which then runs once per row. Thumb length is L x viewport
// / (viewport + maxExtent), at least 28 and at most L; its offset is the share pixels / maxExtent
// of the travel left. With L, viewport and extent all 300 that is 300 x 300 / 600 = 150 long, and
// at 150 pixels the offset is 75, so the thumb starts at 2 + 75 = 77.
void TestScrollIndicator::geometry_data()
{
    QTest::addColumn<Qt::Orientation>("axis");
    QTest::addColumn<QSizeF>("area");
    QTest::addColumn<double>("pixels");
    QTest::addColumn<double>("maxExtent");
    QTest::addColumn<double>("viewport");
    QTest::addColumn<QRectF>("track");
    QTest::addColumn<QRectF>("thumb");

    // Vertical: track 8 wide, 2 from the right edge; length L = H - 4.
    QTest::newRow("half the content visible, at the top")
        << Qt::Vertical << QSizeF(100, 304) << 0.0 << 300.0 << 300.0 << QRectF(90, 2, 8, 300) << QRectF(90, 2, 8, 150);
    QTest::newRow("half way down")
        << Qt::Vertical << QSizeF(100, 304) << 150.0 << 300.0 << 300.0 << QRectF(90, 2, 8, 300) << QRectF(90, 77, 8, 150);
    // In proportion the thumb would be 300 x 300 / 30300, about 3 px, so the minimum takes over.
    // Its travel is then 300 - 28 = 272, which puts the end position at 2 + 272 = 274.
    QTest::newRow("very long list keeps a 28 px thumb, at the end")
        << Qt::Vertical << QSizeF(100, 304) << 30000.0 << 30000.0 << 300.0 << QRectF(90, 2, 8, 300)
        << QRectF(90, 274, 8, 28);
    QTest::newRow("overscrolled past the start stays at the start")
        << Qt::Vertical << QSizeF(100, 304) << -50.0 << 300.0 << 300.0 << QRectF(90, 2, 8, 300) << QRectF(90, 2, 8, 150);
    QTest::newRow("overscrolled past the end stays at the end")
        << Qt::Vertical << QSizeF(100, 304) << 400.0 << 300.0 << 300.0 << QRectF(90, 2, 8, 300)
        << QRectF(90, 152, 8, 150);
    // L is 16 here: the proportion gives 8, the minimum asks for 28, and the track's own length
    // caps the thumb. No travel is left, so the position has no effect.
    QTest::newRow("track shorter than the minimum thumb")
        << Qt::Vertical << QSizeF(100, 20) << 5.0 << 10.0 << 10.0 << QRectF(90, 2, 8, 16) << QRectF(90, 2, 8, 16);
    // H - 4 would be -1, so the length is held at 0 instead of going negative.
    QTest::newRow("area too small for a track")
        << Qt::Vertical << QSizeF(100, 3) << 0.0 << 10.0 << 10.0 << QRectF(90, 2, 8, 0) << QRectF(90, 2, 8, 0);
    // Horizontal: along the bottom edge.
    QTest::newRow("horizontal, a quarter visible, at the end")
        << Qt::Horizontal << QSizeF(404, 50) << 1200.0 << 1200.0 << 400.0 << QRectF(2, 40, 400, 8)
        << QRectF(302, 40, 100, 8);
}

void TestScrollIndicator::geometry()
{
    QFETCH(Qt::Orientation, axis);
    QFETCH(QSizeF, area);
    QFETCH(double, pixels);
    QFETCH(double, maxExtent);
    QFETCH(double, viewport);
    QFETCH(QRectF, track);
    QFETCH(QRectF, thumb);

    const ScrollIndicatorGeometry geometry =
        scrollIndicatorGeometry(area, ScrollMetrics{pixels, maxExtent, viewport}, axis);
    QCOMPARE(geometry.track, track);
    QCOMPARE(geometry.thumb, thumb);
}

namespace {

// The area comes back without a parent, so the caller has to hand it on, here to an indicator;
// setWidget() gives the content to the area. The scroll range is the content height less the
// viewport height.
QScrollArea* listOfHeight(int contentHeight)
{
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    content->setFixedSize(200, contentHeight);
    area->setWidget(content);
    return area;
}

// Thumb pixels in the indicator's lane, counted down the middle of the track.
int thumbLength(QWidget* indicator)
{
    const QImage picture = indicator->grab().toImage();
    // The track is 8 wide and ends 2 px from the right edge, so its middle is 2 + 8 / 2 = 6 px in.
    const int x = indicator->width() - 6;
    int length = 0;
    for (int y = 0; y < picture.height(); ++y) {
        const QColor pixel = picture.pixelColor(x, y);
        if (pixel.red() > 35) // the thumb (0x58 at 60 %) is lighter than the track over black
            ++length;
    }
    return length;
}

} // namespace

void TestScrollIndicator::showsOnlyWhenTheContentScrolls()
{
    QWidget page;
    // Track and thumb are translucent, so the red threshold in thumbLength() depends on black
    // lying behind them.
    QPalette black;
    black.setColor(QPalette::Window, Qt::black);
    page.setPalette(black);
    page.setAutoFillBackground(true);
    page.resize(300, 400);
    auto* fits = new AlwaysVisibleScrollIndicator(Qt::Vertical, listOfHeight(100), &page);
    fits->setGeometry(0, 0, 150, 400);
    auto* longList = new AlwaysVisibleScrollIndicator(Qt::Vertical, listOfHeight(400 * 1000), &page);
    longList->setGeometry(150, 0, 150, 400);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QCoreApplication::processEvents();

    // Content of 100 px fits the 400 px view, so nothing is shown, yet the child is still narrower
    // by the lane.
    QVERIFY(!fits->isIndicatorShown());
    QCOMPARE(fits->child()->width(), 150 - AlwaysVisibleScrollIndicator::kVerticalLane);
    QVERIFY(longList->isIndicatorShown());
    QVERIFY(longList->metrics()->maxScrollExtent > 0);
    // In proportion the thumb would be under 1 px, 400 px of view in 400000 of content, so a
    // length of 28 can come from the minimum alone.
    QVERIFY2(thumbLength(longList) >= 28, qPrintable(QString::number(thumbLength(longList))));
}

void TestScrollIndicator::takesTheNewestPositionOncePerPass()
{
    QWidget page;
    page.resize(200, 300);
    auto* indicator = new AlwaysVisibleScrollIndicator(Qt::Vertical, listOfHeight(3000), &page);
    indicator->setGeometry(page.rect());
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QCoreApplication::processEvents();
    // Copied by value, so the comparison below sets the old numbers against what the indicator
    // holds by then.
    const ScrollMetrics before = *indicator->metrics();

    QScrollBar* bar = indicator->child()->verticalScrollBar();
    // No events may be processed between these calls and the comparison below, or the deferred
    // update would run early. Content of 3000 in a view of 300 leaves 2700 to scroll, so 100 is
    // within range.
    for (int value = 10; value <= 100; value += 10)
        bar->setValue(value);
    // Nothing is redrawn while the notifications arrive...
    QCOMPARE(*indicator->metrics(), before);
    QCoreApplication::processEvents();
    // ...and one update afterwards draws the newest position.
    QCOMPARE(indicator->metrics()->pixels, 100.0);
}

// The app's style draws a toolkit scroll bar as the indicator's track and
// thumb filling the bar, with no arrow buttons, and clicks land accordingly.
void TestScrollIndicator::toolkitScrollBarsAreTheIndicatorsTrackAndThumb()
{
    // The theme goes on the application object, not on the bar, so test functions that run after
    // this one keep it.
    applyAppTheme(*qApp);
    QScrollBar bar(Qt::Vertical);
    bar.resize(8, 204);
    bar.setRange(0, 300);
    bar.setPageStep(100);
    bar.setValue(300);
    // initFrom() fills in the general widget state, without the slider's values. Those are copied
    // by hand, or the style would lay out a bar with the option's default range.
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = Qt::Vertical;
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.pageStep = bar.pageStep();
    const auto part = [&](QStyle::SubControl control) {
        return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, control, &bar);
    };
    // Thumb max(28, 204 x 100 / 400) = 51 long, at the end of its 153 px travel.
    QCOMPARE(part(QStyle::SC_ScrollBarSlider), QRect(0, 153, 8, 51));
    QCOMPARE(part(QStyle::SC_ScrollBarGroove), QRect(0, 0, 8, 204));
    QVERIFY(part(QStyle::SC_ScrollBarAddLine).isEmpty());
    QVERIFY(part(QStyle::SC_ScrollBarSubLine).isEmpty());

    // Drawn alone, the bar is the two translucent colours: the track, and
    // the thumb over it.
    QImage picture(bar.size(), QImage::Format_ARGB32);
    // Starting from transparent keeps the alpha the bar itself paints; an opaque fill would hide
    // it.
    picture.fill(Qt::transparent);
    bar.render(&picture, {}, {}, QWidget::RenderFlags());
    const ScrollbarStyle& colors = AppTheme::standard().scrollbar;
    QCOMPARE(picture.pixelColor(4, 100).alpha(), colors.track.alpha());
    QVERIFY(std::abs(picture.pixelColor(4, 100).red() - colors.track.red()) <= 3); // premultiplied rounding
    // y = 180 lies inside the thumb, which starts at 153, and y = 100 lies on the bare track. Two
    // translucent layers together are more opaque than the thumb's colour alone.
    QVERIFY(picture.pixelColor(4, 180).alpha() > colors.thumb.alpha());
    QVERIFY(picture.pixelColor(4, 180).red() > colors.track.red());

    // Above the thumb is the page before it.
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(4, 20));
    // One page step back from the end: 300 - 100 = 200.
    QCOMPARE(bar.value(), 200);
}

// The way picks a branch in theIndicatorIsAHandle(). Its last branch takes whatever string the
// others do not name, so a new way needs a branch of its own.
void TestScrollIndicator::theIndicatorIsAHandle_data()
{
    QTest::addColumn<Qt::Orientation>("axis");
    QTest::addColumn<QString>("way");
    for (const Qt::Orientation axis : {Qt::Vertical, Qt::Horizontal}) {
        const QString name = axis == Qt::Vertical ? u"vertical, "_s : u"horizontal, "_s;
        for (const QString& way : {u"thumb drag"_s, u"content drag"_s})
            QTest::newRow(qPrintable(name + way)) << axis << way;
    }
    QTest::newRow("vertical, track press") << Qt::Vertical << u"track press"_s;
    QTest::newRow("vertical, wheel over the lane") << Qt::Vertical << u"wheel"_s;
    QTest::newRow("horizontal, the track beside the thumb is the content's")
        << Qt::Horizontal << u"content under the track"_s;
}

// The pointer through the window, as the window system delivers it: to the
// widget under it.
void TestScrollIndicator::theIndicatorIsAHandle()
{
    QFETCH(Qt::Orientation, axis);
    QFETCH(QString, way);
    const bool vertical = axis == Qt::Vertical;
    QWidget page;
    page.resize(300, 300);
    // Content four views long, with a button along its whole near edge
    // where the horizontal track lies.
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    // With the toolkit's bars off, the viewport keeps the area's full size and they take no
    // pointer events. The bar objects still hold the range and value that the test reads.
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setFixedSize(vertical ? QSize(200, 1200) : QSize(1200, 300));
    auto* button = new QPushButton(content);
    button->setGeometry(vertical ? QRect(0, 0, 200, 1200) : QRect(0, 0, 1200, 300));
    // The button covers the whole content, so a press that gets past the indicator as a click is
    // counted here.
    int clicks = 0;
    connect(button, &QPushButton::clicked, &page, [&clicks] { ++clicks; });
    area->setWidget(content);
    auto* indicator = new AlwaysVisibleScrollIndicator(axis, area, &page);
    indicator->setGeometry(page.rect());
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QCoreApplication::processEvents();
    QVERIFY(indicator->isIndicatorShown());
    QScrollBar* bar = vertical ? area->verticalScrollBar() : area->horizontalScrollBar();
    QCOMPARE(bar->value(), 0);
    QWindow* window = page.windowHandle();
    // By the rule of the geometry rows, a 300 px view of 1200 gives a track of 296, a thumb of 296
    // x 300 / 1200 = 74 and a travel of 222, for a scroll range of 900.
    const ScrollIndicatorGeometry geometry = indicator->currentGeometry();
    const QPoint thumb = geometry.thumb.center().toPoint();
    const QPoint along = vertical ? QPoint(0, 1) : QPoint(1, 0);
    const double travel = vertical ? geometry.track.height() - geometry.thumb.height()
                                   : geometry.track.width() - geometry.thumb.width();

    if (way == u"thumb drag"_s) {
        // The thumb stays under the point it was taken by: half its travel
        // is half the list.
        const QPoint to = thumb + along * int(travel / 2);
        // Half the travel, 111 px, should bring the value to 450 of 900. The 1 % allowed, 9,
        // covers rounding to whole pixels.
        QTest::mousePress(window, Qt::LeftButton, {}, thumb);
        QTest::mouseMove(window, thumb + (to - thumb) / 2);
        QTest::mouseMove(window, to);
        QTest::mouseRelease(window, Qt::LeftButton, {}, to);
        QVERIFY(std::abs(bar->value() - bar->maximum() / 2) <= bar->maximum() / 100);
    } else if (way == u"track press"_s) {
        // The thumb ends 37 px from its centre, so 74 + 8 = 82 px along lands on the track beyond
        // it. The press moves one page and not to the pressed position.
        const QPoint past = thumb + along * int(geometry.thumb.height() + geometry.thumb.width());
        QTest::mouseClick(window, Qt::LeftButton, {}, past);
        QCOMPARE(bar->value(), bar->pageStep());
    } else if (way == u"content drag"_s) {
        const QPoint from(150, 150);
        QTest::mousePress(window, Qt::LeftButton, {}, from);
        // Five moves of 20 px against the axis carry the content 100 px, one to one with the
        // pointer. The comparison leaves no room for a first stretch lost before the drag takes
        // hold.
        for (int step = 1; step <= 5; ++step)
            QTest::mouseMove(window, from - along * (step * 20));
        QTest::mouseRelease(window, Qt::LeftButton, {}, from - along * 100);
        QCOMPARE(bar->value(), 100);
    } else if (way == u"wheel"_s) {
        // Sent straight to the grip instead of through the window. A negative vertical delta
        // scrolls towards the end; the check asks for movement, not for a set distance.
        QWheelEvent wheel(QPointF(6, 100), indicator->grip()->mapToGlobal(QPointF(6, 100)), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(indicator->grip(), &wheel);
        QVERIFY(bar->value() > 0);
    } else {
        // At 74 + 40 px from its centre the point is clear of the thumb but still on the track.
        // The press must reach the button beneath and leave the value at 0.
        const QPoint beside(thumb.x() + int(geometry.thumb.width()) + 40, thumb.y());
        QTest::mouseClick(window, Qt::LeftButton, {}, beside);
        QCOMPARE(bar->value(), 0);
    }
    // Only the last way is a click on the content.
    QCOMPARE(clicks, way == u"content under the track"_s ? 1 : 0);
}

QTEST_MAIN(TestScrollIndicator)
#include "tst_scroll_indicator.moc"
