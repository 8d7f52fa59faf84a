/*
 * Maps Qt's application state to the program's own lifecycle states, with a separate result for
 * each Qt value the switch names.
 */
#pragma once

#include <Qt>

namespace ov {

// Where the application stands in its life on screen.
enum class AppLifecycleState { detached, resumed, inactive, hidden, paused };

constexpr AppLifecycleState lifecycleStateFrom(Qt::ApplicationState state)
{
    switch (state) {
    case Qt::ApplicationActive:
        return AppLifecycleState::resumed;
    case Qt::ApplicationInactive:
        return AppLifecycleState::inactive;
    case Qt::ApplicationHidden:
        return AppLifecycleState::hidden;
    case Qt::ApplicationSuspended:
        return AppLifecycleState::paused;
    }
    // Reached only by a value outside the four cases above.
    return AppLifecycleState::detached;
}

} // namespace ov
