#include "features/home/presentation/resource_entry/resource_entry_screens.h"

#include "features/home/presentation/home_page_state.h"

namespace ov {

ResourceEntryScreens::ResourceEntryScreens(HomePageState& state) : QObject(&state), m_state(state) {}

ResourceEntryScreens::~ResourceEntryScreens() = default;

void ResourceEntryScreens::dispose()
{
    m_disposed = true;
}

} // namespace ov
