/*
 * Turns the stored kind, category, slot and stat values of an item into what the player reads: a
 * place in the list, Japanese labels, an icon path and stat lines. Ordering runs in three steps:
 * an item is reduced to a CatalogOrderInput, that to a CatalogSortKey, and compareKeys ranks the
 * keys, so sorting never goes back to the records. Labels and icons look the same words up in
 * constant tables, after older slot names and loose categories have been normalised. The summary
 * builders join their parts with kSeparator, and statSummaryForDisplay later finds the line breaks
 * by that same dot.
 */
#include "features/home/presentation/items/item_vocabulary.h"

#include "core/math/saturating_math.h"
#include "core/text/unicode_text.h"
#include "features/game/data/ability/ability_labels.h"
#include "features/game/data/equipment/equipment_slots.h"
#include "features/home/presentation/items/equipment_requirement_text.h"

#include <algorithm>
#include <numeric>
#include <utility>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QString kIconFolder = u"assets/images/itemIcons/"_s;
const QString kActionFolder = u"assets/images/actions/"_s;
// Between the parts of a stat summary: a blank, U+00B7 and a blank.
const QString kSeparator = u" \u00B7 "_s;

struct KindRow {
    QStringView kind;
    QStringView label;
    QStringView icon; // under assets/images/; empty for equipment (by category)
};

// The position of a row is also its sort rank, so moving or inserting one reorders item lists as
// well as adding a label.
constexpr KindRow kKinds[] = {
    {u"equipment", u"装備", u""},
    {u"consumable", u"消耗品", u"itemIcons/item.png"},
    {u"material", u"素材", u"itemIcons/item.png"},
    {u"bag", u"カバン", u"itemIcons/item.png"},
    {u"guidebook", u"指南書", u"itemIcons/book.png"},
    {u"spellbook", u"魔法書", u"itemIcons/book.png"},
    {u"recipe", u"レシピ", u"itemIcons/book.png"},
    {u"link_stone", u"リンクストーン", u"actions/friendLink.png"},
    {u"link_stone_raw", u"リンクストーン原石", u"actions/friendLink.png"},
    {u"fashion", u"ファッション", u"actions/characterImage.png"},
    {u"chat_stamp_set", u"スタンプセット", u"actions/chat.png"},
};
// One past the last rank, so kinds without a row sort behind the listed ones and tie with each
// other.
constexpr int kOtherKindRank = int(std::size(kKinds));

// The pointer refers into kKinds itself; itemKindSortOrder relies on that when it subtracts the
// start of the table to get the rank.
const KindRow* kindRow(QStringView kind)
{
    for (const KindRow& row : kKinds) {
        if (row.kind == kind)
            return &row;
    }
    return nullptr;
}

// The slot rank table, in order; "hand" shares the right hand's rank.
constexpr QStringView kRankedSlots[] = {
    u"right_hand",
    u"left_hand",
    u"head",
    u"body",
    u"arm",
    u"foot",
    u"accessory",
    u"artisan_work_tool",
    u"artisan_work_stabilizer",
    u"artisan_alchemy_tool",
    u"artisan_alchemy_stabilizer",
    u"artisan_cooking_tool",
    u"artisan_cooking_stabilizer",
    u"artisan_gathering_tool",
    u"artisan_mining_tool",
    u"artisan_logging_tool",
    u"artisan_fishing_tool",
    u"artisan_collection_tool",
};

// Weapon words, searched in this order; the first found decides the rank.
constexpr std::pair<QStringView, int> kWeaponWords[] = {
    {u"sword", 0}, {u"rapier", 0}, {u"剣", 0},   {u"spear", 1},  {u"槍", 1},       {u"staff", 2},   {u"杖", 2},
    {u"hammer", 3}, {u"鎚", 3},     {u"ハンマー", 3}, {u"club", 4}, {u"棍棒", 4},
};
// Must stay above the highest rank in kWeaponWords, or pieces without a weapon word would mix with
// those that have one.
constexpr int kNoWeaponWord = 5;

// The keys are distinct, so unlike in the two tables above the order of the rows has no effect.
// Two keys, the collection tool and the gathering tool, share one label.
constexpr std::pair<QStringView, QStringView> kSlotLabels[] = {
    {u"right_hand", u"右手"},
    {u"left_hand", u"左手"},
    {u"hand", u"手"},
    {u"head", u"頭"},
    {u"body", u"胴体"},
    {u"arm", u"腕"},
    {u"foot", u"足"},
    {u"accessory", u"アクセサリー"},
    {u"artisan_collection_tool", u"採集道具"},
    {u"artisan_work_tool", u"工作道具"},
    {u"artisan_work_stabilizer", u"工作安定具"},
    {u"artisan_alchemy_tool", u"錬金道具"},
    {u"artisan_alchemy_stabilizer", u"錬金安定具"},
    {u"artisan_cooking_tool", u"調理道具"},
    {u"artisan_cooking_stabilizer", u"調理安定具"},
    {u"artisan_gathering_tool", u"採集道具"},
    {u"artisan_mining_tool", u"採掘道具"},
    {u"artisan_logging_tool", u"伐採道具"},
    {u"artisan_fishing_tool", u"釣り道具"},
};

// Every key of the catalogue order, worked out once per item.
struct CatalogSortKey {
    int kindRank = 0;
    bool equipment = false;
    int categoryRank = 0;
    int slotRank = 0;
    int typeRank = 0;
    std::int64_t statSum = 0;
    std::int64_t requirementSum = 0;
    QString itemId;
};

// Items other than equipment return early with the remaining ranks at 0, which is enough because
// compareKeys stops at the kind for them.
CatalogSortKey catalogSortKey(const CatalogOrderInput& input)
{
    CatalogSortKey key;
    key.kindRank = itemKindSortOrder(input.kind);
    key.equipment = input.kind == u"equipment";
    key.itemId = input.itemId;
    if (!key.equipment)
        return key;
    key.categoryRank = equipmentCategorySortOrder(input.category, input.slotKey);
    key.slotRank = equipmentSlotSortOrder(input.slotKey);
    key.typeRank = equipmentTypeSortOrder(input.itemId, input.piece);
    if (const EquipmentModel* piece = input.piece) {
        // The sum uses the stored stats, not the durability-scaled ones the summaries show, so
        // wear does not move a piece in the list. Saturating addition keeps extreme values from
        // overflowing.
        key.statSum = saturatingAdd(saturatingAdd(piece->cp, piece->attackPower),
                                    saturatingAdd(piece->forcePower, piece->defensePower));
        const EquipmentRequirementsModel& needs = piece->requirements;
        key.requirementSum = saturatingAdd(saturatingAdd(needs.strength, needs.agility),
                                           saturatingAdd(needs.intelligence, needs.dexterity));
    }
    return key;
}

// Compares with < instead of subtracting, since the difference of two 64-bit sums could overflow
// or be cut when narrowed to int.
template <typename T>
int threeWay(const T& a, const T& b)
{
    return a < b ? -1 : b < a ? 1 : 0;
}

int compareKeys(const CatalogSortKey& a, const CatalogSortKey& b)
{
    // Only "equipment" has rank 0, so past this test both items are equipment or neither is.
    if (const int kind = threeWay(a.kindRank, b.kindRank))
        return kind;
    // Stacks other than equipment keep the order they came in.
    if (!a.equipment || !b.equipment)
        return 0;
    // The first difference decides and lower values come first: of two swords alike in category,
    // slot and type, a stat sum of 40 goes before 55, whatever they require.
    for (const int order : {threeWay(a.categoryRank, b.categoryRank), threeWay(a.slotRank, b.slotRank),
                            threeWay(a.typeRank, b.typeRank), threeWay(a.statSum, b.statSum),
                            threeWay(a.requirementSum, b.requirementSum)}) {
        if (order)
            return order;
    }
    // The item id is the last tie-break. Pieces that agree here too compare as 0 and are left to
    // the stable sort.
    return threeWay(QString::compare(a.itemId, b.itemId, Qt::CaseSensitive), 0);
}

QString number(std::int64_t value)
{
    return QString::number(value);
}

} // namespace

// Built on the first call and shared afterwards, so callers may keep the reference. The generic
// "hand" slot is not in it, though the rank and label tables know it.
const QStringList& combatEquipmentSlots()
{
    static const QStringList slots{u"right_hand"_s, u"left_hand"_s, u"head"_s,     u"body"_s,
                                   u"arm"_s,        u"foot"_s,      u"accessory"_s};
    return slots;
}

const QStringList& artisanEquipmentSlots()
{
    static const QStringList slots{
        u"artisan_work_tool"_s,      u"artisan_work_stabilizer"_s,    u"artisan_alchemy_tool"_s,
        u"artisan_alchemy_stabilizer"_s, u"artisan_cooking_tool"_s,   u"artisan_cooking_stabilizer"_s,
        u"artisan_gathering_tool"_s, u"artisan_mining_tool"_s,        u"artisan_logging_tool"_s,
        u"artisan_fishing_tool"_s,
    };
    return slots;
}

bool isArtisanTabSlot(QStringView slot)
{
    const QStringList& slots = artisanEquipmentSlots();
    // An exact match on the stored name; no older slot name is mapped here.
    return std::any_of(slots.cbegin(), slots.cend(), [slot](const QString& entry) { return entry == slot; });
}

// ---- Catalogue order

CatalogOrderInput CatalogOrderInput::of(const InventoryItemModel& item)
{
    CatalogOrderInput input;
    input.kind = item.kind;
    input.itemId = item.itemId;
    if (item.equipment) {
        const EquipmentModel& piece = *item.equipment;
        // Points at the item's own equipment record instead of copying it, so the input must not
        // be used after the item is gone or changed.
        input.piece = &piece;
        input.category = piece.category;
        input.slotKey = !piece.artisanSlot.isEmpty() ? piece.artisanSlot : piece.slot;
    } else {
        input.slotKey = item.equippedSlot;
    }
    return input;
}

int itemKindSortOrder(QStringView kind)
{
    const KindRow* row = kindRow(kind);
    return row ? int(row - kKinds) : kOtherKindRank;
}

int equipmentCategorySortOrder(QStringView category, QStringView slotKey)
{
    // The category is tested as well as the slot, as either may hold an artisan slot name. Artisan
    // tools share rank 3 with armour, and the slot rank then parts them: "head" is 2,
    // "artisan_work_tool" is 7.
    if (isArtisanEquipmentSlot(category) || isArtisanEquipmentSlot(slotKey))
        return 3;
    const QString normalized = normalizeEquipmentCategory(category, slotKey);
    if (normalized == u"weapon")
        return 0;
    if (normalized == u"shield")
        return 1;
    if (normalized == u"ammunition")
        return 2;
    if (normalized == u"armor")
        return 3;
    return 5;
}

int equipmentSlotSortOrder(QStringView slot)
{
    if (slot == u"hand")
        return 0;
    // A slot that is not found leaves the iterator at the end, which makes the distance the
    // table's length and puts the piece last.
    const auto found = std::find(std::begin(kRankedSlots), std::end(kRankedSlots), slot);
    return int(found - std::begin(kRankedSlots));
}

int equipmentTypeSortOrder(const QString& itemId, const EquipmentModel* piece)
{
    // Artisan pieces leave before the word search, so a tool with "hammer" in its name is not
    // ranked as a weapon.
    if (piece && !piece->artisanSlot.isEmpty())
        return 0;
    // The blank keeps a word from forming across the join of id and name. Table order beats
    // position in the text: id "spear_01" with a name containing 剣 gives 0, because 剣 is tried
    // before "spear".
    const QString text = itemId + u' ' + (piece ? piece->name : QString());
    for (const auto& [word, rank] : kWeaponWords) {
        if (text.contains(word, Qt::CaseSensitive))
            return rank;
    }
    return kNoWeaponWord;
}

// Builds both keys on each call, which suits a single comparison; for a whole list catalogueOrder
// works them out once.
int compareCatalogOrder(const CatalogOrderInput& a, const CatalogOrderInput& b)
{
    return compareKeys(catalogSortKey(a), catalogSortKey(b));
}

namespace {

// Sorts indexes while the keys stay in place, parallel to `items`. A material, an equipment piece
// and a consumable have kind ranks 2, 0 and 1, so the result is 1, 2, 0: entry n names the item to
// show at place n.
template <typename Items>
QList<qsizetype> catalogueOrder(const Items& items)
{
    QList<CatalogSortKey> keys;
    keys.reserve(items.size());
    for (const InventoryItemModel& item : items)
        keys.append(catalogSortKey(CatalogOrderInput::of(item)));
    QList<qsizetype> order(items.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    // The sort has to be stable because compareKeys returns 0 for any two stacks of one
    // non-equipment kind; a plain sort could shuffle them.
    std::stable_sort(order.begin(), order.end(),
                     [&keys](qsizetype a, qsizetype b) { return compareKeys(keys[a], keys[b]) < 0; });
    return order;
}

} // namespace

// The indexes are positions in `items` as it was at the call; once the list changes they must be
// worked out again.
QList<qsizetype> inventoryItemOrder(const QList<InventoryItemModel>& items)
{
    return catalogueOrder(items);
}

QList<qsizetype> inventoryItemOrder(const RecordList<InventoryItemModel>& items)
{
    return catalogueOrder(items);
}

QList<InventoryItemModel> sortInventoryItems(const QList<InventoryItemModel>& items)
{
    QList<InventoryItemModel> sorted;
    sorted.reserve(items.size());
    for (const qsizetype index : inventoryItemOrder(items))
        sorted.append(items[index]);
    return sorted;
}

// ---- Labels and icons

QString inventoryItemKindLabel(const QString& kind)
{
    const KindRow* row = kindRow(kind);
    return row ? row->label.toString() : kind;
}

QString inventoryItemIconAsset(const InventoryItemModel& item)
{
    // Equipment is handled before the table lookup because its row has an empty icon, which would
    // yield a bare folder path. Without an equipment record the worn slot alone has to decide.
    if (item.kind == u"equipment") {
        const EquipmentModel* piece = item.equipment ? &*item.equipment : nullptr;
        if (piece && !piece->artisanSlot.isEmpty())
            return equipmentIconAssetForCategory(piece->category, piece->artisanSlot);
        return equipmentIconAssetForCategory(piece ? piece->category : QString(),
                                             piece ? piece->slot : item.equippedSlot);
    }
    const KindRow* row = kindRow(item.kind);
    return row ? u"assets/images/"_s + row->icon.toString() : kActionFolder + u"items.png"_s;
}

// The normalised category doubles as the file name, so "weapon" gives
// assets/images/itemIcons/weapon.png. Only the four listed names may do so; anything else falls
// back to item.png.
QString equipmentIconAssetForCategory(const QString& category, const QString& slot)
{
    if (isArtisanEquipmentSlot(category) || isArtisanEquipmentSlot(slot))
        return kIconFolder + u"artisanTool.png"_s;
    const QString normalized = normalizeEquipmentCategory(category, slot);
    for (const QStringView known : {u"weapon", u"shield", u"ammunition", u"armor"}) {
        if (normalized == known)
            return kIconFolder + known + u".png"_s;
    }
    return kIconFolder + u"item.png"_s;
}

QString equipmentCategoryLabel(const QString& category, const QString& slot)
{
    const QString normalized = normalizeEquipmentCategory(category, slot);
    if (normalized == u"weapon")
        return u"武器"_s;
    if (normalized == u"shield")
        return u"盾"_s;
    if (normalized == u"ammunition")
        return u"矢"_s;
    if (normalized == u"armor")
        return u"防具"_s;
    // This is the normalised text, not the argument, and it may be empty; inventoryItemStatus
    // checks for that before adding it.
    return normalized;
}

QString equipmentSlotLabel(const QString& slot, bool twoHanded)
{
    if (twoHanded)
        return u"両手武器"_s;
    // The mapped name serves the lookup only. When no row matches, the caller gets back the slot
    // as it was passed.
    const QString mapped = mapLegacyEquipmentSlot(slot);
    for (const auto& [key, label] : kSlotLabels) {
        if (mapped == key)
            return label.toString();
    }
    return slot;
}

QString fashionArmorClassLabel(const QString& armorClass)
{
    if (armorClass == u"light")
        return u"軽装"_s;
    if (armorClass == u"heavy")
        return u"重装"_s;
    return armorClass;
}

QString qualityDisplayText(std::int64_t quality)
{
    return quality > 0 ? u"+"_s + number(quality) : u"ノーマル"_s;
}

QString durabilityPercentText(double percent)
{
    // Always two decimals, so 87.5 reads "87.50".
    return QString::number(percent, 'f', 2);
}

// ---- Stat summaries

QString equipmentSummaryText(const EquipmentModel& piece)
{
    QString text = u"品質 "_s + qualityDisplayText(piece.quality) + kSeparator + u"継戦能力 "_s
                   + number(piece.effectiveCp()) + kSeparator + u"攻撃力 "_s + number(piece.effectiveAttackPower())
                   + kSeparator + u"防御力 "_s + number(piece.effectiveDefensePower()) + kSeparator + u"理力 "_s
                   + number(piece.effectiveForcePower()) + kSeparator + u"属性 "_s + elementLabel(piece.element)
                   + kSeparator + u"重さ "_s + number(piece.weight) + kSeparator + u"遅延 "_s + number(piece.delayMs)
                   + u"ms"_s;
    if (!piece.artisanSlot.isEmpty())
        text += kSeparator + artisanEquipmentSummaryText(piece);
    return text;
}

QString artisanEquipmentSummaryText(const EquipmentModel& piece)
{
    QString text;
    // This part brings its own trailing separator, so the line starts cleanly with the work values
    // when it is left out.
    if (!piece.collectionSkillId.isEmpty())
        text = u"収集力 "_s + number(piece.effectiveCollectionPower()) + kSeparator;
    return text + u"工作技術力 "_s + number(piece.effectiveWorkTechnique()) + kSeparator + u"工作安定性 "_s
           + number(piece.effectiveWorkStability()) + kSeparator + u"錬金技術力 "_s + number(piece.alchemyTechnique)
           + kSeparator + u"錬金安定性 "_s + number(piece.alchemyStability) + kSeparator + u"調理技術力 "_s
           + number(piece.cookingTechnique) + kSeparator + u"調理安定性 "_s + number(piece.cookingStability);
}

QString equipmentSlotSummaryText(const EquipmentModel& piece, const QString& slot)
{
    // The slot being viewed chooses the summary, not the piece. An artisan piece shown for any
    // other slot still gets its artisan values, appended by equipmentSummaryText.
    return isArtisanTabSlot(slot) ? artisanEquipmentSummaryText(piece) : equipmentSummaryText(piece);
}

QString equipmentChangeSummaryText(const EquipmentModel& piece, const QString& slot)
{
    return equipmentSlotSummaryText(piece, slot) + u'\n' + equipmentRequiredAttributesText(piece.requirements);
}

QString statSummaryForDisplay(const QString& summary)
{
    // A blank becomes a no-break space and a word joiner goes between the
    // characters of a part: the blank after a dot and a line break are the
    // only places left to wrap.
    const QChar noBreakSpace(0x00A0);
    const QChar wordJoiner(0x2060);
    QString shown;
    shown.reserve(summary.size() * 2);
    // True at the start and after a permitted break, so no joiner is put before the first
    // character of the text or of a part.
    bool mayBreak = true;
    for (qsizetype i = 0; i < summary.size(); ++i) {
        const QChar c = summary[i];
        // In "力 3 · 理" the blanks around 3 become no-break spaces, while the one after the dot
        // stays plain and lets 理 start a new line.
        const bool afterDot = c == u' ' && i > 0 && summary[i - 1] == QChar(0x00B7);
        // A low surrogate is skipped because a joiner before it would split the pair that forms
        // one character. At most one joiner is added per unit, which is why twice the size was
        // reserved.
        if (!mayBreak && !afterDot && c != u'\n' && !c.isLowSurrogate())
            shown += wordJoiner;
        shown += (c == u' ' && !afterDot) ? noBreakSpace : c;
        mayBreak = afterDot || c == u'\n';
    }
    return shown;
}

QString inventoryItemStatus(const InventoryItemModel& item)
{
    const EquipmentModel* piece = item.equipment ? &*item.equipment : nullptr;
    // Being worn takes precedence over the kind. A weapon in the right hand reads 装備中（右手）・武器, a
    // two-handed one 装備中（両手武器）・武器; without a record or a category the text ends at the bracket.
    if (!item.equippedSlot.isEmpty()) {
        QString text = u"装備中（"_s + equipmentSlotLabel(item.equippedSlot, piece && piece->isTwoHanded()) + u"）"_s;
        const QString category = piece ? equipmentCategoryLabel(piece->category, piece->slot) : QString();
        if (!category.isEmpty())
            text += u"・"_s + isolated(category);
        return text;
    }
    if (item.isEquipment())
        return equipmentCategoryLabel(piece->category, piece->slot);
    return inventoryItemKindLabel(item.kind);
}

} // namespace ov
