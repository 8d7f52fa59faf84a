/*
 * Runs a bank's silver transfer and item storage as two live dialogs. An opener puts a fresh state
 * behind a shared pointer, binds the dialog's actions to members of the feature and gives the host
 * two functions: one computes a model from the client and the state, the other builds the widget
 * from that model. A press comes back to a member, which checks that the page is still shown
 * before it calls the client.
 */
#include "features/home/presentation/economy/economy_screens.h"

#include "features/game/application/game_client.h"
#include "features/home/presentation/economy/bank_amounts.h"
#include "features/home/presentation/economy/bank_storage_dialog.h"
#include "features/home/presentation/economy/bank_transfer_dialog.h"
#include "features/home/presentation/home_feature_host.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/guarded_call.h"

// The bank's two counters. Each keeps its own choices in its state for as
// long as it is open; a choice recomputes that one dialog at once.

namespace ov {

void EconomyScreens::showBankTransferDialog()
{
    if (!isShown() || !isBankShop(m_host.client().shop()))
        return;
    const auto state = std::make_shared<BankTransferDialogState>();
    BankTransferDialogActions actions;
    actions.changeAmount = ownChoice<std::int64_t>([state](std::int64_t amount) { state->amount = amount; });
    // Both buttons share one handler, and the bound client method sets the direction. Binding the
    // state rather than its amount lets the handler read what is entered at the press.
    actions.deposit = guardedCall(this, &EconomyScreens::transferBankSilver, state, &GameClient::depositBankSilver);
    actions.withdraw = guardedCall(this, &EconomyScreens::transferBankSilver, state, &GameClient::withdrawBankSilver);
    m_host.showLiveGameDialog<bool>(
        [client = &m_host.client(), state] { return bankTransferDialogModel(*client, *state); },
        [kit = m_host.kit(), actions](const BankTransferDialogModel& model) -> QWidget* {
            return BankTransferDialog(kit, model, actions).build();
        });
}

// The amount is taken and set back to 0 before the command goes: a second
// press before the rebuild finds 0, which the client refuses.
void EconomyScreens::transferBankSilver(const std::shared_ptr<BankTransferDialogState>& state,
                                        void (GameClient::*command)(std::int64_t))
{
    // Done before the check, so with 300 entered the local amount is 300 and the state holds 0
    // even when the page has gone and nothing is sent.
    const std::int64_t amount = std::exchange(state->amount, 0);
    if (!isShown())
        return;
    // The exchange bypasses ownChoice, so the dialog has to be told here that its amount is now 0.
    refreshLiveDialogs();
    (m_host.client().*command)(amount);
}

void EconomyScreens::showBankStorageDialog()
{
    if (!isShown() || !isBankShop(m_host.client().shop()))
        return;
    const auto state = std::make_shared<BankStorageDialogState>();
    BankStorageDialogActions actions;
    actions.chooseTab = ownChoice<int>([state](int tab) { state->selectedTab = tab; });
    actions.choose = ownChoice<const QString&, std::int64_t>(
        [state](const QString& id, std::int64_t quantity) { state->chosenQuantities.insert(id, quantity); });
    actions.openStorage = guardedCall(this, &EconomyScreens::openBankStorage);
    // Item and quantity come with the dialog's call, so the state need not be bound as it is for
    // silver.
    actions.deposit = guardedCall(this, &EconomyScreens::depositBankItem);
    actions.withdraw = guardedCall(this, &EconomyScreens::withdrawBankItem);
    m_host.showLiveGameDialog<bool>(
        [client = &m_host.client(), state] { return bankStorageDialogModel(*client, *state); },
        [kit = m_host.kit(), guard = &m_host.pressGuard(), actions](const BankStorageDialogModel& model) -> QWidget* {
            return BankStorageDialog(kit, *guard, model, actions).build();
        });
}

void EconomyScreens::openBankStorage()
{
    if (isShown())
        m_host.client().openBankStorage();
}

void EconomyScreens::depositBankItem(const InventoryItemModel& item, std::int64_t quantity)
{
    if (isShown())
        m_host.client().depositBankItem(item, quantity);
}

void EconomyScreens::withdrawBankItem(const InventoryItemModel& item, std::int64_t quantity)
{
    if (isShown())
        m_host.client().withdrawBankItem(item, quantity);
}

} // namespace ov
