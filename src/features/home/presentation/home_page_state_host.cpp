/*
 * Seven of the methods here hand their arguments on unchanged to the object that does the work and
 * give back its answer as it is. They go through their pointers directly, so those objects must
 * exist before a call comes. The inbox reload works differently: it starts two load callbacks side
 * by side and holds a flag on the page until both have settled.
 */
#include "features/home/presentation/home_page_state.h"

#include "features/game/application/game_client.h"
#include "features/home/presentation/battle/battle_screens.h"
#include "features/home/presentation/home_toast.h"
#include "features/home/presentation/items/item_screens.h"
#include "features/home/presentation/notices/notice_screens.h"
#include "features/home/presentation/social/social_screens.h"

// The page's side of the host: the calls from one feature into another,
// the toast, and the quiet reload of the support inbox.

namespace ov {

bool HomePageState::hasIncomingExchangeOffer() const
{
    return m_items->hasIncomingExchangeOffer();
}

void HomePageState::showLinkStoneRawCreationDialog()
{
    m_social->showLinkStoneRawCreationDialog();
}

Pending<std::optional<ChatCharacterAction>> HomePageState::showChatCharacterMenu(
    const ChatMessageModel& message, bool openFriendChat, const std::optional<LinkStoneModel>& revokeLinkStone)
{
    return m_social->showChatCharacterMenu(message, openFriendChat, revokeLinkStone);
}

void HomePageState::showTradeDialog(const MemberModel& member, bool startTrade)
{
    m_items->showTradeDialog(member, startTrade);
}

void HomePageState::showFriendRequestDialog()
{
    m_notices->showFriendRequestDialog();
}

void HomePageState::refreshBattleColumn(ScenePane& pane)
{
    m_battleScreens->refreshBattleColumn(pane);
}

void HomePageState::showClientToast(const QString& message, GameMessageSeverity severity)
{
    m_toast->showClientToast(message, severity);
}

std::optional<HeldToast> HomePageState::takeHeldToast()
{
    return m_toast->takeHeldToast();
}

void HomePageState::releaseHeldToast(std::optional<HeldToast> held)
{
    m_toast->releaseHeldToast(std::move(held));
}

void HomePageState::refreshMessageNotifications()
{
    // A reload that cannot run now is dropped, not queued, and the caller gets no sign of it.
    if (!isMounted() || m_client->connectionStatus() != ConnectionStatus::connected
        || m_refreshingMessageNotifications)
        return;
    // Set before the loads start, so that a call made from inside a load ends at the guard above.
    m_refreshingMessageNotifications = true;
    // Both loads swallow their own failures; whatever still fails only ends
    // the wait, and nobody waits for it.
    auto remaining = std::make_shared<int>(2);
    // Runs once per load, for success and failure alike: the count goes from 2 to 1 to 0, and the
    // flag clears at 0. The count is shared because it has to outlive this call.
    const auto finished = [this, remaining](Result<void>) {
        if (--*remaining == 0)
            m_refreshingMessageNotifications = false;
    };
    for (const auto* load : {&m_loadReports, &m_loadContactInquiries}) {
        Pending<void> pending = Pending<void>::settled(Result<void>::success());
        // A load may throw before it has a Pending to return. Turning that into a failed one keeps
        // the countdown whole; without it the flag would stay set and block later reloads.
        try {
            pending = (*load)();
        } catch (...) {
            pending = Pending<void>::failed(std::current_exception());
        }
        pending.then(this, finished);
    }
}

} // namespace ov
