/*
 * Moves a new window to its logical origin and gives its client area the wanted logical size in
 * physical pixels. The size is first fitted to the monitor's work area less the frame, then
 * scaled, and the window is set twice: once to the bare size, then again with the frame added.
 */
#include "runner/win32/initial_window.h"

#include "runner/core/dpi_arithmetic.h"
#include "runner/win32/monitor_dpi.h"
#include "runner/win32/window_frame.h"

#include <cmath>

namespace ov::runner::win32 {
namespace {

std::int32_t logicalLength(long physical, double scale)
{
    // Floor rounds downward for negative coordinates too: -1921 at scale 1.5 is -1280.67 and gives
    // -1281.
    return std::int32_t(std::floor(double(physical) / scale));
}

} // namespace

bool placeInitialWindow(HWND window, Point origin, Size size)
{
    const HMONITOR monitor = MonitorFromPoint(POINT{origin.x, origin.y}, MONITOR_DEFAULTTONEAREST);
    const auto scale = scaleForDpi(monitorDpi(monitor));
    if (!window || !scale)
        return false;

    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (GetMonitorInfoW(monitor, &info)) {
        const RECT& work = info.rcWork;
        const auto frame = readWindowFrame(window);
        // An unreadable frame counts as no frame, so the fit still runs.
        const Size logicalFrame =
            frame ? Size{logicalLength(frame->frame.width, *scale), logicalLength(frame->frame.height, *scale)} : Size{};
        size = fitFirstClientArea(size, origin,
                                  {logicalLength(work.left, *scale), logicalLength(work.top, *scale),
                                   logicalLength(work.right, *scale), logicalLength(work.bottom, *scale)},
                                  logicalFrame);
    }

    const auto created = creationRectangle(origin, size, *scale);
    if (!created)
        return false;
    const UINT flags = SWP_NOACTIVATE | SWP_NOZORDER;
    if (!SetWindowPos(window, nullptr, created->origin.x, created->origin.y, created->size.width,
                      created->size.height, flags)) {
        return false;
    }
    // The client area gets the whole size; the frame comes on top of it.
    const auto frame = readWindowFrame(window);
    // From here on the window is already placed, so a frame that cannot be read or added still
    // counts as success.
    if (!frame)
        return true;
    // Added in 64 bits so that the range check below sees the true sum.
    const long long outerWidth = (long long)created->size.width + frame->frame.width;
    const long long outerHeight = (long long)created->size.height + frame->frame.height;
    if (frame->frame.width < 0 || frame->frame.height < 0 || outerWidth > INT32_MAX || outerHeight > INT32_MAX)
        return true;
    return SetWindowPos(window, nullptr, frame->outer.left, frame->outer.top, int(outerWidth), int(outerHeight),
                        flags) != 0;
}

} // namespace ov::runner::win32
