#pragma once

#include "features/game/data/chat/chat_message_model.h"
#include "features/game/data/social/link_stone_models.h"
#include "features/home/presentation/kit/kit_services.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace ov {

class FramedDialog;
class GameClient;

// What the player chose in the player action menu, in this order.
enum class ChatCharacterAction {
    viewCharacter,
    blockPlayer,
    addFriend,
    openDirectChat,
    openFriendChat,
    trade,
    grantLinkStone,
    revokeLinkStone,
    grantLinkStonePermission,
};

// A menu opens for a named player (never "admin") with a picture.
bool canOpenChatCharacterMenu(const ChatMessageModel& message);

// What the menu knows of the other player, worked out once at opening.
struct ChatCharacterMenuFlags {
    bool cpDepleted = false;
    bool self = false;
    bool isFriend = false;
    bool blocked = false;
    bool present = false;
    bool openFriendChat = false;
    bool canHandOverStone = false;
    bool canRevoke = false;
    bool canGrantPermission = false;
    friend bool operator==(const ChatCharacterMenuFlags&, const ChatCharacterMenuFlags&) = default;
};

// The first holder of `stone` who is the message's player.
std::optional<LinkStoneHolderModel> chatCharacterMenuHolder(const ChatMessageModel& message,
                                                            const std::optional<LinkStoneModel>& stone);

ChatCharacterMenuFlags chatCharacterMenuFlags(const GameClient& client, const ChatMessageModel& message,
                                              bool openFriendChat, const std::optional<LinkStoneModel>& revokeLinkStone);

// One button of the menu.
struct ChatCharacterMenuButton {
    QString imageAsset;
    QString label;
    QString key;
    ChatCharacterAction result = ChatCharacterAction::viewCharacter;
    friend bool operator==(const ChatCharacterMenuButton&, const ChatCharacterMenuButton&) = default;
};

// The buttons the flags allow, in the menu's order.
QList<ChatCharacterMenuButton> chatCharacterMenuButtons(const ChatCharacterMenuFlags& flags);

// The menu "メニュー": the buttons full width, 6 apart, 閉じる in the corner.
// A press hands its button to `onPress` with the menu's content, which then
// closes the menu.
FramedDialog* buildChatCharacterMenu(const KitServices& kit, const QList<ChatCharacterMenuButton>& buttons,
                                     std::function<void(QWidget* content, ChatCharacterAction)> onPress);

} // namespace ov
