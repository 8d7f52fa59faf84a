#pragma once

#include "core/assets/asset_distribution_manager.h"
#include "core/platform/audio_player.h"
#include "support/temporary_paths.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace ov::test {

class FakeAudioPlayerFactory;

// Records what it is told. A play succeeds unless its file is one of the
// factory's failing plays.
class FakeAudioPlayer final : public AudioPlayer {
public:
    explicit FakeAudioPlayer(FakeAudioPlayerFactory& factory);
    ~FakeAudioPlayer() override;

    void setVolume(double volume) override;
    void setLooping(bool looping) override;
    void play(const QString& filePath, StartedCallback started) override;
    void pause() override;
    void resume() override;
    void stop() override;
    void setFinishedHandler(std::function<void()> finished) override;

    // The file played to its end, as the platform reports it. May destroy
    // this player.
    void finish();

    double volume = 1.0;
    bool looping = false;
    QString filePath;

private:
    FakeAudioPlayerFactory& m_factory;
    std::function<void()> m_finished;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

class FakeAudioPool final : public AudioPool {
public:
    FakeAudioPool(FakeAudioPlayerFactory& factory, QString filePath);
    ~FakeAudioPool() override;

    void start(double volume) override;

    QString filePath;
    QList<double> startVolumes;

private:
    FakeAudioPlayerFactory& m_factory;
};

// The platform's audio without a device. `log` holds every call in order,
// files named by their file name: "play village.mp3", "pause", "resume",
// "stop", "release", "pool effect-spell.mp3", "start effect-spell.mp3",
// "release pool effect-spell.mp3".
class FakeAudioPlayerFactory final : public AudioPlayerFactory {
public:
    std::unique_ptr<AudioPlayer> createPlayer() override;
    void createPool(const QString& filePath, int maxIdlePlayers, PoolCallback done) override;

    // Plays and pool creations complete at once, unless `holdCompletions` is
    // set: then they wait for completePending(), in the order they began.
    void completePending();
    bool holdCompletions = false;
    // File names whose plays, or whose pools, fail.
    QSet<QString> failingPlays;
    QSet<QString> failingPools;

    QStringList log;
    QList<FakeAudioPlayer*> players;
    QList<FakeAudioPool*> pools;
    int lastMaxIdlePlayers = 0;

private:
    friend class FakeAudioPlayer;
    void complete(std::function<void()> completion);

    std::vector<std::function<void()>> m_pending;
};

// An asset mirror that has downloaded nothing, so every sound is the copy
// shipped beside the test executable.
class NothingDownloaded {
public:
    NothingDownloaded();

    const AssetDistributionManager& assets() const { return m_assets; }

private:
    TemporaryPaths m_paths;
    AssetDistributionManager m_assets;
};

} // namespace ov::test
