/*
 * Turns item, equipment, recipe and learning records into the Japanese texts of the item screens,
 * keeping no state between calls. inventoryItemDetailBlocks goes through the parts of an item that
 * apply and calls the narrower functions for equipment, books and recipes. Names pass through
 * isolated or isolatedJoin before they are set among the fixed labels, and integers through
 * number, so new lines should do the same.
 */
#include "features/home/presentation/items/item_detail_text.h"

#include "core/text/unicode_text.h"
#include "features/home/presentation/character/ability_texts.h"
#include "features/home/presentation/items/equipment_requirement_text.h"
#include "features/home/presentation/items/item_vocabulary.h"

using namespace Qt::StringLiterals;

namespace ov {

namespace {

// A blank, U+00B7 and a blank.
const QString kSeparator = u" \u00B7 "_s;

// Ignores the locale, so 12000 stays 12000 without a group separator.
QString number(std::int64_t value)
{
    return QString::number(value);
}

// Serves both the collection and the unlocking record, which need only a name, a level and
// requirements in common.
template <typename Learning>
QString skillLearningSummary(const Learning& learning)
{
    return u"習得対象："_s + isolated(learning.name) + u" Lv."_s + number(learning.level) + u'\n'
           + equipmentRequirementText(learning.requirements);
}

// "耐久 97.50% · 修繕 3/5"
QString durabilityAndRepairs(const EquipmentModel& piece)
{
    return u"耐久 "_s + durabilityPercentText(piece.durabilityPercent) + u"%"_s + kSeparator + u"修繕 "_s
           + number(piece.repairCount) + u"/"_s + number(piece.maxRepairCount);
}

QString recipeMaterialLine(const CraftMaterialModel& material)
{
    // A material may accept several items, which are listed with slashes; the ids stand in only
    // when the list of names is empty.
    const QStringList names = material.acceptedItemNames();
    return u"素材："_s + isolatedJoin(names.isEmpty() ? material.acceptedItemIds() : names, u" / ") + u" ×"_s
           + number(material.quantity);
}

} // namespace

QString itemNames(const QList<InventoryItemModel>& items)
{
    QStringList names;
    names.reserve(items.size());
    for (const InventoryItemModel& item : items)
        names.append(isolated(item.name) + u"×"_s + number(item.quantity));
    return names.join(u"、"_s);
}

QString inventoryEquipmentStatLine(const EquipmentModel& piece)
{
    QString line;
    // An empty artisanSlot marks a piece that is no tool. A tool's line starts directly with the
    // first stat, so the separator belongs to the category part.
    if (piece.artisanSlot.isEmpty())
        line = u"分類 "_s + equipmentCategoryLabel(piece.category, piece.slot) + kSeparator;
    // The four combat values come from the effective getters, while weight and delay are the plain
    // fields.
    return line + u"継戦能力 "_s + number(piece.effectiveCp()) + kSeparator + u"攻撃力 "_s
           + number(piece.effectiveAttackPower()) + kSeparator + u"防御力 "_s + number(piece.effectiveDefensePower())
           + kSeparator + u"理力 "_s + number(piece.effectiveForcePower()) + kSeparator + u"重さ "_s
           + number(piece.weight) + kSeparator + u"遅延 "_s + number(piece.delayMs) + u"ms"_s;
}

QString inventoryEquipmentDetail(const EquipmentModel& piece)
{
    QStringList lines;
    lines.append(piece.artisanSlot.isEmpty() ? u"分類："_s + equipmentCategoryLabel(piece.category, piece.slot)
                                             : u"部位："_s + equipmentSlotLabel(piece.artisanSlot));
    lines.append(equipmentRequiredAttributesText(piece.requirements));
    lines.append(durabilityAndRepairs(piece) + kSeparator + u"品質 "_s + qualityDisplayText(piece.quality));
    lines.append(inventoryEquipmentStatLine(piece));
    // Without effects the line is left out, so no label stands alone.
    if (!piece.additionalEffects.isEmpty()) {
        QStringList effects;
        for (const CraftedEffectModel& effect : piece.additionalEffects)
            effects.append(effect.name);
        lines.append(u"追加効果："_s + isolatedJoin(effects, u"・"));
    }
    return lines.join(u'\n');
}

QString inventoryEquipmentSlotLabel(const EquipmentModel* piece, const QString& slot)
{
    QString label = equipmentSlotLabel(slot) + u"："_s + (piece ? isolated(piece->name) : u"未装備"_s);
    // The null test comes first because an empty slot has no piece to ask.
    if (piece && piece->isTwoHanded())
        label += u"（両手武器）"_s;
    return label;
}

QString inventoryEquipmentSlotDescription(const EquipmentModel* piece, const QString& slot)
{
    if (!piece)
        return u"未装備"_s;
    return durabilityAndRepairs(*piece) + u'\n' + equipmentSlotSummaryText(*piece, slot);
}

QString learningItemSummary(const InventoryItemModel& item)
{
    // The first record present wins, so an item with more than one shows a single text. Only the
    // other two kinds print a level in the first line.
    if (item.learning)
        return u"習得対象："_s + isolated(item.learning->name) + u'\n' + abilityRequirementText(&*item.learning);
    if (item.collectionLearning)
        return skillLearningSummary(*item.collectionLearning);
    if (item.unlockingLearning)
        return skillLearningSummary(*item.unlockingLearning);
    return {};
}

QList<CraftMaterialModel> inventoryRecipeMaterials(const CraftRecipeModel& recipe)
{
    QList<CraftMaterialModel> materials;
    for (const CraftOptionModel& option : recipe.availableCraftOptions())
        materials.append(option.materials);
    // The recipe's own list replaces the options' materials and is never added to them. Equal
    // materials are not merged: options with 2 and 3 materials give 5 entries.
    return materials.isEmpty() ? recipe.materials : materials;
}

QStringList inventoryItemDetailBlocks(const InventoryItemModel& item)
{
    // This block is always there, so the result is never empty.
    QStringList blocks{u"種類："_s + inventoryItemKindLabel(item.kind) + u"\n数量："_s + number(item.quantity)};
    if (!item.description.isEmpty())
        blocks.append(item.description);
    // The record is dereferenced unchecked, which relies on isEquipment being true only when it is
    // set; the recipe below relies on isRecipe in the same way.
    if (item.isEquipment()) {
        const EquipmentModel& piece = *item.equipment;
        QString block;
        // The slot a piece is worn in goes before the slot it is made for. A tool that is not worn
        // gets no line here, since inventoryEquipmentDetail opens with its slot.
        if (!item.equippedSlot.isEmpty())
            block = u"装備中："_s + equipmentSlotLabel(item.equippedSlot, piece.isTwoHanded()) + u'\n';
        else if (piece.artisanSlot.isEmpty())
            block = u"部位："_s + equipmentSlotLabel(piece.slot, piece.isTwoHanded()) + u'\n';
        blocks.append(block + inventoryEquipmentDetail(piece));
    }
    if (item.isLearningItem())
        blocks.append(learningItemSummary(item));
    if (item.isConsumableRecovery())
        blocks.append(u"CP回復："_s + number(item.cpRecovery));
    if (item.isRecipe()) {
        const CraftRecipeModel& recipe = *item.recipe;
        QStringList lines{u"完成品："_s
                          + isolated(recipe.resultItemName.isEmpty() ? recipe.resultItemId : recipe.resultItemName)};
        for (const CraftMaterialModel& material : inventoryRecipeMaterials(recipe))
            lines.append(recipeMaterialLine(material));
        blocks.append(lines.join(u'\n'));
    }
    return blocks;
}

} // namespace ov
