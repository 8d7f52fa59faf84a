#pragma once

#include <QPointer>

#include <functional>
#include <type_traits>

namespace ov {

// A call of `method` on `owner` that a dialog may keep and make after the
// owner is gone: then it does nothing. In place of a hand-written guard in
// every callback a feature hands a dialog (its Actions). What the method
// answers (an opener's Pending) is left unread: a dialog's action asks for
// nothing back.
template <typename Owner, typename Result, typename... Args>
std::function<void(Args...)> guardedCall(Owner* owner, Result (Owner::*method)(Args...))
{
    return [guard = QPointer<Owner>(owner), method](Args... args) {
        if (guard)
            static_cast<void>((guard.data()->*method)(std::forward<Args>(args)...));
    };
}

// The same for a call made with arguments fixed now (a pick of one row).
template <typename Owner, typename Result, typename... Params, typename First, typename... Rest>
std::function<void()> guardedCall(Owner* owner, Result (Owner::*method)(Params...), First&& first, Rest&&... rest)
{
    return [guard = QPointer<Owner>(owner), method, first = std::forward<First>(first),
            ... rest = std::forward<Rest>(rest)] {
        if (guard)
            static_cast<void>((guard.data()->*method)(first, rest...));
    };
}

} // namespace ov
