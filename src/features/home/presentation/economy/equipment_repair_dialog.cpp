/*
 * Builds the repair counter's dialog from a model taken from the client. The model function
 * gathers shop, character and equipment; the dialog object then lays out a heading with the
 * balance, a scrolling two-column list of cards and the fee line. A press on a card's button
 * passes through the press guard to the repair action with that piece's target id. The widgets
 * read the model held by the object, not the client, so a change shows only after a new model is
 * built.
 */
#include "features/home/presentation/economy/equipment_repair_dialog.h"

#include "core/text/money_text.h"
#include "features/game/application/game_client.h"
#include "features/game/presentation/plain_text_block.h"
#include "features/home/presentation/economy/shop_rules.h"
#include "features/home/presentation/economy/shop_widgets.h"
#include "features/home/presentation/items/item_vocabulary.h"
#include "features/home/presentation/kit/command_press_guard.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/list_cards.h"
#include "features/home/presentation/kit/one_line_text.h"
#include "features/home/presentation/kit/rich_image_button.h"
#include "features/home/presentation/kit/two_column_list.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QString kCraftIcon = u"assets/images/actions/craft.png"_s;
constexpr double kTextSize = 22;

} // namespace

EquipmentRepairDialogModel equipmentRepairDialogModel(const GameClient& client,
                                                      const EquipmentRepairDialogState& state)
{
    // The client's current shop wins, so a changed fee is picked up; the copy kept at opening
    // fills in only when there is none.
    return {client.shop().value_or(state.opened), client.character(), client.equipmentItemsForRepair()};
}

EquipmentRepairDialog::EquipmentRepairDialog(const KitServices& kit, CommandPressGuard& pressGuard,
                                             EquipmentRepairDialogModel model, EquipmentRepairDialogActions actions)
    : m_kit(kit), m_pressGuard(pressGuard), m_model(std::move(model)), m_actions(std::move(actions))
{
}

DialogHeading* EquipmentRepairDialog::buildHeading() const
{
    // A missing character is passed on as null rather than as a default one, whose balance would
    // look like a real figure.
    const CharacterModel* character = m_model.character ? &*m_model.character : nullptr;
    return new DialogHeading(m_kit, buildBalanceHeadingTitle(u"装備を直す"_s, character), kCraftIcon,
                             Qt::AlignVCenter);
}

QWidget* EquipmentRepairDialog::buildRepairRow(const InventoryItemModel& item) const
{
    // An item without equipment data still gets a row, built from default values, instead of
    // reading an empty optional.
    const EquipmentModel piece = item.equipment.value_or(EquipmentModel{});
    const QString& id = item.instanceId;
    auto* body = new QWidget;
    auto* layout = new QHBoxLayout(body);
    layout->setContentsMargins(12, 6, 12, 12);
    layout->setSpacing(0);
    // The artisan slot takes precedence for the icon; the ordinary slot is used only when it is
    // empty.
    const QString slot = piece.artisanSlot.isEmpty() ? piece.slot : piece.artisanSlot;
    layout->addWidget(buildShopProductIcon(m_kit, shopProductIconAsset(item.kind, piece.category, slot)), 0,
                      Qt::AlignTop);
    layout->addSpacing(8);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = new PlainTextBlock(item.name, sizedTextStyle(TextRole::titleMedium, 26));
    name->setObjectName(u"shop-repair-name-"_s + id);
    texts->addWidget(name);
    // One line each: a durability beyond reason ends in an ellipsis rather
    // than pushing the cost out of the card.
    const QStringList lines = repairRowText(item, m_model.shop.repairFeePerPercentSilver).split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        auto* line = new OneLineText(lines[i], sizedTextStyle(TextRole::bodySmall, kTextSize), true);
        // The index comes before the id and keeps names distinct within a row: the second line of
        // item a1 is shop-repair-line-1-a1.
        line->setObjectName(u"shop-repair-line-"_s + QString::number(i) + u"-"_s + id);
        texts->addWidget(line);
    }
    texts->addStretch(1);
    layout->addLayout(texts, 1);
    layout->addSpacing(16);
    RichImageButton::Options options;
    options.emphasized = true;
    auto* repair = new RichImageButton(m_kit, kCraftIcon, options, u"修復する"_s, {}, u"shop-repair-action-"_s + id);
    // Stays empty for a piece that isRepairable turns down. The button is still built and bound,
    // so the card keeps the same layout.
    std::function<void()> command;
    if (isRepairable(piece.durabilityPercent, piece.repairCount)) {
        // Holds copies of the callback and target instead of this, because the button can outlive
        // the object that built it. The inner check matters since calling an empty std::function
        // throws.
        command = [onRepair = m_actions.repair, target = repairTargetId(item)] {
            if (onRepair)
                onRepair(target);
        };
    }
    m_pressGuard.bind(repair, std::move(command));
    layout->addWidget(repair, 0, Qt::AlignTop);
    ListCardOptions card;
    card.key = u"shop-repair-"_s + id;
    return buildInteractiveListCard(body, true, std::move(card));
}

QWidget* EquipmentRepairDialog::buildContent() const
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(sizedLabel(u"手持ちの装備品を選択してください。"_s, TextRole::bodySmall, 26));
    layout->addSpacing(8);
    const QList<InventoryItemModel> sorted = sortInventoryItems(m_model.items);
    if (sorted.isEmpty()) {
        QLabel* empty = styledLabel(u"手持ちの装備品はありません。"_s, sizedTextStyle(TextRole::bodySmall, 24),
                                    u"shop-repair-empty"_s);
        empty->setAlignment(Qt::AlignCenter);
        // The message takes the same stretch as the list would, which keeps the fee line at the
        // bottom in both cases.
        layout->addWidget(empty, 1);
    } else {
        QList<QWidget*> rows;
        for (const InventoryItemModel& item : sorted)
            rows.append(buildRepairRow(item));
        auto* list = new QWidget;
        auto* column = new QVBoxLayout(list);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(buildTwoColumnList(rows, true));
        // Takes up the spare height, so a short list stays at the top of the scroll area instead
        // of spreading out.
        column->addStretch(1);
        layout->addWidget(verticalScrollView(u"shop-repair-list"_s, list), 1);
    }
    layout->addSpacing(8);
    // The same rate is passed to repairRowText for each card, so the fee line and the rows work
    // from one figure.
    QLabel* fee = sizedLabel(u"修繕費 "_s + formatSilver(m_model.shop.repairFeePerPercentSilver) + u" / 耐久1%"_s,
                             TextRole::bodySmall, kTextSize);
    fee->setObjectName(u"shop-repair-fee"_s);
    layout->addWidget(fee);
    // A fixed 912 by 518 box keeps the content the same size whether the list is empty, short or
    // long.
    return sizedBox(QSize(kContentWidth, kContentHeight), content);
}

FramedDialog* EquipmentRepairDialog::build() const
{
    DialogImageButton* close = dialogCloseButton(m_kit);
    close->setObjectName(u"shop-repair-dialog-close"_s);
    FramedDialogOptions options;
    options.width = kWidth;
    options.maxWidth = kMaxWidth;
    options.key = u"shop-repair-dialog"_s;
    return new FramedDialog(m_kit, buildHeading(), buildContent(), {close}, options);
}

} // namespace ov
