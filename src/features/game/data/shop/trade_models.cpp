/*
 * Reads direct trades and exchange offers from JSON. A trade session takes its participants
 * through their own reader and then answers questions about its status and sides. The two differ
 * in strictness about expiry: a trade checks only the kind of the value, while an offer must carry
 * a time that parses.
 */
#include "features/game/data/shop/trade_models.h"

#include "core/time/instant.h"

namespace ov {

using namespace Qt::StringLiterals;

TradeParticipantModel TradeParticipantModel::fromJson(const Json& object)
{
    // The offered silver may come under the older key "gold"; the number is used unchanged.
    return {
        .playerId = json::readText(object, "player_id"),
        .displayName = json::readText(object, "display_name"),
        .item = json::readRecordIfObject(object, "item", InventoryItemModel::fromJson),
        .silver = json::readTruncated(object, json::keyOrLegacy(object, "silver", "gold")),
        .ready = json::readBool(object, "ready"),
    };
}

TradeSessionModel TradeSessionModel::fromJson(const Json& object)
{
    // Checked for their kind, not kept.
    json::readOptionalText(object, "expires_at");
    json::readText(object, "location_id");
    // "active" is the fallback for the status, so a session sent without one passes isActive.
    return {
        .tradeId = json::readText(object, "trade_id"),
        .participants = json::readObjectList(object, "participants", TradeParticipantModel::fromJson),
        .status = json::readText(object, "status", u"active"_s),
        .message = json::readText(object, "message"),
    };
}

bool TradeSessionModel::isActive() const
{
    return status == u"active";
}

std::optional<TradeParticipantModel> TradeSessionModel::participantFor(const QString& playerId) const
{
    // The result is a copy, so changing it does not change the session.
    for (const TradeParticipantModel& participant : participants) {
        if (participant.playerId == playerId)
            return participant;
    }
    return std::nullopt;
}

ExchangeOfferModel ExchangeOfferModel::fromJson(const Json& object)
{
    const QString id = json::requireText(object, "id");
    // The time is parsed only as a test and then dropped, before either item list is read.
    if (!Instant::parseIso8601(json::requireText(object, "expires_at")))
        throw JsonFormatError("expires_at: not an ISO 8601 date-time");
    return {
        .id = id,
        .senderPlayerId = json::readText(object, "sender_player_id"),
        .senderName = json::readText(object, "sender_name"),
        .targetPlayerId = json::readText(object, "target_player_id"),
        .offeredItems = json::readObjectList(object, "offered_items", InventoryItemModel::fromJson),
        .requestedItems = json::readObjectList(object, "requested_items", InventoryItemModel::fromJson),
    };
}

} // namespace ov
