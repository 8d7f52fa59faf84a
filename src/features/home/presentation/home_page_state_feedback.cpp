#include "features/home/presentation/home_page_state.h"

#include "features/home/presentation/scene/scene_view.h"

// The overlays of the battle flashes, the scene view's.

namespace ov {

QWidget* HomePageState::buildBattleFlashOverlay()
{
    return m_scene->buildBattleFlashOverlay();
}

QWidget* HomePageState::buildDeathFlashOverlay()
{
    return m_scene->buildDeathFlashOverlay();
}

} // namespace ov
