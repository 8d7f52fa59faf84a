/*
 * Passes chat, social, notice and support requests on to the screens that handle them, some
 * through accessors such as social() and some straight through member pointers. It also wires the
 * chat pane, which gets a set of hooks in place of the page itself. The hooks that call back into
 * the page test a guarded pointer first, so a late call does nothing.
 */
#include "features/home/presentation/home_page_state.h"

#include "features/home/presentation/chat/chat_pane.h"
#include "features/home/presentation/items/item_screens.h"
#include "features/home/presentation/notices/notice_screens.h"
#include "features/home/presentation/resource_entry/resource_entry_screens.h"
#include "features/home/presentation/social/chat_character_menu.h"
#include "features/home/presentation/social/social_screens.h"
#include "features/home/presentation/support/support_screens.h"

#include <QPointer>

// Chat, the social menus and the player support notices.

namespace ov {

void HomePageState::showSocialDialog()
{
    social().showSocialDialog();
}

// Opens the dialog without waiting for it; what the call returns is dropped on purpose.
void HomePageState::showFriendDialog()
{
    (void)social().showFriendDialog();
}

void HomePageState::showReputationDialog()
{
    m_notices->showReputationDialog();
}

void HomePageState::showFriendRequestDialog()
{
    m_notices->showFriendRequestDialog();
}

void HomePageState::showAnnouncementsDialog()
{
    m_notices->showAnnouncementsDialog();
}

void HomePageState::showReportsDialog()
{
    m_support->showReportsDialog();
}

void HomePageState::showContactInquiriesDialog()
{
    m_support->showContactInquiriesDialog();
}

void HomePageState::showLinkStoneRawCreationDialog()
{
    social().showLinkStoneRawCreationDialog();
}

// The Pending is returned as it is, so the caller learns the outcome, which may also be no action.
Pending<std::optional<ChatCharacterAction>> HomePageState::showChatCharacterMenu(
    const ChatMessageModel& message, bool openFriendChat, const std::optional<LinkStoneModel>& revokeLinkStone)
{
    return social().showChatCharacterMenu(message, openFriendChat, revokeLinkStone);
}

void HomePageState::showLocationMemberDialog()
{
    resourceEntry().showLocationMemberDialog();
}

void HomePageState::showTradeDialog(const MemberModel& member, bool startTrade)
{
    items().showTradeDialog(member, startTrade);
}

QWidget* HomePageState::buildChatPane()
{
    // What the pane calls reaches the page through this guard.
    const QPointer<HomePageState> self(this);
    ChatPaneHooks hooks;
    // This points into the page itself, so unlike the guarded hooks below it is valid only while
    // the page lives.
    hooks.input = &m_chatInputController;
    // Only lends the controller; the page's smart pointer keeps the ownership.
    hooks.rotation = m_connectionRotationController.get();
    hooks.isCPDepleted = [self] { return self && self->isCPDepleted(); };
    hooks.showInventoryDialog = [self] {
        if (self)
            self->showInventoryDialog();
    };
    hooks.showLocationMemberDialog = [self] {
        if (self)
            self->showLocationMemberDialog();
    };
    hooks.showFriendDialog = [self] {
        if (self)
            self->showFriendDialog();
    };
    hooks.canOpenChatCharacterMenu = [](const ChatMessageModel& message) {
        // Captures nothing, so the answer rests on the message and does not need the page.
        return canOpenChatCharacterMenu(message);
    };
    hooks.showChatCharacterMenu = [self](const ChatMessageModel& message) {
        if (self)
            (void)self->showChatCharacterMenu(message);
    };
    return m_chat->buildChatPane(std::move(hooks));
}

} // namespace ov
