#include "features/home/presentation/battle/battle_presentation.h"

#include "core/audio/battle_sound_effects_controller.h"
#include "features/game/application/game_client.h"
#include "features/home/presentation/battle_effect_badges.h"

using namespace Qt::StringLiterals;

// The full-screen answers to what happens to the player: the colour flash
// and the screen shake of a battle action, the haptic pulse, the chest
// trap's shake, the spell cue of magic used outside battle and the red death
// flash that plays before a defeat takes effect.

namespace ov {

void BattlePresentation::syncBattleFlash()
{
    // Runs on every change, whatever the counters say.
    const std::optional<BattleActionModel>& action = m_client.lastBattleAction();
    const std::optional<QString> key = battleActionKey(action);
    if (!key || key == m_lastFlashBattleActionKey)
        return;
    m_lastFlashBattleActionKey = key;
    if (!action->actionId.isEmpty() && m_actions.haptic)
        m_actions.haptic();
    if (isBattleDamageTakenByPlayer(*action))
        m_battleScreenShakeController->forward(0.0);
    if (const std::optional<QColor> color = battleFlashColorForAction(*action)) {
        m_battleFlashColor = color;
        m_battleFlashController->forward(0.0);
    }
}

void BattlePresentation::handleBattleFlashStatus(AnimationStatus status)
{
    if (status != AnimationStatus::completed || !isShown())
        return;
    m_battleFlashColor.reset();
    rebuild();
    syncBattlePresentationAfterAnimation();
}

void BattlePresentation::handleBattleScreenShakeStatus(AnimationStatus status)
{
    if (status != AnimationStatus::completed || !isShown())
        return;
    if (m_chestTrapShakeActive) {
        m_chestTrapShakeActive = false;
        rebuild();
    }
    syncBattlePresentationAfterAnimation();
}

void BattlePresentation::syncChestTrapFeedback()
{
    if (m_client.chestTrapVersion() == m_lastChestTrapVersion)
        return;
    m_lastChestTrapVersion = m_client.chestTrapVersion();
    // The flag lets the screen shake outside battle too.
    m_chestTrapShakeActive = true;
    m_battleScreenShakeController->forward(0.0);
    if (m_actions.sounds)
        m_actions.sounds->playDamageTaken();
}

void BattlePresentation::syncNonCombatAbilityFeedback()
{
    if (m_client.abilityUsedVersion() == m_lastAbilityUsedVersion)
        return;
    m_lastAbilityUsedVersion = m_client.abilityUsedVersion();
    const std::optional<AbilityModel>& ability = m_client.lastUsedAbility();
    if (!ability || ability->kind != u"magic"_s)
        return;
    // The spell alone: nothing is hit.
    if (m_actions.sounds)
        m_actions.sounds->playAction(u"magic"_s, 0);
    if (m_disposed)
        return;
    m_battleFlashColor = battleElementColor(ability->element);
    m_battleFlashController->forward(0.0);
}

void BattlePresentation::syncDeathFlash()
{
    if (!m_client.pendingDefeatEvent() || m_deathFlashActive)
        return;
    m_deathFlashActive = true;
    m_deathFlashCycles = 0;
    m_deathFlashController->forward(0.0);
}

void BattlePresentation::handleDeathFlashStatus(AnimationStatus status)
{
    if (!isShown())
        return;
    if (status == AnimationStatus::completed) {
        ++m_deathFlashCycles;
        m_deathFlashController->reverse();
        return;
    }
    if (status != AnimationStatus::dismissed)
        return;
    // Three rises and falls, then the defeat takes effect.
    if (m_deathFlashCycles < kDeathFlashCycles) {
        m_deathFlashController->forward(0.0);
        return;
    }
    m_deathFlashActive = false;
    rebuild();
    if (m_actions.completeDefeatTransition)
        m_actions.completeDefeatTransition();
}

} // namespace ov
