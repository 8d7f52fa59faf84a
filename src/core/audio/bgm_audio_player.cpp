/*
 * Drives a single platform player for looping music and remembers the volume for the next start.
 * Without a player, because the factory gave none or after dispose(), a play reports failure and
 * the other calls leave the platform alone.
 */
#include "core/audio/bgm_audio_player.h"

#include "core/audio/audio_volume.h"
#include "core/audio/sound_file.h"

namespace ov {

BgmAudioPlayer::BgmAudioPlayer(AudioPlayerFactory& factory, const AssetDistributionManager& assets)
    : m_assets(assets), m_player(factory.createPlayer())
{
}

void BgmAudioPlayer::playAsset(const QString& assetPath, AudioPlayer::StartedCallback started)
{
    if (!m_player) {
        // Answered even without a player, since the caller goes on only when told the outcome.
        started(false);
        return;
    }
    // Set before play(), so the track does not begin at an older level.
    m_player->setVolume(platformVolumeFor(m_volume));
    m_player->setLooping(true);
    m_player->play(soundFileFor(m_assets, assetPath), std::move(started));
}

void BgmAudioPlayer::pause()
{
    if (m_player)
        m_player->pause();
}

void BgmAudioPlayer::resume()
{
    if (m_player)
        m_player->resume();
}

void BgmAudioPlayer::stop()
{
    if (m_player)
        m_player->stop();
}

void BgmAudioPlayer::setVolume(double volume)
{
    m_volume = volume;
    if (m_player)
        m_player->setVolume(platformVolumeFor(volume));
}

void BgmAudioPlayer::dispose()
{
    if (m_player)
        m_player->stop();
    m_player.reset();
}

} // namespace ov
