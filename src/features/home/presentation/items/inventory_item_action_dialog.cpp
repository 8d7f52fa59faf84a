/*
 * Shows one stack in detail and offers the commands that fit it. inventoryItemActionDialogModel()
 * finds the stack's present state and, for equipment, asks the client about repair; entries() then
 * derives the commands from that model, and buildContent() sets them as cards under the detail
 * text. A command is bound to a copy of the stack when its entry is made, so it acts on what the
 * dialog showed. A missing callback runs through the same path and ends as a disabled card.
 */
#include "features/home/presentation/items/inventory_item_action_dialog.h"

#include "core/presentation/app_theme.h"
#include "features/game/application/game_client.h"
#include "features/game/presentation/plain_text_block.h"
#include "features/home/presentation/items/item_detail_text.h"
#include "features/home/presentation/items/item_display.h"
#include "features/home/presentation/items/item_vocabulary.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/list_cards.h"
#include "features/home/presentation/kit/two_column_list.h"

#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

// One size for every text of the dialog.
constexpr double kTextSize = 22;
constexpr int kBlockGap = 8;

// A QFrame line takes its colour from the palette's WindowText, which is why that role is set
// rather than a background.
QWidget* divider()
{
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, AppTheme::standard().colors.outlineVariant);
    line->setPalette(palette);
    return line;
}

} // namespace

InventoryItemActionDialogModel inventoryItemActionDialogModel(const GameClient& client,
                                                              const InventoryItemActionDialogState& state)
{
    InventoryItemActionDialogModel model;
    // Looked up anew each time, so a changed quantity or a piece put on meanwhile shows. When the
    // stack is gone, for example after its last item was used, the copy from the opening keeps the
    // dialog filled.
    model.item = itemWithInstanceId(inventoryItemsForDisplay(client), state.opening.instanceId)
                     .value_or(state.opening);
    // Other items keep the defaults, an empty summary and no repair.
    if (model.item.isEquipment()) {
        model.repairSummary = client.repairMaterialSummary(model.item);
        model.canRepair = client.canRepairEquipmentWithMaterials(model.item);
    }
    return model;
}

InventoryItemActionDialog::InventoryItemActionDialog(const KitServices& kit, InventoryItemActionDialogModel model,
                                                     InventoryItemActionDialogActions actions)
    : m_kit(kit), m_model(std::move(model)), m_actions(std::move(actions))
{
}

InventoryItemActionDialog::Action
InventoryItemActionDialog::onItem(const std::function<void(const InventoryItemModel&)>& action) const
{
    // An empty action has to stay empty. Wrapped in the lambda below it would count as present,
    // buildEntry() would draw the entry enabled, and a press would call an empty std::function,
    // which throws.
    if (!action)
        return {};
    // Holds its own copy of the item and of the callback, since it runs after the dialog has
    // closed.
    return [action, item = m_model.item] { action(item); };
}

QList<InventoryItemActionDialog::Entry> InventoryItemActionDialog::entries() const
{
    const InventoryItemModel& item = m_model.item;
    const QString actions = u"assets/images/actions/"_s;
    const bool worn = !item.equippedSlot.isEmpty();
    QList<Entry> shown;
    // Putting on and taking off share one entry, key and callback; only the title follows `worn`,
    // so the receiver has to tell from the item which of the two is meant.
    if (item.isEquipment())
        shown.append({u"inventory-item-action-equip"_s, worn ? u"装備を外す"_s : u"装備する"_s, QString(),
                      inventoryItemIconAsset(item), onItem(m_actions.toggleEquipment)});
    if (item.canUse()) {
        // The first match wins: a raw link stone, then a recovery item, and whatever else can be
        // used gets its learning summary. A recovery of 50 reads CP回復：50.
        const QString subtitle = item.isLinkStoneRaw()          ? u"使うと新しいリンクストーンを作成します"_s
                                 : item.isConsumableRecovery() ? u"CP回復："_s + QString::number(item.cpRecovery)
                                                               : learningItemSummary(item);
        shown.append({u"inventory-item-action-use"_s, u"使う"_s, subtitle, actions + u"statusDetails.png"_s,
                      onItem(m_actions.use)});
    }
    if (item.isFashion())
        shown.append({u"inventory-item-action-fashion"_s, u"このファッションを着用"_s, u"画像と顔アイコンをセットで変更"_s,
                      actions + u"characterImage.png"_s, onItem(m_actions.wearFashion)});
    // isEquipment() is asked before `equipment` is dereferenced. A piece that lists no repair
    // materials gets no entry at all; one whose repair the client does not allow now keeps its
    // entry and summary, but without an action.
    if (item.isEquipment() && !item.equipment->repairMaterials.isEmpty())
        shown.append({u"inventory-item-action-repair"_s, u"素材で修復"_s, m_model.repairSummary,
                      actions + u"craft.png"_s, m_model.canRepair ? onItem(m_actions.repair) : Action()});
    // A worn piece has no delete entry until it is taken off, and a link stone has none even when
    // it is marked deletable.
    if (item.deletable && item.kind != u"link_stone" && !worn)
        shown.append({u"inventory-item-action-delete"_s, u"1個削除"_s, QString(), actions + u"delete.png"_s,
                      onItem(m_actions.remove)});
    return shown;
}

QWidget* InventoryItemActionDialog::buildEntry(const Entry& entry) const
{
    ListRow row;
    row.key = entry.key;
    row.leading = buildDialogCardIcon(m_kit, entry.iconAsset);
    row.title = styledLabel(entry.title, sizedTextStyle(TextRole::titleMedium, kTextSize));
    // An empty subtitle adds no block, so the row has no blank second line.
    if (!entry.subtitle.isEmpty()) {
        PlainTextBlock* subtitle = sizedTextBlock(entry.subtitle, TextRole::bodySmall, kTextSize);
        subtitle->setObjectName(entry.key + u"-subtitle"_s);
        row.subtitle = subtitle;
    }
    const bool enabled = bool(entry.action);
    row.enabled = enabled;
    // Both settings belong to enabled entries only, so that a disabled one neither closes the
    // dialog nor runs anything. The empty QVariant means that closing carries no result; the
    // command goes through onTap.
    if (enabled) {
        row.closesDialogWith = QVariant();
        row.onTap = entry.action;
    }
    ListCardOptions card;
    card.key = entry.key;
    return buildInteractiveListCard(std::move(row), enabled, std::move(card));
}

QWidget* InventoryItemActionDialog::buildContent() const
{
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const InventoryItemModel& item = m_model.item;
    const QStringList blocks = inventoryItemDetailBlocks(item);
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        // The gap goes between blocks only: three blocks have two gaps, 16 in all.
        if (i > 0)
            layout->addSpacing(kBlockGap);
        // The stat parts of a piece's detail stay whole on their lines.
        const bool stats = item.isEquipment() && blocks[i].contains(u" \u00B7 "_s);
        // The spaced middle dot is what marks a block as stats, so the detail text and this test
        // must use the same separator. Blocks without it, and every block of an item that is not
        // equipment, are shown unchanged.
        PlainTextBlock* block =
            sizedTextBlock(stats ? statSummaryForDisplay(blocks[i]) : blocks[i], TextRole::bodySmall, kTextSize);
        block->setObjectName(u"inventory-item-detail-"_s + QString::number(i));
        layout->addWidget(block);
    }
    const QList<Entry> shown = entries();
    // With nothing to offer, the divider and the heading are left out as well, and the text ends
    // the dialog.
    if (!shown.isEmpty()) {
        layout->addSpacing(12);
        layout->addWidget(divider());
        layout->addSpacing(12);
        TextStyle heading = sizedTextStyle(TextRole::titleSmall, kTextSize);
        heading.weight = QFont::Bold;
        layout->addWidget(styledLabel(u"操作"_s, heading, u"inventory-item-actions-heading"_s));
        layout->addSpacing(8);
        QList<QWidget*> cards;
        for (const Entry& entry : shown)
            cards.append(buildEntry(entry));
        layout->addWidget(buildStandardCardColumn(cards));
    }
    // Text and commands scroll together within 680 x 480, so a long description can push the
    // commands below the visible part.
    return boundedScrollView(u"inventory-item-detail-scroll"_s, column, kContentBounds);
}

QWidget* InventoryItemActionDialog::buildHeadingTitle() const
{
    auto* title = new QWidget;
    auto* lines = new QVBoxLayout(title);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    lines->addWidget(makeHeadingTitle(u"アイテム詳細"_s));
    QLabel* name = makeHeadingTitle(m_model.item.name);
    name->setObjectName(u"inventory-item-detail-name"_s);
    lines->addWidget(name);
    return title;
}

// The icon comes from the same item as the name and the text, so all three follow the stack the
// model settled on.
FramedDialog* InventoryItemActionDialog::build() const
{
    auto* heading = new DialogHeading(m_kit, buildHeadingTitle(), inventoryItemIconAsset(m_model.item), Qt::AlignTop);
    return buildClosableFrame(m_kit, u"inventory-item-dialog"_s, kMaxWidth, heading, buildContent());
}

} // namespace ov
