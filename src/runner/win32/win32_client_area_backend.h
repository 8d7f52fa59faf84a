#pragma once

#include "runner/core/desktop_window_channel.h"

#include <windows.h>

namespace ov::runner::win32 {

// The client area of a native top-level window, in logical pixels of the
// monitor that holds most of it.
class Win32ClientAreaBackend final : public ClientAreaBackend {
public:
    explicit Win32ClientAreaBackend(HWND window) : m_window(window) {}

    std::optional<RealSize> readClientAreaSize() override;
    bool applyClientAreaSize(double width, double height) override;

private:
    HWND m_window;
};

} // namespace ov::runner::win32
