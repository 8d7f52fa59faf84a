/*
 * Opens the action menu for the player behind a chat message, carries out what was picked, and
 * opens the profile, link stone creation and link stone grant dialogs. A press in the menu is
 * recorded in a shared MenuChoice and closes the menu with the action as an int; the callback on
 * that close turns it back into an action, performs it through the game client or a further
 * dialog, and then settles the answer. Since the page can go while a dialog stands, isShown() is
 * tested at opening and again when a choice or a press comes back.
 */
#include "features/home/presentation/social/social_screens.h"

#include "core/platform/clock.h"
#include "features/game/application/game_client.h"
#include "features/home/presentation/home_feature_host.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/game_dialog.h"
#include "features/home/presentation/kit/guarded_call.h"
#include "features/home/presentation/social/chat_character_profile_dialog.h"
#include "features/home/presentation/social/link_stone_dialogs.h"

using namespace Qt::StringLiterals;

namespace ov {

MemberModel chatCharacterMemberOf(const ChatMessageModel& message)
{
    MemberModel member;
    member.playerId = message.playerId;
    member.displayName = characterNameForDisplay(message.displayName);
    return member;
}

SocialScreens::SocialScreens(HomeFeatureHost& host, QObject* parent) : QObject(parent), m_host(host) {}

SocialScreens::~SocialScreens() = default;

// Nothing here clears the flag, so isShown() stays false for good, and callbacks test it before
// they reach the client. Dropping the handle gives up a friend list close that is still waiting.
void SocialScreens::dispose()
{
    m_disposed = true;
    m_friendListClose.reset();
}

bool SocialScreens::isShown() const
{
    return !m_disposed && m_host.isMounted();
}

Pending<std::optional<ChatCharacterAction>> SocialScreens::showChatCharacterMenu(
    const ChatMessageModel& message, bool openFriendChat, const std::optional<LinkStoneModel>& revokeLinkStone)
{
    using Answer = std::optional<ChatCharacterAction>;
    if (!isShown() || !canOpenChatCharacterMenu(message))
        return Pending<Answer>::settled(Result<Answer>::success(std::nullopt));
    // Worked out once: the menu does not follow later changes.
    const QList<ChatCharacterMenuButton> buttons =
        chatCharacterMenuButtons(chatCharacterMenuFlags(m_host.client(), message, openFriendChat, revokeLinkStone));
    const QPointer<SocialScreens> self(this);
    // One object shared by the copies of the press handler, so they all see the same flag, and
    // owned by them, so a waiting close lives no longer than they do.
    const auto choice = std::make_shared<MenuChoice>();
    const KitServices& kit = m_host.kit();
    Pending<std::optional<int>> closed = m_host.showGameDialog<int>([&kit, buttons, self, choice]() -> QWidget* {
        return buildChatCharacterMenu(kit, buttons, [self, choice](QWidget* content, ChatCharacterAction action) {
            // The menu stays up for 180 ms after the friend chat is chosen; without this flag a
            // second press in that time would replace the first choice.
            if (!self || choice->made)
                return;
            choice->made = true;
            self->scheduleChatCharacterMenuClose(content, action, *choice);
        });
    });
    Promise<Answer> answer;
    closed.then(this, [self, answer, message, revokeLinkStone](Result<std::optional<int>> result) {
        const std::optional<int> picked = result.hasValue() ? result.get() : std::nullopt;
        // A choice made as the page went is dropped.
        if (!picked || !self || !self->isShown()) {
            answer.settle(Result<Answer>::success(std::nullopt));
            return;
        }
        // The int is the one scheduleChatCharacterMenuClose made from the action, so the cast
        // gives the same action back.
        const auto action = static_cast<ChatCharacterAction>(*picked);
        // The answer waits for the action: for the profile and the grant until their dialog
        // closes, for the others not at all. How it ended is ignored, so the caller gets the
        // picked action even if that step failed.
        self->performChatCharacterAction(action, message, revokeLinkStone)
            .then(self.data(), [answer, action](Result<std::optional<bool>>) {
                answer.settle(Result<Answer>::success(action));
            });
    });
    return answer.pending();
}

void SocialScreens::scheduleChatCharacterMenuClose(QWidget* menuContent, ChatCharacterAction action, MenuChoice& choice)
{
    const QPointer<QWidget> menu(menuContent);
    const auto close = [menu, action] {
        // The menu closes by its own content: a dialog opened above it in
        // the meantime stays.
        if (menu)
            popGameDialog(menu.data(), static_cast<int>(action));
    };
    // The handle in choice.close holds the delayed close; the other actions close the menu within
    // the press.
    if (action == ChatCharacterAction::openFriendChat)
        choice.close = m_host.kit().clock.callOnce(kFriendChatCloseDelay, close);
    else
        close();
}

Pending<std::optional<bool>> SocialScreens::performChatCharacterAction(
    ChatCharacterAction action, const ChatMessageModel& message, const std::optional<LinkStoneModel>& revokeLinkStone)
{
    using Done = std::optional<bool>;
    // Success here means the request was handed to the client; what comes of it is not waited for.
    const auto done = [] { return Pending<Done>::settled(Result<Done>::success(true)); };
    GameClient& client = m_host.client();
    const QString playerId = message.playerId;
    switch (action) {
    case ChatCharacterAction::viewCharacter:
        return showChatCharacterProfileDialog(message);
    case ChatCharacterAction::blockPlayer:
        client.blockPlayer(playerId);
        return done();
    case ChatCharacterAction::addFriend:
        client.addFriend(playerId);
        return done();
    case ChatCharacterAction::openDirectChat:
        client.startDirectChat({chatCharacterMemberOf(message)});
        return done();
    case ChatCharacterAction::openFriendChat:
        client.selectChatChannel(ChatChannel::friend_, std::nullopt, playerId);
        return done();
    case ChatCharacterAction::trade:
        m_host.showTradeDialog(chatCharacterMemberOf(message), true);
        return done();
    case ChatCharacterAction::grantLinkStone:
        return showLinkStoneGrantDialog(chatCharacterMemberOf(message));
    case ChatCharacterAction::revokeLinkStone:
        // Reading *revokeLinkStone relies on a holder being found only when a stone was passed.
        // With no holder nothing is sent, and the action still counts as done.
        if (const auto holder = chatCharacterMenuHolder(message, revokeLinkStone))
            client.kickLinkStone(*revokeLinkStone, *holder);
        return done();
    case ChatCharacterAction::grantLinkStonePermission:
        if (const auto holder = chatCharacterMenuHolder(message, revokeLinkStone))
            client.updateLinkStonePermission(*revokeLinkStone, *holder, true);
        return done();
    }
    // Reached only by a number that matches none of the cases, since each case returns.
    return done();
}

Pending<std::optional<bool>> SocialScreens::showChatCharacterProfileDialog(const ChatMessageModel& message)
{
    if (!isShown())
        return nothingShown<bool>();
    const ChatCharacterProfileView view = chatCharacterProfileViewFor(m_host.client(), message);
    const ChatCharacterProfileDialog dialog(m_host.kit(), view.profile, view.own,
                                            guardedCall(this, &SocialScreens::saveCharacterComment));
    return m_host.showGameDialog<bool>([dialog]() -> QWidget* { return dialog.build(); });
}

void SocialScreens::saveCharacterComment(const QString& comment)
{
    if (isShown())
        m_host.client().updateCharacterComment(comment);
}

Pending<std::optional<bool>> SocialScreens::showLinkStoneRawCreationDialog()
{
    if (!isShown())
        return nothingShown<bool>();
    // Fixed at opening: a stone arriving later is offered next time.
    QList<InventoryItemModel> rawStones = linkStoneRawStones(m_host.client().inventoryItems());
    const QPointer<SocialScreens> self(this);
    // False, without asking the client, once the page or this object is gone; otherwise the
    // client's own answer.
    LinkStoneCreationForm::CreateAction create = [self](const InventoryItemModel& stone, const QString& name,
                                                        const QString& description) {
        return self && self->isShown() && self->m_host.client().createLinkStoneFromItem(stone, name, description);
    };
    const KitServices& kit = m_host.kit();
    CommandPressGuard& guard = m_host.pressGuard();
    // The builder moves the stones and the action out of this function's locals, so it must run
    // before showGameDialog returns, and only once.
    return m_host.showGameDialog<bool>([&kit, &guard, &rawStones, &create]() -> QWidget* {
        return buildLinkStoneCreationDialog(kit, guard, std::move(rawStones), std::move(create));
    });
}

Pending<std::optional<bool>> SocialScreens::showLinkStoneGrantDialog(const MemberModel& member)
{
    if (!isShown())
        return nothingShown<bool>();
    LinkStoneGrantDialogActions actions;
    actions.grant = [grant = guardedCall(this, &SocialScreens::grantLinkStone), playerId = member.playerId](
                        const LinkStoneModel& stone) { grant(stone, playerId); };
    // The first function makes a model from the client and the fixed state, the second builds the
    // widgets from it. Both can run after this method has returned, so they hold copies, and the
    // client by pointer: it must outlive the dialog.
    return m_host.showLiveGameDialog<bool>(
        [client = &m_host.client(), state = LinkStoneGrantDialogState{member, {}}] {
            return linkStoneGrantDialogModel(*client, state);
        },
        [kit = m_host.kit(), actions](const LinkStoneGrantDialogModel& model) -> QWidget* {
            return LinkStoneGrantDialog(kit, model, actions).build();
        });
}

void SocialScreens::grantLinkStone(const LinkStoneModel& stone, const QString& playerId)
{
    if (isShown())
        m_host.client().grantLinkStone(stone, playerId);
}

} // namespace ov
