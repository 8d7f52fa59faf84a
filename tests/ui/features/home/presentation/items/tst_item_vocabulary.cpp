/*
 * Tests the shared rules for items: catalogue order, labels, icons, requirement and stat texts,
 * and which equipment is offered for a slot. Builders at the top make models with few fields set,
 * and most tests are table-driven: a _data slot fills rows, then the slot of the same name runs
 * once per row with the values fetched by column name. Expected texts are written out in full, so
 * a change of wording, separator or order in the tested functions shows up here. The slot tests
 * also cover the older slot names weapon and armor, which stand for the right hand and the body.
 */
#include "features/home/presentation/items/equipment_requirement_text.h"
#include "features/home/presentation/items/equipment_slot_rules.h"
#include "features/home/presentation/items/item_vocabulary.h"

#include <QTest>

#include <limits>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

// Adding two of these overflows a signed 64-bit integer, which is what the saturation rows of the
// catalogue order rely on.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// The constructor is not explicit and has defaults from the third argument on, so callers can pass
// a short brace list such as {slot, category}. A tool needs the long form, because its artisan
// slot is the last argument.
struct PieceShape {
    PieceShape(QString slot, QString category, bool twoHanded = false, QString ammunitionType = {},
              QString artisanSlot = {})
        : slot(std::move(slot)), category(std::move(category)), twoHanded(twoHanded),
          ammunitionType(std::move(ammunitionType)), artisanSlot(std::move(artisanSlot))
    {
    }
    QString slot;
    QString category;
    bool twoHanded;
    QString ammunitionType;
    QString artisanSlot;
};

// Instance id and piece id are the same here, and the name is one fixed character. Sorting by
// weapon words therefore depends on the id, unless a test sets a name itself.
EquipmentModel piece(const QString& id, const PieceShape& shape)
{
    EquipmentModel equipment;
    equipment.instanceId = id;
    equipment.id = id;
    equipment.name = u"品"_s;
    equipment.slot = shape.slot;
    equipment.category = shape.category;
    equipment.twoHanded = shape.twoHanded;
    equipment.ammunitionType = shape.ammunitionType;
    equipment.artisanSlot = shape.artisanSlot;
    return equipment;
}

// Without an item id the instance id serves for both. Pass one to make two stacks of the same
// item, as the rows with e1 and e2 do.
InventoryItemModel stack(const QString& instanceId, const QString& kind, const QString& itemId = {})
{
    InventoryItemModel item;
    item.instanceId = instanceId;
    item.itemId = itemId.isEmpty() ? instanceId : itemId;
    item.kind = kind;
    item.name = u"品"_s;
    item.quantity = 1;
    return item;
}

// The piece takes its id from the item id, not the instance id, so two stacks of one item carry
// pieces that are equal in every field set here.
InventoryItemModel gear(const QString& instanceId, const PieceShape& shape, const QString& itemId = {})
{
    InventoryItemModel item = stack(instanceId, u"equipment"_s, itemId);
    item.equipment = piece(item.itemId, shape);
    return item;
}

// Both cp and attack count towards strength in the sort, and the two requirements are set apart so
// that a row can show which of them matters. Writing through item.equipment relies on gear having
// filled it.
InventoryItemModel weapon(const QString& instanceId, std::int64_t cp, std::int64_t attack, std::int64_t strength = 0,
                          std::int64_t battleLevel = 0, const QString& itemId = {})
{
    InventoryItemModel item = gear(instanceId, {u"right_hand"_s, u"weapon"_s}, itemId);
    item.equipment->cp = cp;
    item.equipment->attackPower = attack;
    item.equipment->requirements.strength = strength;
    item.equipment->requirements.battleLevel = battleLevel;
    return item;
}

QStringList idsOf(const QList<InventoryItemModel>& items)
{
    QStringList ids;
    for (const InventoryItemModel& item : items)
        ids.append(item.instanceId);
    return ids;
}

// Dual wielding is not a flag on the character: it comes from a learned ability that is passive
// and has the effect dual_wield.
CharacterModel wearing(const QList<EquipmentModel>& worn, bool dualWield = false)
{
    CharacterModel character;
    character.playerId = u"player-1"_s;
    character.equipment = worn;
    if (dualWield) {
        AbilityModel ability;
        ability.id = u"dual"_s;
        ability.skillType = u"passive"_s;
        ability.effectType = u"dual_wield"_s;
        character.learnedAbilities.append(ability);
    }
    return character;
}

// A blank, the middle dot U+00B7 and a blank. The requirement texts join their parts with a
// different dot, the katakana one, and no blanks.
const QString kSeparator = u" \u00B7 "_s;

} // namespace

// QTest keeps column values by their metatype, so these types are declared before addColumn and
// QFETCH use them. The macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<InventoryItemModel>)
Q_DECLARE_METATYPE(QList<EquipmentModel>)
Q_DECLARE_METATYPE(EquipmentModel)
Q_DECLARE_METATYPE(EquipmentRequirementsModel)

// The item words every item and economy screen shares.
class TestItemVocabulary : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs the slots by name: catalogueOrder_data runs first and fills the table for
    // catalogueOrder. Renaming one without the other breaks the link.
    void catalogueOrder_data();
    void catalogueOrder();
    void kindLabelsAndIcons_data();
    void kindLabelsAndIcons();
    void equipmentIcons_data();
    void equipmentIcons();
    void slotLabels_data();
    void slotLabels();
    void smallLabels();
    void requirementTexts_data();
    void requirementTexts();
    void summaries_data();
    void summaries();
    void slotFit_data();
    void slotFit();
    void wornInSlot_data();
    void wornInSlot();
};

void TestItemVocabulary::catalogueOrder_data()
{
    QTest::addColumn<QList<InventoryItemModel>>("items");
    QTest::addColumn<QStringList>("order");

    // The kinds rank 0 for equipment, 1 for consumables, 10 for stamp sets and 11 for unknown
    // ones. potion-b stays ahead of potion-a, so ids do not reorder consumables.
    QTest::newRow("equipment first, consumables as sent, unknown kinds last")
        << QList<InventoryItemModel>{stack(u"potion-b"_s, u"consumable"_s), stack(u"mystery"_s, u"mystery"_s),
                                     stack(u"stamps"_s, u"chat_stamp_set"_s), stack(u"potion-a"_s, u"consumable"_s),
                                     gear(u"blade"_s, {u"right_hand"_s, u"weapon"_s})}
        << QStringList{u"blade"_s, u"potion-b"_s, u"potion-a"_s, u"stamps"_s, u"mystery"_s};
    // buckler and arrows share the left hand, so the category has to part them; by id alone arrows
    // would come first.
    QTest::newRow("weapon, shield, ammunition, then armour and tools by slot")
        << QList<InventoryItemModel>{gear(u"ring"_s, {u"accessory"_s, u"armor"_s}),
                                     gear(u"pick"_s, {QString(), QString(), false, QString(), u"artisan_mining_tool"_s}),
                                     gear(u"helm"_s, {u"head"_s, u"armor"_s}),
                                     gear(u"arrows"_s, {u"left_hand"_s, u"ammunition"_s}),
                                     gear(u"buckler"_s, {u"left_hand"_s, u"shield"_s}),
                                     gear(u"blade"_s, {u"right_hand"_s, u"weapon"_s}),
                                     gear(u"mail"_s, {u"body"_s, u"armor"_s})}
        << QStringList{u"blade"_s, u"buckler"_s, u"arrows"_s, u"helm"_s, u"mail"_s, u"ring"_s, u"pick"_s};
    // sword-staff holds two weapon words and counts as a sword. It ties with z-sword there, and
    // the ids put it first although it was sent last. Sword-x misses the word because of its
    // capital and falls behind the spear.
    QTest::newRow("hand ranks with the right hand; weapon words, case-sensitive")
        << QList<InventoryItemModel>{gear(u"iron-spear"_s, {u"right_hand"_s, u"weapon"_s}),
                                     gear(u"z-sword"_s, {u"hand"_s, u"weapon"_s}),
                                     gear(u"Sword-x"_s, {u"right_hand"_s, u"weapon"_s}),
                                     gear(u"sword-staff"_s, {u"right_hand"_s, u"weapon"_s})}
        << QStringList{u"sword-staff"_s, u"z-sword"_s, u"iron-spear"_s, u"Sword-x"_s};
    // Strength is cp plus attack: 5 for a, c and d, 10 for b, 20 for e1 and e2. Among the fives, d
    // goes last for its strength requirement of 1, while the battle level 50 of c is not counted,
    // so c ties with a and the id decides. e1 and e2 share an item id and keep the order they came
    // in.
    QTest::newRow("weaker first; levels left out; equal items as sent")
        << QList<InventoryItemModel>{weapon(u"b"_s, 10, 0, 0, 0, u"w-b"_s), weapon(u"d"_s, 0, 5, 1, 0, u"w-d"_s),
                                     weapon(u"c"_s, 0, 5, 0, 50, u"w-c"_s), weapon(u"e1"_s, 0, 20, 0, 0, u"w-e"_s),
                                     weapon(u"a"_s, 0, 5, 0, 0, u"w-a"_s), weapon(u"e2"_s, 0, 20, 0, 0, u"w-e"_s)}
        << QStringList{u"a"_s, u"c"_s, u"d"_s, u"b"_s, u"e1"_s, u"e2"_s};
    // Wrapped around, the largest cp plus the largest attack would give -2 and sort the strongest
    // weapon before the one with 1. Held at the maximum, it stays last.
    QTest::newRow("sums of the largest stats saturate")
        << QList<InventoryItemModel>{weapon(u"max"_s, kMax, kMax, kMax, 0, u"w-max"_s),
                                     weapon(u"one"_s, 0, 1, 1, 0, u"w-one"_s)}
        << QStringList{u"one"_s, u"max"_s};
    // Attack is 5 on both sides, so the requirements decide. Strength and agility at the maximum
    // must not wrap to a sum below the 1 of the other weapon.
    InventoryItemModel demanding = weapon(u"high"_s, 0, 5, kMax, 0, u"w-high"_s);
    demanding.equipment->requirements.agility = kMax;
    QTest::newRow("sums of the largest requirements saturate")
        << QList<InventoryItemModel>{demanding, weapon(u"low"_s, 0, 5, 1, 0, u"w-low"_s)}
        << QStringList{u"low"_s, u"high"_s};
    // With no piece to read, the worn slot is what is left to rank by. The head comes after the
    // right hand, and the kind still keeps the stack ahead of the material.
    InventoryItemModel bare = stack(u"bare-head"_s, u"equipment"_s);
    bare.equippedSlot = u"head"_s;
    QTest::newRow("equipment without a piece by kind and slot key")
        << QList<InventoryItemModel>{bare, gear(u"blade"_s, {u"right_hand"_s, u"weapon"_s}),
                                     stack(u"herb"_s, u"material"_s)}
        << QStringList{u"blade"_s, u"bare-head"_s, u"herb"_s};
}

void TestItemVocabulary::catalogueOrder()
{
    QFETCH(QList<InventoryItemModel>, items);
    QFETCH(QStringList, order);
    QCOMPARE(idsOf(sortInventoryItems(items)), order);
    // The pairwise order agrees with the sort.
    const QList<InventoryItemModel> sorted = sortInventoryItems(items);
    // Neighbours may tie, as e1 and e2 do, so 0 is accepted. The loop starts at 1 because each
    // step looks back at i - 1; a list of one item has no pair to check.
    for (qsizetype i = 1; i < sorted.size(); ++i)
        QVERIFY(compareCatalogOrder(CatalogOrderInput::of(sorted[i - 1]), CatalogOrderInput::of(sorted[i])) <= 0);
}

void TestItemVocabulary::kindLabelsAndIcons_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("rank");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("icon");
    // The icons come from two folders, and the file names are close: item.png lies among the item
    // icons, items.png among the actions.
    const QString items = u"assets/images/itemIcons/"_s;
    const QString actions = u"assets/images/actions/"_s;
    QTest::newRow("equipment") << u"equipment"_s << 0 << u"装備"_s << items + u"item.png"_s;
    QTest::newRow("consumable") << u"consumable"_s << 1 << u"消耗品"_s << items + u"item.png"_s;
    QTest::newRow("material") << u"material"_s << 2 << u"素材"_s << items + u"item.png"_s;
    QTest::newRow("bag") << u"bag"_s << 3 << u"カバン"_s << items + u"item.png"_s;
    QTest::newRow("guidebook") << u"guidebook"_s << 4 << u"指南書"_s << items + u"book.png"_s;
    QTest::newRow("spellbook") << u"spellbook"_s << 5 << u"魔法書"_s << items + u"book.png"_s;
    QTest::newRow("recipe") << u"recipe"_s << 6 << u"レシピ"_s << items + u"book.png"_s;
    QTest::newRow("link_stone") << u"link_stone"_s << 7 << u"リンクストーン"_s << actions + u"friendLink.png"_s;
    QTest::newRow("link_stone_raw") << u"link_stone_raw"_s << 8 << u"リンクストーン原石"_s
                                    << actions + u"friendLink.png"_s;
    QTest::newRow("fashion") << u"fashion"_s << 9 << u"ファッション"_s << actions + u"characterImage.png"_s;
    QTest::newRow("chat_stamp_set") << u"chat_stamp_set"_s << 10 << u"スタンプセット"_s << actions + u"chat.png"_s;
    // An unknown kind ranks behind the ten named kinds after equipment and is shown under its raw
    // name, so a new kind still gets a label and an icon.
    QTest::newRow("unknown kind") << u"relic"_s << 11 << u"relic"_s << actions + u"items.png"_s;
}

void TestItemVocabulary::kindLabelsAndIcons()
{
    QFETCH(QString, kind);
    QFETCH(int, rank);
    QFETCH(QString, label);
    QFETCH(QString, icon);
    QCOMPARE(itemKindSortOrder(kind), rank);
    QCOMPARE(inventoryItemKindLabel(kind), label);
    // A piece-less stack: an equipment one falls back by its worn slot.
    QCOMPARE(inventoryItemIconAsset(stack(u"x"_s, kind)), icon);
}

void TestItemVocabulary::equipmentIcons_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QString>("icon");
    QTest::newRow("weapon") << u"weapon"_s << u"hand"_s << u"weapon.png"_s;
    // An empty category is worked out from the slot: the left hand means a shield. The row below
    // shows that a category, once given, wins over the slot, since ammunition stays ammunition in
    // the right hand.
    QTest::newRow("shield from the left hand") << QString() << u"left_hand"_s << u"shield.png"_s;
    QTest::newRow("ammunition") << u"ammunition"_s << u"right_hand"_s << u"ammunition.png"_s;
    QTest::newRow("armour from a legacy slot") << QString() << u"armor"_s << u"armor.png"_s;
    QTest::newRow("weapon from a legacy slot") << QString() << u"weapon"_s << u"weapon.png"_s;
    // An artisan slot outranks even a category that is given: this piece is called a weapon but
    // shows the tool icon.
    QTest::newRow("artisan slot") << u"weapon"_s << u"artisan_collection_tool"_s << u"artisanTool.png"_s;
    // A category that is given but unknown leads to the general icon. The head slot is not
    // consulted, though alone it would mean armour.
    QTest::newRow("unknown category") << u"trinket"_s << u"head"_s << u"item.png"_s;
    // hand can hold a weapon, a shield or ammunition, so without a category it settles nothing.
    QTest::newRow("nothing known") << QString() << u"hand"_s << u"item.png"_s;
}

void TestItemVocabulary::equipmentIcons()
{
    // The columns give the category before the slot, while the brace list for gear below takes the
    // slot first. Swapping the two would compile, as both are strings.
    QFETCH(QString, category);
    QFETCH(QString, slot);
    QFETCH(QString, icon);
    QCOMPARE(equipmentIconAssetForCategory(category, slot), u"assets/images/itemIcons/"_s + icon);
    // An item with such a piece shows the same.
    InventoryItemModel item = gear(u"x"_s, {slot, category});
    QCOMPARE(inventoryItemIconAsset(item), u"assets/images/itemIcons/"_s + icon);
}

void TestItemVocabulary::slotLabels_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<bool>("twoHanded");
    QTest::addColumn<QString>("label");
    // Two slots may share a label, as the collection and gathering tools do, so a label cannot be
    // turned back into a slot. weapon and armor read like the right hand and the body, and the
    // unknown tail is shown as it is.
    const QList<std::pair<QString, QString>> table{
        {u"right_hand"_s, u"右手"_s},
        {u"left_hand"_s, u"左手"_s},
        {u"hand"_s, u"手"_s},
        {u"head"_s, u"頭"_s},
        {u"body"_s, u"胴体"_s},
        {u"arm"_s, u"腕"_s},
        {u"foot"_s, u"足"_s},
        {u"accessory"_s, u"アクセサリー"_s},
        {u"artisan_collection_tool"_s, u"採集道具"_s},
        {u"artisan_work_tool"_s, u"工作道具"_s},
        {u"artisan_work_stabilizer"_s, u"工作安定具"_s},
        {u"artisan_alchemy_tool"_s, u"錬金道具"_s},
        {u"artisan_alchemy_stabilizer"_s, u"錬金安定具"_s},
        {u"artisan_cooking_tool"_s, u"調理道具"_s},
        {u"artisan_cooking_stabilizer"_s, u"調理安定具"_s},
        {u"artisan_gathering_tool"_s, u"採集道具"_s},
        {u"artisan_mining_tool"_s, u"採掘道具"_s},
        {u"artisan_logging_tool"_s, u"伐採道具"_s},
        {u"artisan_fishing_tool"_s, u"釣り道具"_s},
        {u"weapon"_s, u"右手"_s},
        {u"armor"_s, u"胴体"_s},
        {u"tail"_s, u"tail"_s},
    };
    // The slot doubles as the row name, so each slot should appear once in the table to keep
    // failures easy to tell apart.
    for (const auto& [slot, label] : table)
        QTest::newRow(qPrintable(slot)) << slot << false << label;
    // Being two-handed replaces the slot label altogether, for a known slot and for an unknown one
    // alike.
    QTest::newRow("two-handed head") << u"head"_s << true << u"両手武器"_s;
    QTest::newRow("two-handed unknown") << u"tail"_s << true << u"両手武器"_s;
}

void TestItemVocabulary::slotLabels()
{
    QFETCH(QString, slot);
    QFETCH(bool, twoHanded);
    QFETCH(QString, label);
    QCOMPARE(equipmentSlotLabel(slot, twoHanded), label);
}

void TestItemVocabulary::smallLabels()
{
    QCOMPARE(equipmentCategoryLabel(u"weapon"_s, QString()), u"武器"_s);
    // As with the icons, an empty category is derived from the slot, here the left hand, and an
    // unknown one further down is returned unchanged.
    QCOMPARE(equipmentCategoryLabel(QString(), u"left_hand"_s), u"盾"_s);
    QCOMPARE(equipmentCategoryLabel(u"ammunition"_s, QString()), u"矢"_s);
    QCOMPARE(equipmentCategoryLabel(QString(), u"foot"_s), u"防具"_s);
    QCOMPARE(equipmentCategoryLabel(u"trinket"_s, u"head"_s), u"trinket"_s);
    // hand alone does not tell the category, so the label is empty instead of a guess.
    QCOMPARE(equipmentCategoryLabel(QString(), u"hand"_s), QString());
    QCOMPARE(fashionArmorClassLabel(u"light"_s), u"軽装"_s);
    QCOMPARE(fashionArmorClassLabel(u"heavy"_s), u"重装"_s);
    // The class is matched by exact case; any other spelling comes back as given.
    QCOMPARE(fashionArmorClassLabel(u"Heavy"_s), u"Heavy"_s);
    QCOMPARE(qualityDisplayText(3), u"+3"_s);
    QCOMPARE(qualityDisplayText(0), u"ノーマル"_s);
    // A quality below zero reads like zero, without a minus sign.
    QCOMPARE(qualityDisplayText(-2), u"ノーマル"_s);
    QCOMPARE(durabilityPercentText(100), u"100.00"_s);
    // Two decimals are kept even when they are zeros, so 97.5 becomes 97.50.
    QCOMPARE(durabilityPercentText(97.5), u"97.50"_s);
    // The artisan slot decides the rank here too, ahead of the category weapon.
    QCOMPARE(equipmentCategorySortOrder(u"weapon"_s, u"artisan_work_tool"_s), 3);
    // With no category and a slot that fits several, the piece gets the rank for an unknown
    // category, behind the tools at 3.
    QCOMPARE(equipmentCategorySortOrder(QString(), u"hand"_s), 5);
    QCOMPARE(equipmentSlotSortOrder(u"artisan_collection_tool"_s), 17);
    QCOMPARE(equipmentSlotSortOrder(u"weapon"_s), 18); // compared as stored
    // No piece is needed: the item id is searched by itself, and one without a weapon word gets 5.
    QCOMPARE(equipmentTypeSortOrder(u"iron"_s, nullptr), 5);
    // The item id says club, but the id of the piece contains sword, and that word wins with rank
    // 0. An artisan slot does not stop the search.
    EquipmentModel tool = piece(u"sword-pick"_s, {QString(), QString(), false, QString(), u"artisan_mining_tool"_s});
    tool.name = u"棍棒"_s;
    QCOMPARE(equipmentTypeSortOrder(u"club"_s, &tool), 0);
    // Neither id holds a weapon word here, so the 3 comes from the Japanese name: ハンマー is found
    // inside 大ハンマー.
    EquipmentModel hammer = piece(u"x"_s, {u"right_hand"_s, u"weapon"_s});
    hammer.name = u"大ハンマー"_s;
    QCOMPARE(equipmentTypeSortOrder(u"x"_s, &hammer), 3);
}

void TestItemVocabulary::requirementTexts_data()
{
    QTest::addColumn<EquipmentRequirementsModel>("needs");
    QTest::addColumn<QString>("requirement");
    QTest::addColumn<QString>("attributes");
    QTest::newRow("none") << EquipmentRequirementsModel{} << u"必要能力なし"_s << u"必須能力値：なし"_s;
    // Negative needs are dropped just like zeros. When nothing remains, the whole text changes to
    // the form for no requirements instead of ending after its heading.
    QTest::newRow("negative left out") << EquipmentRequirementsModel{-3, 0, -1, 0, -5, 0} << u"必要能力なし"_s
                                       << u"必須能力値：なし"_s;
    QTest::newRow("strength and agility") << EquipmentRequirementsModel{12, 3, 0, 0, 0, 0} << u"必要能力: 力12・素早さ3"_s
                                          << u"必須能力値：力12・素早さ3"_s;
    // Six different numbers show any two values that trade places. The brace lists fill
    // EquipmentRequirementsModel by position, so reordering its fields would change what these
    // rows mean.
    QTest::newRow("all six") << EquipmentRequirementsModel{1, 2, 3, 4, 5, 6}
                             << u"必要能力: 力1・素早さ2・知力3・器用さ4・戦闘Lv5・職人Lv6"_s
                             << u"必須能力値：力1・素早さ2・知力3・器用さ4・戦闘Lv5・職人Lv6"_s;
}

// Both texts list the same parts and differ in the heading: the first has a plain colon and a
// blank, the second a full-width colon.
void TestItemVocabulary::requirementTexts()
{
    QFETCH(EquipmentRequirementsModel, needs);
    QFETCH(QString, requirement);
    QFETCH(QString, attributes);
    QCOMPARE(equipmentRequirementText(needs), requirement);
    QCOMPARE(equipmentRequiredAttributesText(needs), attributes);
}

void TestItemVocabulary::summaries_data()
{
    QTest::addColumn<EquipmentModel>("piece");
    QTest::addColumn<QString>("combat");
    QTest::addColumn<QString>("artisan");

    // Durability is left at the model's default, and the expected text shows the stats in full.
    // Defence is not set and still appears as 0.
    EquipmentModel sword = piece(u"sword"_s, {u"right_hand"_s, u"weapon"_s});
    sword.quality = 3;
    sword.cp = 10;
    sword.attackPower = 20;
    sword.forcePower = 2;
    sword.element = u"fire"_s;
    sword.weight = 7;
    sword.delayMs = 1200;
    const QString noArtisan = u"工作技術力 0 · 工作安定性 0 · 錬金技術力 0 · 錬金安定性 0 · 調理技術力 0 · 調理安定性 0"_s;
    QTest::newRow("whole") << sword << u"品質 +3 · 継戦能力 10 · 攻撃力 20 · 防御力 0 · 理力 2 · 属性 火 · 重さ 7 · 遅延 1200ms"_s
                           << noArtisan;
    EquipmentModel worn = sword;
    // At durability 0 a fifth is left: cp 10 gives 2 and attack 20 gives 4. Force 2 would give 0.4
    // and is lifted to 1, but defence 0 stays 0. Weight and delay are not reduced.
    worn.durabilityPercent = 0;
    worn.quality = 0;
    QTest::newRow("durability 0: a fifth, at least 1, 0 stays 0")
        << worn << u"品質 ノーマル · 継戦能力 2 · 攻撃力 4 · 防御力 0 · 理力 1 · 属性 火 · 重さ 7 · 遅延 1200ms"_s
        << noArtisan;

    // On this tool the fifth applies to gathering and work: 30 becomes 6, 10 becomes 2, and the
    // stability of 6 becomes 1. Alchemy and cooking values keep their full size.
    EquipmentModel pick = piece(u"pick"_s, {QString(), QString(), false, QString(), u"artisan_mining_tool"_s});
    pick.collectionSkillId = u"mining"_s;
    pick.collectionPower = 30;
    pick.workTechnique = 10;
    pick.artisanStability = 6; // the older name of the work stability
    pick.alchemyTechnique = 50;
    pick.alchemyStability = 40;
    pick.cookingTechnique = 3;
    pick.cookingStability = 4;
    pick.durabilityPercent = 0;
    const QString pickArtisan =
        u"収集力 6 · 工作技術力 2 · 工作安定性 1 · 錬金技術力 50 · 錬金安定性 40 · 調理技術力 3 · 調理安定性 4"_s;
    // For a piece with an artisan slot the artisan part is added to the end of the combat text;
    // the sword rows above end at the delay.
    QTest::newRow("gathering tool at durability 0")
        << pick << u"品質 ノーマル · 継戦能力 0 · 攻撃力 0 · 防御力 0 · 理力 0 · 属性 無 · 重さ 0 · 遅延 0ms · "_s + pickArtisan
        << pickArtisan;
    // The power of 30 is still set, but without a collection skill its entry disappears instead of
    // showing 0. Durability is back at 100, so the work values are whole again.
    EquipmentModel pan = pick;
    pan.collectionSkillId.clear();
    pan.durabilityPercent = 100;
    pan.artisanSlot = u"artisan_cooking_tool"_s;
    const QString panArtisan =
        u"工作技術力 10 · 工作安定性 6 · 錬金技術力 50 · 錬金安定性 40 · 調理技術力 3 · 調理安定性 4"_s;
    QTest::newRow("no collection skill")
        << pan << u"品質 ノーマル · 継戦能力 0 · 攻撃力 0 · 防御力 0 · 理力 0 · 属性 無 · 重さ 0 · 遅延 0ms · "_s + panArtisan
        << panArtisan;
}

void TestItemVocabulary::summaries()
{
    // QFETCH makes a local copy named piece, which hides the builder of that name and can be
    // changed further down without touching the table.
    QFETCH(EquipmentModel, piece);
    QFETCH(QString, combat);
    QFETCH(QString, artisan);
    QCOMPARE(equipmentSummaryText(piece), combat);
    QCOMPARE(artisanEquipmentSummaryText(piece), artisan);
    // The separator is a middle dot between blanks, and the other dot only
    // joins requirements.
    QVERIFY(combat.contains(kSeparator));
    // The slot passed in picks the text, not the slot of the piece: even the sword gets its
    // artisan text here. The collection tool slot is an exception among the artisan slots tested
    // and gives the combat text.
    QCOMPARE(equipmentSlotSummaryText(piece, u"artisan_fishing_tool"_s), artisan);
    QCOMPARE(equipmentSlotSummaryText(piece, u"artisan_collection_tool"_s), combat);
    QCOMPARE(equipmentSlotSummaryText(piece, u"head"_s), combat);
    // Requirements are set after the comparisons above, so that those run on the piece exactly as
    // its row describes it.
    piece.requirements.strength = 12;
    piece.requirements.dexterity = 2;
    QCOMPARE(equipmentChangeSummaryText(piece, u"right_hand"_s), combat + u"\n必須能力値：力12・器用さ2"_s);
    // As drawn, the only blanks left to break at follow a dot.
    const QString shown = statSummaryForDisplay(combat);
    // The display form differs from the plain text by word joiners (U+2060) and no-break blanks
    // (U+00A0). Undoing both must give back the plain text, so no character is lost. The copy is
    // needed because remove and replace edit in place.
    QCOMPARE(QString(shown).remove(QChar(0x2060)).replace(QChar(0x00A0), u' '), combat);
    // A line may thus break after a dot but not between a label and its value. Starting at 1 keeps
    // i - 1 inside the string.
    for (qsizetype i = 1; i < shown.size(); ++i) {
        if (shown[i] == u' ')
            QCOMPARE(shown[i - 1], QChar(0x00B7));
    }
}

void TestItemVocabulary::slotFit_data()
{
    QTest::addColumn<bool>("hasCharacter");
    QTest::addColumn<QList<EquipmentModel>>("worn");
    QTest::addColumn<bool>("dualWield");
    QTest::addColumn<EquipmentModel>("candidate");
    QTest::addColumn<QString>("slot");
    QTest::addColumn<bool>("offered");

    // The shapes differ in one point each: sword is bound to the right hand, axe fits either hand,
    // bow is one-handed but takes ammunition, and old-sword has the older slot name.
    const EquipmentModel sword = piece(u"sword"_s, {u"right_hand"_s, u"weapon"_s});
    const EquipmentModel axe = piece(u"axe"_s, {u"hand"_s, u"weapon"_s});
    const EquipmentModel shield = piece(u"shield"_s, {u"left_hand"_s, u"shield"_s});
    const EquipmentModel handShield = piece(u"hand-shield"_s, {u"hand"_s, u"shield"_s});
    const EquipmentModel handArrows = piece(u"hand-arrows"_s, {u"hand"_s, u"ammunition"_s});
    const EquipmentModel greatsword = piece(u"greatsword"_s, {u"right_hand"_s, u"weapon"_s, true});
    const EquipmentModel handGreatsword = piece(u"hand-greatsword"_s, {u"hand"_s, u"weapon"_s, true});
    const EquipmentModel bow = piece(u"bow"_s, {u"right_hand"_s, u"weapon"_s, false, u"arrow"_s});
    const EquipmentModel arrows = piece(u"arrows"_s, {u"left_hand"_s, u"ammunition"_s});
    const EquipmentModel helm = piece(u"helm"_s, {u"head"_s, u"armor"_s});
    const EquipmentModel pick = piece(u"pick"_s, {QString(), QString(), false, QString(), u"artisan_mining_tool"_s});
    const EquipmentModel oldSword = piece(u"old-sword"_s, {u"weapon"_s, u"weapon"_s});
    using Worn = QList<EquipmentModel>;

    // The axe fits the left hand by itself, as a later row shows, so the refusal comes from the
    // sword already worn. Dual wield lifts it in the next row.
    QTest::newRow("second weapon beside a sword") << true << Worn{sword} << false << axe << u"left_hand"_s << false;
    QTest::newRow("second weapon with dual wield") << true << Worn{sword} << true << axe << u"left_hand"_s << true;
    QTest::newRow("left-hand shield beside a sword") << true << Worn{sword} << false << shield << u"left_hand"_s << true;
    // Two shields clash the same way, here with the free hand on the right.
    QTest::newRow("second shield beside a shield") << true << Worn{shield} << false << handShield << u"right_hand"_s
                                                   << false;
    QTest::newRow("hand weapon, right") << false << Worn{} << false << axe << u"right_hand"_s << true;
    QTest::newRow("hand weapon, left") << false << Worn{} << false << axe << u"left_hand"_s << true;
    QTest::newRow("hand shield, right") << false << Worn{} << false << handShield << u"right_hand"_s << true;
    QTest::newRow("hand ammunition, left") << false << Worn{} << false << handArrows << u"left_hand"_s << true;
    QTest::newRow("hand weapon not for the head") << false << Worn{} << false << axe << u"head"_s << false;
    // Being two-handed opens the left hand to a piece stored for the right one; the one-handed
    // sword below is refused there.
    QTest::newRow("two-handed right-hand weapon for the left") << true << Worn{} << false << greatsword
                                                               << u"left_hand"_s << true;
    // The bow is not marked two-handed, so its ammunition type is what sets it apart from the
    // sword. Arrows in turn are offered for the right hand although stored for the left.
    QTest::newRow("bow, left") << false << Worn{} << false << bow << u"left_hand"_s << true;
    QTest::newRow("arrows, right") << false << Worn{} << false << arrows << u"right_hand"_s << true;
    QTest::newRow("one-handed sword not for the left") << false << Worn{} << false << sword << u"left_hand"_s << false;
    QTest::newRow("head piece, head") << true << Worn{} << false << helm << u"head"_s << true;
    QTest::newRow("head piece, body") << true << Worn{} << false << helm << u"body"_s << false;
    QTest::newRow("head piece, right hand") << true << Worn{} << false << helm << u"right_hand"_s << false;
    QTest::newRow("tool, its slot") << true << Worn{} << false << pick << u"artisan_mining_tool"_s << true;
    QTest::newRow("tool, another tool slot") << true << Worn{} << false << pick << u"artisan_fishing_tool"_s << false;
    QTest::newRow("weapon, a tool slot") << true << Worn{} << false << sword << u"artisan_work_tool"_s << false;
    // The worn list is set but does not reach the function, because these rows pass no character.
    // Only the fit of the piece to the slot counts then.
    QTest::newRow("no character: no clash") << false << Worn{sword} << false << axe << u"left_hand"_s << true;
    QTest::newRow("no character: no block") << false << Worn{greatsword} << false << shield << u"left_hand"_s << true;
    QTest::newRow("two-handed worn right blocks the left") << true << Worn{greatsword} << false << shield
                                                           << u"left_hand"_s << false;
    // The right hand stays open because the new weapon would take the place of the two-handed one.
    // Worn as hand, as in the next two rows, it blocks both sides.
    QTest::newRow("two-handed worn right leaves the right") << true << Worn{greatsword} << false << sword
                                                            << u"right_hand"_s << true;
    QTest::newRow("two-handed worn as hand blocks the right") << true << Worn{handGreatsword} << false << sword
                                                              << u"right_hand"_s << false;
    QTest::newRow("two-handed worn as hand blocks the left") << true << Worn{handGreatsword} << false << shield
                                                             << u"left_hand"_s << false;
    QTest::newRow("legacy weapon slot") << true << Worn{} << false << oldSword << u"right_hand"_s << true;
}

void TestItemVocabulary::slotFit()
{
    QFETCH(bool, hasCharacter);
    QFETCH(QList<EquipmentModel>, worn);
    QFETCH(bool, dualWield);
    QFETCH(EquipmentModel, candidate);
    QFETCH(QString, slot);
    QFETCH(bool, offered);
    // The character is built for every row and kept in a local variable, since the call below
    // takes its address.
    const CharacterModel character = wearing(worn, dualWield);
    // The prefix keeps the stack's instance id apart from those of the worn pieces, which use
    // their plain ids.
    InventoryItemModel item = stack(u"bag-"_s + candidate.id, u"equipment"_s, candidate.id);
    item.equipment = candidate;
    const QList<InventoryItemModel> found =
        equipmentCandidatesForSlot({item}, hasCharacter ? &character : nullptr, slot);
    // One stack goes in, so a result that is not empty means that this very piece was offered.
    QCOMPARE(!found.isEmpty(), offered);
}

void TestItemVocabulary::wornInSlot_data()
{
    QTest::addColumn<QString>("wornSlot");
    QTest::addColumn<QString>("slot");
    QTest::addColumn<bool>("worn");
    QTest::newRow("same slot") << u"head"_s << u"head"_s << true;
    QTest::newRow("legacy weapon in the right hand") << u"weapon"_s << u"right_hand"_s << true;
    QTest::newRow("legacy armour in the body") << u"armor"_s << u"body"_s << true;
    QTest::newRow("other slot") << u"head"_s << u"body"_s << false;
    // Two empty strings are equal, yet an item without a worn slot must not count as worn.
    QTest::newRow("not worn") << QString() << QString() << false;
    QTest::newRow("artisan slot as stored") << u"artisan_mining_tool"_s << u"artisan_mining_tool"_s << true;
}

void TestItemVocabulary::wornInSlot()
{
    QFETCH(QString, wornSlot);
    QFETCH(QString, slot);
    QFETCH(bool, worn);
    // The piece is made for the head in every row, so the rows for the hand and the body show that
    // the worn slot decides, not the slot of the piece.
    InventoryItemModel item = gear(u"x"_s, {u"head"_s, u"armor"_s});
    item.equippedSlot = wornSlot;
    QCOMPARE(isEquipmentEquippedForSlot(item, slot), worn);
    // A stack that is not equipment is never worn.
    InventoryItemModel herb = stack(u"herb"_s, u"material"_s);
    // The same slots are tried on a material, so the rows that are true for equipment show that
    // the kind is checked too.
    herb.equippedSlot = wornSlot;
    QVERIFY(!isEquipmentEquippedForSlot(herb, slot));
}

// The guiless main creates a core application, so the tests run without a display. The moc include
// after it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestItemVocabulary)
#include "tst_item_vocabulary.moc"
