/*
 * Drives BattleSoundEffectsController over a fake audio factory and a hand-moved clock, and judges
 * it mainly by the order of lines in the fake's log. A play normally starts on a pool made for its
 * effect file; when that pool could not be created, it falls back to a one-shot player whose play
 * stays pending until the sound ends. Silencing and disposing release both kinds. Tests call
 * prepare() or a play first, clear the log, then compare whole lists, so a changed order fails as
 * surely as a missing line. Time passes only through m_clock.advance(), so delays are exact.
 */
#include "core/audio/battle_sound_effects_controller.h"
#include "support/await_result.h"
#include "support/fake_audio.h"
#include "support/fake_clock.h"

#include <QTest>

#include <limits>

using namespace ov;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Lets the optional travel through a QTest data column, which stores its values by meta type. The
// macro has to stand at global scope, hence the fully qualified name.
Q_DECLARE_METATYPE(std::optional<ov::BattleSoundEffect>)

namespace {

// Waits for the call to finish and demands success. QVERIFY returns only from this helper, so
// after a failure the calling test is marked failed but still runs its remaining lines.
void await(const Pending<void>& pending)
{
    QVERIFY(test::awaitResult(pending).hasValue());
}

// Turns both sides of a comparison into text, so a failed QCOMPARE prints the effect's name, or
// "none", instead of an unprintable optional.
QString describe(std::optional<BattleSoundEffect> effect)
{
    return effect ? toString(*effect) : u"none"_s;
}

// Notes when a play finishes, for plays that must not have finished yet.
class Watch {
public:
    explicit Watch(const Pending<void>& pending)
    {
        // The result is ignored: a play that ended in failure counts as settled too.
        pending.then(&m_context, [this](Result<void>) { m_settled = true; });
    }
    bool settled()
    {
        // Delivers what is already queued, without waiting. A completion that has been posted but
        // not yet run is therefore seen, and a false answer means that nothing was on its way.
        QCoreApplication::sendPostedEvents();
        return m_settled;
    }

private:
    QObject m_context;
    bool m_settled = false;
};

// Lists are compared whole, so the order is part of the expectation: creation runs attack, spell,
// fanfare.
const QStringList kPoolsCreated{u"pool effect-attack.mp3"_s, u"pool effect-spell.mp3"_s,
                                u"pool effect-fanfare.mp3"_s};
// Releases come in file name order, with fanfare before spell, unlike the creation order above.
const QStringList kPoolsReleased{u"release pool effect-attack.mp3"_s, u"release pool effect-fanfare.mp3"_s,
                                 u"release pool effect-spell.mp3"_s};

} // namespace

class TestBattleSoundEffects : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void effectForAction_data();
    void effectForAction();
    void effectFiles();
    void firstPlayCreatesThePoolsAndStartsPooled();
    void magicWithDamageHitsHalfASecondLater();
    void silencedPlaysNothingAndWakingPreparesAnew();
    void refreshReplacesThePools();
    void volume_data();
    void volume();
    void effectWithoutAPoolPlaysOnAOneShotPlayer();
    void disposeWhilePoolsAreBeingCreated();

private:
    QStringList logWithoutPoolCreation() const;

    test::NothingDownloaded m_assets;
    // Moves only when a test advances it, so a test that forgets to do so never reaches the
    // delayed hit.
    test::FakeClock m_clock;
    std::unique_ptr<test::FakeAudioPlayerFactory> m_audio;
    std::unique_ptr<BattleSoundEffectsController> m_effects;
};

void TestBattleSoundEffects::init()
{
    // Runs before each test function and each data row, so no log, pool or volume carries over
    // from one to the next.
    m_audio = std::make_unique<test::FakeAudioPlayerFactory>();
    m_effects = std::make_unique<BattleSoundEffectsController>(*m_audio, m_assets.assets(), m_clock);
}

void TestBattleSoundEffects::cleanup()
{
    // The controller was built on *m_audio, so it has to go before the factory does.
    m_effects.reset();
    m_audio.reset();
}

QStringList TestBattleSoundEffects::logWithoutPoolCreation() const
{
    QStringList log = m_audio->log;
    // Works on a copy and drops only lines that begin with "pool ". Lines such as "release pool
    // effect-spell.mp3" begin with "release" and stay.
    log.removeIf([](const QString& line) { return line.startsWith(u"pool "_s); });
    return log;
}

void TestBattleSoundEffects::effectForAction_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<qint64>("damage");
    QTest::addColumn<std::optional<BattleSoundEffect>>("effect");

    using E = std::optional<BattleSoundEffect>;
    // Magic maps to the spell sound whatever the damage. The hit that follows a damaging spell is
    // not part of this mapping; playAction() adds it, as the half-second test shows.
    QTest::newRow("magic without damage") << u"magic"_s << qint64(0) << E(BattleSoundEffect::spell);
    QTest::newRow("magic with damage") << u"magic"_s << qint64(30) << E(BattleSoundEffect::spell);
    QTest::newRow("skill without damage") << u"skill"_s << qint64(0) << E(BattleSoundEffect::attack);
    QTest::newRow("basic attack without damage") << u"basic_attack"_s << qint64(0) << E(BattleSoundEffect::attack);
    QTest::newRow("other action without damage") << u"defend"_s << qint64(0) << E();
    // Negative damage counts as no damage: "defend" with -4 gives no effect, while 12 gives the
    // attack sound.
    QTest::newRow("other action with negative damage") << u"defend"_s << qint64(-4) << E();
    QTest::newRow("other action with damage") << u"defend"_s << qint64(12) << E(BattleSoundEffect::attack);
    // Action names are matched with their case, so "Magic" falls under the rule for other actions:
    // silent at 0, an attack sound from 1 damage on.
    QTest::newRow("Magic is another action") << u"Magic"_s << qint64(0) << E();
    QTest::newRow("Magic with damage hits") << u"Magic"_s << qint64(1) << E(BattleSoundEffect::attack);
}

void TestBattleSoundEffects::effectForAction()
{
    QFETCH(QString, action);
    QFETCH(qint64, damage);
    QFETCH(std::optional<BattleSoundEffect>, effect);
    QCOMPARE(describe(battleSoundEffectForAction(action, damage)), describe(effect));
}

void TestBattleSoundEffects::effectFiles()
{
    QCOMPARE(battleSoundEffectAssetPath(BattleSoundEffect::attack), u"sound/effect-attack.mp3"_s);
    QCOMPARE(battleSoundEffectAssetPath(BattleSoundEffect::spell), u"sound/effect-spell.mp3"_s);
    QCOMPARE(battleSoundEffectAssetPath(BattleSoundEffect::fanfare), u"sound/effect-fanfare.mp3"_s);
    QCOMPARE(toString(BattleSoundEffect::fanfare), u"BattleSoundEffect.fanfare"_s);
}

void TestBattleSoundEffects::firstPlayCreatesThePoolsAndStartsPooled()
{
    // No prepare() comes first: the play itself creates all three pools, not just the fanfare's,
    // and starts once they exist.
    await(m_effects->playVictory());
    QCOMPARE(m_audio->log, kPoolsCreated + QStringList{u"start effect-fanfare.mp3"_s});
    QCOMPARE(m_audio->lastMaxIdlePlayers, 3);
    QCOMPARE(m_audio->pools.size(), 3);

    // The pools stay: later plays only start, and overlapping is the pool's job.
    m_audio->log.clear();
    // Not awaited, so the second play is requested while the first may be unfinished. Both must
    // reach the pool; neither is dropped as a repeat.
    m_effects->playDamageTaken();
    await(m_effects->playDamageTaken());
    QCOMPARE(m_audio->log, QStringList({u"start effect-attack.mp3"_s, u"start effect-attack.mp3"_s}));
    QVERIFY(m_audio->players.isEmpty());
}

void TestBattleSoundEffects::magicWithDamageHitsHalfASecondLater()
{
    // With the pools ready, the spell starts inside playAction() itself, which is why the log can
    // be checked right after the call without awaiting anything.
    await(m_effects->prepare());
    m_audio->log.clear();

    Watch hit(m_effects->playAction(u"magic"_s, 30));
    QCOMPARE(m_audio->log, QStringList({u"start effect-spell.mp3"_s}));
    // The hit is due at exactly 500 ms: after 499 ms there is still one start in the log, and the
    // last millisecond adds the second.
    m_clock.advance(499ms);
    QCOMPARE(m_audio->log.size(), 1);
    // The play stays pending through the wait, as it covers the hit as well as the spell.
    QVERIFY(!hit.settled());
    m_clock.advance(1ms);
    QCOMPARE(m_audio->log, QStringList({u"start effect-spell.mp3"_s, u"start effect-attack.mp3"_s}));
    QTRY_VERIFY(hit.settled());

    // A non-combat spell does no damage: only the spell sounds.
    m_audio->log.clear();
    await(m_effects->playAction(u"magic"_s, 0));
    // Goes well past the 500 ms, so a wrongly scheduled hit would show up in the log.
    m_clock.advance(1s);
    QCOMPARE(m_audio->log, QStringList({u"start effect-spell.mp3"_s}));

    // Silenced during the wait: the hit stays quiet.
    m_audio->log.clear();
    m_effects->playAction(u"magic"_s, 8);
    // Silencing comes before the 500 ms are over. When the wait then ends, the log holds the one
    // spell start and the three releases, with no attack start.
    await(m_effects->setActive(false));
    m_clock.advance(500ms);
    QCOMPARE(logWithoutPoolCreation(), QStringList({u"start effect-spell.mp3"_s}) + kPoolsReleased);
}

void TestBattleSoundEffects::silencedPlaysNothingAndWakingPreparesAnew()
{
    await(m_effects->prepare());
    await(m_effects->setActive(false));
    QVERIFY(m_audio->pools.isEmpty());

    m_audio->log.clear();
    // A silenced play still finishes successfully, so callers that wait for it are not left
    // hanging.
    await(m_effects->playVictory());
    await(m_effects->playAction(u"skill"_s, 10));
    QVERIFY(m_audio->log.isEmpty());

    // The log is read only after the play, so the check holds whether waking or the play creates
    // the pools, as long as they are created once.
    await(m_effects->setActive(true));
    await(m_effects->playVictory());
    QCOMPARE(m_audio->log, kPoolsCreated + QStringList{u"start effect-fanfare.mp3"_s});
}

void TestBattleSoundEffects::refreshReplacesThePools()
{
    await(m_effects->prepare());
    // A second prepare() finds the pools in place and does nothing: the log still holds three
    // creations.
    await(m_effects->prepare());
    QCOMPARE(m_audio->log, kPoolsCreated);

    m_audio->log.clear();
    // Passing true forces replacement. All old pools are released before the first new one is
    // created, and the count ends at 3 rather than 6.
    await(m_effects->prepare(true));
    QCOMPARE(m_audio->log, kPoolsReleased + kPoolsCreated);
    QCOMPARE(m_audio->pools.size(), 3);
}

void TestBattleSoundEffects::volume_data()
{
    QTest::addColumn<double>("requested");
    QTest::addColumn<double>("platform");

    // The platform gets half the stored volume: 0.8 becomes 0.4. NaN is stored as 0.5 and gives
    // 0.25, 2.0 is cut to 1.0 and gives 0.5, and -0.1 is raised to 0.
    QTest::newRow("0.8") << 0.8 << 0.4;
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 0.25;
    QTest::newRow("above 1") << 2.0 << 0.5;
    QTest::newRow("below 0") << -0.1 << 0.0;
}

void TestBattleSoundEffects::volume()
{
    QFETCH(double, requested);
    QFETCH(double, platform);

    // The fanfare has no pool, so it plays on a one-shot player that is
    // still playing when the volume changes.
    m_audio->failingPools = {u"effect-fanfare.mp3"_s};
    // Starts from a platform volume of 0.05, which no row expects, so a match further down proves
    // that the later change reached the playing sound.
    m_effects->setVolume(0.1);
    // Not awaited, since a one-shot play finishes only when its sound ends, and the fake ends it
    // only on request.
    m_effects->playVictory();
    QTRY_COMPARE(m_audio->players.size(), 1);

    await(m_effects->setVolume(requested));
    QCOMPARE(m_audio->players.constFirst()->volume, platform);
    await(m_effects->playDamageTaken());
    QCOMPARE(m_audio->pools.size(), 2);
    // The attack pool must have started exactly once, at the new volume. Pools take their volume
    // at each start, unlike the one-shot player above, which is changed while it plays.
    for (const test::FakeAudioPool* pool : std::as_const(m_audio->pools)) {
        if (pool->filePath.endsWith(u"effect-attack.mp3"_s))
            QCOMPARE(pool->startVolumes, QList<double>({platform}));
    }
}

void TestBattleSoundEffects::effectWithoutAPoolPlaysOnAOneShotPlayer()
{
    m_audio->failingPools = {u"effect-fanfare.mp3"_s};
    Watch first(m_effects->playVictory());
    Watch second(m_effects->playVictory());
    QTRY_COMPARE(m_audio->players.size(), 2);
    // Valid only while the first player exists; it is not used after finish() below, which removes
    // that player.
    const test::FakeAudioPlayer& player = *m_audio->players.constFirst();
    QVERIFY(player.filePath.endsWith(u"/assets/sound/effect-fanfare.mp3"_s));
    QVERIFY(!player.looping);
    QCOMPARE(player.volume, 0.25);

    // A one-shot play finishes when its sound ends; its player goes with it.
    QVERIFY(!first.settled());
    m_audio->players.constFirst()->finish();
    QTRY_VERIFY(first.settled());
    QCOMPARE(m_audio->players.size(), 1);

    // Silencing releases what still plays.
    QVERIFY(!second.settled());
    await(m_effects->setActive(false));
    QTRY_VERIFY(second.settled());
    QVERIFY(m_audio->players.isEmpty());
    // Counts lines that are exactly "release", one for the player that finished and one for the
    // silenced one. Pool releases carry more text and are not counted.
    QCOMPARE(m_audio->log.count(u"release"_s), 2);
}

void TestBattleSoundEffects::disposeWhilePoolsAreBeingCreated()
{
    // Creations are logged when asked for but stay unfinished until completePending(), which
    // leaves room for the dispose in between.
    m_audio->holdCompletions = true;
    const Pending<void> prepared = m_effects->prepare();
    const Pending<void> disposed = m_effects->dispose();
    // The dispose has released nothing yet, as no pool has been handed over.
    QCOMPARE(m_audio->log, kPoolsCreated);

    m_audio->completePending();
    await(prepared);
    await(disposed);
    // Created after the dispose, released at once, never kept.
    QVERIFY(m_audio->pools.isEmpty());
    // Skips the three creation lines; what follows must be the three releases and nothing else.
    QCOMPARE(m_audio->log.mid(3), kPoolsReleased);

    m_audio->log.clear();
    // After a dispose, calls still succeed but touch neither pools nor players.
    await(m_effects->playVictory());
    await(m_effects->prepare());
    await(m_effects->setActive(false));
    QVERIFY(m_audio->log.isEmpty());
}

QTEST_GUILESS_MAIN(TestBattleSoundEffects)
#include "tst_battle_sound_effects.moc"
