/*
 * Reads the user's app theme from the registry and passes it to the window manager as the title
 * bar's dark mode. The returned record tells a missing value apart from a refused request.
 */
#include "runner/win32/title_bar_theme.h"

#include <dwmapi.h>

namespace ov::runner::win32 {
namespace {

// The immersive dark mode attribute; older SDK headers do not name it.
constexpr DWORD kUseImmersiveDarkMode = 20;

} // namespace

TitleBarTheme ApplyTitleBarTheme(HWND window)
{
    TitleBarTheme theme;
    DWORD value = 0;
    DWORD size = sizeof(value);
    if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                     L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS) {
        return theme;
    }
    theme.attempted = true;
    theme.dark = value == 0;
    const BOOL dark = theme.dark ? TRUE : FALSE;
    // The attribute is passed as a four-byte BOOL, not a C++ bool.
    theme.result = DwmSetWindowAttribute(window, kUseImmersiveDarkMode, &dark, sizeof(dark));
    return theme;
}

} // namespace ov::runner::win32
