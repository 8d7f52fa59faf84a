/*
 * Stands in for the platform's audio in tests without playing a sound. Players and pools enter
 * themselves in their factory's lists while they live and write their calls to its shared log, so
 * a test can read the order of events across them. Results of starting a player or making a pool
 * pass through the factory's complete, which reports at once or holds them until completePending.
 */
#include "support/fake_audio.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace ov::test {

namespace {

QString fileName(const QString& path)
{
    return QFileInfo(path).fileName();
}

} // namespace

FakeAudioPlayer::FakeAudioPlayer(FakeAudioPlayerFactory& factory) : m_factory(factory)
{
    // The factory keeps a plain pointer, which the destructor removes again; the factory must
    // therefore outlive its players.
    m_factory.players.append(this);
}

FakeAudioPlayer::~FakeAudioPlayer()
{
    *m_alive = false;
    m_factory.players.removeOne(this);
    m_factory.log.append(u"release"_s);
}

void FakeAudioPlayer::setVolume(double value)
{
    volume = value;
}

void FakeAudioPlayer::setLooping(bool value)
{
    looping = value;
}

void FakeAudioPlayer::play(const QString& path, StartedCallback started)
{
    filePath = path;
    m_factory.log.append(u"play "_s + fileName(path));
    // The outcome is settled when play is called, by file name without folder; changing
    // failingPlays while the completion is held has no effect on it.
    const bool ok = !m_factory.failingPlays.contains(fileName(path));
    // A destroyed player reports nothing, as the platform's does not.
    m_factory.complete([alive = std::weak_ptr<bool>(m_alive), started = std::move(started), ok] {
        if (!alive.expired())
            started(ok);
    });
}

void FakeAudioPlayer::pause()
{
    m_factory.log.append(u"pause"_s);
}

void FakeAudioPlayer::resume()
{
    m_factory.log.append(u"resume"_s);
}

void FakeAudioPlayer::stop()
{
    m_factory.log.append(u"stop"_s);
}

void FakeAudioPlayer::setFinishedHandler(std::function<void()> finished)
{
    m_finished = std::move(finished);
}

void FakeAudioPlayer::finish()
{
    // Runs a copy, so the handler may replace itself or destroy this player while it runs.
    if (const std::function<void()> finished = m_finished)
        finished();
}

FakeAudioPool::FakeAudioPool(FakeAudioPlayerFactory& factory, QString path)
    : filePath(std::move(path)), m_factory(factory)
{
    m_factory.pools.append(this);
}

FakeAudioPool::~FakeAudioPool()
{
    m_factory.pools.removeOne(this);
    m_factory.log.append(u"release pool "_s + fileName(filePath));
}

void FakeAudioPool::start(double volume)
{
    startVolumes.append(volume);
    m_factory.log.append(u"start "_s + fileName(filePath));
}

std::unique_ptr<AudioPlayer> FakeAudioPlayerFactory::createPlayer()
{
    return std::make_unique<FakeAudioPlayer>(*this);
}

void FakeAudioPlayerFactory::createPool(const QString& filePath, int maxIdlePlayers, PoolCallback done)
{
    lastMaxIdlePlayers = maxIdlePlayers;
    log.append(u"pool "_s + fileName(filePath));
    const bool ok = !failingPools.contains(fileName(filePath));
    // The pool is built when the completion runs, so a held one is not yet in pools. A failed one
    // hands over null.
    complete([this, filePath, ok, done = std::move(done)] {
        done(ok ? std::make_unique<FakeAudioPool>(*this, filePath) : nullptr);
    });
}

void FakeAudioPlayerFactory::complete(std::function<void()> completion)
{
    if (holdCompletions)
        m_pending.push_back(std::move(completion));
    else
        completion();
}

void FakeAudioPlayerFactory::completePending()
{
    // The queue is emptied before anything runs: a completion held during this loop goes into the
    // new queue and waits for the next call, and the vector being walked doesn't change.
    const std::vector<std::function<void()>> pending = std::exchange(m_pending, {});
    for (const auto& completion : pending)
        completion();
}

// The client factory returns null, so there is no client to download with.
NothingDownloaded::NothingDownloaded()
    : m_assets(m_paths, [] { return std::unique_ptr<HttpClient>(); }, Clock::system())
{
}

} // namespace ov::test
