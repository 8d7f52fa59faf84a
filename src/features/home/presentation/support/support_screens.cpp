#include "features/home/presentation/support/support_screens.h"

#include "features/home/presentation/home_page_state.h"

namespace ov {

SupportScreens::SupportScreens(HomePageState& state) : QObject(&state), m_state(state) {}

SupportScreens::~SupportScreens() = default;

void SupportScreens::dispose()
{
    m_disposed = true;
}

} // namespace ov
