#pragma once

#include "features/game/data/character/character_model.h"
#include "features/game/data/shop/shop_model.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace ov {

class BankStorageDialog;
class BankTransferDialog;
class HomePageState;
struct StoreOpeners;

// The shop counters, the bank and item storage, gold purchase and the bazaar. One feature of the home page: its fields and timers live here, its
// operations are members, and it reaches the page, the client and the kit
// through the state that owns it.
class EconomyScreens final : public QObject {
    Q_OBJECT

public:
    explicit EconomyScreens(HomePageState& state);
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

private:
    struct BankTransferOpening;
    struct BankStorageOpening;

    bool isShown() const;
    // The session's shop, or the one the counter opened with.
    ShopModel shopFor(const ShopModel& opened) const;
    // Shows the counter `dialog` builds, built again at every change.
    template <typename Dialog>
    void showLiveCounter(const std::function<Dialog()>& dialog);
    void showProductDetails(const ShopProductModel& product, const std::optional<CharacterModel>& character);
    BankTransferDialog bankTransferDialog(const std::shared_ptr<BankTransferOpening>& opening);
    void refreshBankTransferDialog(const std::shared_ptr<BankTransferOpening>& opening);
    BankStorageDialog bankStorageDialog(const std::shared_ptr<BankStorageOpening>& opening);
    void refreshBankStorageDialog(const std::shared_ptr<BankStorageOpening>& opening);

    HomePageState& m_state;
    bool m_disposed = false;
};

} // namespace ov
