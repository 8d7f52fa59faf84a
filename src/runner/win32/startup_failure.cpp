/*
 * Shows the line in an ownerless error box and waits until it is dismissed.
 */
#include "runner/win32/startup_failure.h"

#include <windows.h>

namespace ov::runner::win32 {

void showStartupFailure(const std::wstring& line)
{
    MessageBoxW(nullptr, line.c_str(), L"OSTRELL VELMORA", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

} // namespace ov::runner::win32
