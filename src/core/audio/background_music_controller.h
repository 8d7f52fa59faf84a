#pragma once

#include "core/audio/background_music_catalog.h"
#include "core/audio/bgm_audio_player.h"
#include "core/audio/serial_steps.h"

#include <QString>

#include <optional>

namespace ov {

// Plays one looping music track at a time: the track requested last, paused
// while the application is silenced, at the user's music volume.
//
// Every call makes its quick checks at once and, when there is work, queues
// one step on a chain; the steps run one at a time on later turns and check
// their conditions again, so a late step is harmless. What a call returns
// settles once its step and every earlier one have run (a call with nothing
// to do returns the chain's tail). Failures of the player are swallowed;
// after dispose() every call does nothing.
class BackgroundMusicController {
public:
    using Done = SerialSteps::Done;

    BackgroundMusicController(AudioPlayerFactory& factory, const AssetDistributionManager& assets);

    Pending<void> play(BgmTrack track);
    Pending<void> setActive(bool active);
    Pending<void> setVolume(double volume);
    // Opens the requested track's file anew, after a download replaced it.
    Pending<void> refreshCurrentTrack();
    Pending<void> dispose();

    // The asset path of the track that should play (read by the app shell to
    // tell whether a replaced file is the one playing).
    const std::optional<QString>& requestedAssetPath() const { return m_requestedAssetPath; }
    // The user's music volume, 0 to 1.
    double volume() const { return m_volume; }

private:
    void playStep(const QString& path, Done done);
    void wakeOrSilenceStep(Done done);
    void refreshStep(const QString& path, Done done);
    // Plays `path`, then keeps it or forgets the request.
    void startTrack(const QString& path, Done done);
    // After the player started `path`: keep it, unless it is no longer wanted.
    void keepStarted(const QString& path);
    // After the player failed to start `path`: forget the request, so that
    // the same track can be requested again.
    void forgetFailed(const QString& path);
    void unload();

    BgmAudioPlayer m_player;
    SerialSteps m_pending;
    std::optional<QString> m_requestedAssetPath;
    std::optional<QString> m_currentAssetPath; // loaded in the player
    double m_volume = 0.5;
    bool m_active = true;
    bool m_paused = false;
    bool m_disposed = false;
};

} // namespace ov
