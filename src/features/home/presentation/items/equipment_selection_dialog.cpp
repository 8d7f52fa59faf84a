/*
 * Builds the dialog that changes what is worn in one equipment slot.
 * equipmentSelectionDialogModel() takes a snapshot from the client, and the dialog then draws from
 * that snapshot alone: a heading, a card to take the worn piece off and a card for each candidate.
 * Taps leave through the two action callbacks, so this code sends nothing itself. The slot name
 * goes along from the model to the heading, the unequip card's key and the equip callback.
 */
#include "features/home/presentation/items/equipment_selection_dialog.h"

#include "core/presentation/app_theme.h"
#include "core/text/unicode_text.h"
#include "features/game/application/game_client.h"
#include "features/game/presentation/plain_text_block.h"
#include "features/home/presentation/items/equipment_slot_rules.h"
#include "features/home/presentation/items/item_card_text.h"
#include "features/home/presentation/items/item_display.h"
#include "features/home/presentation/items/item_vocabulary.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/kit_symbols.h"
#include "features/home/presentation/kit/list_cards.h"
#include "features/home/presentation/kit/one_line_text.h"
#include "features/home/presentation/kit/two_column_list.h"

#include <QLabel>
#include <QScrollArea>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QString kBagIcon = u"assets/images/actions/items.png"_s;
constexpr double kTitleSize = 24;
constexpr double kSubtitleSize = 20;
constexpr int kCheckSize = 24;

OneLineText* cardTitle(const QString& text)
{
    return new OneLineText(text, itemCardTextStyle(TextRole::titleMedium, kTitleSize), true);
}

} // namespace

EquipmentSelectionDialogModel equipmentSelectionDialogModel(const GameClient& client, const QString& slot)
{
    // Both the worn piece and the candidates are picked from this one list, so they describe the
    // same moment.
    const RecordList<InventoryItemModel> displayItems = inventoryItemsForDisplay(client);
    const std::optional<CharacterModel>& character = client.character();
    // Without a character the rules get a null pointer, which skips their checks against worn hand
    // pieces. The pointer aims into the client's own character and is used for this call only.
    return {slot, wornItemForSlot(displayItems, slot),
            equipmentCandidatesForSlot(displayItems, character ? &*character : nullptr, slot)};
}

EquipmentSelectionDialog::EquipmentSelectionDialog(const KitServices& kit, EquipmentSelectionDialogModel model,
                                                   EquipmentSelectionDialogActions actions)
    : m_kit(kit), m_model(std::move(model)), m_actions(std::move(actions))
{
}

QString EquipmentSelectionDialog::headingIconAsset() const
{
    if (m_model.worn)
        return inventoryItemIconAsset(*m_model.worn);
    if (!m_model.candidates.isEmpty())
        return inventoryItemIconAsset(m_model.candidates.first());
    // Reached when nothing is worn and nothing fits, the same case in which buildContent() shows
    // its single line of text.
    return kBagIcon;
}

DialogHeading* EquipmentSelectionDialog::buildHeading() const
{
    return new DialogHeading(m_kit, u"装備変更："_s + equipmentSlotLabel(m_model.slot), headingIconAsset(),
                             Qt::AlignVCenter);
}

QWidget* EquipmentSelectionDialog::buildUnequipCard(const InventoryItemModel& worn) const
{
    ListRow row;
    row.key = u"inventory-equipment-unequip-"_s + m_model.slot;
    row.leading = buildDialogCardIcon(m_kit, FramedDialog::kCancelImage);
    row.title = cardTitle(u"装備を外す"_s);
    row.subtitle = new OneLineText(worn.name, itemCardTextStyle(TextRole::bodySmall, kSubtitleSize), true);
    // The result is an empty variant, since the choice travels through the action and not through
    // the dialog's result.
    row.closesDialogWith = QVariant();
    // Captures copies of the callback and the piece, not this object, so a tap does not need the
    // builder to be alive still. With an unset callback nothing is called.
    row.onTap = [unequip = m_actions.unequip, worn] {
        if (unequip)
            unequip(worn);
    };
    ListCardOptions card;
    card.key = row.key;
    return buildInteractiveListCard(std::move(row), true, std::move(card));
}

QWidget* EquipmentSelectionDialog::buildCandidateCard(const InventoryItemModel& item) const
{
    // A candidate can be the piece already worn here; this one flag sets its mark, its suffix and
    // whether it can be tapped.
    const bool wornHere = isEquipmentEquippedForSlot(item, m_model.slot);
    ListRow row;
    row.key = u"inventory-equipment-option-"_s + item.instanceId;
    row.leading = buildDialogCardIcon(m_kit, inventoryItemIconAsset(item));
    row.title = cardTitle(wornHere ? isolated(item.name) + u"（装備中）"_s : item.name);
    // Reads through the item's equipment, so each candidate must be a piece of equipment;
    // equipmentCandidatesForSlot() lets nothing else in.
    auto* summary = new PlainTextBlock(statSummaryForDisplay(equipmentChangeSummaryText(*item.equipment, m_model.slot)),
                                       itemCardTextStyle(TextRole::bodySmall, kSubtitleSize));
    summary->setObjectName(u"inventory-equipment-option-summary-"_s + item.instanceId);
    row.subtitle = summary;
    row.selected = wornHere;
    ListCardOptions card;
    card.key = row.key;
    if (wornHere) {
        // Shown, marked, and not to be chosen again.
        card.centerTrailingIndicator = new SymbolIcon(KitSymbol::check, kCheckSize, AppTheme::standard().colors.primary);
    } else {
        card.centerTrailingChevron = true;
        row.closesDialogWith = QVariant();
        row.onTap = [equip = m_actions.equip, item, slot = m_model.slot] {
            if (equip)
                equip(item, slot);
        };
    }
    // Room for the mark at the centre right.
    row.contentInset = QMargins(16, 8, 24 + kCheckSize + ListCard::kIndicatorInset, 8);
    // The row is moved from here, so the card's key had to be copied out of it before.
    return buildInteractiveListCard(std::move(row), !wornHere, std::move(card));
}

QWidget* EquipmentSelectionDialog::buildContent() const
{
    // Both have to be missing: a worn piece with no candidates still gets its card for taking it
    // off.
    if (!m_model.worn && m_model.candidates.isEmpty()) {
        // One line: the frame shrinks around it.
        return styledLabel(u"この部位に装備できるアイテムはありません。"_s, sizedTextStyle(TextRole::bodySmall, 24),
                           u"inventory-equipment-empty"_s);
    }
    QList<QWidget*> cards;
    if (m_model.worn)
        cards.append(buildUnequipCard(*m_model.worn));
    for (const InventoryItemModel& item : m_model.candidates)
        cards.append(buildCandidateCard(item));
    return boundedScrollView(u"inventory-equipment-scroll"_s, buildStandardCardColumn(cards), kListBounds);
}

FramedDialog* EquipmentSelectionDialog::build() const
{
    return buildClosableFrame(m_kit, u"equipment-selection-dialog"_s, kMaxWidth, buildHeading(), buildContent());
}

} // namespace ov
