#include "features/home/presentation/home_page_state.h"

#include "features/game/application/game_client.h"
#include "features/home/presentation/battle/battle_presentation.h"
#include "features/home/presentation/battle/battle_screens.h"
#include "features/home/presentation/character_status_view.h"
#include "features/home/presentation/status_window.h"

// The page's side of the battle: the player's place in it and the battle
// line of the status window. The timeline itself is the battle
// presentation's.

namespace ov {

QString HomePageState::battlePresentationStatus(const BattleModel& battle) const
{
    return m_battlePresentation->battlePresentationStatus(battle);
}

std::optional<BattleParticipantModel> HomePageState::currentBattleParticipant() const
{
    return ov::currentBattleParticipant(m_client->character(), m_client->battle());
}

void HomePageState::refreshBattleContextInfo(QWidget* slot, const BattleModel& battle,
                                             const std::optional<QString>& logicSetName)
{
    m_battleScreens->refreshBattleContextInfo(slot, battle, logicSetName);
}

void HomePageState::refreshBattleColumn(ScenePane& pane)
{
    m_battleScreens->refreshBattleColumn(pane);
}

void HomePageState::refreshBattleClock()
{
    if (isMounted() && m_statusWindow && m_client->battle())
        m_battleScreens->refreshBattleClock(m_statusWindow->status()->battleContextSlot(), *m_client->battle());
}

} // namespace ov
