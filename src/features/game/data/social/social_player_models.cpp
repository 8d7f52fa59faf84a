/*
 * Reads the players met in rooms, friend and block lists, and friend requests from JSON. Room
 * members carry their icon, title and place as flat fields, while the other two records hold an
 * optional nested card read by readProfileIfObject. Each reader works on its own and keeps nothing
 * between calls.
 */
#include "features/game/data/social/social_player_models.h"

namespace ov {

MemberModel MemberModel::fromJson(const Json& object)
{
    // currentCp is not clamped to maxCp, so code that divides one by the other must handle a
    // maximum of 0.
    return {
        .playerId = json::requireText(object, "player_id"),
        .displayName = json::requireText(object, "display_name"),
        .iconImageId = json::readText(object, "icon_image_id"),
        .iconBackgroundColor = json::readText(object, "icon_background_color"),
        .title = json::readText(object, "title"),
        .currentLocationName = json::readText(object, "current_location_name"),
        .currentCp = json::readTruncated(object, "current_cp"),
        .maxCp = json::readTruncated(object, "max_cp"),
    };
}

SocialPlayerModel SocialPlayerModel::fromJson(const Json& object)
{
    // The id and name are not required here, unlike for a room member.
    return {
        .playerId = json::readText(object, "player_id"),
        .displayName = json::readText(object, "display_name"),
        .isOnline = json::readBool(object, "is_online"),
        .characterProfile = readProfileIfObject(object, "character_profile"),
    };
}

FriendRequestModel FriendRequestModel::fromJson(const Json& object)
{
    json::readText(object, "created_at"); // not kept, but a wrong kind still fails
    return {
        .id = json::readText(object, "id"),
        .requesterPlayerId = json::readText(object, "requester_player_id"),
        .requesterDisplayName = json::readText(object, "requester_display_name"),
        .targetPlayerId = json::readText(object, "target_player_id"),
        .requesterProfile = readProfileIfObject(object, "requester_profile"),
    };
}

} // namespace ov
