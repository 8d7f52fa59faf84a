#pragma once

// Results of asynchronous operations. An operation hands out a Pending<T>;
// the caller attaches one callback with then(context, ...), which later runs
// on the UI loop with a Result<T>. Result<T>::get() returns the value or
// rethrows the exception the operation failed with, so callers handle
// failures with an ordinary try/catch inside their callback and nothing is
// ever thrown across the event loop.
//
// Delivery is always queued (never inside the call that started the
// operation, never inside whatever settled it) and is dropped when the
// context object is destroyed first: a screen or client that goes away is
// never called back.

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace ov {

template <typename T>
class Result {
public:
    static Result success(T value) { return Result(std::in_place_index<0>, std::move(value)); }
    static Result failure(std::exception_ptr error) { return Result(std::in_place_index<1>, std::move(error)); }

    // Runs `produce` and keeps what it returns or throws.
    template <typename F>
    static Result capture(F&& produce)
    {
        try {
            return success(std::forward<F>(produce)());
        } catch (...) {
            return failure(std::current_exception());
        }
    }

    bool hasValue() const { return m_state.index() == 0; }
    // The value; rethrows the failure.
    const T& get() const&
    {
        rethrowIfFailed();
        return std::get<0>(m_state);
    }
    T get() &&
    {
        rethrowIfFailed();
        return std::move(std::get<0>(m_state));
    }
    std::exception_ptr error() const { return hasValue() ? nullptr : std::get<1>(m_state); }

private:
    template <std::size_t I, typename V>
    Result(std::in_place_index_t<I> index, V&& value) : m_state(index, std::forward<V>(value))
    {
    }
    void rethrowIfFailed() const
    {
        if (!hasValue())
            std::rethrow_exception(std::get<1>(m_state));
    }

    std::variant<T, std::exception_ptr> m_state;
};

template <>
class Result<void> {
public:
    static Result success() { return Result(nullptr); }
    static Result failure(std::exception_ptr error) { return Result(std::move(error)); }

    template <typename F>
    static Result capture(F&& produce)
    {
        try {
            std::forward<F>(produce)();
            return success();
        } catch (...) {
            return failure(std::current_exception());
        }
    }

    bool hasValue() const { return !m_error; }
    // Rethrows the failure.
    void get() const
    {
        if (m_error)
            std::rethrow_exception(m_error);
    }
    std::exception_ptr error() const { return m_error; }

private:
    explicit Result(std::exception_ptr error) : m_error(std::move(error)) {}

    std::exception_ptr m_error;
};

template <typename T>
class Promise;

namespace detail {

// Destroys `owner` on a later pass of the UI loop (at once when there is no
// application object).
void releaseLater(std::function<void()> owner);

template <typename T>
struct PendingState {
    std::optional<Result<T>> result;
    std::function<void(Result<T>)> callback;
    QPointer<QObject> context;
    bool settled = false;

    // The callback's captures may own whatever is settling this state (an
    // HTTP client owns its exchanges, and an exchange the state): they must
    // not die inside settle(), nor may this state be touched once they went.
    void deliverWhenReady()
    {
        if (!result || !callback)
            return;
        std::function<void(Result<T>)> ready = std::exchange(callback, nullptr);
        Result<T> value = std::move(*result);
        result.reset();
        if (context) {
            QMetaObject::invokeMethod(
                context.data(),
                [ready = std::move(ready), value = std::move(value)]() mutable { ready(std::move(value)); },
                Qt::QueuedConnection);
        } else {
            releaseLater([dropped = std::move(ready)] {});
        }
    }
};

} // namespace detail

template <typename T>
class Pending {
public:
    using ValueType = T;

    // An operation that has already ended.
    static Pending settled(Result<T> result)
    {
        Promise<T> promise;
        promise.settle(std::move(result));
        return promise.pending();
    }
    static Pending failed(std::exception_ptr error) { return settled(Result<T>::failure(std::move(error))); }

    // `callback` runs once with the result, later on the UI loop, unless
    // `context` is destroyed before then. One callback per Pending.
    void then(QObject* context, std::function<void(Result<T>)> callback) const
    {
        Q_ASSERT(context && callback && !m_state->callback);
        m_state->context = context;
        m_state->callback = std::move(callback);
        m_state->deliverWhenReady();
    }

    // A Pending of what `transform` makes of the value. A failure passes
    // through without calling it; whatever `transform` throws becomes the
    // failure. The transform runs in the lifetime of `context`.
    template <typename F>
    auto map(QObject* context, F transform) const
    {
        using Out = std::conditional_t<std::is_void_v<T>, std::invoke_result<F>, std::invoke_result<F, T>>;
        using R = std::decay_t<typename Out::type>;
        Promise<R> promise;
        then(context, [promise, transform = std::move(transform)](Result<T> result) mutable {
            promise.settle(Result<R>::capture([&]() -> R {
                if constexpr (std::is_void_v<T>) {
                    result.get();
                    return transform();
                } else {
                    return transform(std::move(result).get());
                }
            }));
        });
        return promise.pending();
    }

private:
    friend class Promise<T>;
    explicit Pending(std::shared_ptr<detail::PendingState<T>> state) : m_state(std::move(state)) {}

    std::shared_ptr<detail::PendingState<T>> m_state;
};

// The producing side. The first settle wins; later ones are ignored. A
// promise dropped without settling never calls back.
template <typename T>
class Promise {
public:
    Promise() : m_state(std::make_shared<detail::PendingState<T>>()) {}

    Pending<T> pending() const { return Pending<T>(m_state); }

    void settle(Result<T> result) const
    {
        if (m_state->settled)
            return;
        m_state->settled = true;
        m_state->result = std::move(result);
        m_state->deliverWhenReady();
    }
    void fail(std::exception_ptr error) const { settle(Result<T>::failure(std::move(error))); }
    bool isSettled() const { return m_state->settled; }

private:
    std::shared_ptr<detail::PendingState<T>> m_state;
};

} // namespace ov
