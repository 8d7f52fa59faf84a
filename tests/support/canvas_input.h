#pragma once

#include "core/presentation/canvas_view.h"

#include <QCoreApplication>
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

} // namespace ov::test
