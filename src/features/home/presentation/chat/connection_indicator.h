#pragma once

#include "core/presentation/device_scaled_image.h"
#include "features/game/application/game_client_types.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <utility>

namespace ov {

// The connection icon of the chat pane: two circling arrows, 36 px, in the
// colour of the connection's state, turning counter-clockwise once every
// 2 s whatever the state. It reads its turn from `turn` (0..1 of the page's
// rotation) and repaints only its own box.
class ConnectionIndicator final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSize = 36;

    ConnectionIndicator(std::function<double()> turn, QWidget* parent = nullptr);

    void setStatus(ConnectionStatus status);
    ConnectionStatus status() const { return m_status; }
    QColor color() const;
    // The angle drawn now, in degrees (counter-clockwise is negative).
    double angle() const;
    // A frame of the turn. Under an open dialog the page is dimmed and takes
    // no input, and the icon turns on every fourth frame only: the canvas
    // view repaints one box around everything that changed in a frame, and
    // this icon, far from any dialog, made that box take in most of the page.
    void follow();

    QSize sizeHint() const override { return {kSize, kSize}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<double()> m_turn;
    ConnectionStatus m_status = ConnectionStatus::disconnected;
    int m_framesUnderDialog = 0;
    // The arrows by angle and colour.
    DevicePaintCache<std::pair<double, QRgb>> m_pixels;
};

// The tooltip and accessible text of a connection state.
QString connectionStatusText(ConnectionStatus status);

} // namespace ov
