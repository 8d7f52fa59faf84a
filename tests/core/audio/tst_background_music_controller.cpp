#include "core/assets/shipped_assets.h"
#include "core/audio/background_music_controller.h"
#include "support/await_result.h"
#include "support/fake_audio.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

void await(const Pending<void>& pending)
{
    QVERIFY(test::awaitResult(pending).hasValue());
}

} // namespace

// The controller over fake platform players; steps run on later turns of the
// event loop, so each test awaits the last call before looking.
class TestBackgroundMusicController : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void playsTheRequestedTrackLoopingAtHalfVolume();
    void repeatedAndSupersededRequests();
    void switchingTracksStopsTheOldOne();
    void silenceAndWake();
    void volume_data();
    void volume();
    void failedPlayForgetsTheRequest();
    void lateStartOfATrackNoLongerWanted();
    void refreshReopensTheRequestedTrack();
    void afterDisposeEveryCallIsInert();

private:
    test::FakeAudioPlayer& player() { return *m_audio->players.constFirst(); }

    test::NothingDownloaded m_assets;
    std::unique_ptr<test::FakeAudioPlayerFactory> m_audio;
    std::unique_ptr<BackgroundMusicController> m_music;
};

void TestBackgroundMusicController::init()
{
    m_audio = std::make_unique<test::FakeAudioPlayerFactory>();
    m_music = std::make_unique<BackgroundMusicController>(*m_audio, m_assets.assets());
    QCOMPARE(m_audio->players.size(), 1);
}

void TestBackgroundMusicController::cleanup()
{
    m_music.reset();
    m_audio.reset();
}

void TestBackgroundMusicController::playsTheRequestedTrackLoopingAtHalfVolume()
{
    QCOMPARE(m_music->volume(), 0.5);
    QVERIFY(!m_music->requestedAssetPath());

    const Pending<void> played = m_music->play(BgmTrack::villageShop);
    QCOMPARE(m_music->requestedAssetPath(), std::optional<QString>(u"sound/village-shop.mp3"_s));
    QVERIFY(m_audio->log.isEmpty()); // the step runs on a later turn
    await(played);

    QCOMPARE(m_audio->log, QStringList({u"play village-shop.mp3"_s}));
    QCOMPARE(player().filePath, shippedAssetFile(u"assets/sound/village-shop.mp3"_s));
    QVERIFY(player().looping);
    QCOMPARE(player().volume, 0.25);
}

void TestBackgroundMusicController::repeatedAndSupersededRequests()
{
    m_music->play(BgmTrack::town);
    await(m_music->play(BgmTrack::town));
    QCOMPARE(m_audio->log, QStringList({u"play town.mp3"_s}));

    // A, B, A before the steps run: the first two see another request.
    m_audio->log.clear();
    m_music->play(BgmTrack::forest);
    m_music->play(BgmTrack::coast);
    await(m_music->play(BgmTrack::forest));
    QCOMPARE(m_audio->log, QStringList({u"stop"_s, u"play forest.mp3"_s}));
}

void TestBackgroundMusicController::switchingTracksStopsTheOldOne()
{
    await(m_music->play(BgmTrack::opening));
    await(m_music->play(BgmTrack::battleBoss01));
    QCOMPARE(m_audio->log, QStringList({u"play opening.mp3"_s, u"stop"_s, u"play battle_boss_01.mp3"_s}));
}

void TestBackgroundMusicController::silenceAndWake()
{
    // Requests made while silenced are remembered and played on waking.
    m_music->setActive(false);
    m_music->play(BgmTrack::village);
    await(m_music->play(BgmTrack::city));
    QVERIFY(m_audio->log.isEmpty());
    await(m_music->setActive(true));
    QCOMPARE(m_audio->log, QStringList({u"play city.mp3"_s}));

    // The paused track, requested again while silenced, resumes.
    m_audio->log.clear();
    await(m_music->setActive(false));
    m_music->play(BgmTrack::city);
    await(m_music->setActive(true));
    QCOMPARE(m_audio->log, QStringList({u"pause"_s, u"resume"_s}));

    // Another track requested while silenced replaces the paused one.
    m_audio->log.clear();
    await(m_music->setActive(false));
    m_music->play(BgmTrack::reef);
    await(m_music->setActive(true));
    QCOMPARE(m_audio->log, QStringList({u"pause"_s, u"stop"_s, u"play reef.mp3"_s}));
}

void TestBackgroundMusicController::volume_data()
{
    QTest::addColumn<double>("requested");
    QTest::addColumn<double>("stored");

    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 0.5;
    QTest::newRow("above 1") << 3.0 << 1.0;
    QTest::newRow("below 0") << -1.0 << 0.0;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 1.0;
    QTest::newRow("in range") << 0.8 << 0.8;
}

void TestBackgroundMusicController::volume()
{
    QFETCH(double, requested);
    QFETCH(double, stored);

    await(m_music->play(BgmTrack::plains));
    m_music->setVolume(0.3);
    await(m_music->setVolume(requested));
    QCOMPARE(m_music->volume(), stored);
    QCOMPARE(player().volume, stored * 0.5);
    // A later track starts at the same volume.
    await(m_music->play(BgmTrack::ruins));
    QCOMPARE(player().volume, stored * 0.5);
}

void TestBackgroundMusicController::failedPlayForgetsTheRequest()
{
    m_audio->failingPlays = {u"dungeon.mp3"_s};
    await(m_music->play(BgmTrack::dungeon));
    QVERIFY(!m_music->requestedAssetPath());

    // So the same track can be asked for again once its file is there.
    m_audio->failingPlays.clear();
    await(m_music->play(BgmTrack::dungeon));
    QCOMPARE(m_audio->log, QStringList({u"play dungeon.mp3"_s, u"play dungeon.mp3"_s}));
    QCOMPARE(m_music->requestedAssetPath(), std::optional<QString>(u"sound/dungeon.mp3"_s));
}

void TestBackgroundMusicController::lateStartOfATrackNoLongerWanted()
{
    m_audio->holdCompletions = true;
    m_music->play(BgmTrack::highland);
    QTRY_COMPARE(m_audio->log, QStringList({u"play highland.mp3"_s}));

    // Requested while the first one is still starting: that one is stopped
    // when it starts, then the new one plays.
    const Pending<void> second = m_music->play(BgmTrack::wasteland);
    m_audio->completePending();
    QTRY_COMPARE(m_audio->log.size(), 3);
    m_audio->completePending();
    await(second);
    QCOMPARE(m_audio->log, QStringList({u"play highland.mp3"_s, u"stop"_s, u"play wasteland.mp3"_s}));
    QCOMPARE(m_music->requestedAssetPath(), std::optional<QString>(u"sound/wasteland.mp3"_s));
}

void TestBackgroundMusicController::refreshReopensTheRequestedTrack()
{
    await(m_music->refreshCurrentTrack()); // nothing requested yet
    QVERIFY(m_audio->log.isEmpty());

    await(m_music->play(BgmTrack::town));
    await(m_music->refreshCurrentTrack());
    QCOMPARE(m_audio->log, QStringList({u"play town.mp3"_s, u"stop"_s, u"play town.mp3"_s}));

    // Silenced: the old file is let go, and waking opens the new one.
    m_audio->log.clear();
    m_music->setActive(false);
    await(m_music->refreshCurrentTrack());
    await(m_music->setActive(true));
    QCOMPARE(m_audio->log, QStringList({u"pause"_s, u"stop"_s, u"play town.mp3"_s}));
}

void TestBackgroundMusicController::afterDisposeEveryCallIsInert()
{
    await(m_music->play(BgmTrack::start));
    m_music->play(BgmTrack::coast); // queued before dispose: sees it and does nothing
    await(m_music->dispose());
    QCOMPARE(m_audio->log, QStringList({u"play start.mp3"_s, u"stop"_s, u"release"_s}));
    QVERIFY(!m_music->requestedAssetPath());

    m_audio->log.clear();
    await(m_music->play(BgmTrack::city));
    await(m_music->setActive(false));
    await(m_music->setActive(true));
    await(m_music->setVolume(0.9));
    await(m_music->refreshCurrentTrack());
    await(m_music->dispose());
    QVERIFY(m_audio->log.isEmpty());
    QVERIFY(!m_music->requestedAssetPath());
    QCOMPARE(m_music->volume(), 0.5);
}

QTEST_GUILESS_MAIN(TestBackgroundMusicController)
#include "tst_background_music_controller.moc"
