#include "features/home/presentation/economy/economy_screens.h"

#include "features/game/application/game_client.h"
#include "features/home/presentation/economy/equipment_repair_dialog.h"
#include "features/home/presentation/economy/shop_buyback_dialog.h"
#include "features/home/presentation/economy/shop_dialog.h"
#include "features/home/presentation/economy/shop_product_detail_dialog.h"
#include "features/home/presentation/home_feature_host.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/quest/npc_quest_scene.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace ov {

// Made at set-up, before the state listens to the client: payments that came
// before the page are taken as seen.
EconomyScreens::EconomyScreens(HomeFeatureHost& host, QObject* parent)
    : QObject(parent), m_host(host), m_lastBazaarProceedsVersion(host.client().bazaarProceedsVersion())
{
}

EconomyScreens::~EconomyScreens() = default;

void EconomyScreens::dispose()
{
    m_disposed = true;
    m_bazaarQueryController.clear();
}

bool EconomyScreens::isShown() const
{
    return !m_disposed && m_host.isMounted();
}

StoreOpeners EconomyScreens::storeOpeners()
{
    const QPointer<EconomyScreens> self(this);
    const auto opener = [self](void (EconomyScreens::*open)()) {
        return [self, open] {
            if (self)
                (self.data()->*open)();
        };
    };
    StoreOpeners openers;
    openers.shop = opener(&EconomyScreens::showShopDialog);
    openers.buyback = opener(&EconomyScreens::showBuybackDialog);
    openers.repair = opener(&EconomyScreens::showRepairDialog);
    openers.bankTransfer = opener(&EconomyScreens::showBankTransferDialog);
    openers.bankStorage = opener(&EconomyScreens::showBankStorageDialog);
    openers.bazaarPurchase = opener(&EconomyScreens::showBazaarPurchaseDialog);
    openers.bazaarListing = opener(&EconomyScreens::showBazaarListingSelectionDialog);
    return openers;
}

template <typename Dialog>
void EconomyScreens::showLiveCounter(std::function<CounterModel()> model,
                                     std::function<Dialog(const CounterModel&)> dialog)
{
    // The counter is built again when what it shows changed, its heading
    // with it (the balances it shows follow the purse).
    m_host.showLiveGameDialog<bool>(std::move(model), [dialog](const CounterModel& shown) -> QWidget* {
        return dialog(shown).build();
    });
}

ShopModel EconomyScreens::shopFor(const ShopModel& opened) const
{
    const std::optional<ShopModel>& current = m_host.client().shop();
    return current ? *current : opened;
}

void EconomyScreens::showShopDialog()
{
    if (!isShown() || !m_host.client().shop())
        return;
    const ShopModel opened = *m_host.client().shop();
    // A bank's counter is its silver transfer.
    if (opened.kind == u"bank") {
        showBankTransferDialog();
        return;
    }
    const QPointer<EconomyScreens> self(this);
    showLiveCounter<ShopDialog>(
        [self, opened] { return CounterModel{self->shopFor(opened), self->m_host.client().character(), {}}; },
        [self](const CounterModel& shown) {
            ShopDialog counter(self->m_host.kit(), self->m_host.pressGuard());
            counter.shop = shown.shop;
            counter.character = shown.character;
            counter.onPurchase = [self](const ShopProductModel& product, const QString& currency) {
                if (self && self->isShown())
                    self->m_host.client().purchaseShopItem(product, currency);
            };
            counter.onShowProductDetails = [self](const ShopProductModel& product,
                                                  const std::optional<CharacterModel>& character) {
                if (self && self->isShown())
                    self->showProductDetails(product, character);
            };
            return counter;
        });
}

void EconomyScreens::showProductDetails(const ShopProductModel& product, const std::optional<CharacterModel>& character)
{
    const QPointer<EconomyScreens> self(this);
    ShopProductDetailDialog detail(m_host.kit(), product, character, [self, product](const QString& currency) {
        if (self && self->isShown())
            self->m_host.client().purchaseShopItem(product, currency);
    });
    m_host.showGameDialog<bool>([detail]() -> QWidget* { return detail.build(); });
}

void EconomyScreens::showBuybackDialog()
{
    if (!isShown() || !m_host.client().shop())
        return;
    const ShopModel opened = *m_host.client().shop();
    const QPointer<EconomyScreens> self(this);
    showLiveCounter<ShopBuybackDialog>(
        [self, opened] {
            const GameClient& client = self->m_host.client();
            return CounterModel{self->shopFor(opened), client.character(), client.inventoryItems()};
        },
        [self](const CounterModel& shown) {
            ShopBuybackDialog counter(self->m_host.kit(), self->m_host.pressGuard());
            counter.shop = shown.shop;
            counter.character = shown.character;
            counter.inventoryItems = shown.items;
            counter.onSell = [self](const ShopProductModel& product, const InventoryItemModel& item,
                                    std::int64_t quantity) {
                if (self && self->isShown())
                    self->m_host.client().sellShopItem(product, item, quantity);
            };
            return counter;
        });
}

void EconomyScreens::showRepairDialog()
{
    if (!isShown() || !m_host.client().shop() || m_host.client().shop()->kind != u"equipment")
        return;
    const ShopModel opened = *m_host.client().shop();
    const QPointer<EconomyScreens> self(this);
    showLiveCounter<EquipmentRepairDialog>(
        [self, opened] {
            const GameClient& client = self->m_host.client();
            return CounterModel{self->shopFor(opened), client.character(), client.equipmentItemsForRepair()};
        },
        [self](const CounterModel& shown) {
            EquipmentRepairDialog counter(self->m_host.kit(), self->m_host.pressGuard());
            counter.shop = shown.shop;
            counter.items = shown.items;
            counter.character = shown.character;
            counter.onRepair = [self](const QString& id) {
                if (self && self->isShown())
                    self->m_host.client().repairEquipment(id);
            };
            return counter;
        });
}

} // namespace ov
