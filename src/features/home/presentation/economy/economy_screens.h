#pragma once

#include "core/async/pending.h"
#include "features/game/data/character/character_model.h"
#include "features/game/data/item/inventory_item_model.h"
#include "features/game/data/shop/bazaar_models.h"
#include "features/game/data/shop/shop_model.h"
#include "features/home/presentation/kit/guarded_call.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

class QWidget;

namespace ov {

class GameClient;
class HomeFeatureHost;
struct BankTransferDialogState;
struct BazaarListingEditorDialogState;
struct BazaarPurchaseDialogState;
struct StoreActions;

// The shop counters, the bank and item storage, gold purchase and the
// bazaar. One feature of the home page: its fields and timers live here, its
// operations are members, and it reaches the page, the client and the kit
// through the host that owns it.
class EconomyScreens final : public QObject {
public:
    EconomyScreens(HomeFeatureHost& host, QObject* parent);
    ~EconomyScreens() override;

    // The page goes: timers stop and nothing runs any more.
    void dispose();

    // The NPC window's counter buttons, each reaching this feature through a
    // guard.
    StoreActions storeActions();

    // ---- The counters of the current shop, each following the client while
    // open and keeping the shop it opened with once the session has none.
    // 商品を見る: the products, or a bank's silver transfer.
    void showShopDialog();
    // 買い取り: the bag stacks the shop buys.
    void showBuybackDialog();
    // 装備を直す: the equipment an equipment shop repairs.
    void showRepairDialog();

    // ---- The bank's counters, live, with the amount, tab and chosen
    // quantities kept for as long as they are open.
    // 銀行: silver between the purse and the account.
    void showBankTransferDialog();
    // 預り所: opening the storage and moving stacks in and out.
    void showBankStorageDialog();

    // G購入: a fixed amount, then the checkout page in the browser.
    void showGoldPurchaseDialog();

    // ---- The bazaar
    // After every client change: takes in a payment and opens its dialog
    // after the next frame, one at a time, gathering what arrives meanwhile.
    void scheduleBazaarProceedsDialog();
    // 購入: the market's products; sends nothing at opening.
    void showBazaarPurchaseDialog();
    void showBazaarProductDialog(const BazaarListingModel& representative);
    // Asks, then buys the listing whole.
    void showBazaarPurchaseConfirmation(const BazaarListingModel& listing);
    void showBazaarPurchaseHistoryDialog(const QString& itemId, const QString& itemName);
    // 出品: the stacks that may be listed, then the listing editor.
    void showBazaarListingSelectionDialog();
    void showBazaarListDialog(const InventoryItemModel& stack);

private:
    bool isShown() const;
    bool hasBazaar() const;
    // Every live dialog computes its model again: after a choice of a
    // dialog's own (an amount, a tab, a digit), only that one has changed.
    void refreshLiveDialogs();
    // A choice of the dialog's own: `record` keeps it in the dialog's state,
    // then the dialog follows at once.
    template <typename... Args>
    std::function<void(Args...)> ownChoice(std::type_identity_t<std::function<void(Args...)>> record)
    {
        return [refresh = guardedCall(this, &EconomyScreens::refreshLiveDialogs),
                record = std::move(record)](Args... args) {
            record(args...);
            refresh();
        };
    }

    // ---- What the dialogs hand back; each command goes only while the page
    // is shown.
    void purchaseShopItem(const ShopProductModel& product, const QString& currency);
    void showProductDetails(const ShopProductModel& product, const std::optional<CharacterModel>& character);
    void sellShopItem(const ShopProductModel& product, const InventoryItemModel& item, std::int64_t quantity);
    void repairEquipment(const QString& equipmentId);
    // Sends the amount entered with `command` (a deposit or a withdrawal).
    void transferBankSilver(const std::shared_ptr<BankTransferDialogState>& state,
                            void (GameClient::*command)(std::int64_t));
    void openBankStorage();
    void depositBankItem(const InventoryItemModel& item, std::int64_t quantity);
    void withdrawBankItem(const InventoryItemModel& item, std::int64_t quantity);
    void chooseBazaarCategory(const QString& category);
    void searchBazaar(const QString& text);
    void cancelBazaarListing(const BazaarListingModel& listing);
    // The listing editor closed with `quantity`: lists the stack as the bag
    // holds it now.
    void listBazaarStack(const BazaarListingEditorDialogState& state, std::int64_t quantity);

    void openBazaarProceedsDialog();
    Pending<std::optional<bool>> showBazaarProceedsDialog(const BazaarProceedsModel& proceeds);

    HomeFeatureHost& m_host;
    bool m_disposed = false;

    // The proceeds: the counter seen last (seeded at set-up, so payments from
    // before the page are never shown), what waits to be shown, and whether
    // an opening waits for its frame or the dialog is on screen.
    std::int64_t m_lastBazaarProceedsVersion = 0;
    std::optional<BazaarProceedsModel> m_pendingBazaarProceeds;
    bool m_bazaarProceedsDialogScheduled = false;
    bool m_bazaarProceedsDialogOpen = false;
    // The browser's own choice, kept while the browser is closed.
    std::shared_ptr<BazaarPurchaseDialogState> m_bazaarPurchaseState;
};

} // namespace ov
