/*
 * Checks how a battle's state becomes what a player reads: log lines cut from action messages,
 * name colours within them, reward text, enemy gauge and effects, status label and clock. Small
 * builders make one action or a two-player battle. Most tests are table driven: a slot ending in
 * _data fills rows, and Qt Test calls the slot of the same name once per row. The assembly test
 * feeds several of these inputs through one BattleLogSource, which points at the battle and the
 * pending keys, so both have to stay alive while lines are built.
 */
#include "features/home/presentation/battle/battle_log.h"
#include "features/home/presentation/battle/battle_presentation.h"

#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;

namespace ov {
namespace {

// Names the same enemy as battleWith(), and the assembly rows expect it as a line of its own, so
// rename the enemy in both places together.
const QString kDefeat = u"スライムを倒した"_s;
// nameOf() tells these three apart by exact colour and tests them in this order; if two had equal
// values, the earlier label would be reported.
const QColor kOwn = QColor::fromRgba(kBattleOwnNameColor);
const QColor kOther = QColor::fromRgba(kBattleOtherPlayerNameColor);
const QColor kEnemy = QColor::fromRgba(kBattleEnemyNameColor);

// The actor's type and id stay those of player-1 whatever name is passed, so an entry by ボブ still
// carries player-1's id. targetId is left at its default. Tests that depend on ids set them
// afterwards.
BattleActionModel entry(const QString& message, const QString& actor = u"アリス"_s,
                        const QString& actionId = u"basic_attack"_s, int serial = 1)
{
    BattleActionModel action;
    action.battleId = u"b-1"_s;
    action.actorType = u"character"_s;
    action.actorId = u"player-1"_s;
    action.actorName = actor;
    action.actionId = actionId;
    action.message = message;
    action.targetType = u"monster"_s;
    action.targetName = u"スライム"_s;
    // The serial moves the time by one millisecond, so serial 2 gives 1,000,002 ms and entries
    // with different serials differ in time even when their texts match.
    action.occurredAt = Instant::fromMilliseconds(1'000'000 + serial);
    return action;
}

// player-1 is the viewer's id in the colour tests, which makes アリス the own player and ボブ the other
// one. The enemies list stays empty, so スライム is known only through enemyName.
BattleModel battleWith(const QList<BattleActionModel>& log, const QString& status = u"active"_s)
{
    BattleModel battle;
    battle.battleId = u"b-1"_s;
    battle.enemyName = u"スライム"_s;
    battle.status = status;
    battle.actionLog = log;
    BattleParticipantModel own;
    own.playerId = u"player-1"_s;
    own.displayName = u"アリス"_s;
    BattleParticipantModel other;
    other.playerId = u"p-2"_s;
    other.displayName = u"ボブ"_s;
    battle.participants = {own, other};
    return battle;
}

QStringList texts(const QList<BattleLogLine>& lines)
{
    QStringList result;
    for (const BattleLogLine& line : lines)
        result.append(line.text);
    return result;
}

// Writes spans as one comparable string: coloured ones as [text|#rrggbb], plain ones bare, joined
// with a slash. An empty plain span at the end therefore still shows, as a trailing slash.
QString spansText(const QList<BattleLogSpan>& spans)
{
    QStringList parts;
    for (const BattleLogSpan& span : spans)
        parts.append(span.color ? u"["_s + span.text + u"|"_s + span.color->name() + u"]"_s : span.text);
    return parts.join(u'/');
}

} // namespace

// Qt Test runs private slots as tests, except those ending in _data, which supply rows. A table
// and its test are matched by name, so rename both together; QFETCH likewise needs the column's
// exact name and type.
class TestBattleLog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void split_data();
    void split();
    void spans_data();
    void spans();
    void actorAndTargetColours_data();
    void actorAndTargetColours();
    void knownNamesKeepTheirPlace();
    void assembly_data();
    void assembly();
    void reward_data();
    void reward();
    void rewardItemName_data();
    void rewardItemName();
    void statusWindowValues();
    void clock_data();
    void clock();
    void hugeAndBrokenInputs();
};

void TestBattleLog::split_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("system");
    QTest::addColumn<QString>("actor");
    QTest::addColumn<QStringList>("lines");
    // In system text a full stop becomes a comma, even at the end of a line, and only the newline
    // splits. Each line is trimmed.
    QTest::newRow("system text") << u"  戦闘開始。敵が現れた\n 準備せよ。 "_s << true << QString()
                                 << QStringList{u"戦闘開始、敵が現れた"_s, u"準備せよ、"_s};
    QTest::newRow("empty system text") << u"   "_s << true << QString() << QStringList{};
    QTest::newRow("only stops") << u"。。。"_s << false << u"アリス"_s << QStringList{};
    // An exclamation mark alone does not end a line; here the cut comes from the defeat text that
    // follows it.
    QTest::newRow("defeat after an exclamation")
        << (u"アリスの一撃！"_s + kDefeat + u"。"_s) << false << u"アリス"_s
        << QStringList{u"アリスの一撃！"_s, kDefeat};
    // The actor's own fatigue note joins the line before it. After an exclamation mark the stop
    // simply vanishes, while in the next row, after a plain line, a space takes its place.
    QTest::newRow("fatigue after an exclamation") << u"アリスの攻撃！。アリスも 3疲弊した。"_s << false << u"アリス"_s
                                                  << QStringList{u"アリスの攻撃！アリスも 3疲弊した"_s};
    QTest::newRow("fatigue after a plain line") << u"アリスの攻撃。アリスも 3疲弊した"_s << false << u"アリス"_s
                                                << QStringList{u"アリスの攻撃 アリスも 3疲弊した"_s};
    QTest::newRow("fatigue with nothing before") << u"アリスも 3疲弊した。"_s << false << u"アリス"_s
                                                 << QStringList{u"アリスも 3疲弊した"_s};
    QTest::newRow("another's fatigue stays")
        << u"アリスの攻撃。ボブも 3疲弊した"_s << false << u"アリス"_s
        << QStringList{u"アリスの攻撃"_s, u"ボブも 3疲弊した"_s};
    // Joining depends on the actor's name starting the fatigue note, so with an empty actor both
    // parts stay separate lines.
    QTest::newRow("no actor joins nothing") << u"攻撃。アリスも 3疲弊した"_s << false << QString()
                                            << QStringList{u"攻撃"_s, u"アリスも 3疲弊した"_s};
}

void TestBattleLog::split()
{
    QFETCH(QString, message);
    QFETCH(bool, system);
    QFETCH(QString, actor);
    QFETCH(QStringList, lines);
    QCOMPARE(splitBattleLogMessage(message, kDefeat, system, actor), lines);
}

void TestBattleLog::spans_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("expected");
    // Both names match at position 0 and the shorter was added first, so this row fails if
    // insertion order beats length. The expected #000002 is the second name's colour.
    QTest::newRow("longer name wins at one start")
        << u"スライムキングの攻撃"_s << QStringList{u"スライム"_s, u"スライムキング"_s}
        << u"[スライムキング|#000002]/の攻撃"_s;
    QTest::newRow("equal length: map order") << u"アリスの攻撃"_s << QStringList{u"アリス"_s, u"アリス"_s}
                                             << u"[アリス|#000002]/の攻撃"_s;
    // ボブ was added second but stands first in the line, so position in the text decides before
    // order in the map.
    QTest::newRow("earliest start first") << u"ボブがアリスを庇う"_s << QStringList{u"アリス"_s, u"ボブ"_s}
                                          << u"[ボブ|#000002]/が/[アリス|#000001]/を庇う"_s;
    QTest::newRow("no name: plain") << u"戦闘開始"_s << QStringList{u"アリス"_s} << u"戦闘開始"_s;
    // A name that ends the line is followed by an empty plain span, seen as the final slash.
    QTest::newRow("name at the end: empty rest")
        << u"倒れたのはアリス"_s << QStringList{u"アリス"_s} << u"倒れたのは/[アリス|#000001]/"_s;
    QTest::newRow("markup stays text") << u"<b>x</b>の攻撃"_s << QStringList{u"<b>x</b>"_s}
                                       << u"[<b>x</b>|#000001]/の攻撃"_s;
}

void TestBattleLog::spans()
{
    QFETCH(QString, line);
    QFETCH(QStringList, names);
    QFETCH(QString, expected);
    // Each name's colour is its place in the map (a name given twice takes
    // the second place's colour but keeps its first place).
    BattleNameColors colors;
    // Blue carries the 1-based place, so the second name gets #000002 and the expected strings
    // show which map entry supplied the colour.
    for (qsizetype i = 0; i < names.size(); ++i)
        colors.set(names[i], QColor::fromRgb(0, 0, int(i + 1)));
    QCOMPARE(spansText(battleLogTextSpans(line, colors)), expected);
}

void TestBattleLog::actorAndTargetColours_data()
{
    QTest::addColumn<QString>("actorType");
    QTest::addColumn<QString>("actorId");
    QTest::addColumn<QString>("targetType");
    QTest::addColumn<QString>("targetId");
    QTest::addColumn<QString>("expected");
    // Names: actor "A", targets "アリス" (a participant) and "新顔".
    QTest::newRow("own on monster") << u"character"_s << u"player-1"_s << u"monster"_s << u"m-1"_s
                                    << u"A=own アリス=enemy 新顔=enemy"_s;
    // The target id picks the colour for target names: player-1 gives own to アリス and also to the
    // unknown name 新顔.
    QTest::newRow("other player") << u"character"_s << u"p-2"_s << u"character"_s << u"player-1"_s
                                  << u"A=other アリス=own 新顔=own"_s;
    QTest::newRow("monster on another player") << u"monster"_s << u"m-1"_s << u"character"_s << u"p-2"_s
                                               << u"A=enemy アリス=other 新顔=other"_s;
    // An actor type that is neither character nor monster adds no name, hence the dash. The target
    // type is unknown too, but スライム among the target names is the battle's enemy, so the whole
    // group takes the enemy colour.
    QTest::newRow("unknown actor, target named as the enemy")
        << u"trap"_s << u"t"_s << u"object"_s << u"x"_s << u"A=- アリス=enemy 新顔=enemy"_s;
    // With no target id, アリス keeps the colour she has as a participant, and only 新顔, not yet
    // known, receives the other-player colour.
    QTest::newRow("empty target id adds only new names")
        << u"monster"_s << u"m-1"_s << u"character"_s << QString() << u"A=enemy アリス=own 新顔=other"_s;
}

void TestBattleLog::actorAndTargetColours()
{
    QFETCH(QString, actorType);
    QFETCH(QString, actorId);
    QFETCH(QString, targetType);
    QFETCH(QString, targetId);
    QFETCH(QString, expected);
    BattleActionModel action = entry(u"x"_s, u"A"_s);
    action.actorType = actorType;
    action.actorId = actorId;
    action.targetType = targetType;
    action.targetId = targetId;
    action.targetName = u"アリス"_s;
    // 新顔 is in neither the participants nor the enemy name, so its colour can come only from the
    // action. スライム links the targets to the battle's enemy.
    action.targetNames = {u"新顔"_s, u"スライム"_s};
    const std::optional<BattleModel> battle = battleWith({});
    const BattleNameColors colors = battleLogNameColors(action, battle, u"player-1"_s);
    // Returns a dash for a name absent from the map and a question mark for a colour outside the
    // three, so a failure shows which of the two happened.
    const auto nameOf = [&](const QString& name) {
        for (const auto& [known, color] : colors.entries()) {
            if (known == name)
                return color == kOwn ? u"own"_s : color == kOther ? u"other"_s : color == kEnemy ? u"enemy"_s : u"?"_s;
        }
        return u"-"_s;
    };
    QCOMPARE(u"A=%1 アリス=%2 新顔=%3"_s.arg(nameOf(u"A"_s), nameOf(u"アリス"_s), nameOf(u"新顔"_s)), expected);
}

void TestBattleLog::knownNamesKeepTheirPlace()
{
    BattleModel battle = battleWith({});
    BattleEnemyModel enemy;
    enemy.name = u"アリス"_s; // an enemy sharing a player's name
    battle.enemies = {enemy};
    const BattleNameColors colors = battleKnownNameColors(battle, u"player-1"_s);
    // Four names go in: アリス, ボブ, the enemy アリス and スライム. The repeated one recolours entry 0
    // instead of adding a fourth, so a shared name ends up in the enemy colour at the player's
    // place.
    QCOMPARE(colors.entries().size(), 3);
    QCOMPARE(colors.entries()[0].first, u"アリス"_s);
    QCOMPARE(colors.entries()[0].second, kEnemy);
    QCOMPARE(colors.entries()[1].second, kOther);
    QCOMPARE(colors.entries()[2].first, u"スライム"_s);
    QVERIFY(battleKnownNameColors(std::nullopt, u"player-1"_s).isEmpty());
}

void TestBattleLog::assembly_data()
{
    QTest::addColumn<QString>("serverStatus");
    QTest::addColumn<QString>("presented");
    QTest::addColumn<int>("pendingEntry"); // -1 for none
    QTest::addColumn<bool>("withReward");
    QTest::addColumn<QStringList>("lines");
    const QStringList entries{u"戦闘開始、スライムが現れた"_s, u"アリスの攻撃"_s, u"ボブの攻撃！"_s};
    // A pending entry hides its whole text, including the defeat line split from it, and also
    // holds back the server's last action.
    QTest::newRow("third entry pending") << u"active"_s << u"active"_s << 2 << false << entries.mid(0, 2);
    QTest::newRow("running, last action added")
        << u"active"_s << u"active"_s << -1 << false
        << (entries + QStringList{kDefeat, u"様子を見ている"_s});
    // The server already says victory but the screen still shows active, so the defeat line and
    // the reward both wait, while the last action is shown.
    QTest::newRow("won, last hit still shaking")
        << u"victory"_s << u"active"_s << -1 << true << (entries + QStringList{u"様子を見ている"_s});
    QTest::newRow("won and shown") << u"victory"_s << u"victory"_s << -1 << true
                                   << (entries + QStringList{kDefeat, u"様子を見ている"_s,
                                                             u"報酬: 戦闘経験値 +12、シルバー +5 S"_s});
    QTest::newRow("won without reward") << u"victory"_s << u"victory"_s << -1 << false
                                        << (entries + QStringList{kDefeat, u"様子を見ている"_s});
    // These endings expect the fixed no-reward line even though withReward is true, so the status
    // outranks a reward that is present.
    for (const QString& end : {u"defeat"_s, u"timeout"_s, u"left"_s}) {
        QTest::addRow("%s", qPrintable(end))
            << end << end << -1 << true << (entries + QStringList{kDefeat, u"様子を見ている"_s, kNoBattleReward});
    }
}

void TestBattleLog::assembly()
{
    QFETCH(QString, serverStatus);
    QFETCH(QString, presented);
    QFETCH(int, pendingEntry);
    QFETCH(bool, withReward);
    QFETCH(QStringList, lines);
    // An empty actor name and action id make this the system entry, whose inner stop becomes a
    // comma instead of a line break.
    BattleActionModel system = entry(u"戦闘開始。スライムが現れた"_s, QString(), QString(), 0);
    // The last message yields two lines, ボブの攻撃！ and the defeat text, so three entries give four
    // lines when nothing is held back.
    QList<BattleActionModel> log{system, entry(u"アリスの攻撃。"_s, u"アリス"_s, u"basic_attack"_s, 1),
                                 entry(u"ボブの攻撃！"_s + kDefeat, u"ボブ"_s, u"basic_attack"_s, 2)};
    BattleModel battle = battleWith(log, serverStatus);
    // Already shown lines are not repeated; tiring and damage texts never come.
    battle.lastAction = u"様子を見ている。アリスの攻撃"_s;
    QSet<QString> pending;
    // The key is computed from the log entry itself, so it matches what the log builder derives
    // for that entry. battleActionKey() returns an optional, and the dereference relies on these
    // entries having a key.
    if (pendingEntry >= 0)
        pending.insert(*BattlePresentation::battleActionKey(log[pendingEntry]));
    BattleLogSource source;
    source.battle = &battle;
    source.presentationStatus = presented;
    source.pendingDamageActionKeys = &pending;
    source.lastBattleAction = log.last();
    if (withReward)
        source.reward = BattleRewardModel{12, 5, {}};
    source.rewardColor = Qt::yellow;
    const QList<BattleLogLine> shown = battleLogLines(source);
    QCOMPARE(texts(shown), lines);
    // Only the reward line carries a colour for the whole line; name colours are a separate
    // matter, handled by battleLogTextSpans().
    for (const BattleLogLine& line : shown) {
        const bool isReward = line.text.startsWith(u"報酬"_s);
        QCOMPARE(line.color.has_value(), isReward);
    }

    // The server's last action with a tiring or damage text is left out.
    for (const QString& skipped : {u"アリスも 3疲弊した"_s, u"10ダメージを与えました"_s}) {
        // The source holds a pointer to this battle, so changing it here reaches the next
        // battleLogLines() call without rebuilding the source.
        battle.lastAction = skipped;
        QVERIFY(!texts(battleLogLines(source)).contains(skipped));
    }
}

void TestBattleLog::reward_data()
{
    QTest::addColumn<qint64>("experience");
    QTest::addColumn<qint64>("silver");
    QTest::addColumn<QString>("text");
    // Experience appears even at 0, whereas silver needs a value above 0. Items follow with their
    // count, and only silver is asked to group digits, as in 1,200.
    QTest::newRow("silver 0 omitted, experience 0 kept") << qint64(0) << qint64(0) << u"報酬: 戦闘経験値 +0、薬草 ×2"_s;
    QTest::newRow("negative silver omitted") << qint64(3) << qint64(-5) << u"報酬: 戦闘経験値 +3、薬草 ×2"_s;
    QTest::newRow("both") << qint64(3) << qint64(1200) << u"報酬: 戦闘経験値 +3、シルバー +1,200 S、薬草 ×2"_s;
}

void TestBattleLog::reward()
{
    QFETCH(qint64, experience);
    QFETCH(qint64, silver);
    QFETCH(QString, text);
    BattleRewardModel reward{experience, silver, {BattleRewardItemModel{u"herb"_s, u"薬草"_s, 2}}};
    QCOMPARE(battleRewardText(reward, [](const BattleRewardItemModel& item) { return item.name; }), text);
}

void TestBattleLog::rewardItemName_data()
{
    QTest::addColumn<QString>("itemId");
    QTest::addColumn<QString>("rewardName");
    QTest::addColumn<QString>("bagName");
    QTest::addColumn<QString>("expected");
    QTest::newRow("own name trimmed") << u"herb"_s << u" 薬草 "_s << u"袋の薬草"_s << u"薬草"_s;
    // A reward name that merely repeats the id counts as no name, so the bag is searched next.
    QTest::newRow("name equal to the id: the bag's") << u"herb"_s << u"herb"_s << u"袋の薬草"_s << u"袋の薬草"_s;
    QTest::newRow("blank: the bag's") << u"herb"_s << u"  "_s << u"袋の薬草"_s << u"袋の薬草"_s;
    QTest::newRow("no usable bag name: the id") << u"odd-item"_s << QString() << u"odd-item"_s << u"odd-item"_s;
}

void TestBattleLog::rewardItemName()
{
    QFETCH(QString, itemId);
    QFETCH(QString, rewardName);
    QFETCH(QString, bagName);
    QFETCH(QString, expected);
    InventoryItemModel blank;
    blank.itemId = itemId;
    blank.name = u" "_s;
    InventoryItemModel owned;
    owned.itemId = itemId;
    owned.name = bagName;
    // The blank entry comes first with the same id, so the search has to pass over unusable names
    // instead of stopping at the first matching item.
    QCOMPARE(battleRewardItemName(BattleRewardItemModel{itemId, rewardName, 1}, {blank, owned}), expected);
}

void TestBattleLog::statusWindowValues()
{
    BattleModel battle = battleWith({});
    battle.enemyCp = 5;
    battle.enemyMaxCp = 0;
    // Without an override the battle's own value is used; a given value, here 40, replaces it.
    QCOMPARE(shownEnemyCp(battle, std::nullopt), 5);
    QCOMPARE(shownEnemyCp(battle, 40), 40);
    // A maximum of 0 gives a full gauge instead of a division by zero. Other results are clamped
    // to 0..1: -3 of 100 gives 0, and the largest integer over 1 gives 1.
    QCOMPARE(battleEnemyCpFraction(5, 0), 1.0);
    QCOMPARE(battleEnemyCpFraction(-3, 100), 0.0);
    QCOMPARE(battleEnemyCpFraction(50, 100), 0.5);
    QCOMPARE(battleEnemyCpFraction(std::numeric_limits<std::int64_t>::max(), 1), 1.0);

    QVERIFY(battleEnemyEffects(battle).isEmpty());
    BattleEffectModel poison;
    poison.id = u"damage_over_time"_s;
    BattleEffectModel burn;
    burn.id = u"burn"_s;
    BattleEnemyModel first{u"ゴブリン"_s, {poison}};
    BattleEnemyModel named{u"スライム"_s, {burn}};
    // No enemy here is called スライム, the battle's enemyName, so the first one's effects are used.
    // Once an enemy with that name joins, its effects win although it is second.
    battle.enemies = {first};
    QCOMPARE(battleEnemyEffects(battle).first().id, poison.id);
    battle.enemies = {first, named};
    QCOMPARE(battleEnemyEffects(battle).first().id, burn.id);

    QCOMPARE(battleStatusLabel(u"timeout"_s), u"時間切れ"_s);
    QCOMPARE(battleStatusColor(u"defeated"_s, Qt::blue), QColor::fromRgba(0xFFE57373));
    // An unknown status is shown as its raw text, in the fallback colour the caller passed.
    QCOMPARE(battleStatusLabel(u"paused"_s), u"paused"_s);
    QCOMPARE(battleStatusColor(u"paused"_s, Qt::blue), QColor(Qt::blue));
}

void TestBattleLog::clock_data()
{
    QTest::addColumn<qint64>("maxDurationMs");
    QTest::addColumn<qint64>("startMs");
    QTest::addColumn<qint64>("endMs");
    QTest::addColumn<QString>("text");
    QTest::newRow("0 s") << qint64(300000) << qint64(0) << qint64(0) << u"00:00 / 05:00"_s;
    QTest::newRow("305 s") << qint64(300000) << qint64(0) << qint64(305000) << u"05:00 / 05:00"_s;
    // Part seconds are dropped: 305,999 ms reads 05:05. The ten-minute limit keeps the value from
    // being capped, unlike the row above.
    QTest::newRow("305 s of 10 min") << qint64(600000) << qint64(0) << qint64(305999) << u"05:05 / 10:00"_s;
    // Minutes run past 59 without turning into hours: 7,000,000 ms is 116 minutes and 40 seconds.
    QTest::newRow("6000 s") << qint64(7'000'000) << qint64(0) << qint64(6'000'000) << u"100:00 / 116:40"_s;
    // A limit of 0 or less falls back to 300,000 ms, and that same value is both displayed and
    // used as the cap.
    QTest::newRow("no limit: 05:00") << qint64(0) << qint64(0) << qint64(10000) << u"00:10 / 05:00"_s;
    QTest::newRow("negative limit") << qint64(-5) << qint64(0) << qint64(10000) << u"00:10 / 05:00"_s;
    QTest::newRow("start in the future") << qint64(300000) << qint64(50000) << qint64(0) << u"00:00 / 05:00"_s;
    QTest::newRow("beyond the limit") << qint64(300000) << qint64(0) << qint64(900000) << u"05:00 / 05:00"_s;
    const qint64 max = std::numeric_limits<qint64>::max();
    const qint64 min = std::numeric_limits<qint64>::min();
    // The distance between these ends does not fit in 64 bits, so a plain subtraction would
    // overflow. The result must still settle at the limit, or at 0 when reversed.
    QTest::newRow("ends of the range") << qint64(300000) << min << max << u"05:00 / 05:00"_s;
    QTest::newRow("ends reversed") << qint64(300000) << max << min << u"00:00 / 05:00"_s;
}

void TestBattleLog::clock()
{
    QFETCH(qint64, maxDurationMs);
    QFETCH(qint64, startMs);
    QFETCH(qint64, endMs);
    QFETCH(QString, text);
    BattleModel battle;
    battle.maxDurationMs = maxDurationMs;
    // Microseconds, so the ends of the range reach the subtraction whole.
    const auto at = [](qint64 ms) {
        return ms == std::numeric_limits<qint64>::max() || ms == std::numeric_limits<qint64>::min()
                   ? Instant::fromMicroseconds(ms)
                   : Instant::fromMilliseconds(ms);
    };
    battle.startedAt = at(startMs);
    battle.lastActionAt = at(endMs);
    const std::int64_t limit = battleTimeLimitMs(battle);
    const auto shown = [&](bool running, Instant now) -> QString {
        return formatBattleDuration(elapsedBattleDuration(battle, limit, now, running)) + u" / "_s
               + formatBattleDuration(limit);
    };
    // Now is the epoch here, so a stopped clock that wrongly read it would show 00:00 in the 305 s
    // row instead of 05:00.
    QCOMPARE(shown(false, Instant::epoch()), text);
    // While running the clock reads now instead of the last action.
    QCOMPARE(shown(true, battle.lastActionAt), text);
    QCOMPARE(formatBattleDuration(305000), u"05:05"_s);
    QCOMPARE(formatBattleDuration(300000), u"05:00"_s);
}

void TestBattleLog::hugeAndBrokenInputs()
{
    QList<BattleActionModel> log;
    // Each message splits at its stop into the attack text and a number, so 500 entries give 1000
    // lines. The attack text repeats every time, which shows that log entries are not stripped of
    // duplicates.
    for (int i = 0; i < 500; ++i)
        log.append(entry(u"アリスの攻撃。"_s + QString::number(i), u"アリス"_s, u"basic_attack"_s, i));
    // A lone stop yields no line, so the expected total stays at 1000.
    log.append(entry(u"。"_s, u"アリス"_s, u"basic_attack"_s, 600));
    BattleModel battle = battleWith(log);
    battle.participants.clear();
    QSet<QString> pending;
    BattleLogSource source;
    source.battle = &battle;
    source.presentationStatus = u"active"_s;
    source.pendingDamageActionKeys = &pending;
    QCOMPARE(battleLogLines(source).size(), 1000);
    // The largest experience value is printed in full without digit grouping, and the most
    // negative silver is omitted. The item list is empty, so no naming function is needed.
    QCOMPARE(battleRewardText(BattleRewardModel{std::numeric_limits<std::int64_t>::max(),
                                                std::numeric_limits<std::int64_t>::min(), {}},
                              {}),
             u"報酬: 戦闘経験値 +9223372036854775807"_s);
}

} // namespace ov

QTEST_GUILESS_MAIN(ov::TestBattleLog)
#include "tst_battle_log.moc"
