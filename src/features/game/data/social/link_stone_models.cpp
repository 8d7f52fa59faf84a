/*
 * Turns the JSON records for link stones, their holders and the offers to hand one over into plain
 * value structs. A stone reads its holders through the holder reader, and both the holder and the
 * offer leave the nested profile card to readProfileIfObject. No state is kept between calls, and
 * an exception from a field passes straight out, so the caller gets a filled model or none.
 */
#include "features/game/data/social/link_stone_models.h"

namespace ov {

LinkStoneHolderModel LinkStoneHolderModel::fromJson(const Json& object)
{
    return {
        .playerId = json::requireText(object, "player_id"),
        .displayName = json::requireText(object, "display_name"),
        .canManage = json::readBool(object, "can_manage"),
        .isOnline = json::readBool(object, "is_online"),
        .characterProfile = readProfileIfObject(object, "character_profile"),
    };
}

LinkStoneModel LinkStoneModel::fromJson(const Json& object)
{
    // memberCount is taken as sent and not compared with the length of holders, so the two may
    // differ.
    return {
        .id = json::requireText(object, "id"),
        .name = json::requireText(object, "name"),
        .description = json::readText(object, "description"),
        .creatorPlayerId = json::readText(object, "creator_player_id"),
        .memberCount = json::readInteger(object, "member_count"),
        .isMember = json::readBool(object, "is_member"),
        .isCreator = json::readBool(object, "is_creator"),
        .canManage = json::readBool(object, "can_manage"),
        .holders = json::readObjectList(object, "holders", LinkStoneHolderModel::fromJson),
    };
}

LinkStoneRequestModel LinkStoneRequestModel::fromJson(const Json& object)
{
    // Checked for their kind, not kept.
    json::readText(object, "link_stone_id");
    json::readText(object, "link_stone_description");
    json::readText(object, "created_at");
    // No text is required here, unlike in the two readers above, so callers cannot count on a
    // non-empty id.
    return {
        .id = json::readText(object, "id"),
        .linkStoneName = json::readText(object, "link_stone_name"),
        .requesterPlayerId = json::readText(object, "requester_player_id"),
        .requesterDisplayName = json::readText(object, "requester_display_name"),
        .targetPlayerId = json::readText(object, "target_player_id"),
        .canManage = json::readBool(object, "can_manage"),
        .requesterProfile = readProfileIfObject(object, "requester_profile"),
    };
}

} // namespace ov
