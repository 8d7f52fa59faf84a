/*
 * Runs the social menu, the friend and block lists, and the link stone dialogs, from a pressed row
 * or button to the request sent to the client. The lists, the stone management and the stone
 * detail are live dialogs: one function makes a model from the client's data and another builds
 * the widgets, so a press only has to ask the client and the change shows through the model.
 * Choices come back through Pendings, whose callbacks test isShown() before they reach the client.
 */
#include "core/platform/clock.h"
#include "features/game/application/game_client.h"
#include "features/home/presentation/home_feature_host.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/game_dialog.h"
#include "features/home/presentation/kit/guarded_call.h"
#include "features/home/presentation/social/link_stone_management.h"
#include "features/home/presentation/social/social_screens.h"
#include "features/home/presentation/social/social_sender_cards.h"

#include <memory>

// The 交流 menu, the friend and block lists, and link stone management.

using namespace Qt::StringLiterals;

namespace ov {

namespace {

// The kit's confirmation under a link stone heading: every link stone
// heading carries the stone's picture.
FramedDialog* linkStoneConfirmation(const KitServices& kit, const ConfirmationOptions& options)
{
    // Only the heading is swapped; the rest stays as the kit built it from the options.
    FramedDialog* dialog = buildConfirmationDialog(kit, options);
    dialog->setHeading(new DialogHeading(kit, options.title, u"assets/images/actions/friendLink.png"_s));
    return dialog;
}

} // namespace

void SocialScreens::showSocialDialog()
{
    if (!isShown())
        return;
    const QPointer<SocialScreens> self(this);
    // Turns one of the show methods into a button action that checks the page at the press, not
    // when the menu was built. The opened dialog's answer is dropped, as the menu has no use for
    // it.
    const auto run = [self](auto operation) {
        return [self, operation] {
            if (self && self->isShown())
                (void)(self.data()->*operation)();
        };
    };
    SocialMenuActions actions{run(&SocialScreens::showFriendDialog), run(&SocialScreens::showLinkStoneDialog),
                              run(&SocialScreens::showBlockListDialog)};
    // The builder below moves the actions out of this function's local, so it must run once and
    // before showGameDialog returns.
    const KitServices& kit = m_host.kit();
    (void)m_host.showGameDialog<bool>([&kit, &actions]() -> QWidget* { return buildSocialMenu(kit, std::move(actions)); });
}

Pending<std::optional<bool>> SocialScreens::showFriendDialog()
{
    if (!isShown())
        return nothingShown<bool>();
    // Not waited for: the list opens on the friends the client has now, and later changes reach it
    // through friendListDialogModel.
    m_host.client().syncSocial();
    SocialPlayerListDialogActions actions;
    actions.select = guardedCall(this, &SocialScreens::selectFriend);
    return m_host.showLiveGameDialog<bool>(
        [client = &m_host.client(), state = SocialPlayerListDialogState()] {
            return friendListDialogModel(*client, state);
        },
        [kit = m_host.kit(), actions](const SocialPlayerListDialogModel& model) -> QWidget* {
            return SocialPlayerListDialog(kit, model, actions).build();
        });
}

void SocialScreens::selectFriend(QWidget* row, const QString& playerId)
{
    if (!isShown())
        return;
    // The row gives only an id, so the record is looked up afresh; a friend removed since the list
    // was drawn opens no menu.
    const std::optional<SocialPlayerModel> player = socialPlayerWithId(m_host.client().friends(), playerId);
    if (!player)
        return;
    // The list closes by its own frame: whatever opened above it meanwhile
    // stays.
    const QPointer<FramedDialog> list(framedDialogHolding(row));
    // The frame is looked up before the menu opens, since the row may be gone by the time the menu
    // answers. A row outside such a frame does nothing.
    if (!list)
        return;
    const QPointer<SocialScreens> self(this);
    // The answer comes after the menu's own 180 ms wait and after the client was told to select
    // the friend chat. The list then waits another 180 ms, so it closes no sooner than about 360
    // ms after the press. For other choices the list stays open.
    showFriendCharacterMenu(*player).then(this, [self, list](Result<std::optional<ChatCharacterAction>> result) {
        const bool friendChat = result.hasValue() && result.get() == ChatCharacterAction::openFriendChat;
        if (!friendChat || !self || !self->isShown() || !list)
            return;
        // Kept in a member so that dispose() can drop it; a later choice replaces a close still
        // waiting.
        self->m_friendListClose = self->m_host.kit().clock.callOnce(kFriendChatCloseDelay, [list] {
            if (list)
                popGameDialog(list.data());
        });
    });
}

Pending<std::optional<ChatCharacterAction>> SocialScreens::showFriendCharacterMenu(const SocialPlayerModel& player)
{
    return showChatCharacterMenu(friendSenderCard(player), true);
}

Pending<std::optional<bool>> SocialScreens::showBlockListDialog()
{
    if (!isShown())
        return nothingShown<bool>();
    m_host.client().syncSocial();
    SocialPlayerListDialogActions actions;
    actions.select = guardedCall(this, &SocialScreens::selectBlockedPlayer);
    return m_host.showLiveGameDialog<bool>(
        [client = &m_host.client(), state = SocialPlayerListDialogState()] {
            return blockListDialogModel(*client, state);
        },
        [kit = m_host.kit(), actions](const SocialPlayerListDialogModel& model) -> QWidget* {
            return SocialPlayerListDialog(kit, model, actions).build();
        });
}

// The row is not needed: unlike the friend list, the block list stays open whatever is chosen in
// the menu. The parameter is there because both lists use the same select action.
void SocialScreens::selectBlockedPlayer(QWidget* /*row*/, const QString& playerId)
{
    if (!isShown())
        return;
    if (const std::optional<SocialPlayerModel> player = socialPlayerWithId(m_host.client().blockedPlayers(), playerId))
        (void)showBlockedPlayerMenu(*player);
}

Pending<std::optional<BlockedPlayerAction>> SocialScreens::showBlockedPlayerMenu(const SocialPlayerModel& player)
{
    using Answer = std::optional<BlockedPlayerAction>;
    if (!isShown())
        return nothingShown<BlockedPlayerAction>();
    const KitServices& kit = m_host.kit();
    // The builder borrows the caller's player, so it must run before this method returns; the
    // callback below takes a copy, because the menu closes later.
    Pending<std::optional<int>> closed = m_host.showGameDialog<int>(
        [&kit, &player]() -> QWidget* { return buildBlockedPlayerMenu(kit, player.playerId); });
    const QPointer<SocialScreens> self(this);
    Promise<Answer> answer;
    closed.then(this, [self, answer, player](Result<std::optional<int>> result) {
        const std::optional<int> picked = result.hasValue() ? result.get() : std::nullopt;
        if (!picked || !self || !self->isShown()) {
            answer.settle(Result<Answer>::success(std::nullopt));
            return;
        }
        const auto action = static_cast<BlockedPlayerAction>(*picked);
        // Unblocking is answered as soon as the client is asked. The other choice opens the
        // profile card and answers when that closes.
        if (action == BlockedPlayerAction::unblock) {
            self->m_host.client().unblockPlayer(player.playerId);
            answer.settle(Result<Answer>::success(action));
            return;
        }
        self->showChatCharacterProfileDialog(blockedPlayerSenderCard(player, self->m_host.kit().clock.now()))
            .then(self.data(), [answer, action](Result<std::optional<bool>>) {
                answer.settle(Result<Answer>::success(action));
            });
    });
    return answer.pending();
}

Pending<std::optional<bool>> SocialScreens::showLinkStoneDialog()
{
    if (!isShown())
        return nothingShown<bool>();
    m_host.client().syncSocial();
    LinkStoneManagementDialogActions actions;
    actions.create = guardedCall(this, &SocialScreens::createLinkStone);
    actions.toggle = guardedCall(this, &SocialScreens::toggleLinkStone);
    actions.openDetail = guardedCall(this, &SocialScreens::openLinkStoneDetail);
    // The client and the press guard are held by pointer, so both must outlive the dialog; the kit
    // and the actions are copies, as the builder can run again after this method has returned.
    return m_host.showLiveGameDialog<bool>(
        [client = &m_host.client(), state = LinkStoneManagementDialogState()] {
            return linkStoneManagementDialogModel(*client, state);
        },
        [kit = m_host.kit(), guard = &m_host.pressGuard(), actions](const LinkStoneManagementDialogModel& model) -> QWidget* {
            return LinkStoneManagementDialog(kit, *guard, model, actions).build();
        });
}

void SocialScreens::createLinkStone()
{
    if (isShown())
        (void)showLinkStoneRawCreationDialog();
}

void SocialScreens::toggleLinkStone(const LinkStoneModel& stone)
{
    if (isShown())
        m_host.client().toggleLinkStoneSelection(stone);
}

void SocialScreens::openLinkStoneDetail(const LinkStoneModel& stone)
{
    if (isShown())
        (void)showLinkStoneDetailDialog(stone);
}

Pending<std::optional<bool>> SocialScreens::showLinkStoneDetailDialog(const LinkStoneModel& stone)
{
    if (!isShown())
        return nothingShown<bool>();
    const LinkStoneDetailDialogState state{stone, {}};
    LinkStoneDetailDialogActions actions;
    actions.saveDescription = guardedCall(this, &SocialScreens::saveLinkStoneDescription);
    actions.setPermission = guardedCall(this, &SocialScreens::setLinkStonePermission);
    actions.discard = guardedCall(this, &SocialScreens::discardFromDetail);
    actions.openMember = guardedCall(this, &SocialScreens::openLinkStoneMember);
    // Unlike the other live dialogs here, this one also passes an update function, so a change to
    // what the model shows concerns build() and update alike.
    return m_host.showLiveGameDialog<bool>(
        [client = &m_host.client(), state] { return linkStoneDetailDialogModel(*client, state); },
        [kit = m_host.kit(), guard = &m_host.pressGuard(), actions](const LinkStoneDetailDialogModel& model) -> QWidget* {
            return LinkStoneDetailDialog(kit, *guard, model, actions).build();
        },
        &LinkStoneDetailDialog::update);
}

void SocialScreens::saveLinkStoneDescription(const LinkStoneModel& stone, const QString& description)
{
    if (isShown())
        m_host.client().updateLinkStoneDescription(stone, description);
}

// Goes both ways, while the player action menu can only give the permission.
void SocialScreens::setLinkStonePermission(const LinkStoneModel& stone, const LinkStoneHolderModel& holder, bool canManage)
{
    if (isShown())
        m_host.client().updateLinkStonePermission(stone, holder, canManage);
}

void SocialScreens::openLinkStoneMember(const LinkStoneModel& stone, const LinkStoneHolderModel& holder)
{
    if (isShown())
        (void)showLinkStoneMemberMenu(stone, holder);
}

void SocialScreens::discardFromDetail(const LinkStoneModel& stone, QWidget* detail)
{
    if (!isShown())
        return;
    // The detail goes by its own content, whatever stands above it then.
    const QPointer<QWidget> own(detail);
    // The detail is removed only after a yes, when leaveLinkStone has already been called. On a no
    // it stays, and if it was closed meanwhile, own is null and nothing happens.
    confirmLinkStoneDiscard(stone).then(this, [own](Result<bool> result) {
        if (result.hasValue() && result.get() && own)
            removeGameDialogRoute(own.data());
    });
}

// Asks, waits, then leaves. The answer is false for a cancel, a closed or failed dialog and a page
// that went, so true tells the caller that leaveLinkStone was called, not that the client's data
// has changed.
Pending<bool> SocialScreens::confirmLinkStoneDiscard(const LinkStoneModel& stone)
{
    if (!isShown())
        return Pending<bool>::settled(Result<bool>::success(false));
    ConfirmationOptions confirmation;
    confirmation.title = u"リンクストーンを捨てる"_s;
    confirmation.body = u"このリンクストーンを捨ててもよろしいですか？"_s;
    confirmation.iconAssetPath = FramedDialog::kCancelImage;
    confirmation.confirmLabel = u"捨てる"_s;
    confirmation.key = u"link-stone-discard-dialog"_s;
    confirmation.confirmKey = u"link-stone-discard-confirm"_s;
    confirmation.cancelKey = u"link-stone-discard-cancel"_s;
    const KitServices& kit = m_host.kit();
    Pending<std::optional<bool>> answered = m_host.showGameDialog<bool>(
        [&kit, &confirmation]() -> QWidget* { return linkStoneConfirmation(kit, confirmation); });
    const QPointer<SocialScreens> self(this);
    Promise<bool> left;
    answered.then(this, [self, left, stone](Result<std::optional<bool>> result) {
        const bool confirmed = result.hasValue() && result.get().value_or(false);
        if (!confirmed || !self || !self->isShown()) {
            left.settle(Result<bool>::success(false));
            return;
        }
        self->m_host.client().leaveLinkStone(stone);
        left.settle(Result<bool>::success(true));
    });
    return left.pending();
}

Pending<std::optional<ChatCharacterAction>> SocialScreens::showLinkStoneMemberMenu(const LinkStoneModel& stone,
                                                                                    const LinkStoneHolderModel& holder)
{
    // Passing the stone is what lets performChatCharacterAction look up the holder, so that the
    // kick and the permission have something to act on; the friend chat is not asked for.
    return showChatCharacterMenu(linkStoneMemberSenderCard(stone, holder), false, stone);
}

} // namespace ov
