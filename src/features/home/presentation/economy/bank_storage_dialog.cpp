/*
 * Shows the bank's item storage, in two steps: bankStorageDialogModel() turns the client's data
 * and the dialog's state into a model, and BankStorageDialog builds widgets from that model and
 * its actions. The model is filled only as far as the bank's state allows, and buildContent()
 * picks the loading notice, the opening offer or the two tabs to match. Rows for the tab shown are
 * kept in the state and reused while their inputs stay the same. Cards read their row alone and
 * report choices and moves through the actions, so nothing here changes the client's data
 * directly.
 */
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
#include "features/home/presentation/kit/keyed_list_view.h"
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

// One card's figures: what the stack may move, and the quantity chosen.
StorageCardState cardState(const InventoryItemModel& item, bool depositing, bool movable, const BankAmounts& amounts,
                           const CharacterModel* character, const QHash<QString, std::int64_t>& chosen)
{
    StorageCardState state;
    // Only a stack to be deposited can count as equipped or worn; on the withdrawing side both
    // checks are passed over.
    state.equipped = depositing && !item.equippedSlot.isEmpty();
    if (depositing && item.fashion) {
        const std::optional<FashionAppearanceModel> look =
            item.fashion->appearanceForGender(character ? character->gender : QString());
        // Worn means that both images of the item's look for the character's gender match those
        // the character has now. Without a character or a look for that gender the stack does not
        // count as worn.
        state.worn = look && character && look->characterImageId == character->characterImageId
                     && look->iconImageId == character->iconImageId;
    }
    // A deposit is limited by the room left as well: 30 items with 12 places free give 12. A
    // withdrawal is limited by the stack alone.
    state.most = depositing ? std::max<std::int64_t>(0, std::min(item.quantity, amounts.freeStorage))
                            : std::max<std::int64_t>(0, item.quantity);
    if (state.most >= 1) {
        // A stack without a stored choice starts at 1. A stored choice is brought into range for
        // the card only and stays as it is in the hash: 10 chosen from a stack that has fallen to
        // 4 shows as 4.
        const std::int64_t stored = chosen.value(item.instanceId, 1);
        state.chosen = std::max<std::int64_t>(1, std::min(stored, state.most));
    }
    // An equipped or worn stack still gets its card and its quantity, but no command to move it.
    state.movable = movable && state.most >= 1 && !state.equipped && !state.worn;
    return state;
}

QString storageCardKey(const StorageRow& row)
{
    // The side is part of the key, so a card of one tab is not taken for the card of the same
    // instance id in the other.
    return u"bank-storage-item-"_s + (row.depositing ? u"deposit-"_s : u"withdraw-"_s) + row.stack->instanceId;
}

// The card of a stack: it sees the row alone, so that new rows handed to
// the list shown show right.
QWidget* buildStorageItemCard(const KitServices& kit, CommandPressGuard& pressGuard,
                              const BankStorageDialogActions& actions, const StorageRow& row)
{
    const InventoryItemModel& item = *row.stack;
    const StorageCardState& state = row.card;
    const bool depositing = row.depositing;
    const QString side = depositing ? u"deposit"_s : u"withdraw"_s;
    const QString& id = item.instanceId;
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(8, 6, 8, 12);
    column->setSpacing(6);
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(buildDialogCardIcon(kit, inventoryItemIconAsset(item)), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = new PlainTextBlock(item.name, sizedTextStyle(TextRole::titleSmall, 22));
    name->setObjectName(u"bank-storage-item-name-"_s + id);
    texts->addWidget(name);
    QString quantity = u"数量："_s + QString::number(item.quantity) + u" 個"_s;
    // A stack that is both equipped and worn is marked as equipped only.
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
    // Makes the handler that asks for a given quantity. It holds copies of the callback and the id
    // because it runs long after this function has returned. The quantity is fixed when the card
    // is built: a card showing 3 asks for 4 on each press of plus until a changed row makes the
    // card again.
    const auto choose = [onChoose = actions.choose, id](std::int64_t next) -> std::function<void()> {
        return [onChoose, id, next] {
            if (onChoose)
                onChoose(id, next);
        };
    };
    // At the ends of the range the buttons get an empty handler: minus at 1 or below, plus when
    // the chosen quantity has reached the most.
    auto* minus = new LogicIconButton(kit, LogicIconButton::Glyph::minus, {}, u"数量を減らす"_s, 30, 20,
                                      state.chosen >= 2 ? choose(state.chosen - 1) : std::function<void()>());
    minus->setObjectName(u"bank-storage-minus-"_s + side + u"-"_s + id);
    minus->setKeptAcrossRefresh(true);
    auto* plus = new LogicIconButton(kit, LogicIconButton::Glyph::plus, {}, u"数量を増やす"_s, 30, 20,
                                     state.chosen < state.most ? choose(state.chosen + 1) : std::function<void()>());
    plus->setObjectName(u"bank-storage-plus-"_s + side + u"-"_s + id);
    plus->setKeptAcrossRefresh(true);
    QLabel* chosen = styledLabel(QString::number(state.chosen) + u" / "_s + QString::number(state.most),
                                 sizedTextStyle(TextRole::bodyMedium, kTextSize), u"bank-storage-chosen-"_s + side + u"-"_s + id);
    controls->addWidget(minus, 0, Qt::AlignVCenter);
    controls->addWidget(chosen, 0, Qt::AlignVCenter);
    controls->addWidget(plus, 0, Qt::AlignVCenter);
    controls->addSpacing(16);
    auto* move = new RichImageButton(kit, kItemsIcon, counterButton(), depositing ? u"預ける"_s : u"引き出す"_s, {},
                                     u"bank-storage-"_s + side + u"-button-"_s + id);
    std::function<void()> command;
    // The command keeps its own copy of the stack and the count shown on the card, so a press
    // moves what the player saw. For a stack that may not move it stays empty and is bound as
    // such.
    if (state.movable) {
        const auto target = depositing ? actions.deposit : actions.withdraw;
        command = [target, item, count = state.chosen] {
            if (target)
                target(item, count);
        };
    }
    pressGuard.bind(move, std::move(command));
    controls->addWidget(move, 0, Qt::AlignVCenter);
    column->addLayout(controls);
    ListCardOptions card;
    // Must read the same as storageCardKey() gives for the row.
    card.key = u"bank-storage-item-"_s + side + u"-"_s + id;
    return buildInteractiveListCard(body, true, std::move(card));
}

} // namespace

// What the stacks of the tab shown were worked out from: the same stacks
// (the same list), the same room in the storage, look and choices.
struct BankStorageDialogState::Worked {
    RecordList<InventoryItemModel> stacks;
    bool depositing = false;
    std::int64_t freeStorage = 0;
    QString gender;
    QString characterImageId;
    QString iconImageId;
    // Chosen quantities by the instance id of the stack.
    QHash<QString, std::int64_t> chosen;
    KeyedRows<StorageRow> rows;

    // The lists are compared by whether they share their data, not item by item, so the check
    // stays cheap for long lists, and an equal list held separately counts as changed. The rows
    // are left out, being the result. Whatever else cardState() comes to read must be added here,
    // or old rows would be shown after it changes.
    bool sameInputs(const Worked& other) const
    {
        return stacks.isSharedWith(other.stacks) && depositing == other.depositing
               && freeStorage == other.freeStorage && gender == other.gender
               && characterImageId == other.characterImageId && iconImageId == other.iconImageId
               && chosen == other.chosen;
    }
};

BankStorageDialogModel bankStorageDialogModel(const GameClient& client, const BankStorageDialogState& state)
{
    BankStorageDialogModel model;
    model.isBank = isBankShop(client.shop());
    const std::optional<BankStateModel>& bank = client.bankState();
    const CharacterModel* character = client.character() ? &*client.character() : nullptr;
    const BankAmounts amounts = bankAmountsFor(bank, character);
    model.known = bank.has_value();
    // Set before the early returns because the opening offer needs the purse while the storage is
    // still closed.
    model.onHand = amounts.onHand;
    model.selectedTab = state.selectedTab;
    if (!model.isBank || !bank)
        return model;
    model.storageOpened = bank->storageOpened;
    model.storageUsedItems = bank->storageUsedItems;
    model.storageCapacity = bank->storageCapacity;
    if (!bank->storageOpened)
        return model;

    // The inputs are gathered into a new record first, then compared with the one kept from the
    // last call; it replaces that one only if they differ.
    auto worked = std::make_shared<BankStorageDialogState::Worked>();
    worked->depositing = state.selectedTab == 0;
    // Tab 0 deposits from the inventory; the other tab withdraws from the storage.
    worked->stacks = worked->depositing ? client.inventoryItems() : bank->storageItems;
    worked->freeStorage = amounts.freeStorage;
    if (character) {
        worked->gender = character->gender;
        worked->characterImageId = character->characterImageId;
        worked->iconImageId = character->iconImageId;
    }
    worked->chosen = state.chosenQuantities;
    // Skips sorting and working out every card when nothing they depend on has changed. The cache
    // is filled through a const state, so a caller sees no other change to it.
    if (state.worked && state.worked->sameInputs(*worked)) {
        model.stacks = state.worked->rows;
        return model;
    }
    QList<StorageRow> rows;
    rows.reserve(worked->stacks.size());
    // The order is a list of positions in the stacks. The record and its figures must be read at
    // the same position, or a card would show one stack and move by the limits of another.
    for (const qsizetype index : inventoryItemOrder(worked->stacks)) {
        rows.append({worked->stacks.record(index),
                     cardState(worked->stacks.at(index), worked->depositing, true, amounts, character, worked->chosen),
                     worked->depositing});
    }
    // The rows are copied into the model before the record moves into the state, after which the
    // local pointer is empty.
    worked->rows = KeyedRows<StorageRow>(std::move(rows), storageCardKey);
    model.stacks = worked->rows;
    state.worked = std::move(worked);
    return model;
}

BankStorageDialog::BankStorageDialog(const KitServices& kit, CommandPressGuard& pressGuard,
                                     BankStorageDialogModel model, BankStorageDialogActions actions)
    : m_kit(kit), m_pressGuard(pressGuard), m_model(std::move(model)), m_actions(std::move(actions))
{
}

QWidget* BankStorageDialog::buildStorageItemList() const
{
    const bool depositing = m_model.selectedTab == 0;
    if (m_model.stacks.isEmpty())
        return notice(depositing ? u"預けられる所持品がありません"_s : u"預り品がありません"_s,
                      depositing ? u"bank-storage-inventory-empty"_s : u"bank-storage-stored-empty"_s);
    // The server decides how many stacks there are: only the cards in view
    // are made, and new stacks make again only the cards whose row changed.
    KeyedListView::Options options;
    options.twoColumns = true;
    options.keepSingleItemInColumn = true;
    auto* list = new KeyedListView(options);
    list->setObjectName(depositing ? u"bank-storage-cards-deposit"_s : u"bank-storage-cards-withdraw"_s);
    // The list makes cards as they come into view, possibly when this object is gone, so the kit
    // and the actions are captured by value. The press guard is captured by address and must
    // outlive the list.
    list->setRows<StorageRow>(
        m_model.stacks, [kit = m_kit, guard = &m_pressGuard, actions = m_actions](const StorageRow& row) {
            return buildStorageItemCard(kit, *guard, actions, row);
        });
    return list;
}

QWidget* BankStorageDialog::buildClosedContent() const
{
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(notice(u"所持シルバー："_s + formatSilver(m_model.onHand), u"bank-storage-wallet"_s));
    layout->addSpacing(8);
    layout->addWidget(notice(u"初回開設費："_s + formatSilver(kOpeningFee), u"bank-storage-fee"_s));
    layout->addSpacing(8);
    layout->addWidget(notice(u"開設後の預け入れと引き出しは無料です"_s, {}));
    layout->addSpacing(8);
    auto* open = new RichImageButton(m_kit, kItemsIcon, counterButton(), u"預り所を開設する"_s, {},
                                     u"bank-storage-open-button"_s);
    // A purse of exactly the fee is enough. With less, an empty command is bound.
    m_pressGuard.bind(open, m_model.onHand >= kOpeningFee ? m_actions.openStorage : std::function<void()>());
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
    layout->addWidget(styledLabel(u"預り品："_s + QString::number(m_model.storageUsedItems) + u" / "_s
                                      + QString::number(m_model.storageCapacity) + u" 点"_s,
                                  sizedTextStyle(TextRole::titleSmall, 22), u"bank-storage-usage"_s));
    layout->addSpacing(8);
    // The order matters: index 0 is read as the depositing side both when the model is made and
    // when the list is built.
    const QList<DialogTab> tabs{{u"bank-storage-tab-inventory"_s, u"所持品"_s},
                                {u"bank-storage-tab-storage"_s, u"預り所"_s}};
    layout->addWidget(buildDialogTabBar(
        [onTab = m_actions.chooseTab](int index) {
            if (onTab)
                onTab(index);
        },
        m_model.selectedTab, tabs, 38));
    layout->addSpacing(4);
    // Each tab's list is its own holder, so a switch shows it from its top.
    auto* holder = new QWidget;
    holder->setObjectName(u"bank-storage-tab-"_s + QString::number(m_model.selectedTab));
    auto* inner = new QVBoxLayout(holder);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(buildStorageItemList(), 1);
    layout->addWidget(holder, 1);
    // Both tabs are given the same box, whatever the number of their cards.
    return sizedBox(QSize(kContentWidth, kOpenedHeight), content);
}

QWidget* BankStorageDialog::buildContent() const
{
    // Comes first because the model's storage fields are filled only for a bank whose state is
    // known; a shop that is not a bank gets this notice too.
    if (!m_model.isBank || !m_model.known)
        return notice(u"銀行情報を読み込み中です"_s, u"bank-storage-loading"_s);
    return m_model.storageOpened ? buildOpenedContent() : buildClosedContent();
}

FramedDialog* BankStorageDialog::build() const
{
    // Each call makes a new set of widgets from the model given to the constructor, so later data
    // needs a new model and another build.
    FramedDialogOptions options;
    options.maxWidth = kMaxWidth;
    options.key = u"bank-storage-dialog"_s;
    return new FramedDialog(m_kit, new DialogHeading(m_kit, u"アイテム預り所"_s, kHeadingIcon), buildContent(), {},
                            options);
}

} // namespace ov
