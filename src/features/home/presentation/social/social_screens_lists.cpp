#include "core/platform/clock.h"
#include "features/game/application/game_client.h"
#include "features/home/presentation/home_feature_host.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/game_dialog.h"
#include "features/home/presentation/social/link_stone_management.h"
#include "features/home/presentation/social/social_screens.h"
#include "features/home/presentation/social/social_sender_cards.h"

#include <memory>

// The 交流 menu, the friend and block lists, and link stone management.

using namespace Qt::StringLiterals;

namespace ov {

namespace {

// A live player list: its model is what its rows show, so a change that
// leaves every row as it is (an unshown field of a player) builds nothing.
// The rows are built from the client's records of now, which those entries
// were taken from.
template <typename MakeDialog, typename Entries>
Pending<std::optional<bool>> showFollowingPlayerList(HomeFeatureHost& state, MakeDialog dialog, Entries entries)
{
    return state.showLiveGameDialog<bool>(std::move(entries), [dialog](const QList<SocialPlayerListEntry>&) -> QWidget* {
        return dialog().build();
    });
}

} // namespace

void SocialScreens::showSocialDialog()
{
    if (!isShown())
        return;
    const QPointer<SocialScreens> self(this);
    const auto run = [self](auto operation) {
        return [self, operation] {
            if (self && self->isShown())
                (void)(self.data()->*operation)();
        };
    };
    SocialMenuActions actions{run(&SocialScreens::showFriendDialog), run(&SocialScreens::showLinkStoneDialog),
                              run(&SocialScreens::showBlockListDialog)};
    const KitServices& kit = m_host.kit();
    (void)m_host.showGameDialog<bool>([&kit, &actions]() -> QWidget* { return buildSocialMenu(kit, std::move(actions)); });
}

Pending<std::optional<bool>> SocialScreens::showFriendDialog()
{
    if (!isShown())
        return nothingShown<bool>();
    m_host.client().syncSocial();
    const QPointer<SocialScreens> self(this);
    const auto dialog = [self] {
        return SocialPlayerListDialog(self->m_host.kit(), SocialPlayerListKind::friends(),
                                      self->m_host.client().friends(),
                                      [self](QWidget* row, const SocialPlayerModel& player) {
                                          if (self && self->isShown())
                                              self->selectFriend(
                                                  row, currentSocialPlayer(self->m_host.client().friends(), player));
                                      });
    };
    return showFollowingPlayerList(m_host, dialog,
                                   [self] { return socialPlayerListEntries(self->m_host.client().friends()); });
}

void SocialScreens::selectFriend(QWidget* row, const SocialPlayerModel& player)
{
    // The list closes by its own frame: whatever opened above it meanwhile
    // stays.
    const QPointer<FramedDialog> list(framedDialogHolding(row));
    if (!list)
        return;
    const QPointer<SocialScreens> self(this);
    showFriendCharacterMenu(player).then(this, [self, list](Result<std::optional<ChatCharacterAction>> result) {
        const bool friendChat = result.hasValue() && result.get() == ChatCharacterAction::openFriendChat;
        if (!friendChat || !self || !self->isShown() || !list)
            return;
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
    const QPointer<SocialScreens> self(this);
    const auto dialog = [self] {
        return SocialPlayerListDialog(self->m_host.kit(), SocialPlayerListKind::blockedPlayers(),
                                      self->m_host.client().blockedPlayers(),
                                      [self](QWidget*, const SocialPlayerModel& player) {
                                          if (self && self->isShown())
                                              (void)self->showBlockedPlayerMenu(
                                                  currentSocialPlayer(self->m_host.client().blockedPlayers(), player));
                                      });
    };
    return showFollowingPlayerList(m_host, dialog,
                                   [self] { return socialPlayerListEntries(self->m_host.client().blockedPlayers()); });
}

Pending<std::optional<BlockedPlayerAction>> SocialScreens::showBlockedPlayerMenu(const SocialPlayerModel& player)
{
    using Answer = std::optional<BlockedPlayerAction>;
    if (!isShown())
        return nothingShown<BlockedPlayerAction>();
    const KitServices& kit = m_host.kit();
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
    const QPointer<SocialScreens> self(this);
    LinkStoneManagementDialog::Actions actions;
    actions.create = [self] {
        if (self && self->isShown())
            self->showLinkStoneRawCreationDialog();
    };
    actions.toggle = [self](const LinkStoneModel& stone) {
        if (self && self->isShown())
            self->m_host.client().toggleLinkStoneSelection(stone);
    };
    actions.openDetail = [self](const LinkStoneModel& stone) {
        if (self && self->isShown())
            (void)self->showLinkStoneDetailDialog(stone);
    };
    return m_host.showLiveGameDialog<bool>(
        [self] {
            const GameClient& client = self->m_host.client();
            return LinkStoneManagementDialog::Model{client.linkStones(), client.selectedLinkStoneId()};
        },
        [self, actions](const LinkStoneManagementDialog::Model& model) -> QWidget* {
            return LinkStoneManagementDialog(self->m_host.kit(), self->m_host.pressGuard(), model.stones,
                                             model.selectedId, actions)
                .build();
        });
}

Pending<std::optional<bool>> SocialScreens::showLinkStoneDetailDialog(const LinkStoneModel& stone)
{
    if (!isShown())
        return nothingShown<bool>();
    const QPointer<SocialScreens> self(this);
    LinkStoneDetailContent::Actions actions;
    actions.saveDescription = [self](const LinkStoneModel& shown, const QString& description) {
        if (self && self->isShown())
            self->m_host.client().updateLinkStoneDescription(shown, description);
    };
    actions.setPermission = [self](const LinkStoneModel& shown, const LinkStoneHolderModel& holder, bool canManage) {
        if (self && self->isShown())
            self->m_host.client().updateLinkStonePermission(shown, holder, canManage);
    };
    actions.discard = [self](const LinkStoneModel& shown, QWidget* detail) {
        if (self && self->isShown())
            self->discardFromDetail(shown, detail);
    };
    actions.openMember = [self](const LinkStoneModel& shown, const LinkStoneHolderModel& holder) {
        if (self && self->isShown())
            (void)self->showLinkStoneMemberMenu(shown, holder);
    };
    // The stone as the player sees it now, shown in place.
    struct Shown {
        LinkStoneModel stone;
        QString ownPlayerId;
        bool operator==(const Shown&) const = default;
    };
    return m_host.showLiveGameDialog<bool>(
        [self, stone] {
            const GameClient& client = self->m_host.client();
            return Shown{linkStoneShown(client.linkStones(), stone), client.ownPlayerId()};
        },
        [self, actions](const Shown& shown) -> QWidget* {
            auto* content = new LinkStoneDetailContent(self->m_host.kit(), self->m_host.pressGuard(), actions);
            content->setStone(shown.stone, shown.ownPlayerId);
            return buildLinkStoneDetailDialog(self->m_host.kit(), content);
        },
        [](QWidget* frame, const Shown& shown) {
            if (auto* content = frame->findChild<LinkStoneDetailContent*>())
                content->setStone(shown.stone, shown.ownPlayerId);
        });
}

void SocialScreens::discardFromDetail(const LinkStoneModel& stone, QWidget* detail)
{
    // The detail goes by its own content, whatever stands above it then.
    const QPointer<QWidget> own(detail);
    confirmLinkStoneDiscard(stone).then(this, [own](Result<bool> result) {
        if (result.hasValue() && result.get() && own)
            removeGameDialogRoute(own.data());
    });
}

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
    Pending<std::optional<bool>> answered = m_host.showGameDialog<bool>([&kit, &confirmation]() -> QWidget* {
        FramedDialog* dialog = buildConfirmationDialog(kit, confirmation);
        // Every link stone heading carries the stone's picture.
        dialog->setHeading(new DialogHeading(kit, confirmation.title, u"assets/images/actions/friendLink.png"_s));
        return dialog;
    });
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
    return showChatCharacterMenu(linkStoneMemberSenderCard(stone, holder), false, stone);
}

} // namespace ov
