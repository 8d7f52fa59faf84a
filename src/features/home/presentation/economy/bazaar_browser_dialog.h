#pragma once

#include "features/game/data/item/inventory_item_model.h"
#include "features/game/data/shop/bazaar_models.h"
#include "features/home/presentation/kit/kit_services.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace ov {

class CommandPressGuard;
class DialogHeading;
class FramedDialog;
class GameClient;

// The body of the market's two lists: 960 wide at most, 0.72 of the canvas
// height.
inline constexpr int kBazaarBodyWidth = 960;
inline constexpr int kBazaarBodyHeight = 518;
inline constexpr double kBazaarFrameWidth = 1040;

// A scrolling frame whose one action is the 閉じる in its corner, keyed
// `key` + "-close".
FramedDialog* buildBazaarScrollingFrame(const KitServices& kit, const QString& key, double maxWidth,
                                        DialogHeading* heading, QWidget* content);

// One product of the browser: the representative's icon and name, then
// "<kind>・出品N件・履歴M件" at 20 and a chevron. A tap calls `onTap`.
QWidget* buildBazaarProductCard(const KitServices& kit, const BazaarModel& bazaar,
                                const BazaarListingModel& representative, std::function<void()> onTap);

// What the browser shows: the market and the category shown. The free word
// is not in it: the field keeps what is typed, so typing builds nothing.
struct BazaarPurchaseDialogModel {
    std::optional<BazaarModel> bazaar;
    QString category;
    friend bool operator==(const BazaarPurchaseDialogModel&, const BazaarPurchaseDialogModel&) = default;
};

// What the browser keeps of its own, also while it is closed: the field's
// free word.
struct BazaarPurchaseDialogState {
    QString queryText;
};

// The model as `client` sees it now.
BazaarPurchaseDialogModel bazaarPurchaseDialogModel(const GameClient& client);

// What the browser hands back.
struct BazaarPurchaseDialogActions {
    std::function<void(const QString& text)> editQuery;
    // A category chosen; the search with the field's text (also Enter).
    std::function<void(const QString& category)> chooseCategory;
    std::function<void(const QString& text)> search;
    std::function<void(const BazaarListingModel& representative)> showProduct;
};

// バザーで購入: the category, the free word and its search over the products
// of the market; built again at every change.
class BazaarPurchaseDialog {
public:
    // `queryText` is the field's text as the state keeps it (not in the
    // model, see there).
    BazaarPurchaseDialog(const KitServices& kit, CommandPressGuard& pressGuard, BazaarPurchaseDialogModel model,
                         QString queryText, BazaarPurchaseDialogActions actions);

    // The body: the filter row and the cards, or the text of a bazaar gone.
    QWidget* buildBazaarPurchaseContent() const;
    FramedDialog* build() const;

private:
    QWidget* buildFilterRow() const;

    KitServices m_kit;
    CommandPressGuard& m_pressGuard;
    BazaarPurchaseDialogModel m_model;
    QString m_queryText;
    BazaarPurchaseDialogActions m_actions;
};

// What the listing choice shows: the bag's stacks that may be listed.
struct BazaarListingSelectionDialogModel {
    QList<InventoryItemModel> items;
    friend bool operator==(const BazaarListingSelectionDialogModel&, const BazaarListingSelectionDialogModel&) =
        default;
};

// The model as `client` sees it now.
BazaarListingSelectionDialogModel bazaarListingSelectionDialogModel(const GameClient& client);

// What the listing choice hands back.
struct BazaarListingSelectionDialogActions {
    std::function<void(const InventoryItemModel& stack)> choose;
};

// バザーへ出品: the bag's stacks that may be listed; a tap opens the
// listing editor over it. Built again at every change.
class BazaarListingSelectionDialog {
public:
    BazaarListingSelectionDialog(const KitServices& kit, BazaarListingSelectionDialogModel model,
                                 BazaarListingSelectionDialogActions actions);

    // A stack's card: its icon, "name ×q", the kind at 20, a chevron.
    QWidget* buildBazaarListingItemCard(const InventoryItemModel& stack) const;
    QWidget* buildContent() const;
    FramedDialog* build() const;

private:
    KitServices m_kit;
    BazaarListingSelectionDialogModel m_model;
    BazaarListingSelectionDialogActions m_actions;
};

} // namespace ov
