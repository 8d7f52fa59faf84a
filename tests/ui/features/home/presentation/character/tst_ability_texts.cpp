/*
 * Checks the texts that describe an ability: the label, value and written form of its power, and
 * the line of demands on the character. The functions under test take a plain AbilityModel, so no
 * page, client or window is set up. The tables hold the inputs and the expected texts, and the
 * test bodies build a model from the current row.
 */
#include "features/home/presentation/character/ability_texts.h"

#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

// Takes both powers, so a row can fill in the one that must be ignored as well as the one that
// must be shown.
AbilityModel ability(const QString& kind, const QString& effectType, double forcePower, std::int64_t effectPower)
{
    AbilityModel model;
    model.id = u"a"_s;
    model.kind = kind;
    model.effectType = effectType;
    model.forcePower = forcePower;
    model.effectPower = effectPower;
    return model;
}

} // namespace

class TestAbilityTexts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void power_data();
    void power();
    void requirementText_data();
    void requirementText();
};

void TestAbilityTexts::power_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("effectType");
    QTest::addColumn<double>("forcePower");
    // QFETCH needs the exact column type, hence the qint64(...) around the literals.
    QTest::addColumn<qint64>("effectPower");
    QTest::addColumn<QString>("label");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    const QString force = u"理力倍率"_s;
    const QString effect = u"効果量"_s;
    // The effect power of 7 is a decoy: magic with an attack effect shows its force, 2.0, written
    // without a decimal part.
    QTest::newRow("whole force") << u"magic"_s << u"attack"_s << 2.0 << qint64(7) << force << 2.0 << u"2"_s;
    QTest::newRow("quarter") << u"magic"_s << u"cp_recovery"_s << 1.25 << qint64(0) << force << 1.25 << u"1.25"_s;
    QTest::newRow("below one") << u"magic"_s << u"attack"_s << 0.75 << qint64(0) << force << 0.75 << u"0.75"_s;
    QTest::newRow("half") << u"magic"_s << u"attack"_s << 1.5 << qint64(0) << force << 1.5 << u"1.5"_s;
    QTest::newRow("shortest round trip") << u"magic"_s << u"attack"_s << 0.1 << qint64(0) << force << 0.1 << u"0.1"_s;
    // A force of zero is still shown as the force; it does not fall back to the effect power of 3.
    QTest::newRow("zero force") << u"magic"_s << u"attack"_s << 0.0 << qint64(3) << force << 0.0 << u"0"_s;
    // Past the 64-bit range: written in full, no exponent, no wrapped integer.
    QTest::newRow("beyond 64 bits") << u"magic"_s << u"attack"_s << 1e21 << qint64(0) << force << 1e21
                                    << u"1000000000000000000000"_s;
    QTest::newRow("far negative") << u"magic"_s << u"attack"_s << -1e19 << qint64(0) << force << -1e19
                                  << u"-10000000000000000000"_s;
    // Magic alone is not enough for the force label: with cure_poison the figure is the effect
    // power, 30, and 2.5 is ignored.
    QTest::newRow("effect power") << u"magic"_s << u"cure_poison"_s << 2.5 << qint64(30) << effect << 30.0 << u"30"_s;
    // Nor is the attack effect enough when the kind is not magic.
    QTest::newRow("skill with attack effect") << u"skill"_s << u"attack"_s << 2.5 << qint64(12) << effect << 12.0
                                              << u"12"_s;
}

void TestAbilityTexts::power()
{
    QFETCH(QString, kind);
    QFETCH(QString, effectType);
    QFETCH(double, forcePower);
    QFETCH(qint64, effectPower);
    const AbilityModel model = ability(kind, effectType, forcePower, effectPower);
    QTEST(abilityPowerLabel(model), "label");
    QTEST(abilityPowerValue(model), "value");
    QTEST(formatAbilityPowerValue(model), "text");
}

void TestAbilityTexts::requirementText_data()
{
    QTest::addColumn<bool>("hasAbility");
    QTest::addColumn<QList<qint64>>("values"); // strength, agility, intelligence, dexterity, battle, craft
    QTest::addColumn<QString>("expected");
    // The strength of 5 would show up if the demands were read despite the missing ability.
    QTest::newRow("no ability") << false << QList<qint64>{5, 0, 0, 0, 0, 0} << QString();
    // A negative demand counts as none, like zero.
    QTest::newRow("nothing demanded") << true << QList<qint64>{0, 0, 0, 0, -3, 0} << u"必要能力なし"_s;
    QTest::newRow("in order") << true << QList<qint64>{12, 0, 8, 0, 0, 3} << u"必要能力: 力12・知力8・職人Lv3"_s;
    QTest::newRow("all") << true << QList<qint64>{1, 2, 3, 4, 5, 6}
                         << u"必要能力: 力1・素早さ2・知力3・器用さ4・戦闘Lv5・職人Lv6"_s;
}

void TestAbilityTexts::requirementText()
{
    QFETCH(bool, hasAbility);
    QFETCH(QList<qint64>, values);
    AbilityModel model;
    // Reads six values by position, so a row must list six, in the column's order.
    model.requirements = {values[0], values[1], values[2], values[3], values[4], values[5]};
    QTEST(abilityRequirementText(hasAbility ? &model : nullptr), "expected");
}

QTEST_GUILESS_MAIN(TestAbilityTexts)
#include "tst_ability_texts.moc"
