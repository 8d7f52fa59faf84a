/*
 * Reads and sets a native window's client area in logical pixels. Both directions look up the DPI
 * of the window's monitor at each call, so a move to another monitor is taken into account.
 * Reading scales the client rectangle; writing adds the frame through outerSizeForClient and
 * resizes.
 */
#include "runner/win32/win32_client_area_backend.h"

#include "runner/core/dpi_arithmetic.h"
#include "runner/win32/monitor_dpi.h"
#include "runner/win32/window_frame.h"

namespace ov::runner::win32 {
namespace {

std::uint32_t windowDpi(HWND window)
{
    if (!window)
        return 0;
    return monitorDpi(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST));
}

} // namespace

std::optional<RealSize> Win32ClientAreaBackend::readClientAreaSize()
{
    const std::uint32_t dpi = windowDpi(m_window);
    RECT client{};
    if (dpi == 0 || !GetClientRect(m_window, &client))
        return std::nullopt;
    return logicalClientSize(dpi, {std::int32_t(client.right - client.left), std::int32_t(client.bottom - client.top)});
}

bool Win32ClientAreaBackend::applyClientAreaSize(double width, double height)
{
    const std::uint32_t dpi = windowDpi(m_window);
    const auto frame = readWindowFrame(m_window);
    if (dpi == 0 || !frame)
        return false;
    const auto outer = outerSizeForClient(dpi, {width, height}, frame->frame);
    if (!outer)
        return false;
    // The current outer corner is passed back in, so the window grows or shrinks from its top
    // left.
    return SetWindowPos(m_window, nullptr, frame->outer.left, frame->outer.top, outer->width, outer->height,
                        SWP_NOACTIVATE | SWP_NOZORDER) != 0;
}

} // namespace ov::runner::win32
