/*
 * Checks the Japanese texts shown for a battle: the log line composed from an action and the short
 * label of an effect. Both tests are tables. A log row holds JSON fields that are completed,
 * parsed into an action and turned into a line, so the tolerant reading of damages is covered
 * along with the wording. A label row fills an effect model directly, without JSON.
 */
#include "features/game/data/battle/battle_action_model.h"
#include "features/game/data/battle/battle_effect_model.h"

#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(std::int64_t)

namespace {

// Puts the fields after a fixed actor name and a comma, so they must not be empty: a trailing
// comma would not parse.
BattleActionModel action(const QString& fields)
{
    return BattleActionModel::fromJson(
        json::parse(QByteArrayView((uR"({"actor_name": "アリス", )"_s + fields + u"}"_s).toUtf8())));
}

} // namespace

class TestBattleMessages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void logLines_data();
    void logLines();
    void effectLabels_data();
    void effectLabels();
};

void TestBattleMessages::logLines_data()
{
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("line");

    const QString goblins = uR"("action_name": "火炎", "target_names": ["ゴブリンA", "ゴブリンB", "ゴブリンC"],
        "damages": [12, 8], "damage": 5)"_s;
    const QString multiLine = u"アリスの火炎 → ゴブリンAが 12疲弊した、ゴブリンBが 8疲弊した、ゴブリンCが 5疲弊した！"_s;

    QTest::newRow("server message trimmed, nothing added")
        << uR"("message": "  ゴブリンは逃げ出した\u3000", "self_fatigue": 3, "damage": 9)"_s
        << u"ゴブリンは逃げ出した"_s;
    QTest::newRow("blank server message is composed")
        << uR"("message": " \u3000\n", "action_name": "祈り")"_s << u"アリスが祈りした"_s;
    // Three targets but two damages: A gets 12, B gets 8, and C falls back to the single damage,
    // 5.
    QTest::newRow("several targets, missing damage falls back") << goblins << multiLine;
    QTest::newRow("several targets then fatigue, no line feed")
        << goblins + uR"(, "self_fatigue": 3)"_s << multiLine + u"アリスも 3疲弊した"_s;
    // The text entry is dropped and 4.7 is cut to 4, leaving 4 and 6 for A and B. Entries are
    // paired with targets after this filtering.
    QTest::newRow("skipped damage moves the rest forward")
        << uR"("action_name": "雷", "target_names": ["A", "B"], "damages": ["x", 4.7, 6])"_s
        << u"アリスの雷 → Aが 4疲弊した、Bが 6疲弊した！"_s;
    QTest::newRow("recovery then fatigue on a new line")
        << uR"("action_name": "回復", "target_name": "ボブ", "recovery": 20, "self_fatigue": 2)"_s
        << u"アリスの回復 → ボブのCPが20回復した\nアリスも 2疲弊した"_s;
    QTest::newRow("recovery wins over several targets")
        << uR"("action_name": "回復", "target_name": "ボブ", "target_names": ["X"], "recovery": 7)"_s
        << u"アリスの回復 → ボブのCPが7回復した"_s;
    QTest::newRow("no target, no damage") << uR"("action_name": "祈り")"_s << u"アリスが祈りした"_s;
    QTest::newRow("no target then fatigue on a new line")
        << uR"("action_name": "祈り", "self_fatigue": 1)"_s << u"アリスが祈りした\nアリスも 1疲弊した"_s;
    // A target is enough for the damage wording, even at 0. In the next row a non-zero damage is
    // enough without a target, so the name before が is empty.
    QTest::newRow("target with damage 0")
        << uR"("action_name": "祈り", "target_name": "ボブ")"_s << u"アリスの祈り → ボブが 0疲弊した！"_s;
    QTest::newRow("negative damage without target")
        << uR"("action_name": "祈り", "damage": -3)"_s << u"アリスの祈り → が -3疲弊した！"_s;
    QTest::newRow("single target then fatigue")
        << uR"("action_name": "斬撃", "target_name": "ボブ", "damage": 15, "self_fatigue": 4)"_s
        << u"アリスの斬撃 → ボブが 15疲弊した！アリスも 4疲弊した"_s;
    // Fatigue is appended only above zero.
    QTest::newRow("negative fatigue adds nothing")
        << uR"("action_name": "祈り", "self_fatigue": -2)"_s << u"アリスが祈りした"_s;
}

void TestBattleMessages::logLines()
{
    QFETCH(QString, fields);
    QFETCH(QString, line);
    QCOMPARE(action(fields).displayMessage(), line);
}

void TestBattleMessages::effectLabels_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<std::int64_t>("turns");
    QTest::addColumn<std::int64_t>("uses");
    QTest::addColumn<QString>("label");

    // Takes typed parameters so that each cell has exactly its column's type; a bare 3 would be
    // stored as int, which does not match an int64 column.
    auto row = [](const char* title, const QString& id, const QString& name, std::int64_t turns, std::int64_t uses,
                  const QString& label) { QTest::newRow(title) << id << name << turns << uses << label; };
    // Damage over time is labelled 毒 even when the server sends another name, while paralysis
    // yields to a given name.
    row("poison keeps its own name", u"damage_over_time"_s, u"猛毒"_s, 3, 0, u"毒（3ターン）"_s);
    row("paralysis without a name", u"paralysis"_s, QString(), 0, 2, u"マヒ（2回）"_s);
    row("a name wins over paralysis", u"paralysis"_s, u"しびれ"_s, 0, 0, u"しびれ"_s);
    row("turns win over uses", u"burn"_s, u"炎上"_s, 2, 5, u"炎上（2ターン）"_s);
    // Only positive counts are shown, so -1 uses adds no brackets.
    row("no count left", u"guard"_s, u"守り"_s, 0, -1, u"守り"_s);
    row("unknown id alone", u"burn"_s, QString(), 0, 0, u"burn"_s);
    row("nothing at all", QString(), QString(), 0, 0, QString());
}

void TestBattleMessages::effectLabels()
{
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(std::int64_t, turns);
    QFETCH(std::int64_t, uses);
    QFETCH(QString, label);
    QCOMPARE(battleEffectLabel(BattleEffectModel{id, name, u"none"_s, turns, uses}), label);
}

QTEST_GUILESS_MAIN(TestBattleMessages)
#include "tst_battle_messages.moc"
