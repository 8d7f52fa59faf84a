/*
 * Checks the real sound files rather than fakes, in two steps. First the catalog is loaded and
 * each path that the track and effect enums produce is looked up on disk. Then each mp3 in the
 * sound folder becomes a data row and is decoded to its end, with its length worked out from the
 * decoded frames. The second step goes by the folder's content, so it also covers files that no
 * enum names.
 */
#include "core/assets/shipped_assets.h"
#include "core/audio/background_music_catalog.h"
#include "core/audio/battle_sound_effect.h"
#include "support/await_result.h"

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;

// The sounds shipped beside the executable, decoded to their end with the
// platform's own decoder: a broken file or a missing codec fails here, with
// no sound device needed.
class TestShippedSounds : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void catalogsNameShippedFiles();
    void decodesToItsEnd_data();
    void decodesToItsEnd();
};

void TestShippedSounds::catalogsNameShippedFiles()
{
    // Loading has to finish first: current() is read only afterwards.
    QVERIFY(test::awaitResult(BackgroundMusicCatalog::load()).hasValue());
    const BackgroundMusicCatalog& catalog = BackgroundMusicCatalog::current();
    // The shipped file was used, not the built-in stand-in.
    QCOMPARE(catalog.tracks.size(), 22);
    QCOMPARE(catalog.battleTracksByRegion.value(u"magia-region"_s), u"battle_standard_03"_s);

    QStringList paths;
    // Walks the enum by number, which relies on values without gaps and on battleHuge01 being the
    // last. A track added behind it would go unchecked.
    for (int i = 0; i <= static_cast<int>(BgmTrack::battleHuge01); ++i)
        paths.append(bgmTrackAssetPath(static_cast<BgmTrack>(i)));
    for (const BattleSoundEffect effect :
         {BattleSoundEffect::attack, BattleSoundEffect::spell, BattleSoundEffect::fanfare})
        paths.append(battleSoundEffectAssetPath(effect));
    for (const QString& path : std::as_const(paths))
        QVERIFY2(QFileInfo(shippedAssetFile(u"assets/"_s + path)).isFile(), qPrintable(path));
}

void TestShippedSounds::decodesToItsEnd_data()
{
    QTest::addColumn<QString>("file");
    const QDir folder(shippedAssetFile(u"assets/sound"_s));
    const QStringList files = folder.entryList({u"*.mp3"_s}, QDir::Files, QDir::Name);
    // Guards against a wrong or half-filled folder, which would otherwise give few rows and an
    // easy pass. The 22 catalog tracks and three effects make 25.
    QVERIFY(files.size() >= 25);
    for (const QString& name : files)
        QTest::newRow(qPrintable(name)) << folder.filePath(name);
}

void TestShippedSounds::decodesToItsEnd()
{
    QFETCH(QString, file);

    QAudioDecoder decoder;
    QVERIFY(decoder.isSupported());
    qint64 frames = 0;
    int sampleRate = 0;
    bool finished = false;
    QString failure;
    // The decoder delivers the sound piece by piece. Each buffer is read as it is announced and
    // its frames are added up, so the total covers the whole file.
    connect(&decoder, &QAudioDecoder::bufferReady, this, [&] {
        const QAudioBuffer buffer = decoder.read();
        frames += buffer.frameCount();
        sampleRate = buffer.format().sampleRate();
    });
    connect(&decoder, &QAudioDecoder::finished, this, [&] { finished = true; });
    connect(&decoder, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), this, [&] {
        failure = decoder.errorString();
        // An error also ends the wait, so a broken file fails at once with its message instead of
        // after 30 seconds.
        finished = true;
    });
    decoder.setSource(QUrl::fromLocalFile(file));
    decoder.start();

    QTRY_VERIFY_WITH_TIMEOUT(finished, 30'000);
    QCOMPARE(failure, QString());
    // Rules out a file that gave no buffers, and the division by zero that would follow. For
    // example, 88200 frames at 44100 Hz make 2 seconds.
    QVERIFY(sampleRate > 0);
    // Effects last a fraction of a second, music tracks several seconds.
    const double seconds = static_cast<double>(frames) / sampleRate;
    QVERIFY2(seconds > 0.2, qPrintable(QString::number(seconds)));
    if (!QFileInfo(file).fileName().startsWith(u"effect-"_s))
        QVERIFY2(seconds > 4.0, qPrintable(QString::number(seconds)));
}

QTEST_GUILESS_MAIN(TestShippedSounds)
#include "tst_shipped_sounds.moc"
