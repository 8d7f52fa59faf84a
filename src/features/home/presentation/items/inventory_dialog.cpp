/*
 * Shows the player's bag in two steps: bagDialogModel() gathers from the client what is to be
 * shown, and BagDialog turns that model into widgets. The chosen tab picks the body, either a
 * keyed list of stacks or a column of slot tiles made from the worn pieces. Presses leave through
 * the callbacks of BagDialogActions; nothing here changes the bag or the model. The stacks worked
 * out last are kept in BagDialogState, so the caller has to pass the same state again for the next
 * model to reuse them.
 */
#include "features/home/presentation/items/inventory_dialog.h"

#include "core/text/unicode_text.h"
#include "features/game/application/game_client.h"
#include "features/game/presentation/fitted_image.h"
#include "features/game/presentation/game_image_source.h"
#include "features/game/presentation/plain_text_block.h"
#include "features/home/presentation/items/equipment_slot_rules.h"
#include "features/home/presentation/items/item_display.h"
#include "features/home/presentation/items/item_card_text.h"
#include "features/home/presentation/items/item_detail_text.h"
#include "features/home/presentation/items/item_vocabulary.h"
#include "features/home/presentation/kit/command_press_guard.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/dialog_tab_bar.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/keyed_list_view.h"
#include "features/home/presentation/kit/list_cards.h"
#include "features/home/presentation/kit/one_line_text.h"
#include "features/home/presentation/kit/rich_image_button.h"
#include "features/home/presentation/kit/two_column_list.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

// Used twice: in the dialog's heading and on the accept button of the exchange card.
const QString kBagIcon = u"assets/images/actions/items.png"_s;
const QString kChangeIcon = u"assets/images/actions/statusDetails.png"_s;
constexpr double kTextSize = 20;
constexpr int kGap = 8;
// The slot card's description: durability and a summary of a few lines; a
// value beyond reason ends in an ellipsis rather than stretching the card.
constexpr int kDescriptionLines = 6;
// The exchange card's item lists stay short; the bag beneath matters too.
constexpr int kOfferListLines = 2;

// Takes the place of a list that has nothing to show: an empty items tab, or equipment tabs
// without a character.
QLabel* notice(const QString& text, const QString& key)
{
    QLabel* label = styledLabel(text, sizedTextStyle(TextRole::bodySmall, 24), key);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// An item card's texts and the room its chevron takes.
constexpr double kItemTitleSize = 22;
constexpr double kItemStatusSize = 18;
// Added to the right margin of a stack's card in buildBagItemCard(), so that the quantity ends
// before the chevron begins. It follows the kit's inset and must not be replaced by a fixed
// number.
constexpr int kChevronRoom = 24 + ListCard::kIndicatorInset;

// The kit's card icon box (32 x 36, the picture at 32 from 4 down). The
// picture's copy scaled to the screen is shared by every card that shows it
// (paintFittedImage); a scroll repaints many cards a frame.
class CardIconBox final : public QWidget {
public:
    explicit CardIconBox(QImage image) : m_image(std::move(image))
    {
        setFixedSize(32, 36);
        // The picture lies on top of a card that is tapped as a whole; without this, a press on
        // the icon would land on this widget first.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // A missing picture leaves the box empty but at its full size, so the titles of
        // neighbouring cards still line up.
        if (m_image.isNull())
            return;
        QPainter painter(this);
        paintFittedImage(painter, QRectF(0, 4, 32, 32), m_image, BoxFit::contain, Qt::AlignCenter);
    }

private:
    QImage m_image;
};

// The key rests on the instance id alone. A stack whose quantity or status changes therefore keeps
// its key and counts as the same row, while two rows with one id would share a key. The card uses
// the same key as the list.
QString bagItemKey(const BagItemRow& row)
{
    return u"inventory-item-"_s + row.item->instanceId;
}

// The card of a stack: one line of name and one of status, the quantity at
// its end. It sees the row alone, so that new rows handed to the list shown
// show right.
QWidget* buildBagItemCard(const KitServices& kit, const std::function<void(const InventoryItemModel&)>& openItem,
                          const BagItemRow& row)
{
    // Only a reference into the row's record, good for the length of this call; anything that runs
    // later must hold the record itself, as the tap handler below does.
    const InventoryItemModel& item = *row.item;
    const QString key = bagItemKey(row);
    auto* title = new OneLineText(item.name, itemCardTextStyle(TextRole::titleMedium, kItemTitleSize), true);
    title->setObjectName(u"inventory-item-name-"_s + item.instanceId);
    auto* status = new OneLineText(inventoryItemStatus(item), itemCardTextStyle(TextRole::bodySmall, kItemStatusSize), true);
    status->setObjectName(u"inventory-item-description-"_s + item.instanceId);
    auto* quantity = new OneLineText(u"×"_s + QString::number(item.quantity),
                                     itemCardTextStyle(TextRole::labelLarge, kItemStatusSize), false);
    quantity->setObjectName(u"inventory-item-quantity-"_s + item.instanceId);
    ListRow entry;
    entry.key = key;
    entry.leading = new CardIconBox(kit.images.image(inventoryItemIconAsset(item)));
    entry.title = title;
    entry.subtitle = status;
    entry.trailing = quantity;
    entry.titleAlignment = ListTitleAlignment::center;
    // The right margin is larger than the left one: 24 of plain margin, then the chevron's room,
    // against 16 on the left.
    entry.contentInset = QMargins(16, 8, 24 + kChevronRoom, 8);
    // Captures the record, not the reference `item`: the tap comes long after this function has
    // returned and the row passed in may be gone.
    entry.onTap = [openItem, stack = row.item] {
        if (openItem)
            openItem(*stack);
    };
    ListCardOptions card;
    card.centerTrailingChevron = true;
    card.key = key;
    return buildInteractiveListCard(std::move(entry), true, std::move(card));
}

// A line limit and the ellipsis go together: with `maxLines` the text is cut and marked as cut,
// without it neither is handed on and the block shows its whole text.
PlainTextBlock* keyedBlock(const QString& text, const TextStyle& style, const QString& key,
                           std::optional<int> maxLines = std::nullopt)
{
    auto* block = new PlainTextBlock(text, style, maxLines, maxLines ? std::optional(TextOverflow::ellipsis)
                                                                     : std::nullopt);
    block->setObjectName(key);
    return block;
}

} // namespace

// What the items tab's stacks were worked out from: the same bag (the same
// list) and the same worn pieces.
struct BagDialogState::Worked {
    // Kept so that the next call can ask whether the client still hands out this very list,
    // instead of comparing stack by stack.
    RecordList<InventoryItemModel> bag;
    // No character and a character who wears nothing are different values here, so going from one
    // to the other works the rows out again.
    std::optional<CharacterModel> worn;
    KeyedRows<BagItemRow> rows;
};

namespace {

// The display list without link stones, in catalogue order.
KeyedRows<BagItemRow> bagItemRows(const RecordList<InventoryItemModel>& bag, const std::optional<CharacterModel>& worn,
                                  const BagDialogState& state)
{
    // Both inputs have to match: the bag by being the same list, the worn pieces by value. A new
    // list with equal contents misses and is only worked out once more. A hit returns the rows
    // made before, with the records they already share.
    if (state.worked && state.worked->bag.isSharedWith(bag) && state.worked->worn == worn)
        return state.worked->rows;
    const RecordList<InventoryItemModel> shown = inventoryItemsForDisplay(bag, worn ? &*worn : nullptr);
    QList<BagItemRow> rows;
    rows.reserve(shown.size());
    // The order is a list of positions in `shown`, so link stones are skipped while walking it.
    // Removing them from `shown` first would need the order to be taken afterwards, or the
    // positions would point at the wrong stacks.
    for (const qsizetype index : inventoryItemOrder(shown)) {
        if (shown.at(index).kind != u"link_stone")
            rows.append({shown.record(index)});
    }
    // A new object replaces the old one rather than being edited, because copies of the state
    // share the old one through their pointer. The rows are moved in and keyed by bagItemKey().
    auto worked = std::make_shared<BagDialogState::Worked>(
        BagDialogState::Worked{bag, worn, KeyedRows<BagItemRow>(std::move(rows), bagItemKey)});
    // Allowed on a const state because the member is mutable: the cache changes how fast the next
    // answer comes, not what it is.
    state.worked = worked;
    return worked->rows;
}

} // namespace

BagDialogModel bagDialogModel(const GameClient& client, const BagDialogState& state)
{
    const std::optional<CharacterModel>& character = client.character();
    BagDialogModel model;
    model.capacity = client.inventoryCapacity();
    model.itemCount = client.inventoryItemCount();
    if (character) {
        // Starts from a default character and fills in the gear only. Any other field of it holds
        // a default, so code that shows the bag must not read more than the two equipment members.
        CharacterModel worn;
        worn.equipment = character->equipment;
        worn.artisanEquipment = character->artisanEquipment;
        model.character = std::move(worn);
    }
    model.playerId = client.ownPlayerId();
    model.exchangeOffer = client.exchangeOffer();
    model.selectedTab = state.selectedTab;
    // The equipment tabs leave the rows empty and skip the work. The cache is not cleared, so
    // coming back to the items with the same bag and gear finds the rows again.
    if (state.selectedTab == 0)
        model.items = bagItemRows(client.inventoryItems(), model.character, state);
    return model;
}

// The services are copied, but the press guard is held by reference and must outlive this object.
BagDialog::BagDialog(const KitServices& kit, CommandPressGuard& pressGuard, BagDialogModel model,
                     BagDialogActions actions)
    : m_kit(kit), m_pressGuard(pressGuard), m_model(std::move(model)), m_actions(std::move(actions))
{
}

// For player A, an offer from B to A is shown; one that A sent to B is not, nor one where A is
// both sender and target. A true result also means that the offer exists, which
// buildExchangeCard() relies on.
bool BagDialog::showsExchangeOffer() const
{
    const std::optional<ExchangeOfferModel>& offer = m_model.exchangeOffer;
    return offer && offer->targetPlayerId == m_model.playerId && offer->senderPlayerId != m_model.playerId;
}

// Call only when showsExchangeOffer() is true: the offer is dereferenced unchecked.
QWidget* BagDialog::buildExchangeCard() const
{
    const ExchangeOfferModel& offer = *m_model.exchangeOffer;
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 10, 16, 10);
    column->setSpacing(4);
    column->addWidget(keyedBlock(isolated(offer.senderName) + u"から交換提案"_s,
                                 itemCardTextStyle(TextRole::titleSmall, kTextSize + 2), u"inventory-exchange-title"_s));
    column->addWidget(keyedBlock(u"提示："_s + itemNames(offer.offeredItems), itemCardTextStyle(TextRole::bodySmall, kTextSize),
                                 u"inventory-exchange-offered"_s, kOfferListLines));
    column->addWidget(keyedBlock(u"希望："_s + itemNames(offer.requestedItems),
                                 itemCardTextStyle(TextRole::bodySmall, kTextSize), u"inventory-exchange-requested"_s,
                                 kOfferListLines));
    RichImageButton::Options options;
    options.emphasized = true;
    auto* accept = new RichImageButton(m_kit, kBagIcon, options, u"承認"_s, {}, u"inventory-exchange-accept"_s);
    auto* ignore = new RichImageButton(m_kit, FramedDialog::kCancelImage, options, u"無視する"_s, {},
                                       u"inventory-exchange-ignore"_s);
    // One answer a press, however often it is pressed.
    m_pressGuard.bind(accept, m_actions.acceptExchange);
    m_pressGuard.bind(ignore, m_actions.ignoreExchange);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addWidget(accept);
    buttons->addWidget(ignore);
    // Takes the width left over, so that the two buttons stay together on the left instead of
    // spreading over the card.
    buttons->addStretch(1);
    column->addSpacing(4);
    column->addLayout(buttons);
    ListCardOptions card;
    card.key = u"inventory-exchange-offer"_s;
    return buildInteractiveListCard(body, true, std::move(card));
}

QWidget* BagDialog::buildTabBar() const
{
    // The position in this list is the tab number used by selectedTab and
    // buildInventoryTabContent(), so the order must stay items, combat, artisan. The first title
    // carries the client's own count, not the number of cards: 12 stacks of 30 read as 所持品 12/30.
    const QList<DialogTab> tabs{
        {u"inventory-tab-items"_s,
         u"所持品 "_s + QString::number(m_model.itemCount) + u"/"_s + QString::number(m_model.capacity)},
        {u"inventory-tab-combat-equipment"_s, u"戦闘装備"_s},
        {u"inventory-tab-artisan-equipment"_s, u"職人装備"_s},
    };
    // Captures the callback and not `this`: the widgets may live on after the BagDialog that built
    // them.
    return buildDialogTabBar(
        [chooseTab = m_actions.chooseTab](int index) {
            if (chooseTab)
                chooseTab(index);
        },
        m_model.selectedTab, tabs, kTabBarHeight);
}

QWidget* BagDialog::buildItemList() const
{
    // Tested after link stones were left out, so a bag holding nothing else shows this notice too.
    if (m_model.items.isEmpty())
        return notice(u"該当するアイテムはありません。"_s, u"inventory-items-empty"_s);
    // The server decides how many stacks there are: only the cards in view
    // are made, each as tall as any other.
    KeyedListView::Options options;
    options.twoColumns = true;
    options.uniformRows = true;
    auto* list = new KeyedListView(options);
    list->setObjectName(u"inventory-item-list"_s);
    // The builder is kept by the list, which makes cards later as they come into view; hence it
    // owns copies of the services and the callback.
    list->setRows<BagItemRow>(m_model.items, [kit = m_kit, openItem = m_actions.openItem](const BagItemRow& row) {
        return buildBagItemCard(kit, openItem, row);
    });
    return list;
}

// Needs a character in the model; buildEquipmentSlotList() checks that before it asks for tiles.
QWidget* BagDialog::buildEquipmentSlotTile(const QString& slot) const
{
    // Null when nothing is worn in the slot. The label and description helpers below are given the
    // null as it is, so an empty slot still gets a tile.
    const EquipmentModel* piece = findEquipmentForSlot(*m_model.character, slot);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 10, 16, 12);
    column->setSpacing(6);
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    auto* label = new OneLineText(inventoryEquipmentSlotLabel(piece, slot),
                                  itemCardTextStyle(TextRole::titleMedium, kTextSize + 2), true);
    label->setObjectName(u"inventory-equipment-slot-label-"_s + slot);
    top->addWidget(label, 1);
    // A worn two-handed weapon holds the other hand; artisan slots are never
    // held.
    const bool blocked = !isArtisanTabSlot(slot) && twoHandedWeaponBlocksEquipmentSlot(&*m_model.character, slot);
    // Stays empty for a held hand, whose button is then built without a command. With a two-handed
    // weapon worn in one hand, that hand's tile keeps its command and the other loses it; when it
    // is worn as "hand", both lose it.
    std::function<void()> change;
    if (!blocked) {
        change = [changeEquipment = m_actions.changeEquipment, slot] {
            if (changeEquipment)
                changeEquipment(slot);
        };
    }
    RichImageButton::Options options;
    options.height = 40;
    options.iconSize = 24;
    options.fontSize = 20;
    options.emphasized = true;
    top->addWidget(new RichImageButton(m_kit, kChangeIcon, options, u"装備を変更する"_s, std::move(change),
                                       u"inventory-equipment-change-"_s + slot),
                   0, Qt::AlignVCenter);
    column->addLayout(top);
    column->addWidget(keyedBlock(statSummaryForDisplay(inventoryEquipmentSlotDescription(piece, slot)),
                                 itemCardTextStyle(TextRole::bodySmall, kTextSize - 2),
                                 u"inventory-equipment-slot-description-"_s + slot, kDescriptionLines));
    // Takes up any height the card is given beyond its text, so the text stays directly under the
    // heading.
    column->addStretch(1);
    ListCardOptions card;
    card.key = u"inventory-equipment-slot-"_s + slot;
    return buildInteractiveListCard(body, true, std::move(card));
}

QWidget* BagDialog::buildEquipmentSlotList(const QStringList& slots) const
{
    // Guards the tiles as well as informing the player: each of them dereferences the character.
    if (!m_model.character)
        return notice(u"キャラクター情報を読み込めませんでした"_s, u"inventory-no-character"_s);
    QList<QWidget*> tiles;
    for (const QString& slot : slots)
        tiles.append(buildEquipmentSlotTile(slot));
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(buildTwoColumnList(tiles));
    // Keeps the tiles at the top when they are shorter than the tab.
    column->addStretch(1);
    return list;
}

QWidget* BagDialog::buildInventoryTabContent() const
{
    const int tab = m_model.selectedTab;
    const QString index = QString::number(tab);
    // The keys carry the tab, so a tab opens at its top and a rebuild of the
    // same tab keeps its place. The items' list scrolls itself.
    auto* holder = new QWidget;
    holder->setObjectName(u"inventory-tab-scroll-"_s + index);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    // Any number other than 1 or 2 falls through to the items.
    QWidget* inner = tab == 1   ? buildEquipmentSlotList(combatEquipmentSlots())
                     : tab == 2 ? buildEquipmentSlotList(artisanEquipmentSlots())
                                : buildItemList();
    // The type tells which body came back: the list of stacks goes in directly, while slot tiles
    // and notices, the empty-bag notice included, are wrapped in a scroll view.
    layout->addWidget(qobject_cast<KeyedListView*>(inner)
                          ? inner
                          : verticalScrollView(u"inventory-tab-scroll-view-"_s + index, inner));
    return holder;
}

QWidget* BagDialog::buildContent() const
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kGap);
    if (showsExchangeOffer())
        layout->addWidget(buildExchangeCard());
    layout->addWidget(buildTabBar());
    // The only part that stretches, so it gives up the height an exchange card takes. Without an
    // offer it has 520 less the tab bar's 38 and one gap of 8, which is 474.
    layout->addWidget(buildInventoryTabContent(), 1);
    return sizedBox(QSize(kContentWidth, kContentHeight), content);
}

FramedDialog* BagDialog::build() const
{
    return buildClosableFrame(m_kit, u"inventory-dialog"_s, kMaxWidth,
                              new DialogHeading(m_kit, u"所持品"_s, kBagIcon, Qt::AlignVCenter), buildContent());
}

} // namespace ov
