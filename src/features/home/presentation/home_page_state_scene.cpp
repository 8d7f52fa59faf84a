/*
 * Answers questions about the current scene, and whether CP is depleted, by asking the battle
 * presentation at each call, so no copy kept here can go stale. The message state is synced by the
 * quest scene instead. Both are reached directly through their pointers, so they must exist before
 * the first call comes in.
 */
#include "features/home/presentation/home_page_state.h"

#include "features/game/application/game_client.h"
#include "features/home/presentation/battle/battle_presentation.h"
#include "features/home/presentation/quest/npc_quest_scene.h"
#include "features/home/presentation/resource_entry/resource_entry_screens.h"

// What kind of scene the player is in (the battle presentation's rules), and
// the scene's message state.

namespace ov {

bool HomePageState::isBattleScene() const
{
    return m_battlePresentation->isBattleScene();
}

bool HomePageState::isBattleDisplayScene() const
{
    return m_battlePresentation->isBattleDisplayScene();
}

bool HomePageState::isNpcScene() const
{
    return m_battlePresentation->isNpcScene();
}

bool HomePageState::isStoreScene() const
{
    return m_battlePresentation->isStoreScene();
}

bool HomePageState::isBazaarScene() const
{
    return m_battlePresentation->isBazaarScene();
}

bool HomePageState::isTavernRecoveryScene() const
{
    return m_battlePresentation->isTavernRecoveryScene();
}

bool HomePageState::isCPDepleted() const
{
    return m_battlePresentation->isCPDepleted();
}

void HomePageState::syncSceneMessageState()
{
    m_npcQuestScene->syncSceneMessageState();
}

} // namespace ov
