#pragma once

#include "runner/core/geometry.h"

#include <windows.h>

#include <optional>

namespace ov::runner::win32 {

// A window's outer rectangle and what its frame adds to the client area,
// both in physical pixels; none when either rectangle cannot be read.
struct WindowFrame {
    RECT outer{};
    Size frame;
};
std::optional<WindowFrame> readWindowFrame(HWND window);

} // namespace ov::runner::win32
