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

// バザーで購入: the category, the free word and its search over the products
// of the market; built again at every change.
class BazaarPurchaseDialog {
public:
    BazaarPurchaseDialog(const KitServices& kit, CommandPressGuard& pressGuard);

    std::optional<BazaarModel> bazaar;
    QString category;
    // The field's text, kept by the opener while the field is away.
    QString queryText;
    std::function<void(const QString& text)> onQueryEdited;
    // A category chosen; the search with the field's text (also Enter).
    std::function<void(const QString& category)> onCategoryChanged;
    std::function<void(const QString& text)> onSearch;
    std::function<void(const BazaarListingModel& representative)> onShowProduct;

    // The body: the filter row and the cards, or the text of a bazaar gone.
    QWidget* buildBazaarPurchaseContent() const;
    FramedDialog* build() const;

private:
    QWidget* buildFilterRow() const;

    KitServices m_kit;
    CommandPressGuard& m_pressGuard;
};

// バザーへ出品: the bag's stacks that may be listed; a tap opens the
// listing editor over it. Built again at every change.
class BazaarListingSelectionDialog {
public:
    explicit BazaarListingSelectionDialog(const KitServices& kit);

    QList<InventoryItemModel> items; // the bag as the server sent it
    std::function<void(const InventoryItemModel& stack)> onChoose;

    // A stack's card: its icon, "name ×q", the kind at 20, a chevron.
    QWidget* buildBazaarListingItemCard(const InventoryItemModel& stack) const;
    QWidget* buildContent() const;
    FramedDialog* build() const;

private:
    KitServices m_kit;
};

} // namespace ov
