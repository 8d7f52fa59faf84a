#pragma once

#include "core/platform/audio_player.h"

#include <QString>

#include <functional>
#include <memory>

namespace ov {

class AssetDistributionManager;

// Plays the short battle effects, overlapping. Each effect file gets a pool
// of prepared platform players on the first prepare() or play; an effect
// without a pool plays on a one-shot player that is released when it ends.
// Every platform failure is swallowed. Calls are not queued and may
// interleave: the one pool creation at a time is awaited by everyone who
// needs it, and the disposed flag is looked at again after every wait.
class BattleSoundEffectsPlayer {
public:
    using Done = std::function<void()>;

    BattleSoundEffectsPlayer(AudioPlayerFactory& factory, const AssetDistributionManager& assets);
    ~BattleSoundEffectsPlayer();
    BattleSoundEffectsPlayer(const BattleSoundEffectsPlayer&) = delete;
    BattleSoundEffectsPlayer& operator=(const BattleSoundEffectsPlayer&) = delete;

    // Creates the pools unless they exist or are being created; `refresh`
    // replaces existing ones, so that they open newly downloaded files.
    void prepare(bool refresh, Done finished = {});
    // `finished` runs when a pooled effect has started, or when a one-shot
    // effect has finished playing.
    void playAsset(const QString& assetPath, Done finished = {});
    void setVolume(double volume);
    // Releases the pools (after a creation under way) and every one-shot player.
    void stopAll(Done finished = {});
    void dispose(Done finished = {});

    // Players of one effect kept idle in its pool.
    static constexpr int kMaxIdlePlayers = 3;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace ov
