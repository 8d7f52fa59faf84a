/*
 * Builds the widgets of the shop counters from what the shop rules work out. The rules decide
 * which buy buttons and detail lines exist and in which order; the code here picks pictures,
 * labels and sizes and wires the presses. A detail list is walked once, and its lines go to the
 * row, title, description or divider builder. Nothing is kept between calls, so a changed product
 * or balance shows only when the widgets are built again.
 */
#include "features/home/presentation/economy/shop_widgets.h"

#include "core/text/money_text.h"
#include "features/game/presentation/plain_text_block.h"
#include "features/home/presentation/character/ability_status_tab.h"
#include "features/home/presentation/economy/shop_rules.h"
#include "features/home/presentation/kit/command_press_guard.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/list_cards.h"
#include "features/home/presentation/kit/rich_image_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr int kIconBoxWidth = 40;
constexpr int kDetailLabelWidth = 120;
constexpr int kPurchaseGap = 6;
constexpr int kDescriptionLines = 3;

} // namespace

QList<QWidget*> shopPurchaseActions(const KitServices& kit, CommandPressGuard* pressGuard,
                                    const CharacterModel* character, const QString& keyPrefix,
                                    std::function<void(const QString& currency)> onPurchase,
                                    const ShopProductModel& product, bool addVerticalGap)
{
    QList<QWidget*> actions;
    RichImageButton::Options options;
    options.emphasized = true;
    for (const ShopPurchaseOption& option : shopPurchaseOptions(character, keyPrefix, product)) {
        const bool silver = option.currency == u"silver";
        // The gap goes in only before a second button: with both currencies offered the list is
        // button, gap, button, so it can hold more widgets than there are options.
        if (addVerticalGap && !actions.isEmpty()) {
            auto* gap = new QWidget;
            gap->setFixedHeight(kPurchaseGap);
            actions.append(gap);
        }
        auto* button = new RichImageButton(kit,
                                           silver ? u"assets/images/actions/items.png"_s
                                                  : u"assets/images/actions/goldPurchase.png"_s,
                                           options, silver ? u"S購入"_s : u"G購入"_s, {}, option.key);
        // The press comes long after this loop, so the closure owns copies of the callback and the
        // currency; the option itself dies with the temporary list. The callback is copied, not
        // moved, because a second button needs it too.
        std::function<void()> buy = [onPurchase, currency = option.currency] {
            // Calling an empty std::function throws, so a press without a callback does nothing.
            if (onPurchase)
                onPurchase(currency);
        };
        if (pressGuard)
            pressGuard->bind(button, std::move(buy));
        else
            button->setOnPressed(std::move(buy));
        actions.append(button);
    }
    return actions;
}

QWidget* buildShopProductIcon(const KitServices& kit, const QString& assetPath)
{
    auto* box = new QWidget;
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildDialogCardIcon(kit, assetPath), 0, Qt::AlignLeft | Qt::AlignTop);
    // The fixed width makes names start at the same x beside the icons; the alignment above keeps
    // the icon at the top left instead of stretching it.
    box->setFixedWidth(kIconBoxWidth);
    return box;
}

QWidget* buildShopProductDetailRowWithFontSize(const QString& label, const QString& value, double fontSize)
{
    DetailRowOptions options;
    options.fontSize = fontSize;
    options.labelWidth = kDetailLabelWidth;
    return buildDetailRow(label, value, options);
}

QWidget* buildShopProductDetailRow(const QString& label, const QString& value)
{
    return buildShopProductDetailRowWithFontSize(label, value, 20);
}

QWidget* buildShopDescriptionBlock(const QString& text, double fontSize, const QString& key)
{
    auto* block = new PlainTextBlock(text, sizedTextStyle(TextRole::bodySmall, fontSize), kDescriptionLines,
                                     TextOverflow::ellipsis);
    block->setObjectName(key);
    return block;
}

QLabel* buildShopSectionTitle(const QString& text, double fontSize, const QString& key)
{
    TextStyle style = sizedTextStyle(TextRole::titleSmall, fontSize);
    style.weight = QFont::Bold;
    return styledLabel(text, style, key);
}

// The kind decides which field is read: a title's text is in the label, a description's in the
// value, and a divider uses neither. The switch has no default, so a new kind adds no widget until
// it gets a case here.
void addShopDetailLines(QVBoxLayout* layout, const QList<ShopDetailLine>& lines, double fontSize)
{
    for (const ShopDetailLine& line : lines) {
        switch (line.kind) {
        case ShopDetailLine::Kind::row:
            layout->addWidget(buildShopProductDetailRowWithFontSize(line.label, line.value, fontSize));
            break;
        case ShopDetailLine::Kind::sectionTitle:
            layout->addWidget(buildShopSectionTitle(line.label, fontSize));
            break;
        case ShopDetailLine::Kind::description:
            layout->addWidget(buildShopDescriptionBlock(line.value, fontSize));
            break;
        case ShopDetailLine::Kind::divider:
            layout->addWidget(buildDivider(20));
            break;
        }
    }
}

QWidget* buildBalanceHeadingTitle(const QString& title, const CharacterModel* character)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // The stretch of 1 gives the title the spare width, which pushes the balance to the right
    // edge.
    layout->addWidget(makeHeadingTitle(title), 1);
    if (character) {
        // The amounts are formatted once, from the character as it is now; the label keeps no link
        // to it.
        QLabel* balance = styledLabel(formatPremiumGold(character->gold) + u" / "_s + formatSilver(character->silver),
                                      sizedTextStyle(TextRole::titleSmall, 22), u"shop-balance"_s);
        layout->addWidget(balance, 0, Qt::AlignRight | Qt::AlignVCenter);
    }
    return row;
}

} // namespace ov
