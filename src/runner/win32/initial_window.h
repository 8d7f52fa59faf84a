#pragma once

#include "runner/core/geometry.h"

#include <windows.h>

namespace ov::runner::win32 {

// Places a new, hidden top-level window: `origin` and the client `size` in
// logical pixels, scaled by the DPI of the monitor nearest the origin and
// with the client area first shrunk to what fits that monitor's work area.
// False when the monitor's DPI is unknown or the window cannot be placed.
bool placeInitialWindow(HWND window, Point origin, Size size);

} // namespace ov::runner::win32
