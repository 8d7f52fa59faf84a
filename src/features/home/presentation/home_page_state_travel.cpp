#include "features/home/presentation/home_page_state.h"

#include "features/home/presentation/travel/travel_screens.h"

// Travel between locations and visits to sub-locations.

namespace ov {

void HomePageState::showLocationSelector()
{
    m_travel->showLocationSelector();
}

void HomePageState::showSubLocationSelector()
{
    m_travel->showSubLocationSelector();
}

QWidget* HomePageState::buildLocationTravelOverlay()
{
    return m_travel->buildLocationTravelOverlay();
}

} // namespace ov
