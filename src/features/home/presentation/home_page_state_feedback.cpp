#include "features/home/presentation/home_page_state.h"

// Battle flashes, the screen shake of the player's hits and chest traps,
// ability cues and the death flash.

namespace ov {

void HomePageState::syncBattleFlash() {}

void HomePageState::syncChestTrapFeedback() {}

void HomePageState::syncNonCombatAbilityFeedback() {}

void HomePageState::syncDeathFlash() {}

void HomePageState::handleBattleFlashStatus(AnimationStatus) {}

void HomePageState::handleBattleScreenShakeStatus(AnimationStatus) {}

void HomePageState::handleDeathFlashStatus(AnimationStatus) {}

QWidget* HomePageState::buildBattleFlashOverlay()
{
    return nullptr;
}

QWidget* HomePageState::buildDeathFlashOverlay()
{
    return nullptr;
}

} // namespace ov
