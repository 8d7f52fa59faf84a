#include "features/home/presentation/home_page_state.h"

// Travel between locations and visits to sub-locations.

namespace ov {

void HomePageState::showLocationSelector() {}

void HomePageState::showSubLocationSelector() {}

QWidget* HomePageState::buildLocationTravelOverlay()
{
    return nullptr;
}

} // namespace ov
