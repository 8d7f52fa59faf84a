#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace ov {

// The small pictograms of the start, account and character screens, drawn
// from our own shapes so that they scale cleanly on the canvas.
enum class Symbol {
    openBook,
    lockReset,
    deleteBin,
    deleteForever,
    personAdd,
    play,
    arrowBack,
    arrowForward,
    star,
    minusInCircle,
    plusInCircle,
};

// Draws `symbol` filling the square centred in `box`, in `color`.
void paintSymbol(QPainter& painter, Symbol symbol, const QRectF& box, const QColor& color);

} // namespace ov
