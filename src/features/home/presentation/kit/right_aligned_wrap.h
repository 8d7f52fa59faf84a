#pragma once

#include <QList>
#include <QRect>
#include <QSize>

namespace ov {

// Boxes of `sizes` in order on lines `width` wide, each line aligned to the
// right and its boxes `gap` apart, the lines `lineGap` apart; a box wider
// than a line is cut to it. `height` gets the height of all lines.
QList<QRect> rightAlignedWrap(const QList<QSize>& sizes, int width, int gap, int lineGap, int* height = nullptr);

} // namespace ov
