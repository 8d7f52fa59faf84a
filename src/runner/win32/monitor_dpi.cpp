/*
 * Asks Windows for a monitor's effective DPI, turning a null handle or a failed call into 0.
 */
#include "runner/win32/monitor_dpi.h"

#include <shellscalingapi.h>

namespace ov::runner::win32 {

std::uint32_t monitorDpi(HMONITOR monitor)
{
    if (!monitor)
        return 0;
    UINT dpiX = 0;
    UINT dpiY = 0;
    if (FAILED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY)))
        return 0;
    return dpiX;
}

} // namespace ov::runner::win32
