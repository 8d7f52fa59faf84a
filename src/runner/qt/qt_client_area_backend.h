#pragma once

#include "runner/core/desktop_window_channel.h"

#include <QPointer>
#include <QWidget>

namespace ov::runner {

// The client area of a Qt top-level window. Qt already works in logical
// pixels and scales for each screen's DPI itself.
class QtClientAreaBackend final : public ClientAreaBackend {
public:
    explicit QtClientAreaBackend(QWidget* window) : m_window(window) {}

    // The window's size; none once the window is gone, while it is minimised
    // or when it is empty.
    std::optional<RealSize> readClientAreaSize() override;
    // Resizes to the lengths rounded half away from zero, position kept,
    // fitted to the screen when the window is the runner's; refused when a
    // length is not finite, is 0 or less after rounding, or is longer than a
    // widget may be.
    bool applyClientAreaSize(double width, double height) override;

private:
    QPointer<QWidget> m_window;
};

} // namespace ov::runner
