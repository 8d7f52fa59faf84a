/*
 * Turns a chat message's sender into a menu of the actions on offer, in three steps. Client state
 * and the message are first condensed into plain flags, the flags then become an ordered list of
 * button descriptions, and that list finally becomes the widgets of a framed dialog. The first two
 * steps make no widgets, so a rule about who may do what belongs there and not in the dialog. The
 * chosen action is only handed to the caller's callback; carrying it out and closing the menu
 * happen outside.
 */
#include "features/home/presentation/social/chat_character_menu.h"

#include "features/game/application/game_client.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/rich_image_button.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QString kActions = u"assets/images/actions/"_s;

// Takes a list of any entry type with a `playerId`, so friends, blocked players, location members
// and stone holders are all matched alike. An empty list gives false.
bool listsPlayer(const auto& list, const QString& playerId)
{
    return std::any_of(list.cbegin(), list.cend(), [&](const auto& entry) { return entry.playerId == playerId; });
}

bool holdsStone(const LinkStoneModel& stone, const QString& playerId)
{
    return listsPlayer(stone.holders, playerId);
}

} // namespace

bool canOpenChatCharacterMenu(const ChatMessageModel& message)
{
    // Either picture is enough: a message with only an icon id still opens the menu, one with
    // neither does not.
    return !message.playerId.isEmpty() && message.playerId != u"admin"_s
           && (!message.characterImageId.isEmpty() || !message.iconImageId.isEmpty());
}

std::optional<LinkStoneHolderModel> chatCharacterMenuHolder(const ChatMessageModel& message,
                                                            const std::optional<LinkStoneModel>& stone)
{
    // No stone and a stone this player does not hold both end in nullopt, so the caller cannot
    // tell the two apart.
    if (!stone)
        return std::nullopt;
    for (const LinkStoneHolderModel& holder : stone->holders) {
        if (holder.playerId == message.playerId)
            return holder;
    }
    return std::nullopt;
}

ChatCharacterMenuFlags chatCharacterMenuFlags(const GameClient& client, const ChatMessageModel& message,
                                              bool openFriendChat, const std::optional<LinkStoneModel>& revokeLinkStone)
{
    const QString playerId = message.playerId;
    const std::optional<CharacterModel>& character = client.character();
    ChatCharacterMenuFlags flags;
    flags.openFriendChat = openFriendChat;
    // Without a character this stays false, so a missing character does not take away the actions
    // that need CP.
    flags.cpDepleted = character && character->cp <= 0;
    // While there is no character, the id "preview" stands for the player's own messages.
    flags.self = playerId == (character ? character->playerId : u"preview"_s);
    flags.isFriend = listsPlayer(client.friends(), playerId);
    flags.blocked = listsPlayer(client.blockedPlayers(), playerId);
    flags.present = listsPlayer(client.locationMembers(), playerId);
    const QList<LinkStoneModel>& stones = client.linkStones();
    // Both conditions must meet in one stone. With stone A managed but already held by the player
    // and stone B neither managed nor held, the result is false. `linkStonesToGrant` filters by
    // the same two conditions, so keep them in step or this button may lead to an empty list.
    flags.canHandOverStone =
        !flags.self && !openFriendChat && flags.present
        && std::any_of(stones.cbegin(), stones.cend(),
                       [&](const LinkStoneModel& stone) { return stone.canManage && !holdsStone(stone, playerId); });
    const std::optional<LinkStoneHolderModel> holder = chatCharacterMenuHolder(message, revokeLinkStone);
    // The optional is tested before it is read. A true result also means that `holder` has a
    // value, which the next line relies on when it dereferences it.
    flags.canRevoke = !flags.self && revokeLinkStone && revokeLinkStone->canManage && holder;
    flags.canGrantPermission = flags.canRevoke && !holder->canManage;
    return flags;
}

// The order of the checks is the order on screen. For a present stranger with CP left and no
// stones involved, the list is view, add friend, direct chat, trade, block.
QList<ChatCharacterMenuButton> chatCharacterMenuButtons(const ChatCharacterMenuFlags& flags)
{
    using Action = ChatCharacterAction;
    // With CP used up, only viewing and blocking can remain.
    const bool active = !flags.cpDepleted;
    const bool other = !flags.self && !flags.blocked;
    QList<ChatCharacterMenuButton> buttons;
    buttons.append({kActions + u"characterImage.png"_s, u"キャラを見る"_s, u"chat-character-action-view"_s,
                    Action::viewCharacter});
    if (active && other && !flags.isFriend)
        buttons.append({kActions + u"friendLink.png"_s, u"フレンド追加"_s, u"chat-character-action-add-friend"_s,
                        Action::addFriend});
    // A friend chat does not need the player to be present, and it wins over the direct chat when
    // both would apply.
    if (active && other && (flags.openFriendChat || flags.present))
        buttons.append({kActions + u"chat.png"_s,
                        flags.openFriendChat ? u"フレンドチャットを開く"_s : u"個別チャットを開く"_s,
                        u"chat-character-action-direct-chat"_s,
                        flags.openFriendChat ? Action::openFriendChat : Action::openDirectChat});
    if (active && other && flags.present)
        buttons.append({kActions + u"items.png"_s, u"取り引き"_s, u"chat-character-action-trade"_s, Action::trade});
    // The flag already rules out the player themselves but not a blocked player, hence the extra
    // check.
    if (active && flags.canHandOverStone && !flags.blocked)
        buttons.append({kActions + u"friendLink.png"_s, u"リンクストーンを渡す"_s,
                        u"chat-character-action-grant-link-stone"_s, Action::grantLinkStone});
    if (other)
        buttons.append({kActions + u"dialogCancel.png"_s, u"ブロックする"_s, u"chat-character-action-block"_s,
                        Action::blockPlayer});
    // `blocked` is left out here and below, so a blocked holder can still lose the stone.
    if (active && flags.canRevoke)
        buttons.append({kActions + u"dialogCancel.png"_s, u"リンクストーンを剥奪する"_s,
                        u"chat-character-action-revoke-link-stone"_s, Action::revokeLinkStone});
    if (active && flags.canGrantPermission)
        buttons.append({kActions + u"friendLink.png"_s, u"権限付与"_s,
                        u"chat-character-action-grant-link-stone-permission"_s, Action::grantLinkStonePermission});
    return buttons;
}

FramedDialog* buildChatCharacterMenu(const KitServices& kit, const QList<ChatCharacterMenuButton>& buttons,
                                     std::function<void(QWidget* content, ChatCharacterAction)> onPress)
{
    auto* content = new QWidget;
    content->setObjectName(u"chat-character-menu-content"_s);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    RichImageButton::Options options;
    options.emphasized = true;
    const QPointer<QWidget> guard(content);
    for (const ChatCharacterMenuButton& button : buttons) {
        // `result` is copied because `button` refers into the caller's list, which need not
        // outlive this call. The guard turns null once the content is destroyed, and a press then
        // does nothing.
        auto* press = new RichImageButton(kit, button.imageAsset, options, button.label,
                                          [guard, onPress, result = button.result] {
                                              if (guard && onPress)
                                                  onPress(guard.data(), result);
                                          },
                                          button.key);
        press->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        column->addWidget(press);
    }
    auto* title = styledLabel(u"メニュー"_s, sizedTextStyle(TextRole::titleSmall, 28));
    FramedDialogOptions frame;
    frame.maxWidth = 420;
    frame.scrollable = true;
    frame.key = u"chat-character-menu-dialog"_s;
    auto* dialog = new FramedDialog(kit, new DialogHeading(kit, title, kActions + u"chat.png"_s), content,
                                    {dialogCloseButton(kit)}, frame);
    return dialog;
}

} // namespace ov
