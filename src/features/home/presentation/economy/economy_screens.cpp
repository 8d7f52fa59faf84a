#include "features/home/presentation/economy/economy_screens.h"

#include "features/home/presentation/home_page_state.h"

namespace ov {

EconomyScreens::EconomyScreens(HomePageState& state) : QObject(&state), m_state(state) {}

EconomyScreens::~EconomyScreens() = default;

void EconomyScreens::dispose()
{
    m_disposed = true;
}

} // namespace ov
