/*
 * Turns a snapshot of shop, character and bag into the widgets of the buy-back counter.
 * shopBuybackDialogModel takes the snapshot, and build puts heading and content into a closable
 * frame. buildContent pairs the shop's wanted products with bag stacks through buybackEntries and
 * has buildBuybackRow draw each pair. A press runs through the press guard to the sell callback
 * and leaves the model here untouched. The guard is held by reference, so it has to outlive the
 * use of these builders.
 */
#include "features/home/presentation/economy/shop_buyback_dialog.h"

#include "features/game/application/game_client.h"
#include "features/game/presentation/plain_text_block.h"
#include "features/home/presentation/character/ability_status_tab.h"
#include "features/home/presentation/economy/shop_rules.h"
#include "features/home/presentation/economy/shop_widgets.h"
#include "features/home/presentation/kit/command_press_guard.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/rich_image_button.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QString kItemsIcon = u"assets/images/actions/items.png"_s;
constexpr double kTextSize = 20;

} // namespace

ShopBuybackDialogModel shopBuybackDialogModel(const GameClient& client, const ShopBuybackDialogState& state)
{
    // The fields are filled by position, so this order must follow the declaration order of the
    // model. The opened shop steps in when the client holds no shop.
    return {client.shop().value_or(state.opened), client.character(), client.inventoryItems()};
}

ShopBuybackDialog::ShopBuybackDialog(const KitServices& kit, CommandPressGuard& pressGuard,
                                     ShopBuybackDialogModel model, ShopBuybackDialogActions actions)
    : m_kit(kit), m_pressGuard(pressGuard), m_model(std::move(model)), m_actions(std::move(actions))
{
}

// One product can match several stacks, so the row and text names carry the instance id of the
// stack rather than the item id.
QWidget* ShopBuybackDialog::buildBuybackRow(const ShopProductModel& product, const InventoryItemModel& item) const
{
    auto* row = new QWidget;
    row->setObjectName(u"shop-buyback-row-"_s + item.instanceId);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->setSpacing(0);
    layout->addWidget(buildShopProductIcon(
                          m_kit, shopProductIconAsset(product.itemKind, product.equipmentCategory, product.equipmentSlot)),
                      0, Qt::AlignTop);
    layout->addSpacing(8);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    const QString name = shopProductName(product);
    // A name of nothing but spaces would leave a blank title, so the item id replaces it. Trimming
    // serves the test alone; a usable name is shown as it came.
    auto* title = new PlainTextBlock(name.trimmed().isEmpty() ? product.itemId : name,
                                     sizedTextStyle(TextRole::titleSmall, kTextSize + 2));
    title->setObjectName(u"shop-buyback-name-"_s + item.instanceId);
    texts->addWidget(title);
    auto* quantity = new PlainTextBlock(buybackQuantityText(product, item), sizedTextStyle(TextRole::bodySmall, kTextSize));
    quantity->setObjectName(u"shop-buyback-quantity-"_s + item.instanceId);
    texts->addWidget(quantity);
    texts->addStretch(1);
    // The stretch of 1 gives the texts all spare width and keeps the two buttons at the right
    // edge.
    layout->addLayout(texts, 1);
    layout->addSpacing(16);

    RichImageButton::Options options;
    options.emphasized = true;
    // Without a character, or at a price below 1 silver, neither button gets an action.
    const bool sells = m_model.character && product.silverPrice() >= 1;
    const QString suffix = item.itemId + u"-"_s + item.instanceId;
    // Binds a count into a ready press action. Callback, product and item are captured by value
    // because the press comes long after buildContent's local list of entries is gone. With no
    // sell callback set, the press does nothing.
    const auto sell = [onSell = m_actions.sell, product, item](std::int64_t count) -> std::function<void()> {
        return [onSell, product, item, count] {
            if (onSell)
                onSell(product, item, count);
        };
    };
    auto* ten = new RichImageButton(m_kit, kItemsIcon, options, u"10個売却"_s, {}, u"shop-sell-10-"_s + suffix);
    // A stack of 9 gets an empty function here but can still be sold piece by piece through the
    // other button.
    m_pressGuard.bind(ten, sells && item.quantity >= 10 ? sell(10) : std::function<void()>());
    auto* one = new RichImageButton(m_kit, kItemsIcon, options, u"売却"_s, {}, u"shop-sell-"_s + suffix);
    m_pressGuard.bind(one, sells ? sell(1) : std::function<void()>());
    layout->addWidget(ten, 0, Qt::AlignVCenter);
    layout->addSpacing(6);
    layout->addWidget(one, 0, Qt::AlignVCenter);
    return row;
}

QWidget* ShopBuybackDialog::buildContent() const
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const QList<BuybackEntry> entries = buybackEntries(m_model.shop.buyProducts, m_model.inventoryItems);
    if (entries.isEmpty()) {
        QLabel* empty = styledLabel(u"現在、買い取りできるアイテムはありません。"_s,
                                    sizedTextStyle(TextRole::bodySmall, 24), u"shop-buyback-empty"_s);
        empty->setAlignment(Qt::AlignCenter);
        layout->addWidget(empty, 1);
    } else {
        layout->addWidget(sizedLabel(u"買い取り対象"_s, TextRole::titleSmall, 22));
        layout->addSpacing(8);
        auto* list = new QWidget;
        auto* rows = new QVBoxLayout(list);
        rows->setContentsMargins(8, 0, 8, 0);
        rows->setSpacing(0);
        for (qsizetype i = 0; i < entries.size(); ++i) {
            // Dividers go between rows, not around them: three entries give two dividers.
            if (i > 0)
                rows->addWidget(buildDivider(12));
            rows->addWidget(buildBuybackRow(entries[i].product, entries[i].item));
        }
        // Takes up the spare height so that a short list stays at the top instead of spreading
        // out.
        rows->addStretch(1);
        layout->addWidget(verticalScrollView(u"shop-buyback-list"_s, list), 1);
    }
    return sizedBox(QSize(kContentWidth, kContentHeight), content);
}

DialogHeading* ShopBuybackDialog::buildHeading() const
{
    return new DialogHeading(m_kit, u"買い取り"_s, kItemsIcon);
}

FramedDialog* ShopBuybackDialog::build() const
{
    return buildClosableFrame(m_kit, u"shop-buyback-dialog"_s, kMaxWidth, buildHeading(), buildContent());
}

} // namespace ov
