/*
 * Builds the purchase counter from a snapshot of the shop and the character. build joins the
 * balance heading and the content in a closable frame; buildContent lays out the shop name, a
 * fixed header and a scrolling two-column list whose cards come from buildProductRow. Control
 * leaves again through two callbacks: a buy button calls purchase, a tap elsewhere on the card
 * calls showProductDetails. Both work on copies taken at build time, so fresh balances or products
 * need a new build. The press guard is a reference and must outlive these calls.
 */
#include "features/home/presentation/economy/shop_dialog.h"

#include "features/game/application/game_client.h"
#include "features/game/presentation/plain_text_block.h"
#include "features/home/presentation/character/ability_status_tab.h"
#include "features/home/presentation/economy/shop_rules.h"
#include "features/home/presentation/economy/shop_widgets.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/list_cards.h"
#include "features/home/presentation/kit/two_column_list.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QString kHeadingIcon = u"assets/images/actions/subLocationMove.png"_s;
constexpr double kTextSize = 20;
constexpr int kHeaderGap = 18;

PlainTextBlock* keyedBlock(const QString& text, const TextStyle& style, const QString& key = {})
{
    auto* block = new PlainTextBlock(text, style);
    block->setObjectName(key);
    return block;
}

} // namespace

ShopDialogModel shopDialogModel(const GameClient& client, const ShopDialogState& state)
{
    // Filled by position, shop first and character second. The shop kept in the state is used when
    // the client has none.
    return {client.shop().value_or(state.opened), client.character()};
}

ShopDialog::ShopDialog(const KitServices& kit, CommandPressGuard& pressGuard, ShopDialogModel model,
                       ShopDialogActions actions)
    : m_kit(kit), m_pressGuard(pressGuard), m_model(std::move(model)), m_actions(std::move(actions))
{
}

DialogHeading* ShopDialog::buildHeading() const
{
    // Null stands for a missing character. The pointer looks into m_model, so it must not be kept
    // longer than this object.
    const CharacterModel* character = m_model.character ? &*m_model.character : nullptr;
    return new DialogHeading(m_kit, buildBalanceHeadingTitle(u"店舗メニュー"_s, character), kHeadingIcon,
                             Qt::AlignVCenter);
}

// Makes one pair of column captions. The key comes from the caller because the wide header uses
// this row twice and the two need different names.
QWidget* ShopDialog::buildShopProductHeaderRow(const QString& key) const
{
    auto* row = new QWidget;
    row->setObjectName(key);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(sizedLabel(u"商品"_s, TextRole::titleSmall, kTextSize), 1);
    QLabel* operation = sizedLabel(u"操作"_s, TextRole::titleSmall, kTextSize);
    operation->setAlignment(Qt::AlignCenter);
    // The same 132 the buy buttons have in a product row, where the column is 140 wide with a left
    // margin of 8.
    operation->setFixedWidth(kBuyColumnWidth);
    layout->addWidget(operation);
    return row;
}

// The width picks between one and two caption rows; it is not applied to the header as a size. It
// must be the width the list gets, or captions and columns would disagree.
QWidget* ShopDialog::buildShopProductHeader(int width) const
{
    auto* header = new QWidget;
    header->setObjectName(u"shop-product-header"_s);
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kHeaderGap);
    // Two header rows over the two columns the list shows from that width.
    if (width >= TwoColumnList::kWideFrom) {
        layout->addWidget(buildShopProductHeaderRow(u"shop-product-header-left"_s), 1);
        layout->addWidget(buildShopProductHeaderRow(u"shop-product-header-right"_s), 1);
    } else {
        layout->addWidget(buildShopProductHeaderRow(u"shop-product-header-single"_s), 1);
    }
    return header;
}

// Puts the texts in the middle of a tappable card, the icon before them and the buy buttons after
// them. Price and info blocks are added when they have text, so a product without them leaves no
// blank line.
QWidget* ShopDialog::buildProductRow(const ShopProductModel& product) const
{
    const QString& id = product.itemId;
    auto* column = new QWidget;
    auto* lines = new QVBoxLayout(column);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    lines->addWidget(keyedBlock(shopProductRowName(product), sizedTextStyle(TextRole::titleSmall, kTextSize + 2),
                                u"shop-product-name-"_s + id));
    // Empty when the product can be bought with neither gold nor silver.
    const QString price = shopPriceText(product);
    if (!price.isEmpty())
        lines->addWidget(keyedBlock(price, sizedTextStyle(TextRole::bodyMedium, kTextSize), u"shop-price-"_s + id));
    const QStringList info = shopProductInfoLines(product);
    if (!info.isEmpty())
        lines->addWidget(keyedBlock(info.join(u'\n'), sizedTextStyle(TextRole::bodySmall, kTextSize),
                                    u"shop-product-info-"_s + id));

    auto* buy = new QWidget;
    // The extra 8 pays for the left margin set below, which leaves the buttons the full
    // kBuyColumnWidth.
    buy->setFixedWidth(kBuyColumnWidth + 8);
    // A press on a held buy button is no tap on the row: it opens nothing.
    buy->setAttribute(Qt::WA_NoMousePropagation);
    auto* buttons = new QVBoxLayout(buy);
    buttons->setContentsMargins(8, 0, 0, 0);
    buttons->setSpacing(0);
    // The press action owns copies of the callback and the product, since it runs after this
    // method has returned and after buildContent's sorted list is gone. An unset purchase callback
    // makes the press a no-op.
    for (QWidget* action : shopPurchaseActions(
             m_kit, &m_pressGuard, m_model.character ? &*m_model.character : nullptr, u"shop-purchase"_s,
             [purchase = m_actions.purchase, product](const QString& currency) {
                 if (purchase)
                     purchase(product, currency);
             },
             product, true)) {
        // Lets the buttons fill the column in width while their height stays at the size hint.
        action->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        buttons->addWidget(action);
    }
    // Keeps the buttons at the top when the text beside them is taller.
    buttons->addStretch(1);

    ListRow row;
    row.key = u"shop-purchase-"_s + id;
    row.leading = buildShopProductIcon(m_kit, shopProductIconAsset(product.itemKind, product.equipmentCategory,
                                                                   shopProductSlot(product)));
    row.title = column;
    row.trailing = buy;
    row.titleGap = 8;
    row.contentInset = QMargins(12, 6, 12, 12);
    // The character is copied as well, so the details show the balances this row was built with,
    // even if the purse has changed by the time of the tap.
    row.onTap = [show = m_actions.showProductDetails, product, character = m_model.character] {
        if (show)
            show(product, character);
    };
    ListCardOptions card;
    card.key = u"shop-product-card-"_s + id;
    return buildInteractiveListCard(std::move(row), true, std::move(card));
}

QWidget* ShopDialog::buildContent() const
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(keyedBlock(m_model.shop.name, sizedTextStyle(TextRole::titleSmall, 24), u"shop-name"_s));
    // The products come back in the order the shop lists them; sortShopProducts does not rearrange
    // anything.
    const QList<ShopProductModel> products = sortShopProducts(m_model.shop.products);
    if (products.isEmpty()) {
        QLabel* empty = styledLabel(u"現在、販売中の商品はありません。"_s, sizedTextStyle(TextRole::bodySmall, 24),
                                    u"shop-products-empty"_s);
        empty->setAlignment(Qt::AlignCenter);
        layout->addWidget(empty, 1);
    } else {
        layout->addSpacing(10);
        // The header is added to the outer layout, not to the scrolled list, so the captions stay
        // in view while the rows move.
        layout->addWidget(buildShopProductHeader(kContentWidth));
        layout->addWidget(buildDivider(12));
        QList<QWidget*> rows;
        for (const ShopProductModel& product : products)
            rows.append(buildProductRow(product));
        auto* list = new QWidget;
        auto* column = new QVBoxLayout(list);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(buildTwoColumnList(rows, true));
        // Absorbs the height a short list leaves over, so its cards are not stretched.
        column->addStretch(1);
        layout->addWidget(verticalScrollView(u"shop-product-list"_s, list), 1);
    }
    return sizedBox(QSize(kContentWidth, kContentHeight), content);
}

FramedDialog* ShopDialog::build() const
{
    return buildClosableFrame(m_kit, u"shop-dialog"_s, kMaxWidth, buildHeading(), buildContent());
}

} // namespace ov
