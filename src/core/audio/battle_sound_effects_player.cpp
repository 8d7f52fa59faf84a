/*
 * Plays effects from pools that are made together on first need, and falls back to a one-shot
 * player for a path without a pool. The work lives in a shared State, and callbacks that may
 * arrive late hold it weakly, so they do nothing once the player is gone. A play first goes
 * through prepare(), which creates the pools or waits for the creation under way, and then looks
 * for its pool. Waiting calls are woken together by creationFinished().
 */
#include "core/audio/battle_sound_effects_player.h"

#include "core/audio/audio_volume.h"
#include "core/audio/battle_sound_effect.h"
#include "core/audio/sound_file.h"

#include <cstdint>
#include <map>
#include <vector>

namespace ov {

namespace {

using Pools = std::map<QString, std::unique_ptr<AudioPool>>;

// Completions are optional: the default Done is empty, and calling an empty std::function would
// throw.
void run(const std::function<void()>& callback)
{
    if (callback)
        callback();
}

// Pools are let go one by one in path order, never in whatever order the
// container happens to destroy them.
void releaseInPathOrder(Pools& pools)
{
    for (auto& [path, pool] : pools)
        pool.reset();
    pools.clear();
}

} // namespace

// Must be owned by a shared_ptr, because later() and the pool callbacks take weak_from_this(). The
// factory and the asset manager are held by reference and have to outlive it.
struct BattleSoundEffectsPlayer::State : std::enable_shared_from_this<State> {
    struct OneShot {
        std::unique_ptr<AudioPlayer> player;
        Done completion; // fires when the player is released
    };
    // One round of pool making. Its address serves as its identity: a round that is no longer the
    // state's `creation` has been superseded, and its pools are not adopted.
    struct Creation {
        bool finished = false;
        std::vector<Done> waiters;
    };

    State(AudioPlayerFactory& audio, const AssetDistributionManager& downloads) : factory(audio), assets(downloads) {}

    AudioPlayerFactory& factory;
    const AssetDistributionManager& assets;
    std::map<std::uint64_t, OneShot> oneShots;
    std::uint64_t nextOneShot = 0;
    Pools pools;
    std::shared_ptr<Creation> creation;
    double volume = 0.5;
    bool disposed = false;

    // `then` with this state, unless the player is gone by the time it runs.
    std::function<void()> later(std::function<void(State&)> then)
    {
        return [weak = weak_from_this(), then = std::move(then)] {
            if (const auto state = weak.lock())
                then(*state);
        };
    }

    // Runs `then` within this call when no creation is under way, so callers must not count on it
    // being deferred.
    void waitForCreation(Done then)
    {
        if (creation && !creation->finished)
            creation->waiters.push_back(std::move(then));
        else
            then();
    }

    void prepare(bool refresh, Done finished)
    {
        if (disposed)
            return run(finished);
        // Shared by both paths below. The disposed flag is checked again because a refresh may
        // have waited before getting here.
        auto createAndWait = later([finished](State& state) {
            if (state.disposed)
                return run(finished);
            if (!state.creation)
                state.createPools();
            state.waitForCreation([finished] { run(finished); });
        });
        if (!refresh)
            return createAndWait();
        // Lets a creation under way finish first, then drops the pools. As disposePools() also
        // clears `creation`, createAndWait() then starts a new round.
        waitForCreation(later([createAndWait](State& state) {
            state.disposePools();
            createAndWait();
        }));
    }

    void createPools()
    {
        auto started = std::make_shared<Creation>();
        creation = started;
        auto created = std::make_shared<Pools>();
        // One for each effect in the loop below, set before the first request so that a callback
        // arriving during the loop cannot end the round early. A failed pool counts down too.
        auto outstanding = std::make_shared<int>(3);
        const auto collect = [this, started, created, outstanding](const QString& path) {
            return [weak = weak_from_this(), started, created, outstanding, path](std::unique_ptr<AudioPool> pool) {
                // An effect whose pool cannot be made is left without one.
                if (pool)
                    (*created)[path] = std::move(pool);
                if (--*outstanding > 0)
                    return;
                if (const auto state = weak.lock())
                    state->creationFinished(started, std::move(*created));
            };
        };
        for (const BattleSoundEffect effect :
             {BattleSoundEffect::attack, BattleSoundEffect::spell, BattleSoundEffect::fanfare}) {
            const QString path = battleSoundEffectAssetPath(effect);
            factory.createPool(soundFileFor(assets, path), kMaxIdlePlayers, collect(path));
        }
    }

    void creationFinished(const std::shared_ptr<Creation>& finished, Pools created)
    {
        // Marked before the waiters run, so that a waiter calling waitForCreation() goes straight
        // on instead of joining a list already taken.
        finished->finished = true;
        // A player disposed meanwhile lets the new pools go unused.
        if (!disposed && creation == finished) {
            for (auto& [path, pool] : created)
                pools[path] = std::move(pool);
        }
        // Adopted pools have been moved out and leave empty entries, so this releases only those
        // that were not taken over.
        releaseInPathOrder(created);
        const std::vector<Done> waiters = std::exchange(finished->waiters, {});
        for (const Done& waiter : waiters)
            waiter();
    }

    // Forgets the creation at once, so that the next prepare() creates anew.
    void disposePools()
    {
        // The state is emptied before the old pools are released, so it never refers to a pool
        // being destroyed.
        Pools old = std::exchange(pools, {});
        creation.reset();
        releaseInPathOrder(old);
    }

    void playAsset(const QString& path, Done finished)
    {
        prepare(false, later([path, finished](State& state) {
            if (state.disposed)
                return run(finished);
            const auto pool = state.pools.find(path);
            if (pool != state.pools.end()) {
                // The volume is read at each start, so a change reaches pooled effects from their
                // next start on.
                pool->second->start(platformVolumeFor(state.volume));
                return run(finished);
            }
            state.playOnce(path, finished);
        }));
    }

    void playOnce(const QString& path, Done finished)
    {
        // Callbacks carry this number rather than a pointer. Numbers count upwards, so a late
        // callback finds its own entry or none, not a newer effect's.
        const std::uint64_t id = nextOneShot++;
        OneShot& shot = oneShots[id];
        shot.player = factory.createPlayer();
        shot.completion = finished;
        AudioPlayer& player = *shot.player;
        // Serves both the natural end and a failed start. If both are reported, the second finds
        // the entry gone and the completion runs once.
        const auto releaseThis = later([id](State& state) { state.release(id); });
        player.setFinishedHandler(releaseThis);
        player.setLooping(false);
        player.setVolume(platformVolumeFor(volume));
        player.play(soundFileFor(assets, path), [releaseThis](bool started) {
            if (!started)
                releaseThis();
        });
    }

    // Only while the player is still in the set: a stopAll() may have
    // released it already.
    void release(std::uint64_t id)
    {
        const auto found = oneShots.find(id);
        if (found == oneShots.end())
            return;
        // Removed from the map before the completion runs, so a completion that starts or stops
        // effects does not meet this entry again. The player is destroyed when this function
        // returns.
        OneShot shot = std::move(found->second);
        oneShots.erase(found);
        run(shot.completion);
    }

    void setVolume(double value)
    {
        volume = normalizeVolume(value);
        // One-shot effects already sounding change at once.
        for (auto& [id, shot] : oneShots)
            shot.player->setVolume(platformVolumeFor(volume));
    }

    void stopAll(Done finished)
    {
        waitForCreation(later([finished](State& state) {
            state.disposePools();
            // The ids are copied first because release() erases entries and runs completions,
            // either of which could upset a loop over the map itself.
            std::vector<std::uint64_t> ids;
            for (const auto& [id, shot] : state.oneShots)
                ids.push_back(id);
            for (const std::uint64_t id : ids)
                state.release(id);
            run(finished);
        }));
    }
};

BattleSoundEffectsPlayer::BattleSoundEffectsPlayer(AudioPlayerFactory& factory,
                                                   const AssetDistributionManager& assets)
    : m_state(std::make_shared<State>(factory, assets))
{
}

BattleSoundEffectsPlayer::~BattleSoundEffectsPlayer() = default;

void BattleSoundEffectsPlayer::prepare(bool refresh, Done finished)
{
    m_state->prepare(refresh, std::move(finished));
}

void BattleSoundEffectsPlayer::playAsset(const QString& assetPath, Done finished)
{
    m_state->playAsset(assetPath, std::move(finished));
}

void BattleSoundEffectsPlayer::setVolume(double volume)
{
    m_state->setVolume(volume);
}

void BattleSoundEffectsPlayer::stopAll(Done finished)
{
    m_state->stopAll(std::move(finished));
}

void BattleSoundEffectsPlayer::dispose(Done finished)
{
    // Set before stopAll(), which may have to wait for a creation: plays waiting for the same
    // creation then see the flag and finish without a sound.
    m_state->disposed = true;
    m_state->stopAll(std::move(finished));
}

} // namespace ov
