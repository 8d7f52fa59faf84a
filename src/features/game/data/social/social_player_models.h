#pragma once

#include "core/json/json.h"
#include "features/game/data/social/profile_models.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace ov {

// A player present in the player's location or sub-location room; also a
// participant of a direct chat. The session also builds members directly
// (a direct-chat partner known only by id), naming only what it knows.
struct MemberModel {
    QString playerId{};
    QString displayName{};
    QString iconImageId{};
    QString iconBackgroundColor{};
    QString title{};
    QString currentLocationName{};
    std::int64_t currentCp = 0;
    std::int64_t maxCp = 0;

    // Throws when "player_id" or "display_name" is not text.
    static MemberModel fromJson(const Json& object);

    friend bool operator==(const MemberModel&, const MemberModel&) = default;
};

// A player in the friend list or the block list.
struct SocialPlayerModel {
    QString playerId{};
    QString displayName{};
    bool isOnline = false;
    std::optional<ChatCharacterProfileModel> characterProfile{};

    static SocialPlayerModel fromJson(const Json& object);

    friend bool operator==(const SocialPlayerModel&, const SocialPlayerModel&) = default;
};

// A request by the requester to become friends with the target.
struct FriendRequestModel {
    QString id{};
    QString requesterPlayerId{};
    QString requesterDisplayName{};
    QString targetPlayerId{};
    std::optional<ChatCharacterProfileModel> requesterProfile{};

    static FriendRequestModel fromJson(const Json& object);

    friend bool operator==(const FriendRequestModel&, const FriendRequestModel&) = default;
};

} // namespace ov
