#include "features/home/presentation/items/item_screens.h"

#include "features/home/presentation/home_page_state.h"

namespace ov {

ItemScreens::ItemScreens(HomePageState& state) : QObject(&state), m_state(state) {}

ItemScreens::~ItemScreens() = default;

void ItemScreens::dispose()
{
    m_disposed = true;
}

} // namespace ov
