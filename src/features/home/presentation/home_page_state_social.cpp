#include "features/home/presentation/home_page_state.h"

#include "features/home/presentation/chat/chat_pane.h"

#include <QPointer>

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
    // What the pane calls reaches the page through this guard.
    const QPointer<HomePageState> self(this);
    ChatPaneHooks hooks;
    hooks.input = &m_chatInputController;
    hooks.rotation = m_connectionRotationController.get();
    hooks.isCPDepleted = [self] { return self && self->isCPDepleted(); };
    hooks.showInventoryDialog = [self] {
        if (self)
            self->showInventoryDialog();
    };
    return m_chat->buildChatPane(std::move(hooks));
}

} // namespace ov
