#pragma once

#include "core/presentation/canvas_view.h"

#include <QColor>
#include <QImage>
#include <QPlainTextEdit>

#include <cmath>
#include <optional>

namespace ov::test {

// The caret `field` draws on the window now, as the window shows it (the
// canvas's view painted, dialogs' pictures included): the colour of its
// middle, none when it draws none. The field's cursor must stand at the end
// of its text, with the field's ground to its right. Make the caret steady
// first (QApplication::setCursorFlashTime(0)), or it blinks.
inline std::optional<QColor> caretOnWindow(CanvasView& view, const QPlainTextEdit& field)
{
    const QRect cursor = field.cursorRect();
    const QPoint top = field.viewport()->mapTo(view.canvas(), cursor.topLeft());
    const QImage window = view.viewport()->grab().toImage();
    // The window's pixel under a canvas point.
    const auto at = [&](QPointF canvasPoint) {
        const QPointF inWindow = view.mapFromCanvas(canvasPoint);
        return QColor(window.pixel(int(std::floor(inWindow.x())), int(std::floor(inWindow.y()))));
    };
    const double middle = top.y() + cursor.height() / 2.0;
    int differing = 0;
    const int rows = std::max(1, cursor.height() - 6);
    for (int row = 0; row < rows; ++row) {
        const double y = top.y() + 3 + row + 0.5;
        const int caret = qGray(at(QPointF(top.x() + 0.5, y)).rgb());
        const int ground = qGray(at(QPointF(top.x() + 8.5, y)).rgb());
        if (std::abs(caret - ground) > 48)
            ++differing;
    }
    if (differing * 2 < rows)
        return std::nullopt;
    return at(QPointF(top.x() + 0.5, middle));
}

} // namespace ov::test
