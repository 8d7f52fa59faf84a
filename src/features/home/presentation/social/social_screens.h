#pragma once

#include "core/async/pending.h"
#include "features/game/data/chat/chat_message_model.h"
#include "features/game/data/social/link_stone_models.h"
#include "features/game/data/social/social_player_models.h"
#include "features/home/presentation/social/chat_character_menu.h"
#include "features/home/presentation/social/social_player_lists.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <memory>
#include <optional>

namespace ov {

class HomeFeatureHost;
class ScheduledCall;

// The social menu, friends, blocks and link stones, and the player action menu. One feature of the home page: its fields and timers live here, its
// operations are members, and it reaches the page, the client and the kit
// through its host (HomeFeatureHost).
class SocialScreens final : public QObject {
public:
    // How long the menu stays after フレンドチャットを開く.
    static constexpr std::chrono::milliseconds kFriendChatCloseDelay{180};

    SocialScreens(HomeFeatureHost& host, QObject* parent);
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

    // ---- The 交流 menu, friends and blocks
    // The menu of the three social dialogs; it opens each over itself.
    void showSocialDialog();
    // フレンド一覧 after asking for a fresh social state, following the client.
    Pending<std::optional<bool>> showFriendDialog();
    // The player action menu for a friend, offering the friend chat.
    Pending<std::optional<ChatCharacterAction>> showFriendCharacterMenu(const SocialPlayerModel& player);
    // ブロックリスト after asking for a fresh social state, following the client.
    Pending<std::optional<bool>> showBlockListDialog();
    // The blocked player's menu; answers once its choice has been carried out.
    Pending<std::optional<BlockedPlayerAction>> showBlockedPlayerMenu(const SocialPlayerModel& player);

    // ---- Link stones
    // リンクストーン管理 after asking for a fresh social state, following the client.
    Pending<std::optional<bool>> showLinkStoneDialog();
    // リンクストーン詳細 of the client's stone with `stone`'s id, else of `stone`.
    Pending<std::optional<bool>> showLinkStoneDetailDialog(const LinkStoneModel& stone);
    // Asks whether to throw the stone away; true when the player said so
    // and leaving was asked of the client.
    Pending<bool> confirmLinkStoneDiscard(const LinkStoneModel& stone);
    // The player action menu for a member of `stone`.
    Pending<std::optional<ChatCharacterAction>> showLinkStoneMemberMenu(const LinkStoneModel& stone,
                                                                        const LinkStoneHolderModel& holder);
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

    // A row of the friend or block list tapped: its player's menu, on the
    // record of now.
    void selectFriend(QWidget* row, const QString& playerId);
    void selectBlockedPlayer(QWidget* row, const QString& playerId);
    // What the link stone dialogs hand back.
    void createLinkStone();
    void toggleLinkStone(const LinkStoneModel& stone);
    void openLinkStoneDetail(const LinkStoneModel& stone);
    void saveLinkStoneDescription(const LinkStoneModel& stone, const QString& description);
    void setLinkStonePermission(const LinkStoneModel& stone, const LinkStoneHolderModel& holder, bool canManage);
    void openLinkStoneMember(const LinkStoneModel& stone, const LinkStoneHolderModel& holder);
    void discardFromDetail(const LinkStoneModel& stone, QWidget* detail);
    void grantLinkStone(const LinkStoneModel& stone, const QString& playerId);
    // The player's own comment, saved from a profile card.
    void saveCharacterComment(const QString& comment);

    HomeFeatureHost& m_host;
    bool m_disposed = false;
    // The friend list's close after the friend chat was chosen.
    std::unique_ptr<ScheduledCall> m_friendListClose;
};

// The player that direct chat, trade and a grant are for: the id and the
// first 8 code points of the name.
MemberModel chatCharacterMemberOf(const ChatMessageModel& message);

} // namespace ov
