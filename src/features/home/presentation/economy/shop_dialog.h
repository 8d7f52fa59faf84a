#pragma once

#include "features/game/data/character/character_model.h"
#include "features/game/data/shop/shop_model.h"
#include "features/home/presentation/kit/kit_services.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace ov {

class CommandPressGuard;
class DialogHeading;
class FramedDialog;

// The shop counter (店舗メニュー): the products in the server's order, two
// columns, each with its price and the buy buttons the character can pay
// for. Built afresh from what the opener reads of the client at every
// change; it keeps nothing of its own.
class ShopDialog {
public:
    ShopDialog(const KitServices& kit, CommandPressGuard& pressGuard);

    ShopModel shop;
    std::optional<CharacterModel> character;
    std::function<void(const ShopProductModel&, const QString& currency)> onPurchase;
    // A row was tapped: the product and the character as this build saw it.
    std::function<void(const ShopProductModel&, const std::optional<CharacterModel>&)> onShowProductDetails;
    std::function<void()> onClose;

    DialogHeading* buildHeading() const;
    QWidget* buildContent() const;
    FramedDialog* build() const;

    static constexpr double kMaxWidth = 1088;
    static constexpr int kContentWidth = 1040;
    static constexpr int kContentHeight = 518; // 0.72 of the canvas
    static constexpr int kBuyColumnWidth = 132;

private:
    QWidget* buildProductRow(const ShopProductModel& product) const;
    QWidget* buildShopProductHeader(int width) const;
    QWidget* buildShopProductHeaderRow(const QString& key) const;

    KitServices m_kit;
    CommandPressGuard& m_pressGuard;
};

} // namespace ov
