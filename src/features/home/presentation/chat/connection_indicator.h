#pragma once

#include "core/platform/clock.h"
#include "core/presentation/device_scaled_image.h"
#include "features/game/application/game_client_types.h"

#include <QColor>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace ov {

// The connection icon of the chat pane: two circling arrows, 36 px, in the
// colour of the connection's state, turning counter-clockwise once every
// 2 s whatever the state. It reads its turn from `turn` (0..1 of the page's
// rotation) and repaints only its own box, and only when the angle it shows
// moves on: in steps of kStepDegrees, kStepsPerSecond a second on `clock`
// while it is shown. Nothing else of the page needs a frame for it.
class ConnectionIndicator final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSize = 36;
    // A turn of 2 s in steps of 15 degrees: the arrow tips move about 4.5
    // device pixels a step at the 1920x1080 window's scale, less than the
    // 4.8 the stroke is wide, so the arrows read as turning, not jumping.
    // Every repaint of the icon takes the canvas view through a whole paint
    // of its box (about 0.75 ms of the UI thread, and on an idle home
    // screen most of what the program does), so the turn gets no more
    // steps than that needs: 15 a second kept an idle program above 1 % of
    // a core, 12 keep it below.
    static constexpr double kStepDegrees = 15;
    static constexpr int kStepsPerSecond = 12;

    explicit ConnectionIndicator(std::function<double()> turn, Clock& clock = Clock::system(),
                                 QWidget* parent = nullptr);

    void setStatus(ConnectionStatus status);
    ConnectionStatus status() const { return m_status; }
    QColor color() const;
    // The angle of the turn now, in degrees (counter-clockwise is negative).
    double angle() const;
    // The angle drawn: the turn in whole steps, within the half turn after
    // which the two arrows look the same again.
    double shownAngle() const;
    // Repaints asked for by the turn so far; for tests and benchmarks.
    int turnRepaints() const { return m_turnRepaints; }

    QSize sizeHint() const override { return {kSize, kSize}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // A step of the turn. Under an open dialog the page is dimmed and takes
    // no input, and the icon turns on every fourth step only: the canvas
    // view repaints one box around everything that changed in a frame, and
    // this icon, far from any dialog, made that box take in most of the page.
    void step();

    std::function<double()> m_turn;
    Clock& m_clock;
    std::unique_ptr<ScheduledCall> m_steps;
    ConnectionStatus m_status = ConnectionStatus::disconnected;
    std::optional<double> m_paintedAngle;
    int m_stepsUnderDialog = 0;
    int m_turnRepaints = 0;
    // The arrows at each step of the half turn, by colour: after a turn or
    // two every repaint is a copy.
    std::array<DevicePaintCache<QRgb>, std::size_t(180 / kStepDegrees)> m_pictures;
};

// The tooltip and accessible text of a connection state.
QString connectionStatusText(ConnectionStatus status);

} // namespace ov
