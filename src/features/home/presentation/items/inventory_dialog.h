#pragma once

#include "features/game/data/character/character_model.h"
#include "features/game/data/item/inventory_item_model.h"
#include "features/game/data/shop/trade_models.h"
#include "features/home/presentation/kit/kit_services.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

namespace ov {

class CommandPressGuard;
class FramedDialog;

// The bag (所持品): an exchange offer from another player when one waits,
// then three tabs: the items, the worn combat pieces slot by slot, and the
// worn artisan tools. Built afresh from what the opener reads of the client
// at every change; the chosen tab is the opener's to keep.
class InventoryDialog {
public:
    InventoryDialog(const KitServices& kit, CommandPressGuard& pressGuard);

    QList<InventoryItemModel> items; // the display list
    std::int64_t capacity = 30;
    std::int64_t itemCount = 0;
    std::optional<CharacterModel> character;
    QString playerId;
    std::optional<ExchangeOfferModel> exchangeOffer;
    int selectedTab = 0; // 0 items, 1 combat equipment, 2 artisan equipment

    std::function<void(int)> onTabChanged;
    std::function<void()> onAcceptExchange;
    std::function<void()> onIgnoreExchange;
    std::function<void(const InventoryItemModel&)> onItemTap;
    std::function<void(const QString&)> onEquipmentSlotTap;
    std::function<void()> onClose;

    // An offer from another player to this one waits.
    bool showsExchangeOffer() const;
    // The items tab: the display list without link stones, in catalogue
    // order.
    QList<InventoryItemModel> itemsForTab() const;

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
};

} // namespace ov
