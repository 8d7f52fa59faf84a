#pragma once

#include "features/game/data/character/character_model.h"
#include "features/game/data/item/inventory_item_model.h"
#include "features/game/data/shop/trade_models.h"
#include "features/game/data/social/social_player_models.h"
#include "features/home/presentation/items/craft_dialog_state.h"
#include "features/home/presentation/items/trade_dialog_state.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

namespace ov {

class CachedGameImages;
class CraftDialog;
class CraftDialogState;
struct CraftableSelection;
class FramedDialog;
class HomeFeatureHost;
class InventoryDialog;
class InventoryItemActionDialog;
class TradeDialog;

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
    QList<InventoryItemModel> inventoryItemsForDisplay() const;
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
    // One opening of the bag: its chosen tab and its frame.
    struct BagOpening {
        int selectedTab = 0;
        QPointer<FramedDialog> frame;
    };

    // One open workbench dialog: the card it was opened for (none for the
    // list), the player's choices and its frame.
    struct CraftOpening;
    // The open trade window: its partner, its form and its frame.
    struct TradeOpening;

    bool isShown() const;

    // The bag's model: what it shows, the character reduced to its worn
    // pieces.
    struct BagModel {
        QList<InventoryItemModel> items;
        std::int64_t capacity = 30;
        std::int64_t itemCount = 0;
        std::optional<CharacterModel> character;
        QString playerId;
        std::optional<ExchangeOfferModel> exchangeOffer;
        int selectedTab = 0;
        friend bool operator==(const BagModel&, const BagModel&) = default;
    };
    BagModel bagModel(const BagOpening& opening) const;
    InventoryDialog inventoryDialog(const std::shared_ptr<BagOpening>& opening, const BagModel& model);

    // A stack's menu: the stack and what its repair would take.
    struct ItemMenuModel {
        InventoryItemModel item;
        QString repairSummary;
        bool canRepair = false;
        friend bool operator==(const ItemMenuModel&, const ItemMenuModel&) = default;
    };
    ItemMenuModel itemMenuModel(const InventoryItemModel& item) const;
    InventoryItemActionDialog inventoryItemActionDialog(const ItemMenuModel& model);

    // A workbench dialog's model: the session's side, and the count of the
    // player's choices (which its state keeps).
    struct CraftModel {
        CraftDialogInputs inputs;
        int choices = 0;
        friend bool operator==(const CraftModel&, const CraftModel&) = default;
    };
    void openCraftDialog(const std::shared_ptr<CraftOpening>& opening);
    CraftDialogInputs craftDialogInputs(const CraftOpening& opening) const;
    CraftDialog craftDialog(const std::shared_ptr<CraftOpening>& opening, CraftDialogInputs inputs);

    // What the open trade window shows: the session's side of it and the
    // player's choice of stack.
    struct TradeDialogModel {
        TradeDialogInputs inputs;
        QString selectedItemInstanceId;
        friend bool operator==(const TradeDialogModel&, const TradeDialogModel&) = default;
    };
    TradeDialogModel tradeDialogModel(const std::shared_ptr<TradeOpening>& opening) const;
    TradeDialog tradeDialog(const std::shared_ptr<TradeOpening>& opening, TradeDialogInputs inputs);
    void refreshTradeDialog(const std::shared_ptr<TradeOpening>& opening, const TradeDialogInputs& inputs);

    HomeFeatureHost& m_host;
    bool m_disposed = false;
    // The bag's icons, decoded once while it is open.
    std::unique_ptr<CachedGameImages> m_bagImages;
    // The trade window while it is open.
    QPointer<FramedDialog> m_tradeFrame;
};

} // namespace ov
