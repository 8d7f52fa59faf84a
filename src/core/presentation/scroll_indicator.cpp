/*
 * Lays a custom track and thumb over a scroll area whose own bar is hidden but still holds the
 * range, value and page step. Changes of that bar reach scrolled(), which gathers them into one
 * queued applyPending(); that stores the metrics, shows or hides the two overlay widgets and
 * repaints. One overlay only paints, the other only takes the pointer and writes back to the bar,
 * which closes the loop through the same signals. Painting and dragging share one geometry
 * calculation, so the thumb seen and the thumb grabbed agree once pending changes are applied.
 */
#include "core/presentation/scroll_indicator.h"

#include "core/presentation/app_theme.h"
#include "core/presentation/device_scaled_image.h"
#include "core/presentation/list_scrolling.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr double kMargin = 2;
constexpr double kThickness = 8;
constexpr double kMinimumThumb = 28;
constexpr double kRadius = 4;

// Works along the axis first and turns the result into rectangles last. With a vertical area of
// 100 by 400, margin 2, breadth 8, a viewport of 400 and a scroll extent of 1200, the track is 396
// long and the thumb 396 * 400 / 1600 = 99. That leaves 297 of travel, so at pixel 600 the thumb
// starts at 148.5 + 2 = 150.5, and both parts start at 90 across.
ScrollIndicatorGeometry trackAndThumb(QSizeF area, const ScrollMetrics& metrics, Qt::Orientation axis, double margin,
                                      double breadth)
{
    const bool vertical = axis == Qt::Vertical;
    const double along = vertical ? area.height() : area.width();
    const double across = vertical ? area.width() : area.height();
    const double length = std::max(0.0, along - 2 * margin);
    const double extent = metrics.viewportDimension + metrics.maxScrollExtent;
    const double proportional = extent > 0 ? length * metrics.viewportDimension / extent : length;
    // The minimum keeps the thumb easy to grab in very long content. On a track shorter than that,
    // travel becomes 0 and the length is cut to the track further down.
    const double thumb = std::max(kMinimumThumb, proportional);
    const double travel = std::max(0.0, length - thumb);
    // A scroll position outside the range is held at the ends, so the thumb never leaves the
    // track; with nothing to scroll it rests at the start.
    const double position =
        metrics.maxScrollExtent > 0 ? std::max(0.0, std::min(metrics.pixels / metrics.maxScrollExtent, 1.0)) : 0.0;
    const double thumbStart = travel * position + margin;
    const double thumbLength = std::min(thumb, length);
    const double crossStart = across - breadth - margin;

    ScrollIndicatorGeometry geometry;
    if (vertical) {
        geometry.track = QRectF(crossStart, margin, breadth, length);
        geometry.thumb = QRectF(crossStart, thumbStart, breadth, thumbLength);
    } else {
        geometry.track = QRectF(margin, crossStart, length, breadth);
        geometry.thumb = QRectF(thumbStart, crossStart, thumbLength, breadth);
    }
    return geometry;
}

// The painted layer over the scrollable; it never takes input.
class IndicatorOverlay final : public QWidget {
public:
    IndicatorOverlay(AlwaysVisibleScrollIndicator* indicator) : QWidget(indicator), m_indicator(indicator)
    {
        // Presses pass through to the grip or the content below, although this widget covers the
        // whole wrapper.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Without a background of its own the content stays visible around the painted parts.
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const std::optional<ScrollMetrics> metrics = m_indicator->metrics();
        if (!metrics)
            return;
        if (!(metrics->maxScrollExtent > 0))
            return;
        QPainter painter(this);
        const ScrollIndicatorGeometry geometry = scrollIndicatorGeometry(QSizeF(size()), *metrics, m_indicator->axis());
        m_parts.paint(painter, geometry.track, geometry,
                      [&](QPainter& parts) { paintScrollIndicatorParts(parts, geometry); });
    }

private:
    AlwaysVisibleScrollIndicator* m_indicator;
    // The track stands still while what it scrolls repaints under it.
    DevicePaintCache<ScrollIndicatorGeometry> m_parts;
};

// The part of the indicator that takes the pointer: the lane of a vertical
// one, the thumb of a horizontal one. Shown only with the track.
class IndicatorGrip final : public QWidget {
public:
    explicit IndicatorGrip(AlwaysVisibleScrollIndicator* indicator) : QWidget(indicator), m_indicator(indicator)
    {
        setObjectName(u"scroll-indicator-grip"_s);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    // A left press on the thumb only remembers where it was taken; beside the thumb it pages one
    // step towards the pointer and starts no drag.
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton) {
            event->ignore();
            return;
        }
        event->accept();
        const ScrollIndicatorGeometry geometry = m_indicator->currentGeometry();
        const double at = pointerAlong(event);
        const double thumbStart = along(geometry.thumb.topLeft());
        if (at >= thumbStart && at <= thumbStart + length(geometry.thumb)) {
            m_grabbedAt = at - thumbStart;
            return;
        }
        bar()->triggerAction(at < thumbStart ? QAbstractSlider::SliderPageStepSub
                                             : QAbstractSlider::SliderPageStepAdd);
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        // Nothing is grabbed after a paging press, so dragging on from the lane does not move the
        // thumb.
        if (!m_grabbedAt || !(event->buttons() & Qt::LeftButton)) {
            event->ignore();
            return;
        }
        event->accept();
        // The thumb stays under the point it was taken by.
        const ScrollIndicatorGeometry geometry = m_indicator->currentGeometry();
        const double travel = length(geometry.track) - length(geometry.thumb);
        // A thumb that fills its track has nowhere to go, and the division below needs a positive
        // travel.
        if (!(travel > 0))
            return;
        // Inverts the thumb placement: with the track at 2, travel 297 and the thumb held 10 from
        // its start, a pointer at 160.5 gives 148.5, half the travel, and so the middle of the
        // bar's range.
        const double start = pointerAlong(event) - *m_grabbedAt - along(geometry.track.topLeft());
        const double fraction = std::clamp(start / travel, 0.0, 1.0);
        QScrollBar* bar = this->bar();
        bar->setValue(bar->minimum() + int(std::lround(fraction * double(bar->maximum() - bar->minimum()))));
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            m_grabbedAt.reset();
        event->accept();
    }

    void wheelEvent(QWheelEvent* event) override
    {
        // The list's own wheel, over its lane as over its content; a list
        // at its end hands it on to what holds it from there.
        QCoreApplication::sendEvent(m_indicator->child()->viewport(), event);
        // Accepted whatever the viewport answered, so that Qt does not also pass the event from
        // the grip to its parents.
        event->accept();
    }

private:
    QScrollBar* bar() const
    {
        QAbstractScrollArea* child = m_indicator->child();
        return m_indicator->axis() == Qt::Vertical ? child->verticalScrollBar() : child->horizontalScrollBar();
    }
    // Along the axis, in the indicator's own pixels (this part moves with
    // a horizontal thumb).
    double along(QPointF inIndicator) const
    {
        return m_indicator->axis() == Qt::Vertical ? inIndicator.y() : inIndicator.x();
    }
    // Event positions are relative to the grip, so its own offset is added before comparing with
    // the geometry.
    double pointerAlong(const QMouseEvent* event) const { return along(event->position() + QPointF(pos())); }
    double length(const QRectF& part) const
    {
        return m_indicator->axis() == Qt::Vertical ? part.height() : part.width();
    }

    AlwaysVisibleScrollIndicator* m_indicator;
    std::optional<double> m_grabbedAt; // from the thumb's start
};

} // namespace

ScrollIndicatorGeometry scrollIndicatorGeometry(QSizeF area, const ScrollMetrics& metrics, Qt::Orientation axis)
{
    return trackAndThumb(area, metrics, axis, kMargin, kThickness);
}

// Here the area is the bar itself: no margin, and the parts take its full breadth.
ScrollIndicatorGeometry scrollBarGeometry(QSizeF bar, const ScrollMetrics& metrics, Qt::Orientation axis)
{
    return trackAndThumb(bar, metrics, axis, 0, axis == Qt::Vertical ? bar.width() : bar.height());
}

// Paints whatever geometry it is given; whether there is anything to scroll is for the caller to
// check first.
void paintScrollIndicatorParts(QPainter& painter, const ScrollIndicatorGeometry& geometry)
{
    const ScrollbarStyle& style = AppTheme::standard().scrollbar;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(style.track);
    painter.drawRoundedRect(geometry.track, kRadius, kRadius);
    painter.setBrush(style.thumb);
    painter.drawRoundedRect(geometry.thumb, kRadius, kRadius);
    painter.restore();
}

void paintScrollIndicator(QPainter& painter, QSizeF area, const ScrollMetrics& metrics, Qt::Orientation axis)
{
    if (!(metrics.maxScrollExtent > 0))
        return;
    paintScrollIndicatorParts(painter, scrollIndicatorGeometry(area, metrics, axis));
}

// Takes over the child by making it its own, so the child is deleted with this widget.
AlwaysVisibleScrollIndicator::AlwaysVisibleScrollIndicator(Qt::Orientation axis, QAbstractScrollArea* child,
                                                           QWidget* parent)
    : QWidget(parent), m_axis(axis), m_child(child), m_overlay(nullptr), m_grip(nullptr)
{
    child->setParent(this);
    QScrollBar* bar = axis == Qt::Vertical ? child->verticalScrollBar() : child->horizontalScrollBar();
    // The policy only hides Qt's bar; the object goes on tracking the scroll position and remains
    // the source of all metrics here.
    if (axis == Qt::Vertical)
        child->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    else
        child->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The lane and the track inside it: 2 + 8 + 2 px. The indicator is drawn
    // over the whole wrapper so the track lies inside it and is never cut off
    // by the wrapper's edge.
    m_overlay = new IndicatorOverlay(this);
    // Hidden explicitly, both overlays stay so when the wrapper is shown, until applyPending()
    // finds something to scroll.
    m_overlay->hide();
    m_grip = new IndicatorGrip(this);
    m_grip->hide();
    enableListScrolling(child, axis);
    connect(bar, &QScrollBar::valueChanged, this, &AlwaysVisibleScrollIndicator::scrolled);
    connect(bar, &QScrollBar::rangeChanged, this, &AlwaysVisibleScrollIndicator::scrolled);
    // The bar may have had its range before the connections were made, so its present state is
    // taken up once by hand.
    scrolled();
}

// Also false while the wrapper or a parent is hidden, even if the content overflows.
bool AlwaysVisibleScrollIndicator::isIndicatorShown() const
{
    return m_overlay->isVisible();
}

void AlwaysVisibleScrollIndicator::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int lane = m_axis == Qt::Vertical ? kVerticalLane : 0;
    // The child is sized before the grip is placed, since its new size can change the range and
    // page step the thumb is computed from. A vertical indicator takes its lane from the child's
    // width; a horizontal one lies over the content.
    m_child->setGeometry(0, 0, std::max(0, width() - lane), height());
    m_overlay->setGeometry(rect());
    placeGrip();
    scrolled();
}

void AlwaysVisibleScrollIndicator::placeGrip()
{
    if (m_axis == Qt::Vertical) {
        // In a wrapper narrower than the lane, the grip starts at 0 and takes the whole width.
        m_grip->setGeometry(std::max(0, width() - kVerticalLane), 0, std::min(width(), kVerticalLane), height());
        return;
    }
    // Over the content only where the thumb is: the track beside it leaves
    // the content its presses.
    const QRectF thumb = currentGeometry().thumb;
    const int strip = int(kThickness + 2 * kMargin);
    m_grip->setGeometry(int(std::floor(thumb.left())), std::max(0, height() - strip),
                        int(std::ceil(thumb.width())), std::min(height(), strip));
}

// Read from the bar at the moment of the call, not from the last applied metrics, so a drag is
// right even while an update is still queued.
ScrollIndicatorGeometry AlwaysVisibleScrollIndicator::currentGeometry() const
{
    return scrollIndicatorGeometry(QSizeF(size()), currentMetrics(), m_axis);
}

ScrollMetrics AlwaysVisibleScrollIndicator::currentMetrics() const
{
    const QScrollBar* bar = m_axis == Qt::Vertical ? m_child->verticalScrollBar() : m_child->horizontalScrollBar();
    ScrollMetrics metrics;
    // Shifted so that scrolling starts at 0 whatever the bar's minimum is.
    metrics.pixels = bar->value() - bar->minimum();
    metrics.maxScrollExtent = std::max(0, bar->maximum() - bar->minimum());
    // The page step stands for the visible length, so the thumb's proportion holds only if it is
    // in the same unit as the range.
    metrics.viewportDimension = bar->pageStep();
    return metrics;
}

void AlwaysVisibleScrollIndicator::scrolled()
{
    const ScrollMetrics metrics = currentMetrics();
    // Unchanged metrics may be skipped only when nothing is pending. If the value goes from 0 to
    // 10 and back to 0 before the queued call, the second change must replace the waiting 10, or
    // the indicator would settle there.
    if (m_metrics == metrics && !m_pendingMetrics)
        return;
    m_pendingMetrics = metrics;
    if (m_updateScheduled)
        return;
    m_updateScheduled = true;
    // Queued so that a burst of bar signals costs one update, and so that no widget is shown,
    // hidden or moved inside the bar's own signal.
    QMetaObject::invokeMethod(this, &AlwaysVisibleScrollIndicator::applyPending, Qt::QueuedConnection);
}

void AlwaysVisibleScrollIndicator::applyPending()
{
    const std::optional<ScrollMetrics> taken = m_pendingMetrics;
    m_pendingMetrics.reset();
    // Cleared before the widgets are touched, so a change caused by the work below can schedule
    // another pass.
    m_updateScheduled = false;
    if (!taken || taken == m_metrics)
        return;
    m_metrics = taken;
    const bool shown = m_metrics->maxScrollExtent > 0;
    m_grip->setVisible(shown);
    m_overlay->setVisible(shown);
    if (shown) {
        // A horizontal grip covers just the thumb and has to follow it on each change.
        placeGrip();
        m_grip->raise();
        // Raised last, the overlay paints above the grip and the child while the pointer still
        // reaches the grip through it.
        m_overlay->raise();
        m_overlay->update();
    }
}

} // namespace ov
