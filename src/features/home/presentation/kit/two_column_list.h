#pragma once

#include "features/home/presentation/kit/self_placing_widget.h"

namespace ov {

// The gap of every card list.
inline constexpr int kStandardCardSpacing = 8;

// `elements` in order with an 8-high gap widget between each two
// consecutive ones, for a column without spacing of its own.
QList<QWidget*> withStandardCardSpacing(const QList<QWidget*>& elements);

// `elements` one under another, 8 apart, each as wide as the column.
QWidget* buildStandardCardColumn(const QList<QWidget*>& elements);

// Cards in one or two columns by the width the list is given: two columns
// (cells (W - 8) / 2 wide, 8 apart; a pair's cells as tall as the taller)
// from 768 on, else one, 8 apart. A single card takes the whole width,
// unless keepSingleItemInColumn keeps it in the left cell of a wide list.
// No cards: an empty box. It flows again whenever its width changes.
class TwoColumnList final : public SelfPlacingWidget {
    Q_OBJECT

public:
    static constexpr int kWideFrom = 768;

    explicit TwoColumnList(QList<QWidget*> children, bool keepSingleItemInColumn = false, QWidget* parent = nullptr);

    const QList<QWidget*>& items() const { return m_items; }
    // Where each card goes at `width`, and the height that needs.
    QList<QRect> cellsFor(int width, int* height = nullptr) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void placeChildren() override;

private:

    QList<QWidget*> m_items;
    bool m_keepSingleItemInColumn;
};

inline TwoColumnList* buildTwoColumnList(QList<QWidget*> children, bool keepSingleItemInColumn = false)
{
    return new TwoColumnList(std::move(children), keepSingleItemInColumn);
}

} // namespace ov
