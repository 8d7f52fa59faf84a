#pragma once

#include "features/game/data/item/inventory_item_model.h"
#include "features/home/presentation/kit/kit_services.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

namespace ov {

class ContentSizedCardTile;
class ListCard;
class OneLineText;

// The bag's item cards, however many: laid out like the kit's two-column
// list (two columns from 768 wide, 8 apart, a lone card the full width), but
// only the rows in or near the part of the scroll view shown have card
// widgets, keyed while they exist; cards that scroll out are bound to the
// rows that scroll in. Every card is one line of name and one of status, so
// all rows are equally tall and the list knows its height without building
// the cards.
class InventoryItemGrid final : public QWidget {
    Q_OBJECT

public:
    InventoryItemGrid(const KitServices& kit, QList<InventoryItemModel> items,
                      std::function<void(const InventoryItemModel&)> onItemTap, QWidget* parent = nullptr);
    ~InventoryItemGrid() override;

    const QList<InventoryItemModel>& items() const { return m_items; }
    // The row index of `key` ("inventory-item-" + instance id), -1 when none.
    qsizetype indexOfKey(const QString& key) const;
    // Scrolls the view holding the list until the card `key` is shown, and
    // builds it; false when no item has that key.
    bool ensureKeyVisible(const QString& key);
    // How many card widgets exist (bound or waiting).
    int cardWidgetCount() const { return int(m_cards.size()); }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Card {
        QPointer<ListCard> card;
        ContentSizedCardTile* tile = nullptr;
        QWidget* icon = nullptr;
        OneLineText* title = nullptr;
        OneLineText* status = nullptr;
        OneLineText* quantity = nullptr;
        qsizetype index = -1;
    };

    int columnsAt(int width) const;
    QRect cellRect(qsizetype index, int width) const;
    Card makeCard();
    void bind(Card& card, qsizetype index);
    void release(Card& card);
    // Builds, binds and places the cards the shown part needs.
    void layoutCards();
    // Binds the rows the shown part needs; with `remeasure`, true when a
    // card measured a new row height (the rows to bind then change).
    bool bindShownRows(bool remeasure);
    QRect shownRect() const;

    KitServices m_kit;
    QList<InventoryItemModel> m_items;
    QList<QString> m_statusTexts;
    std::function<void(const InventoryItemModel&)> m_onItemTap;
    std::vector<Card> m_cards;
    int m_rowHeight = 72; // measured from a card once one exists
    bool m_laying = false;
    QPointer<QWidget> m_watchedViewport;
};

} // namespace ov
