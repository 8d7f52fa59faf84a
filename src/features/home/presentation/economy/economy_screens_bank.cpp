#include "features/home/presentation/economy/economy_screens.h"

#include "features/game/application/game_client.h"
#include "features/home/presentation/economy/bank_storage_dialog.h"
#include "features/home/presentation/economy/bank_transfer_dialog.h"
#include "features/home/presentation/home_page_state.h"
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
    if (!isShown() || !isBankShop(m_state.client()))
        return;
    const auto opening = std::make_shared<BankTransferOpening>();
    opening->owner = this;
    FramedDialog* frame = bankTransferDialog(opening).build();
    opening->frame = frame;
    m_state.showLiveGameDialog<bool>([frame]() -> QWidget* { return frame; }, [opening](QWidget*) {
        if (EconomyScreens* owner = opening->owner)
            owner->refreshBankTransferDialog(opening);
    });
}

BankTransferDialog EconomyScreens::bankTransferDialog(const std::shared_ptr<BankTransferOpening>& opening)
{
    const GameClient& client = m_state.client();
    BankTransferDialog dialog(m_state.kit());
    dialog.isBank = isBankShop(client);
    dialog.shopName = client.shop() ? client.shop()->name : QString();
    dialog.bank = client.bankState();
    dialog.character = client.character();
    dialog.amount = opening->amount;
    dialog.onAmountChanged = [opening](std::int64_t amount) {
        opening->amount = amount;
        if (EconomyScreens* owner = opening->owner)
            owner->refreshBankTransferDialog(opening);
    };
    // The amount is taken and set back to 0 before the command goes: a
    // second press before the rebuild finds 0, which the client refuses.
    const auto transfer = [opening](void (GameClient::*command)(std::int64_t)) {
        return [opening, command] {
            const std::int64_t amount = opening->amount;
            opening->amount = 0;
            EconomyScreens* owner = opening->owner;
            if (!owner || !owner->isShown())
                return;
            owner->refreshBankTransferDialog(opening);
            (owner->m_state.client().*command)(amount);
        };
    };
    dialog.onDeposit = transfer(&GameClient::depositBankSilver);
    dialog.onWithdraw = transfer(&GameClient::withdrawBankSilver);
    return dialog;
}

void EconomyScreens::refreshBankTransferDialog(const std::shared_ptr<BankTransferOpening>& opening)
{
    if (!isShown() || !opening->frame)
        return;
    const BankTransferDialog fresh = bankTransferDialog(opening);
    opening->frame->setHeading(fresh.buildHeading());
    opening->frame->refreshContent(fresh.buildContent());
    opening->frame->setActions(fresh.buildActions());
}

void EconomyScreens::showBankStorageDialog()
{
    if (!isShown() || !isBankShop(m_state.client()))
        return;
    const auto opening = std::make_shared<BankStorageOpening>();
    opening->owner = this;
    FramedDialog* frame = bankStorageDialog(opening).build();
    opening->frame = frame;
    m_state.showLiveGameDialog<bool>([frame]() -> QWidget* { return frame; }, [opening](QWidget*) {
        if (EconomyScreens* owner = opening->owner)
            owner->refreshBankStorageDialog(opening);
    });
}

BankStorageDialog EconomyScreens::bankStorageDialog(const std::shared_ptr<BankStorageOpening>& opening)
{
    const GameClient& client = m_state.client();
    BankStorageDialog dialog(m_state.kit(), m_state.pressGuard());
    dialog.isBank = isBankShop(client);
    dialog.bank = client.bankState();
    dialog.character = client.character();
    dialog.inventoryItems = client.inventoryItems();
    dialog.selectedTab = opening->selectedTab;
    dialog.chosenQuantities = opening->chosenQuantities;
    dialog.onTabChanged = [opening](int index) {
        opening->selectedTab = index;
        if (EconomyScreens* owner = opening->owner)
            owner->refreshBankStorageDialog(opening);
    };
    dialog.onChoose = [opening](const QString& instanceId, std::int64_t quantity) {
        opening->chosenQuantities.insert(instanceId, quantity);
        if (EconomyScreens* owner = opening->owner)
            owner->refreshBankStorageDialog(opening);
    };
    // The commands reach the client only while the page is shown.
    const auto liveClient = [opening]() -> GameClient* {
        EconomyScreens* owner = opening->owner;
        return owner && owner->isShown() ? &owner->m_state.client() : nullptr;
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

void EconomyScreens::refreshBankStorageDialog(const std::shared_ptr<BankStorageOpening>& opening)
{
    if (isShown() && opening->frame)
        opening->frame->refreshContent(bankStorageDialog(opening).buildContent());
}

} // namespace ov
