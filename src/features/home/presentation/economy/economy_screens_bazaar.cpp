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

#include <QPointer>

// The player market: the proceeds of sales, buying, the history of the
// player's purchases and listing.

namespace ov {

// The listing editor's form, the opener's for as long as the editor is
// open; its owner is reached through the guard.
struct EconomyScreens::BazaarListingOpening {
    QPointer<EconomyScreens> owner;
    BazaarListingForm form;
    QPointer<FramedDialog> frame;
};

bool EconomyScreens::hasBazaar() const
{
    return isShown() && m_host.client().bazaar().has_value();
}

// ---- Proceeds

void EconomyScreens::scheduleBazaarProceedsDialog()
{
    if (!isShown())
        return;
    const GameClient& client = m_host.client();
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
    m_host.afterFrame([self] {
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
    const BazaarProceedsDialog dialog(m_host.kit(), proceeds);
    return m_host.showGameDialog<bool>([dialog]() -> QWidget* { return dialog.build(); });
}

// ---- Purchase history

void EconomyScreens::showBazaarPurchaseHistoryDialog(const QString& itemId, const QString& itemName)
{
    if (!hasBazaar())
        return;
    const QPointer<EconomyScreens> self(this);
    struct Shown {
        QString itemName;
        QList<BazaarPurchaseHistoryModel> entries;
        bool operator==(const Shown&) const = default;
    };
    m_host.showLiveGameDialog<bool>(
        [self, itemId, itemName] {
            const std::optional<BazaarModel>& bazaar = self->m_host.client().bazaar();
            return Shown{bazaarHistoryItemName(bazaar, itemId, itemName), bazaarHistoryOf(bazaar, itemId)};
        },
        [self](const Shown& shown) -> QWidget* {
            return BazaarPurchaseHistoryDialog(self->m_host.kit(), shown.itemName, shown.entries).build();
        });
}

// ---- Buying

void EconomyScreens::showBazaarPurchaseDialog()
{
    if (!hasBazaar())
        return;
    const QPointer<EconomyScreens> self(this);
    // The market and the category shown; the free word is the player's own
    // (the field keeps it), so typing builds nothing.
    struct Shown {
        std::optional<BazaarModel> bazaar;
        QString category;
        bool operator==(const Shown&) const = default;
    };
    m_host.showLiveGameDialog<bool>(
        [self] {
            const GameClient& client = self->m_host.client();
            return Shown{client.bazaar(), client.bazaarCategory()};
        },
        [self](const Shown& shown) -> QWidget* {
            BazaarPurchaseDialog browser(self->m_host.kit(), self->m_host.pressGuard());
            browser.bazaar = shown.bazaar;
            browser.category = shown.category;
            browser.queryText = self->m_bazaarQueryController.text;
            browser.onQueryEdited = [self](const QString& text) {
                if (self)
                    self->m_bazaarQueryController.text = text;
            };
            // A category searches again with the words last searched, not
            // with what the field holds now.
            browser.onCategoryChanged = [self](const QString& category) {
                if (self && self->isShown())
                    self->m_host.client().syncBazaar(category, self->m_host.client().bazaarQuery());
            };
            browser.onSearch = [self](const QString& text) {
                if (self && self->isShown())
                    self->m_host.client().syncBazaar(self->m_host.client().bazaarCategory(), text);
            };
            browser.onShowProduct = [self](const BazaarListingModel& representative) {
                if (self)
                    self->showBazaarProductDialog(representative);
            };
            return browser.build();
        });
}

void EconomyScreens::showBazaarProductDialog(const BazaarListingModel& representative)
{
    if (!hasBazaar())
        return;
    const QPointer<EconomyScreens> self(this);
    struct Shown {
        QList<BazaarListingModel> listings;
        std::optional<QString> currentPlayerId;
        bool operator==(const Shown&) const = default;
    };
    m_host.showLiveGameDialog<bool>(
        [self, representative] {
            const GameClient& client = self->m_host.client();
            return Shown{bazaarListingsOf(client.bazaar(), representative.itemId),
                         bazaarOwnPlayerId(
                             client.session() ? std::optional<QString>(client.session()->playerId) : std::nullopt,
                             client.character() ? std::optional<QString>(client.character()->playerId) : std::nullopt)};
        },
        [self, representative](const Shown& shown) -> QWidget* {
            BazaarProductDialog product(self->m_host.kit(), self->m_host.pressGuard(), representative);
            product.listings = shown.listings;
            product.currentPlayerId = shown.currentPlayerId;
            product.onPurchase = [self](const BazaarListingModel& listing) {
                if (self)
                    self->showBazaarPurchaseConfirmation(listing);
            };
            product.onCancelListing = [self](const BazaarListingModel& listing) {
                if (self && self->isShown())
                    self->m_host.client().cancelBazaarListing(listing);
            };
            product.onShowHistory = [self, representative] {
                if (self)
                    self->showBazaarPurchaseHistoryDialog(representative.itemId, representative.itemName);
            };
            return product.build();
        });
}

void EconomyScreens::showBazaarPurchaseConfirmation(const BazaarListingModel& listing)
{
    if (!isShown())
        return;
    const ConfirmationOptions confirmation = bazaarPurchaseConfirmation(listing);
    const KitServices kit = m_host.kit();
    const QPointer<EconomyScreens> self(this);
    m_host.showGameDialog<bool>([kit, confirmation]() -> QWidget* { return buildConfirmationDialog(kit, confirmation); })
        .then(this, [self, listing](const Result<std::optional<bool>>& answer) {
            if (!answer.hasValue() || answer.get() != std::optional<bool>(true) || !self || !self->isShown())
                return;
            self->m_host.client().purchaseBazaarItem(listing);
        });
}

// ---- Listing

void EconomyScreens::showBazaarListingSelectionDialog()
{
    if (!hasBazaar())
        return;
    const QPointer<EconomyScreens> self(this);
    m_host.showLiveGameDialog<bool>([self] { return self->m_host.client().inventoryItems(); },
                                     [self](const QList<InventoryItemModel>& items) -> QWidget* {
                                         BazaarListingSelectionDialog selection(self->m_host.kit());
                                         selection.items = items;
                                         selection.onChoose = [self](const InventoryItemModel& stack) {
                                             if (self)
                                                 self->showBazaarListDialog(stack);
                                         };
                                         return selection.build();
                                     });
}

void EconomyScreens::showBazaarListDialog(const InventoryItemModel& stack)
{
    if (!isShown())
        return;
    const auto opening = std::make_shared<BazaarListingOpening>();
    opening->owner = this;
    opening->form.chosen = stack;
    const QPointer<EconomyScreens> self(this);
    m_host
        .showLiveGameDialog<std::int64_t>(
            [self, opening] { return bazaarListingEditorModel(self->m_host.client(), opening->form); },
            [self, opening](const BazaarListingEditorModel& model) -> QWidget* {
                FramedDialog* frame = self->bazaarListingEditor(opening, model).build();
                // The first build is the dialog shown; later ones lend it their parts.
                if (!opening->frame)
                    opening->frame = frame;
                return frame;
            })
        .then(this, [opening](const Result<std::optional<std::int64_t>>& answer) {
            EconomyScreens* owner = opening->owner;
            if (!answer.hasValue() || !answer.get() || !owner || !owner->isShown())
                return;
            // The stack as the bag holds it now: the client refuses a
            // quantity above it, and a stack that has gone lists nothing.
            const BazaarListingEditorModel now = bazaarListingEditorModel(owner->m_host.client(), opening->form);
            if (now.held)
                owner->m_host.client().listBazaarItem(now.stack, now.priceSilver, *answer.get());
        });
}

BazaarListingEditorDialog EconomyScreens::bazaarListingEditor(const std::shared_ptr<BazaarListingOpening>& opening,
                                                              const BazaarListingEditorModel& model)
{
    BazaarListingEditorDialog editor(m_host.kit(), model);
    // A digit pressed redraws the form at once.
    const auto refresh = [opening] {
        if (EconomyScreens* owner = opening->owner; owner && opening->frame)
            owner->m_host.liveDialogs().refresh(opening->frame);
    };
    editor.onQuantityChanged = [opening, refresh](std::int64_t quantity) {
        opening->form.quantity = quantity;
        refresh();
    };
    editor.onPriceChanged = [opening, refresh](std::int64_t price) {
        opening->form.priceSilver = price;
        refresh();
    };
    const BazaarListingForm& form = opening->form;
    editor.onShowHistory = [opening, itemId = form.chosen.itemId, name = form.chosen.name] {
        if (EconomyScreens* owner = opening->owner)
            owner->showBazaarPurchaseHistoryDialog(itemId, name);
    };
    return editor;
}

} // namespace ov
