#pragma once

#include "features/game/data/item/inventory_item_model.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace ov {

class HomePageState;

// The bag, equipment, crafting and direct trade screens. One feature of the
// home page: its fields and timers live here, its operations are members,
// and it reaches the page, the client and the kit through the state that
// owns it.
class ItemScreens final : public QObject {
    Q_OBJECT

public:
    explicit ItemScreens(HomePageState& state);
    ~ItemScreens() override;

    // The page goes: timers stop and nothing runs any more.
    void dispose();

    // ---- The bag as every item screen sees it
    // The inventory and the worn pieces, built afresh.
    QList<InventoryItemModel> inventoryItemsForDisplay() const;
    // The first display item with that instance id.
    std::optional<InventoryItemModel> inventoryItemByInstanceId(const QString& instanceId) const;
    // An exchange offer from another player to this one waits.
    bool hasIncomingExchangeOffer() const;

    // ---- Equipment
    // 装備変更 for one combat or artisan slot, following the client.
    void showEquipmentSelectionDialog(const QString& slot);

private:
    bool isShown() const;

    HomePageState& m_state;
    bool m_disposed = false;
};

} // namespace ov
