#pragma once

#include "core/async/pending.h"

namespace ov {

// The platform's screen wake lock: keeps the display from dimming while
// enabled. Switching may fail.
class WakeLock {
public:
    virtual ~WakeLock() = default;
    virtual Pending<void> toggle(bool enable) = 0;
};

// Desktop displays are left to the system's own power settings: switching
// succeeds and changes nothing.
class DesktopWakeLock final : public WakeLock {
public:
    Pending<void> toggle(bool enable) override;
};

} // namespace ov
