#pragma once

#include <QRectF>
#include <QWidget>

#include <optional>

class QAbstractScrollArea;
class QPainter;

namespace ov {

// Where a scrollable stands along one axis, in its own units.
struct ScrollMetrics {
    double pixels = 0;            // scrolled from the start
    double maxScrollExtent = 0;   // how far it can scroll; 0 when it all fits
    double viewportDimension = 0; // the visible length

    bool operator==(const ScrollMetrics&) const = default;
};

struct ScrollIndicatorGeometry {
    QRectF track;
    QRectF thumb;

    friend bool operator==(const ScrollIndicatorGeometry&, const ScrollIndicatorGeometry&) = default;
};

// The track and thumb inside an indicator area of `area` (canvas pixels):
// margin 2, thickness 8, a thumb at least 28 long; along the right edge for
// the vertical axis, along the bottom for the horizontal one.
ScrollIndicatorGeometry scrollIndicatorGeometry(QSizeF area, const ScrollMetrics& metrics, Qt::Orientation axis);
void paintScrollIndicator(QPainter& painter, QSizeF area, const ScrollMetrics& metrics, Qt::Orientation axis);

// The same track and thumb filling a toolkit scroll bar of `bar` (its
// thickness is the track's, so without the margin), for the app's style.
ScrollIndicatorGeometry scrollBarGeometry(QSizeF bar, const ScrollMetrics& metrics, Qt::Orientation axis);
// Draws a track and thumb in the indicator's two colours, antialiased.
void paintScrollIndicatorParts(QPainter& painter, const ScrollIndicatorGeometry& geometry);

// Wraps a scroll area and draws an indicator that stays visible while the
// content is longer than the view, in place of the toolkit's own scroll bar.
// A vertical one keeps a 12 px lane at the right of the list for the track.
// Scrolling may report many times per frame; the indicator takes the newest
// position once per pass of the event loop.
//
// What it wraps scrolls as a desktop list does (list_scrolling.h), and the
// indicator is a handle too: while shown, a vertical one's lane takes the
// pointer, as does a horizontal one's thumb (the track beside it lies over
// the content, which keeps its presses). A drag of the thumb moves the list
// with it, a press on the track beside the thumb pages towards the press,
// and the wheel over the lane scrolls the list. The painted layer itself
// takes no input.
class AlwaysVisibleScrollIndicator final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kVerticalLane = 12;

    AlwaysVisibleScrollIndicator(Qt::Orientation axis, QAbstractScrollArea* child, QWidget* parent = nullptr);

    QAbstractScrollArea* child() const { return m_child; }
    Qt::Orientation axis() const { return m_axis; }
    // What is drawn now; none before the first update.
    std::optional<ScrollMetrics> metrics() const { return m_metrics; }
    // Whether the track and thumb are on screen.
    bool isIndicatorShown() const;
    // Where the track and thumb are now, in this widget; where the list
    // stands this moment, not when it was last drawn.
    ScrollIndicatorGeometry currentGeometry() const;
    // The part that takes the pointer (a child of this widget).
    QWidget* grip() const { return m_grip; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void scrolled();
    void applyPending();
    void placeGrip();
    ScrollMetrics currentMetrics() const;

    Qt::Orientation m_axis;
    QAbstractScrollArea* m_child;
    QWidget* m_overlay;
    QWidget* m_grip;
    std::optional<ScrollMetrics> m_metrics;
    std::optional<ScrollMetrics> m_pendingMetrics;
    bool m_updateScheduled = false;
};

} // namespace ov
