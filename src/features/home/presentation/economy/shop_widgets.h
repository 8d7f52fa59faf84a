#pragma once

#include "features/game/data/character/character_model.h"
#include "features/game/data/shop/shop_model.h"
#include "features/home/presentation/kit/kit_services.h"

#include <QList>
#include <QString>

#include <functional>

class QLabel;
class QVBoxLayout;
class QWidget;

namespace ov {

class CommandPressGuard;
struct ShopDetailLine;

// The buy buttons of a product ("S購入", then "G購入"), each only when the
// character can pay in that currency; none without a character. A press
// calls `onPurchase` with "silver" or "gold", through `pressGuard` when one
// is given. With `addVerticalGap` a 6 high gap stands between the two.
QList<QWidget*> shopPurchaseActions(const KitServices& kit, CommandPressGuard* pressGuard,
                                    const CharacterModel* character, const QString& keyPrefix,
                                    std::function<void(const QString& currency)> onPurchase,
                                    const ShopProductModel& product, bool addVerticalGap = false);

// The product's card icon in a box 40 wide.
QWidget* buildShopProductIcon(const KitServices& kit, const QString& assetPath);

// A labelled row of the shop screens: the label 120 wide, the value wrapping
// in the rest, at `fontSize`.
QWidget* buildShopProductDetailRowWithFontSize(const QString& label, const QString& value, double fontSize);
// The same at 20.
QWidget* buildShopProductDetailRow(const QString& label, const QString& value);

// A description of at most three lines, ending in an ellipsis.
QWidget* buildShopDescriptionBlock(const QString& text, double fontSize, const QString& key = {});
// A bold section title of the detail columns.
QLabel* buildShopSectionTitle(const QString& text, double fontSize, const QString& key = {});
// The detail lines in order: labelled rows, section titles, descriptions and
// dividers, at `fontSize`.
void addShopDetailLines(QVBoxLayout* layout, const QList<ShopDetailLine>& lines, double fontSize);

// A counter's heading title: `title`, and the character's gold and silver
// at 22 on the right when a character is loaded.
QWidget* buildBalanceHeadingTitle(const QString& title, const CharacterModel* character);

} // namespace ov
