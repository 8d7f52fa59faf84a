/*
 * Works out what a window's frame adds by subtracting the client size from the outer size.
 */
#include "runner/win32/window_frame.h"

namespace ov::runner::win32 {

std::optional<WindowFrame> readWindowFrame(HWND window)
{
    RECT outer{};
    RECT client{};
    if (!window || !GetWindowRect(window, &outer) || !GetClientRect(window, &client))
        return std::nullopt;
    // Computed in 64 bits so that the difference cannot wrap before it is checked against the
    // 32-bit range.
    const long long frameWidth = (static_cast<long long>(outer.right) - outer.left) - (client.right - client.left);
    const long long frameHeight = (static_cast<long long>(outer.bottom) - outer.top) - (client.bottom - client.top);
    if (frameWidth < INT32_MIN || frameWidth > INT32_MAX || frameHeight < INT32_MIN || frameHeight > INT32_MAX)
        return std::nullopt;
    return WindowFrame{outer, Size{std::int32_t(frameWidth), std::int32_t(frameHeight)}};
}

} // namespace ov::runner::win32
