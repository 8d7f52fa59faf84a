/*
 * Builds the profile card, the regional fame entries inside it and the rows of a fame ranking from
 * JSON. The card reader runs the regional reader over its "fame" list. Ranking rows reach the card
 * through readProfileIfObject, which the readers of other player records share, so a change there
 * affects them too.
 */
#include "features/game/data/social/profile_models.h"

namespace ov {

RegionalFameModel RegionalFameModel::fromJson(const Json& object)
{
    json::readText(object, "region_name"); // not kept, but a wrong kind still fails
    return {
        .regionId = json::readText(object, "region_id"),
        .fame = json::readTruncated(object, "fame"),
    };
}

ChatCharacterProfileModel ChatCharacterProfileModel::fromJson(const Json& object)
{
    // Each field is named here, so the initialisers in the header play no part. The fallback 1 for
    // both levels has to be kept in step with them: a card without "battle_level" gives level 1.
    return {
        .name = json::readText(object, "name"),
        .characterImageId = json::readText(object, "character_image_id"),
        .iconImageId = json::readText(object, "icon_image_id"),
        .iconBackgroundColor = json::readText(object, "icon_background_color"),
        .battleLevel = json::readTruncated(object, "battle_level", 1),
        .craftLevel = json::readTruncated(object, "craft_level", 1),
        .title = json::readText(object, "title"),
        .comment = json::readText(object, "comment"),
        .currentLocationName = json::readText(object, "current_location_name"),
        .fame = json::readObjectList(object, "fame", RegionalFameModel::fromJson),
    };
}

FameRankingModel FameRankingModel::fromJson(const Json& object)
{
    // The rank is the server's number, not the row's position in a list.
    return {
        .rank = json::readTruncated(object, "rank"),
        .playerId = json::readText(object, "player_id"),
        .displayName = json::readText(object, "display_name"),
        .fame = json::readTruncated(object, "fame"),
        .isOnline = json::readBool(object, "is_online"),
        .characterProfile = readProfileIfObject(object, "character_profile"),
    };
}

std::optional<ChatCharacterProfileModel> readProfileIfObject(const Json& object, std::string_view key)
{
    return json::readRecordIfObject(object, key, ChatCharacterProfileModel::fromJson);
}

} // namespace ov
