/*
 * Keeps three things in step: the track asked for, the track loaded in the player, and whether
 * that one is paused. Public calls change the wanted state at once and append a step, which later
 * compares that state with what the player holds and does only what is still missing. A new track
 * passes through play(), playStep() and startTrack(), and ends in keepStarted() or forgetFailed()
 * once the player has answered.
 */
#include "core/audio/background_music_controller.h"

#include "core/audio/audio_volume.h"

namespace ov {

BackgroundMusicController::BackgroundMusicController(AudioPlayerFactory& factory,
                                                     const AssetDistributionManager& assets)
    : m_player(factory, assets)
{
}

// A repeat of the requested path adds no step, even while that track is still starting or the
// application is silenced. When two tracks with different files are requested before a step has
// run, the first step finds the request changed and returns, and only the second starts a track.
Pending<void> BackgroundMusicController::play(BgmTrack track)
{
    if (m_disposed)
        return m_pending.afterTail();
    const QString path = bgmTrackAssetPath(track);
    if (m_requestedAssetPath == path)
        return m_pending.afterTail();
    m_requestedAssetPath = path;
    return m_pending.append([this, path](Done done) { playStep(path, std::move(done)); });
}

Pending<void> BackgroundMusicController::setActive(bool active)
{
    if (m_disposed || active == m_active)
        return m_pending.afterTail();
    m_active = active;
    return m_pending.append([this](Done done) { wakeOrSilenceStep(std::move(done)); });
}

Pending<void> BackgroundMusicController::setVolume(double volume)
{
    const double normalized = normalizeVolume(volume);
    if (m_disposed || normalized == m_volume)
        return m_pending.afterTail();
    m_volume = normalized;
    return m_pending.append([this](Done done) {
        // The volume as it stands when the step runs, not when it was set.
        if (!m_disposed)
            m_player.setVolume(m_volume);
        done();
    });
}

Pending<void> BackgroundMusicController::refreshCurrentTrack()
{
    if (m_disposed || !m_requestedAssetPath)
        return m_pending.afterTail();
    return m_pending.append(
        [this, path = *m_requestedAssetPath](Done done) { refreshStep(path, std::move(done)); });
}

Pending<void> BackgroundMusicController::dispose()
{
    if (m_disposed)
        return m_pending.afterTail();
    // Set before the step is queued, so steps already waiting return without touching the player,
    // which is let go after them.
    m_disposed = true;
    m_requestedAssetPath.reset();
    m_currentAssetPath.reset();
    m_paused = false;
    return m_pending.append([this](Done done) {
        m_player.dispose();
        done();
    });
}

void BackgroundMusicController::playStep(const QString& path, Done done)
{
    // While silenced the request is kept, and wakeOrSilenceStep() starts it later.
    if (m_disposed || !m_active || m_requestedAssetPath != path)
        return done();
    if (m_currentAssetPath && *m_currentAssetPath != path)
        unload();
    if (m_currentAssetPath == path) {
        if (m_paused) {
            m_player.resume();
            m_paused = false;
        }
        return done();
    }
    startTrack(path, std::move(done));
}

// Reads m_active as it is now, not as it was at the call. After setActive(false) and
// setActive(true) in quick succession both steps take the wake branch, and a track that was never
// paused plays on.
void BackgroundMusicController::wakeOrSilenceStep(Done done)
{
    if (m_disposed)
        return done();
    if (!m_active) {
        if (m_currentAssetPath && !m_paused) {
            m_player.pause();
            m_paused = true;
        }
        return done();
    }
    if (!m_requestedAssetPath)
        return done();
    const QString path = *m_requestedAssetPath;
    if (m_currentAssetPath == path) {
        if (m_paused) {
            m_player.resume();
            m_paused = false;
        }
        return done();
    }
    if (m_currentAssetPath)
        unload();
    // A failed wake is swallowed and leaves the request as it is.
    m_player.playAsset(path, [this, path, done](bool started) {
        if (started)
            keepStarted(path);
        done();
    });
}

void BackgroundMusicController::refreshStep(const QString& path, Done done)
{
    if (m_disposed || m_requestedAssetPath != path)
        return done();
    // Stopped even while silenced: with nothing loaded, the later wake opens the file anew instead
    // of resuming the old one.
    unload();
    if (!m_active)
        return done();
    startTrack(path, std::move(done));
}

void BackgroundMusicController::startTrack(const QString& path, Done done)
{
    m_player.playAsset(path, [this, path, done](bool started) {
        if (started)
            keepStarted(path);
        else
            forgetFailed(path);
        done();
    });
}

void BackgroundMusicController::keepStarted(const QString& path)
{
    // The request or the silence may have changed while the player was opening the file. Stopping
    // here leaves no track recorded as loaded, so a later step starts one anew instead of resuming
    // this one.
    if (m_disposed || !m_active || m_requestedAssetPath != path) {
        m_player.stop();
        return;
    }
    m_currentAssetPath = path;
    m_paused = false;
}

void BackgroundMusicController::forgetFailed(const QString& path)
{
    // A newer request made during the failed start is left alone.
    if (m_requestedAssetPath == path)
        m_requestedAssetPath.reset();
    if (m_currentAssetPath == path) {
        m_currentAssetPath.reset();
        m_paused = false;
    }
}

void BackgroundMusicController::unload()
{
    m_player.stop();
    m_currentAssetPath.reset();
    m_paused = false;
}

} // namespace ov
