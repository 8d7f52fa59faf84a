#pragma once

#include <windows.h>

namespace ov::runner::win32 {

// What colouring the title bar after the app theme did.
struct TitleBarTheme {
    bool attempted = false; // the theme value was read
    bool dark = false;      // the dark title bar was asked for
    HRESULT result = S_OK;  // what the window manager answered
};

// Reads the current user's "AppsUseLightTheme" (a DWORD only) and asks for
// the dark title bar exactly when it is 0; without the value the title bar
// keeps the system's colouring.
TitleBarTheme ApplyTitleBarTheme(HWND window);

} // namespace ov::runner::win32
