#pragma once

#include "core/async/pending.h"

#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

namespace ov {

namespace detail {

// Opens `content` as a game dialog in the canvas of `context`; `onClosed`
// gets the value it was popped with (invalid when none). False, and
// `content` deleted, when `context` is in no canvas.
bool openGameDialog(QWidget* context, QWidget* content, std::function<void(const QVariant&)> onClosed);

} // namespace detail

// Opens the widget `builder` makes as a modal dialog over the canvas that
// holds `context`, above a dimming barrier that neither a click, Escape nor
// the back action closes. The result is the value the dialog is popped with
// (popGameDialog), none when it is closed without one. It arrives through
// the Pending, which drops it when the caller's context is gone; nothing
// waits for it. Focus enters the dialog: its first text field, else its
// first button.
template <typename T>
Pending<std::optional<T>> showGameDialog(QWidget* context, const std::function<QWidget*()>& builder)
{
    Promise<std::optional<T>> promise;
    QWidget* content = builder ? builder() : nullptr;
    const bool opened = content && detail::openGameDialog(context, content, [promise](const QVariant& result) {
        promise.settle(Result<std::optional<T>>::success(
            result.isValid() && result.canConvert<T>() ? std::optional<T>(result.value<T>()) : std::nullopt));
    });
    if (!opened)
        promise.settle(Result<std::optional<T>>::success(std::nullopt));
    return promise.pending();
}

// The answer of a dialog that was not opened (nothing to show): none, at once.
template <typename T>
Pending<std::optional<T>> nothingShown()
{
    return Pending<std::optional<T>>::settled(Result<std::optional<T>>::success(std::nullopt));
}

// Closes the game dialog that holds `inside` with `result` (invalid: none);
// false when `inside` is in no open dialog (a second close does nothing).
bool closeGameDialog(const QWidget* inside, const QVariant& result);

// Closes the game dialog that holds `inside`, handing it `value`.
template <typename T>
bool popGameDialog(const QWidget* inside, const T& value)
{
    return closeGameDialog(inside, QVariant::fromValue(value));
}

// Closes the game dialog that holds `inside` without a value.
bool popGameDialog(const QWidget* inside);

// Removes the dialog that holds `context` at once, its result none. Nothing
// outside a dialog or when `context` is gone (a null pointer).
void removeGameDialogRoute(const QWidget* context);

} // namespace ov
