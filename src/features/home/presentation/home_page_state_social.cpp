#include "features/home/presentation/home_page_state.h"

// Chat, the social menus and the player support notices.

namespace ov {

void HomePageState::maybeShowStartupAnnouncementToast() {}

void HomePageState::showSocialDialog() {}

void HomePageState::showReputationDialog() {}

void HomePageState::showFriendRequestDialog() {}

void HomePageState::showAnnouncementsDialog() {}

void HomePageState::showReportsDialog() {}

void HomePageState::showContactInquiriesDialog() {}

void HomePageState::showLinkStoneRawCreationDialog() {}

QWidget* HomePageState::buildChatPane()
{
    return nullptr;
}

} // namespace ov
