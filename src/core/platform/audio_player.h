#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace ov {

// One player of the platform's audio output, playing one file at a time.
// Whether a file started is reported later on the UI loop; the other controls
// cannot fail. Destroying the player stops and releases it.
class AudioPlayer {
public:
    using StartedCallback = std::function<void(bool started)>;

    virtual ~AudioPlayer() = default;

    // Linear, 0 to 1.
    virtual void setVolume(double volume) = 0;
    // Whether a file starts over at its end or playback stops there. Applies
    // to the next play().
    virtual void setLooping(bool looping) = 0;
    // Opens the file and plays it from the start. `started` runs once, with
    // false when the file is missing or cannot be decoded.
    virtual void play(const QString& filePath, StartedCallback started) = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void stop() = 0;
    // Runs each time a file that does not loop has played to its end.
    virtual void setFinishedHandler(std::function<void()> finished) = 0;
};

// Players of one short sound kept open, so that starting it does not first
// open the file and overlapping starts each get a player of their own.
class AudioPool {
public:
    virtual ~AudioPool() = default;

    virtual void start(double volume) = 0;
};

class AudioPlayerFactory {
public:
    using PoolCallback = std::function<void(std::unique_ptr<AudioPool> pool)>;

    virtual ~AudioPlayerFactory() = default;

    virtual std::unique_ptr<AudioPlayer> createPlayer() = 0;
    // A pool for `filePath` with one player opened in advance; a player that
    // finished goes back to the pool while fewer than `maxIdlePlayers` wait
    // there. `done` runs later with the pool, or with null when the file
    // cannot be played.
    virtual void createPool(const QString& filePath, int maxIdlePlayers, PoolCallback done) = 0;
};

// QMediaPlayer with a QAudioOutput on the default device.
class QtAudioPlayerFactory final : public AudioPlayerFactory {
public:
    std::unique_ptr<AudioPlayer> createPlayer() override;
    void createPool(const QString& filePath, int maxIdlePlayers, PoolCallback done) override;
};

} // namespace ov
