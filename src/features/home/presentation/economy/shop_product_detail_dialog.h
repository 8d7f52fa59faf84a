#pragma once

#include "features/game/data/character/character_model.h"
#include "features/game/data/shop/shop_model.h"
#include "features/home/presentation/kit/kit_services.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace ov {

class FramedDialog;

// 商品詳細: everything one product carries, in two columns that scroll on
// their own. Built once from the counter's row as it was tapped: the buy
// buttons reflect the balances of that moment. A buy closes the detail.
class ShopProductDetailDialog {
public:
    ShopProductDetailDialog(const KitServices& kit, ShopProductModel product, std::optional<CharacterModel> character,
                            std::function<void(const QString& currency)> onPurchase);

    QWidget* buildContent() const;
    FramedDialog* build() const;

    static constexpr double kMaxWidth = 1040;
    static constexpr int kContentWidth = 992;
    static constexpr int kContentHeight = 561; // 0.78 of the canvas
    static constexpr int kColumnGap = 24;
    static constexpr double kTextSize = 22;
    static constexpr int kFashionImageHeight = 250;
    static constexpr int kFashionIconSize = 120;
    static constexpr int kStampHeight = 92;
    static constexpr int kStampGap = 12;

private:
    QWidget* buildOverviewColumn() const;
    QWidget* buildStatusColumn(int width) const;
    QWidget* buildFashionSamples(int width) const;
    QWidget* buildStampSamples(int width) const;

    KitServices m_kit;
    ShopProductModel m_product;
    std::optional<CharacterModel> m_character;
    std::function<void(const QString&)> m_onPurchase;
};

} // namespace ov
