#pragma once

#include "core/async/pending.h"
#include "features/game/data/shop/trade_models.h"
#include "features/game/data/social/link_stone_models.h"
#include "features/game/data/social/profile_models.h"
#include "features/game/data/social/social_player_models.h"
#include "features/game/data/world/location_model.h"
#include "features/home/presentation/kit/opening_guard.h"

#include <QObject>

#include <optional>

namespace ov {

class HomeFeatureHost;
enum class ChatCharacterAction;

// The requests inbox, the reputation ranking and the announcements. One feature of the home page: its fields and timers live here, its
// operations are members, and it reaches the page, the client and the kit
// through its host (HomeFeatureHost).
class NoticeScreens final : public QObject {
public:
    NoticeScreens(HomeFeatureHost& host, QObject* parent);
    ~NoticeScreens() override;

    // The page goes: timers stop and nothing runs any more.
    void dispose();

    // ---- The requests inbox
    // "申請を確認", following the client; a trade started from it goes on in
    // the trade window once the inbox has closed.
    void showFriendRequestDialog();
    // The requester's profile card, read-only.
    Pending<std::optional<bool>> showFriendRequestProfileDialog(const FriendRequestModel& request);

    // ---- The reputation ranking
    // Asks the server for a fresh quest state and shows "評判", following the
    // client.
    void showReputationDialog();
    // The player action menu for a ranked player.
    Pending<std::optional<ChatCharacterAction>> showReputationCharacterMenu(const FameRankingModel& ranking);

    // ---- Announcements
    // Fetches the locations again, marks every announcement of the location
    // read, then lists them as they were then.
    void showAnnouncementsDialog();
    Pending<std::optional<bool>> showAnnouncementDetailDialog(const AnnouncementModel& announcement);

private:
    bool isShown() const;
    // Takes the incoming trade over and opens its window, when the window
    // could open: otherwise the trade stays the waiting request.
    void startIncomingTrade(const TradeSessionModel& trade);
    // What the inbox and the ranking hand back.
    void acceptFriendRequest(const FriendRequestModel& request);
    void ignoreFriendRequest(const FriendRequestModel& request);
    void acceptLinkStoneRequest(const LinkStoneRequestModel& request);
    void ignoreLinkStoneRequest(const LinkStoneRequestModel& request);
    void openFriendRequestProfile(const FriendRequestModel& request);
    void openReputationCharacterMenu(const FameRankingModel& ranking);
    void saveCharacterComment(const QString& comment);
    void openAnnouncementDetail(const AnnouncementModel& announcement);
    void openAnnouncementList(const QList<AnnouncementModel>& announcements);

    HomeFeatureHost& m_host;
    bool m_disposed = false;
    // The announcements are fetched before they open: one opening at a time.
    OpeningGuard m_openings;
};

} // namespace ov
