/*
 * Opens the requests inbox, the reputation ranking and the announcements through the host, and
 * carries out what their buttons hand back. The inbox and the ranking are live dialogs: one
 * closure works out a model from the client, a second builds widgets from that model. Button
 * presses return here through guardedCall, and client replies through then(). Dialogs and replies
 * can outlast the page, so both kinds of callback test isShown() before they touch the host. A
 * trade leaves the inbox as the dialog's result and is started only after that.
 */
#include "features/home/presentation/notices/notice_screens.h"

#include "features/game/application/game_client.h"
#include "features/home/presentation/battle/battle_presentation.h"
#include "features/home/presentation/home_feature_host.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/game_dialog.h"
#include "features/home/presentation/kit/guarded_call.h"
#include "features/home/presentation/notices/announcement_dialogs.h"
#include "features/home/presentation/notices/friend_request_dialog.h"
#include "features/home/presentation/notices/notice_rules.h"
#include "features/home/presentation/notices/reputation_dialog.h"
#include "features/home/presentation/social/chat_character_menu.h"
#include "features/home/presentation/social/chat_character_profile_dialog.h"

#include <QPointer>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace ov {

NoticeScreens::NoticeScreens(HomeFeatureHost& host, QObject* parent) : QObject(parent), m_host(host) {}

NoticeScreens::~NoticeScreens() = default;

void NoticeScreens::dispose()
{
    // Nothing sets the flag back, so from here on isShown() is false even while the host is still
    // mounted, and late callbacks end without effect.
    m_disposed = true;
}

bool NoticeScreens::isShown() const
{
    return !m_disposed && m_host.isMounted();
}

// ---- The requests inbox

void NoticeScreens::showFriendRequestDialog()
{
    if (!isShown())
        return;
    FriendRequestDialogActions actions;
    actions.acceptFriendRequest = guardedCall(this, &NoticeScreens::acceptFriendRequest);
    actions.ignoreFriendRequest = guardedCall(this, &NoticeScreens::ignoreFriendRequest);
    actions.acceptLinkStoneRequest = guardedCall(this, &NoticeScreens::acceptLinkStoneRequest);
    actions.ignoreLinkStoneRequest = guardedCall(this, &NoticeScreens::ignoreLinkStoneRequest);
    actions.showProfile = guardedCall(this, &NoticeScreens::openFriendRequestProfile);
    // The closures outlive this call, so the kit, the actions and the state with its remembered
    // rows are held by value. The client and the press guard are held by address and have to
    // outlive the dialog.
    m_host
        .showLiveGameDialog<TradeSessionModel>(
            [client = &m_host.client(), state = FriendRequestDialogState()] {
                return friendRequestDialogModel(*client, state);
            },
            [kit = m_host.kit(), guard = &m_host.pressGuard(), actions](const FriendRequestDialogModel& model) -> QWidget* {
                return FriendRequestDialog(kit, *guard, model, actions).build();
            })
        .then(this, [self = QPointer<NoticeScreens>(this)](Result<std::optional<TradeSessionModel>> result) {
            // An inbox closed by its corner button carries no trade, and the page may have gone
            // while it was open. The order of the tests matters: first that a value came and not
            // an error, then that it holds a trade, which makes the double dereference below
            // valid.
            if (!self || !self->isShown() || !result.hasValue() || !result.get())
                return;
            self->startIncomingTrade(*result.get());
        });
}

void NoticeScreens::acceptFriendRequest(const FriendRequestModel& request)
{
    if (isShown())
        m_host.client().acceptFriendRequest(request);
}

void NoticeScreens::ignoreFriendRequest(const FriendRequestModel& request)
{
    if (isShown())
        m_host.client().ignoreFriendRequest(request);
}

void NoticeScreens::acceptLinkStoneRequest(const LinkStoneRequestModel& request)
{
    if (isShown())
        m_host.client().acceptLinkStoneRequest(request);
}

void NoticeScreens::ignoreLinkStoneRequest(const LinkStoneRequestModel& request)
{
    if (isShown())
        m_host.client().ignoreLinkStoneRequest(request);
}

void NoticeScreens::openFriendRequestProfile(const FriendRequestModel& request)
{
    if (isShown())
        (void)showFriendRequestProfileDialog(request);
}

void NoticeScreens::startIncomingTrade(const TradeSessionModel& trade)
{
    GameClient& client = m_host.client();
    // A trade cancelled or replaced before the inbox closed starts nothing
    // and says nothing.
    const std::optional<TradeSessionModel>& held = client.incomingTradeSession();
    // If the inbox hands back trade t1 while the client by now holds t2, the ids differ and
    // nothing starts. The empty id is ruled out on its own, because two trades without an id would
    // compare as equal.
    if (!held || trade.tradeId.isEmpty() || held->tradeId != trade.tradeId || !held->isActive())
        return;
    // The trade window's own opening checks, made before the trade is taken
    // over: a trade taken over with no window to show it could never be
    // cancelled, and would turn away every later request.
    if (m_host.battlePresentation().isCPDepleted())
        return;
    // Read once and used for both partner lookups, before and after the start, so that both leave
    // out the same player.
    const QString ownId = client.ownPlayerId();
    const std::optional<MemberModel> partner = incomingTradePartner(trade, ownId);
    if (!partner)
        return;
    const QList<MemberModel>& members = client.locationMembers();
    const bool present = std::any_of(members.cbegin(), members.cend(), [&partner](const MemberModel& member) {
        return member.playerId == partner->playerId;
    });
    // The one refusal here that tells the player why; the other checks return silently. Like them
    // it comes before the start, so the client has not been asked to take anything over.
    if (!present) {
        client.showError(u"取り引き相手が同じLocationにいません"_s);
        return;
    }
    const std::optional<TradeSessionModel> started = client.startIncomingTrade(trade);
    // The start can yield no session, and the page is tested again because the call into the
    // client may have led to its closing.
    if (!started || !isShown())
        return;
    // The partner is looked up again in the session that was really started, not carried over from
    // the row the inbox showed.
    if (const std::optional<MemberModel> member = incomingTradePartner(*started, ownId))
        m_host.showTradeDialog(*member, false);
}

Pending<std::optional<bool>> NoticeScreens::showFriendRequestProfileDialog(const FriendRequestModel& request)
{
    if (!isShown())
        return nothingShown<bool>();
    // The dialog object only describes the card. The closure below keeps its own copy, so the host
    // can build the widget after this local is gone.
    const ChatCharacterProfileDialog dialog(m_host.kit(), friendRequestProfile(request), false,
                                            guardedCall(this, &NoticeScreens::saveCharacterComment));
    return m_host.showGameDialog<bool>([dialog]() -> QWidget* { return dialog.build(); });
}

void NoticeScreens::saveCharacterComment(const QString& comment)
{
    if (isShown())
        m_host.client().updateCharacterComment(comment);
}

// ---- The reputation ranking

void NoticeScreens::showReputationDialog()
{
    if (!isShown())
        return;
    // Sent without waiting for an answer: the dialog opens with the figures the client holds now
    // and follows it when fresh ones arrive. The second isShown() covers a page that closes during
    // this call.
    m_host.client().syncQuests();
    if (!isShown())
        return;
    ReputationDialogActions actions;
    actions.selectRanking = guardedCall(this, &NoticeScreens::openReputationCharacterMenu);
    m_host.showLiveGameDialog<bool>(
        [client = &m_host.client(), state = ReputationDialogState()] { return reputationDialogModel(*client, state); },
        [kit = m_host.kit(), actions](const ReputationDialogModel& model) -> QWidget* {
            return ReputationDialog(kit, model, actions).build();
        });
}

void NoticeScreens::openReputationCharacterMenu(const FameRankingModel& ranking)
{
    if (isShown())
        (void)showReputationCharacterMenu(ranking);
}

Pending<std::optional<ChatCharacterAction>> NoticeScreens::showReputationCharacterMenu(const FameRankingModel& ranking)
{
    // The host's menu takes a chat message, so the ranking is dressed as one. This method does not
    // test isShown() itself; openReputationCharacterMenu does so for the dialog's callback, and a
    // direct caller has to as well.
    return m_host.showChatCharacterMenu(reputationSenderCard(ranking));
}

// ---- Announcements

void NoticeScreens::showAnnouncementsDialog()
{
    if (!isShown())
        return;
    const QPointer<NoticeScreens> self(this);
    // Runs in three steps: refresh, mark read, open the list. Each path through the replies calls
    // done(), which ends this opening, and a new early return has to do the same. The QPointer
    // turns null if this object is destroyed between the steps.
    m_openings.run(u"announcements"_s, [this, self](std::function<void()> done) {
        // The result is not looked at: after a failed refresh the announcements the client already
        // holds are still marked and listed.
        m_host.client().refreshLocations().then(this, [self, done](Result<void>) {
            if (!self || !self->isShown()) {
                done();
                return;
            }
            GameClient& client = self->m_host.client();
            // A copy, taken before the second wait, so the list shows these entries whatever the
            // client's location becomes meanwhile. Without a location the list is empty and the
            // dialog still opens.
            const QList<AnnouncementModel> announcements =
                client.location() ? client.location()->announcements : QList<AnnouncementModel>();
            client.markAnnouncementsRead(announcements).then(self.data(), [self, announcements, done](Result<void>) {
                // Called before the list opens, so the opening covers the fetching and not the
                // time the list stays on screen, and called even when the page has gone.
                done();
                if (self && self->isShown())
                    self->openAnnouncementList(announcements);
            });
        });
    });
}

void NoticeScreens::openAnnouncementList(const QList<AnnouncementModel>& announcements)
{
    const AnnouncementListDialog dialog(m_host.kit(), announcements,
                                        guardedCall(this, &NoticeScreens::openAnnouncementDetail));
    m_host.showGameDialog<bool>([dialog]() -> QWidget* { return dialog.build(); });
}

void NoticeScreens::openAnnouncementDetail(const AnnouncementModel& announcement)
{
    if (isShown())
        (void)showAnnouncementDetailDialog(announcement);
}

Pending<std::optional<bool>> NoticeScreens::showAnnouncementDetailDialog(const AnnouncementModel& announcement)
{
    if (!isShown())
        return nothingShown<bool>();
    const AnnouncementDetailDialog dialog(m_host.kit(), announcement);
    return m_host.showGameDialog<bool>([dialog]() -> QWidget* { return dialog.build(); });
}

} // namespace ov
