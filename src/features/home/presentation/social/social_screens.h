#pragma once

#include "core/async/pending.h"
#include "features/game/data/chat/chat_message_model.h"
#include "features/game/data/social/link_stone_models.h"
#include "features/game/data/social/social_player_models.h"
#include "features/home/presentation/social/chat_character_menu.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <memory>
#include <optional>

namespace ov {

class HomePageState;
class ScheduledCall;

// The social menu, friends, blocks and link stones, and the player action menu. One feature of the home page: its fields and timers live here, its
// operations are members, and it reaches the page, the client and the kit
// through the state that owns it.
class SocialScreens final : public QObject {
    Q_OBJECT

public:
    // How long the menu stays after フレンドチャットを開く.
    static constexpr std::chrono::milliseconds kFriendChatCloseDelay{180};

    explicit SocialScreens(HomePageState& state);
    ~SocialScreens() override;

    // The page goes: timers stop and nothing runs any more.
    void dispose();

    // ---- The player action menu and the profile
    // Shows the menu for the player `message` stands for, performs the
    // choice once the menu has closed, and answers with it (none when no
    // menu opened, it closed without a choice or the page went meanwhile).
    Pending<std::optional<ChatCharacterAction>> showChatCharacterMenu(
        const ChatMessageModel& message, bool openFriendChat = false,
        const std::optional<LinkStoneModel>& revokeLinkStone = std::nullopt);
    // "キャラクター情報" for the message's player; answers when it closes.
    Pending<std::optional<bool>> showChatCharacterProfileDialog(const ChatMessageModel& message);

    // ---- Link stones
    // The creation form over the raw stones in the bag now.
    Pending<std::optional<bool>> showLinkStoneRawCreationDialog();
    // The stones the player may hand to `member`, following the client.
    Pending<std::optional<bool>> showLinkStoneGrantDialog(const MemberModel& member);

private:
    // The one choice of an open menu: later presses do nothing, and the
    // delayed close goes with the menu.
    struct MenuChoice {
        bool made = false;
        std::unique_ptr<ScheduledCall> close;
    };

    bool isShown() const;
    void scheduleChatCharacterMenuClose(QWidget* menuContent, ChatCharacterAction action, MenuChoice& choice);
    // The effect of a choice; the Pending answers when it is done.
    Pending<std::optional<bool>> performChatCharacterAction(ChatCharacterAction action, const ChatMessageModel& message,
                                                            const std::optional<LinkStoneModel>& revokeLinkStone);

    HomePageState& m_state;
    bool m_disposed = false;
};

// The player that direct chat, trade and a grant are for: the id and the
// first 8 code points of the name.
MemberModel chatCharacterMemberOf(const ChatMessageModel& message);

} // namespace ov
