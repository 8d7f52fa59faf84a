/*
 * Holds the shop's decisions and texts apart from any widget: names, prices, icons, detail lines,
 * purchase options, buy-back pairs and repair costs. The functions work from their arguments and
 * keep no state, so dialogs may call them in any order. Detail texts are gathered as a list of
 * ShopDetailLine, with small helpers appending one block each and the public functions choosing
 * blocks and dividers. Names fall back step by step to ids when blank. Repair costs are computed
 * in integers, with clamping to the 64-bit range.
 */
#include "features/home/presentation/economy/shop_rules.h"

#include "core/text/money_text.h"
#include "core/text/unicode_text.h"
#include "features/game/data/ability/ability_labels.h"
#include "features/game/data/chat/chat_stamps.h"
#include "features/home/presentation/character/ability_texts.h"
#include "features/home/presentation/items/craft_labels.h"
#include "features/home/presentation/items/equipment_requirement_text.h"
#include "features/home/presentation/items/item_display.h"
#include "features/home/presentation/items/item_vocabulary.h"

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

// Wide enough for the product of any two 64-bit values. __extension__ keeps pedantic builds from
// warning about a type outside the standard.
__extension__ typedef __int128 WideInteger;

// The fixed-point scale of the repair cost: one percent is counted as 1,000,000 units.
constexpr std::int64_t kMillionths = 1'000'000;
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();

QString number(std::int64_t value)
{
    return QString::number(value);
}

ShopDetailLine row(const QString& label, const QString& value)
{
    return ShopDetailLine::row(label, value);
}

ShopDetailLine divider()
{
    return ShopDetailLine::divider();
}

// An equipment piece with a non-empty artisan slot. The answer decides throughout whether that
// slot or the ordinary category and slot describe the product.
bool isArtisanPiece(const ShopProductModel& product)
{
    return product.equipment && !product.equipment->artisanSlot.isEmpty();
}

QString categoryText(const ShopProductModel& product)
{
    if (isArtisanPiece(product))
        return equipmentSlotLabel(product.equipment->artisanSlot);
    return equipmentCategoryLabel(product.equipmentCategory, shopProductSlot(product));
}

// The first part present wins, in this order, and the others are ignored. A product with both a
// learning and an equipment part thus shows the requirement of the learning. With none of the
// parts the text is empty and callers drop the line.
QString requirementText(const ShopProductModel& product)
{
    if (product.learning)
        return abilityRequirementText(&*product.learning);
    if (product.collectionLearning)
        return equipmentRequirementText(product.collectionLearning->requirements);
    if (product.unlockingLearning)
        return equipmentRequirementText(product.unlockingLearning->requirements);
    if (product.equipment)
        return equipmentRequirementText(product.equipment->requirements);
    if (product.recipe)
        return equipmentRequirementText(product.recipe->requirements);
    return {};
}

// The name of what an option makes: its own, else the recipe's result, else
// its item id.
QString optionResultName(const CraftRecipeModel& recipe, const CraftOptionModel& option)
{
    // Tested after trimming, so a name made of spaces counts as missing and the next source is
    // tried. The result can still be empty if all three are blank.
    if (!option.itemName.trimmed().isEmpty())
        return option.itemName.trimmed();
    if (!recipe.resultItemName.trimmed().isEmpty())
        return recipe.resultItemName.trimmed();
    return option.itemId.trimmed();
}

// The main values are listed even at zero, so that pieces can be compared line by line; the
// artisan values further down appear only when positive.
void appendEquipmentLines(QList<ShopDetailLine>& lines, const EquipmentModel& piece)
{
    lines.append({ShopDetailLine::Kind::sectionTitle, u"ステータス"_s, {}});
    lines.append(row(u"継戦能力"_s, number(piece.cp)));
    lines.append(row(u"攻撃力"_s, number(piece.attackPower)));
    lines.append(row(u"防御力"_s, number(piece.defensePower)));
    lines.append(row(u"理力"_s, number(piece.forcePower)));
    lines.append(row(u"重さ"_s, number(piece.weight)));
    lines.append(row(u"遅延"_s, number(piece.delayMs) + u"ms"_s));
    lines.append(row(u"装備条件"_s, equipmentRequirementText(piece.requirements)));
    lines.append(row(u"初期耐久"_s, durabilityPercentText(piece.durabilityPercent) + u"%"_s));
    // Always two decimals: 0.5 reads "0.50% / 回".
    lines.append(row(u"消耗"_s, QString::number(piece.wearPerActionPercent, 'f', 2) + u"% / 回"_s));
    lines.append(row(u"最大修繕回数"_s, number(piece.maxRepairCount) + u"回"_s));
    const std::pair<QString, std::int64_t> artisanValues[] = {
        {u"工作技術力"_s, piece.effectiveWorkTechnique()}, {u"工作安定性"_s, piece.effectiveWorkStability()},
        {u"錬金技術力"_s, piece.alchemyTechnique},         {u"錬金安定性"_s, piece.alchemyStability},
        {u"調理技術力"_s, piece.cookingTechnique},         {u"調理安定性"_s, piece.cookingStability},
    };
    // A piece without work, alchemy or cooking values gets none of these rows.
    for (const auto& [label, value] : artisanValues) {
        if (value > 0)
            lines.append(row(label, number(value)));
    }
}

// Writes skill and requirement once, then a group for each available option: the result with its
// count, its description if there is one, and a row per material.
void appendRecipeLines(QList<ShopDetailLine>& lines, const CraftRecipeModel& recipe)
{
    const QString skill = craftSkillLabel(recipe);
    if (!skill.isEmpty())
        lines.append(row(u"職人スキル"_s, skill));
    lines.append(row(u"使用条件"_s, equipmentRequirementText(recipe.requirements)));
    for (const CraftOptionModel& option : recipe.availableCraftOptions()) {
        lines.append(row(u"完成品"_s, isolated(optionResultName(recipe, option)) + u" ×"_s + number(option.quantity)));
        if (!option.itemDescription.isEmpty())
            lines.append(row(u"完成品の説明"_s, option.itemDescription));
        for (const CraftMaterialModel& material : option.materials) {
            // Materials may accept several items. Their names are joined as alternatives, and the
            // ids take over when no name is known: items A and B with a quantity of 3 read "A / B
            // ×3".
            const QStringList names = material.acceptedItemNames();
            const QString accepted = isolatedJoin(names.isEmpty() ? material.acceptedItemIds() : names, u" / ");
            lines.append(row(u"必要素材"_s, accepted + u" ×"_s + number(material.quantity)));
        }
    }
}

} // namespace

// Adds no divider of its own, so a caller that already has lines must put one in first. Name,
// element, interval, CP cost and requirement are always written; the other rows depend on the
// ability having a value for them.
void appendShopAbilityLines(QList<ShopDetailLine>& lines, const AbilityModel& ability)
{
    lines.append(row(u"習得対象"_s, ability.name));
    if (!ability.description.isEmpty())
        lines.append({ShopDetailLine::Kind::description, {}, ability.description});
    if (ability.isMagic()) {
        // The row is left out when the school has no label, rather than shown with an empty value.
        const QString school = magicSchoolLabel(ability.magicSchool);
        if (!school.isEmpty())
            lines.append(row(u"魔法体系"_s, school));
    }
    lines.append(row(u"属性"_s, elementLabel(ability.element)));
    if (!ability.effectType.isEmpty())
        lines.append(row(u"効果"_s, abilityEffectLabel(ability.effectType)));
    // Zero or less means there is nothing to show here, and the same test guards the count, power
    // and rate rows.
    if (ability.durationTurns > 0)
        lines.append(row(u"効果ターン"_s, number(ability.durationTurns) + u"ターン"_s));
    if (ability.effectCount > 0)
        lines.append(row(u"無効化回数"_s, number(ability.effectCount) + u"回"_s));
    if (abilityPowerValue(ability) > 0)
        lines.append(row(abilityPowerLabel(ability), formatAbilityPowerValue(ability)));
    lines.append(row(u"間隔"_s, number(ability.intervalMs) + u"ms"_s));
    if (ability.powerRate > 0)
        lines.append(row(u"威力"_s, number(ability.powerRate) + u"%"_s));
    lines.append(row(u"CP消費"_s, number(ability.cpCost)));
    lines.append(row(u"使用条件"_s, abilityRequirementText(&ability)));
}

// Starts with its own divider, unlike appendShopAbilityLines, so callers must not add another
// before it.
void appendShopSkillLines(QList<ShopDetailLine>& lines, const QString& name, std::int64_t level,
                          const EquipmentRequirementsModel& requirements)
{
    lines.append(divider());
    lines.append(row(u"習得対象"_s, isolated(name) + u" Lv."_s + number(level)));
    lines.append(row(u"使用条件"_s, equipmentRequirementText(requirements)));
}

// Returns a copy in unchanged order, whatever the name suggests. Counter and buy-back list both go
// through here, so a change of order would reach both.
QList<ShopProductModel> sortShopProducts(const QList<ShopProductModel>& products)
{
    return QList<ShopProductModel>(products.cbegin(), products.cend());
}

// Category and slot matter for equipment alone. A kind not listed here, including an empty one,
// ends at the general items icon.
QString shopProductIconAsset(const QString& itemKind, const QString& equipmentCategory, const QString& slot)
{
    if (itemKind == u"equipment")
        return equipmentIconAssetForCategory(equipmentCategory, slot);
    if (itemKind == u"guidebook" || itemKind == u"spellbook" || itemKind == u"recipe")
        return u"assets/images/itemIcons/book.png"_s;
    if (itemKind == u"material" || itemKind == u"consumable" || itemKind == u"bag")
        return u"assets/images/itemIcons/item.png"_s;
    if (itemKind == u"link_stone_raw")
        return u"assets/images/actions/friendLink.png"_s;
    if (itemKind == u"fashion")
        return u"assets/images/actions/characterImage.png"_s;
    if (itemKind == u"chat_stamp_set")
        return u"assets/images/actions/chat.png"_s;
    return u"assets/images/actions/items.png"_s;
}

// Gold comes before silver, joined by a slash. The text is empty when neither currency is
// accepted, and the counter then leaves the price line out.
QString shopPriceText(const ShopProductModel& product)
{
    QStringList parts;
    if (product.canBuyWithGold())
        parts.append(formatPremiumGold(product.priceGold));
    if (product.canBuyWithSilver())
        parts.append(formatSilver(product.silverPrice()));
    return parts.join(u" / "_s);
}

// The lookup by item id happens only for a truly empty name. A name of spaces passes through,
// which is why callers trim before testing the result.
QString shopProductName(const ShopProductModel& product)
{
    return product.itemName.isEmpty() ? shopItemName(product.itemId) : product.itemName;
}

QString shopProductRowName(const ShopProductModel& product)
{
    const QString name = shopProductName(product);
    QString shown = name.trimmed().isEmpty() ? product.itemId : name;
    // The count is shown from two pieces up: a pack of 5 reads as the name followed by "（5個）", a
    // single piece as the name alone.
    if (product.quantity >= 2)
        shown = isolated(shown) + u"（"_s + number(product.quantity) + u"個）"_s;
    return shown;
}

// Differs from the row name in that it returns the trimmed name and leaves out the quantity, which
// the overview lines give in a row of their own.
QString shopProductTitle(const ShopProductModel& product)
{
    const QString name = shopProductName(product).trimmed();
    return name.isEmpty() ? product.itemId : name;
}

// Collects the options that have a name and joins them. If none has one, it falls back to the
// recipe's result name, its result id, the name of its alchemy effect, and at last an empty text.
QString shopRecipeCraftResultText(const CraftRecipeModel& recipe)
{
    QStringList results;
    for (const CraftOptionModel& option : recipe.availableCraftOptions()) {
        const QString name = optionResultName(recipe, option);
        if (name.isEmpty())
            continue;
        // A quantity below 1 is not printed; the name then stands alone. The explicit QString
        // gives both branches one type even when + builds a lazy string expression.
        results.append(option.quantity >= 1 ? QString(isolated(name) + u" ×"_s + number(option.quantity)) : name);
    }
    if (results.size() == 1)
        return results.first();
    if (!results.isEmpty())
        return isolatedJoin(results, u"、");
    if (!recipe.resultItemName.trimmed().isEmpty())
        return recipe.resultItemName.trimmed();
    if (!recipe.resultItemId.trimmed().isEmpty())
        return recipe.resultItemId.trimmed();
    return recipe.alchemyEffect ? recipe.alchemyEffect->name : QString();
}

// Gives the artisan slot precedence, so icon and category text follow the same slot for such
// pieces.
QString shopProductSlot(const ShopProductModel& product)
{
    return isArtisanPiece(product) ? product.equipment->artisanSlot : product.equipmentSlot;
}

// The short form for the counter's row: each line appears only if there is something to say, so
// the list can be empty.
QStringList shopProductInfoLines(const ShopProductModel& product)
{
    QStringList lines;
    if (!product.description.isEmpty())
        lines.append(product.description);
    // Needs both the effect and a positive amount. The detail view is wider and lists any positive
    // recovery, with a label that depends on the effect.
    if (product.purchaseEffect == u"cp_recovery" && product.cpRecovery > 0)
        lines.append(u"注文時にCPを"_s + number(product.cpRecovery) + u"回復"_s);
    if (product.itemKind == u"equipment")
        lines.append(u"分類："_s + categoryText(product));
    const QString requirement = requirementText(product);
    if (!requirement.isEmpty())
        lines.append(requirement);
    if (product.recipe) {
        const QString skill = craftSkillLabel(*product.recipe);
        if (!skill.isEmpty())
            lines.append(u"使用職人スキル："_s + isolated(skill));
        const QString result = shopRecipeCraftResultText(*product.recipe);
        if (!result.isEmpty())
            lines.append(u"完成品："_s + isolated(result));
    }
    return lines;
}

// Lists the currencies that the product accepts and the character can pay in. Without a character
// there are no options at all.
QList<ShopPurchaseOption> shopPurchaseOptions(const CharacterModel* character, const QString& keyPrefix,
                                              const ShopProductModel& product)
{
    QList<ShopPurchaseOption> options;
    if (!character)
        return options;
    // The detail view shows one product, so the currency is enough to tell its keys apart. At the
    // counter many rows exist at once and the item id is added: "shop-purchase-silver-" plus the
    // id.
    const bool detail = keyPrefix == u"shop-product-detail-purchase";
    const auto keyFor = [&](const QString& currency) -> QString {
        if (detail)
            return keyPrefix + u"-"_s + currency;
        return keyPrefix + u"-"_s + currency + u"-"_s + product.itemId;
    };
    // A balance equal to the price is enough: 100 silver buys a product at 100. Silver is offered
    // first, although the price text names gold first.
    if (product.canBuyWithSilver() && character->silver >= product.silverPrice())
        options.append({u"silver"_s, keyFor(u"silver"_s)});
    if (product.canBuyWithGold() && character->gold >= product.priceGold)
        options.append({u"gold"_s, keyFor(u"gold"_s)});
    return options;
}

// The facts for the left column of the detail view. The kind row is always present, with a general
// word for an empty kind; the rest depends on the product.
QList<ShopDetailLine> shopProductOverviewLines(const ShopProductModel& product)
{
    QList<ShopDetailLine> lines;
    QStringList prices;
    // Keeps the gold-then-silver order of shopPriceText but puts the name of the currency before
    // each amount.
    if (product.canBuyWithGold())
        prices.append(u"ゴールド "_s + formatPremiumGold(product.priceGold));
    if (product.canBuyWithSilver())
        prices.append(u"シルバー "_s + formatSilver(product.silverPrice()));
    if (!prices.isEmpty())
        lines.append(row(u"価格"_s, prices.join(u" / "_s)));
    if (product.quantity > 1)
        lines.append(row(u"販売数量"_s, number(product.quantity) + u"個"_s));
    lines.append(row(u"種別"_s, product.itemKind.isEmpty() ? u"商品"_s : inventoryItemKindLabel(product.itemKind)));
    if (product.fashion) {
        lines.append(row(u"セット内容"_s, u"キャラクター画像・顔アイコン"_s));
        if (!product.fashion->armorClass.isEmpty())
            lines.append(row(u"装備区分"_s, fashionArmorClassLabel(product.fashion->armorClass)));
    }
    if (product.cpRecovery > 0)
        lines.append(row(product.purchaseEffect == u"cp_recovery" ? u"注文時CP回復"_s : u"CP回復"_s,
                         number(product.cpRecovery)));
    if (product.itemKind == u"equipment") {
        // For an artisan piece the slot says it all; category and element are shown for the other
        // equipment.
        if (isArtisanPiece(product)) {
            lines.append(row(u"部位"_s, equipmentSlotLabel(product.equipment->artisanSlot)));
        } else {
            lines.append(row(u"分類"_s, equipmentCategoryLabel(product.equipmentCategory, product.equipmentSlot)));
            // Without equipment data the piece counts as not two-handed, and the row below uses
            // "none" as its element.
            lines.append(row(u"部位"_s, equipmentSlotLabel(product.equipmentSlot,
                                                            product.equipment && product.equipment->isTwoHanded())));
            lines.append(row(u"属性"_s, elementLabel(product.equipment ? product.equipment->element : u"none"_s)));
        }
    }
    return lines;
}

// Builds the right column's lines block by block. A product may carry several parts at once, so
// dividers depend on what came before.
QList<ShopDetailLine> shopProductStatusLines(const ShopProductModel& product)
{
    QList<ShopDetailLine> lines;
    if (product.equipment)
        appendEquipmentLines(lines, *product.equipment);
    if (product.learning) {
        // A divider is put in only if equipment lines stand above; otherwise the column would open
        // with one.
        if (product.equipment)
            lines.append(divider());
        appendShopAbilityLines(lines, *product.learning);
    }
    if (product.collectionLearning)
        appendShopSkillLines(lines, product.collectionLearning->name, product.collectionLearning->level,
                             product.collectionLearning->requirements);
    if (product.unlockingLearning)
        appendShopSkillLines(lines, product.unlockingLearning->name, product.unlockingLearning->level,
                             product.unlockingLearning->requirements);
    if (product.recipe) {
        // appendRecipeLines writes no divider, so any earlier block has to be checked for here. A
        // new block above the recipe must be added to this condition.
        if (product.equipment || product.learning || product.collectionLearning || product.unlockingLearning)
            lines.append(divider());
        appendRecipeLines(lines, *product.recipe);
    }
    return lines;
}

// Keeps the product's order and drops ids without a definition, so an empty result means there is
// nothing to draw. An id the product lists twice stays in twice.
QStringList shopProductStampIds(const ShopProductModel& product)
{
    QStringList ids;
    for (const QString& id : product.chatStampIds) {
        for (const ChatStampDefinition& stamp : chatStampDefinitions()) {
            if (stamp.id == id)
                ids.append(stamp.id);
        }
    }
    return ids;
}

// Yields a pair for every stack whose item id matches, grouped by product and in bag order within
// it. Two stacks of 5 and 3 of one item give two entries, while a stack of 0 gives none. The
// entries hold copies, so they do not depend on the lists passed in.
QList<BuybackEntry> buybackEntries(const QList<ShopProductModel>& buyProducts, const RecordList<InventoryItemModel>& items)
{
    QList<BuybackEntry> entries;
    for (const ShopProductModel& product : sortShopProducts(buyProducts)) {
        for (const InventoryItemModel& item : items) {
            if (item.itemId == product.itemId && item.quantity > 0)
                entries.append({product, item});
        }
    }
    return entries;
}

// The count is that of this one stack, not of all stacks of the item; the price is for a single
// piece.
QString buybackQuantityText(const ShopProductModel& product, const InventoryItemModel& item)
{
    return u"所持数 "_s + number(item.quantity) + u"個・1個 "_s + formatSilver(product.silverPrice());
}

// Both conditions must hold: 99.9 percent with one repair left is repairable, 100 percent is not,
// nor is any damage once no repair is left.
bool isRepairable(double durabilityPercent, std::int64_t repairsLeft)
{
    return durabilityPercent < 100 && repairsLeft >= 1;
}

// Multiplies the missing durability by the fee and rounds up to whole silver, never below 1 or
// above the 64-bit maximum. At 98.5 percent and a fee of 5, 1,500,000 units make 7,500,000, and
// the ceiling gives 8 silver.
std::int64_t repairCostSilver(double durabilityPercent, std::int64_t feePerPercent)
{
    // The missing durability in whole millionths of a percent: the server's
    // percentages have at most a few decimals, so this is exact where the
    // double product (2.7000000000000028 x 10) would round up a silver.
    const double missing = (100.0 - durabilityPercent) * static_cast<double>(kMillionths);
    std::int64_t millionths = 0;
    // NaN has to be caught first, since it fails both comparisons and would reach llround, whose
    // result is then unspecified. Treated as nothing missing, it ends at the minimum of 1. The
    // bounds of 9.2e18 lie just inside the 64-bit limit of about 9.223e18, so the rounding stays
    // in range.
    if (std::isnan(missing))
        millionths = 0;
    else if (missing >= 9.2e18)
        // Beyond what millionths can count, any fee makes the cost beyond
        // what silver can count.
        return feePerPercent >= 1 ? kInt64Max : 1;
    else if (missing <= -9.2e18)
        millionths = kInt64Min;
    else
        millionths = std::llround(missing);
    // The cast must come before the multiplication; two 64-bit factors would otherwise overflow
    // before the result is widened.
    const WideInteger product = static_cast<WideInteger>(millionths) * feePerPercent;
    // Ceiling division; for a negative product truncation is the ceiling.
    WideInteger cost = product > 0 ? (product + kMillionths - 1) / kMillionths : product / kMillionths;
    // Clamped while still wide, because narrowing a larger value would give a wrong number.
    if (cost > kInt64Max)
        cost = kInt64Max;
    // The minimum also takes in zero and negative products, as from full durability or a fee of 0.
    // Callers that want no price in those cases must test for them first, as shownRepairCost does.
    if (cost < 1)
        cost = 1;
    return static_cast<std::int64_t>(cost);
}

// Gives no value for a piece that cannot be repaired or a fee below 1, where repairCostSilver
// alone would still answer 1.
std::optional<std::int64_t> shownRepairCost(double durabilityPercent, std::int64_t repairsLeft,
                                            std::int64_t feePerPercent)
{
    if (!isRepairable(durabilityPercent, repairsLeft) || feePerPercent < 1)
        return std::nullopt;
    return repairCostSilver(durabilityPercent, feePerPercent);
}

QString repairRowText(const InventoryItemModel& item, std::int64_t feePerPercent)
{
    // An item without equipment data is described from a default piece, so the code below needs no
    // null tests.
    const EquipmentModel piece = item.equipment.value_or(EquipmentModel{});
    QString text = piece.artisanSlot.isEmpty()
                       ? u"分類："_s + equipmentCategoryLabel(piece.category, piece.slot)
                       : u"部位："_s + equipmentSlotLabel(piece.artisanSlot);
    text += u"\n耐久 "_s + durabilityPercentText(piece.durabilityPercent) + u"%・修繕 "_s + number(piece.repairCount)
            + u"/"_s + number(piece.maxRepairCount);
    // repairCount is passed as the repairs left, so the figures above read as left over maximum.
    // At zero left the cost line is dropped.
    if (const std::optional<std::int64_t> cost =
            shownRepairCost(piece.durabilityPercent, piece.repairCount, feePerPercent))
        text += u"\n修繕費 "_s + formatSilver(*cost);
    return text;
}

// Takes the most specific id there is: the item's instance id, then that of its equipment, then
// the equipment's plain id. Callers get an empty string when the item has neither an instance id
// nor equipment.
QString repairTargetId(const InventoryItemModel& item)
{
    if (!item.instanceId.isEmpty())
        return item.instanceId;
    if (item.equipment && !item.equipment->instanceId.isEmpty())
        return item.equipment->instanceId;
    return item.equipment ? item.equipment->id : QString();
}

} // namespace ov
