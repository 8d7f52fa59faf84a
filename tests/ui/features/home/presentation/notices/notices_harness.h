#pragma once

#include "../social/social_harness.h"
#include "features/home/presentation/kit/list_cards.h"
#include "features/home/presentation/notices/notice_screens.h"

#include <QScrollArea>
#include <QScrollBar>

namespace ov::test {

// Requests as the server writes them, addressed to the fixture's player.
inline Json friendRequestJson(const QString& id, const QString& requester, const Json& profile = Json())
{
    Json request = Json::object();
    request["id"] = json::toJsonText(id);
    request["requester_player_id"] = json::toJsonText(u"from-"_qs + id);
    request["requester_display_name"] = json::toJsonText(requester);
    request["target_player_id"] = "player-1";
    if (!profile.is_null())
        request["requester_profile"] = profile;
    return request;
}

inline Json linkStoneRequestJson(const QString& id, const QString& stoneName, const QString& requester,
                                 bool canManage)
{
    Json request = Json::object();
    request["id"] = json::toJsonText(id);
    request["link_stone_name"] = json::toJsonText(stoneName);
    request["requester_player_id"] = json::toJsonText(u"from-"_qs + id);
    request["requester_display_name"] = json::toJsonText(requester);
    request["target_player_id"] = "player-1";
    request["can_manage"] = canManage;
    return request;
}

inline Json participantJson(const QString& playerId, const QString& name)
{
    Json participant = Json::object();
    participant["player_id"] = json::toJsonText(playerId);
    participant["display_name"] = json::toJsonText(name);
    participant["silver"] = 0;
    participant["ready"] = false;
    return participant;
}

// A trade another player opened with the fixture's player.
inline Json incomingTradeJson(const QString& tradeId, const QString& partnerId = u"player-2"_qs,
                              const QString& partnerName = u"ボブ"_qs)
{
    Json trade = Json::object();
    trade["trade_id"] = json::toJsonText(tradeId);
    Json participants = Json::array();
    participants.push_back(participantJson(partnerId, partnerName));
    participants.push_back(participantJson(u"player-1"_qs, u"アリス"_qs));
    trade["participants"] = participants;
    trade["status"] = "active";
    return trade;
}

// The home page over a connected client, with what the notices need.
class NoticesHarness : public SocialHarness {
public:
    NoticeScreens& notices() const { return HomePageStateProbe::of(*page).notices(); }

    // Clicks the entry of the list card `key` in the top dialog.
    bool tapListCard(const QString& key)
    {
        auto* card = inDialog<ListCard>(key);
        if (!card || !card->isVisible())
            return false;
        sendClick(card->entry());
        GameSessionFixture::drainEvents();
        settle();
        return true;
    }

    // Whether `key` is shown in the top dialog.
    bool shows(const QString& key) const
    {
        QWidget* widget = inDialog(key);
        return widget && widget->isVisible();
    }
};

} // namespace ov::test
