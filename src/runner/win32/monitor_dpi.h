#pragma once

#include <windows.h>

#include <cstdint>

namespace ov::runner::win32 {

// The monitor's effective DPI, or 0 when it cannot be asked.
std::uint32_t monitorDpi(HMONITOR monitor);

} // namespace ov::runner::win32
