#pragma once

#include "features/game/data/item/record_list.h"
#include "features/game/data/item/inventory_item_model.h"
#include "features/game/data/social/social_player_models.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

namespace ov {

class CachedGameImages;
class CraftDialogState;
class HomeFeatureHost;
class TradeDialogState;
struct CraftRecipeModel;
struct CraftableSelection;
struct ItemQuantityModel;

// The bag, equipment, crafting and direct trade screens. One feature of the
// home page: its fields and timers live here, its operations are members,
// and it reaches the page, the client and the kit through the state that
// owns it.
class ItemScreens final : public QObject {
public:
    ItemScreens(HomeFeatureHost& host, QObject* parent);
    ~ItemScreens() override;

    // The page goes: timers stop and nothing runs any more.
    void dispose();

    // ---- The bag as every item screen sees it
    // The inventory and the worn pieces, built afresh.
    RecordList<InventoryItemModel> inventoryItemsForDisplay() const;
    // The first display item with that instance id.
    std::optional<InventoryItemModel> inventoryItemByInstanceId(const QString& instanceId) const;
    // An exchange offer from another player to this one waits.
    bool hasIncomingExchangeOffer() const;

    // ---- The bag and its dialogs, each following the client while open
    // 所持品: asks the server for a fresh bag, then opens on the items tab.
    void showInventoryDialog();
    // The detail of one stack and what can be done with it.
    void showInventoryItemMenu(const InventoryItemModel& item);
    // 装備変更 for one combat or artisan slot.
    void showEquipmentSelectionDialog(const QString& slot);

    // ---- The workbench
    // クラフト: with a character, asks for the recipes and opens the list.
    void showCraftDialog();
    // The dialog of one card, on top of the list.
    void showCraftExecutionDialog(const CraftableSelection& selection);

    // ---- Direct trade
    // The trade window with `partner` (one at a time, as the session holds
    // one trade); `startTrade` asks the server for the trade first.
    void showTradeDialog(const MemberModel& partner, bool startTrade = true);

private:
    bool isShown() const;

    // ---- What the dialogs hand back, each only while the page is shown
    void acceptExchange();
    void ignoreExchange();
    // 装備する, or 装備を外す for a worn piece.
    void toggleEquipment(const InventoryItemModel& item);
    void useItem(const InventoryItemModel& item);
    void wearFashion(const InventoryItemModel& item);
    void repairWithMaterials(const InventoryItemModel& item);
    void deleteItem(const InventoryItemModel& item);
    void unequip(const InventoryItemModel& worn);
    void equipInSlot(const InventoryItemModel& item, const QString& slot);
    void clearCraftResult();
    // True when the session took the craft (one now runs).
    bool startCraft(const CraftRecipeModel& recipe, const QList<ItemQuantityModel>& materialItems,
                    const std::optional<QString>& optionId, const std::optional<QString>& targetEquipmentInstanceId);
    // The form's offer, when the player can make it.
    void offerTrade(TradeDialogState& state);
    void setTradeReady(bool ready);
    void cancelTrade();
    void closeTradeDialog();

    // The list or an execution dialog of the workbench, its choices `state`.
    void openCraftDialog(const std::shared_ptr<CraftDialogState>& state);

    HomeFeatureHost& m_host;
    bool m_disposed = false;
    // The bag's icons, decoded once while it is open.
    std::unique_ptr<CachedGameImages> m_bagImages;
    // The trade window while it is open.
    QPointer<QWidget> m_tradeFrame;
};

} // namespace ov
