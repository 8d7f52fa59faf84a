#pragma once

#include "features/game/data/chat/chat_message_model.h"
#include "features/game/data/quest/quest_state_model.h"
#include "features/game/data/shop/trade_models.h"
#include "features/game/data/social/profile_models.h"
#include "features/game/data/social/social_player_models.h"

#include <QString>

#include <cstdint>
#include <optional>

// The rules of the requests inbox, the reputation ranking and the
// announcement toast that need no widget.

namespace ov {

// The toast that tells the player unread announcements wait.
QString startupAnnouncementText();

// The region the reputation dialog names: the location's region name unless
// blank, else the quest state's region id.
QString reputationRegionText(const QString& regionName, const QuestStateModel& questState);
// "ランキング対象外" below rank 1, else the rank and "位".
QString reputationOwnRankText(std::int64_t rank);
// The figures of a quest state the reputation dialog shows around its
// ranking, and nothing else of it (the ranking is its list's rows).
QuestStateModel reputationFigures(const QuestStateModel& questState);
// The card a ranked player is handed to the player action menu with.
ChatMessageModel reputationSenderCard(const FameRankingModel& ranking);

// The requester's profile card, or a starter card carrying the requester's
// name when the request came without one.
ChatCharacterProfileModel friendRequestProfile(const FriendRequestModel& request);

// The other player of a trade taken over from the inbox: the first
// participant who is not the player, none when there is no such player or
// its id is empty.
std::optional<MemberModel> incomingTradePartner(const TradeSessionModel& trade, const QString& ownPlayerId);

} // namespace ov
