#pragma once

#include <QWidget>

namespace ov {

// Takes a page's old content off screen at once and frees it once control
// is back in the event loop: the click that asked for new content may still
// be running inside it.
inline void retireLater(QWidget* content)
{
    if (!content)
        return;
    content->hide();
    content->setParent(nullptr);
    content->deleteLater();
}

// The key of the widget inside `content` that has the keyboard focus; empty
// when the focus is elsewhere or on a widget without a key.
inline QString focusedKeyIn(const QWidget* content)
{
    const QWidget* focused = content ? content->focusWidget() : nullptr;
    return focused && focused->hasFocus() ? focused->objectName() : QString();
}

// Gives the focus to the widget named `key` inside new content, so that a
// player on the keyboard stays where they were when the content is made anew.
inline void refocus(QWidget* content, const QString& key)
{
    if (key.isEmpty())
        return;
    if (QWidget* widget = content->findChild<QWidget*>(key); widget && widget->isEnabled())
        widget->setFocus(Qt::OtherFocusReason);
}

} // namespace ov
