// Music by stage and the two stored volumes.
#include "app/ostrell_velmora_app_state.h"

#include "app/app_environment.h"
#include "app/game_music_situation.h"
#include "core/audio/background_music_controller.h"
#include "core/audio/battle_sound_effects_controller.h"
#include "core/platform/preference_store.h"

using namespace Qt::StringLiterals;

namespace ov {

namespace {

// Picks the music from the current stage and loads and saves the two volumes. Requests to play
// wait in a queue until prepareBackgroundMusic has dealt with both stored volumes, so the music
// does not start before its volume is applied. A sync reads the stage when it runs, so a queued
// one plays what fits at that moment. In the game the track also depends on m_presentedBattleId.
const QString kBackgroundMusicVolumeKey = u"background_music_volume"_s;
const QString kBattleSoundEffectsVolumeKey = u"battle_sound_effects_volume"_s;

// The stored volume, when one is stored as a number. A text or a failing
// store keeps the controller's default.
std::optional<double> storedVolume(const PreferenceStore& store, const QString& key)
{
    try {
        return store.getDouble(key);
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

void OstrellVelmoraAppState::prepareBackgroundMusic()
{
    // A stored volume out of range is applied clamped; nothing is written
    // back on load.
    auto remaining = std::make_shared<int>(2);
    // Both volume steps share the counter: the first takes it from 2 to 1 and returns, the second
    // to 0 and releases the queue. The results are ignored, so a volume that could not be set does
    // not hold the music back.
    auto oneApplied = [this, remaining](const Result<void>&) {
        if (--*remaining > 0)
            return;
        m_backgroundMusicReady = true;
        // Moved out before running, since a step may itself call whenBackgroundMusicReady. The
        // flag is already set, so such a call runs at once and does not change the list being
        // walked.
        auto waiting = std::move(m_afterBackgroundMusicReady);
        m_afterBackgroundMusicReady.clear();
        for (auto& step : waiting)
            step();
    };
    // A missing volume becomes an already settled Pending below, so the count still reaches zero.
    const auto music = storedVolume(*m_env.preferences, kBackgroundMusicVolumeKey);
    const auto effects = storedVolume(*m_env.preferences, kBattleSoundEffectsVolumeKey);
    (music ? m_backgroundMusicController->setVolume(*music) : Pending<void>::settled(Result<void>::success()))
        .then(this, oneApplied);
    (effects ? m_battleSoundEffectsController->setVolume(*effects) : Pending<void>::settled(Result<void>::success()))
        .then(this, oneApplied);
}

// Once ready, the step runs inside this call; before that it is queued, and the steps later run in
// the order they were added.
void OstrellVelmoraAppState::whenBackgroundMusicReady(std::function<void()> step)
{
    if (m_backgroundMusicReady)
        step();
    else
        m_afterBackgroundMusicReady.push_back(std::move(step));
}

void OstrellVelmoraAppState::loadBackgroundMusicCatalog()
{
    BackgroundMusicCatalog::load().then(this, [this](Result<void>) {
        // The splash has no track; prepareSplash schedules a sync of its own when the title
        // replaces it.
        if (m_mounted && m_stage != AppStage::splash)
            syncBackgroundMusicAfterReady();
    });
}

// No track means that the music is left as it is, not that it is stopped. The pages between title
// and game share one track, so moving among them asks for the same one.
std::optional<BgmTrack> OstrellVelmoraAppState::trackForStage() const
{
    switch (m_stage) {
    case AppStage::splash:
        return std::nullopt;
    case AppStage::title:
        return BgmTrack::opening;
    case AppStage::accountAuth:
    case AppStage::accountVerification:
    case AppStage::passwordResetRequest:
    case AppStage::passwordResetConfirm:
    case AppStage::loading:
    case AppStage::characterCreate:
    case AppStage::characterSelect:
    case AppStage::updateRequired:
        return BgmTrack::start;
    case AppStage::game:
        return trackForGame();
    }
    return std::nullopt;
}

BgmTrack OstrellVelmoraAppState::trackForGame() const
{
    return GameBgmResolver::forGame(gameBgmSituation(m_gameClient, m_presentedBattleId));
}

void OstrellVelmoraAppState::syncBackgroundMusicAfterReady()
{
    whenBackgroundMusicReady([this] {
        if (!m_mounted)
            return;
        if (const std::optional<BgmTrack> track = trackForStage())
            m_backgroundMusicController->play(*track);
    });
}

void OstrellVelmoraAppState::scheduleBackgroundMusicSyncAfterFrame()
{
    afterNextFrame([this] { syncBackgroundMusicAfterReady(); });
}

// The volume applies for this run even when the store cannot keep it: the
// store reports its failures and they are left unanswered here.
void OstrellVelmoraAppState::saveBackgroundMusicVolume(double volume)
{
    // Saves the volume the controller reports after the change, not the argument, so a request out
    // of range is stored as the clamped value.
    m_backgroundMusicController->setVolume(volume).then(this, [this](Result<void>) {
        m_env.preferences->setDouble(kBackgroundMusicVolumeKey, m_backgroundMusicController->volume());
    });
}

void OstrellVelmoraAppState::saveBattleSoundEffectsVolume(double volume)
{
    m_battleSoundEffectsController->setVolume(volume).then(this, [this](Result<void>) {
        m_env.preferences->setDouble(kBattleSoundEffectsVolumeKey, m_battleSoundEffectsController->volume());
    });
}

void OstrellVelmoraAppState::setAudioActive(bool active)
{
    m_backgroundMusicController->setActive(active);
    m_battleSoundEffectsController->setActive(active);
}

// A start takes effect at once, an end only after the next frame. The id is set before the sync
// because trackForGame reads it.
void OstrellVelmoraAppState::onBattlePresentationChanged(const std::optional<QString>& battleId)
{
    if (battleId == m_presentedBattleId)
        return;
    if (battleId) {
        m_presentedBattleId = battleId;
        syncBackgroundMusicAfterReady();
        return;
    }
    // An end followed by the next start within the same frame keeps the
    // battle music playing.
    const std::optional<QString> ended = m_presentedBattleId;
    // If battle "a" ends and "b" starts before the frame, the id is "b" by now and no longer
    // equals ended, so the reset is skipped. A repeated end finds the id already reset and stops
    // at the same check.
    afterNextFrame([this, ended] {
        if (m_presentedBattleId != ended)
            return;
        m_presentedBattleId.reset();
        syncBackgroundMusicAfterReady();
    });
}

} // namespace ov
