#pragma once

#include "core/json/json.h"
#include "features/game/data/social/profile_models.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace ov {

// One holder of a link stone.
struct LinkStoneHolderModel {
    QString playerId{};
    QString displayName{};
    bool canManage = false;
    bool isOnline = false;
    std::optional<ChatCharacterProfileModel> characterProfile{};

    // Throws when "player_id" or "display_name" is not text.
    static LinkStoneHolderModel fromJson(const Json& object);

    friend bool operator==(const LinkStoneHolderModel&, const LinkStoneHolderModel&) = default;
};

// A link stone: a player group with a chat channel of its own.
struct LinkStoneModel {
    QString id{}; // also the key of its chat
    QString name{};
    QString description{};
    QString creatorPlayerId{};
    std::int64_t memberCount = 0;
    bool isMember = false;
    bool isCreator = false;
    bool canManage = false;
    QList<LinkStoneHolderModel> holders{}; // in the order sent

    // Throws when "id" or "name" is not text, or when one holder fails.
    static LinkStoneModel fromJson(const Json& object);

    friend bool operator==(const LinkStoneModel&, const LinkStoneModel&) = default;
};

// An offer by the requester to hand a link stone to the target player.
struct LinkStoneRequestModel {
    QString id{};
    QString linkStoneName{};
    QString requesterPlayerId{};
    QString requesterDisplayName{};
    QString targetPlayerId{};
    bool canManage = false; // the manage right comes with the stone
    std::optional<ChatCharacterProfileModel> requesterProfile{};

    static LinkStoneRequestModel fromJson(const Json& object);

    friend bool operator==(const LinkStoneRequestModel&, const LinkStoneRequestModel&) = default;
};

} // namespace ov
