/*
 * Turns a widget's hint or height-for-width into a size within its limits, with zero for a null
 * widget.
 */
#include "features/home/presentation/kit/kit_sizing.h"

#include <QWidget>

#include <algorithm>

namespace ov {

QSize preferredSize(const QWidget* widget)
{
    if (!widget)
        return {0, 0};
    // A missing hint is -1 by -1, which the minimum size lifts to at least zero.
    return widget->sizeHint().expandedTo(widget->minimumSize()).expandedTo(QSize(0, 0)).boundedTo(widget->maximumSize());
}

int heightAtWidth(const QWidget* widget, int width)
{
    if (!widget)
        return 0;
    int height = preferredSize(widget).height();
    if (widget->hasHeightForWidth())
        height = std::max(widget->heightForWidth(width), widget->minimumHeight());
    return std::min(std::max(height, 0), widget->maximumHeight());
}

} // namespace ov
