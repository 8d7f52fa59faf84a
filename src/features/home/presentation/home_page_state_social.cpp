#include "features/home/presentation/home_page_state.h"

#include "features/home/presentation/support/support_screens.h"

// Chat, the social menus and the player support notices.

namespace ov {

void HomePageState::maybeShowStartupAnnouncementToast() {}

void HomePageState::showSocialDialog() {}

void HomePageState::showReputationDialog() {}

void HomePageState::showFriendRequestDialog() {}

void HomePageState::showAnnouncementsDialog() {}

void HomePageState::showReportsDialog()
{
    m_support->showReportsDialog();
}

void HomePageState::showContactInquiriesDialog()
{
    m_support->showContactInquiriesDialog();
}

void HomePageState::showLinkStoneRawCreationDialog() {}

QWidget* HomePageState::buildChatPane()
{
    return nullptr;
}

} // namespace ov
