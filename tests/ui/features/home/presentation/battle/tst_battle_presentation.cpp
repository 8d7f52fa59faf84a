/*
 * Feeds timed server events to a battle stage and compares the whole trace of cues that comes
 * back. A trace line is the millisecond since the run began followed by the cue, so an extra or
 * late cue fails a row just as an absent one does. Order matters: what is delivered before the
 * stage is opened counts as already seen, while the same event delivered afterwards makes cues.
 * The data-driven tests build a fresh stage for each row, and the others probe disposal, hiding,
 * dismissal and the scene fade by moving the clock in steps.
 */
#include "battle_stage.h"

#include <QTest>

#include <limits>

using namespace ov;
using namespace ov::test;
using namespace ov::test::battle;
using namespace Qt::StringLiterals;

// The battle presentation without any widget: a real client on the
// fixture's clock receives the server's battle events, and the presentation
// is judged by the cues it gives, millisecond by millisecond: the sounds the
// real sound controller starts on fake audio, the haptic pulses, the
// flashes, shakes and effects, the held enemy CP, the pending hit and log
// lines, the presented status, the music cue, the battle clock and the fade.

Q_DECLARE_METATYPE(QList<ov::test::battle::Event>)
Q_DECLARE_METATYPE(ov::test::battle::Action)

namespace {

Event at(int ms, const QString& type, const Json& payload)
{
    return Event{ms, type, payload};
}

Event action(int ms, const Action& action)
{
    // The action travels as JSON, so a row exercises the same parsing as a server message,
    // including for ids that are empty or unknown.
    return at(ms, u"battle.action"_s, action.toJson());
}

Event updated(int ms, const Json& battle)
{
    return at(ms, u"battle.updated"_s, battle);
}

Event completed(int ms, const Json& battle)
{
    // Unlike an update, whose payload is the battle itself, a completion wraps the battle with
    // completedJson() first.
    return at(ms, u"battle.completed"_s, completedJson(battle));
}

// A monster's blow on another player of the battle.
Action blowOnAnother(int serial = 2, const QString& actionId = u"basic_attack"_s)
{
    // Starts from a blow on the player and redirects it to p-2, so it makes a sound and a pulse
    // but no flash, screen shake or log key. The default serial of 2 keeps it distinct from the
    // hit() it follows in the rows below.
    Action action = blow(5, u"earth"_s, serial);
    action.actionId = actionId;
    action.targetId = u"p-2"_s;
    return action;
}

// The effect of a physical hit lasts 60 ms. At its end the held CP is released and the monster
// starts a shake of 180 ms, and only when that is over, at 60 + 180 = 240, are the pending hit and
// its log key dropped. Several rows reuse this list, so a change of either duration moves them
// together.
const QStringList kPhysicalHit{u"0 attack"_s,        u"0 pulse"_s,         u"0 flash #ff7043"_s,
                               u"0 effect"_s,        u"0 CP held 100"_s,   u"0 hit"_s,
                               u"0 keys 1"_s,        u"60 effect ends"_s,  u"60 CP released"_s,
                               u"60 monster shake"_s, u"240 hit cleared"_s, u"240 keys cleared"_s};

// The end of a won battle, all in one pass.
QStringList victoryAt(int ms)
{
    // The order within the pass is part of the expectation: the fanfare comes first, then the
    // clearing, then the new status. For a hit at 0 ms the pass falls at 240, and for one at 200
    // ms at 440. It fits only battles that end with a hit still pending, as it contains both
    // clearing lines.
    return {u"%1 fanfare"_s.arg(ms), u"%1 hit cleared"_s.arg(ms), u"%1 keys cleared"_s.arg(ms),
            u"%1 status victory"_s.arg(ms), u"%1 music none"_s.arg(ms), u"%1 clock off"_s.arg(ms)};
}

} // namespace

// Qt Test calls a slot once for each row that the slot of the same name with _data has added, so
// no row sees the stage or clock of another.
class TestBattlePresentation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void timelines_data();
    void timelines();
    void openedAfterwardsReplaysNothing_data();
    void openedAfterwardsReplaysNothing();
    void leavingTheResultFadesAndDropsTheBattle();
    void disposedDuringTheMagicDelay();
    void hiddenScreenDoesNotRunTheListeners();
    void sceneKeys_data();
    void sceneKeys();
    void fadeRunsFromBlackInALine();
    void valuesOfAnAction_data();
    void valuesOfAnAction();
};

void TestBattlePresentation::timelines_data()
{
    // withBattle says whether a battle is delivered before the screen opens. The event times count
    // from the start of the run, and endMs must lie past the last cue of interest, because
    // timelines() also checks that nothing is still pending when the run stops.
    QTest::addColumn<bool>("withBattle");
    QTest::addColumn<QList<Event>>("events");
    QTest::addColumn<int>("endMs");
    QTest::addColumn<QStringList>("expected");

    // ---- The typical timelines
    QTest::newRow("physical hit") << true << QList<Event>{action(0, hit())} << 300 << kPhysicalHit;
    // Magic separates the cast from the impact: the effect ends at 240, but the attack sound, the
    // CP release and the shake wait until 500, and the clearing follows 180 ms later, at 680. The
    // run is therefore 700 ms long instead of 300.
    QTest::newRow("magic hit") << true << QList<Event>{action(0, hit(30, u"magic"_s))} << 700
                               << QStringList{u"0 spell"_s,          u"0 pulse"_s,          u"0 flash #ff7043"_s,
                                              u"0 effect"_s,         u"0 CP held 100"_s,    u"0 hit"_s,
                                              u"0 keys 1"_s,         u"240 effect ends"_s,  u"500 attack"_s,
                                              u"500 CP released"_s,  u"500 monster shake"_s, u"680 hit cleared"_s,
                                              u"680 keys cleared"_s};
    // A blow on the player shakes the screen rather than the monster. No effect is played and no
    // enemy CP is held, and the log key is kept for the 180 ms of the shake alone.
    QTest::newRow("player hurt") << true << QList<Event>{action(0, blow())} << 300
                                 << QStringList{u"0 attack"_s, u"0 pulse"_s, u"0 flash #42a5f5"_s,
                                                u"0 screen shake"_s, u"0 keys 1"_s, u"180 keys cleared"_s};
    // The victory arrives at 10 ms but is presented at 240, once the shake is over. The held CP
    // stays at 100 although the completed battle already says 0, so the monster is not seen beaten
    // before the blow lands.
    QTest::newRow("last hit of a won battle")
        << true << QList<Event>{action(0, hit()), completed(10, battleJson(u"b-1"_s, u"victory"_s, 0, {hit()}))}
        << 300
        << QStringList{u"0 attack"_s, u"0 pulse"_s, u"0 flash #ff7043"_s, u"0 effect"_s, u"0 CP held 100"_s,
                       u"0 hit"_s, u"0 keys 1"_s, u"60 effect ends"_s, u"60 CP released"_s, u"60 monster shake"_s}
               + victoryAt(240);

    // ---- Edge cases
    QTest::newRow("the same action twice") << true << QList<Event>{action(0, hit()), action(100, hit())} << 300
                                           << kPhysicalHit;
    // The update carries a last action with serial 2 while the battle goes on, so its own
    // battle.action may still follow. It gets the pulse and the flash; the effect, the held CP and
    // the log key are left for that event, as a later row shows.
    QTest::newRow("a new last action in an update is flashed, not animated")
        << true << QList<Event>{updated(0, battleJson(u"b-1"_s, u"active"_s, 100, {hit(30, u"basic_attack"_s, 2)}))}
        << 300 << QStringList{u"0 pulse"_s, u"0 flash #ff7043"_s};
    // With the battle over, the update itself plays the final hit, and victory waits 240 ms for
    // it. There is no attack sound, since no battle.action came, and the held CP reads 0 because
    // the update brings the new CP together with the hit.
    QTest::newRow("an unanimated final hit in an update")
        << true << QList<Event>{updated(0, battleJson(u"b-1"_s, u"victory"_s, 0, {hit(30, u"basic_attack"_s, 2)}))}
        << 300
        << QStringList{u"0 pulse"_s, u"0 flash #ff7043"_s, u"0 effect"_s, u"0 CP held 0"_s, u"0 hit"_s, u"0 keys 1"_s,
                       u"60 effect ends"_s, u"60 CP released"_s, u"60 monster shake"_s}
               + victoryAt(240);
    // The second hit takes over the pending one. Its effect ends at 100 + 60 = 160, its shake at
    // 340, and both log keys go together there. The held CP moves to 70, the value the update at
    // 50 ms brought. At 500 the sound of the first impact still plays, but no second shake may
    // follow it.
    QTest::newRow("a second hit before the first shake")
        << true
        << QList<Event>{action(0, hit(30, u"magic"_s)), updated(50, battleJson(u"b-1"_s, u"active"_s, 70)),
                        action(100, hit(20, u"basic_attack"_s, 2))}
        << 700
        << QStringList{u"0 spell"_s,        u"0 pulse"_s,          u"0 flash #ff7043"_s,  u"0 effect"_s,
                       u"0 CP held 100"_s,  u"0 hit"_s,            u"0 keys 1"_s,         u"100 attack"_s,
                       u"100 pulse"_s,      u"100 flash #ff7043"_s, u"100 effect"_s,      u"100 CP held 70"_s,
                       u"100 keys 2"_s,     u"160 effect ends"_s,  u"160 CP released"_s,  u"160 monster shake"_s,
                       u"340 hit cleared"_s, u"340 keys cleared"_s, u"500 attack"_s};
    // The blow on p-2 adds its own sound and pulse at 100 and must leave the pending magic alone:
    // the effect still ends at 240 and the impact still comes at 500.
    QTest::newRow("a monster action during the player's pending hit")
        << true << QList<Event>{action(0, hit(30, u"magic"_s)), action(100, blowOnAnother())} << 700
        << QStringList{u"0 spell"_s,         u"0 pulse"_s,          u"0 flash #ff7043"_s, u"0 effect"_s,
                       u"0 CP held 100"_s,   u"0 hit"_s,            u"0 keys 1"_s,        u"100 attack"_s,
                       u"100 pulse"_s,       u"240 effect ends"_s,  u"500 attack"_s,      u"500 CP released"_s,
                       u"500 monster shake"_s, u"680 hit cleared"_s, u"680 keys cleared"_s};
    // Here the magic misses, so no hit is pending to protect the effect. The monster's action ends
    // it at 100 instead of the usual 240.
    QTest::newRow("a monster action cuts another effect")
        << true << QList<Event>{action(0, hit(0, u"magic"_s)), action(100, blowOnAnother())} << 300
        << QStringList{u"0 spell"_s,    u"0 pulse"_s,  u"0 flash #ff7043"_s,
                       u"0 effect"_s,   u"100 attack"_s, u"100 pulse"_s, u"100 effect ends"_s};
    // Zero damage leaves nothing to animate: no effect, no held CP and no log key, though the
    // player's action still pulses and flashes.
    QTest::newRow("a physical miss") << true << QList<Event>{action(0, hit(0))} << 300
                                     << QStringList{u"0 attack"_s, u"0 pulse"_s, u"0 flash #ff7043"_s};
    QTest::newRow("a magic miss shows the cast alone")
        << true << QList<Event>{action(0, hit(0, u"magic"_s))} << 300
        << QStringList{u"0 spell"_s, u"0 pulse"_s, u"0 flash #ff7043"_s, u"0 effect"_s, u"240 effect ends"_s};
    // Same course as the final hit in an update: the hit is known only from the last action of the
    // completed battle, so it is animated without a sound and the victory follows at 240.
    QTest::newRow("an action that comes only with the battle's end")
        << true << QList<Event>{completed(0, battleJson(u"b-1"_s, u"victory"_s, 0, {hit(30, u"basic_attack"_s, 2)}))}
        << 300
        << QStringList{u"0 pulse"_s, u"0 flash #ff7043"_s, u"0 effect"_s, u"0 CP held 0"_s, u"0 hit"_s,
                       u"0 keys 1"_s, u"60 effect ends"_s, u"60 CP released"_s, u"60 monster shake"_s}
               + victoryAt(240);
    // A different battle id at 30 ms releases the CP, the hit and the key at once, and the monster
    // of the new battle must not shake for the old hit. The effect alone runs on to its own end at
    // 60.
    QTest::newRow("a new battle drops what was pending")
        << true << QList<Event>{action(0, hit()), at(30, u"battle.state"_s, battleJson(u"b-2"_s))} << 300
        << QStringList{u"0 attack"_s,      u"0 pulse"_s,         u"0 flash #ff7043"_s, u"0 effect"_s,
                       u"0 CP held 100"_s, u"0 hit"_s,           u"0 keys 1"_s,        u"30 CP released"_s,
                       u"30 hit cleared"_s, u"30 keys cleared"_s, u"30 music b-2"_s,   u"30 fade"_s,
                       u"60 effect ends"_s};
    // The room goes at 30 ms, but the status changes to left only at 240, since the pending hit
    // delays this change as it does a victory. The result is the plain hit's trace with three
    // closing cues after it.
    QTest::newRow("leaving the battle's room keeps it")
        << true << QList<Event>{action(0, hit()), at(30, u"room.left"_s, Json::object())} << 300
        << kPhysicalHit.mid(0, kPhysicalHit.size() - 2)
               + QStringList{u"240 hit cleared"_s, u"240 keys cleared"_s, u"240 status left"_s, u"240 music none"_s,
                             u"240 clock off"_s};

    // ---- Cues
    Action noActionId = blowOnAnother();
    // The pulse depends on the action id, whereas the attack sound does not, so clearing the id
    // takes away the pulse alone.
    noActionId.actionId.clear();
    QTest::newRow("no action id, no pulse") << true << QList<Event>{action(0, noActionId)} << 100
                                            << QStringList{u"0 attack"_s};
    // The flash is reserved for the local player's own actions and for blows on that player. With
    // p-2 as the actor the flash goes, while the effect, the held CP and the shake stay.
    Action anotherPlayers = hit();
    anotherPlayers.actorId = u"p-2"_s;
    QTest::newRow("another player's hit pulses and never flashes")
        << true << QList<Event>{action(0, anotherPlayers)} << 300
        << QStringList{u"0 attack"_s, u"0 pulse"_s, u"0 effect"_s, u"0 CP held 100"_s, u"0 hit"_s, u"0 keys 1"_s,
                       u"60 effect ends"_s, u"60 CP released"_s, u"60 monster shake"_s, u"240 hit cleared"_s,
                       u"240 keys cleared"_s};
    QTest::newRow("a blow without an element flashes white")
        << true << QList<Event>{action(0, blow(12, u"none"_s))} << 300
        << QStringList{u"0 attack"_s, u"0 pulse"_s, u"0 flash #ffffff"_s, u"0 screen shake"_s, u"0 keys 1"_s,
                       u"180 keys cleared"_s};
    // An element name the presentation does not know gives the same white as "none", so a new
    // element from the server still flashes.
    QTest::newRow("a blow of an unknown element flashes white")
        << true << QList<Event>{action(0, blow(12, u"plasma"_s))} << 300
        << QStringList{u"0 attack"_s, u"0 pulse"_s, u"0 flash #ffffff"_s, u"0 screen shake"_s, u"0 keys 1"_s,
                       u"180 keys cleared"_s};
    // The trap needs no battle to shake the screen. Its own cue lasts the same 180 ms as a blow's
    // shake.
    QTest::newRow("a chest trap outside battle")
        << false << QList<Event>{at(0, u"chest.completed"_s, Json::object({{"trap_cp_damage", 5}}))} << 300
        << QStringList{u"0 attack"_s, u"0 screen shake"_s, u"0 chest trap"_s, u"180 chest trap ends"_s};
    QTest::newRow("magic used outside battle")
        << false
        << QList<Event>{at(0, u"ability.used"_s,
                           Json::object({{"ability", Json::object({{"id", "heal"}, {"name", "ヒール"}, {"kind", "magic"},
                                                                   {"element", "water"}})}}))}
        << 300 << QStringList{u"0 spell"_s, u"0 flash #42a5f5"_s};
    // Only the kind differs in principle from the row above: magic gives a sound and a flash in
    // the colour of its element, while a skill outside battle gives no cue at all.
    QTest::newRow("a skill used outside battle")
        << false
        << QList<Event>{at(0, u"ability.used"_s,
                           Json::object({{"ability", Json::object({{"id", "dash"}, {"name", "疾走"}, {"kind", "skill"},
                                                                   {"element", "wind"}})}}))}
        << 300 << QStringList{};
    // The second defeat message at 500 ms neither restarts the flash nor reports a second defeat.
    // The end stays 1080 ms after the first message; a restart would move it to 1580, past the end
    // of the run.
    QTest::newRow("the death flash, then the defeat")
        << true
        << QList<Event>{at(0, u"battle.participant_defeated"_s, Json::object()),
                        at(500, u"battle.participant_defeated"_s, Json::object())}
        << 1200
        << QStringList{u"0 death flash"_s,    u"1080 status defeated"_s, u"1080 music none"_s,
                       u"1080 clock off"_s, u"1080 death flash ends"_s, u"1080 defeat"_s};

    // ---- What was stuck, and what may never be
    QTest::newRow("a blow flashed from an update before it arrives")
        << true
        << QList<Event>{updated(0, battleJson(u"b-1"_s, u"active"_s, 100, {blow(12, u"water"_s, 2)})),
                        action(200, blow(12, u"water"_s, 2)), completed(300, battleJson(u"b-1"_s, u"victory"_s, 0))}
        << 400
        << QStringList{u"0 pulse"_s,   u"0 flash #42a5f5"_s,   u"0 screen shake"_s, u"200 attack"_s,
                       u"300 fanfare"_s, u"300 status victory"_s, u"300 music none"_s, u"300 clock off"_s};
    // The pulse and flash were spent on the update at 0, so the action at 200 adds only the sound
    // and the animation. The effect ends at 260 and the shake at 440, which is also when the
    // victory of 300 ms is shown.
    QTest::newRow("a hit flashed from an update before it arrives")
        << true
        << QList<Event>{updated(0, battleJson(u"b-1"_s, u"active"_s, 100, {hit(30, u"basic_attack"_s, 2)})),
                        action(200, hit(30, u"basic_attack"_s, 2)),
                        completed(300, battleJson(u"b-1"_s, u"victory"_s, 0, {hit(30, u"basic_attack"_s, 2)}))}
        << 500
        << QStringList{u"0 pulse"_s,      u"0 flash #ff7043"_s,  u"200 attack"_s,        u"200 effect"_s,
                       u"200 CP held 100"_s, u"200 hit"_s,      u"200 keys 1"_s,        u"260 effect ends"_s,
                       u"260 CP released"_s, u"260 monster shake"_s}
               + victoryAt(440);
    // A victory with 50 CP left and no hit to wait for would look abrupt, and the presentation
    // holds it for 2000 ms. The run must reach beyond that, hence 2100.
    QTest::newRow("a won battle whose monster keeps its CP is held for 2 s")
        << true << QList<Event>{updated(0, battleJson(u"b-1"_s, u"victory"_s, 50))} << 2100
        << QStringList{u"2000 fanfare"_s, u"2000 status victory"_s, u"2000 music none"_s, u"2000 clock off"_s};

    // ---- Bad input: nothing crashes, nothing stays stuck.
    Action otherBattle = hit();
    otherBattle.battleId = u"b-9"_s;
    // The physical trace without its two key lines: an action that does not name the current
    // battle is still animated, but it must not hold back a log line.
    const QStringList shownButNotLogged{u"0 attack"_s,     u"0 pulse"_s,         u"0 flash #ff7043"_s,
                                        u"0 effect"_s,     u"0 CP held 100"_s,   u"0 hit"_s,
                                        u"60 effect ends"_s, u"60 CP released"_s, u"60 monster shake"_s,
                                        u"240 hit cleared"_s};
    QTest::newRow("an action of another battle") << true << QList<Event>{action(0, otherBattle)} << 300
                                                 << shownButNotLogged;
    Action noBattleId = hit();
    noBattleId.battleId.clear();
    QTest::newRow("an action without a battle id") << true << QList<Event>{action(0, noBattleId)} << 300
                                                   << shownButNotLogged;
    // Without a battle there is no enemy CP to hold and no monster to shake, so only the effect
    // remains, and it still ends at 60.
    QTest::newRow("an action without a battle")
        << false << QList<Event>{action(0, hit())} << 300
        << QStringList{u"0 attack"_s, u"0 pulse"_s, u"0 flash #ff7043"_s, u"0 effect"_s, u"60 effect ends"_s};
    // Damages pair with target ids by position. The player is second and the list holds one entry,
    // so the player's damage counts as none: there is no flash and no screen shake, and the 5
    // belongs to p-2.
    Action moreTargets = blow(0);
    moreTargets.targetId.clear();
    moreTargets.targetIds = {u"p-2"_s, u"player-1"_s};
    moreTargets.damages = {5};
    QTest::newRow("more targets than damages") << true << QList<Event>{action(0, moreTargets)} << 300
                                               << QStringList{u"0 attack"_s, u"0 pulse"_s};
    // Damage below zero is handled like a miss, with no effect and no pending hit.
    QTest::newRow("negative damage") << true << QList<Event>{action(0, hit(-5))} << 300
                                     << QStringList{u"0 attack"_s, u"0 pulse"_s, u"0 flash #ff7043"_s};
    // The trace must equal that of an ordinary hit, whatever the size of the number.
    QTest::newRow("the largest damage") << true
                                        << QList<Event>{action(0, hit(std::numeric_limits<std::int64_t>::max()))}
                                        << 300 << kPhysicalHit;
}

void TestBattlePresentation::timelines()
{
    QFETCH(bool, withBattle);
    QFETCH(QList<Event>, events);
    QFETCH(int, endMs);
    QFETCH(QStringList, expected);

    BattleStage stage;
    if (withBattle)
        QVERIFY(stage.deliver(u"battle.state"_s, battleJson()));
    // Opening comes after the battle is delivered. The other way round the battle would appear on
    // an open screen and add cues of its own, such as the fade, to the start of the trace.
    stage.open();
    const QStringList trace = stage.run(events, endMs);
    // QCOMPARE reports only where two lists first differ, so the whole trace is printed to make a
    // failed row readable.
    if (trace != expected)
        qWarning().noquote() << trace.join(u", "_s);
    QCOMPARE(trace, expected);
    // However it went, nothing is left waiting.
    if (stage.client->battle()) {
        // A log key or hit left behind here would keep a log line or the battle's end waiting,
        // which a trace alone might not show.
        QVERIFY(stage.presentation->pendingDamageActionKeys().isEmpty());
        QVERIFY(!BattlePresentationProbe::hitPending(*stage.presentation));
    }
    QVERIFY(!stage.presentation->battleActionVisual());
}

void TestBattlePresentation::openedAfterwardsReplaysNothing_data()
{
    // These events are delivered before the screen opens, so their times are not used. The status
    // is what the presentation must show from its first moment.
    QTest::addColumn<QList<Event>>("before");
    QTest::addColumn<QString>("status");
    QTest::newRow("in the middle of a battle")
        << QList<Event>{action(0, hit()), action(0, blow(12, u"water"_s, 2))} << u"active"_s;
    QTest::newRow("a battle already won")
        << QList<Event>{action(0, hit()), completed(0, battleJson(u"b-1"_s, u"victory"_s, 0, {hit()}))}
        << u"victory"_s;
    // On an open screen this victory would be held for 2 s; found on opening, it is shown as
    // victory at once.
    QTest::newRow("a battle won with the monster's CP left")
        << QList<Event>{completed(0, battleJson(u"b-1"_s, u"victory"_s, 40))} << u"victory"_s;
    QTest::newRow("a chest trap and a spell")
        << QList<Event>{at(0, u"chest.completed"_s, Json::object({{"trap_cp_damage", 5}})),
                        at(0, u"ability.used"_s,
                           Json::object({{"ability", Json::object({{"id", "heal"}, {"kind", "magic"}})}}))}
        << u"active"_s;
}

void TestBattlePresentation::openedAfterwardsReplaysNothing()
{
    QFETCH(QList<Event>, before);
    QFETCH(QString, status);
    BattleStage stage;
    QVERIFY(stage.deliver(u"battle.state"_s, battleJson()));
    for (const Event& event : before)
        QVERIFY(stage.deliver(event.type, event.payload));
    stage.open();
    QCOMPARE(stage.presentation->presentationStatus(), status);
    // The run is longer than the 2000 ms hold of a victory, so a delayed replay would be caught as
    // well as an immediate one.
    QCOMPARE(stage.run({}, 2500), QStringList());
    QCOMPARE(stage.pulses, 0);
    // A change that brings nothing new replays nothing either.
    QCOMPARE(stage.run({at(0, u"test.nudge"_s, Json::object())}, 300), QStringList());
}

// The result is dismissed: no battle any more, so nothing of it is pending,
// and the scene fades back to the room.
void TestBattlePresentation::leavingTheResultFadesAndDropsTheBattle()
{
    BattleStage stage;
    QVERIFY(stage.deliver(u"battle.state"_s, battleJson()));
    stage.open();
    // The run stops at 30 ms, between the victory's arrival at 10 and the end of the effect at 60,
    // so the hit is still pending when the result is dismissed.
    stage.run({action(0, hit()), completed(10, battleJson(u"b-1"_s, u"victory"_s, 0, {hit()}))}, 30);
    QVERIFY(BattlePresentationProbe::hitPending(*stage.presentation));
    stage.client->dismissBattleResult();
    // The dismissal happens outside run(), so its cues are recorded by hand. The clock has not
    // moved, which is why they carry 30 ms.
    stage.sample();
    QCOMPARE(stage.trace.mid(stage.trace.indexOf(u"30 CP released"_s)),
             (QStringList{u"30 CP released"_s, u"30 hit cleared"_s, u"30 keys cleared"_s, u"30 status none"_s,
                          u"30 music none"_s, u"30 clock off"_s, u"30 fade"_s}));
    // The victory was still waiting for the hit, so it was never presented and its fanfare must
    // not have started.
    QVERIFY(stage.trace.filter(u"fanfare"_s).isEmpty());
}

void TestBattlePresentation::disposedDuringTheMagicDelay()
{
    BattleStage stage;
    QVERIFY(stage.deliver(u"battle.state"_s, battleJson()));
    stage.open();
    // At 300 ms the cast effect is over and the impact due at 500 has not come, which leaves one
    // armed impact for dispose() to cancel.
    stage.run({action(0, hit(30, u"magic"_s))}, 300);
    QCOMPARE(BattlePresentationProbe::armedMagicImpacts(*stage.presentation), 1);
    const int rebuilds = stage.rebuilds;
    stage.presentation->dispose();
    QCOMPARE(BattlePresentationProbe::armedMagicImpacts(*stage.presentation), 0);
    QVERIFY(!BattlePresentationProbe::hasBattleClock(*stage.presentation));
    // A new run counts from zero, so the impact sound due at 500 appears at 500 - 300 = 200. It is
    // the one cue left: the shake and the rebuilds belong to the presentation and have stopped.
    QCOMPARE(stage.run({}, 500), QStringList{u"200 attack"_s}); // the sound controller's own hit
    QVERIFY(!stage.presentation->isAnimating(BattleAnimation::monsterShake));
    QCOMPARE(stage.rebuilds, rebuilds);
    // A change after the end is not heard.
    QVERIFY(stage.deliver(u"battle.action"_s, hit(30, u"basic_attack"_s, 2).toJson()));
    // The one pulse is that of the first hit; a presentation still listening would have made it
    // two.
    QCOMPARE(stage.pulses, 1);
}

// The listeners do nothing once the screen has gone: the defeat waits with
// it, as does the victory of a hit whose effect ends meanwhile.
void TestBattlePresentation::hiddenScreenDoesNotRunTheListeners()
{
    BattleStage stage;
    QVERIFY(stage.deliver(u"battle.state"_s, battleJson()));
    stage.open();
    // The defeat is due at 1080 ms. The screen is hidden at 100 and the clock then runs on to
    // 1600, so the moment passes while nobody is looking.
    stage.run({at(0, u"battle.participant_defeated"_s, Json::object())}, 100);
    stage.shown = false;
    stage.run({}, 1500);
    QCOMPARE(stage.defeats, 0);
}

void TestBattlePresentation::sceneKeys_data()
{
    // A key has four parts split by bars: location, sub-location, battle id and battle status. An
    // absent part is left empty, with its bar kept.
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QString>("next");
    QTest::addColumn<bool>("sameBattle");
    QTest::addColumn<bool>("subLocationExit");
    QTest::newRow("entering a sub-location") << u"loc-1|||"_s << u"loc-1|arena||"_s << false << false;
    QTest::newRow("travelling") << u"loc-1|||"_s << u"loc-2|||"_s << false << false;
    QTest::newRow("a battle appears") << u"loc-1|arena||"_s << u"loc-1|arena|b-1|active"_s << false << false;
    QTest::newRow("the result dismissed") << u"loc-1|arena|b-1|victory"_s << u"loc-1|arena||"_s << false << false;
    QTest::newRow("leaving for the bare location") << u"loc-1|arena||"_s << u"loc-1|||"_s << false << true;
    QTest::newRow("the status changes in a battle") << u"loc-1|arena|b-1|active"_s << u"loc-1|arena|b-1|victory"_s
                                                    << true << false;
    // The sub-location part empties here too, but a battle id is present on both sides, so this is
    // a change within the battle and not an exit.
    QTest::newRow("the room goes, the battle stays") << u"loc-1|arena|b-1|active"_s << u"loc-1||b-1|left"_s << true
                                                     << false;
    QTest::newRow("another battle in the same room") << u"loc-1|arena|b-1|victory"_s << u"loc-1|arena|b-2|active"_s
                                                     << false << false;
    // A bar inside an id makes five parts. Such a key cannot be split with certainty, so it
    // matches neither transition, even though the battle looks the same; three parts are refused
    // likewise.
    QTest::newRow("five parts") << u"loc-1|ar|ena|b-1|active"_s << u"loc-1|ar|ena|b-1|victory"_s << false << false;
    QTest::newRow("three parts") << u"loc-1|arena|"_s << u"loc-1||"_s << false << false;
}

void TestBattlePresentation::sceneKeys()
{
    QFETCH(QString, previous);
    QFETCH(QString, next);
    QFETCH(bool, sameBattle);
    QFETCH(bool, subLocationExit);
    QCOMPARE(BattlePresentation::isSameBattleTransition(previous, next), sameBattle);
    QCOMPARE(BattlePresentation::isSubLocationExitTransition(previous, next), subLocationExit);
}

// Into a room, out to the location (no fade), a battle appears, its status
// changes, the room is left during it (no fade), another place.
void TestBattlePresentation::fadeRunsFromBlackInALine()
{
    BattleStage stage;
    stage.open();
    QCOMPARE(stage.presentation->sceneFadeOpacity(), 0.0);
    const QStringList trace = stage.run(
        {at(0, u"room.left"_s, Json::object()),
         at(100, u"sublocation.state"_s,
            world::subLocationState(world::subLocation(kArena, u"loc-1"_s, u"battle"_s), {})),
         at(400, u"battle.state"_s, battleJson()), completed(700, battleJson(u"b-1"_s, u"victory"_s, 0)),
         at(800, u"room.left"_s, Json::object())},
        1000);
    // Five events give two fades. The status change at 700 stays within one battle and the other
    // two leave a room, and those are the transitions sceneKeys() tells apart. The leading space
    // in the filter matches the cue and not a longer word.
    QCOMPARE(trace.filter(u" fade"_s), (QStringList{u"100 fade"_s, u"400 fade"_s}));

    // The opacity: black at once, half at 90 ms, clear at 180, and a new fade
    // in the middle of one starts again from black.
    QVERIFY(stage.deliver(u"location.state"_s, world::locationState(world::location(u"loc-2"_s, {u"loc-1"_s}), {})));
    QCOMPARE(stage.presentation->sceneFadeOpacity(), 1.0);
    stage.fixture.clock().advance(std::chrono::milliseconds(90));
    QCOMPARE(stage.presentation->sceneFadeOpacity(), 0.5);
    QVERIFY(stage.deliver(u"location.state"_s, world::locationState(world::location(u"loc-3"_s, {}), {})));
    QCOMPARE(stage.presentation->sceneFadeOpacity(), 1.0);
    // One millisecond before the end 1 - 179/180 is still above zero, so the next step pins the
    // length of the fade at exactly 180 ms.
    stage.fixture.clock().advance(std::chrono::milliseconds(179));
    QVERIFY(stage.presentation->sceneFadeOpacity() > 0);
    stage.fixture.clock().advance(std::chrono::milliseconds(1));
    QCOMPARE(stage.presentation->sceneFadeOpacity(), 0.0);
    QVERIFY(!stage.presentation->isAnimating(BattleAnimation::sceneTransition));
}

void TestBattlePresentation::valuesOfAnAction_data()
{
    // Visual types are stored as plain numbers so that -1 can mean none, and an empty flash string
    // likewise means no flash.
    QTest::addColumn<Action>("action");
    QTest::addColumn<bool>("hurtsPlayer");
    QTest::addColumn<int>("visual"); // -1: none
    QTest::addColumn<QString>("flash");

    const auto visual = [](BattleActionVisualType type) { return int(type); };
    QTest::newRow("own physical hit") << hit() << false << visual(BattleActionVisualType::attackHit) << u"#ff7043"_s;
    QTest::newRow("own skill hit") << hit(30, u"skill"_s) << false << visual(BattleActionVisualType::skillHit)
                                   << u"#ff7043"_s;
    QTest::newRow("own skill miss") << hit(0, u"skill"_s) << false << -1 << u"#ff7043"_s;
    QTest::newRow("own magic hit") << hit(9, u"magic"_s) << false << visual(BattleActionVisualType::magicHit)
                                   << u"#ff7043"_s;
    QTest::newRow("own magic miss") << hit(0, u"magic"_s) << false << visual(BattleActionVisualType::magicCast)
                                    << u"#ff7043"_s;
    // An item draws the plain attack effect but has no flash, unlike the player's attacks, skills
    // and magic, which flash even on a miss.
    QTest::newRow("own item use") << hit(30, u"item"_s) << false << visual(BattleActionVisualType::attackHit)
                                  << QString();
    QTest::newRow("a blow on the player") << blow(12, u"wind"_s) << true << visual(BattleActionVisualType::attackHit)
                                          << u"#66bb6a"_s;
    QTest::newRow("a harmless blow") << blow(0, u"wind"_s) << false << -1 << QString();
    // The damages follow the order of the target ids, so the player, second in the list, takes 7.
    // With {3, 0} the player is spared, and with {3} there is no entry for the player, which
    // counts as no damage.
    Action many = blow(0, u"earth"_s);
    many.targetId.clear();
    many.targetIds = {u"p-2"_s, u"player-1"_s};
    many.damages = {3, 7};
    QTest::newRow("a blow on many, the player among them") << many << true << -1 << u"#8d6e63"_s;
    many.damages = {3, 0};
    QTest::newRow("a blow on many that spares the player") << many << false << -1 << QString();
    many.damages = {3};
    QTest::newRow("a blow on many without the player's damage") << many << false << -1 << QString();
}

void TestBattlePresentation::valuesOfAnAction()
{
    QFETCH(Action, action);
    QFETCH(bool, hurtsPlayer);
    QFETCH(int, visual);
    QFETCH(QString, flash);
    BattleStage stage;
    stage.open();
    // The model is read from JSON, as it would be from a server message, so the rows also cover
    // how the fields are parsed.
    const BattleActionModel model = BattleActionModel::fromJson(action.toJson());
    QCOMPARE(stage.presentation->isBattleDamageTakenByPlayer(model), hurtsPlayer);
    const auto shown = stage.presentation->battleActionVisualFor(model);
    QCOMPARE(shown ? int(shown->type) : -1, visual);
    if (shown) {
        // A new visual for every call, so a painter tells two actions apart.
        QVERIFY(stage.presentation->battleActionVisualFor(model) != shown);
    }
    const std::optional<QColor> color = stage.presentation->battleFlashColorForAction(model);
    QCOMPARE(color ? color->name(QColor::HexRgb) : QString(), flash);
}

QTEST_MAIN(TestBattlePresentation)
#include "tst_battle_presentation.moc"
