/*
 * Reads a sub-location and what it may contain, an NPC, a collection point or a chest, from JSON.
 * SubLocationModel::fromJson is the entry point and passes the other readers along for the nested
 * records, which stay empty when their key holds no object. The room's own ids, name and activity
 * type are required, while the nested records ask for no text and use fallbacks.
 */
#include "features/game/data/world/sub_location_model.h"

namespace ov {

namespace {

// Checked though not kept by the point records.
void checkPointExtras(const Json& object)
{
    // The results are dropped on purpose; the calls are here to throw on a wrong kind.
    json::readOptionalText(object, "description");
    json::readOptionalTruncated(object, "stock_quantity");
}

} // namespace

NPCMenuItemModel NPCMenuItemModel::fromJson(const Json& object)
{
    json::readOptionalText(object, "label");
    // An entry without "enabled" counts as enabled, the reverse of "available" on the points
    // below.
    return {
        .id = json::readText(object, "id"),
        .enabled = json::readBool(object, "enabled", true),
    };
}

NPCModel NPCModel::fromJson(const Json& object)
{
    return {
        .id = json::readText(object, "id"),
        .name = json::readText(object, "name"),
        .imageId = json::readText(object, "image_id"),
        .dialogue = json::readTextList(object, "dialogue"),
        .menu = json::readObjectList(object, "menu", &NPCMenuItemModel::fromJson),
        .questIds = json::readTextList(object, "quest_ids"),
    };
}

ChestPointModel ChestPointModel::fromJson(const Json& object)
{
    // Built before the extras are checked, so a bad chest field is reported ahead of a bad
    // description.
    ChestPointModel chest{
        .id = json::readText(object, "id"),
        .name = json::readText(object, "name"),
        .unlockingSkillId = json::readText(object, "unlocking_skill_id"),
        .unlockingSkillName = json::readText(object, "unlocking_skill_name"),
        .unlockingSkillLevel = json::readTruncated(object, "unlocking_skill_level"),
        .remainingQuantity = json::readTruncated(object, "remaining_quantity"),
        .available = json::readBool(object, "available", false),
    };
    checkPointExtras(object);
    return chest;
}

CollectionPointModel CollectionPointModel::fromJson(const Json& object)
{
    // A missing difficulty becomes 1, matching the header's initialiser, whereas the skill level
    // and remaining quantity pass no fallback of their own.
    CollectionPointModel point{
        .id = json::readText(object, "id"),
        .name = json::readText(object, "name"),
        .skillId = json::readText(object, "skill_id"),
        .skillName = json::readText(object, "skill_name"),
        .requiredToolSkillId = json::readText(object, "required_tool_skill_id"),
        .skillLevel = json::readTruncated(object, "skill_level"),
        .difficulty = json::readTruncated(object, "difficulty", 1),
        .remainingQuantity = json::readTruncated(object, "remaining_quantity"),
        .available = json::readBool(object, "available", false),
    };
    checkPointExtras(object);
    return point;
}

SubLocationModel SubLocationModel::fromJson(const Json& object)
{
    // The three contents are read independently and not matched against activityType, so callers
    // must test the optional they need. Availability is separate too: a room and a chest that both
    // leave out "available" give an available room with an unavailable chest.
    return {
        .id = json::requireText(object, "id"),
        .locationId = json::requireText(object, "location_id"),
        .targetId = json::requireText(object, "target_id"),
        .name = json::requireText(object, "name"),
        .activityType = json::requireText(object, "activity_type"),
        .available = json::readBool(object, "available", true),
        .backgroundId = json::readText(object, "background_id"),
        .npc = json::readRecordIfObject(object, "npc", &NPCModel::fromJson),
        .collection = json::readRecordIfObject(object, "collection", &CollectionPointModel::fromJson),
        .chest = json::readRecordIfObject(object, "chest", &ChestPointModel::fromJson),
    };
}

} // namespace ov
