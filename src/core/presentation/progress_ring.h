#pragma once

#include "core/platform/clock.h"

#include <QColor>
#include <QRectF>
#include <QWidget>

#include <memory>
#include <optional>

class QPainter;

namespace ov {

// How far round an endless spinner is at `now`, 0 to 1; one turn a second.
double spinnerPhase(Instant now);

// A ring of `strokeWidth` inside `box`: with a value, an arc from the top
// covering that fraction clockwise over a faint track; without one, an endless
// spinner arc whose position and length follow `phase`.
void paintProgressRing(QPainter& painter, const QRectF& box, double strokeWidth, const QColor& color,
                       std::optional<double> value, double phase = 0);

// An endless spinner of a fixed diameter that turns with the clock while it
// is shown.
class ProgressRing final : public QWidget {
public:
    ProgressRing(Clock& clock, int diameter, double strokeWidth, QColor color, QWidget* parent = nullptr);

    QSize sizeHint() const override { return QSize(m_diameter, m_diameter); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    Clock& m_clock;
    int m_diameter;
    double m_strokeWidth;
    QColor m_color;
    std::unique_ptr<ScheduledCall> m_ticker;
};

} // namespace ov
