/*
 * Shows sale proceeds once per batch and opens the market's live dialogs for browsing, buying,
 * past purchases and listing. Proceeds pass from the client into a pending value, then through a
 * scheduled frame into a dialog whose closing starts the check again; two flags keep that to one
 * dialog at a time. The other dialogs lead into one another: browser to product to confirmation,
 * and stack selection to listing editor. Answers that arrive later check again that the page is
 * shown before a command goes to the client.
 */
#include "features/home/presentation/economy/economy_screens.h"

#include "features/game/application/game_client.h"
#include "features/home/presentation/economy/bazaar_browser_dialog.h"
#include "features/home/presentation/economy/bazaar_proceeds_dialog.h"
#include "features/home/presentation/economy/bazaar_product_dialog.h"
#include "features/home/presentation/economy/bazaar_rules.h"
#include "features/home/presentation/home_feature_host.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/guarded_call.h"

// The player market: the proceeds of sales, buying, the history of the
// player's purchases and listing.

namespace ov {

bool EconomyScreens::hasBazaar() const
{
    // The page is checked first, so the client is not asked for its market once the page has gone.
    return isShown() && m_host.client().bazaar().has_value();
}

// ---- Proceeds

void EconomyScreens::scheduleBazaarProceedsDialog()
{
    if (!isShown())
        return;
    const GameClient& client = m_host.client();
    // The version, not the content, tells a new payment from one already taken in, so two equal
    // payments both count. With 4 seen last and the client at 5, the payment is taken in; the next
    // call finds 5 on both sides and skips it.
    if (client.bazaarProceedsVersion() != m_lastBazaarProceedsVersion) {
        m_lastBazaarProceedsVersion = client.bazaarProceedsVersion();
        if (const std::optional<BazaarProceedsModel>& arrived = client.bazaarProceeds()) {
            // Payments that arrive before the dialog opens are merged, so two of them within one
            // frame give one dialog with the combined proceeds.
            m_pendingBazaarProceeds =
                m_pendingBazaarProceeds ? combineBazaarProceeds(*m_pendingBazaarProceeds, *arrived) : *arrived;
        }
    }
    // Reached even when the version has not changed: the call made after a dialog closes relies on
    // this to show what was gathered meanwhile.
    if (!m_pendingBazaarProceeds || m_bazaarProceedsDialogScheduled || m_bazaarProceedsDialogOpen)
        return;
    // Set before the frame is requested, so further client changes until then add to the pending
    // value without queuing a second opening.
    m_bazaarProceedsDialogScheduled = true;
    m_host.afterFrame(guardedCall(this, &EconomyScreens::openBazaarProceedsDialog));
}

void EconomyScreens::openBazaarProceedsDialog()
{
    // Cleared before the checks; left set after an early return, it would block every later
    // opening.
    m_bazaarProceedsDialogScheduled = false;
    if (!isShown() || m_bazaarProceedsDialogOpen || !m_pendingBazaarProceeds)
        return;
    // Taking the value out empties the pending slot, so a payment that arrives from here on starts
    // a new batch and is not merged with the one being shown.
    const BazaarProceedsModel proceeds = *std::exchange(m_pendingBazaarProceeds, std::nullopt);
    m_bazaarProceedsDialogOpen = true;
    // The result is ignored, since the flag must clear however the dialog ended.
    showBazaarProceedsDialog(proceeds).then(this, [this](const Result<std::optional<bool>>&) {
        m_bazaarProceedsDialogOpen = false;
        // What arrived while it was open gets a dialog of its own.
        if (isShown())
            scheduleBazaarProceedsDialog();
    });
}

Pending<std::optional<bool>> EconomyScreens::showBazaarProceedsDialog(const BazaarProceedsModel& proceeds)
{
    // The proceeds are fixed at opening, so a plain dialog with one builder is enough. The builder
    // holds its own copy because it may run after this function returns.
    const BazaarProceedsDialog dialog(m_host.kit(), proceeds);
    return m_host.showGameDialog<bool>([dialog]() -> QWidget* { return dialog.build(); });
}

// ---- Purchase history

void EconomyScreens::showBazaarPurchaseHistoryDialog(const QString& itemId, const QString& itemName)
{
    if (!hasBazaar())
        return;
    // The item stays the same while the dialog is open, so the state is captured by value; only
    // the client's side of the model changes.
    const BazaarPurchaseHistoryDialogState state{itemId, itemName};
    m_host.showLiveGameDialog<bool>(
        [client = &m_host.client(), state] { return bazaarPurchaseHistoryDialogModel(*client, state); },
        [kit = m_host.kit()](const BazaarPurchaseHistoryDialogModel& model) -> QWidget* {
            return BazaarPurchaseHistoryDialog(kit, model).build();
        });
}

// ---- Buying

void EconomyScreens::showBazaarPurchaseDialog()
{
    if (!hasBazaar())
        return;
    // The feature's own state is shared rather than a new one made, so a browser opened again
    // finds the text typed before.
    const std::shared_ptr<BazaarPurchaseDialogState> state = m_bazaarPurchaseState;
    BazaarPurchaseDialogActions actions;
    // Typing only records the text and does not go through ownChoice, so a keystroke starts no
    // recomputation. The builder below reads the text from the state, which restores it when the
    // dialog is rebuilt.
    actions.editQuery = [state](const QString& text) { state->queryText = text; };
    actions.chooseCategory = guardedCall(this, &EconomyScreens::chooseBazaarCategory);
    actions.search = guardedCall(this, &EconomyScreens::searchBazaar);
    actions.showProduct = guardedCall(this, &EconomyScreens::showBazaarProductDialog);
    m_host.showLiveGameDialog<bool>(
        [client = &m_host.client(), state] { return bazaarPurchaseDialogModel(*client, *state); },
        [kit = m_host.kit(), guard = &m_host.pressGuard(), state,
         actions](const BazaarPurchaseDialogModel& model) -> QWidget* {
            return BazaarPurchaseDialog(kit, *guard, model, state->queryText, actions).build();
        });
}

// A category searches again with the words last searched, not with what the
// field holds now.
void EconomyScreens::chooseBazaarCategory(const QString& category)
{
    if (isShown())
        m_host.client().syncBazaar(category, m_host.client().bazaarQuery());
}

void EconomyScreens::searchBazaar(const QString& text)
{
    // The reverse of choosing a category: the client's current category stays and the words are
    // replaced.
    if (isShown())
        m_host.client().syncBazaar(m_host.client().bazaarCategory(), text);
}

void EconomyScreens::showBazaarProductDialog(const BazaarListingModel& representative)
{
    if (!hasBazaar())
        return;
    const BazaarProductDialogState state{representative};
    BazaarProductDialogActions actions;
    actions.purchase = guardedCall(this, &EconomyScreens::showBazaarPurchaseConfirmation);
    actions.cancelListing = guardedCall(this, &EconomyScreens::cancelBazaarListing);
    // The item's id and name are bound now, so the dialog can ask for the history without passing
    // anything.
    actions.showHistory = guardedCall(this, &EconomyScreens::showBazaarPurchaseHistoryDialog, representative.itemId,
                                      representative.itemName);
    m_host.showLiveGameDialog<bool>(
        [client = &m_host.client(), state] { return bazaarProductDialogModel(*client, state); },
        [kit = m_host.kit(), guard = &m_host.pressGuard(),
         actions](const BazaarProductDialogModel& model) -> QWidget* {
            return BazaarProductDialog(kit, *guard, model, actions).build();
        });
}

void EconomyScreens::cancelBazaarListing(const BazaarListingModel& listing)
{
    if (isShown())
        m_host.client().cancelBazaarListing(listing);
}

void EconomyScreens::showBazaarPurchaseConfirmation(const BazaarListingModel& listing)
{
    if (!isShown())
        return;
    m_host.confirm(bazaarPurchaseConfirmation(listing))
        .then(this, [this, listing](const Result<std::optional<bool>>& answer) {
            // A failed result, a dialog closed without an answer and a plain no all end here
            // without buying. The page is checked again because it may have gone while the
            // question was open.
            if (answer.hasValue() && answer.get() == std::optional<bool>(true) && isShown())
                m_host.client().purchaseBazaarItem(listing);
        });
}

// ---- Listing

void EconomyScreens::showBazaarListingSelectionDialog()
{
    if (!hasBazaar())
        return;
    BazaarListingSelectionDialogActions actions;
    actions.choose = guardedCall(this, &EconomyScreens::showBazaarListDialog);
    m_host.showLiveGameDialog<bool>(
        [client = &m_host.client()] { return bazaarListingSelectionDialogModel(*client); },
        [kit = m_host.kit(), actions](const BazaarListingSelectionDialogModel& model) -> QWidget* {
            return BazaarListingSelectionDialog(kit, model, actions).build();
        });
}

void EconomyScreens::showBazaarListDialog(const InventoryItemModel& stack)
{
    if (!isShown())
        return;
    // Shared with the continuation below as well as the dialog, so the price entered can still be
    // read after the editor has closed.
    const auto state = std::make_shared<BazaarListingEditorDialogState>();
    state->chosen = stack;
    // A digit pressed redraws the form at once.
    BazaarListingEditorDialogActions actions;
    actions.changeQuantity = ownChoice<std::int64_t>([state](std::int64_t quantity) { state->quantity = quantity; });
    actions.changePrice = ownChoice<std::int64_t>([state](std::int64_t price) { state->priceSilver = price; });
    actions.showHistory =
        guardedCall(this, &EconomyScreens::showBazaarPurchaseHistoryDialog, stack.itemId, stack.name);
    m_host
        .showLiveGameDialog<std::int64_t>(
            [client = &m_host.client(), state] { return bazaarListingEditorDialogModel(*client, *state); },
            [kit = m_host.kit(), actions](const BazaarListingEditorDialogModel& model) -> QWidget* {
                return BazaarListingEditorDialog(kit, model, actions).build();
            })
        .then(this, [this, state](const Result<std::optional<std::int64_t>>& answer) {
            // The editor's answer carries only the quantity. Closing it with 3 after entering a
            // price of 500 lists 3 at the 500 held in the state; closing without a quantity lists
            // nothing.
            if (answer.hasValue() && answer.get())
                listBazaarStack(*state, *answer.get());
        });
}

// The stack as the bag holds it now: the client refuses a quantity above it,
// and a stack that has gone lists nothing.
void EconomyScreens::listBazaarStack(const BazaarListingEditorDialogState& state, std::int64_t quantity)
{
    if (!isShown())
        return;
    // Runs the function that feeds the editor once more, so the stack and price follow the same
    // rules as the form.
    const BazaarListingEditorDialogModel now = bazaarListingEditorDialogModel(m_host.client(), state);
    if (now.held)
        m_host.client().listBazaarItem(now.stack, now.priceSilver, quantity);
}

} // namespace ov
