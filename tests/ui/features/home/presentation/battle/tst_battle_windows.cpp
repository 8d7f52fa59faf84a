/*
 * Plays server events into the home page and checks what the battle windows then show: the enemy's
 * CP meter, the log, the clock, the close and return buttons, and pictures of whole scenes. The
 * JSON builders at the top make battle states, rewards and completed payloads. A test starts a
 * harness, begins a fight, delivers such JSON, lets frames or time pass, and reads the widgets
 * back by object name. Advancing time matters as much as delivering: a state reaches the client at
 * once, but the windows hold it back while a hit is being animated.
 */
#include "../scene/scene_harness.h"
#include "features/home/presentation/battle/battle_screens.h"
#include "features/home/presentation/battle_effect_badges.h"
#include "features/home/presentation/kit/compact_status_meter.h"
#include "features/home/presentation/kit/message_window.h"
#include "features/home/presentation/kit/one_line_text.h"
#include "features/home/presentation/quest/styled_text_view.h"
#include "support/canvas_picture.h"
#include "support/direct_input.h"

#include <QTest>

using namespace ov;
using namespace ov::test;
using namespace Qt::StringLiterals;

namespace ov::test {

// Reads a counter inside the battle screens through the page's state probe. The log test compares
// two readings, so the difference matters and not the number itself.
class BattleScreensProbe {
public:
    static int logAssemblies(HomePage& page) { return HomePageStateProbe::of(page).battleScreens().m_logAssemblies; }
};

} // namespace ov::test

namespace {

using battle::Action;

// A battle of the arena with three enemies, six players and a long log.
Json crowdedBattle(const QString& status = u"active"_s, std::int64_t enemyCp = 72, int logLength = 12,
                   const QString& enemyName = u"スライム"_s, const QString& playerName = u"アリス"_s)
{
    const QStringList names{playerName, u"ボブ"_s, u"カレン"_s, u"ダン"_s, u"エマ"_s, u"フィン"_s};
    // The first player has the id "player-1" and the others run from "p-2" to "p-6", so i = 1
    // gives "p-2".
    const auto playerIdOf = [](int i) { return i == 0 ? u"player-1"_s : u"p-%1"_s.arg(i + 1); };
    // The base state supplies the fields that are not set below; the log, the names, the pictures
    // and the lists of players and enemies are then written over it.
    Json state = battle::battleJson(u"b-1"_s, status, enemyCp);
    // Players take turns at the enemy, which strikes back every third turn;
    // some strikes tire the striker.
    const QStringList skills{u"斬撃"_s, u"ファイア"_s, u"連撃"_s};
    Json log = Json::array();
    for (int i = 0; i < logLength; ++i) {
        // Adding i / 3 shifts the turn by one player every round of three entries. Entries 0, 1,
        // 3, 4, 6 and 7 are struck by players 0, 1, 4, 5, 2 and 3. With i alone, the strikers
        // would be 0, 1, 3 and 4 for ever, and two players would never act.
        const int player = (i / 3 + i) % int(names.size());
        const bool monster = i % 3 == 2;
        // The damage grows with the index and the last argument counts from 1, so neighbouring
        // entries differ: entry 0 hits for 20 and entry 1 for 21.
        Action action = monster ? battle::blow(8, u"water"_s, i + 1) : battle::hit(20 + i, u"basic_attack"_s, i + 1);
        // The player is the target of the enemy's blow and the actor of a hit, so the same index
        // fills a different id in the two cases.
        if (monster)
            action.targetId = playerIdOf(player);
        else
            action.actorId = playerIdOf(player);
        // The display names are added to the JSON after the action has been converted, and they
        // swap sides together with the ids above.
        Json entry = action.toJson();
        entry["actor_name"] = json::toJsonText(monster ? enemyName : names[player]);
        entry["action_name"] = json::toJsonText(monster ? u"体当たり"_s : skills[i % skills.size()]);
        entry["target_name"] = json::toJsonText(monster ? names[player] : enemyName);
        // Entries 1, 5, 9 and so on carry fatigue. Entry 5 is an enemy's blow (5 % 3 is 2) while 1
        // and 9 are players' hits, so both sides get some.
        if (i % 4 == 1)
            entry["self_fatigue"] = 2;
        log.push_back(entry);
    }
    state["action_log"] = log;
    state["enemy_name"] = json::toJsonText(enemyName);
    state["enemy_image_id"] = "slime";
    state["battle_background_id"] = "cave";
    // Empty here, so that a test which wants a last action line sets its own text.
    state["last_action"] = "";
    Json participants = Json::array();
    for (int i = 0; i < names.size(); ++i) {
        Json participant = Json::object();
        participant["player_id"] = json::toJsonText(playerIdOf(i));
        participant["display_name"] = json::toJsonText(names[i]);
        // The CP differs from player to player, 40 to 45, against the same maximum of 100.
        participant["current_cp"] = 40 + i;
        participant["max_cp"] = 100;
        participant["logic_set_name"] = "速攻セット";
        participants.push_back(participant);
    }
    state["participants"] = participants;
    Json enemies = Json::array();
    // The first enemy shares the battle's enemy name, which is what ties the status window to its
    // effects. A test that changes the state's enemy_name afterwards breaks that tie on purpose.
    const QStringList enemyNames{enemyName, u"ゴブリン"_s, u"コウモリ"_s};
    for (int i = 0; i < enemyNames.size(); ++i) {
        Json enemy = Json::object();
        enemy["enemy_id"] = json::toJsonText(u"e-%1"_s.arg(i));
        enemy["name"] = json::toJsonText(enemyNames[i]);
        Json effects = Json::array();
        // Three effects of different shapes: one without an element, one with an element and turns
        // left, and one that counts uses instead of turns.
        effects.push_back(Json::object({{"id", "damage_over_time"}, {"name", "毒"}, {"remaining_turns", 3}}));
        effects.push_back(Json::object({{"id", "burn"}, {"name", "火傷"}, {"element", "fire"}, {"remaining_turns", 2}}));
        effects.push_back(Json::object({{"id", "slow"}, {"name", "鈍足"}, {"element", "water"}, {"remaining_uses", 1}}));
        enemy["effects"] = effects;
        enemies.push_back(enemy);
    }
    state["enemies"] = enemies;
    return state;
}

Json rewardJson()
{
    Json reward = Json::object();
    reward["experience"] = 120;
    reward["silver"] = 3400;
    // The second item's name equals its id and its quantity is 1, so the reward line is checked
    // for a count of one as well.
    reward["items"] = Json::array({Json::object({{"item_id", "herb"}, {"name", "薬草"}, {"quantity", 2}}),
                                   Json::object({{"item_id", "fang"}, {"name", "fang"}, {"quantity", 1}})});
    return reward;
}

// Wraps a battle as the payload of battle.completed. Without a reward the key is left as
// completedJson made it, and the log then ends with kNoBattleReward.
Json completed(const Json& battle, const std::optional<Json>& reward = {})
{
    Json payload = battle::completedJson(battle);
    if (reward)
        payload["reward"] = *reward;
    return payload;
}

// The crowded battle's enemy drawn by the stand-in monster.
void mapMonster(SceneHarness& harness)
{
    // The key must equal the enemy_image_id of the battle states. Both callers map it before they
    // start the harness.
    harness.images.map(u"monsters"_s, u"slime"_s, u"assets/images/stand_ins/monsterSmall.png"_s);
}

// The lines of the log window in order. A missing window gives one telltale line instead of an
// empty list, so a failed comparison names the cause.
QStringList logTexts(SceneHarness& harness)
{
    auto* window = harness.find<MessageWindow>(u"battle-message-window"_s);
    return window ? window->options().lines : QStringList{u"(no window)"_s};
}

// The text of the enemy's CP meter, such as "70/100", or a null string when there is no meter,
// which never equals an expected value.
QString meterValue(SceneHarness& harness)
{
    auto* meter = harness.find<CompactStatusMeter>(u"battle-enemy-cp-meter"_s);
    return meter ? meter->valueText()->text() : QString();
}

// Reads every frame the client has sent so far.
void drainFrames(SceneHarness& harness)
{
    // Nothing is left to read when the marker comes first. Otherwise the loop below reads on until
    // it meets the marker or an empty frame, so that later checks look at what is sent from then
    // on.
    if (harness.fixture.nextFrameIsMarker(*harness.client))
        return;
    for (QString frame = harness.fixture.nextFrame(); !frame.isEmpty() && !frame.contains(u"test.marker"_s);
         frame = harness.fixture.nextFrame()) {
    }
}

} // namespace

// Each test builds its own SceneHarness, so no battle or client is carried over from one to the
// next. The theme is the one thing set for them all, before the first test runs.
class TestBattleWindows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { applyAppTheme(*qApp); }
    void statusWindowHoldsTheCpUntilTheShake();
    void statusWindowEdges();
    void logFollowsTheTimeline();
    void logIsNotBuiltForATick();
    void longLogShowsEveryLine();
    void clockMovesAndFreezes();
    void closeSendsNothingAndClearsTheBattle();
    void returnSendsOnceAndItsBandGoes();
    void contextLineFallsBackToTheCharacter();
    void pictures_data();
    void pictures();
    void wholeBattles();

private:
    // Paints the canvas, checks the picture and the fit of the texts, and saves it under the given
    // name. A failing QVERIFY returns from this function and not from its caller, so the caller
    // goes on, though the test is still marked as failed.
    static void check(SceneHarness& harness, const QString& name)
    {
        const QImage picture = grabCanvas(harness.canvas());
        OV_VERIFY_PAINTED(picture);
        OV_VERIFY_TEXTS_FIT(harness.canvas());
        QVERIFY(!savePagePicture(harness.canvas(), name).isEmpty());
    }
};

void TestBattleWindows::statusWindowHoldsTheCpUntilTheShake()
{
    SceneHarness harness;
    harness.start(64);
    harness.fight(100);
    QCOMPARE(meterValue(harness), u"100/100"_s);
    // The action and the state that follows it tell of the same hit: 100 less 30 is the 70 in the
    // update. The client knows 70 from here on, while the meter must still read 100.
    QVERIFY(harness.deliver(u"battle.action"_s, battle::hit(30).toJson()));
    QVERIFY(harness.deliver(u"battle.updated"_s, battle::battleJson(u"b-1"_s, u"active"_s, 70, {battle::hit(30)})));
    harness.fixture.advance(std::chrono::milliseconds(1), std::chrono::milliseconds(1));
    QCOMPARE(meterValue(harness), u"100/100"_s);
    // 1 ms and 58 ms make 59 ms, the last moment before the shake.
    harness.fixture.advance(std::chrono::milliseconds(58), std::chrono::milliseconds(1));
    QCOMPARE(meterValue(harness), u"100/100"_s);
    // The shake starts at 60 ms; the window follows at the next frame.
    harness.fixture.advance(std::chrono::milliseconds(1), std::chrono::milliseconds(1));
    const BattlePresentation& presentation = HomePageStateProbe::of(*harness.page).battlePresentation();
    // The presentation has let go of the old value already, one frame before the meter draws it.
    // Checking both tells a late release apart from a late redraw.
    QCOMPARE(shownEnemyCp(*harness.client->battle(), presentation.heldEnemyCp(*harness.client->battle())), 70);
    harness.frame();
    QCOMPARE(meterValue(harness), u"70/100"_s);
    QCOMPARE(harness.find<CompactStatusMeter>(u"battle-enemy-cp-meter"_s)->shownFraction(), 0.7);
}

void TestBattleWindows::statusWindowEdges()
{
    SceneHarness harness;
    harness.start(64);
    harness.fight();
    Json state = battle::battleJson(u"b-1"_s, u"active"_s, 5);
    // A maximum of 0 would divide by zero in the fraction. The meter keeps the text "5/0" and
    // counts as full, 1.0.
    state["enemy_max_cp"] = 0;
    QVERIFY(harness.deliver(u"battle.updated"_s, state));
    harness.frame();
    QCOMPARE(meterValue(harness), u"5/0"_s);
    QCOMPARE(harness.find<CompactStatusMeter>(u"battle-enemy-cp-meter"_s)->shownFraction(), 1.0);
    QVERIFY(!harness.find(u"battle-enemy-effects"_s));

    // No enemy carries the battle's enemy name: the first one's effects.
    Json named = crowdedBattle(u"active"_s, 50, 3);
    // Changes the battle's own enemy name and leaves the list of enemies as it was, so no entry in
    // the list matches.
    named["enemy_name"] = "謎の影";
    QVERIFY(harness.deliver(u"battle.updated"_s, named));
    harness.frame();
    auto* badges = harness.find<BattleEffectBadges>(u"battle-enemy-effects"_s);
    QVERIFY(badges);
    // Each of the three enemies carries three effects, so 3 means that one enemy's were taken; all
    // of them together would be 9.
    QCOMPARE(badges->badges().size(), 3);
    QCOMPARE(harness.find<OneLineText>(u"battle-status-label"_s)->text(), u"戦闘中"_s);

    // Markup in a name is shown as typed.
    Json marked = crowdedBattle(u"active"_s, 50, 3, u"<b>x</b>"_s);
    QVERIFY(harness.deliver(u"battle.updated"_s, marked));
    harness.frame();
    QCOMPARE(harness.find<OneLineText>(u"battle-enemy-name"_s)->text(), u"<b>x</b>"_s);
}

void TestBattleWindows::logFollowsTheTimeline()
{
    SceneHarness harness;
    harness.start(64);
    harness.fight();
    const Action first = battle::hit(10, u"basic_attack"_s, 1);
    const Action second = battle::blow(5, u"water"_s, 2);
    const Action third = battle::hit(30, u"basic_attack"_s, 3);
    // These two entries arrive within a state and without a battle.action event, so there is no
    // hit to animate and they can be read once the page has settled.
    QVERIFY(harness.deliver(u"battle.updated"_s, battle::battleJson(u"b-1"_s, u"active"_s, 100, {first, second})));
    harness.settle();
    const QStringList twoEntries = logTexts(harness);
    QVERIFY(!twoEntries.isEmpty());
    // An empty log may be shown as a placeholder line, which would pass the check above. This one
    // rules it out.
    QVERIFY(!twoEntries.contains(MessageWindow::kNoMessages));
    // The third entry is being animated: it and the last action wait.
    Json withThird = battle::battleJson(u"b-1"_s, u"active"_s, 70, {first, second, third});
    withThird["last_action"] = "様子を見ている";
    QVERIFY(harness.deliver(u"battle.action"_s, third.toJson()));
    QVERIFY(harness.deliver(u"battle.updated"_s, withThird));
    harness.frame();
    // One frame is too short for the animation to end, so the log must still equal the earlier
    // one, line for line.
    QCOMPARE(logTexts(harness), twoEntries);
    harness.settle();
    const QStringList allThree = logTexts(harness);
    // At least two lines are new: the third entry and the last action. The next checks pin the
    // order, with the old lines first and the last action at the end.
    QVERIFY(allThree.size() > twoEntries.size() + 1);
    QCOMPARE(allThree.mid(0, twoEntries.size()), twoEntries);
    QCOMPARE(allThree.last(), u"様子を見ている"_s);

    // The winning hit: while it shakes neither the defeat nor the reward.
    const Action last = battle::hit(70, u"basic_attack"_s, 4);
    // The third hit left 70 CP, and this one of 70 takes it to 0.
    Json won = battle::battleJson(u"b-1"_s, u"victory"_s, 0, {first, second, third, last});
    won["enemy_name"] = "スライム";
    QVERIFY(harness.deliver(u"battle.action"_s, last.toJson()));
    QVERIFY(harness.deliver(u"battle.completed"_s, completed(won, rewardJson())));
    harness.frame();
    QVERIFY(logTexts(harness).filter(u"報酬"_s).isEmpty());
    harness.settle();
    const QStringList after = logTexts(harness);
    // The silver is grouped as 3,400, and the items follow in the order of rewardJson.
    QCOMPARE(after.last(), u"報酬: 戦闘経験値 +120、シルバー +3,400 S、薬草 ×2、fang ×1"_s);
    // The entry widgets are numbered like the lines, from 0, so the reward is at size - 1.
    auto* reward = harness.find<StyledTextView>(u"battle-log-entry-%1"_s.arg(after.size() - 1));
    QVERIFY(reward);
    QCOMPARE(reward->styledText().runs.first().style.color, AppTheme::standard().colors.primary);
}

void TestBattleWindows::logIsNotBuiltForATick()
{
    SceneHarness harness;
    harness.start(64);
    harness.fight();
    // Begun now: a battle begun long ago stands at its limit and its clock
    // never moves.
    Json state = crowdedBattle();
    state["started_at"] = json::toJsonText(harness.fixture.clock().now().toIso8601Utc());
    QVERIFY(harness.deliver(u"battle.updated"_s, state));
    harness.settle();
    // Read after settling, so that the builds caused by the delivery itself are already counted.
    const int built = BattleScreensProbe::logAssemblies(*harness.page);
    auto* duration = harness.find<OneLineText>(u"battle-duration"_s);
    QVERIFY(duration);
    const QString before = duration->text();
    harness.fixture.advance(std::chrono::milliseconds(3000), std::chrono::milliseconds(20));
    // Proves that the clock did tick. Without this, an equal count of builds would also come from
    // a page that stood still.
    QVERIFY(duration->text() != before);
    QCOMPARE(BattleScreensProbe::logAssemblies(*harness.page), built);
}

void TestBattleWindows::longLogShowsEveryLine()
{
    SceneHarness harness;
    harness.start(64);
    harness.fight();
    QVERIFY(harness.deliver(u"battle.updated"_s, crowdedBattle(u"active"_s, 72, 500)));
    harness.frame();
    const QStringList lines = logTexts(harness);
    // One line an entry: a striker's fatigue joins its strike's line.
    QCOMPARE(lines.size(), 500);
    // The last entry, number 499, has a widget of its own and is not just a line in the options.
    QVERIFY(harness.find<StyledTextView>(u"battle-log-entry-%1"_s.arg(lines.size() - 1)));
}

void TestBattleWindows::clockMovesAndFreezes()
{
    SceneHarness harness;
    harness.start(64);
    harness.fight();
    Json state = crowdedBattle();
    const Instant start = harness.fixture.clock().now();
    state["started_at"] = json::toJsonText(start.toIso8601Utc());
    state["last_action_at"] = json::toJsonText(start.toIso8601Utc());
    // 600000 ms is the 10:00 on the right of the clock.
    state["max_duration_ms"] = 600000;
    QVERIFY(harness.deliver(u"battle.updated"_s, state));
    harness.frame();
    auto* duration = harness.find<OneLineText>(u"battle-duration"_s);
    QVERIFY(duration);
    QCOMPARE(duration->text(), u"戦闘時間 00:00 / 10:00"_s);
    // The clock ticks each second from when the battle began to be shown,
    // not from its start: find the tick that shows the first second, then
    // every second moves the text by one.
    for (int ms = 0; ms < 2000 && duration->text() == u"戦闘時間 00:00 / 10:00"_s; ms += 20)
        harness.fixture.advance(std::chrono::milliseconds(20), std::chrono::milliseconds(20));
    QCOMPARE(duration->text(), u"戦闘時間 00:01 / 10:00"_s);
    // The checks stay about half a second away from a tick. Counted from the tick to 00:01, they
    // fall at 0.5 s, 1.5 s and 4.5 s, which gives 00:01, 00:02 and 00:05.
    harness.fixture.advance(std::chrono::milliseconds(500), std::chrono::milliseconds(20));
    QCOMPARE(duration->text(), u"戦闘時間 00:01 / 10:00"_s);
    harness.fixture.advance(std::chrono::milliseconds(1000), std::chrono::milliseconds(20));
    QCOMPARE(duration->text(), u"戦闘時間 00:02 / 10:00"_s);
    harness.fixture.advance(std::chrono::milliseconds(3000), std::chrono::milliseconds(20));
    QCOMPARE(duration->text(), u"戦闘時間 00:05 / 10:00"_s);
    // The clock and the count show whole beside the set's name.
    auto* count = harness.find<OneLineText>(u"battle-participant-count"_s);
    QCOMPARE(count->text(), u"参加者 6人"_s);
    QCOMPARE(harness.find<OneLineText>(u"battle-logic-set"_s)->text(), u"使用ロジックセット: 速攻セット"_s);
    QCOMPARE(duration->shownText(), duration->text());
    QCOMPARE(count->shownText(), count->text());

    // Over: the clock stands at the last action.
    Json over = crowdedBattle(u"timeout"_s);
    over["started_at"] = json::toJsonText(start.toIso8601Utc());
    // The frozen time is the last action less the start, 7000 ms, so the clock goes to 00:07
    // whatever it showed before.
    over["last_action_at"] = json::toJsonText(Instant::fromMilliseconds(start.millisecondsSinceEpoch() + 7000).toIso8601Utc());
    over["max_duration_ms"] = 600000;
    QVERIFY(harness.deliver(u"battle.completed"_s, completed(over)));
    harness.settle();
    QCOMPARE(duration->text(), u"戦闘時間 00:07 / 10:00"_s);
    // Three more seconds would have moved a running clock to 00:10.
    harness.fixture.advance(std::chrono::milliseconds(3000), std::chrono::milliseconds(100));
    QCOMPARE(duration->text(), u"戦闘時間 00:07 / 10:00"_s);
    QCOMPARE(logTexts(harness).last(), kNoBattleReward);
}

void TestBattleWindows::closeSendsNothingAndClearsTheBattle()
{
    SceneHarness harness;
    harness.start(64);
    harness.fight();
    // The close button is absent while the battle runs and comes with its end.
    QVERIFY(!harness.shows(u"battle-close-button"_s));
    QVERIFY(harness.deliver(u"battle.completed"_s, completed(crowdedBattle(u"victory"_s, 0), rewardJson())));
    harness.settle();
    QVERIFY(harness.shows(u"battle-close-button"_s));
    QVERIFY(harness.shows(u"battle-return-button"_s));
    // Whatever was sent before the click must be read first, or the marker check below would meet
    // an old frame.
    drainFrames(harness);
    test::sendClick(harness.find(u"battle-close-button"_s));
    harness.settle();
    QVERIFY(!harness.client->battle());
    // The marker is the next frame, so closing has sent nothing to the server. The battle is
    // dropped on the client's side alone.
    QVERIFY(harness.fixture.nextFrameIsMarker(*harness.client));
    QVERIFY(!harness.shows(u"battle-status-window"_s));
    QVERIFY(!harness.shows(u"battle-message-window"_s));
}

void TestBattleWindows::returnSendsOnceAndItsBandGoes()
{
    SceneHarness harness;
    harness.start(64);
    harness.fight();
    QVERIFY(harness.deliver(u"battle.completed"_s, completed(crowdedBattle(u"defeat"_s, 40))));
    harness.settle();
    ScenePane* pane = harness.pane();
    auto* window = harness.find(u"battle-message-window"_s);
    // With the buttons shown, the window is taller than the pane's window height by the strip that
    // holds them.
    QCOMPARE(window->height(), pane->windowHeight() + MessageWindow::kActionStripHeight);
    QWidget* button = harness.find(u"battle-return-button"_s);
    QVERIFY(button && button->isVisibleTo(harness.page));
    drainFrames(harness);
    // A double press and a third: one command.
    test::sendClick(button);
    test::sendClick(button);
    test::sendClick(button);
    // The first frame is the command, and the marker right behind it shows that the second and
    // third presses sent nothing.
    QVERIFY(harness.fixture.nextFrameJson().value("type", std::string()) == "room.leave");
    QVERIFY(harness.fixture.nextFrameIsMarker(*harness.client));

    QVERIFY(harness.deliver(u"room.left"_s, Json::object()));
    harness.settle();
    QVERIFY(!harness.shows(u"battle-return-button"_s));
    // The message window itself stays once the room is left. It loses the strip and is back at the
    // plain height.
    QCOMPARE(harness.find(u"battle-message-window"_s)->height(), pane->windowHeight());
}

void TestBattleWindows::contextLineFallsBackToTheCharacter()
{
    SceneHarness harness;
    harness.start(64);
    harness.fight();
    // Nobody in the battle is the player: the character's own logic.
    Json state = crowdedBattle();
    // An empty list stands for a battle without the player, so no participant offers a set name
    // and the count reads 0.
    state["participants"] = Json::array();
    state["enemies"] = Json::array();
    QVERIFY(harness.deliver(u"battle.updated"_s, state));
    harness.frame();
    QCOMPARE(harness.find<OneLineText>(u"battle-logic-set"_s)->text(),
             u"使用ロジックセット: "_s + harness.client->character()->battleLogic.name);
    QCOMPARE(harness.find<OneLineText>(u"battle-participant-count"_s)->text(), u"参加者 0人"_s);
}

void TestBattleWindows::pictures_data()
{
    // The column names and types must match the QFETCH calls in pictures(). The column "name"
    // holds the picture's name, while the row's own label appears in the test output.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("longNames");
    QTest::newRow("active") << u"battle-active"_s << u"active"_s << false;
    QTest::newRow("victory") << u"battle-victory-reward"_s << u"victory"_s << false;
    QTest::newRow("defeat") << u"battle-defeat"_s << u"defeat"_s << false;
    QTest::newRow("left") << u"battle-left-result"_s << u"left"_s << false;
    // Reuses the victory state, so the long names are also drawn in the log and in the last action
    // line.
    QTest::newRow("long names") << u"battle-long-names"_s << u"victory"_s << true;
}

void TestBattleWindows::pictures()
{
    QFETCH(QString, name);
    QFETCH(QString, status);
    QFETCH(bool, longNames);
    SceneHarness harness;
    mapMonster(harness);
    harness.start(64);
    harness.fight();
    // Forty full-width characters without a space, so there is no word gap at which the text could
    // break.
    const QString enemy = longNames ? QString(40, u'魔') : u"スライム"_s;
    const QString player = longNames ? QString(40, u'勇') : u"アリス"_s;
    // Fought for a minute and a half so far.
    const Instant now = harness.fixture.clock().now();
    // 83000 ms before now, which is 1 minute 23 seconds.
    const QString startedAt = Instant::fromMilliseconds(now.millisecondsSinceEpoch() - 83000).toIso8601Utc();
    Json state = crowdedBattle(u"active"_s, 72, 14, enemy, player);
    state["started_at"] = json::toJsonText(startedAt);
    QVERIFY(harness.deliver(u"battle.updated"_s, state));
    // A finished battle is delivered on top of the active one, as the end of the same fight. A
    // victory leaves the enemy 0 CP and the other results 30.
    if (status != u"active"_s) {
        Json over = crowdedBattle(status, status == u"victory"_s ? 0 : 30, 14, enemy, player);
        over["started_at"] = json::toJsonText(startedAt);
        over["last_action_at"] = json::toJsonText(now.toIso8601Utc());
        if (status == u"victory"_s)
            over["last_action"] = json::toJsonText(enemy + u"を倒した"_s);
        QVERIFY(harness.deliver(u"battle.completed"_s, completed(over, rewardJson())));
    }
    if (status == u"left"_s)
        QVERIFY(harness.deliver(u"room.left"_s, Json::object()));
    harness.settle();
    harness.fixture.advance(std::chrono::milliseconds(400), std::chrono::milliseconds(20));
    check(harness, name);
}

// Two battles from the first event to the home scene again. Over a second:
// a live session, two battles' windows and every frame of their ends drawn.
void TestBattleWindows::wholeBattles()
{
    SceneHarness harness;
    mapMonster(harness);
    harness.start(64);
    harness.fight();
    // Starts at full CP with an empty log; the hits below add to it one by one.
    Json state = crowdedBattle(u"active"_s, 100, 0);
    const Json startedAt = json::toJsonText(harness.fixture.clock().now().toIso8601Utc());
    state["started_at"] = startedAt;
    // Each later state of the same battle, in its cave with its monster.
    const auto staged = [&](Json next) {
        next["started_at"] = startedAt;
        next["last_action_at"] = json::toJsonText(harness.fixture.clock().now().toIso8601Utc());
        next["battle_background_id"] = "cave";
        next["enemy_image_id"] = "slime";
        return next;
    };
    QVERIFY(harness.deliver(u"battle.state"_s, state));
    harness.settle();
    check(harness, u"battle-flow-start"_s);
    QList<Action> log;
    for (int step = 1; step <= 3; ++step) {
        const Action hit = battle::hit(25, step == 2 ? u"magic"_s : u"basic_attack"_s, step);
        // The log grows with each hit, and every state carries all of it so far.
        log.append(hit);
        QVERIFY(harness.deliver(u"battle.action"_s, hit.toJson()));
        // The CP follows the steps of 25: 75, 50 and 25 after the three hits. The fourth, after
        // the loop, brings it to 0.
        QVERIFY(harness.deliver(u"battle.updated"_s, staged(battle::battleJson(u"b-1"_s, u"active"_s, 100 - 25 * step, log))));
        harness.fixture.advance(std::chrono::milliseconds(800), std::chrono::milliseconds(20));
    }
    check(harness, u"battle-flow-fighting"_s);
    const Action last = battle::hit(25, u"basic_attack"_s, 4);
    log.append(last);
    QVERIFY(harness.deliver(u"battle.action"_s, last.toJson()));
    QVERIFY(harness.deliver(u"battle.completed"_s,
                            completed(staged(battle::battleJson(u"b-1"_s, u"victory"_s, 0, log)), rewardJson())));
    harness.fixture.advance(std::chrono::milliseconds(2500), std::chrono::milliseconds(20));
    QVERIFY(logTexts(harness).last().startsWith(u"報酬: "_s));
    check(harness, u"battle-flow-victory"_s);
    // The room is left before the window is closed. The battle's result must still be there for
    // the close button to be clicked.
    QVERIFY(harness.deliver(u"room.left"_s, Json::object()));
    harness.settle();
    test::sendClick(harness.find(u"battle-close-button"_s));
    harness.settle();
    QVERIFY(!harness.client->battle());
    QVERIFY(harness.shows(u"bottom-menu-card"_s));
    QVERIFY(!harness.shows(u"battle-status-window"_s));
    check(harness, u"battle-flow-home-after-victory"_s);

    // The second battle is lost; the server revives the character.
    harness.fight();
    // The blow equals the 64 that the harness was started with.
    QVERIFY(harness.deliver(u"battle.action"_s, battle::blow(64, u"earth"_s, 1).toJson()));
    QVERIFY(harness.deliver(u"battle.participant_defeated"_s, Json::object()));
    harness.fixture.advance(std::chrono::milliseconds(1500), std::chrono::milliseconds(20));
    check(harness, u"battle-flow-defeated"_s);
    QVERIFY(harness.deliver(u"room.left"_s, Json::object()));
    Json revived = SceneHarness::characterJson(48);
    QVERIFY(harness.deliver(u"character.updated"_s, revived));
    harness.settle();
    // Leaving the room may have cleared the lost battle already. The close button is clicked just
    // when the client still holds one, and the check after it holds on both paths.
    if (harness.client->battle()) {
        test::sendClick(harness.find(u"battle-close-button"_s));
        harness.settle();
    }
    QVERIFY(!harness.client->battle());
    // The 48 of the revived character must survive the end of the battle, whichever way the window
    // went.
    QCOMPARE(harness.client->character()->cp, 48);
    QVERIFY(harness.shows(u"bottom-menu-card"_s));
    // The menu must take input again, not merely be visible.
    QVERIFY(harness.find(u"bottom-menu-card"_s)->isEnabled());
    check(harness, u"battle-flow-home-after-defeat"_s);
}

// Supplies main() for the test class. The class is declared in a .cpp file with Q_OBJECT, so its
// generated .moc has to be included here as well.
QTEST_MAIN(TestBattleWindows)
#include "tst_battle_windows.moc"
