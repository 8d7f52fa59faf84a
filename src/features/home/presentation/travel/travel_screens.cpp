#include "features/home/presentation/travel/travel_screens.h"

#include "features/home/presentation/home_page_state.h"

namespace ov {

TravelScreens::TravelScreens(HomePageState& state) : QObject(&state), m_state(state) {}

TravelScreens::~TravelScreens() = default;

void TravelScreens::dispose()
{
    m_disposed = true;
}

} // namespace ov
