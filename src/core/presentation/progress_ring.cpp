/*
 * Draws a ring that either shows a given fraction or spins endlessly, and a widget for the
 * spinning kind. The angle comes from the clock on each paint, not from a stored counter, so a
 * late or dropped frame skips ahead without slowing the turn. The widget's repeating clock call
 * only asks for repaints, and it exists just between show and hide.
 */
#include "core/presentation/progress_ring.h"

#include "core/presentation/clock_animation.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ov {

double spinnerPhase(Instant now)
{
    const std::int64_t millis = now.millisecondsSinceEpoch();
    // The double remainder keeps times before the epoch in range: -250 ms gives -250, then 750, so
    // the phase is 0.75.
    return double(((millis % 1000) + 1000) % 1000) / 1000.0;
}

void paintProgressRing(QPainter& painter, const QRectF& box, double strokeWidth, const QColor& color,
                       std::optional<double> value, double phase)
{
    const double side = std::min(box.width(), box.height());
    if (side <= strokeWidth)
        return;
    // The pen straddles its path, so the path is inset by half a stroke: side 20 with stroke 4
    // gives a 16 wide path whose outer edge is 20 again.
    const QRectF ring(box.center().x() - side / 2 + strokeWidth / 2, box.center().y() - side / 2 + strokeWidth / 2,
                      side - strokeWidth, side - strokeWidth);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    if (value) {
        QColor track = color;
        track.setAlphaF(color.alphaF() * 0.24);
        painter.setPen(QPen(track, strokeWidth, Qt::SolidLine, Qt::FlatCap));
        painter.drawEllipse(ring);
        const double fraction = std::clamp(*value, 0.0, 1.0);
        painter.setPen(QPen(color, strokeWidth, Qt::SolidLine, Qt::FlatCap));
        // Qt counts arcs in sixteenths of a degree, counterclockwise from three o'clock; 0.25
        // spans -1440, a clockwise quarter from the top.
        painter.drawArc(ring, 90 * 16, -int(std::lround(fraction * 360 * 16)));
    } else {
        // The arc grows and shrinks twice a turn while the whole ring turns.
        const double sweep = 90 + 180 * (0.5 - 0.5 * std::cos(phase * 4 * std::numbers::pi));
        const double start = 90 - phase * 360;
        painter.setPen(QPen(color, strokeWidth, Qt::SolidLine, Qt::RoundCap));
        painter.drawArc(ring, int(std::lround(start * 16)), -int(std::lround(sweep * 16)));
    }
    painter.restore();
}

ProgressRing::ProgressRing(Clock& clock, int diameter, double strokeWidth, QColor color, QWidget* parent)
    : QWidget(parent), m_clock(clock), m_diameter(diameter), m_strokeWidth(strokeWidth), m_color(std::move(color))
{
    setObjectName(QStringLiteral("progress-ring"));
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ProgressRing::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintProgressRing(painter, rect(), m_strokeWidth, m_color, std::nullopt, spinnerPhase(m_clock.now()));
}

void ProgressRing::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_ticker)
        m_ticker = m_clock.callEvery(ClockAnimation::kFrame, [this] { update(); });
}

void ProgressRing::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_ticker.reset();
}

} // namespace ov
