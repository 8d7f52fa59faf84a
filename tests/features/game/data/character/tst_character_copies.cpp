/*
 * Qt Test cases for the copy methods of CharacterModel and for the check that tells whether a
 * piece of hand equipment clashes with what is worn. Characters and pieces are built from JSON by
 * the helpers below, a with... method returns a changed copy, and the copy is compared with
 * numbers worked out by hand. Many records carry stale stats or an inactive flag on purpose, so
 * that a copy which derives its stats afresh can be told from one that only carries them over.
 * Expected lists include their order, because the place a replaced entry takes is part of the
 * behaviour.
 */
#include "features/game/data/character/character_model.h"
#include "features/game/data/character/hand_equipment_conflict.h"

#include <QTest>

#include <limits>

using namespace ov;
using namespace Qt::StringLiterals;

// Lets QTest columns hold 64-bit integers. A column and its QFETCH must name exactly the same
// type.
Q_DECLARE_METATYPE(std::int64_t)

namespace {

// The extra keys are pasted in after the name, so they must start with a comma; with none given
// the result is a minimal character that has only an id, a player and a name.
CharacterModel character(const QByteArray& extraKeys = {})
{
    const QByteArray document = QByteArray(R"({"id": "c1", "player_id": "p1", "name": "アリス")") + extraKeys + "}";
    return CharacterModel::fromJson(json::parse(QByteArrayView(document)));
}

// The reader looks for a list under a key, so the bare list is wrapped in an object first. The
// order of the pieces is kept, which the replacement cases depend on.
QList<EquipmentModel> pieces(const QByteArray& list)
{
    const QByteArray document = QByteArray(R"({"list": )") + list + "}";
    return json::readObjectList(json::parse(QByteArrayView(document)), "list", EquipmentModel::fromJson);
}

QStringList ids(const QList<EquipmentModel>& equipment)
{
    QStringList result;
    for (const EquipmentModel& piece : equipment)
        result.append(piece.id);
    return result;
}

// The name and the other fields stay at their defaults. A caller that needs an active ability
// changes the skill type afterwards.
AbilityModel passive(const QString& id, const QString& effect, std::int64_t power)
{
    AbilityModel ability;
    ability.id = id;
    ability.skillType = u"passive"_s;
    ability.effectType = effect;
    ability.effectPower = power;
    return ability;
}

BattleLogicModel logicNamed(const QString& id, const QString& name)
{
    BattleLogicModel logic;
    logic.logicId = id;
    logic.name = name;
    return logic;
}

// The equipment sums, the battle stats and the artisan totals of `c`.
QString totals(const CharacterModel& c)
{
    // Joins numbers with single spaces. Together with the " | " between groups, this matches rows
    // that join their parts, bars included, with one space, so the spacing here and in the
    // expected texts must stay alike.
    const auto joined = [](std::initializer_list<std::int64_t> values) {
        QStringList texts;
        for (const std::int64_t value : values)
            texts.append(QString::number(value));
        return texts.join(u' ');
    };
    const EquipmentStatsModel& sums = c.equipmentStats;
    const BattleStatsModel& battle = c.battleStats;
    return joined({sums.cp, sums.attackPower, sums.forcePower, sums.defensePower, sums.weight, sums.delayMs}) + u" | "_s
           + joined({battle.cp, battle.attackPower, battle.forcePower, battle.defensePower, battle.weight,
                     battle.delayMs})
           + u" | "_s
           + joined({c.workTechnique, c.alchemyTechnique, c.cookingTechnique, c.workStability, c.alchemyStability,
                     c.cookingStability});
}

// Gives "id:name" for each logic, so a single list comparison checks order, ids and names.
QStringList logicNames(const QList<BattleLogicModel>& logics)
{
    QStringList names;
    for (const BattleLogicModel& logic : logics)
        names.append(logic.logicId + u':' + logic.name);
    return names;
}

// The sword of the worked example: 10 CP, attack 30, weight 5 and delay 1200, at full durability.
// Several tests count on these numbers.
const QByteArray kSword = R"({"id": "sword", "name": "剣", "slot": "right_hand", "category": "weapon", "cp": 10,
    "attack_power": 30, "defense_power": 0, "weight": 5, "delay_ms": 1200, "durability_percent": 100})";

} // namespace

// The class has no fields, so the cases do not influence one another. Rows come from the slots
// ending in _data, which QTest calls before the slot of the same name.
class TestCharacterCopies : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void derivedStatsOfTheWorkedExample();
    void passivesAddActivesDoNot();
    void cpLoweredNeverRaised_data();
    void cpLoweredNeverRaised();
    void artisanTotals();
    void totalsAtTheEndsOfTheRange_data();
    void totalsAtTheEndsOfTheRange();
    void replacement_data();
    void replacement();
    void learnedAbility();
    void learnedRecipeAndUnlockingSkill();
    void battleLogicCopies();
    void handClash_data();
    void handClash();
};

// Works through all derived stats once. A character stat adds a tenth of itself, rounded up: 12
// gives 2, 15 gives 2 and 8 gives 1.
void TestCharacterCopies::derivedStatsOfTheWorkedExample()
{
    // The 999 in the battle stats is stale and must be replaced. The inactive flag must flip,
    // while silver and location must come through untouched.
    const CharacterModel before = character(
        R"(, "strength": 12, "agility": 8, "intelligence": 15, "dexterity": 20, "cp": 30, "max_cp": 30,
           "is_active": false, "silver": 77, "battle_stats": {"cp": 999}, "current_room": {"location_id": "town"})");
    const CharacterModel c = before.withEquipment(pieces("[" + kSword + "]"));

    QCOMPARE(c.equipmentStats.cp, 10);
    QCOMPARE(c.equipmentStats.attackPower, 30);
    QCOMPARE(c.equipmentStats.forcePower, 0);
    QCOMPARE(c.equipmentStats.defensePower, 0);
    QCOMPARE(c.equipmentStats.weight, 5);
    QCOMPARE(c.equipmentStats.delayMs, 1200);
    // The four base stats add up to 12 + 8 + 15 + 20 = 55, and the sword brings 10 more.
    QCOMPARE(c.battleStats.cp, 65);
    // 30 from the sword and 2 from strength 12. Force gets 2 from intelligence 15, and defense
    // gets 1 from agility 8.
    QCOMPARE(c.battleStats.attackPower, 32);
    QCOMPARE(c.battleStats.forcePower, 2);
    QCOMPARE(c.battleStats.defensePower, 1);
    // Strength takes weight off instead of adding to it: 5 - 2 = 3.
    QCOMPARE(c.battleStats.weight, 3);
    QCOMPARE(c.battleStats.delayMs, 400);
    // The maximum follows the derived battle CP of 65, but the current CP stays at 30, so gaining
    // equipment does not heal.
    QCOMPARE(c.maxCp, 65);
    QCOMPARE(c.cp, 30);
    QCOMPARE(ids(c.equipment), QStringList{u"sword"_s});
    // Everything else is carried over, and the copy is active.
    QCOMPARE(c.silver, 77);
    QCOMPARE(c.locationId, u"town"_s);
    QCOMPARE(c.strength, 12);
    QVERIFY(c.isActive);

    // Without equipment only the base stats are left: CP is 55, and the weight would be 0 - 2 if
    // it were not held at 0.
    const CharacterModel bare = before.withEquipment({});
    QCOMPARE(bare.equipmentStats.cp, 0);
    QCOMPARE(bare.equipmentStats.delayMs, 0);
    QCOMPARE(bare.battleStats.cp, 55);
    QCOMPARE(bare.battleStats.weight, 0); // never below 0
    QCOMPARE(bare.battleStats.delayMs, 0);
}

// Passive abilities add their power to the stat named by their effect type. The attack passives
// give 5 + 3 + 0 = 8 and the active one with 7 is left out, so attack is 40. The defense passive
// raises defense alone, to 5.
void TestCharacterCopies::passivesAddActivesDoNot()
{
    CharacterModel c = character(R"(, "strength": 12, "agility": 8)");
    AbilityModel active = passive(u"a4"_s, u"attack_power_up"_s, 7);
    active.skillType = u"active"_s;
    c.learnedAbilities = {passive(u"a1"_s, u"attack_power_up"_s, 5), passive(u"a2"_s, u"attack_power_up"_s, 3),
                          passive(u"a3"_s, u"attack_power_up"_s, 0), active,
                          passive(u"d1"_s, u"defense_power_up"_s, 4)};
    const CharacterModel derived = c.withEquipment(pieces("[" + kSword + "]"));
    QCOMPARE(derived.battleStats.attackPower, 30 + 2 + 8);
    QCOMPARE(derived.battleStats.defensePower, 0 + 1 + 4);
}

// Changing equipment caps the current CP at the new maximum and does not lift it. The rows start
// above the maximum, below it and at zero, and the poison is checked along with them.
void TestCharacterCopies::cpLoweredNeverRaised_data()
{
    QTest::addColumn<std::int64_t>("cp");
    QTest::addColumn<QByteArray>("equipment");
    QTest::addColumn<std::int64_t>("newCp");
    QTest::addColumn<std::int64_t>("newPoison");

    // Base stats give 30; the piece adds 10 for a maximum of 40.
    const QByteArray plus10 = R"([{"id": "ring", "name": "指輪", "slot": "accessory", "cp": 10}])";
    // 50 is cut to 40 while the poison of 6 stays. The casts are needed because << stores the type
    // it is given, and a plain int would not match the 64-bit column.
    QTest::newRow("lowered to the new maximum") << std::int64_t(50) << plus10 << std::int64_t(40) << std::int64_t(6);
    QTest::newRow("never raised") << std::int64_t(20) << plus10 << std::int64_t(20) << std::int64_t(6);
    // Having room up to 40 does not bring back a character at 0 CP, and the copy drops its poison
    // of 6 to 0.
    QTest::newRow("at zero the poison ends") << std::int64_t(0) << plus10 << std::int64_t(0) << std::int64_t(0);
    QTest::newRow("no equipment, maximum 30") << std::int64_t(50) << QByteArray("[]") << std::int64_t(30)
                                              << std::int64_t(6);
}

void TestCharacterCopies::cpLoweredNeverRaised()
{
    QFETCH(std::int64_t, cp);
    QFETCH(QByteArray, equipment);
    QFETCH(std::int64_t, newCp);
    QFETCH(std::int64_t, newPoison);

    CharacterModel c = character(R"(, "strength": 10, "agility": 10, "intelligence": 5, "dexterity": 5)");
    c.cp = cp;
    // A stale maximum. If the cap were taken from here and not from the newly derived value, 50 CP
    // would pass unchanged.
    c.maxCp = 999;
    c.poisonDamage = 6;
    const CharacterModel derived = c.withEquipment(pieces(equipment));
    QCOMPARE(derived.cp, newCp);
    QCOMPARE(derived.poisonDamage, newPoison);
}

// Artisan totals are a share from the base stats plus the sum of the tools. Intelligence 15 and
// dexterity 20 both come to 2, so each total starts from 2. The 99 stored in the record must not
// show up.
void TestCharacterCopies::artisanTotals()
{
    const CharacterModel c = character(R"(, "intelligence": 15, "dexterity": 20, "work_technique": 99,
        "artisan_equipment": [
            {"id": "hammer", "name": "槌", "artisan_slot": "artisan_work_tool", "artisan_technique": 7,
             "work_stability": 3, "cooking_technique": 5},
            {"id": "flask", "name": "フラスコ", "artisan_slot": "artisan_work_tool", "alchemy_stability": 10,
             "durability_percent": 30}])");
    // An empty list removes worn equipment only. The artisan tools are kept in a list of their own
    // and still count.
    const CharacterModel derived = c.withEquipment({});
    // The hammer's general artisan technique of 7 counts as work technique and goes into neither
    // alchemy nor cooking. The artisan total carries the same 9.
    QCOMPARE(derived.workTechnique, 2 + 7);
    QCOMPARE(derived.artisanTechnique, 2 + 7);
    QCOMPARE(derived.workStability, 2 + 3);
    QCOMPARE(derived.artisanStability, 2 + 3);
    QCOMPARE(derived.alchemyTechnique, 2);
    // The flask offers 10, but at 30 percent durability only 5 of it counts.
    QCOMPARE(derived.alchemyStability, 2 + 5);
    // A tool may add to another craft as well: these 5 come from the hammer.
    QCOMPARE(derived.cookingTechnique, 2 + 5);
    QCOMPARE(derived.cookingStability, 2);
    // The tools are not re-placed, even when two share a slot.
    QCOMPARE(ids(derived.artisanEquipment), (QStringList{u"hammer"_s, u"flask"_s}));
}

// Sums must stop at the ends of the 64-bit range instead of overflowing. Each expected text has
// the three groups of totals(): equipment sums, battle stats, artisan totals.
void TestCharacterCopies::totalsAtTheEndsOfTheRange_data()
{
    QTest::addColumn<QByteArray>("keys");
    QTest::addColumn<QByteArray>("equipment");
    QTest::addColumn<QString>("expected");

    constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kLeast = std::numeric_limits<std::int64_t>::min();
    // A tenth rounded up. The largest value ends in 7, so the whole division drops a remainder and
    // 1 is added back.
    constexpr std::int64_t kBonus = kMost / 10 + 1; // what a stat at the top adds
    const QByteArray top = QByteArray::number(kMost);
    const QByteArray bottom = QByteArray::number(kLeast);
    const QString m = QString::number(kMost);
    const QString n = QString::number(kLeast);
    const QString bonus = QString::number(kBonus);
    // Builds a piece with all six stats at the top. The stated return type makes the result a real
    // QByteArray even where Qt's string builder is turned on and + yields a temporary expression.
    const auto piece = [&](const char* id, const char* slot) -> QByteArray {
        return QByteArray(R"({"id": ")") + id + R"(", "name": "x", "slot": ")" + slot + R"(", "cp": )" + top
               + R"(, "attack_power": )" + top + R"(, "force_power": )" + top + R"(, "defense_power": )" + top
               + R"(, "weight": )" + top + R"(, "delay_ms": )" + top + "}";
    };
    // Two copies of this tool go into one record below, so that each artisan total passes the top.
    const QByteArray tool = R"({"id": "t", "name": "x", "artisan_slot": "artisan_work_tool", "work_technique": )" + top
                            + R"(, "alchemy_technique": )" + top + R"(, "cooking_technique": )" + top
                            + R"(, "work_stability": )" + top + R"(, "alchemy_stability": )" + top
                            + R"(, "cooking_stability": )" + top + "}";
    // Carries the lowest possible weight; a second such piece on the arm pushes the sum past the
    // bottom.
    const QByteArray heavy = R"({"id": "h", "name": "x", "slot": "head", "weight": )" + bottom + "}";

    // The pieces sit in different slots, so both are worn and each sum would be twice the maximum.
    // With no base stats nothing is taken off weight or delay, and these stay at the top too.
    QTest::newRow("two pieces at the top")
        << QByteArray() << QByteArray("[" + piece("w", "right_hand") + "," + piece("h", "head") + "]")
        << QStringList{m, m, m, m, m, m, u"|"_s, m, m, m, m, m, m, u"|"_s, u"0 0 0 0 0 0"_s}.join(u' ');
    // Attack, force and defense are already full and cannot take the bonus. Weight is reduced by
    // the strength bonus, while the reduction of the delay is large enough to end at 0.
    QTest::newRow("a piece and every stat at the top")
        << QByteArray(R"(, "strength": )" + top + R"(, "agility": )" + top + R"(, "intelligence": )" + top
                      + R"(, "dexterity": )" + top)
        << QByteArray("[" + piece("h", "head") + "]")
        << QStringList{m, m, m, m, m, m, u"|"_s, m, m, m, m, QString::number(kMost - kBonus), u"0"_s, u"|"_s,
                       bonus, bonus, bonus, bonus, bonus, bonus}
               .join(u' ');
    // CP may go down to the least value, but the bonuses of negative stats are 0. Strength 10
    // gives exactly 1. Taking that 1 off the lowest weight would overflow in plain arithmetic, so
    // it has to be held in range before the floor of 0 applies.
    QTest::newRow("stats and weight at the bottom")
        << QByteArray(R"(, "strength": 10, "agility": )" + bottom + R"(, "intelligence": )" + bottom
                      + R"(, "dexterity": )" + bottom)
        << QByteArray("[" + heavy + R"(, {"id": "a", "name": "x", "slot": "arm", "weight": )" + bottom + "}]")
        << (u"0 0 0 0 "_s + n + u" 0 | "_s + n + u" 1 0 0 0 0 | 0 0 0 0 0 0"_s);
    // Nothing is worn, so the first group is all zero. Two stats at the top fill the CP,
    // intelligence gives its bonus to force, and strength and agility are absent and add 0.
    QTest::newRow("artisan tools at the top")
        << QByteArray(R"(, "intelligence": )" + top + R"(, "dexterity": )" + top + R"(, "artisan_equipment": [)" + tool
                      + "," + tool + "]")
        << QByteArray("[]")
        << QStringList{u"0 0 0 0 0 0 |"_s, m, u"0"_s, bonus, u"0 0 0 |"_s, m, m, m, m, m, m}.join(u' ');
}

void TestCharacterCopies::totalsAtTheEndsOfTheRange()
{
    QFETCH(QByteArray, keys);
    QFETCH(QByteArray, equipment);
    QFETCH(QString, expected);
    QCOMPARE(totals(character(keys).withEquipment(pieces(equipment))), expected);
}

// When pieces in the list want the same place, the later one wins and stands where the first piece
// it pushes out stood. Rows give the list as passed in and the ids left afterwards.
void TestCharacterCopies::replacement_data()
{
    QTest::addColumn<QByteArray>("equipment");
    QTest::addColumn<QStringList>("worn");

    const QByteArray sword = R"({"id": "sword", "name": "剣", "slot": "right_hand"})";
    const QByteArray shield = R"({"id": "shield", "name": "盾", "slot": "left_hand"})";
    const QByteArray shield2 = R"({"id": "shield2", "name": "盾2", "slot": "left_hand"})";
    const QByteArray helm = R"({"id": "helm", "name": "兜", "slot": "head"})";
    // The slot "hand" does not say what the piece is, so the category "weapon" is needed for it to
    // count as two-handed.
    const QByteArray axe = R"({"id": "axe", "name": "斧", "slot": "hand", "category": "weapon", "two_handed": true})";
    const QByteArray plainAxe = R"({"id": "axe", "name": "斧", "slot": "hand", "two_handed": true})";
    // Has no category either, but its slot "weapon" is enough to make the two-handed flag count.
    const QByteArray greatsword =
        R"({"id": "greatsword", "name": "大剣", "slot": "weapon", "two_handed": true})";
    const QByteArray legacySword = R"({"id": "old", "name": "古剣", "slot": "weapon"})";

    QTest::newRow("two-handed axe clears both hands")
        << QByteArray("[" + sword + "," + shield + "," + axe + "]") << QStringList{u"axe"_s};
    // Without the category the flag has no effect, and the slot "hand" clashes with neither hand,
    // so all three pieces stay.
    QTest::newRow("axe without category is one-handed in hand")
        << QByteArray("[" + sword + "," + shield + "," + plainAxe + "]")
        << QStringList{u"sword"_s, u"shield"_s, u"axe"_s};
    // The new shield goes to index 0, where the old one was, and not to the end; the helm does not
    // move.
    QTest::newRow("second shield takes the first one's place")
        << QByteArray("[" + shield + "," + helm + "," + shield2 + "]") << QStringList{u"shield2"_s, u"helm"_s};
    // The greatsword pushes out shield and sword. It takes index 1, the place of the shield, and
    // the sword's place closes up.
    QTest::newRow("two-handed piece at the first clash")
        << QByteArray("[" + helm + "," + shield + "," + sword + "," + greatsword + "]")
        << QStringList{u"helm"_s, u"greatsword"_s};
    // The old slot name "weapon" means the right hand here, so the old sword replaces the newer
    // one.
    QTest::newRow("legacy slot clashes with the right hand")
        << QByteArray("[" + sword + "," + helm + "," + legacySword + "]") << QStringList{u"old"_s, u"helm"_s};
    QTest::newRow("no clash keeps the order")
        << QByteArray("[" + helm + "," + shield + "," + sword + "]") << QStringList{u"helm"_s, u"shield"_s, u"sword"_s};
}

void TestCharacterCopies::replacement()
{
    QFETCH(QByteArray, equipment);
    QFETCH(QStringList, worn);
    QCOMPARE(ids(character().withEquipment(pieces(equipment)).equipment), worn);
}

// Learning a new ability derives the stats again, but learning a known one changes nothing at all.
// The stale attack of 999 shows which of the two happened.
void TestCharacterCopies::learnedAbility()
{
    CharacterModel c = character(R"(, "strength": 12, "is_active": false,
        "learned_abilities": [{"id": "slash", "name": "斬撃"}], "battle_stats": {"attack_power": 999})");
    // Set directly and not through withEquipment, so the sword is worn while the stored stats are
    // still the stale ones.
    c.equipment = pieces("[" + kSword + "]");

    // A known id leaves the very same record, even when the rest differs.
    AbilityModel again = passive(u"slash"_s, u"attack_power_up"_s, 50);
    const CharacterModel same = c.withLearnedAbility(again);
    QCOMPARE(same.learnedAbilities.size(), 1);
    QCOMPARE(same.learnedAbilities[0].name, u"斬撃"_s);
    // The stats are not derived and the copy is not made active. The name is still the old one, so
    // the record passed in is ignored once its id is known.
    QCOMPARE(same.battleStats.attackPower, 999);
    QVERIFY(!same.isActive);

    const CharacterModel learned = c.withLearnedAbility(passive(u"might"_s, u"attack_power_up"_s, 5));
    QCOMPARE(learned.learnedAbilities.size(), 2);
    QCOMPARE(learned.learnedAbilities[1].id, u"might"_s);
    // 30 from the sword, 2 from strength 12 and 5 from the new passive: the ability just added is
    // already counted.
    QCOMPARE(learned.battleStats.attackPower, 30 + 2 + 5);
    QVERIFY(learned.isActive);
}

// Neither method needs the stats. A recipe already known gives back an unchanged character, still
// inactive, whereas a real change makes the copy active.
void TestCharacterCopies::learnedRecipeAndUnlockingSkill()
{
    const CharacterModel c = character(R"(, "is_active": false, "learned_recipe_ids": ["r1"],
        "battle_stats": {"cp": 999},
        "unlocking_skills": [{"id": "lock", "level": 1}, {"id": "trap", "level": 3}])");

    const CharacterModel known = c.withLearnedRecipe(u"r1"_s);
    QCOMPARE(known.learnedRecipeIds, QStringList{u"r1"_s});
    QVERIFY(!known.isActive);
    const CharacterModel learned = c.withLearnedRecipe(u"r2"_s);
    QCOMPARE(learned.learnedRecipeIds, (QStringList{u"r1"_s, u"r2"_s}));
    QCOMPARE(learned.battleStats.cp, 999); // no stat is derived again
    QVERIFY(learned.isActive);

    UnlockingSkillModel upgrade;
    upgrade.id = u"lock"_s;
    upgrade.level = 2;
    // The old entry with the same id is removed and the new one is added at the end, so "lock"
    // moves behind "trap". Battle logics, in contrast, are replaced in place.
    const CharacterModel upgraded = c.withUnlockingSkill(upgrade);
    QCOMPARE(upgraded.unlockingSkills.size(), 2);
    QCOMPARE(upgraded.unlockingSkills[0].id, u"trap"_s);
    QCOMPARE(upgraded.unlockingSkills[1].id, u"lock"_s);
    QCOMPARE(upgraded.unlockingSkills[1].level, 2);
    QVERIFY(upgraded.isActive);
}

// A character holds both a list of logics and the logic in use, and the same id may occur in both.
// Updating has to keep the two in step without switching the one in use.
void TestCharacterCopies::battleLogicCopies()
{
    const CharacterModel c = character(R"(, "is_active": false,
        "battle_logic": {"logic_id": "a", "name": "A"},
        "battle_logics": [{"logic_id": "a", "name": "A"}, {"logic_id": "b", "name": "B"}])");

    // An unknown id is appended, and the logic in use stays "a": adding a logic does not select
    // it.
    const CharacterModel added = c.withUpdatedBattleLogic(logicNamed(u"c"_s, u"C"_s));
    QCOMPARE(logicNames(added.battleLogics), (QStringList{u"a:A"_s, u"b:B"_s, u"c:C"_s}));
    QCOMPARE(added.battleLogic.name, u"A"_s);
    QVERIFY(added.isActive);

    // The entry is replaced where it stands, and as "b" is not in use, the current logic keeps its
    // name.
    const CharacterModel otherUpdated = c.withUpdatedBattleLogic(logicNamed(u"b"_s, u"B2"_s));
    QCOMPARE(logicNames(otherUpdated.battleLogics), (QStringList{u"a:A"_s, u"b:B2"_s}));
    QCOMPARE(otherUpdated.battleLogic.name, u"A"_s);

    // Here the id matches the logic in use, so the new version goes to both places. Otherwise the
    // character would go on using the old "A".
    const CharacterModel inUseUpdated = c.withUpdatedBattleLogic(logicNamed(u"a"_s, u"A2"_s));
    QCOMPARE(logicNames(inUseUpdated.battleLogics), (QStringList{u"a:A2"_s, u"b:B"_s}));
    QCOMPARE(inUseUpdated.battleLogic.name, u"A2"_s);

    // The list is taken exactly as given, without adding the logic in use.
    const CharacterModel state = c.withBattleLogicState(logicNamed(u"x"_s, u"X"_s), {logicNamed(u"y"_s, u"Y"_s)});
    QCOMPARE(state.battleLogic.logicId, u"x"_s);
    QCOMPARE(logicNames(state.battleLogics), QStringList{u"y:Y"_s});
    QVERIFY(state.isActive);
}

// A clash means that the hand opposite the target already holds a different piece of the same
// kind, weapon with weapon or shield with shield. The target column is the slot the candidate is
// to go into, which need not be its own slot.
void TestCharacterCopies::handClash_data()
{
    QTest::addColumn<QByteArray>("worn");
    QTest::addColumn<QByteArray>("abilities");
    QTest::addColumn<QByteArray>("candidate");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("clash");

    const QByteArray rightWeapon = R"([{"instance_id": "w1", "id": "sword", "name": "剣", "slot": "right_hand"}])";
    // The same sword under the old slot name, which has to count as the right hand.
    const QByteArray legacyWeapon = R"([{"instance_id": "w1", "id": "sword", "name": "剣", "slot": "weapon"}])";
    const QByteArray leftShield = R"([{"instance_id": "s1", "id": "shield", "name": "盾", "slot": "left_hand"}])";
    const QByteArray dagger = R"({"instance_id": "w2", "id": "dagger", "name": "短剣", "slot": "right_hand"})";
    const QByteArray buckler = R"({"instance_id": "s2", "id": "buckler", "name": "小盾", "slot": "left_hand"})";
    const QByteArray dualWield = R"([{"id": "dual", "skill_type": "passive", "effect_type": "dual_wield"}])";
    const QByteArray activeDualWield = R"([{"id": "dual", "skill_type": "active", "effect_type": "dual_wield"}])";

    // The dagger's own slot is the right hand, but it is aimed at the left, so the sword in the
    // right hand is the opposite piece.
    QTest::newRow("second weapon") << rightWeapon << QByteArray("[]") << dagger << u"left_hand"_s << true;
    QTest::newRow("second weapon beside a legacy slot")
        << legacyWeapon << QByteArray("[]") << dagger << u"left_hand"_s << true;
    // The passive ability permits a weapon in each hand; the same effect on an active ability, in
    // the next row, does not.
    QTest::newRow("second weapon with dual wield") << rightWeapon << dualWield << dagger << u"left_hand"_s << false;
    QTest::newRow("active dual wield does not count")
        << rightWeapon << activeDualWield << dagger << u"left_hand"_s << true;
    QTest::newRow("second shield") << leftShield << QByteArray("[]") << buckler << u"right_hand"_s << true;
    QTest::newRow("weapon beside a shield") << leftShield << QByteArray("[]") << dagger << u"right_hand"_s << false;
    QTest::newRow("shield beside a weapon") << rightWeapon << QByteArray("[]") << buckler << u"left_hand"_s << false;
    // Both have the instance id "w1", so this is the worn sword itself being moved to the other
    // hand, and a piece does not clash with itself.
    QTest::newRow("own worn copy")
        << rightWeapon << QByteArray("[]")
        << QByteArray(R"({"instance_id": "w1", "id": "sword", "name": "剣", "slot": "right_hand"})")
        << u"left_hand"_s << false;
    // Two missing instance ids are equal as text but do not prove identity. Taking them as the
    // same piece would hide a real second sword.
    QTest::newRow("empty instance ids are not the same piece")
        << QByteArray(R"([{"id": "sword", "name": "剣", "slot": "right_hand"}])") << QByteArray("[]")
        << QByteArray(R"({"id": "sword", "name": "剣", "slot": "right_hand"})") << u"left_hand"_s << true;
    // The sword is in the target hand itself, where it would be replaced, and the opposite hand is
    // empty.
    QTest::newRow("same hand is not the opposite one")
        << rightWeapon << QByteArray("[]") << dagger << u"right_hand"_s << false;
    QTest::newRow("head never clashes") << rightWeapon << QByteArray("[]") << dagger << u"head"_s << false;
    // A target of "weapon" is read as the right hand, so the shield on the left is the opposite
    // piece.
    QTest::newRow("legacy target slot") << leftShield << QByteArray("[]") << buckler << u"weapon"_s << true;
    // A two-handed weapon pushes out what both hands hold, as the replacement rows show, so there
    // is no opposite piece left to clash with.
    QTest::newRow("two-handed candidate")
        << rightWeapon << QByteArray("[]")
        << QByteArray(R"({"id": "axe", "name": "斧", "slot": "hand", "category": "weapon", "two_handed": true})")
        << u"left_hand"_s << false;
}

void TestCharacterCopies::handClash()
{
    QFETCH(QByteArray, worn);
    QFETCH(QByteArray, abilities);
    QFETCH(QByteArray, candidate);
    QFETCH(QString, target);
    QFETCH(bool, clash);

    // The worn pieces and abilities go in through the record and not through withEquipment, so no
    // replacement takes place before the check.
    const CharacterModel c = character(", \"equipment\": " + worn + ", \"learned_abilities\": " + abilities);
    const EquipmentModel piece = EquipmentModel::fromJson(json::parse(QByteArrayView(candidate)));
    QCOMPARE(hasHandEquipmentConflict(c, piece, target), clash);
}

// No application object is created, so the cases must work without an event loop. The .moc file is
// included because the Q_OBJECT class is declared in this source.
QTEST_APPLESS_MAIN(TestCharacterCopies)
#include "tst_character_copies.moc"
