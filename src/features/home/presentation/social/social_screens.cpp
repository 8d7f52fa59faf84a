#include "features/home/presentation/social/social_screens.h"

#include "features/home/presentation/home_page_state.h"

namespace ov {

SocialScreens::SocialScreens(HomePageState& state) : QObject(&state), m_state(state) {}

SocialScreens::~SocialScreens() = default;

void SocialScreens::dispose()
{
    m_disposed = true;
}

} // namespace ov
