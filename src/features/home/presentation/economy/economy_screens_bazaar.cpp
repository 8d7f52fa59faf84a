#include "features/home/presentation/economy/economy_screens.h"

#include "features/game/application/game_client.h"
#include "features/home/presentation/economy/bazaar_browser_dialog.h"
#include "features/home/presentation/economy/bazaar_proceeds_dialog.h"
#include "features/home/presentation/economy/bazaar_product_dialog.h"
#include "features/home/presentation/economy/bazaar_rules.h"
#include "features/home/presentation/home_page_state.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/framed_dialog.h"

#include <QPointer>

// The player market: the proceeds of sales, buying, the history of the
// player's purchases and listing.

namespace ov {

// The listing editor's form, the opener's for as long as the editor is
// open; its owner is reached through the guard.
struct EconomyScreens::BazaarListingForm {
    QPointer<EconomyScreens> owner;
    InventoryItemModel stack;
    std::int64_t quantity = 1;
    std::int64_t priceSilver = 1;
    std::int64_t maxQuantity = 1;
    QPointer<FramedDialog> frame;
};

bool EconomyScreens::hasBazaar() const
{
    return isShown() && m_state.client().bazaar().has_value();
}

template <typename Dialog>
Pending<std::optional<bool>> EconomyScreens::showLiveContent(const std::function<Dialog()>& dialog,
                                                             QWidget* (Dialog::*content)() const)
{
    const QPointer<EconomyScreens> self(this);
    return m_state.showLiveGameDialog<bool>([dialog]() -> QWidget* { return dialog().build(); },
                                            [self, dialog, content](QWidget* shown) {
                                                auto* frame = qobject_cast<FramedDialog*>(shown);
                                                if (!self || !self->isShown() || !frame)
                                                    return;
                                                frame->refreshContent((dialog().*content)());
                                            });
}

// ---- Proceeds

void EconomyScreens::scheduleBazaarProceedsDialog()
{
    if (!isShown())
        return;
    const GameClient& client = m_state.client();
    if (client.bazaarProceedsVersion() != m_lastBazaarProceedsVersion) {
        m_lastBazaarProceedsVersion = client.bazaarProceedsVersion();
        if (const std::optional<BazaarProceedsModel>& arrived = client.bazaarProceeds()) {
            m_pendingBazaarProceeds =
                m_pendingBazaarProceeds ? combineBazaarProceeds(*m_pendingBazaarProceeds, *arrived) : *arrived;
        }
    }
    if (!m_pendingBazaarProceeds || m_bazaarProceedsDialogScheduled || m_bazaarProceedsDialogOpen)
        return;
    m_bazaarProceedsDialogScheduled = true;
    const QPointer<EconomyScreens> self(this);
    m_state.afterFrame([self] {
        if (self)
            self->openBazaarProceedsDialog();
    });
}

void EconomyScreens::openBazaarProceedsDialog()
{
    m_bazaarProceedsDialogScheduled = false;
    if (!isShown() || m_bazaarProceedsDialogOpen || !m_pendingBazaarProceeds)
        return;
    const BazaarProceedsModel proceeds = *std::exchange(m_pendingBazaarProceeds, std::nullopt);
    m_bazaarProceedsDialogOpen = true;
    const QPointer<EconomyScreens> self(this);
    showBazaarProceedsDialog(proceeds).then(this, [self](const Result<std::optional<bool>>&) {
        if (!self)
            return;
        self->m_bazaarProceedsDialogOpen = false;
        // What arrived while it was open gets a dialog of its own.
        if (self->isShown())
            self->scheduleBazaarProceedsDialog();
    });
}

Pending<std::optional<bool>> EconomyScreens::showBazaarProceedsDialog(const BazaarProceedsModel& proceeds)
{
    const BazaarProceedsDialog dialog(m_state.kit(), proceeds);
    return m_state.showGameDialog<bool>([dialog]() -> QWidget* { return dialog.build(); });
}

// ---- Purchase history

void EconomyScreens::showBazaarPurchaseHistoryDialog(const QString& itemId, const QString& itemName)
{
    if (!hasBazaar())
        return;
    const QPointer<EconomyScreens> self(this);
    const auto dialog = [self, itemId, itemName] {
        const std::optional<BazaarModel>& bazaar = self->m_state.client().bazaar();
        return BazaarPurchaseHistoryDialog(self->m_state.kit(), bazaarHistoryItemName(bazaar, itemId, itemName),
                                           bazaarHistoryOf(bazaar, itemId));
    };
    m_state.showLiveGameDialog<bool>([dialog]() -> QWidget* { return dialog().build(); },
                                     [self, dialog](QWidget* shown) {
                                         auto* frame = qobject_cast<FramedDialog*>(shown);
                                         if (!self || !self->isShown() || !frame)
                                             return;
                                         const BazaarPurchaseHistoryDialog fresh = dialog();
                                         frame->setHeading(fresh.buildHeading());
                                         frame->refreshContent(fresh.buildContent());
                                     });
}

// ---- Buying

void EconomyScreens::showBazaarPurchaseDialog()
{
    if (!hasBazaar())
        return;
    const QPointer<EconomyScreens> self(this);
    const std::function<BazaarPurchaseDialog()> dialog = [self] {
        const GameClient& client = self->m_state.client();
        BazaarPurchaseDialog browser(self->m_state.kit(), self->m_state.pressGuard());
        browser.bazaar = client.bazaar();
        browser.category = client.bazaarCategory();
        browser.queryText = self->m_bazaarQueryController.text;
        browser.onQueryEdited = [self](const QString& text) {
            if (self)
                self->m_bazaarQueryController.text = text;
        };
        // A category searches again with the words last searched, not with
        // what the field holds now.
        browser.onCategoryChanged = [self](const QString& category) {
            if (self && self->isShown())
                self->m_state.client().syncBazaar(category, self->m_state.client().bazaarQuery());
        };
        browser.onSearch = [self](const QString& text) {
            if (self && self->isShown())
                self->m_state.client().syncBazaar(self->m_state.client().bazaarCategory(), text);
        };
        browser.onShowProduct = [self](const BazaarListingModel& representative) {
            if (self)
                self->showBazaarProductDialog(representative);
        };
        return browser;
    };
    showLiveContent<BazaarPurchaseDialog>(dialog, &BazaarPurchaseDialog::buildBazaarPurchaseContent);
}

void EconomyScreens::showBazaarProductDialog(const BazaarListingModel& representative)
{
    if (!hasBazaar())
        return;
    const QPointer<EconomyScreens> self(this);
    const std::function<BazaarProductDialog()> dialog = [self, representative] {
        const GameClient& client = self->m_state.client();
        BazaarProductDialog product(self->m_state.kit(), self->m_state.pressGuard(), representative);
        product.listings = bazaarListingsOf(client.bazaar(), representative.itemId);
        product.currentPlayerId = bazaarOwnPlayerId(
            client.session() ? std::optional<QString>(client.session()->playerId) : std::nullopt,
            client.character() ? std::optional<QString>(client.character()->playerId) : std::nullopt);
        product.onPurchase = [self](const BazaarListingModel& listing) {
            if (self)
                self->showBazaarPurchaseConfirmation(listing);
        };
        product.onCancelListing = [self](const BazaarListingModel& listing) {
            if (self && self->isShown())
                self->m_state.client().cancelBazaarListing(listing);
        };
        product.onShowHistory = [self, representative] {
            if (self)
                self->showBazaarPurchaseHistoryDialog(representative.itemId, representative.itemName);
        };
        return product;
    };
    showLiveContent<BazaarProductDialog>(dialog, &BazaarProductDialog::buildContent);
}

void EconomyScreens::showBazaarPurchaseConfirmation(const BazaarListingModel& listing)
{
    if (!isShown())
        return;
    const ConfirmationOptions confirmation = bazaarPurchaseConfirmation(listing);
    const KitServices kit = m_state.kit();
    const QPointer<EconomyScreens> self(this);
    m_state.showGameDialog<bool>([kit, confirmation]() -> QWidget* { return buildConfirmationDialog(kit, confirmation); })
        .then(this, [self, listing](const Result<std::optional<bool>>& answer) {
            if (!answer.hasValue() || answer.get() != std::optional<bool>(true) || !self || !self->isShown())
                return;
            self->m_state.client().purchaseBazaarItem(listing);
        });
}

// ---- Listing

void EconomyScreens::showBazaarListingSelectionDialog()
{
    if (!hasBazaar())
        return;
    const QPointer<EconomyScreens> self(this);
    const std::function<BazaarListingSelectionDialog()> dialog = [self] {
        BazaarListingSelectionDialog selection(self->m_state.kit());
        selection.items = self->m_state.client().inventoryItems();
        selection.onChoose = [self](const InventoryItemModel& stack) {
            if (self)
                self->showBazaarListDialog(stack);
        };
        return selection;
    };
    showLiveContent<BazaarListingSelectionDialog>(dialog, &BazaarListingSelectionDialog::buildContent);
}

void EconomyScreens::showBazaarListDialog(const InventoryItemModel& stack)
{
    if (!isShown())
        return;
    const auto form = std::make_shared<BazaarListingForm>();
    form->owner = this;
    form->stack = stack;
    form->maxQuantity = bazaarListingMaxQuantity(stack);
    FramedDialog* frame = bazaarListingEditor(form).build();
    form->frame = frame;
    m_state
        .showLiveGameDialog<bool>([frame]() -> QWidget* { return frame; },
                                  [form](QWidget*) {
                                      if (EconomyScreens* owner = form->owner)
                                          owner->refreshBazaarListDialog(form);
                                  })
        .then(this, [form](const Result<std::optional<bool>>& answer) {
            EconomyScreens* owner = form->owner;
            if (!answer.hasValue() || answer.get() != std::optional<bool>(true) || !owner || !owner->isShown())
                return;
            owner->m_state.client().listBazaarItem(form->stack, form->priceSilver, form->quantity);
        });
}

BazaarListingEditorDialog EconomyScreens::bazaarListingEditor(const std::shared_ptr<BazaarListingForm>& form)
{
    BazaarListingEditorDialog editor(m_state.kit(), form->stack);
    editor.listings = bazaarListingsOf(m_state.client().bazaar(), form->stack.itemId);
    editor.quantity = form->quantity;
    editor.priceSilver = form->priceSilver;
    editor.maxQuantity = form->maxQuantity;
    // A digit pressed redraws the form at once.
    editor.onQuantityChanged = [form](std::int64_t quantity) {
        form->quantity = quantity;
        if (EconomyScreens* owner = form->owner)
            owner->refreshBazaarListDialog(form);
    };
    editor.onPriceChanged = [form](std::int64_t price) {
        form->priceSilver = price;
        if (EconomyScreens* owner = form->owner)
            owner->refreshBazaarListDialog(form);
    };
    editor.onShowHistory = [form] {
        if (EconomyScreens* owner = form->owner)
            owner->showBazaarPurchaseHistoryDialog(form->stack.itemId, form->stack.name);
    };
    return editor;
}

void EconomyScreens::refreshBazaarListDialog(const std::shared_ptr<BazaarListingForm>& form)
{
    if (isShown() && form->frame)
        form->frame->refreshContent(bazaarListingEditor(form).buildContent());
}

} // namespace ov
