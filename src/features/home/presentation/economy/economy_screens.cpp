/*
 * Opens the town counters (shop, buyback, repair) and carries their commands to the game client. A
 * live counter is given to the host as two callables: one makes a model from the client and the
 * state fixed at opening, the other builds the dialog from that model. Presses come back through
 * guardedCall to the handlers here, which check isShown again before they send anything. After
 * dispose that check fails, so openers and handlers alike do nothing.
 */
#include "features/home/presentation/economy/economy_screens.h"

#include "features/game/application/game_client.h"
#include "features/home/presentation/economy/bazaar_browser_dialog.h"
#include "features/home/presentation/economy/equipment_repair_dialog.h"
#include "features/home/presentation/economy/shop_buyback_dialog.h"
#include "features/home/presentation/economy/shop_dialog.h"
#include "features/home/presentation/economy/shop_product_detail_dialog.h"
#include "features/home/presentation/home_feature_host.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/guarded_call.h"
#include "features/home/presentation/quest/npc_quest_scene.h"

using namespace Qt::StringLiterals;

namespace ov {

// Made at set-up, before the state listens to the client: payments that came
// before the page are taken as seen.
EconomyScreens::EconomyScreens(HomeFeatureHost& host, QObject* parent)
    : QObject(parent), m_host(host), m_lastBazaarProceedsVersion(host.client().bazaarProceedsVersion()),
      m_bazaarPurchaseState(std::make_shared<BazaarPurchaseDialogState>())
{
}

EconomyScreens::~EconomyScreens() = default;

void EconomyScreens::dispose()
{
    // Set so that callbacks already handed to dialogs find isShown false, even while the host is
    // still mounted.
    m_disposed = true;
    // Cleared inside the shared object, so whoever else holds the state sees the search text gone
    // too.
    m_bazaarPurchaseState->queryText.clear();
}

bool EconomyScreens::isShown() const
{
    // Once disposed, the host is no longer asked.
    return !m_disposed && m_host.isMounted();
}

void EconomyScreens::refreshLiveDialogs()
{
    m_host.liveDialogs().refresh();
}

StoreActions EconomyScreens::storeActions()
{
    // Nothing is checked here: each opener tests the page and the shop when it is called, so the
    // actions can be made before any shop is known.
    StoreActions actions;
    actions.shop = guardedCall(this, &EconomyScreens::showShopDialog);
    actions.buyback = guardedCall(this, &EconomyScreens::showBuybackDialog);
    actions.repair = guardedCall(this, &EconomyScreens::showRepairDialog);
    actions.bankTransfer = guardedCall(this, &EconomyScreens::showBankTransferDialog);
    actions.bankStorage = guardedCall(this, &EconomyScreens::showBankStorageDialog);
    actions.bazaarPurchase = guardedCall(this, &EconomyScreens::showBazaarPurchaseDialog);
    actions.bazaarListing = guardedCall(this, &EconomyScreens::showBazaarListingSelectionDialog);
    return actions;
}

// ---- The counters: each is built again when what it shows changed, its
// heading with it (the balances it shows follow the purse).

void EconomyScreens::showShopDialog()
{
    // The order matters: the host's client is reached after the page is known to be shown, and the
    // shop is dereferenced below after it is known to exist.
    if (!isShown() || !m_host.client().shop())
        return;
    // Made once from the shop of this moment and captured by value, so later models are still made
    // against the shop the dialog opened with.
    const ShopDialogState state{*m_host.client().shop()};
    // A bank's counter is its silver transfer.
    if (state.opened.kind == u"bank") {
        showBankTransferDialog();
        return;
    }
    ShopDialogActions actions;
    actions.purchase = guardedCall(this, &EconomyScreens::purchaseShopItem);
    actions.showProductDetails = guardedCall(this, &EconomyScreens::showProductDetails);
    // The callables outlive this call, so they hold copies of the state, kit and actions. The
    // client and the press guard are held by pointer and must outlast the dialog.
    m_host.showLiveGameDialog<bool>(
        [client = &m_host.client(), state] { return shopDialogModel(*client, state); },
        [kit = m_host.kit(), guard = &m_host.pressGuard(), actions](const ShopDialogModel& model) -> QWidget* {
            return ShopDialog(kit, *guard, model, actions).build();
        });
}

void EconomyScreens::purchaseShopItem(const ShopProductModel& product, const QString& currency)
{
    // Checked again because the press comes long after the opener's own check, and the page may
    // have closed since.
    if (isShown())
        m_host.client().purchaseShopItem(product, currency);
}

void EconomyScreens::showProductDetails(const ShopProductModel& product, const std::optional<CharacterModel>& character)
{
    if (!isShown())
        return;
    // The product is bound here, so the detail dialog hands back just the currency and the
    // purchase takes the same path as one from the shop list.
    ShopProductDetailDialog detail(m_host.kit(), product, character,
                                   [purchase = guardedCall(this, &EconomyScreens::purchaseShopItem),
                                    product](const QString& currency) { purchase(product, currency); });
    // Not a live dialog: it shows the product and character as passed in and is not remade from
    // the client. The builder holds its own copy of detail.
    m_host.showGameDialog<bool>([detail]() -> QWidget* { return detail.build(); });
}

void EconomyScreens::showBuybackDialog()
{
    if (!isShown() || !m_host.client().shop())
        return;
    // Same arrangement as the shop counter, with its own state, but a bank is not redirected here.
    const ShopBuybackDialogState state{*m_host.client().shop()};
    ShopBuybackDialogActions actions;
    actions.sell = guardedCall(this, &EconomyScreens::sellShopItem);
    m_host.showLiveGameDialog<bool>(
        [client = &m_host.client(), state] { return shopBuybackDialogModel(*client, state); },
        [kit = m_host.kit(), guard = &m_host.pressGuard(), actions](const ShopBuybackDialogModel& model) -> QWidget* {
            return ShopBuybackDialog(kit, *guard, model, actions).build();
        });
}

void EconomyScreens::sellShopItem(const ShopProductModel& product, const InventoryItemModel& item,
                                  std::int64_t quantity)
{
    if (isShown())
        m_host.client().sellShopItem(product, item, quantity);
}

void EconomyScreens::showRepairDialog()
{
    // Repairs belong to equipment shops; at another kind of shop the call returns silently. The
    // kind is read last, once the shop is known to exist.
    if (!isShown() || !m_host.client().shop() || m_host.client().shop()->kind != u"equipment")
        return;
    const EquipmentRepairDialogState state{*m_host.client().shop()};
    EquipmentRepairDialogActions actions;
    actions.repair = guardedCall(this, &EconomyScreens::repairEquipment);
    m_host.showLiveGameDialog<bool>(
        [client = &m_host.client(), state] { return equipmentRepairDialogModel(*client, state); },
        [kit = m_host.kit(), guard = &m_host.pressGuard(),
         actions](const EquipmentRepairDialogModel& model) -> QWidget* {
            return EquipmentRepairDialog(kit, *guard, model, actions).build();
        });
}

void EconomyScreens::repairEquipment(const QString& equipmentId)
{
    // Only the id is passed on, so the client works from its own data on the piece and not from
    // the dialog's copy.
    if (isShown())
        m_host.client().repairEquipment(equipmentId);
}

} // namespace ov
