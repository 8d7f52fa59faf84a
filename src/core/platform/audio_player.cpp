#include "core/platform/audio_player.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QFileInfo>
#include <QList>
#include <QMediaPlayer>
#include <QUrl>

#include <array>

namespace ov {

namespace {

// A media player and its output. Released with deleteLater(), so that it may
// be let go from inside its own notifications.
struct MediaVoice {
    QMediaPlayer* player = nullptr;
    QAudioOutput* output = nullptr;
};

MediaVoice makeVoice()
{
    MediaVoice voice{new QMediaPlayer, new QAudioOutput};
    voice.player->setAudioOutput(voice.output);
    return voice;
}

void releaseVoice(const MediaVoice& voice)
{
    voice.player->disconnect();
    voice.player->stop();
    voice.player->deleteLater();
    voice.output->deleteLater();
}

// Opens the file anew even when it is the one already set, so that a file
// replaced on disk is read again.
void openFile(QMediaPlayer* player, const QString& filePath)
{
    player->setSource(QUrl());
    player->setSource(QUrl::fromLocalFile(filePath));
}

bool isReady(QMediaPlayer::MediaStatus status)
{
    return status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferingMedia
        || status == QMediaPlayer::BufferedMedia || status == QMediaPlayer::EndOfMedia;
}

// Notifications are queued so that a caller never hears back from inside its
// own call, and they hold the state weakly so that none arrives after the
// owner is gone.
template <typename State, typename Handler>
void onStatus(const MediaVoice& voice, const std::shared_ptr<State>& state, Handler handler)
{
    const std::weak_ptr<State> weak = state;
    QObject::connect(
        voice.player, &QMediaPlayer::mediaStatusChanged, voice.player,
        [weak, handler](QMediaPlayer::MediaStatus status) {
            if (const auto locked = weak.lock())
                handler(*locked, status);
        },
        Qt::QueuedConnection);
    QObject::connect(
        voice.player, &QMediaPlayer::errorOccurred, voice.player,
        [weak, handler] {
            if (const auto locked = weak.lock())
                handler(*locked, QMediaPlayer::InvalidMedia);
        },
        Qt::QueuedConnection);
}

class QtAudioPlayer final : public AudioPlayer {
public:
    QtAudioPlayer() : m_state(std::make_shared<State>())
    {
        onStatus(m_state->voice, m_state, [](State& state, QMediaPlayer::MediaStatus status) {
            if (isReady(status))
                state.reportStarted(true);
            if (status == QMediaPlayer::InvalidMedia && state.started)
                state.reportStarted(false);
            else if (status == QMediaPlayer::InvalidMedia || status == QMediaPlayer::EndOfMedia)
                state.ended(); // a file that fails after it started has ended all the same
        });
    }

    ~QtAudioPlayer() override { releaseVoice(m_state->voice); }

    void setVolume(double volume) override { m_state->voice.output->setVolume(static_cast<float>(volume)); }
    void setLooping(bool looping) override { m_state->looping = looping; }

    void play(const QString& filePath, StartedCallback started) override
    {
        m_state->reportStarted(false); // a play still starting is superseded
        m_state->playing = false;
        m_state->started = std::move(started);
        QMediaPlayer* player = m_state->voice.player;
        if (!QFileInfo(filePath).isFile()) {
            QMetaObject::invokeMethod(
                player,
                [weak = std::weak_ptr<State>(m_state)] {
                    if (const auto state = weak.lock())
                        state->reportStarted(false);
                },
                Qt::QueuedConnection);
            return;
        }
        player->setLoops(m_state->looping ? QMediaPlayer::Infinite : QMediaPlayer::Once);
        openFile(player, filePath);
        player->play();
    }

    void pause() override { m_state->voice.player->pause(); }
    void resume() override { m_state->voice.player->play(); }
    void stop() override
    {
        m_state->playing = false;
        m_state->voice.player->stop();
    }
    void setFinishedHandler(std::function<void()> finished) override { m_state->finished = std::move(finished); }

private:
    struct State {
        MediaVoice voice = makeVoice();
        bool looping = false;
        bool playing = false; // started, and neither ended nor stopped since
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
    };

    std::shared_ptr<State> m_state;
};

class QtAudioPool final : public AudioPool {
public:
    struct State {
        QString filePath;
        int maxIdlePlayers = 1;
        QList<MediaVoice> idle;
        QList<MediaVoice> busy;

        // A voice whose playback ended waits for the next start, unless
        // enough already wait.
        void ended(QMediaPlayer* player)
        {
            for (qsizetype i = 0; i < busy.size(); ++i) {
                if (busy[i].player != player)
                    continue;
                const MediaVoice voice = busy.takeAt(i);
                if (idle.size() < maxIdlePlayers)
                    idle.append(voice);
                else
                    releaseVoice(voice);
                return;
            }
        }
    };

    explicit QtAudioPool(std::shared_ptr<State> state) : m_state(std::move(state)) {}

    ~QtAudioPool() override
    {
        for (const MediaVoice& voice : std::as_const(m_state->idle))
            releaseVoice(voice);
        for (const MediaVoice& voice : std::as_const(m_state->busy))
            releaseVoice(voice);
    }

    // A voice that opens the pool's file and reports its end to the pool.
    static MediaVoice addVoice(const std::shared_ptr<State>& state)
    {
        const MediaVoice voice = makeVoice();
        QMediaPlayer* player = voice.player;
        onStatus(voice, state, [player](State& pool, QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia)
                pool.ended(player);
        });
        openFile(player, state->filePath);
        return voice;
    }

    void start(double volume) override
    {
        const MediaVoice voice = m_state->idle.isEmpty() ? addVoice(m_state) : m_state->idle.takeLast();
        m_state->busy.append(voice);
        voice.output->setVolume(static_cast<float>(volume));
        voice.player->setPosition(0);
        voice.player->play();
    }

private:
    std::shared_ptr<State> m_state;
};

} // namespace

std::unique_ptr<AudioPlayer> QtAudioPlayerFactory::createPlayer()
{
    return std::make_unique<QtAudioPlayer>();
}

void QtAudioPlayerFactory::createPool(const QString& filePath, int maxIdlePlayers, PoolCallback done)
{
    if (!QFileInfo(filePath).isFile()) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [done] { done(nullptr); }, Qt::QueuedConnection);
        return;
    }
    auto state = std::make_shared<QtAudioPool::State>();
    state->filePath = filePath;
    state->maxIdlePlayers = maxIdlePlayers;
    const MediaVoice first = QtAudioPool::addVoice(state);
    state->idle.append(first);

    // Until the first voice is ready, these connections alone keep the pool
    // alive; the pool is handed over, or released, when it settles. An error
    // settles it too, so that nobody waits for a pool forever.
    struct Loading {
        std::array<QMetaObject::Connection, 2> connections;
        bool settled = false;
    };
    auto loading = std::make_shared<Loading>();
    const auto settle = [state, done, loading](bool ready) {
        // A status and an error may both be on their way: the first settles.
        if (std::exchange(loading->settled, true))
            return;
        for (const QMetaObject::Connection& connection : loading->connections)
            QObject::disconnect(connection);
        auto pool = std::make_unique<QtAudioPool>(state);
        if (!ready)
            pool.reset();
        done(std::move(pool));
    };
    loading->connections[0] = QObject::connect(
        first.player, &QMediaPlayer::mediaStatusChanged, first.player,
        [settle](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::InvalidMedia || isReady(status))
                settle(status != QMediaPlayer::InvalidMedia);
        },
        Qt::QueuedConnection);
    loading->connections[1] = QObject::connect(
        first.player, &QMediaPlayer::errorOccurred, first.player, [settle] { settle(false); }, Qt::QueuedConnection);
}

} // namespace ov
