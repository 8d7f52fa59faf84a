#pragma once

#include "features/home/presentation/kit/dialog_support.h"

namespace ov {

// A text style for the texts of a list card: the size is its own, the colour
// the card's (primary when selected, the disabled colour when disabled).
inline TextStyle itemCardTextStyle(TextRole role, double pixelSize)
{
    TextStyle style = sizedTextStyle(role, pixelSize);
    style.color = QColor();
    return style;
}

} // namespace ov
