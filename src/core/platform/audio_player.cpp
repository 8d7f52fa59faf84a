#include "core/platform/audio_player.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QFileInfo>
#include <QList>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

#include <cstdint>

namespace ov {

namespace {

// The outputs QMediaDevices knows. Made on the first sound, not at start-up:
// asking for the devices connects to the sound server.
class SystemAudioOutputs final : public AudioOutputs {
public:
    SystemAudioOutputs()
    {
        connect(&m_devices, &QMediaDevices::audioOutputsChanged, this, &AudioOutputs::changed);
    }

    bool available() const override { return !QMediaDevices::defaultAudioOutput().isNull(); }

private:
    QMediaDevices m_devices;
};

} // namespace

// What the factory's players share: the outputs, and the count of the files
// they hold open.
struct QtAudioVoices {
    std::shared_ptr<AudioOutputs> outputs;
    int openFiles = 0;

    AudioOutputs& devices()
    {
        if (!outputs)
            outputs = std::make_shared<SystemAudioOutputs>();
        return *outputs;
    }
};

namespace {

// A media player and its output, holding one opened file for as long as it
// lives. Released with deleteLater(), so that it may be let go from inside its
// own notifications; a fresh one takes whatever device is the default now.
struct MediaVoice {
    QMediaPlayer* player = nullptr;
    QAudioOutput* output = nullptr;

    explicit operator bool() const { return player != nullptr; }
};

MediaVoice openVoice(QtAudioVoices& voices, const QString& filePath, double volume, bool looping)
{
    MediaVoice voice{new QMediaPlayer, new QAudioOutput};
    voice.output->setVolume(static_cast<float>(volume));
    voice.player->setAudioOutput(voice.output);
    voice.player->setLoops(looping ? QMediaPlayer::Infinite : QMediaPlayer::Once);
    voice.player->setSource(QUrl::fromLocalFile(filePath));
    ++voices.openFiles;
    return voice;
}

void releaseVoice(QtAudioVoices& voices, MediaVoice& voice)
{
    if (!voice)
        return;
    voice.player->disconnect();
    voice.player->stop();
    voice.player->deleteLater();
    voice.output->deleteLater();
    voice = {};
    --voices.openFiles;
}

bool isReady(QMediaPlayer::MediaStatus status)
{
    return status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferingMedia
        || status == QMediaPlayer::BufferedMedia || status == QMediaPlayer::EndOfMedia;
}

// Notifications are queued so that a caller never hears back from inside its
// own call, and they hold the state weakly so that none arrives after the
// owner is gone. Each names its player: one already let go may still have a
// notification on its way.
template <typename State, typename Handler>
void onStatus(const MediaVoice& voice, const std::shared_ptr<State>& state, Handler handler)
{
    const std::weak_ptr<State> weak = state;
    QMediaPlayer* player = voice.player;
    QObject::connect(
        player, &QMediaPlayer::mediaStatusChanged, player,
        [weak, handler, player](QMediaPlayer::MediaStatus status) {
            if (const auto locked = weak.lock())
                handler(*locked, player, status);
        },
        Qt::QueuedConnection);
    QObject::connect(
        player, &QMediaPlayer::errorOccurred, player,
        [weak, handler, player] {
            if (const auto locked = weak.lock())
                handler(*locked, player, QMediaPlayer::InvalidMedia);
        },
        Qt::QueuedConnection);
}

// Runs `then` with the state whenever outputs come or go, while the state lives.
template <typename State>
void onOutputsChanged(State& state, void (State::*then)())
{
    QObject::connect(&state.voices->devices(), &AudioOutputs::changed, &state.context,
                     [weak = state.weak_from_this(), then] {
                         if (const auto locked = weak.lock())
                             ((*locked).*then)();
                     });
}

class QtAudioPlayer final : public AudioPlayer {
public:
    explicit QtAudioPlayer(std::shared_ptr<QtAudioVoices> voices) : m_state(std::make_shared<State>())
    {
        m_state->voices = std::move(voices);
    }

    ~QtAudioPlayer() override { m_state->close(); }

    void setVolume(double volume) override
    {
        m_state->volume = volume;
        // While a position waits to be taken, the output stays silent.
        if (m_state->voice && m_state->position == 0)
            m_state->voice.output->setVolume(static_cast<float>(volume));
    }
    void setLooping(bool looping) override { m_state->looping = looping; }

    void play(const QString& filePath, StartedCallback started) override
    {
        State& state = *m_state;
        state.reportStarted(false); // a play still starting is superseded
        state.close();
        state.playing = false;
        state.position = 0;
        state.started = std::move(started);
        const std::uint64_t play = ++state.plays;
        state.filePath = filePath;
        state.phase = Phase::idle;
        if (!QFileInfo(filePath).isFile())
            return reportLater(play, false);
        state.watchOutputs();
        if (state.voices->devices().available()) {
            state.phase = Phase::sounding;
            return state.open();
        }
        // Music is due until it is stopped, and sounds once an output comes;
        // a short sound is due now or never.
        if (state.looping)
            state.phase = Phase::waiting;
        reportLater(play, state.looping);
    }

    void pause() override { m_state->pause(); }

    void resume() override
    {
        if (m_state->phase != Phase::paused)
            return;
        m_state->phase = Phase::waiting;
        m_state->openIfHeard();
    }

    void stop() override
    {
        State& state = *m_state;
        state.close();
        state.reportStarted(false);
        state.playing = false;
        state.phase = Phase::idle;
    }

    void setFinishedHandler(std::function<void()> finished) override { m_state->finished = std::move(finished); }

private:
    enum class Phase {
        idle,
        sounding, // the file is open and plays, or is being opened to play
        paused,
        waiting, // due to sound, but there is no output to sound on
    };

    struct State : std::enable_shared_from_this<State> {
        std::shared_ptr<QtAudioVoices> voices;
        QObject context; // for the outputs' news and for late reports
        MediaVoice voice;
        Phase phase = Phase::idle;
        QString filePath;
        qint64 position = 0; // where the file goes on when opened again
        double volume = 1.0;
        bool looping = false;
        bool playing = false; // started, and neither ended nor stopped since
        bool watching = false;
        std::uint64_t plays = 0;
        StartedCallback started;
        std::function<void()> finished;

        void reportStarted(bool ok)
        {
            if (StartedCallback callback = std::exchange(started, nullptr)) {
                playing = ok;
                callback(ok);
            }
        }
        // Reported once per play, and never for a play that did not start.
        void ended()
        {
            if (std::exchange(playing, false) && !looping && finished)
                finished();
        }

        void watchOutputs()
        {
            if (!std::exchange(watching, true))
                onOutputsChanged(*this, &State::outputsChanged);
        }

        void open()
        {
            voice = openVoice(*voices, filePath, volume, looping);
            onStatus(voice, shared_from_this(),
                     [](State& state, QMediaPlayer* player, QMediaPlayer::MediaStatus status) {
                         if (state.voice.player == player)
                             state.statusChanged(status);
                     });
            if (position > 0) {
                // A position is only taken once the file's length is known,
                // which is a moment after it starts to play: the start is
                // kept silent until then.
                voice.output->setVolume(0);
                QObject::connect(
                    voice.player, &QMediaPlayer::durationChanged, voice.player,
                    [weak = weak_from_this(), player = voice.player](qint64 duration) {
                        const auto state = weak.lock();
                        if (state && state->voice.player == player)
                            state->goOnFromPosition(duration);
                    },
                    Qt::QueuedConnection);
            }
            voice.player->play();
        }

        void goOnFromPosition(qint64 duration)
        {
            if (duration <= 0 || position == 0)
                return;
            voice.player->setPosition(std::exchange(position, 0) % duration);
            voice.output->setVolume(static_cast<float>(volume));
        }

        void openIfHeard()
        {
            if (phase != Phase::waiting || !voices->devices().available())
                return;
            phase = Phase::sounding;
            open();
        }

        void close() { releaseVoice(*voices, voice); }

        // Where the open file stands, to go on from there when it is opened
        // again; a position not yet taken by the file still stands.
        void keepPosition()
        {
            if (voice && position == 0)
                position = voice.player->position();
        }

        void statusChanged(QMediaPlayer::MediaStatus status)
        {
            if (isReady(status))
                reportStarted(true);
            if (status == QMediaPlayer::InvalidMedia && started) {
                close();
                phase = Phase::idle;
                reportStarted(false);
            } else if (status == QMediaPlayer::InvalidMedia || status == QMediaPlayer::EndOfMedia) {
                // A file that fails after it started has ended all the same.
                close();
                phase = Phase::idle;
                position = 0;
                ended();
            }
        }

        void pause()
        {
            if (phase != Phase::sounding && phase != Phase::waiting)
                return;
            keepPosition();
            close();
            phase = Phase::paused;
            // The file was found and the play taken: it counts as started.
            reportStarted(true);
        }

        void outputsChanged()
        {
            if (phase == Phase::waiting)
                return openIfHeard();
            if (phase != Phase::sounding || voices->devices().available())
                return;
            // The output went away under the sound: music waits for the next
            // one, from where it stood; a short sound is over.
            keepPosition();
            close();
            if (looping) {
                phase = Phase::waiting;
                return;
            }
            phase = Phase::idle;
            position = 0;
            if (started)
                reportStarted(false);
            else
                ended();
        }
    };

    void reportLater(std::uint64_t play, bool started)
    {
        QMetaObject::invokeMethod(
            &m_state->context,
            [weak = std::weak_ptr<State>(m_state), play, started] {
                const auto state = weak.lock();
                if (state && state->plays == play)
                    state->reportStarted(started);
            },
            Qt::QueuedConnection);
    }

    std::shared_ptr<State> m_state;
};

class QtAudioPool final : public AudioPool {
public:
    struct State : std::enable_shared_from_this<State> {
        std::shared_ptr<QtAudioVoices> voices;
        QObject context; // for the outputs' news
        QString filePath;
        QList<MediaVoice> sounding;

        // A start whose sound ended lets its file go.
        void ended(QMediaPlayer* player)
        {
            for (qsizetype i = 0; i < sounding.size(); ++i) {
                if (sounding[i].player == player) {
                    releaseVoice(*voices, sounding[i]);
                    sounding.removeAt(i);
                    return;
                }
            }
        }

        void releaseAll()
        {
            for (MediaVoice& voice : sounding)
                releaseVoice(*voices, voice);
            sounding.clear();
        }

        // Sounds still playing when their output goes away are over.
        void outputsChanged()
        {
            if (!voices->devices().available())
                releaseAll();
        }
    };

    explicit QtAudioPool(std::shared_ptr<State> state) : m_state(std::move(state))
    {
        onOutputsChanged(*m_state, &State::outputsChanged);
    }

    ~QtAudioPool() override { m_state->releaseAll(); }

    void start(double volume) override
    {
        State& state = *m_state;
        if (!state.voices->devices().available())
            return;
        const MediaVoice voice = openVoice(*state.voices, state.filePath, volume, false);
        onStatus(voice, m_state, [](State& pool, QMediaPlayer* player, QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia)
                pool.ended(player);
        });
        state.sounding.append(voice);
        voice.player->play();
    }

private:
    std::shared_ptr<State> m_state;
};

} // namespace

QtAudioPlayerFactory::QtAudioPlayerFactory(std::shared_ptr<AudioOutputs> outputs)
    : m_voices(std::make_shared<QtAudioVoices>())
{
    m_voices->outputs = std::move(outputs);
}

QtAudioPlayerFactory::~QtAudioPlayerFactory() = default;

std::unique_ptr<AudioPlayer> QtAudioPlayerFactory::createPlayer()
{
    return std::make_unique<QtAudioPlayer>(m_voices);
}

// Nothing is opened ahead: an opened file would keep its decoding threads
// running between the sounds. The pool keeps the path, checked once here; a
// file that cannot be decoded is found out at its first start and is not heard.
void QtAudioPlayerFactory::createPool(const QString& filePath, int /*maxIdlePlayers*/, PoolCallback done)
{
    auto pool = std::make_shared<std::unique_ptr<AudioPool>>();
    if (QFileInfo(filePath).isFile()) {
        auto state = std::make_shared<QtAudioPool::State>();
        state->voices = m_voices;
        state->filePath = filePath;
        *pool = std::make_unique<QtAudioPool>(std::move(state));
    }
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [done = std::move(done), pool] { done(std::move(*pool)); },
        Qt::QueuedConnection);
}

int QtAudioPlayerFactory::openFiles() const
{
    return m_voices->openFiles;
}

} // namespace ov
