#include "features/home/presentation/economy/bank_storage_dialog.h"

#include "core/text/money_text.h"
#include "features/game/application/game_client.h"
#include "features/game/presentation/plain_text_block.h"
#include "features/home/presentation/battle_logic/battle_logic_controls.h"
#include "features/home/presentation/economy/bank_amounts.h"
#include "features/home/presentation/items/item_vocabulary.h"
#include "features/home/presentation/kit/command_press_guard.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/dialog_tab_bar.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/lazy_card_list.h"
#include "features/home/presentation/kit/list_cards.h"
#include "features/home/presentation/kit/rich_image_button.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QString kHeadingIcon = u"assets/images/actions/subLocationMove.png"_s;
const QString kItemsIcon = u"assets/images/actions/items.png"_s;
constexpr double kTextSize = 20;

RichImageButton::Options counterButton()
{
    RichImageButton::Options options;
    options.emphasized = true;
    return options;
}

QLabel* notice(const QString& text, const QString& key)
{
    QLabel* label = styledLabel(text, sizedTextStyle(TextRole::bodyMedium, 22), key, true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// The stacks of a storage list in catalogue order, each with its card's
// figures. The stacks stay the model's: a list of thousands is not copied
// at each refresh.
class StorageRows final : public LazyRows {
public:
    StorageRows(QList<InventoryItemModel> items, QList<qsizetype> order, QList<StorageCardState> states)
        : m_items(std::move(items)), m_order(std::move(order)), m_states(std::move(states))
    {
    }

    qsizetype size() const { return m_order.size(); }
    const InventoryItemModel& item(qsizetype row) const { return m_items.at(m_order.at(row)); }
    const StorageCardState& state(qsizetype row) const { return m_states.at(row); }
    bool sameRow(qsizetype row, const LazyRows& other, qsizetype otherRow) const override
    {
        const auto* rows = dynamic_cast<const StorageRows*>(&other);
        return rows && state(row) == rows->state(otherRow) && item(row) == rows->item(otherRow);
    }

private:
    QList<InventoryItemModel> m_items;
    QList<qsizetype> m_order;
    QList<StorageCardState> m_states;
};

} // namespace

BankStorageDialogModel bankStorageDialogModel(const GameClient& client, const BankStorageDialogState& state)
{
    return {isBankShop(client.shop()), client.bankState(), client.character(), client.inventoryItems(),
            state.selectedTab, state.chosenQuantities};
}

BankStorageDialog::BankStorageDialog(const KitServices& kit, CommandPressGuard& pressGuard,
                                     BankStorageDialogModel model, BankStorageDialogActions actions)
    : m_kit(kit), m_pressGuard(pressGuard), m_model(std::move(model)), m_actions(std::move(actions))
{
}

StorageCardState BankStorageDialog::cardState(const InventoryItemModel& item, bool depositing) const
{
    const std::optional<CharacterModel>& character = m_model.character;
    StorageCardState state;
    state.equipped = depositing && !item.equippedSlot.isEmpty();
    if (depositing && item.fashion) {
        const std::optional<FashionAppearanceModel> look =
            item.fashion->appearanceForGender(character ? character->gender : QString());
        state.worn = look && character && look->characterImageId == character->characterImageId
                     && look->iconImageId == character->iconImageId;
    }
    const BankAmounts amounts = bankAmountsFor(m_model.bank, character ? &*character : nullptr);
    state.most = depositing ? std::max<std::int64_t>(0, std::min(item.quantity, amounts.freeStorage))
                            : std::max<std::int64_t>(0, item.quantity);
    if (state.most >= 1) {
        const std::int64_t stored = m_model.chosenQuantities.value(item.instanceId, 1);
        state.chosen = std::max<std::int64_t>(1, std::min(stored, state.most));
    }
    state.movable = m_model.isBank && m_model.bank && state.most >= 1 && !state.equipped && !state.worn;
    return state;
}

QWidget* BankStorageDialog::buildStorageItemCard(const InventoryItemModel& item, const StorageCardState& state,
                                                 bool depositing) const
{
    const QString side = depositing ? u"deposit"_s : u"withdraw"_s;
    const QString& id = item.instanceId;
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(8, 6, 8, 12);
    column->setSpacing(6);
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(buildDialogCardIcon(m_kit, inventoryItemIconAsset(item)), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = new PlainTextBlock(item.name, sizedTextStyle(TextRole::titleSmall, 22));
    name->setObjectName(u"bank-storage-item-name-"_s + id);
    texts->addWidget(name);
    QString quantity = u"数量："_s + QString::number(item.quantity) + u" 個"_s;
    if (state.equipped)
        quantity += u" 装備中"_s;
    else if (state.worn)
        quantity += u" 着用中"_s;
    QLabel* count = styledLabel(quantity, sizedTextStyle(TextRole::bodySmall, kTextSize),
                                u"bank-storage-item-quantity-"_s + id);
    texts->addWidget(count);
    top->addLayout(texts, 1);
    column->addLayout(top);

    auto* controls = new QHBoxLayout;
    controls->setSpacing(6);
    controls->addStretch(1);
    const auto choose = [onChoose = m_actions.choose, id](std::int64_t next) -> std::function<void()> {
        return [onChoose, id, next] {
            if (onChoose)
                onChoose(id, next);
        };
    };
    auto* minus = new LogicIconButton(m_kit, LogicIconButton::Glyph::minus, {}, u"数量を減らす"_s, 30, 20,
                                      state.chosen >= 2 ? choose(state.chosen - 1) : std::function<void()>());
    minus->setObjectName(u"bank-storage-minus-"_s + side + u"-"_s + id);
    minus->setKeptAcrossRefresh(true);
    auto* plus = new LogicIconButton(m_kit, LogicIconButton::Glyph::plus, {}, u"数量を増やす"_s, 30, 20,
                                     state.chosen < state.most ? choose(state.chosen + 1) : std::function<void()>());
    plus->setObjectName(u"bank-storage-plus-"_s + side + u"-"_s + id);
    plus->setKeptAcrossRefresh(true);
    QLabel* chosen = styledLabel(QString::number(state.chosen) + u" / "_s + QString::number(state.most),
                                 sizedTextStyle(TextRole::bodyMedium, kTextSize), u"bank-storage-chosen-"_s + side + u"-"_s + id);
    controls->addWidget(minus, 0, Qt::AlignVCenter);
    controls->addWidget(chosen, 0, Qt::AlignVCenter);
    controls->addWidget(plus, 0, Qt::AlignVCenter);
    controls->addSpacing(16);
    auto* move = new RichImageButton(m_kit, kItemsIcon, counterButton(), depositing ? u"預ける"_s : u"引き出す"_s, {},
                                     u"bank-storage-"_s + side + u"-button-"_s + id);
    std::function<void()> command;
    if (state.movable) {
        const auto target = depositing ? m_actions.deposit : m_actions.withdraw;
        command = [target, item, count = state.chosen] {
            if (target)
                target(item, count);
        };
    }
    m_pressGuard.bind(move, std::move(command));
    controls->addWidget(move, 0, Qt::AlignVCenter);
    column->addLayout(controls);
    ListCardOptions card;
    card.key = u"bank-storage-item-"_s + side + u"-"_s + id;
    return buildInteractiveListCard(body, true, std::move(card));
}

QWidget* BankStorageDialog::buildStorageItemList(const QList<InventoryItemModel>& items, bool depositing) const
{
    if (items.isEmpty())
        return notice(depositing ? u"預けられる所持品がありません"_s : u"預り品がありません"_s,
                      depositing ? u"bank-storage-inventory-empty"_s : u"bank-storage-stored-empty"_s);
    QList<StorageCardState> states;
    states.reserve(items.size());
    const QList<qsizetype> order = inventoryItemOrder(items);
    for (const qsizetype index : order)
        states.append(cardState(items[index], depositing));
    // The server decides how many stacks there are: only the cards in view
    // are made, and a rebuild makes again only those whose row changed.
    const auto rows = std::make_shared<const StorageRows>(items, order, std::move(states));
    const auto self = std::make_shared<const BankStorageDialog>(*this);
    const QString side = depositing ? u"deposit"_s : u"withdraw"_s;
    LazyCardList::Options options;
    options.keepSingleItemInColumn = true;
    options.rows = rows;
    auto* cards = new LazyCardList(
        rows->size(),
        [self, rows, depositing](qsizetype row) {
            return self->buildStorageItemCard(rows->item(row), rows->state(row), depositing);
        },
        [rows, side](qsizetype row) -> QString { return u"bank-storage-item-"_s + side + u"-"_s + rows->item(row).instanceId; },
        std::move(options));
    cards->setObjectName(u"bank-storage-cards-"_s + side);
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(cards);
    column->addStretch(1);
    return verticalScrollView(depositing ? u"bank-storage-inventory-list"_s : u"bank-storage-stored-list"_s, list);
}

QWidget* BankStorageDialog::buildClosedContent() const
{
    const BankAmounts amounts = bankAmountsFor(m_model.bank, m_model.character ? &*m_model.character : nullptr);
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(notice(u"所持シルバー："_s + formatSilver(amounts.onHand), u"bank-storage-wallet"_s));
    layout->addSpacing(8);
    layout->addWidget(notice(u"初回開設費："_s + formatSilver(kOpeningFee), u"bank-storage-fee"_s));
    layout->addSpacing(8);
    layout->addWidget(notice(u"開設後の預け入れと引き出しは無料です"_s, {}));
    layout->addSpacing(8);
    auto* open = new RichImageButton(m_kit, kItemsIcon, counterButton(), u"預り所を開設する"_s, {},
                                     u"bank-storage-open-button"_s);
    m_pressGuard.bind(open, amounts.onHand >= kOpeningFee ? m_actions.openStorage : std::function<void()>());
    layout->addWidget(open, 0, Qt::AlignLeft);
    layout->addStretch(1);
    return verticalScrollView(u"bank-storage-closed-scroll"_s, body);
}

QWidget* BankStorageDialog::buildOpenedContent() const
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const BankStateModel& bank = *m_model.bank;
    layout->addWidget(styledLabel(u"預り品："_s + QString::number(bank.storageUsedItems) + u" / "_s
                                      + QString::number(bank.storageCapacity) + u" 点"_s,
                                  sizedTextStyle(TextRole::titleSmall, 22), u"bank-storage-usage"_s));
    layout->addSpacing(8);
    const QList<DialogTab> tabs{{u"bank-storage-tab-inventory"_s, u"所持品"_s},
                                {u"bank-storage-tab-storage"_s, u"預り所"_s}};
    layout->addWidget(buildDialogTabBar(
        [onTab = m_actions.chooseTab](int index) {
            if (onTab)
                onTab(index);
        },
        m_model.selectedTab, tabs, 38));
    layout->addSpacing(4);
    const bool depositing = m_model.selectedTab == 0;
    // Each tab's list is its own holder, so a switch shows it from its top.
    auto* holder = new QWidget;
    holder->setObjectName(u"bank-storage-tab-"_s + QString::number(m_model.selectedTab));
    auto* inner = new QVBoxLayout(holder);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(buildStorageItemList(depositing ? m_model.inventoryItems : bank.storageItems, depositing), 1);
    layout->addWidget(holder, 1);
    return sizedBox(QSize(kContentWidth, kOpenedHeight), content);
}

QWidget* BankStorageDialog::buildContent() const
{
    if (!m_model.isBank || !m_model.bank)
        return notice(u"銀行情報を読み込み中です"_s, u"bank-storage-loading"_s);
    return m_model.bank->storageOpened ? buildOpenedContent() : buildClosedContent();
}

FramedDialog* BankStorageDialog::build() const
{
    FramedDialogOptions options;
    options.maxWidth = kMaxWidth;
    options.key = u"bank-storage-dialog"_s;
    return new FramedDialog(m_kit, new DialogHeading(m_kit, u"アイテム預り所"_s, kHeadingIcon), buildContent(), {},
                            options);
}

} // namespace ov
