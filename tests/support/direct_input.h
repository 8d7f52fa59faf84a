#pragma once

#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QWidget>

namespace ov::test {

// Input sent straight to one widget, past the window system: no enter or
// leave is made up on the way, so hover is exactly what a test says it is,
// and it works on widgets inside the proxied canvas, which have no window of
// their own.
//
// Its time stamps grow as the window system's do, and a release moves them
// past the double-click interval: two clicks sent here are two separate
// clicks, never a double click (doubleClickAt makes one).
inline quint64& directInputTime()
{
    static quint64 time = 1000;
    return time;
}

inline void sendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
    quint64& time = directInputTime();
    event.setTimestamp(++time);
    QCoreApplication::sendEvent(widget, &event);
    if (type == QEvent::MouseButtonRelease)
        time += quint64(QApplication::doubleClickInterval()) + 1;
}

// A press and a release in the middle of `widget`.
inline void sendClick(QWidget* widget)
{
    sendMouse(widget, QEvent::MouseButtonPress, widget->rect().center());
    sendMouse(widget, QEvent::MouseButtonRelease, widget->rect().center());
}

// A click at `at` in `root` as the window system delivers it: to the widget
// there that takes the mouse (widgets transparent to it are passed over),
// from which an ignored press travels up to its parents.
inline void sendClickAt(QWidget* root, QPoint at)
{
    QWidget* target = root->childAt(at);
    if (!target)
        target = root;
    const QPoint local = target->mapFrom(root, at);
    sendMouse(target, QEvent::MouseButtonPress, local);
    sendMouse(target, QEvent::MouseButtonRelease, local);
}

inline void sendHover(QWidget* widget)
{
    const QPointF at(1, 1);
    QEnterEvent enter(at, widget->mapToGlobal(at), widget->mapToGlobal(at));
    QCoreApplication::sendEvent(widget, &enter);
}

// What a right click makes of itself: the request for a context menu.
inline void sendRightClick(QWidget* widget, QPoint at)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace ov::test
