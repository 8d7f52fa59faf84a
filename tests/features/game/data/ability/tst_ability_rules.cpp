/*
 * Pins down the rules that turn raw ability data into display labels and battle numbers: element
 * names, school and effect labels, the power bonus from a stat, the delay shortened by agility,
 * and the summed power of passive abilities. All but the last are table-driven, with inputs and
 * expected results in a data function and one comparison per row. The number tests reach to the
 * limits of 64-bit integers, so a formula that is right for small values but overflows fails.
 */
#include "features/game/data/ability/ability_labels.h"
#include "features/game/data/ability/ability_model.h"
#include "features/game/data/ability/stat_rules.h"

#include <QTest>

#include <limits>

using namespace ov;
using namespace Qt::StringLiterals;

// The tables below use this type for their columns, and Qt Test stores and fetches column values
// through Qt's meta-type system.
Q_DECLARE_METATYPE(std::int64_t)

class TestAbilityRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each slot ending in _data fills the table for the slot named after it, so the pairs must
    // keep matching names.
    void elements_data();
    void elements();
    void magicSchoolLabels_data();
    void magicSchoolLabels();
    void effectLabels_data();
    void effectLabels();
    void statPowerBonus_data();
    void statPowerBonus();
    void adjustedDelay_data();
    void adjustedDelay();
    void passiveEffectPower();
};

// One raw input is checked against both the normalized name and the label. Anything that is not
// one of the four elements after trimming and lower-casing ends up as "none".
void TestAbilityRules::elements_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("normalized");
    QTest::addColumn<QString>("label");

    QTest::newRow("fire") << u"fire"_s << u"fire"_s << u"火"_s;
    QTest::newRow("water in capitals with blanks") << u" WATER "_s << u"water"_s << u"水"_s;
    // The leading character is a full-width space, so trimming must cover Unicode blanks and not
    // just ASCII ones.
    QTest::newRow("earth after ideographic space") << u"\u3000Earth"_s << u"earth"_s << u"土"_s;
    QTest::newRow("wind") << u"wind"_s << u"wind"_s << u"風"_s;
    QTest::newRow("none") << u"none"_s << u"none"_s << u"無"_s;
    QTest::newRow("empty") << QString() << u"none"_s << u"無"_s;
    QTest::newRow("unknown") << u"light"_s << u"none"_s << u"無"_s;
    // Blanks are removed at the ends only; one inside the word makes it unknown.
    QTest::newRow("inner blank") << u"fi re"_s << u"none"_s << u"無"_s;
}

void TestAbilityRules::elements()
{
    QFETCH(QString, element);
    QFETCH(QString, normalized);
    QFETCH(QString, label);
    QCOMPARE(normalizeElement(element), normalized);
    // The label function gets the raw text, not the normalized one, so it has to normalize for
    // itself: " WATER " must still give the label for water.
    QCOMPARE(elementLabel(element), label);
}

// Schools are matched exactly, with no trimming or change of case, and an unknown school gives an
// empty label. A caller can thus tell from the empty result that there is nothing to show.
void TestAbilityRules::magicSchoolLabels_data()
{
    QTest::addColumn<QString>("school");
    QTest::addColumn<QString>("label");
    QTest::newRow("attack") << u"attack"_s << u"攻撃魔法"_s;
    QTest::newRow("attack_support") << u"attack_support"_s << u"攻撃補佐魔法"_s;
    QTest::newRow("defense") << u"defense"_s << u"防御魔法"_s;
    QTest::newRow("recovery") << u"recovery"_s << u"回復魔法"_s;
    QTest::newRow("capital letter is unknown") << u"Recovery"_s << QString();
    QTest::newRow("blank is not trimmed") << u"recovery "_s << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestAbilityRules::magicSchoolLabels()
{
    QFETCH(QString, school);
    QFETCH(QString, label);
    QCOMPARE(magicSchoolLabel(school), label);
}

// Unlike schools, an unknown effect comes back unchanged, so a new effect from the server still
// shows as its raw id instead of a blank.
void TestAbilityRules::effectLabels_data()
{
    QTest::addColumn<QString>("effect");
    QTest::addColumn<QString>("label");
    QTest::newRow("attack") << u"attack"_s << u"直接ダメージ"_s;
    QTest::newRow("cp_recovery") << u"cp_recovery"_s << u"CP回復"_s;
    QTest::newRow("cure_poison") << u"cure_poison"_s << u"解毒"_s;
    QTest::newRow("damage_over_time") << u"damage_over_time"_s << u"毒による継続ダメージ"_s;
    QTest::newRow("weapon_enchant") << u"weapon_enchant"_s << u"武器属性・攻撃力付与"_s;
    QTest::newRow("paralysis") << u"paralysis"_s << u"マヒ"_s;
    QTest::newRow("damage_barrier") << u"damage_barrier"_s << u"ダメージ無効化"_s;
    QTest::newRow("defense_up") << u"defense_up"_s << u"防御力上昇"_s;
    QTest::newRow("cp_regeneration") << u"cp_regeneration"_s << u"CP継続回復"_s;
    QTest::newRow("unknown unchanged") << u"attack_power_up"_s << u"attack_power_up"_s;
    QTest::newRow("case kept") << u"Attack"_s << u"Attack"_s;
    QTest::newRow("empty unchanged") << QString() << QString();
}

void TestAbilityRules::effectLabels()
{
    QFETCH(QString, effect);
    QFETCH(QString, label);
    QCOMPARE(abilityEffectLabel(effect), label);
}

// The bonus is a tenth of the stat rounded up, and zero for a stat of zero or less. So 1 to 10
// give 1, 11 already gives 2, and 25 gives 3.
void TestAbilityRules::statPowerBonus_data()
{
    QTest::addColumn<std::int64_t>("stat");
    QTest::addColumn<std::int64_t>("bonus");
    const auto max = std::numeric_limits<std::int64_t>::max();
    const auto min = std::numeric_limits<std::int64_t>::min();
    QTest::newRow("0") << std::int64_t(0) << std::int64_t(0);
    QTest::newRow("-5") << std::int64_t(-5) << std::int64_t(0);
    // The smallest value has no positive counterpart, so code that negated it would overflow.
    QTest::newRow("most negative") << min << std::int64_t(0);
    QTest::newRow("1") << std::int64_t(1) << std::int64_t(1);
    QTest::newRow("10") << std::int64_t(10) << std::int64_t(1);
    QTest::newRow("11") << std::int64_t(11) << std::int64_t(2);
    QTest::newRow("20") << std::int64_t(20) << std::int64_t(2);
    QTest::newRow("25") << std::int64_t(25) << std::int64_t(3);
    // The largest value ends in 7, so rounding up adds one to the plain quotient. Rounding by
    // adding 9 before the division would overflow here.
    QTest::newRow("largest") << max << max / 10 + 1;
}

void TestAbilityRules::statPowerBonus()
{
    QFETCH(std::int64_t, stat);
    QFETCH(std::int64_t, bonus);
    QCOMPARE(characterStatPowerBonus(stat), bonus);
}

// Each point of agility takes 100 off the delay, and the result never drops below zero. With 1500
// and agility 4 that is 1500 - 400 = 1100; with 300 and agility 4 it would be -100 and becomes 0.
void TestAbilityRules::adjustedDelay_data()
{
    QTest::addColumn<std::int64_t>("delay");
    QTest::addColumn<std::int64_t>("agility");
    QTest::addColumn<std::int64_t>("adjusted");
    const auto max = std::numeric_limits<std::int64_t>::max();
    QTest::newRow("no delay") << std::int64_t(0) << std::int64_t(5) << std::int64_t(0);
    QTest::newRow("negative delay") << std::int64_t(-100) << std::int64_t(0) << std::int64_t(0);
    QTest::newRow("smallest delay, no agility") << std::int64_t(1) << std::int64_t(0) << std::int64_t(1);
    QTest::newRow("no agility") << std::int64_t(1500) << std::int64_t(0) << std::int64_t(1500);
    // Negative agility counts as none, so it does not lengthen the delay to 1800.
    QTest::newRow("negative agility") << std::int64_t(1500) << std::int64_t(-3) << std::int64_t(1500);
    QTest::newRow("agility 4") << std::int64_t(1500) << std::int64_t(4) << std::int64_t(1100);
    QTest::newRow("exactly used up") << std::int64_t(1500) << std::int64_t(15) << std::int64_t(0);
    QTest::newRow("below zero") << std::int64_t(300) << std::int64_t(4) << std::int64_t(0);
    // Multiplying this agility by 100 does not fit in 64 bits, so the result must be found without
    // that overflow.
    QTest::newRow("huge agility") << std::int64_t(1500) << max << std::int64_t(0);
    // The exact difference is expected, which a calculation in double would lose at this size.
    QTest::newRow("huge delay") << max << std::int64_t(1) << max - 100;
}

void TestAbilityRules::adjustedDelay()
{
    QFETCH(std::int64_t, delay);
    QFETCH(std::int64_t, agility);
    QFETCH(std::int64_t, adjusted);
    QCOMPARE(characterStatAdjustedDelay(delay, agility), adjusted);
}

void TestAbilityRules::passiveEffectPower()
{
    // Sets just the three fields the sum depends on; the rest stay at the model's defaults.
    auto ability = [](const char* skillType, const char* effect, std::int64_t power) {
        AbilityModel a;
        a.skillType = QString::fromUtf8(skillType);
        a.effectType = QString::fromUtf8(effect);
        a.effectPower = power;
        return a;
    };
    const QList<AbilityModel> abilities{
        ability("passive", "attack_power_up", 5),
        ability("passive", "attack_power_up", 3),
        ability("passive", "attack_power_up", 0),
        ability("passive", "attack_power_up", -4),
        ability("active", "attack_power_up", 7),
        ability("passive", "Attack_power_up", 11),
        ability("passive", "defense_power_up", 2),
    };
    // Only 5 and 3 count. The zero and the -4 add nothing, the 7 belongs to an active ability, and
    // the 11 has a capital letter in its effect, which is compared exactly. Letting the -4 in
    // would give 4.
    QCOMPARE(passiveAbilityEffectPower(abilities, u"attack_power_up"), 8);
    QCOMPARE(passiveAbilityEffectPower(abilities, u"defense_power_up"), 2);
    // No ability in the list has this effect, so the sum is 0, the same as for an empty list.
    QCOMPARE(passiveAbilityEffectPower(abilities, u"dual_wield"), 0);
    QCOMPARE(passiveAbilityEffectPower({}, u"attack_power_up"), 0);
    const auto max = std::numeric_limits<std::int64_t>::max();
    // The sum stops at the largest value instead of wrapping round to a negative one.
    QCOMPARE(passiveAbilityEffectPower({ability("passive", "x", max), ability("passive", "x", 1)}, u"x"), max);
}

// No application object is created, since the rules are plain functions that need no event loop.
QTEST_APPLESS_MAIN(TestAbilityRules)
#include "tst_ability_rules.moc"
