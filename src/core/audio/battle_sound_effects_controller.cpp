/*
 * Decides whether a battle sound may be heard and hands the work to the effects player, turning
 * the player's completion callbacks into pending results. Plays go through start(), which checks
 * the silenced and disposed flags at the moment of sounding. Nothing is queued here; the one thing
 * held back is the hit that follows damaging magic, kept in m_delayedHits until the clock fires
 * it.
 */
#include "core/audio/battle_sound_effects_controller.h"

#include "core/audio/audio_volume.h"

#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace ov {

namespace {

Pending<void> nothingToDo()
{
    return Pending<void>::settled(Result<void>::success());
}

// The player's completion callback, and what the caller is handed for it.
struct Completion {
    Promise<void> promise;

    // The lambda holds its own copy of the promise, so it can settle the result after the local
    // Completion is gone.
    BattleSoundEffectsPlayer::Done callback() const
    {
        return [promise = promise] { promise.settle(Result<void>::success()); };
    }
    Pending<void> pending() const { return promise.pending(); }
};

} // namespace

BattleSoundEffectsController::BattleSoundEffectsController(AudioPlayerFactory& factory,
                                                           const AssetDistributionManager& assets, Clock& clock)
    : m_player(factory, assets), m_clock(clock)
{
}

Pending<void> BattleSoundEffectsController::prepare(bool refresh)
{
    if (m_disposed)
        return nothingToDo();
    const Completion completion;
    m_player.prepare(refresh, completion.callback());
    return completion.pending();
}

// Going silent also releases the pools through stopAll(), so becoming active again prepares them
// in advance rather than at the next effect.
Pending<void> BattleSoundEffectsController::setActive(bool active)
{
    if (m_disposed || active == m_active)
        return nothingToDo();
    m_active = active;
    const Completion completion;
    if (active)
        m_player.prepare(false, completion.callback());
    else
        m_player.stopAll(completion.callback());
    return completion.pending();
}

Pending<void> BattleSoundEffectsController::setVolume(double volume)
{
    const double normalized = normalizeVolume(volume);
    if (!m_disposed && normalized != m_volume) {
        m_volume = normalized;
        m_player.setVolume(normalized);
    }
    return nothingToDo();
}

Pending<void> BattleSoundEffectsController::play(BattleSoundEffect effect)
{
    const Completion completion;
    start(effect, completion.callback());
    return completion.pending();
}

// A suppressed effect still runs `finished`, so whoever waits for the play is not left hanging.
void BattleSoundEffectsController::start(BattleSoundEffect effect, BattleSoundEffectsPlayer::Done finished)
{
    if (m_disposed || !m_active)
        return finished();
    m_player.playAsset(battleSoundEffectAssetPath(effect), std::move(finished));
}

// Magic with damage 12 sounds the spell now and the attack after 500 ms; magic with damage 0
// sounds the spell alone.
Pending<void> BattleSoundEffectsController::playAction(const QString& actionId, std::int64_t damage)
{
    const std::optional<BattleSoundEffect> effect = battleSoundEffectForAction(actionId, damage);
    if (!effect)
        return nothingToDo();
    if (actionId != u"magic"_s || damage <= 0)
        return play(*effect);

    // The spell's own completion is ignored: the returned result follows the delayed hit.
    start(BattleSoundEffect::spell, [] {});
    const Completion completion;
    // An empty slot goes in first so that the callback can capture its own position. List
    // iterators stay valid while other hits are added or removed, so several hits may wait at
    // once.
    const auto hit = m_delayedHits.insert(m_delayedHits.end(), nullptr);
    *hit = m_clock.callOnce(500ms, [this, hit, finished = completion.callback()] {
        // Taken out of the slot before the erase, so the scheduled call is not destroyed until its
        // callback is about to return.
        const std::unique_ptr<ScheduledCall> fired = std::move(*hit);
        m_delayedHits.erase(hit);
        // Checked again now, so a silence or dispose during the wait keeps
        // the hit quiet.
        start(BattleSoundEffect::attack, finished);
    });
    return completion.pending();
}

Pending<void> BattleSoundEffectsController::playVictory()
{
    return play(BattleSoundEffect::fanfare);
}

Pending<void> BattleSoundEffectsController::playDamageTaken()
{
    return play(BattleSoundEffect::attack);
}

Pending<void> BattleSoundEffectsController::dispose()
{
    if (m_disposed)
        return nothingToDo();
    // Hits still waiting are not cancelled here; when one fires, start() sees this flag and only
    // settles its result.
    m_disposed = true;
    const Completion completion;
    m_player.dispose(completion.callback());
    return completion.pending();
}

} // namespace ov
