#include "features/home/presentation/home_page_state.h"

// The character's status, skills and battle logic, and the quests.

namespace ov {

void HomePageState::maybeReturnToQuestBoardAfterAccept() {}

void HomePageState::showSkillsDialog() {}

void HomePageState::showBattleLogicEditor() {}

void HomePageState::showQuestDialog() {}

void HomePageState::showStatusDetails() {}

} // namespace ov
