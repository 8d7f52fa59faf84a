#include "features/home/presentation/notices/notice_screens.h"

#include "features/home/presentation/home_page_state.h"

namespace ov {

NoticeScreens::NoticeScreens(HomePageState& state) : QObject(&state), m_state(state) {}

NoticeScreens::~NoticeScreens() = default;

void NoticeScreens::dispose()
{
    m_disposed = true;
}

} // namespace ov
