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

void HomePageState::scheduleResourceEntryDialog()
{
    const std::optional<CharacterModel>& character = m_client->character();
    const std::optional<SubLocationModel>& subLocation = m_client->subLocation();
    if ((character && character->cp < 1) || !subLocation || (!subLocation->collection && !subLocation->chest)
        || m_resourceEntryDialogOpen || m_resourceEntrySubLocationId == subLocation->id)
        return;
    const QString id = subLocation->id;
    m_resourceEntrySubLocationId = id;
    m_resourceEntryDialogOpen = true;
    // Both waits belong to this state: the frame's work and the answer go
    // with it.
    afterFrame([this, id] {
        const std::optional<SubLocationModel>& current = m_client->subLocation();
        Pending<std::optional<bool>> closed = Pending<std::optional<bool>>::settled(
            Result<std::optional<bool>>::success(std::nullopt));
        if (current && current->id == id && current->collection)
            closed = resourceEntry().showCollectionEntryDialog(id, *current->collection);
        else if (current && current->id == id && current->chest)
            closed = resourceEntry().showChestEntryDialog(id, *current->chest);
        closed.then(this, [this](Result<std::optional<bool>>) {
            m_resourceEntryDialogOpen = false;
            if (isMounted())
                scheduleResourceEntryDialog();
        });
    });
}

} // namespace ov
