#pragma once

#include "core/async/pending.h"
#include "features/game/data/character/character_model.h"
#include "features/game/data/item/inventory_item_model.h"
#include "features/game/data/shop/bank_state_model.h"
#include "features/game/data/shop/bazaar_models.h"
#include "features/game/data/shop/shop_model.h"
#include "features/home/presentation/text_editing_controller.h"

#include <QHash>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace ov {

class BankStorageDialog;
class BankTransferDialog;
class BazaarListingEditorDialog;
struct BazaarListingEditorModel;
class HomeFeatureHost;
struct StoreOpeners;

// The shop counters, the bank and item storage, gold purchase and the bazaar. One feature of the home page: its fields and timers live here, its
// operations are members, and it reaches the page, the client and the kit
// through the state that owns it.
class EconomyScreens final : public QObject {
public:
    EconomyScreens(HomeFeatureHost& host, QObject* parent);
    ~EconomyScreens() override;

    // The page goes: timers stop and nothing runs any more.
    void dispose();

    // The NPC window's counter buttons, each reaching this feature through a
    // guard.
    StoreOpeners storeOpeners();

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

    // What the shop counters show (their models): the shop, the purse and,
    // for buy-back and repair, the stacks the counter deals in.
    struct CounterModel {
        ShopModel shop;
        std::optional<CharacterModel> character;
        QList<InventoryItemModel> items;
        friend bool operator==(const CounterModel&, const CounterModel&) = default;
    };
    // The transfer counter: the bank, the purse and the amount entered.
    struct BankTransferModel {
        bool isBank = false;
        QString shopName;
        std::optional<BankStateModel> bank;
        std::optional<CharacterModel> character;
        std::int64_t amount = 0;
        friend bool operator==(const BankTransferModel&, const BankTransferModel&) = default;
    };
    // The storage counter: the bank, the bag and the player's choices.
    struct BankStorageModel {
        bool isBank = false;
        std::optional<BankStateModel> bank;
        std::optional<CharacterModel> character;
        QList<InventoryItemModel> inventoryItems;
        int selectedTab = 0;
        QHash<QString, std::int64_t> chosenQuantities;
        friend bool operator==(const BankStorageModel&, const BankStorageModel&) = default;
    };

private:
    struct BankTransferOpening;
    struct BankStorageOpening;
    struct BazaarListingOpening;

    bool isShown() const;
    // The session's shop, or the one the counter opened with.
    ShopModel shopFor(const ShopModel& opened) const;
    // Shows the counter `dialog` builds from the model `model` computes.
    template <typename Dialog>
    void showLiveCounter(std::function<CounterModel()> model,
                         std::function<Dialog(const CounterModel&)> dialog);
    void showProductDetails(const ShopProductModel& product, const std::optional<CharacterModel>& character);
    BankTransferModel bankTransferModel(const std::shared_ptr<BankTransferOpening>& opening) const;
    BankTransferDialog bankTransferDialog(const std::shared_ptr<BankTransferOpening>& opening,
                                          const BankTransferModel& model);
    BankStorageModel bankStorageModel(const std::shared_ptr<BankStorageOpening>& opening) const;
    BankStorageDialog bankStorageDialog(const std::shared_ptr<BankStorageOpening>& opening,
                                        const BankStorageModel& model);

    void openBazaarProceedsDialog();
    Pending<std::optional<bool>> showBazaarProceedsDialog(const BazaarProceedsModel& proceeds);
    bool hasBazaar() const;
    BazaarListingEditorDialog bazaarListingEditor(const std::shared_ptr<BazaarListingOpening>& opening,
                                                  const BazaarListingEditorModel& model);

    HomeFeatureHost& m_host;
    bool m_disposed = false;

    // The proceeds: the counter seen last (seeded at set-up, so payments from
    // before the page are never shown), what waits to be shown, and whether
    // an opening waits for its frame or the dialog is on screen.
    std::int64_t m_lastBazaarProceedsVersion = 0;
    std::optional<BazaarProceedsModel> m_pendingBazaarProceeds;
    bool m_bazaarProceedsDialogScheduled = false;
    bool m_bazaarProceedsDialogOpen = false;
    // The browser's free word, kept while the browser is closed.
    TextEditingController m_bazaarQueryController;
};

} // namespace ov
