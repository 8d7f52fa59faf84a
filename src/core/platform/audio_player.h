#pragma once

#include <QObject>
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
    // Plays the file from the start. `started` runs once, with false when
    // the file is missing or cannot be decoded, or when a file that does not
    // loop has no output to sound on now.
    virtual void play(const QString& filePath, StartedCallback started) = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void stop() = 0;
    // Runs each time a file that does not loop has played to its end.
    virtual void setFinishedHandler(std::function<void()> finished) = 0;
};

// One short sound, ready to start again and again, overlapping starts each
// on a player of their own.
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
    // A pool for `filePath` that keeps at most `maxIdlePlayers` finished
    // players waiting for the next start. `done` runs later with the pool,
    // or with null when the file cannot be played.
    virtual void createPool(const QString& filePath, int maxIdlePlayers, PoolCallback done) = 0;
};

// Whether the system has an audio output to play on, and word whenever
// outputs come or go.
class AudioOutputs : public QObject {
    Q_OBJECT

public:
    virtual bool available() const = 0;

Q_SIGNALS:
    void changed();
};

struct QtAudioVoices;

// QMediaPlayer with a QAudioOutput on the default device. An opened file
// keeps the platform's decoding threads alive even while it is paused or
// stopped, so a file is open only while it sounds: a player opens it when it
// starts or resumes and lets it go when it ends, pauses or stops, a pool
// keeps only the file's path, and with no output at all nothing is opened.
// Music asked for without an output starts when one appears; a short sound
// with no output to play on is not heard.
class QtAudioPlayerFactory final : public AudioPlayerFactory {
public:
    // The system's outputs unless others are given.
    explicit QtAudioPlayerFactory(std::shared_ptr<AudioOutputs> outputs = {});
    ~QtAudioPlayerFactory() override;

    std::unique_ptr<AudioPlayer> createPlayer() override;
    void createPool(const QString& filePath, int maxIdlePlayers, PoolCallback done) override;

    // Files that players of this factory hold open now.
    int openFiles() const;

private:
    std::shared_ptr<QtAudioVoices> m_voices;
};

} // namespace ov
