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
class GameClient;

// What the shop counter shows: the shop and the purse it pays from.
struct ShopDialogModel {
    ShopModel shop;
    std::optional<CharacterModel> character;
    friend bool operator==(const ShopDialogModel&, const ShopDialogModel&) = default;
};

// What the counter keeps of its own: the shop it opened with, shown once
// the session has none.
struct ShopDialogState {
    ShopModel opened;
};

// The model as `client` sees it now.
ShopDialogModel shopDialogModel(const GameClient& client, const ShopDialogState& state);

// What the counter hands back.
struct ShopDialogActions {
    std::function<void(const ShopProductModel&, const QString& currency)> purchase;
    // A row was tapped: the product and the character as this build saw it.
    std::function<void(const ShopProductModel&, const std::optional<CharacterModel>&)> showProductDetails;
};

// The shop counter (店舗メニュー): the products in the server's order, two
// columns, each with its price and the buy buttons the character can pay
// for. Built afresh from its model at every change.
class ShopDialog {
public:
    ShopDialog(const KitServices& kit, CommandPressGuard& pressGuard, ShopDialogModel model, ShopDialogActions actions);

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
    ShopDialogModel m_model;
    ShopDialogActions m_actions;
};

} // namespace ov
