#include "features/home/presentation/economy/economy_screens.h"

#include "features/game/application/game_client.h"
#include "features/home/presentation/economy/bank_storage_dialog.h"
#include "features/home/presentation/economy/bank_transfer_dialog.h"
#include "features/home/presentation/home_feature_host.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/framed_dialog.h"

#include <QPointer>

// The bank's two counters.

using namespace Qt::StringLiterals;

namespace ov {

namespace {

bool isBankShop(const GameClient& client)
{
    return client.shop() && client.shop()->kind == u"bank";
}

} // namespace

// What an open counter keeps; its owner is reached through the guard.
struct EconomyScreens::BankTransferOpening {
    QPointer<EconomyScreens> owner;
    std::int64_t amount = 0;
    QPointer<FramedDialog> frame;
};

struct EconomyScreens::BankStorageOpening {
    QPointer<EconomyScreens> owner;
    int selectedTab = 0;
    QHash<QString, std::int64_t> chosenQuantities;
    QPointer<FramedDialog> frame;
};

void EconomyScreens::showBankTransferDialog()
{
    if (!isShown() || !isBankShop(m_host.client()))
        return;
    const auto opening = std::make_shared<BankTransferOpening>();
    opening->owner = this;
    const QPointer<EconomyScreens> self(this);
    m_host.showLiveGameDialog<bool>(
        [self, opening] { return self->bankTransferModel(opening); },
        [self, opening](const BankTransferModel& model) -> QWidget* {
            FramedDialog* frame = self->bankTransferDialog(opening, model).build();
            // The first build is the dialog shown; later ones lend it their parts.
            if (!opening->frame)
                opening->frame = frame;
            return frame;
        });
}

EconomyScreens::BankTransferModel EconomyScreens::bankTransferModel(
    const std::shared_ptr<BankTransferOpening>& opening) const
{
    const GameClient& client = m_host.client();
    return {isBankShop(client), client.shop() ? client.shop()->name : QString(), client.bankState(),
            client.character(), opening->amount};
}

BankTransferDialog EconomyScreens::bankTransferDialog(const std::shared_ptr<BankTransferOpening>& opening,
                                                      const BankTransferModel& model)
{
    BankTransferDialog dialog(m_host.kit());
    dialog.isBank = model.isBank;
    dialog.shopName = model.shopName;
    dialog.bank = model.bank;
    dialog.character = model.character;
    dialog.amount = model.amount;
    const auto refresh = [opening] {
        if (EconomyScreens* owner = opening->owner; owner && opening->frame)
            owner->m_host.liveDialogs().refresh(opening->frame);
    };
    dialog.onAmountChanged = [opening, refresh](std::int64_t amount) {
        opening->amount = amount;
        refresh();
    };
    // The amount is taken and set back to 0 before the command goes: a
    // second press before the rebuild finds 0, which the client refuses.
    const auto transfer = [opening, refresh](void (GameClient::*command)(std::int64_t)) {
        return [opening, refresh, command] {
            const std::int64_t amount = opening->amount;
            opening->amount = 0;
            EconomyScreens* owner = opening->owner;
            if (!owner || !owner->isShown())
                return;
            refresh();
            (owner->m_host.client().*command)(amount);
        };
    };
    dialog.onDeposit = transfer(&GameClient::depositBankSilver);
    dialog.onWithdraw = transfer(&GameClient::withdrawBankSilver);
    return dialog;
}

void EconomyScreens::showBankStorageDialog()
{
    if (!isShown() || !isBankShop(m_host.client()))
        return;
    const auto opening = std::make_shared<BankStorageOpening>();
    opening->owner = this;
    const QPointer<EconomyScreens> self(this);
    m_host.showLiveGameDialog<bool>(
        [self, opening] { return self->bankStorageModel(opening); },
        [self, opening](const BankStorageModel& model) -> QWidget* {
            FramedDialog* frame = self->bankStorageDialog(opening, model).build();
            // The first build is the dialog shown; later ones lend it their parts.
            if (!opening->frame)
                opening->frame = frame;
            return frame;
        });
}

EconomyScreens::BankStorageModel EconomyScreens::bankStorageModel(
    const std::shared_ptr<BankStorageOpening>& opening) const
{
    const GameClient& client = m_host.client();
    return {isBankShop(client),     client.bankState(),    client.character(), client.inventoryItems(),
            opening->selectedTab, opening->chosenQuantities};
}

BankStorageDialog EconomyScreens::bankStorageDialog(const std::shared_ptr<BankStorageOpening>& opening,
                                                    const BankStorageModel& model)
{
    BankStorageDialog dialog(m_host.kit(), m_host.pressGuard());
    dialog.isBank = model.isBank;
    dialog.bank = model.bank;
    dialog.character = model.character;
    dialog.inventoryItems = model.inventoryItems;
    dialog.selectedTab = model.selectedTab;
    dialog.chosenQuantities = model.chosenQuantities;
    const auto refresh = [opening] {
        if (EconomyScreens* owner = opening->owner; owner && opening->frame)
            owner->m_host.liveDialogs().refresh(opening->frame);
    };
    dialog.onTabChanged = [opening, refresh](int index) {
        opening->selectedTab = index;
        refresh();
    };
    dialog.onChoose = [opening, refresh](const QString& instanceId, std::int64_t quantity) {
        opening->chosenQuantities.insert(instanceId, quantity);
        refresh();
    };
    // The commands reach the client only while the page is shown.
    const auto liveClient = [opening]() -> GameClient* {
        EconomyScreens* owner = opening->owner;
        return owner && owner->isShown() ? &owner->m_host.client() : nullptr;
    };
    dialog.onOpenStorage = [liveClient] {
        if (GameClient* session = liveClient())
            session->openBankStorage();
    };
    dialog.onDeposit = [liveClient](const InventoryItemModel& item, std::int64_t quantity) {
        if (GameClient* session = liveClient())
            session->depositBankItem(item, quantity);
    };
    dialog.onWithdraw = [liveClient](const InventoryItemModel& item, std::int64_t quantity) {
        if (GameClient* session = liveClient())
            session->withdrawBankItem(item, quantity);
    };
    return dialog;
}

} // namespace ov
