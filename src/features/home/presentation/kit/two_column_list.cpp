/*
 * Arranges cards with fixed gaps, either in a plain column made of a layout and gap widgets, or in
 * a list that works out its own cells. For the list, cellsFor is the single source of geometry:
 * placeChildren applies its rectangles, heightForWidth takes its total height, and sizeHint goes
 * through heightForWidth. The height a parent is told and the cells the cards get therefore agree
 * for the same width.
 */
#include "features/home/presentation/kit/kit_sizing.h"
#include "features/home/presentation/kit/two_column_list.h"

#include "features/home/presentation/kit/dialog_heading.h"

#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ov {

QList<QWidget*> withStandardCardSpacing(const QList<QWidget*>& elements)
{
    QList<QWidget*> spaced;
    for (qsizetype i = 0; i < elements.size(); ++i) {
        if (i > 0) {
            auto* gap = new QWidget;
            gap->setObjectName(u"card-gap"_s);
            gap->setFixedHeight(kStandardCardSpacing);
            // Gaps are made without a parent, so the caller has to place them in a layout or
            // delete them. Three elements give five widgets.
            spaced.append(gap);
        }
        spaced.append(elements[i]);
    }
    return spaced;
}

QWidget* buildStandardCardColumn(const QList<QWidget*>& elements)
{
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QWidget* element : withStandardCardSpacing(elements))
        layout->addWidget(element);
    // Takes up the spare height, so the cards stay together at the top.
    layout->addStretch();
    return column;
}

TwoColumnList::TwoColumnList(QList<QWidget*> children, bool keepSingleItemInColumn, QWidget* parent)
    : SelfPlacingWidget(parent), m_items(std::move(children)), m_keepSingleItemInColumn(keepSingleItemInColumn)
{
    // Said in the policy too: a scroll view asks the policy, not the widget,
    // and without it would squeeze the list into its view.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The list owns its cards from here on; m_items holds plain pointers, so a card must not be
    // deleted while the list still uses it.
    for (QWidget* item : m_items)
        item->setParent(this);
}

QList<QRect> TwoColumnList::cellsFor(int width, int* height) const
{
    QList<QRect> cells;
    int bottom = 0;
    const qsizetype count = m_items.size();
    const bool wide = width >= kWideFrom;
    if (count == 0) {
        // Nothing.
    } else if (count == 1 && !(wide && m_keepSingleItemInColumn)) {
        cells.append(QRect(0, 0, width, heightAtWidth(m_items[0], width)));
        bottom = cells.back().height();
    } else if (wide) {
        const int cell = (width - kStandardCardSpacing) / 2;
        // The right cell takes the odd pixel: at 801 the cells are 396 and 397 wide.
        const int second = width - cell - kStandardCardSpacing;
        int y = 0;
        for (qsizetype i = 0; i < count; i += 2) {
            const int left = heightAtWidth(m_items[i], cell);
            const int right = i + 1 < count ? heightAtWidth(m_items[i + 1], second) : 0;
            const int row = std::max(left, right);
            cells.append(QRect(0, y, cell, row));
            if (i + 1 < count)
                cells.append(QRect(cell + kStandardCardSpacing, y, second, row));
            y += row + kStandardCardSpacing;
        }
        // The loop adds a gap after its last row too; it is no part of the height.
        bottom = y - kStandardCardSpacing;
    } else {
        int y = 0;
        for (QWidget* item : m_items) {
            const int itemHeight = heightAtWidth(item, width);
            cells.append(QRect(0, y, width, itemHeight));
            y += itemHeight + kStandardCardSpacing;
        }
        bottom = y - kStandardCardSpacing;
    }
    if (height)
        *height = bottom;
    return cells;
}

QSize TwoColumnList::sizeHint() const
{
    if (m_items.isEmpty())
        return {0, 0};
    int widest = 0;
    for (const QWidget* item : m_items)
        widest = std::max(widest, preferredSize(item).width());
    // Two cards whose widest prefers 400 ask for 808, which gives each a cell of 400.
    const int width = m_items.size() > 1 || m_keepSingleItemInColumn ? 2 * widest + kStandardCardSpacing : widest;
    return {width, heightForWidth(width)};
}

QSize TwoColumnList::minimumSizeHint() const
{
    return {0, 0};
}

int TwoColumnList::heightForWidth(int width) const
{
    int height = 0;
    cellsFor(width, &height);
    return height;
}

void TwoColumnList::placeChildren()
{
    // Cells come in the order of m_items, so the index pairs them.
    const QList<QRect> cells = cellsFor(width());
    for (qsizetype i = 0; i < m_items.size() && i < cells.size(); ++i)
        m_items[i]->setGeometry(cells[i]);
}


} // namespace ov
