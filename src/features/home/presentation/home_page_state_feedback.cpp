#include "features/home/presentation/home_page_state.h"

// The overlays of the battle flashes.

namespace ov {

QWidget* HomePageState::buildBattleFlashOverlay()
{
    return nullptr;
}

QWidget* HomePageState::buildDeathFlashOverlay()
{
    return nullptr;
}

} // namespace ov
