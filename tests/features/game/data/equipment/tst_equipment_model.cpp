/*
 * Checks how an equipment record is read from JSON and how the values derived from it come out.
 * Reading is strict about the types of known keys but forgiving about old names, so the tests
 * cover both the mapping of legacy slots and keys and the JsonTypeError raised for wrong types.
 * The later tests look at what is computed after reading: values scaled by durability, and the
 * slots a piece occupies. Most cases build a small document through the piece helper, while the
 * scaling test sets the fields of a default model directly.
 */
#include "features/game/data/equipment/equipment_model.h"

#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;

// QTest can only carry a column type that the meta-type system knows; durabilityScaling_data uses
// std::int64_t for its value and effective columns.
Q_DECLARE_METATYPE(std::int64_t)

namespace {

Json parsed(const char* text) { return json::parse(std::string_view(text)); }

// The base object holds the two required keys and is left open, so extraKeys must be empty or
// begin with a comma. For example, `, "cp": 10` gives `{"id": "e", "name": "装備", "cp": 10}`.
EquipmentModel piece(const char* extraKeys)
{
    // The bytes need a named variable because the view passed to the parser does not own them.
    const QByteArray document = QByteArray(R"({"id": "e", "name": "装備")") + extraKeys + "}";
    return EquipmentModel::fromJson(json::parse(QByteArrayView(document)));
}

} // namespace

class TestEquipmentModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void minimalDefaults();
    void readingNormalises_data();
    void readingNormalises();
    void legacyWorkValues();
    void failures_data();
    void failures();
    void listsSkipNonObjects();
    void durabilityScaling_data();
    void durabilityScaling();
    void effectiveValuesUseTheirField();
    void occupiedSlots_data();
    void occupiedSlots();
};

void TestEquipmentModel::minimalDefaults()
{
    const EquipmentModel e = EquipmentModel::fromJson(parsed(R"({"id": "sword", "name": "剣"})"));
    QCOMPARE(e.id, u"sword"_s);
    QCOMPARE(e.name, u"剣"_s);
    QVERIFY(e.instanceId.isEmpty());
    QVERIFY(e.slot.isEmpty());
    QVERIFY(e.category.isEmpty());
    QCOMPARE(e.element, u"none"_s);
    QVERIFY(!e.twoHanded);
    QVERIFY(!e.isTwoHanded());
    QVERIFY(!e.usesAmmunition());
    QVERIFY(e.artisanSlot.isEmpty());
    QCOMPARE(e.cp, 0);
    QCOMPARE(e.attackPower, 0);
    QCOMPARE(e.delayMs, 0);
    QCOMPARE(e.collectionPower, 0);
    QCOMPARE(e.durabilityPercent, 100.0);
    QCOMPARE(e.wearPerActionPercent, 0.5);
    QCOMPARE(e.requirements.battleLevel, 0);
    QVERIFY(e.additionalEffects.isEmpty());
    QVERIFY(e.repairMaterials.isEmpty());
    // A piece without a slot still reports one entry, an empty string, rather than an empty list.
    // Code that walks the result has to expect that.
    QCOMPARE(e.occupiedSlots(), QStringList{QString()});
    // Zero stays zero here; the raising to 1 seen in the durability rows applies to positive
    // values.
    QCOMPARE(e.effectiveCp(), 0);
}

// The streamed values must follow the order of the columns. Together the rows show that slot names
// are mapped first and the category is then derived from the slot, but only when none was sent.
void TestEquipmentModel::readingNormalises_data()
{
    QTest::addColumn<QByteArray>("keys");
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("artisanSlot");

    QTest::newRow("legacy weapon") << QByteArray(R"(, "slot": "weapon")") << u"right_hand"_s << u"weapon"_s
                                   << u"none"_s << QString();
    QTest::newRow("legacy armor") << QByteArray(R"(, "slot": "armor")") << u"body"_s << u"armor"_s << u"none"_s
                                  << QString();
    QTest::newRow("left hand") << QByteArray(R"(, "slot": "left_hand")") << u"left_hand"_s << u"shield"_s
                               << u"none"_s << QString();
    QTest::newRow("accessory") << QByteArray(R"(, "slot": "accessory")") << u"accessory"_s << u"armor"_s
                               << u"none"_s << QString();
    // "hand" does not say whether the piece is a weapon or a shield, so the category stays empty
    // instead of being guessed.
    QTest::newRow("hand derives no category")
        << QByteArray(R"(, "slot": "hand")") << u"hand"_s << QString() << u"none"_s << QString();
    // A sent category is neither lower-cased nor checked. The capital S survives, although
    // left_hand alone would have given "shield".
    QTest::newRow("sent category kept as is")
        << QByteArray(R"(, "slot": "left_hand", "category": "Shield")") << u"left_hand"_s << u"Shield"_s
        << u"none"_s << QString();
    QTest::newRow("ammunition only when sent")
        << QByteArray(R"(, "category": "ammunition")") << QString() << u"ammunition"_s << u"none"_s << QString();
    // Unlike slot and category, the element is trimmed and lower-cased before it is compared with
    // the known names. A name that is still unknown after that falls back to "none", as the next
    // row shows.
    QTest::newRow("element in capitals with blanks")
        << QByteArray(R"(, "element": " FIRE ")") << QString() << QString() << u"fire"_s << QString();
    QTest::newRow("unknown element") << QByteArray(R"(, "element": "light")") << QString() << QString()
                                     << u"none"_s << QString();
    // The generic collection tool is narrowed by the skill sent beside it: with "mining" it
    // becomes artisan_mining_tool. Without a skill it keeps its generic name, and other artisan
    // slots ignore the skill.
    QTest::newRow("collection tool for mining")
        << QByteArray(R"(, "artisan_slot": "artisan_collection_tool", "collection_skill_id": "mining")")
        << QString() << QString() << u"none"_s << u"artisan_mining_tool"_s;
    QTest::newRow("collection tool without skill")
        << QByteArray(R"(, "artisan_slot": "artisan_collection_tool")") << QString() << QString() << u"none"_s
        << u"artisan_collection_tool"_s;
    QTest::newRow("other artisan slot kept")
        << QByteArray(R"(, "artisan_slot": "artisan_work_tool", "collection_skill_id": "mining")") << QString()
        << QString() << u"none"_s << u"artisan_work_tool"_s;
}

void TestEquipmentModel::readingNormalises()
{
    QFETCH(QByteArray, keys);
    QFETCH(QString, slot);
    QFETCH(QString, category);
    QFETCH(QString, element);
    QFETCH(QString, artisanSlot);

    const EquipmentModel e = piece(keys.constData());
    QCOMPARE(e.slot, slot);
    QCOMPARE(e.category, category);
    QCOMPARE(e.element, element);
    QCOMPARE(e.artisanSlot, artisanSlot);
}

// The model has two fields for the same quantity. workTechnique holds what the current key sent,
// while artisanTechnique holds the current key's value if there is one and the legacy key's
// otherwise. With only the legacy 7 sent, workTechnique is 0 and the effective value still comes
// out as 7. Durability is at its default of 100 throughout, so no scaling blurs the numbers.
void TestEquipmentModel::legacyWorkValues()
{
    const EquipmentModel legacyOnly = piece(R"(, "artisan_technique": 7, "artisan_stability": 4)");
    QCOMPARE(legacyOnly.artisanTechnique, 7);
    QCOMPARE(legacyOnly.workTechnique, 0);
    QCOMPARE(legacyOnly.effectiveWorkTechnique(), 7);
    QCOMPARE(legacyOnly.effectiveWorkStability(), 4);

    // The current key wins even when it holds 0; the legacy key is then not read at all.
    const EquipmentModel zeroWins = piece(R"(, "work_technique": 0, "artisan_technique": 7)");
    QCOMPARE(zeroWins.artisanTechnique, 0);
    QCOMPARE(zeroWins.effectiveWorkTechnique(), 0);
    // The text under the legacy key raises no error, which shows that it is skipped and not merely
    // overruled.
    QCOMPARE(piece(R"(, "work_stability": 3, "artisan_stability": "x")").artisanStability, 3);

    // Null counts as absent, so the legacy key is used.
    const EquipmentModel nullCurrent = piece(R"(, "work_technique": null, "artisan_technique": 5)");
    QCOMPARE(nullCurrent.artisanTechnique, 5);

    const EquipmentModel both = piece(R"(, "work_technique": 9, "artisan_technique": 7)");
    QCOMPARE(both.artisanTechnique, 9);
    QCOMPARE(both.effectiveWorkTechnique(), 9);
}

// Every document is well-formed JSON, so the error comes from reading the model and not from
// parsing. Apart from the one fault named by its row, each document has the required keys in
// order.
void TestEquipmentModel::failures_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::newRow("missing id") << QByteArray(R"({"name": "剣"})");
    QTest::newRow("null name") << QByteArray(R"({"id": "e", "name": null})");
    QTest::newRow("id as number") << QByteArray(R"({"id": 1, "name": "剣"})");
    // Integer fields refuse any number written with a fraction, even when its value is whole: 12.0
    // is rejected where 12 would be read.
    QTest::newRow("cp 12.0") << QByteArray(R"({"id": "e", "name": "n", "cp": 12.0})");
    QTest::newRow("two_handed as text") << QByteArray(R"({"id": "e", "name": "n", "two_handed": "yes"})");
    QTest::newRow("durability as text") << QByteArray(R"({"id": "e", "name": "n", "durability_percent": "50"})");
    QTest::newRow("legacy technique with fraction")
        << QByteArray(R"({"id": "e", "name": "n", "artisan_technique": 1.5})");
    QTest::newRow("effect id as number")
        << QByteArray(R"({"id": "e", "name": "n", "additional_effects": [{"id": 3}]})");
    QTest::newRow("effect power with fraction")
        << QByteArray(R"({"id": "e", "name": "n", "additional_effects": [{"power": 2.5}]})");
    QTest::newRow("repair material quantity 1.0")
        << QByteArray(R"({"id": "e", "name": "n", "repair_materials": [{"quantity": 1.0}]})");
    // A list in place of the requirements object is an error. That differs from stray entries
    // inside a list of objects, which are dropped.
    QTest::newRow("requirements as list") << QByteArray(R"({"id": "e", "name": "n", "requirements": []})");
}

void TestEquipmentModel::failures()
{
    QFETCH(QByteArray, document);
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, EquipmentModel::fromJson(json::parse(QByteArrayView(document))));
}

void TestEquipmentModel::listsSkipNonObjects()
{
    // The entries 1, "t" and null are not objects and vanish without an error, leaving one effect
    // and one repair material. An entry that is an object is read strictly, so a wrong type inside
    // it still fails the whole piece.
    const EquipmentModel e = piece(R"(, "durability_percent": 55,
        "additional_effects": [1, {"id": "x", "kind": "k", "name": "炎", "power": 3, "duration_turns": 2.9}, "t"],
        "repair_materials": [null, {"item_id": "ore", "quantity": 2}])");
    QCOMPARE(e.durabilityPercent, 55.0);
    QCOMPARE(e.additionalEffects.size(), 1);
    QCOMPARE(e.additionalEffects[0].name, u"炎"_s);
    QCOMPARE(e.additionalEffects[0].power, 3);
    // duration_turns accepts a fraction and cuts it off, 2.9 becoming 2, whereas a fractional
    // power is refused.
    QCOMPARE(e.additionalEffects[0].durationTurns, 2);
    QCOMPARE(e.repairMaterials.size(), 1);
    QVERIFY(e.repairMaterials[0].accepts(u"ore"_s));
}

// From 80 percent upwards the value is unchanged. The lower rows fit value × (0.2 + durability /
// 100) with the fraction cut off: 10 at 79 is 9.9 and gives 9, 10 at 30 gives 5, and 10 at 0 gives
// 2.
void TestEquipmentModel::durabilityScaling_data()
{
    QTest::addColumn<std::int64_t>("value");
    QTest::addColumn<double>("durability");
    QTest::addColumn<std::int64_t>("effective");

    QTest::newRow("10 at 100") << std::int64_t(10) << 100.0 << std::int64_t(10);
    QTest::newRow("10 at 80") << std::int64_t(10) << 80.0 << std::int64_t(10);
    QTest::newRow("10 above 100") << std::int64_t(10) << 250.0 << std::int64_t(10);
    QTest::newRow("10 at 79") << std::int64_t(10) << 79.0 << std::int64_t(9);
    QTest::newRow("10 at 30") << std::int64_t(10) << 30.0 << std::int64_t(5);
    QTest::newRow("10 at 0") << std::int64_t(10) << 0.0 << std::int64_t(2);
    // The formula would give 10 × -0.3 = -3, but a positive value never drops below 1 in these
    // rows. The floor does not lift 0, and a negative value comes out as 0.
    QTest::newRow("10 at -50 raised to 1") << std::int64_t(10) << -50.0 << std::int64_t(1);
    QTest::newRow("0 at 100") << std::int64_t(0) << 100.0 << std::int64_t(0);
    QTest::newRow("0 at -50") << std::int64_t(0) << -50.0 << std::int64_t(0);
    QTest::newRow("negative value") << std::int64_t(-7) << 100.0 << std::int64_t(0);
    // The exact product is 57, but in floating point it lands just under that and the cut leaves
    // 56. Rounding to the nearest number, or rearranging the arithmetic, would change this result.
    QTest::newRow("100 at 37 is just below 57") << std::int64_t(100) << 37.0 << std::int64_t(56);
    QTest::newRow("1 at 0") << std::int64_t(1) << 0.0 << std::int64_t(1);
    // A double cannot hold this number exactly and would round it up past the integer range, so at
    // full durability the integer has to come back without a detour through floating point.
    QTest::newRow("largest value at full")
        << std::numeric_limits<std::int64_t>::max() << 100.0 << std::numeric_limits<std::int64_t>::max();
}

void TestEquipmentModel::durabilityScaling()
{
    QFETCH(std::int64_t, value);
    QFETCH(double, durability);
    QFETCH(std::int64_t, effective);

    // The same value goes into three fields because their getters must share one scaling rule.
    // artisanTechnique is left alone, so the legacy fallback has nothing to contribute to the work
    // value.
    EquipmentModel e;
    e.durabilityPercent = durability;
    e.cp = value;
    e.attackPower = value;
    e.workTechnique = value;
    QCOMPARE(e.effectiveCp(), effective);
    QCOMPARE(e.effectiveAttackPower(), effective);
    QCOMPARE(e.effectiveWorkTechnique(), effective);
}

// At 30 percent the factor is 0.5. The stats all differ, so a getter that read its neighbour's
// field would return a visibly wrong half, such as 10 instead of 5 for cp.
void TestEquipmentModel::effectiveValuesUseTheirField()
{
    const EquipmentModel e = piece(R"(, "durability_percent": 30, "cp": 10, "attack_power": 20, "force_power": 30,
        "defense_power": 40, "collection_power": 50, "alchemy_technique": 60, "alchemy_stability": 70,
        "cooking_technique": 80, "cooking_stability": 90, "work_stability": 100, "weight": 12, "delay_ms": 1000)");
    QCOMPARE(e.effectiveCp(), 5);
    QCOMPARE(e.effectiveAttackPower(), 10);
    QCOMPARE(e.effectiveForcePower(), 15);
    QCOMPARE(e.effectiveDefensePower(), 20);
    QCOMPARE(e.effectiveCollectionPower(), 25);
    QCOMPARE(e.effectiveAlchemyTechnique(), 30);
    QCOMPARE(e.effectiveAlchemyStability(), 35);
    QCOMPARE(e.effectiveCookingTechnique(), 40);
    QCOMPARE(e.effectiveCookingStability(), 45);
    QCOMPARE(e.effectiveWorkStability(), 50);
    // Weight and delay are plain fields that wear does not touch, so they keep the numbers sent.
    QCOMPARE(e.weight, 12);
    QCOMPARE(e.delayMs, 1000);
}

// For two hands to count, the flag alone is not enough: the piece also needs the category
// "weapon", a hand slot and no artisan slot. The later rows each break one of these conditions and
// get a single slot back.
void TestEquipmentModel::occupiedSlots_data()
{
    QTest::addColumn<QByteArray>("keys");
    QTest::addColumn<bool>("twoHanded");
    QTest::addColumn<QStringList>("slots");

    QTest::newRow("two-handed hand weapon")
        << QByteArray(R"(, "two_handed": true, "slot": "hand", "category": "weapon")") << true
        << QStringList{u"right_hand"_s, u"left_hand"_s};
    // No category is sent here; right_hand derives "weapon", which is what lets the flag take
    // effect.
    QTest::newRow("two-handed right hand")
        << QByteArray(R"(, "two_handed": true, "slot": "right_hand")") << true
        << QStringList{u"right_hand"_s, u"left_hand"_s};
    QTest::newRow("two-handed legacy weapon slot")
        << QByteArray(R"(, "two_handed": true, "slot": "weapon")") << true
        << QStringList{u"right_hand"_s, u"left_hand"_s};
    // The piece's own slot comes first and the opposite hand second, so the order is reversed
    // compared with the rows above.
    QTest::newRow("two-handed left hand")
        << QByteArray(R"(, "two_handed": true, "slot": "left_hand", "category": "weapon")") << true
        << QStringList{u"left_hand"_s, u"right_hand"_s};
    QTest::newRow("artisan piece is one-handed")
        << QByteArray(R"(, "two_handed": true, "slot": "left_hand", "category": "weapon",
                         "artisan_slot": "artisan_work_tool")")
        << false << QStringList{u"left_hand"_s};
    QTest::newRow("hand without category is one-handed")
        << QByteArray(R"(, "two_handed": true, "slot": "hand")") << false << QStringList{u"hand"_s};
    // With no category sent, left_hand derives "shield", and the flag is then ignored.
    QTest::newRow("shield flagged two-handed")
        << QByteArray(R"(, "two_handed": true, "slot": "left_hand")") << false << QStringList{u"left_hand"_s};
    QTest::newRow("body weapon flagged two-handed")
        << QByteArray(R"(, "two_handed": true, "slot": "body", "category": "weapon")") << false
        << QStringList{u"body"_s};
    QTest::newRow("one-handed legacy armor") << QByteArray(R"(, "slot": "armor")") << false
                                             << QStringList{u"body"_s};
}

void TestEquipmentModel::occupiedSlots()
{
    QFETCH(QByteArray, keys);
    QFETCH(bool, twoHanded);
    // A variable called slots compiles only while Qt's lowercase keyword macros are switched off,
    // which is also why the class says Q_SLOTS.
    QFETCH(QStringList, slots);

    const EquipmentModel e = piece(keys.constData());
    QCOMPARE(e.isTwoHanded(), twoHanded);
    QCOMPARE(e.occupiedSlots(), slots);
}

// The test class is declared in a source file, so the moc output has to be included after it, as
// the next line does.
QTEST_APPLESS_MAIN(TestEquipmentModel)
#include "tst_equipment_model.moc"
