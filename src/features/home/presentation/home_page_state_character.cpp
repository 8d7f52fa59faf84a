#include "features/home/presentation/home_page_state.h"

// The character's status, skills and battle logic, the quests and the
// settings.

namespace ov {

void HomePageState::maybeReturnToQuestBoardAfterAccept() {}

void HomePageState::showSkillsDialog() {}

void HomePageState::showBattleLogicEditor() {}

void HomePageState::showQuestDialog() {}

void HomePageState::showStatusDetails() {}

void HomePageState::showSettings() {}

} // namespace ov
