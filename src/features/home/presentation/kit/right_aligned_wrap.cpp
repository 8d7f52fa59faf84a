/*
 * Fills lines greedily in order, then places them in a second pass, because a line's left start is
 * known only once its full width is.
 */
#include "features/home/presentation/kit/right_aligned_wrap.h"

#include <algorithm>

namespace ov {

QList<QRect> rightAlignedWrap(const QList<QSize>& sizes, int width, int gap, int lineGap, int* height)
{
    struct Line {
        QList<int> items;
        int width = 0;
        int height = 0;
    };
    QList<Line> lines;
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        const int itemWidth = std::min(sizes[i].width(), width);
        // In a width of 100 with a gap of 10, items of 40, 40 and 30 give a line of 90 and then a
        // new one, as 90 + 10 + 30 is too wide.
        if (lines.isEmpty() || (!lines.back().items.isEmpty() && lines.back().width + gap + itemWidth > width))
            lines.append(Line{});
        Line& line = lines.back();
        line.width += (line.items.isEmpty() ? 0 : gap) + itemWidth;
        line.height = std::max(line.height, sizes[i].height());
        line.items.append(int(i));
    }
    QList<QRect> boxes(sizes.size());
    int y = 0;
    for (const Line& line : lines) {
        // The lines above start at 10 and 70.
        int x = width - line.width;
        for (int index : line.items) {
            const int itemWidth = std::min(sizes[index].width(), width);
            boxes[index] = QRect(x, y, itemWidth, sizes[index].height());
            x += itemWidth + gap;
        }
        y += line.height + lineGap;
    }
    // The loop adds a line gap after the last line too; it is taken off here.
    if (height)
        *height = lines.isEmpty() ? 0 : y - lineGap;
    return boxes;
}

} // namespace ov
