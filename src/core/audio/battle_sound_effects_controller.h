#pragma once

#include "core/audio/battle_sound_effect.h"
#include "core/async/pending.h"
#include "core/audio/battle_sound_effects_player.h"
#include "core/platform/clock.h"

#include <QString>

#include <cstdint>
#include <list>
#include <memory>

namespace ov {

// The battle's hit, spell and victory sounds at the user's effect volume,
// silent while the application is silenced. Calls never fail; what they
// return settles when their work is done (a play: when a pooled effect has
// started or a one-shot effect has finished). After dispose() every call
// does nothing.
class BattleSoundEffectsController {
public:
    BattleSoundEffectsController(AudioPlayerFactory& factory, const AssetDistributionManager& assets, Clock& clock);

    Pending<void> prepare(bool refresh = false);
    Pending<void> setActive(bool active);
    Pending<void> setVolume(double volume);
    Pending<void> play(BattleSoundEffect effect);
    // The effect of a battle action. Magic that does damage sounds the spell
    // at once and the hit 500 ms later.
    Pending<void> playAction(const QString& actionId, std::int64_t damage);
    Pending<void> playVictory();
    Pending<void> playDamageTaken();
    Pending<void> dispose();

    // The user's effect volume, 0 to 1.
    double volume() const { return m_volume; }

private:
    void start(BattleSoundEffect effect, BattleSoundEffectsPlayer::Done finished);

    BattleSoundEffectsPlayer m_player;
    Clock& m_clock;
    double m_volume = 0.5;
    bool m_disposed = false;
    bool m_active = true;
    std::list<std::unique_ptr<ScheduledCall>> m_delayedHits;
};

} // namespace ov
