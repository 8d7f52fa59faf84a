#pragma once

#include <windows.h>

#include <optional>

namespace ov::runner::win32 {

// WM_SIZING: keeps the client area at 16:9 by changing the proposed
// rectangle in place, and answers TRUE. None (leave it to the default
// processing) when there is no rectangle or the window's own cannot be read.
std::optional<LRESULT> handleSizingMessage(HWND window, WPARAM edge, LPARAM proposedRectangle);

} // namespace ov::runner::win32
