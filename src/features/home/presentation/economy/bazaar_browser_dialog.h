#pragma once

#include "features/game/data/item/inventory_item_model.h"
#include "features/game/data/item/record_list.h"
#include "features/game/data/shop/bazaar_models.h"
#include "features/home/presentation/kit/kit_services.h"
#include "features/home/presentation/kit/list_rows.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <tuple>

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

// One product of the browser as its card shows it: the representative, and
// the line under its name.
struct BazaarProductRow {
    BazaarListingModel representative;
    QString summary;
    friend bool operator==(const BazaarProductRow&, const BazaarProductRow&) = default;
};

// One product of the browser: the representative's icon and name, then
// "<kind>・出品N件・履歴M件" at 20 and a chevron. A tap calls `onTap`.
QWidget* buildBazaarProductCard(const KitServices& kit, const BazaarProductRow& product, std::function<void()> onTap);

// What the browser shows: whether the market is known, the category shown
// and the market's products. The free word is not in it: the field keeps
// what is typed, so typing builds nothing.
struct BazaarPurchaseDialogModel {
    bool available = false;
    QString category;
    KeyedRows<BazaarProductRow> products;
    friend bool operator==(const BazaarPurchaseDialogModel&, const BazaarPurchaseDialogModel&) = default;
    static constexpr auto lists() { return std::tuple(&BazaarPurchaseDialogModel::products); }
};

// What the browser keeps of its own, also while it is closed: the field's
// free word, and the products last worked out, kept while the market's
// listings and history stay (most changes of the session touch neither).
struct BazaarPurchaseDialogState {
    QString queryText;
    struct Worked;
    mutable std::shared_ptr<const Worked> worked;
};

// The products of `bazaar` as the browser's rows.
KeyedRows<BazaarProductRow> bazaarProductRows(const BazaarModel& bazaar);
// The model as `client` sees it now.
BazaarPurchaseDialogModel bazaarPurchaseDialogModel(const GameClient& client, const BazaarPurchaseDialogState& state);

// What the browser hands back.
struct BazaarPurchaseDialogActions {
    std::function<void(const QString& text)> editQuery;
    // A category chosen; the search with the field's text (also Enter).
    std::function<void(const QString& category)> chooseCategory;
    std::function<void(const QString& text)> search;
    std::function<void(const BazaarListingModel& representative)> showProduct;
};

// バザーで購入: the category, the free word and its search over the products
// of the market. A change of the products alone goes to their list, which
// makes again only the cards in view whose product changed.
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

// A stack of the bag that may be listed, as the bag holds it (shared, not
// copied).
struct BazaarStackRow {
    RecordList<InventoryItemModel>::Record stack;
    // The same record is the same stack; only another one is compared.
    friend bool operator==(const BazaarStackRow& a, const BazaarStackRow& b)
    {
        return a.stack == b.stack || *a.stack == *b.stack;
    }
};

// What the listing choice shows: the bag's stacks that may be listed, in
// bag order.
struct BazaarListingSelectionDialogModel {
    KeyedRows<BazaarStackRow> stacks;
    friend bool operator==(const BazaarListingSelectionDialogModel&, const BazaarListingSelectionDialogModel&) =
        default;
    static constexpr auto lists() { return std::tuple(&BazaarListingSelectionDialogModel::stacks); }
};

// The stacks of `bag` that may be listed, as the listing choice's rows.
KeyedRows<BazaarStackRow> bazaarStackRows(const RecordList<InventoryItemModel>& bag);

// The model as `client` sees it now.
BazaarListingSelectionDialogModel bazaarListingSelectionDialogModel(const GameClient& client);

// What the listing choice hands back.
struct BazaarListingSelectionDialogActions {
    std::function<void(const InventoryItemModel& stack)> choose;
};

// バザーへ出品: the bag's stacks that may be listed; a tap opens the
// listing editor over it. A change of the stacks alone goes to the list,
// which makes again only the cards in view whose stack changed.
class BazaarListingSelectionDialog {
public:
    BazaarListingSelectionDialog(const KitServices& kit, BazaarListingSelectionDialogModel model,
                                 BazaarListingSelectionDialogActions actions);

    QWidget* buildContent() const;
    FramedDialog* build() const;

private:
    KitServices m_kit;
    BazaarListingSelectionDialogModel m_model;
    BazaarListingSelectionDialogActions m_actions;
};

} // namespace ov
