#pragma once

#include "core/platform/audio_player.h"

#include <QString>

#include <functional>
#include <memory>

namespace ov {

class AssetDistributionManager;

// The music's one platform player: loops the track and plays it at half the
// user's volume.
class BgmAudioPlayer {
public:
    BgmAudioPlayer(AudioPlayerFactory& factory, const AssetDistributionManager& assets);

    // Starts the sound asset (the downloaded copy first, the shipped one
    // second); `started` runs later with whether it plays.
    void playAsset(const QString& assetPath, AudioPlayer::StartedCallback started);
    void pause();
    void resume();
    void stop();
    void setVolume(double volume);
    // Stops and releases the platform player; every later call does nothing.
    void dispose();

private:
    const AssetDistributionManager& m_assets;
    std::unique_ptr<AudioPlayer> m_player;
    double m_volume = 0.5;
};

} // namespace ov
