/*
 * Checks how ability and skill records are read from JSON: the defaults for missing fields, the
 * numbers that are cut to integers, the value kinds that are refused, and the rule for using an
 * ability outside battle. Small documents are parsed and passed to the models' fromJson, and the
 * tests then look at fields and derived answers. Two tests are table-driven: a data function lists
 * documents, and the matching test runs once for each row.
 */
#include "features/game/data/ability/ability_model.h"
#include "features/game/data/ability/skill_models.h"

#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

// Lets the tests below write documents as raw string literals. The text ends at its terminating
// zero.
Json parsed(const char* text) { return json::parse(std::string_view(text)); }

} // namespace

// Qt Test finds the private slots through the meta-object and treats a slot ending in _data as the
// table for the slot of the same name. Renaming one of a pair without the other breaks that link.
class TestAbilityModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void emptyObjectDefaults();
    void fullAbility();
    void wrongKindsFail_data();
    void wrongKindsFail();
    void skillsAndLearning();
    void canUseOutsideBattle_data();
    void canUseOutsideBattle();
};

void TestAbilityModel::emptyObjectDefaults()
{
    // An empty object must be readable, with no field required. Several defaults are not simply
    // zero or empty: the skill type is "active", the element is "none" and the ability is usable
    // in battle.
    const AbilityModel ability = AbilityModel::fromJson(Json::object());
    QVERIFY(ability.id.isEmpty());
    QCOMPARE(ability.skillType, u"active"_s);
    QVERIFY(!ability.isPassive());
    QVERIFY(!ability.isMagic());
    QCOMPARE(ability.element, u"none"_s);
    QCOMPARE(ability.powerRate, 0);
    QCOMPARE(ability.forcePower, 0.0);
    QCOMPARE(ability.durationTurns, 0);
    QVERIFY(ability.battleUsable);
    QCOMPARE(ability.requirements.strength, 0);
    QCOMPARE(ability.requirements.craftLevel, 0);
    // False because nothing marks this as recovery magic, even though the default skill type is
    // not passive.
    QVERIFY(!ability.canUseOutsideBattle());

    // Null is the same as absent.
    const AbilityModel nulls =
        AbilityModel::fromJson(parsed(R"({"skill_type": null, "element": null, "battle_usable": null, "requirements": null})"));
    QCOMPARE(nulls.skillType, u"active"_s);
    QCOMPARE(nulls.element, u"none"_s);
    QVERIFY(nulls.battleUsable);
}

void TestAbilityModel::fullAbility()
{
    const AbilityModel ability = AbilityModel::fromJson(parsed(R"({
        "id": "heal", "name": "ヒール", "kind": "magic", "skill_type": "active",
        "description": "回復", "element": " Water ", "power_rate": 120, "effect_type": "cp_recovery",
        "force_power": 12, "effect_power": 30, "cp_cost": 5, "interval_ms": 1500,
        "magic_school": "recovery", "magic_rank": "初級", "duration_turns": 3.9, "effect_count": -1.5,
        "battle_usable": false,
        "requirements": {"strength": 1, "agility": 2, "intelligence": 3, "dexterity": 4,
                         "battle_level": 5, "craft_level": 6}})"));
    // The element is trimmed and lower-cased on reading, so " Water " is stored as "water".
    QCOMPARE(ability.element, u"water"_s);
    QCOMPARE(ability.powerRate, 120);
    // A whole number in the document is accepted for this floating-point field; the reverse, a
    // fraction in an integer field such as power_rate, is refused.
    QCOMPARE(ability.forcePower, 12.0);
    QCOMPARE(ability.effectPower, 30);
    QCOMPARE(ability.cpCost, 5);
    QCOMPARE(ability.intervalMs, 1500);
    QCOMPARE(ability.magicRank, u"初級"_s);
    // Fractions are cut toward zero, not rounded or floored: 3.9 becomes 3 where rounding would
    // give 4, and -1.5 becomes -1 where flooring would give -2.
    QCOMPARE(ability.durationTurns, 3);
    QCOMPARE(ability.effectCount, -1);
    QVERIFY(!ability.battleUsable);
    // The six requirements hold six different values, so a reader that mixed up two keys would
    // fail here.
    QCOMPARE(ability.requirements.strength, 1);
    QCOMPARE(ability.requirements.agility, 2);
    QCOMPARE(ability.requirements.intelligence, 3);
    QCOMPARE(ability.requirements.dexterity, 4);
    QCOMPARE(ability.requirements.battleLevel, 5);
    QCOMPARE(ability.requirements.craftLevel, 6);
    QVERIFY(ability.isMagic());
    // The document sets battle_usable to false, yet this holds: use outside battle depends on the
    // kind, skill type, school, effect and force, not on that flag.
    QVERIFY(ability.canUseOutsideBattle());
}

// Each document has one field of the wrong kind. For strict integers the written form decides, not
// the value: 150.0 is refused although it is whole.
void TestAbilityModel::wrongKindsFail_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::newRow("power_rate with fraction") << QByteArray(R"({"power_rate": 150.5})");
    QTest::newRow("power_rate written 150.0") << QByteArray(R"({"power_rate": 150.0})");
    QTest::newRow("effect_power as text") << QByteArray(R"({"effect_power": "3"})");
    QTest::newRow("force_power as text") << QByteArray(R"({"force_power": "12"})");
    // This field accepts fractions, as the full ability shows with 3.9, but a boolean does not
    // pass as a number.
    QTest::newRow("duration_turns as bool") << QByteArray(R"({"duration_turns": true})");
    QTest::newRow("battle_usable as text") << QByteArray(R"({"battle_usable": "true"})");
    QTest::newRow("element as number") << QByteArray(R"({"element": 1})");
    // An empty list is not taken as missing requirements; null or an absent key would give the
    // defaults.
    QTest::newRow("requirements as list") << QByteArray(R"({"requirements": []})");
    // An error inside the nested object must reach the caller of the outer fromJson.
    QTest::newRow("requirement with fraction") << QByteArray(R"({"requirements": {"battle_level": 2.5}})");
}

void TestAbilityModel::wrongKindsFail()
{
    QFETCH(QByteArray, document);
    // All the documents are well-formed JSON, so the expected error comes from the model reader
    // and not from the parser.
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, AbilityModel::fromJson(json::parse(QByteArrayView(document))));
}

void TestAbilityModel::skillsAndLearning()
{
    const CollectionSkillModel empty = CollectionSkillModel::fromJson(Json::object());
    QVERIFY(empty.id.isEmpty());
    QVERIFY(empty.name.isEmpty());
    QCOMPARE(empty.level, 0);

    // Skill levels are cut like durations, so 2.7 reads as 2. Text is still refused, as the "2"
    // further down shows.
    const UnlockingSkillModel unlocking =
        UnlockingSkillModel::fromJson(parsed(R"({"id": "lockpick", "name": "解錠", "level": 2.7})"));
    QCOMPARE(unlocking.id, u"lockpick"_s);
    QCOMPARE(unlocking.level, 2);

    const CollectionLearningModel learning = CollectionLearningModel::fromJson(
        parsed(R"({"id": "mining", "level": 3, "requirements": {"craft_level": 4}})"));
    QCOMPARE(learning.level, 3);
    QCOMPARE(learning.requirements.craftLevel, 4);
    // Without a requirements object the learning model still has one, filled with zeros, so
    // callers can read it without a check.
    QCOMPARE(UnlockingLearningModel::fromJson(Json::object()).requirements.battleLevel, 0);

    QVERIFY_THROWS_EXCEPTION(JsonTypeError, CollectionSkillModel::fromJson(parsed(R"({"level": "2"})")));
    QVERIFY_THROWS_EXCEPTION(JsonTypeError,
                             UnlockingLearningModel::fromJson(parsed(R"({"requirements": "none"})")));
}

void TestAbilityModel::canUseOutsideBattle_data()
{
    // The first row meets every condition. Most later rows keep a valid recovery spell and spoil
    // one thing, so a failing row points at the condition that broke.
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<bool>("usable");

    // A force of 0.5 is enough, so the force must be compared as a floating-point value; cut to an
    // integer it would be 0 and the spell would be refused.
    QTest::newRow("cp recovery with force") << QByteArray(
        R"({"kind": "magic", "magic_school": "recovery", "effect_type": "cp_recovery", "force_power": 0.5})")
                                            << true;
    QTest::newRow("cp recovery without force") << QByteArray(
        R"({"kind": "magic", "magic_school": "recovery", "effect_type": "cp_recovery", "force_power": 0})")
                                               << false;
    // Curing poison needs no force, unlike CP recovery in the row above, which is refused at 0.
    QTest::newRow("cure poison without force") << QByteArray(
        R"({"kind": "magic", "magic_school": "recovery", "effect_type": "cure_poison"})")
                                               << true;
    QTest::newRow("passive recovery magic") << QByteArray(
        R"({"kind": "magic", "skill_type": "passive", "magic_school": "recovery", "effect_type": "cure_poison"})")
                                            << false;
    QTest::newRow("recovery skill, not magic") << QByteArray(
        R"({"kind": "skill", "magic_school": "recovery", "effect_type": "cure_poison"})")
                                               << false;
    QTest::newRow("defense school") << QByteArray(
        R"({"kind": "magic", "magic_school": "defense", "effect_type": "cure_poison"})")
                                    << false;
    // The school is case-sensitive, whereas the element is normalized when read.
    QTest::newRow("school compared exactly") << QByteArray(
        R"({"kind": "magic", "magic_school": "Recovery", "effect_type": "cure_poison"})")
                                             << false;
    // A force of 9 does not help here: the effect itself must be one that works outside battle,
    // and regeneration is not.
    QTest::newRow("other effect") << QByteArray(
        R"({"kind": "magic", "magic_school": "recovery", "effect_type": "cp_regeneration", "force_power": 9})")
                                  << false;
}

void TestAbilityModel::canUseOutsideBattle()
{
    QFETCH(QByteArray, document);
    QFETCH(bool, usable);
    QCOMPARE(AbilityModel::fromJson(json::parse(QByteArrayView(document))).canUseOutsideBattle(), usable);
}

// Runs the tests without creating an application object, which suits code that needs no event
// loop. The include that follows brings in the meta-object code, needed because the Q_OBJECT class
// is defined in a .cpp file.
QTEST_APPLESS_MAIN(TestAbilityModel)
#include "tst_ability_model.moc"
