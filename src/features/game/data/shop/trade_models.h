#pragma once

#include "core/json/json.h"
#include "features/game/data/item/inventory_item_model.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace ov {

// One side of a direct trade.
struct TradeParticipantModel {
    QString playerId{};
    QString displayName{};
    std::optional<InventoryItemModel> item{}; // the offered stack, with the offered quantity
    std::int64_t silver = 0;
    bool ready = false; // this side has confirmed

    static TradeParticipantModel fromJson(const Json& object);

    friend bool operator==(const TradeParticipantModel&, const TradeParticipantModel&) = default;
};

// A direct trade between two players.
struct TradeSessionModel {
    QString tradeId{};
    QList<TradeParticipantModel> participants{};
    QString status = QStringLiteral("active"); // the session marks its own placeholder "opening"
    QString message{};

    // An unreadable expiry does not fail a trade: the client never uses it.
    static TradeSessionModel fromJson(const Json& object);

    bool isActive() const;
    // The first participant with that player id.
    std::optional<TradeParticipantModel> participantFor(const QString& playerId) const;

    friend bool operator==(const TradeSessionModel&, const TradeSessionModel&) = default;
};

// An offer to exchange items.
struct ExchangeOfferModel {
    QString id{};
    QString senderPlayerId{};
    QString senderName{};
    QString targetPlayerId{};
    QList<InventoryItemModel> offeredItems{};
    QList<InventoryItemModel> requestedItems{};

    // Fails unless "id" is text and "expires_at" is an ISO 8601 time.
    static ExchangeOfferModel fromJson(const Json& object);

    friend bool operator==(const ExchangeOfferModel&, const ExchangeOfferModel&) = default;
};

} // namespace ov
