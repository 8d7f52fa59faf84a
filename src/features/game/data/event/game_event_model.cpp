/*
 * Turns one decoded event frame into a GameEventModel: the envelope texts and the time must be
 * present, scope texts may be missing, and the payload subtree is moved out of the frame as the
 * last step.
 */
#include "features/game/data/event/game_event_model.h"

#include "core/json/json_frame.h"

namespace ov {

std::shared_ptr<const Json> GameEventModel::emptyPayload()
{
    // The defaulted operator== compares payload pointers, not the JSON behind them, so sharing
    // this one object is what lets two events without a payload be equal.
    static const std::shared_ptr<const Json> empty = std::make_shared<const Json>(Json::object());
    return empty;
}

GameEventModel GameEventModel::fromJson(Json frame)
{
    json::requireObject(frame, "event");

    // The order of the checks decides which failure a broken frame reports.
    const Json& scope = json::readObjectOrEmpty(frame, "scope");

    QString type = json::requireText(frame, "type");
    QString eventId = json::requireText(frame, "event_id");
    const QString occurredAtText = json::requireText(frame, "occurred_at");
    const std::optional<Instant> occurredAt = Instant::parseIso8601(occurredAtText);
    if (!occurredAt)
        throw JsonFormatError("occurred_at: not an ISO 8601 date-time");

    GameEventModel event;
    event.type = std::move(type);
    event.eventId = std::move(eventId);
    event.occurredAt = *occurredAt;
    event.scopeType = json::readText(scope, "type");
    event.locationId = json::readText(scope, "location_id");
    event.subLocationId = json::readText(scope, "sub_location_id");
    event.playerId = json::readText(scope, "player_id");
    event.targetPlayerId = json::readText(scope, "target_player_id");
    event.linkStoneId = json::readText(scope, "link_stone_id");
    event.playerIds = json::readTextList(scope, "player_ids");

    // The check comes first because operator[] on a mutable object would insert a missing key.
    if (json::readOptionalObject(frame, "payload"))
        event.payload = json::shareTree(std::move(frame["payload"]));
    return event;
}

} // namespace ov
