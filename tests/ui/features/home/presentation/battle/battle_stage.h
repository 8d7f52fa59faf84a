/*
 * Runs a battle presentation in virtual time and turns what it shows into lines of text a test can
 * compare. The builders make the server's JSON for actions and battles, an event pairs such a
 * payload with a moment, and the stage delivers it through a connected client whose change signal
 * drives the presentation. After each millisecond a snapshot is compared with the one before, and
 * the differences are written down as cues. The presentation must be opened before a run, since a
 * snapshot reads it.
 */
#pragma once

#include "core/audio/battle_sound_effects_controller.h"
#include "features/game/application/game_client.h"
#include "features/home/presentation/battle/battle_presentation.h"
#include "support/await_result.h"
#include "support/fake_audio.h"
#include "support/game_session_fixture.h"

#include "features/game/application/world_test_events.h"

#include <QStringList>
#include <QTest>

#include <memory>

namespace ov::test {

// Reaches into the presentation for what no read-out shows.
class BattlePresentationProbe {
public:
    static bool hasBattleClock(const BattlePresentation& presentation)
    {
        return presentation.m_battleDurationTimer != nullptr;
    }
    static int armedMagicImpacts(const BattlePresentation& presentation)
    {
        return int(presentation.m_magicImpacts.size());
    }
    // Any stored sequence counts, 0 included, because only the presence of a value is asked.
    static bool hitPending(const BattlePresentation& presentation)
    {
        return presentation.m_pendingEnemyHitSequence.has_value();
    }
    static double progress(const BattlePresentation& presentation, BattleAnimation animation)
    {
        return presentation.controller(animation).value();
    }
};

namespace battle {

// The battle room of loc-1 where every battle of these tests is fought.
inline const QString kArena = QStringLiteral("arena");

// One action as the server logs it. `serial` makes its moment, so two
// actions with the same serial are one action delivered twice.
struct Action {
    // The defaults make a complete action, player-1 striking m-1 in b-1 for 30, so a test sets
    // only what differs.
    QString actorType = QStringLiteral("character");
    QString actorId = QStringLiteral("player-1");
    QString actionId = QStringLiteral("basic_attack");
    QString targetType = QStringLiteral("monster");
    QString targetId = QStringLiteral("m-1");
    std::int64_t damage = 30;
    QString element = QStringLiteral("fire");
    int serial = 1;
    QString battleId = QStringLiteral("b-1");
    QStringList targetIds;
    QList<std::int64_t> damages;

    Json toJson() const
    {
        Json entry = Json::object();
        entry["battle_id"] = json::toJsonText(battleId);
        entry["actor_type"] = json::toJsonText(actorType);
        entry["actor_id"] = json::toJsonText(actorId);
        entry["actor_name"] = json::toJsonText(actorId);
        entry["action_id"] = json::toJsonText(actionId);
        entry["action_name"] = json::toJsonText(actionId);
        entry["target_type"] = json::toJsonText(targetType);
        entry["target_id"] = json::toJsonText(targetId);
        entry["target_name"] = json::toJsonText(targetId);
        entry["damage"] = damage;
        entry["element"] = json::toJsonText(element);
        // Each serial is one second later than the last: serial 1 gives the base plus 1000 ms,
        // serial 3 the base plus 3000 ms.
        entry["occurred_at"] = json::toJsonText(
            Instant::fromMilliseconds(1'767'225'600'000 + std::int64_t(serial) * 1000).toIso8601Utc());
        // An empty list leaves the key out altogether instead of sending an empty array, so the
        // entry then names its single target only. The damages below are treated alike but on
        // their own, and the two lengths are not compared.
        if (!targetIds.isEmpty()) {
            Json ids = Json::array();
            for (const QString& id : targetIds)
                ids.push_back(json::toJsonText(id));
            entry["target_ids"] = ids;
        }
        if (!damages.isEmpty()) {
            Json list = Json::array();
            for (std::int64_t value : damages)
                list.push_back(value);
            entry["damages"] = list;
        }
        return entry;
    }
};

// The player's hit on the monster.
inline Action hit(std::int64_t damage = 30, const QString& actionId = QStringLiteral("basic_attack"), int serial = 1)
{
    Action action;
    action.actionId = actionId;
    action.damage = damage;
    action.serial = serial;
    return action;
}

// The monster's blow on the player.
inline Action blow(std::int64_t damage = 12, const QString& element = QStringLiteral("water"), int serial = 1)
{
    Action action;
    // Both sides are swapped against the defaults; the battle id is not touched and stays b-1.
    action.actorType = QStringLiteral("monster");
    action.actorId = QStringLiteral("m-1");
    action.targetType = QStringLiteral("character");
    action.targetId = QStringLiteral("player-1");
    action.damage = damage;
    action.element = element;
    action.serial = serial;
    return action;
}

// Battle `id` in the arena with the player and one other, its log ending
// in `log`.
inline Json battleJson(const QString& id = QStringLiteral("b-1"), const QString& status = QStringLiteral("active"),
                       std::int64_t enemyCp = 100, const QList<Action>& log = {})
{
    Json object = Json::object();
    object["battle_id"] = json::toJsonText(id);
    object["sub_location_id"] = json::toJsonText(kArena);
    object["target_id"] = "t-arena";
    object["enemy_name"] = "スライム";
    // The maximum is fixed at 100, so an enemyCp of 70 reads as a monster 30 points down.
    object["enemy_cp"] = enemyCp;
    object["enemy_max_cp"] = 100;
    object["status"] = json::toJsonText(status);
    Json participants = Json::array();
    for (const char* player : {"player-1", "p-2"}) {
        Json participant = Json::object();
        participant["player_id"] = player;
        participant["display_name"] = player;
        participant["current_cp"] = 10;
        participant["max_cp"] = 100;
        participants.push_back(participant);
    }
    object["participants"] = participants;
    Json entries = Json::array();
    // The actions go out in the order given, whatever their serials, and each keeps its own battle
    // id. A log for a battle other than b-1 needs that id set on its actions too.
    for (const Action& action : log)
        entries.push_back(action.toJson());
    object["action_log"] = entries;
    return object;
}

inline Json completedJson(const Json& battle)
{
    Json payload = Json::object();
    payload["battle"] = battle;
    return payload;
}

// What happens at one moment of a timeline.
struct Event {
    // Counted from the start of the run that plays it, not from the opening or the event before.
    int atMs = 0;
    QString type;
    Json payload;
};

} // namespace battle

// A connected client standing in the arena, the real sound controller on
// fake audio, and a battle presentation on the fixture's clock whose cues
// are written down as "ms cue" lines while virtual time runs a millisecond
// at a time.
class BattleStage {
public:
    BattleStage()
    {
        client = world::connectAtHome(fixture);
        if (!client || !world::enterRoom(fixture, *client, world::subLocation(battle::kArena, u"loc-1"_qs, u"battle"_qs)))
            qFatal("the test client did not reach the arena");
        ticker = std::make_unique<FrameTicker>(fixture.clock());
        sounds = std::make_unique<BattleSoundEffectsController>(audio, assets.assets(), fixture.clock());
        // Waits for the loading to end, so that the sounds are ready before any presentation
        // exists to ask for them.
        if (!awaitResult(sounds->prepare()).hasValue())
            qFatal("the sounds did not load");
        // Connected once for the stage's whole life: changes that come before the opening are
        // dropped by the null check. The context object is declared after the client and so is
        // destroyed first, which cuts the connection before the client goes.
        QObject::connect(client.get(), &GameClient::changed, &m_context, [this] {
            if (presentation)
                presentation->onClientChanged();
        });
    }

    ~BattleStage()
    {
        // The presentation goes first because it was given references to the client and the ticker
        // and a pointer to the sounds.
        presentation.reset();
        sounds->dispose();
    }

    Json arenaScope() const { return world::scope(u"sublocation"_qs, u"loc-1"_qs, battle::kArena); }

    bool deliver(const QString& type, const Json& payload)
    {
        return world::deliver(fixture, *client, type, payload, arenaScope());
    }

    // The presentation as the page makes it when it opens now.
    void open()
    {
        BattlePresentationActions actions;
        actions.sounds = sounds.get();
        actions.haptic = [this] { ++pulses; };
        // No battle is written as "none", which differs from the initial "unset": a test can tell
        // a report of no battle from no report at all.
        actions.battlePresentationChanged = [this](const std::optional<QString>& battleId) {
            music = battleId.value_or(u"none"_qs);
        };
        actions.completeDefeatTransition = [this] {
            // Counted before the client is told, so the count is already up when the client
            // signals any change from this call.
            ++defeats;
            client->completeDefeatTransition();
        };
        actions.rebuild = [this] { ++rebuilds; };
        actions.isShown = [this] { return shown; };
        presentation = std::make_unique<BattlePresentation>(*client, *ticker, std::move(actions));
        // Sounds logged up to here are dropped. This has to come before the snapshot, whose sound
        // count is an index into the same log.
        audio.log.clear();
        m_origin = fixture.clock().now();
        m_last = snapshot();
    }

    // Runs `events` at their moments from now and writes down every cue
    // until `endMs`; answers the lines.
    QStringList run(const QList<battle::Event>& events, int endMs)
    {
        trace.clear();
        m_origin = fixture.clock().now();
        // A fresh baseline, so whatever changed between two runs gives no cue in the second.
        m_last = snapshot();
        // Both ends are included: an endMs of 100 means 101 looks and 100 steps of the clock. An
        // event timed past endMs is not delivered.
        for (int ms = 0; ms <= endMs; ++ms) {
            if (ms > 0)
                fixture.clock().advance(std::chrono::milliseconds(1));
            // Time moves first, then the events arrive in list order, then the look is taken, so a
            // cue caused at once by an event bears that event's own millisecond.
            for (const battle::Event& event : events) {
                if (event.atMs == ms && !deliver(event.type, event.payload))
                    qFatal("an event did not arrive");
            }
            sample();
        }
        return trace;
    }

    // Writes down what changed since the last look.
    void sample()
    {
        if (!presentation)
            return;
        const Snapshot now = snapshot();
        const int ms = int((fixture.clock().now().microsecondsSinceEpoch() - m_origin.microsecondsSinceEpoch()) / 1000);
        const auto cue = [&](const QString& text) { trace.append(QString::number(ms) + u' ' + text); };
        // Within one millisecond the lines follow the order of these checks, not the order in
        // which things happened. Sounds, pulses and defeats are counted, so two sounds in one step
        // give two lines.
        for (qsizetype i = m_last.sounds; i < now.sounds; ++i)
            cue(soundAt(i));
        for (int i = m_last.pulses; i < now.pulses; ++i)
            cue(u"pulse"_qs);
        // Progress that falls, say from 0.8 to 0, means the flash was started again in the same
        // colour, which the colour alone would not show. The two shakes below are watched in the
        // same way.
        if (now.flash && (!m_last.flash || *now.flash != *m_last.flash || now.flashProgress < m_last.flashProgress))
            cue(u"flash "_qs + now.flash->name(QColor::HexRgb));
        if (now.screenShaking && (!m_last.screenShaking || now.screenShake < m_last.screenShake))
            cue(u"screen shake"_qs);
        if (now.chestTrap != m_last.chestTrap)
            cue(now.chestTrap ? u"chest trap"_qs : u"chest trap ends"_qs);
        if (now.visual != m_last.visual)
            cue(now.visual ? u"effect"_qs : u"effect ends"_qs);
        if (now.heldCp != m_last.heldCp)
            cue(now.heldCp ? u"CP held "_qs + QString::number(*now.heldCp) : u"CP released"_qs);
        if (now.hit != m_last.hit)
            cue(now.hit ? u"hit"_qs : u"hit cleared"_qs);
        // Only growth and the fall to zero are written: going from 3 keys to 2 leaves no line.
        if (now.keys > m_last.keys)
            cue(u"keys "_qs + QString::number(now.keys));
        else if (now.keys == 0 && m_last.keys > 0)
            cue(u"keys cleared"_qs);
        if (now.monsterShaking && (!m_last.monsterShaking || now.monsterShake < m_last.monsterShake))
            cue(u"monster shake"_qs);
        if (now.status != m_last.status)
            cue(u"status "_qs + (now.status.isEmpty() ? u"none"_qs : now.status));
        if (now.music != m_last.music)
            cue(u"music "_qs + now.music);
        if (now.clock != m_last.clock)
            cue(now.clock ? u"clock on"_qs : u"clock off"_qs);
        // Gives a line for each look at which the opacity has risen, so a fade in leaves a row of
        // them; a falling opacity leaves none.
        if (now.fade > m_last.fade)
            cue(u"fade"_qs);
        if (now.deathFlash != m_last.deathFlash)
            cue(now.deathFlash ? u"death flash"_qs : u"death flash ends"_qs);
        for (int i = m_last.defeats; i < now.defeats; ++i)
            cue(u"defeat"_qs);
        m_last = now;
    }

    // Declared first and so destroyed last, because the ticker and the sounds run on its clock.
    GameSessionFixture fixture;
    std::unique_ptr<GameClient> client;
    std::unique_ptr<FrameTicker> ticker;
    FakeAudioPlayerFactory audio;
    NothingDownloaded assets;
    std::unique_ptr<BattleSoundEffectsController> sounds;
    std::unique_ptr<BattlePresentation> presentation;
    QStringList trace;
    int pulses = 0;
    int defeats = 0;
    // Not part of the snapshot, so a rebuild writes no cue; a test reads the count itself.
    int rebuilds = 0;
    bool shown = true;
    QString music = u"unset"_qs;

private:
    struct Snapshot {
        qsizetype sounds = 0;
        int pulses = 0;
        std::optional<QColor> flash;
        double flashProgress = 0;
        bool screenShaking = false;
        double screenShake = 0;
        bool chestTrap = false;
        // Compared as an address and never followed, so one effect replaced by another within a
        // step still counts as a change.
        const void* visual = nullptr;
        std::optional<std::int64_t> heldCp;
        bool hit = false;
        qsizetype keys = 0;
        bool monsterShaking = false;
        double monsterShake = 0;
        QString status;
        QString music;
        bool clock = false;
        double fade = 0;
        bool deathFlash = false;
        int defeats = 0;
    };

    QStringList startedSounds() const
    {
        QStringList started;
        for (const QString& line : audio.log) {
            // The prefix is 13 characters long, and the name is what stands between it and the
            // first dot: "start effect-x.y" gives "x".
            if (line.startsWith(u"start effect-"_qs))
                started.append(line.mid(13).section(u'.', 0, 0));
        }
        return started;
    }
    QString soundAt(qsizetype index) const { return startedSounds().value(index); }

    Snapshot snapshot() const
    {
        const BattlePresentation& p = *presentation;
        Snapshot s;
        s.sounds = startedSounds().size();
        s.pulses = pulses;
        s.flash = p.battleFlashColor();
        s.flashProgress = p.battleFlashProgress();
        s.screenShaking = p.isAnimating(BattleAnimation::screenShake);
        s.screenShake = BattlePresentationProbe::progress(p, BattleAnimation::screenShake);
        s.chestTrap = p.chestTrapShakeActive();
        s.visual = p.battleActionVisual().get();
        // The held value can only be asked for a battle, so having no battle and holding nothing
        // both read as empty.
        s.heldCp = client->battle() ? p.heldEnemyCp(*client->battle()) : std::nullopt;
        s.hit = BattlePresentationProbe::hitPending(p);
        s.keys = p.pendingDamageActionKeys().size();
        s.monsterShaking = p.isAnimating(BattleAnimation::monsterShake);
        s.monsterShake = BattlePresentationProbe::progress(p, BattleAnimation::monsterShake);
        s.status = p.presentationStatus();
        s.music = music;
        s.clock = BattlePresentationProbe::hasBattleClock(p);
        s.fade = p.sceneFadeOpacity();
        s.deathFlash = p.deathFlashActive();
        s.defeats = defeats;
        return s;
    }

    QObject m_context;
    Instant m_origin;
    Snapshot m_last;
};

} // namespace ov::test
