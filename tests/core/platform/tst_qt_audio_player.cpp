#include "core/assets/shipped_assets.h"
#include "core/platform/audio_player.h"

#include <QTest>

#include <optional>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

// An output that comes and goes at the test's word. The players behind it
// are the platform's own: with an output claimed they open files and play
// them, heard or not.
class SwitchedOutputs final : public AudioOutputs {
public:
    explicit SwitchedOutputs(bool present) : m_present(present) {}

    bool available() const override { return m_present; }
    void set(bool present)
    {
        m_present = present;
        Q_EMIT changed();
    }

private:
    bool m_present;
};

QString sound(const QString& name)
{
    return shippedAssetFile(u"assets/sound/"_s + name);
}

const QString kMusic = u"village.mp3"_s;
const QString kEffect = u"effect-attack.mp3"_s;

// A few turns of the loop, long enough for a queued report or a status of
// the platform player to arrive.
void settle()
{
    QTest::qWait(300);
}

} // namespace

// Each opened file keeps the platform's decoding threads running, so no file
// stays open while nothing sounds.
class TestQtAudioPlayer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void opensAFileOnlyWhileItSounds_data();
    void opensAFileOnlyWhileItSounds();
    void resumedSoundGoesOnFromWhereItStood();
    void pooledSoundLetsGoOfItsFileAtItsEnd();
    void opensNothingWithoutAnOutput();
    void musicSoundsWhenAnOutputComes();
};

void TestQtAudioPlayer::opensAFileOnlyWhileItSounds_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("looping");
    QTest::addColumn<QString>("then");
    QTest::newRow("music stopped") << kMusic << true << u"stop"_s;
    QTest::newRow("music paused") << kMusic << true << u"pause"_s;
    QTest::newRow("music resumed") << kMusic << true << u"resume"_s;
    QTest::newRow("player let go") << kMusic << true << u"destroy"_s;
    QTest::newRow("a short sound played to its end") << kEffect << false << u"wait for its end"_s;
}

void TestQtAudioPlayer::opensAFileOnlyWhileItSounds()
{
    QFETCH(QString, file);
    QFETCH(bool, looping);
    QFETCH(QString, then);

    QtAudioPlayerFactory factory(std::make_shared<SwitchedOutputs>(true));
    std::unique_ptr<AudioPlayer> player = factory.createPlayer();
    QCOMPARE(factory.openFiles(), 0);
    std::optional<bool> started;
    int finished = 0;
    player->setFinishedHandler([&finished] { ++finished; });
    player->setLooping(looping);
    player->play(sound(file), [&started](bool ok) { started = ok; });
    QTRY_VERIFY_WITH_TIMEOUT(started.has_value(), 10'000);
    QCOMPARE(*started, true);
    QCOMPARE(factory.openFiles(), 1);

    if (then == u"stop") {
        player->stop();
    } else if (then == u"pause") {
        player->pause();
    } else if (then == u"resume") {
        player->pause();
        player->resume();
        QCOMPARE(factory.openFiles(), 1);
        settle();
        player->stop();
    } else if (then == u"destroy") {
        player.reset();
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(finished, 1, 10'000);
    }
    QCOMPARE(factory.openFiles(), 0);
    settle();
    QCOMPARE(factory.openFiles(), 0);
    QCOMPARE(finished, looping ? 0 : 1);
}

// The file is opened anew on resume; it must not start over. The track lasts
// 9 s: paused after 5, it ends about 4 s after it is resumed, where a start
// over would take 9.
void TestQtAudioPlayer::resumedSoundGoesOnFromWhereItStood()
{
    QtAudioPlayerFactory factory(std::make_shared<SwitchedOutputs>(true));
    std::unique_ptr<AudioPlayer> player;
    int finished = 0;
    // On a machine loaded with a dozen such tests at once the platform's
    // player now and then fails within the first seconds, which ends the
    // track: it is started again, up to three times, before that counts.
    for (int attempt = 0; attempt < 3; ++attempt) {
        finished = 0;
        player = factory.createPlayer();
        player->setFinishedHandler([&finished] { ++finished; });
        player->play(sound(kMusic), [](bool) {});
        QTest::qWait(5'000);
        if (finished == 0)
            break;
    }
    QCOMPARE(finished, 0);
    player->pause();
    settle();
    player->resume();
    QTRY_COMPARE_WITH_TIMEOUT(finished, 1, 6'500);
}

void TestQtAudioPlayer::pooledSoundLetsGoOfItsFileAtItsEnd()
{
    QtAudioPlayerFactory factory(std::make_shared<SwitchedOutputs>(true));
    std::unique_ptr<AudioPool> pool;
    bool created = false;
    factory.createPool(sound(kEffect), 3, [&](std::unique_ptr<AudioPool> made) {
        pool = std::move(made);
        created = true;
    });
    QTRY_VERIFY(created);
    QVERIFY(pool);
    // Ready to start, with nothing opened ahead.
    QCOMPARE(factory.openFiles(), 0);

    // Overlapping starts each open the file on a player of their own.
    pool->start(0.5);
    pool->start(0.5);
    QCOMPARE(factory.openFiles(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(factory.openFiles(), 0, 10'000);

    // Letting the pool go mid-sound lets its files go too.
    pool->start(0.5);
    pool.reset();
    QCOMPARE(factory.openFiles(), 0);
}

void TestQtAudioPlayer::opensNothingWithoutAnOutput()
{
    QtAudioPlayerFactory factory(std::make_shared<SwitchedOutputs>(false));

    std::unique_ptr<AudioPlayer> music = factory.createPlayer();
    music->setLooping(true);
    std::optional<bool> musicStarted;
    music->play(sound(kMusic), [&](bool ok) { musicStarted = ok; });
    // Music stays asked for, to sound once an output comes.
    QTRY_VERIFY(musicStarted.has_value());
    QCOMPARE(*musicStarted, true);

    // A short sound with nowhere to sound is not heard, and says so.
    std::unique_ptr<AudioPlayer> effect = factory.createPlayer();
    std::optional<bool> effectStarted;
    effect->play(sound(kEffect), [&](bool ok) { effectStarted = ok; });
    QTRY_VERIFY(effectStarted.has_value());
    QCOMPARE(*effectStarted, false);

    std::unique_ptr<AudioPool> pool;
    factory.createPool(sound(kEffect), 3, [&](std::unique_ptr<AudioPool> made) { pool = std::move(made); });
    QTRY_VERIFY(pool);
    pool->start(0.5);

    settle();
    QCOMPARE(factory.openFiles(), 0);
}

void TestQtAudioPlayer::musicSoundsWhenAnOutputComes()
{
    auto outputs = std::make_shared<SwitchedOutputs>(false);
    QtAudioPlayerFactory factory(outputs);
    std::unique_ptr<AudioPlayer> music = factory.createPlayer();
    music->setLooping(true);
    std::optional<bool> started;
    music->play(sound(kMusic), [&](bool ok) { started = ok; });
    QTRY_VERIFY(started.has_value());
    QCOMPARE(factory.openFiles(), 0);

    outputs->set(true);
    QCOMPARE(factory.openFiles(), 1);
    settle();

    // The output going away lets the file go; the next one takes the music
    // up again.
    outputs->set(false);
    QCOMPARE(factory.openFiles(), 0);
    outputs->set(true);
    QCOMPARE(factory.openFiles(), 1);

    // Paused music stays paused whatever comes, until it is resumed.
    music->pause();
    outputs->set(false);
    outputs->set(true);
    QCOMPARE(factory.openFiles(), 0);
    music->resume();
    QCOMPARE(factory.openFiles(), 1);

    // Stopped music is not asked for any more.
    music->stop();
    outputs->set(false);
    outputs->set(true);
    QCOMPARE(factory.openFiles(), 0);
}

QTEST_GUILESS_MAIN(TestQtAudioPlayer)
#include "tst_qt_audio_player.moc"
