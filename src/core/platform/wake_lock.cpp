/*
 * Answers each switch with an already settled success, whatever the argument.
 */
#include "core/platform/wake_lock.h"

namespace ov {

Pending<void> DesktopWakeLock::toggle(bool)
{
    return Pending<void>::settled(Result<void>::success());
}

} // namespace ov
