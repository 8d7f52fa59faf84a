#include "features/home/presentation/home_page_state.h"

#include "features/home/presentation/quest/npc_quest_scene.h"

// The character's status, skills and battle logic, the quests and the
// settings.

namespace ov {

void HomePageState::maybeReturnToQuestBoardAfterAccept()
{
    m_npcQuestScene->maybeReturnToQuestBoardAfterAccept();
}

void HomePageState::showSkillsDialog() {}

void HomePageState::showBattleLogicEditor() {}

void HomePageState::showQuestDialog()
{
    m_npcQuestScene->showQuestDialog();
}

void HomePageState::showStatusDetails() {}

void HomePageState::showSettings() {}

} // namespace ov
