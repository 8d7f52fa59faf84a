#pragma once

#include "core/json/json.h"
#include "core/time/instant.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace ov {

// The outer shape of every frame the server pushes over the WebSocket. Scope
// texts are never absent (empty instead), so handlers compare them with plain
// equality.
struct GameEventModel {
    QString type;
    QString eventId;
    Instant occurredAt;
    QString scopeType;
    QString locationId;
    QString subLocationId;
    QString playerId;
    QString targetPlayerId;
    QString linkStoneId;
    QStringList playerIds;
    // Never null: an event without a payload shares one immutable empty object.
    std::shared_ptr<const Json> payload = emptyPayload();

    // `frame` is taken by value so that a decoded frame handed over with
    // std::move gives up its payload without a copy. Throws JsonTypeError for
    // a missing or wrong-kind value and JsonFormatError for an unparsable time.
    static GameEventModel fromJson(Json frame);

    static std::shared_ptr<const Json> emptyPayload();

    friend bool operator==(const GameEventModel&, const GameEventModel&) = default;
};

} // namespace ov
