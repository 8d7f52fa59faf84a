#pragma once

#include "core/presentation/canvas_view.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>
#include <QWidget>

namespace ov::test {

// One notch of the wheel over `at` in `widget` (down when `notches` is
// negative), as the window system delivers it: through the view that shows
// the canvas, which hands it to the widget there and on up to the first of
// its parents that takes it. (A wheel event sent straight to a widget goes
// no further than that widget.)
inline bool turnWheel(CanvasView& view, QWidget* widget, QPoint at, int notches = -1)
{
    const QPointF point = view.mapFromCanvas(QPointF(widget->mapTo(view.canvas(), at)));
    QWidget* viewport = view.viewport();
    QWheelEvent wheel(point, viewport->mapToGlobal(point), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(viewport, &wheel);
    return wheel.isAccepted();
}

// The left button at `canvasPoint` as the window system delivers it: to
// the window's view of the canvas, spontaneous (so a press moves the
// keyboard focus as a real one does), stamped `time` in milliseconds.
// The view hands it through the graphics scene to the widget there, or to
// the one holding the press.
inline void pointerThroughView(CanvasView& view, QEvent::Type type, QPointF canvasPoint, quint64 time)
{
    const QPointF point = view.mapFromCanvas(canvasPoint);
    QWidget* viewport = view.viewport();
    const bool release = type == QEvent::MouseButtonRelease;
    QMouseEvent event(type, point, viewport->mapToGlobal(point), Qt::LeftButton,
                      release ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    event.setTimestamp(time);
    QSpontaneKeyEvent::setSpontaneous(&event);
    // As the window system's own delivery: sendEvent would make it a
    // synthetic one.
    qApp->notify(viewport, &event);
}

// A click through the view: pressed at `time`, held `hold` ms.
inline void clickThroughView(CanvasView& view, QPointF canvasPoint, quint64 time, quint64 hold = 40)
{
    pointerThroughView(view, QEvent::MouseButtonPress, canvasPoint, time);
    pointerThroughView(view, QEvent::MouseButtonRelease, canvasPoint, time + hold);
}

// The second click of a double click through the view, pressed at `time`:
// the press, the double click the window system adds, and the release.
inline void secondClickThroughView(CanvasView& view, QPointF canvasPoint, quint64 time, quint64 hold = 40)
{
    pointerThroughView(view, QEvent::MouseButtonPress, canvasPoint, time);
    pointerThroughView(view, QEvent::MouseButtonDblClick, canvasPoint, time);
    pointerThroughView(view, QEvent::MouseButtonRelease, canvasPoint, time + hold);
}

} // namespace ov::test
