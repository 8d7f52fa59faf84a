#include "features/home/presentation/battle_logic/battle_logic_screens.h"

#include "features/home/presentation/home_page_state.h"

namespace ov {

BattleLogicScreens::BattleLogicScreens(HomePageState& state) : QObject(&state), m_state(state) {}

BattleLogicScreens::~BattleLogicScreens() = default;

void BattleLogicScreens::dispose()
{
    m_disposed = true;
}

} // namespace ov
