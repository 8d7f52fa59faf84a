#pragma once

#include <QPointer>

#include <functional>
#include <type_traits>

namespace ov {

// A call of `method` on `owner` that a dialog may keep and make after the
// owner is gone: then it does nothing. In place of a hand-written guard in
// every callback a feature hands a dialog (its Actions).
template <typename Owner, typename... Args>
std::function<void(Args...)> guardedCall(Owner* owner, void (Owner::*method)(Args...))
{
    return [guard = QPointer<Owner>(owner), method](Args... args) {
        if (guard)
            (guard.data()->*method)(std::forward<Args>(args)...);
    };
}

// The same for a call made with arguments fixed now (a pick of one row).
template <typename Owner, typename... Params, typename First, typename... Rest>
std::function<void()> guardedCall(Owner* owner, void (Owner::*method)(Params...), First&& first, Rest&&... rest)
{
    return [guard = QPointer<Owner>(owner), method, first = std::forward<First>(first),
            ... rest = std::forward<Rest>(rest)] {
        if (guard)
            (guard.data()->*method)(first, rest...);
    };
}

} // namespace ov
