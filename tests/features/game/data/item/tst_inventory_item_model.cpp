/*
 * Checks how an inventory item is read from JSON and which questions it then answers about itself.
 * The item helper supplies the two required keys, and the tables add the keys that matter to a
 * case. Nested records such as equipment, recipe or fashion are optional, and several predicates
 * need both the right kind and the matching record. Further tests cover the choice of a battle
 * target, copying with another quantity, and picking a fashion appearance by gender.
 */
#include "features/game/data/item/inventory_item_model.h"

#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

// Every item below starts from these two required keys.
InventoryItemModel item(const QByteArray& extraKeys)
{
    QByteArray text = R"({"instance_id": "i1", "item_id": "x")";
    if (!extraKeys.isEmpty())
        text += ", " + extraKeys;
    text += "}";
    return InventoryItemModel::fromJson(json::parse(QByteArrayView(text)));
}

// Lets a table row name the method to ask. A new entry also needs a case in holds, or it would
// always answer false.
enum class Predicate {
    LinkStone,
    LinkStoneRaw,
    Fashion,
    Equipment,
    Recipe,
    LearningItem,
    ConsumableRecovery,
    ConsumablePoisonCure,
    CanTrade,
    CanUse,
};

bool holds(const InventoryItemModel& model, Predicate predicate)
{
    // There is no default case, so a compiler that warns about unhandled enumerators can point out
    // a missing one. The return after the switch covers values outside the enum.
    switch (predicate) {
    case Predicate::LinkStone: return model.isLinkStone();
    case Predicate::LinkStoneRaw: return model.isLinkStoneRaw();
    case Predicate::Fashion: return model.isFashion();
    case Predicate::Equipment: return model.isEquipment();
    case Predicate::Recipe: return model.isRecipe();
    case Predicate::LearningItem: return model.isLearningItem();
    case Predicate::ConsumableRecovery: return model.isConsumableRecovery();
    case Predicate::ConsumablePoisonCure: return model.isConsumablePoisonCure();
    case Predicate::CanTrade: return model.canTrade();
    case Predicate::CanUse: return model.canUse();
    }
    return false;
}

// A fragment without braces that can be joined to other keys. It carries id and name because an
// equipment object lacking them makes the whole item fail to read.
const QByteArray kEquipment = R"("equipment": {"id": "sword", "name": "剣", "slot": "right_hand"})";

} // namespace

Q_DECLARE_METATYPE(Predicate)

class TestInventoryItemModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void minimalItem();
    void fullItem();
    void legacyEquippedSlot_data();
    void legacyEquippedSlot();
    void nestedRecordsOnlyFromObjects();
    void readFailures_data();
    void readFailures();
    void predicates_data();
    void predicates();
    void battleTarget_data();
    void battleTarget();
    void copyWith();
    void fashion();
};

// The defaults are not all zero or false: an item is deletable and "exclusive" unless the document
// says otherwise. The quantity is 0, so stock has to be sent explicitly.
void TestInventoryItemModel::minimalItem()
{
    const InventoryItemModel model = item({});
    QCOMPARE(model.instanceId, u"i1"_s);
    QCOMPARE(model.itemId, u"x"_s);
    QVERIFY(model.kind.isEmpty());
    QCOMPARE(model.quantity, 0);
    QVERIFY(model.deletable);
    QCOMPARE(model.ownershipType, u"exclusive"_s);
    QVERIFY(!model.stackable && !model.tradable && !model.bazaarTradable && !model.curePoison && !model.canManage);
    QVERIFY(model.equippedSlot.isEmpty());
    QVERIFY(!model.equipment && !model.learning && !model.ability && !model.collectionLearning
            && !model.unlockingLearning && !model.recipe && !model.fashion);
    QVERIFY(model.chatStampIds.isEmpty());
    QVERIFY(!model.canUse());
    QVERIFY(model.resolvedBattleAutoTarget().isEmpty());

    // The plain constructor gives the same defaults.
    const InventoryItemModel built{.instanceId = u"i1"_s, .itemId = u"x"_s};
    QVERIFY(built.deletable);
    QCOMPARE(built.ownershipType, u"exclusive"_s);
    QCOMPARE(built.quantity, 0);
    QVERIFY(!built.equipment);
}

void TestInventoryItemModel::fullItem()
{
    // The values differ from the defaults where there is one to override, such as deletable and
    // ownership_type. The unknown key is ignored, and the number among the stamp ids is dropped.
    const InventoryItemModel model = item(R"(
        "kind": "link_stone", "name": "石", "description": "説明", "quantity": 3, "stackable": true,
        "tradable": true, "bazaar_tradable": true, "deletable": false, "ownership_type": "bound",
        "capacity_increase": 4, "cp_recovery": 5, "cure_poison": true, "battle_auto_target": "self",
        "paralysis_probability_percent": 30, "paralysis_duration_turns": 2,
        "chat_stamp_ids": ["kyou", 1, "kichi"], "link_stone_id": "ls1", "can_manage": true, "member_count": 6,
        "unknown": {"ignored": true})");
    QCOMPARE(model.name, u"石"_s);
    QCOMPARE(model.quantity, 3);
    // The flags are stored as sent. A link stone is still refused by canTrade, as a row in
    // predicates_data shows, so callers should ask the method and not read tradable.
    QVERIFY(model.stackable && model.tradable && model.bazaarTradable && !model.deletable);
    QCOMPARE(model.ownershipType, u"bound"_s);
    QCOMPARE(model.capacityIncrease, 4);
    QCOMPARE(model.cpRecovery, 5);
    QCOMPARE(model.paralysisProbabilityPercent, 30);
    QCOMPARE(model.paralysisDurationTurns, 2);
    QCOMPARE(model.chatStampIds, (QStringList{u"kyou"_s, u"kichi"_s}));
    QCOMPARE(model.linkStoneId, u"ls1"_s);
    QVERIFY(model.canManage);
    QCOMPARE(model.memberCount, 6);
}

// Only the exact old names are translated, "weapon" to right_hand and "armor" to body. Anything
// else is kept letter for letter, including case and blanks.
void TestInventoryItemModel::legacyEquippedSlot_data()
{
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("read");

    QTest::newRow("weapon") << u"weapon"_s << u"right_hand"_s;
    QTest::newRow("armor") << u"armor"_s << u"body"_s;
    QTest::newRow("current name kept") << u"shield"_s << u"shield"_s;
    QTest::newRow("other case not mapped") << u"Weapon"_s << u"Weapon"_s;
    QTest::newRow("surrounding space not mapped") << u" armor"_s << u" armor"_s;
}

void TestInventoryItemModel::legacyEquippedSlot()
{
    QFETCH(QString, sent);
    QFETCH(QString, read);
    QCOMPARE(item("\"equipped_slot\": \"" + sent.toUtf8() + "\"").equippedSlot, read);
}

void TestInventoryItemModel::nestedRecordsOnlyFromObjects()
{
    // A list, a string, a number and null are each tried for three records at once. They read as
    // an absent record and raise no error, unlike an object with bad contents.
    for (const QByteArray value : {"[]", "\"sword\"", "3", "null"}) {
        const InventoryItemModel model = item(R"("kind": "equipment", "equipment": )" + value
                                              + R"(, "fashion": )" + value + R"(, "recipe": )" + value);
        QVERIFY(!model.equipment);
        QVERIFY(!model.fashion);
        QVERIFY(!model.recipe);
        // The kind says "equipment", but without the record the item does not count as equipment.
        // Code may therefore use the record once isEquipment is true.
        QVERIFY(!model.isEquipment());
    }

    const InventoryItemModel sword = item(R"("kind": "equipment", )" + kEquipment);
    QVERIFY(sword.isEquipment());
    QCOMPARE(sword.equipment->name, u"剣"_s);
}

// One bad value refuses the whole item; nothing is returned half filled. The first rows spoil the
// item's own keys, the last four spoil a nested object whose error must come through unchanged.
void TestInventoryItemModel::readFailures_data()
{
    QTest::addColumn<QByteArray>("document");

    QTest::newRow("no instance_id") << QByteArray(R"({"item_id": "x"})");
    QTest::newRow("null item_id") << QByteArray(R"({"instance_id": "i", "item_id": null})");
    QTest::newRow("item_id as number") << QByteArray(R"({"instance_id": "i", "item_id": 5})");
    // A whole number written with a decimal point is refused, just like any fraction.
    QTest::newRow("quantity 2.0") << QByteArray(R"({"instance_id": "i", "item_id": "x", "quantity": 2.0})");
    QTest::newRow("tradable as text") << QByteArray(R"({"instance_id": "i", "item_id": "x", "tradable": "yes"})");
    QTest::newRow("stamp ids as text") << QByteArray(R"({"instance_id": "i", "item_id": "x", "chat_stamp_ids": "a"})");
    QTest::newRow("slot as number") << QByteArray(R"({"instance_id": "i", "item_id": "x", "equipped_slot": 1})");
    // The object has a slot but neither id nor name. Since it is an object it is read in earnest,
    // and the missing keys are an error.
    QTest::newRow("refused equipment object")
        << QByteArray(R"({"instance_id": "i", "item_id": "x", "equipment": {"slot": "body"}})");
    // power_rate has to be an integer, so 1.5 is refused.
    QTest::newRow("refused ability object")
        << QByteArray(R"({"instance_id": "i", "item_id": "x", "ability": {"power_rate": 1.5}})");
    QTest::newRow("refused fashion object")
        << QByteArray(R"({"instance_id": "i", "item_id": "x", "fashion": {"appearances": "x"}})");
    QTest::newRow("refused gathering skill")
        << QByteArray(R"({"instance_id": "i", "item_id": "x", "collection_learning": {"level": "1"}})");
}

void TestInventoryItemModel::readFailures()
{
    QFETCH(QByteArray, document);
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, InventoryItemModel::fromJson(json::parse(QByteArrayView(document))));
}

// Rows often come in pairs that differ in one key, so that the condition behind a predicate shows.
// Keys left out take the defaults, notably quantity 0.
void TestInventoryItemModel::predicates_data()
{
    QTest::addColumn<QByteArray>("keys");
    QTest::addColumn<Predicate>("predicate");
    QTest::addColumn<bool>("holds");

    // What an item is does not depend on stock, but whether it can be used does. The same recovery
    // item answers true here and false to canUse in the next row, until a quantity of 1 is sent.
    QTest::newRow("recovery without stock is recovery") << QByteArray(R"("kind": "consumable", "cp_recovery": 30)")
                                                        << Predicate::ConsumableRecovery << true;
    QTest::newRow("recovery without stock is not usable") << QByteArray(R"("kind": "consumable", "cp_recovery": 30)")
                                                          << Predicate::CanUse << false;
    QTest::newRow("recovery in stock is usable")
        << QByteArray(R"("kind": "consumable", "cp_recovery": 30, "quantity": 1)") << Predicate::CanUse << true;
    // cp_recovery has no effect as a recovery item unless the kind is "consumable".
    QTest::newRow("recovery of a material")
        << QByteArray(R"("kind": "material", "cp_recovery": 30)") << Predicate::ConsumableRecovery << false;
    QTest::newRow("poison cure usable")
        << QByteArray(R"("kind": "consumable", "cure_poison": true, "quantity": 1)") << Predicate::CanUse << true;
    QTest::newRow("poison cure") << QByteArray(R"("kind": "consumable", "cure_poison": true)")
                                 << Predicate::ConsumablePoisonCure << true;
    QTest::newRow("raw link stone usable") << QByteArray(R"("kind": "link_stone_raw", "quantity": 2)")
                                           << Predicate::CanUse << true;
    QTest::newRow("raw link stone") << QByteArray(R"("kind": "link_stone_raw")") << Predicate::LinkStoneRaw << true;
    // The link stone rule outranks the tradable flag.
    QTest::newRow("bound link stone never tradable") << QByteArray(R"("kind": "link_stone", "tradable": true)")
                                                     << Predicate::CanTrade << false;
    QTest::newRow("bound link stone") << QByteArray(R"("kind": "link_stone")") << Predicate::LinkStone << true;
    QTest::newRow("tradable item") << QByteArray(R"("kind": "material", "tradable": true)") << Predicate::CanTrade
                                   << true;
    // Any item being worn is held back from trade: the flag is set, but the equipped slot is not
    // empty.
    QTest::newRow("worn item not tradable")
        << QByteArray(R"("kind": "equipment", "tradable": true, "equipped_slot": "body")") << Predicate::CanTrade
        << false;
    QTest::newRow("not tradable") << QByteArray(R"("kind": "material")") << Predicate::CanTrade << false;
    // A guidebook needs a learning record to count as a learning item. Without one it cannot be
    // used either, even with one in stock.
    QTest::newRow("guidebook without teaching") << QByteArray(R"("kind": "guidebook", "quantity": 1)")
                                                << Predicate::LearningItem << false;
    QTest::newRow("guidebook without teaching not usable") << QByteArray(R"("kind": "guidebook", "quantity": 1)")
                                                           << Predicate::CanUse << false;
    // Any of the teaching records can serve; here unlocking_learning alone makes the guidebook
    // usable.
    QTest::newRow("guidebook teaching unlocking")
        << QByteArray(R"("kind": "guidebook", "quantity": 1, "unlocking_learning": {"id": "lock"})")
        << Predicate::CanUse << true;
    QTest::newRow("spellbook teaching ability")
        << QByteArray(R"("kind": "spellbook", "learning": {"id": "fire"})") << Predicate::LearningItem << true;
    // The record alone is not enough either, since "material" is not a kind that teaches.
    QTest::newRow("learning on a material")
        << QByteArray(R"("kind": "material", "learning": {"id": "fire"})") << Predicate::LearningItem << false;
    QTest::newRow("recipe item") << QByteArray(R"("kind": "recipe", "recipe": {"id": "r"})") << Predicate::Recipe
                                 << true;
    QTest::newRow("recipe kind without recipe") << QByteArray(R"("kind": "recipe")") << Predicate::Recipe << false;
    // An empty object is a valid fashion record, because none of its keys is required.
    QTest::newRow("fashion item") << QByteArray(R"("kind": "fashion", "fashion": {})") << Predicate::Fashion << true;
    QTest::newRow("fashion data on another kind")
        << QByteArray(R"("kind": "material", "fashion": {})") << Predicate::Fashion << false;
    QTest::newRow("equipment kind without data") << QByteArray(R"("kind": "equipment")") << Predicate::Equipment
                                                 << false;
}

void TestInventoryItemModel::predicates()
{
    QFETCH(QByteArray, keys);
    QFETCH(Predicate, predicate);
    QFETCH(bool, holds);
    // The fetched variable hides the function of the same name, so the leading colons are needed
    // to reach the function.
    QCOMPARE(::holds(item(keys), predicate), holds);
}

// A sent target is looked at first and settles the matter, even when it is unknown. Without one,
// recovery or a poison cure gives "self", and an ability gives "self" or "enemy" by its effect
// type. The target and the usability are separate answers, so a row can have one without the
// other. No row sends a quantity, so stock plays no part in battleUsable, in contrast to canUse.
void TestInventoryItemModel::battleTarget_data()
{
    QTest::addColumn<QByteArray>("keys");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("battleUsable");

    // "ally" is not a known target, and the recovery does not step in as a fallback. The result is
    // empty, which also rules out use in battle.
    QTest::newRow("unknown target even for recovery")
        << QByteArray(R"("kind": "consumable", "battle_auto_target": "ally", "cp_recovery": 10)") << QString() << false;
    // The recovery alone would give "self", but the sent "enemy" takes precedence.
    QTest::newRow("explicit enemy") << QByteArray(R"("kind": "consumable", "battle_auto_target": "enemy", "cp_recovery": 10)")
                                    << u"enemy"_s << true;
    QTest::newRow("target compared exactly")
        << QByteArray(R"("kind": "consumable", "battle_auto_target": "Self", "cure_poison": true)") << QString() << false;
    QTest::newRow("cure gives self") << QByteArray(R"("kind": "consumable", "cure_poison": true)") << u"self"_s << true;
    QTest::newRow("recovery gives self") << QByteArray(R"("kind": "consumable", "cp_recovery": 1)") << u"self"_s
                                         << true;
    QTest::newRow("self-effect ability")
        << QByteArray(R"("kind": "consumable", "ability": {"effect_type": "defense_up"})") << u"self"_s << true;
    QTest::newRow("barrier ability")
        << QByteArray(R"("kind": "consumable", "ability": {"effect_type": "damage_barrier"})") << u"self"_s << true;
    // battle_usable is left out and the item is usable, so the key counts as true by default. The
    // next row sends false and keeps the target while losing the usability.
    QTest::newRow("attack ability")
        << QByteArray(R"("kind": "consumable", "ability": {"effect_type": "attack"})") << u"enemy"_s << true;
    QTest::newRow("ability not battle-usable")
        << QByteArray(R"("kind": "consumable", "ability": {"effect_type": "attack", "battle_usable": false})")
        << u"enemy"_s << false;
    // A passive ability is no means of acting, even with a valid target sent.
    QTest::newRow("passive ability")
        << QByteArray(R"("kind": "consumable", "battle_auto_target": "enemy", "ability": {"skill_type": "passive"})")
        << u"enemy"_s << false;
    QTest::newRow("nothing to act with") << QByteArray(R"("kind": "consumable")") << QString() << false;
    // The target is known, but there is no recovery, cure or ability to apply to it.
    QTest::newRow("target without means") << QByteArray(R"("kind": "consumable", "battle_auto_target": "enemy")")
                                          << u"enemy"_s << false;
    // The target is worked out without regard to the kind. It is the usability check that insists
    // on a consumable.
    QTest::newRow("not a consumable") << QByteArray(R"("kind": "material", "cp_recovery": 5)") << u"self"_s << false;
}

void TestInventoryItemModel::battleTarget()
{
    QFETCH(QByteArray, keys);
    QFETCH(QString, target);
    QFETCH(bool, battleUsable);
    const InventoryItemModel model = item(keys);
    QCOMPARE(model.resolvedBattleAutoTarget(), target);
    QCOMPARE(model.isBattleUsableConsumable(), battleUsable);
}

// Without an argument the copy keeps the quantity; with one, only the quantity changes. The
// original stays at 5 when a copy of 3 is taken, and the nested equipment goes along.
void TestInventoryItemModel::copyWith()
{
    const InventoryItemModel original =
        item(R"("kind": "equipment", "quantity": 5, "tradable": true, "chat_stamp_ids": ["a"], )" + kEquipment);
    const InventoryItemModel same = original.copyWith();
    QCOMPARE(same.quantity, 5);
    QCOMPARE(same.instanceId, original.instanceId);
    QCOMPARE(same.chatStampIds, original.chatStampIds);
    QVERIFY(same.isEquipment());

    const InventoryItemModel part = original.copyWith(3);
    QCOMPARE(part.quantity, 3);
    QCOMPARE(original.quantity, 5);
    QVERIFY(part.tradable);
    QCOMPARE(part.equipment->id, u"sword"_s);
}

// Of the four entries the string is skipped, leaving three appearances. role is read from the
// document, while the missing age_group becomes "adult".
void TestInventoryItemModel::fashion()
{
    const FashionModel look = FashionModel::fromJson(json::parse(std::string_view(R"({
        "role": "warrior", "armor_class": "light",
        "appearances": [
            {"gender": "male", "character_image_id": "m1", "icon_image_id": "mi1"},
            "skipped",
            {"gender": "female", "character_image_id": "f1"},
            {"gender": "male", "character_image_id": "m2"}]})")));
    QCOMPARE(look.appearances.size(), 3);
    QCOMPARE(look.ageGroup, u"adult"_s);
    QCOMPARE(look.role, u"warrior"_s);
    // Two entries are marked "male", and the first in list order wins, so the result is m1 and not
    // m2.
    QCOMPARE(look.appearanceForGender(u"male"_s)->characterImageId, u"m1"_s);
    QCOMPARE(look.appearanceForGender(u"male"_s)->iconImageId, u"mi1"_s);
    QCOMPARE(look.appearanceForGender(u"female"_s)->characterImageId, u"f1"_s);
    // An unknown gender gives an empty result, as does one in different case. Callers have to test
    // it before reaching through the arrow.
    QVERIFY(!look.appearanceForGender(u"other"_s));
    QVERIFY(!look.appearanceForGender(u"Male"_s));

    QCOMPARE(FashionModel::fromJson(json::parse(std::string_view(R"({"age_group": "child"})"))).ageGroup, u"child"_s);
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, FashionModel::fromJson(json::parse(std::string_view(R"({"role": 1})"))));
    // An appearance that is an object is read strictly, so a numeric gender refuses the whole
    // look, whereas the plain string above was only skipped.
    QVERIFY_THROWS_EXCEPTION(JsonTypeError,
                             FashionModel::fromJson(json::parse(std::string_view(R"({"appearances": [{"gender": 2}]})"))));
}

QTEST_APPLESS_MAIN(TestInventoryItemModel)
#include "tst_inventory_item_model.moc"
