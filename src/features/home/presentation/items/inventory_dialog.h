#pragma once

#include "features/game/data/item/record_list.h"
#include "features/game/data/character/character_model.h"
#include "features/game/data/item/inventory_item_model.h"
#include "features/game/data/shop/trade_models.h"
#include "features/home/presentation/kit/kit_services.h"
#include "features/home/presentation/kit/list_rows.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>

class QWidget;

namespace ov {

class CommandPressGuard;
class FramedDialog;
class GameClient;

// One stack of the items tab, as its card shows it: the stack's record,
// shared with the session's bag.
struct BagItemRow {
    RecordList<InventoryItemModel>::Record item;
    // The same record is the same stack; only another one is compared.
    friend bool operator==(const BagItemRow& a, const BagItemRow& b)
    {
        return a.item == b.item || *a.item == *b.item;
    }
};

// What the bag (所持品) shows: how full the bag is, the worn pieces, the
// exchange offer, the chosen tab and, on the items tab, its stacks.
struct BagDialogModel {
    // The display list without link stones, in catalogue order; none on
    // the equipment tabs.
    KeyedRows<BagItemRow> items;
    std::int64_t capacity = 30;
    std::int64_t itemCount = 0;
    // Of the character the bag shows the worn pieces only: its CP, which a
    // battle moves at every action, is not in it.
    std::optional<CharacterModel> character;
    QString playerId;
    std::optional<ExchangeOfferModel> exchangeOffer;
    int selectedTab = 0; // 0 items, 1 combat equipment, 2 artisan equipment
    friend bool operator==(const BagDialogModel&, const BagDialogModel&) = default;
    static constexpr auto lists() { return std::tuple(&BagDialogModel::items); }
};

// What the bag keeps of its own while it is open: the chosen tab, and the
// stacks last worked out, kept while the bag and the worn pieces they come
// from stay (most changes of the session touch neither).
struct BagDialogState {
    int selectedTab = 0;
    struct Worked;
    mutable std::shared_ptr<const Worked> worked;
};

// The model as `client` sees it now.
BagDialogModel bagDialogModel(const GameClient& client, const BagDialogState& state);

// What the bag hands back.
struct BagDialogActions {
    std::function<void(int)> chooseTab;
    std::function<void()> acceptExchange;
    std::function<void()> ignoreExchange;
    // A stack of the items tab: its menu.
    std::function<void(const InventoryItemModel&)> openItem;
    // 装備を変更する on a slot's card.
    std::function<void(const QString& slot)> changeEquipment;
};

// The bag (所持品): an exchange offer from another player when one waits,
// then three tabs: the items, the worn combat pieces slot by slot, and the
// worn artisan tools. The items are a keyed list of two columns: a change
// of the stacks alone goes to it, which makes again only the cards in view
// whose stack changed.
class BagDialog {
public:
    BagDialog(const KitServices& kit, CommandPressGuard& pressGuard, BagDialogModel model, BagDialogActions actions);

    // An offer from another player to this one waits.
    bool showsExchangeOffer() const;

    // Everything inside the frame: exactly 960 x 520.
    QWidget* buildContent() const;
    // The framed dialog, 閉じる in its corner.
    FramedDialog* build() const;

    static constexpr double kMaxWidth = 1040;
    static constexpr int kContentWidth = 960;
    static constexpr int kContentHeight = 520;
    static constexpr int kTabBarHeight = 38;

private:
    QWidget* buildExchangeCard() const;
    QWidget* buildTabBar() const;
    QWidget* buildInventoryTabContent() const;
    QWidget* buildItemList() const;
    QWidget* buildEquipmentSlotList(const QStringList& slots) const;
    QWidget* buildEquipmentSlotTile(const QString& slot) const;

    KitServices m_kit;
    CommandPressGuard& m_pressGuard;
    BagDialogModel m_model;
    BagDialogActions m_actions;
};

} // namespace ov
