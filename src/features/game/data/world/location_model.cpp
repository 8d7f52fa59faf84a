/*
 * Reads a location with its map position, targets and announcements from JSON.
 * LocationModel::fromJson drives the other readers, handing them over as functions for the nested
 * records. How much a bad value costs depends on the reader chosen for its key: the strict ones
 * fail the whole location, the others have a fallback.
 */
#include "features/game/data/world/location_model.h"

namespace ov {

using namespace Qt::StringLiterals;

LocationMapPositionModel LocationMapPositionModel::fromJson(const Json& object)
{
    return {
        .x = json::readReal(object, "x"),
        .y = json::readReal(object, "y"),
    };
}

TargetModel TargetModel::fromJson(const Json& object)
{
    // The destination stays optional, so a target without one can be told from a target that names
    // a place.
    return {
        .id = json::requireText(object, "id"),
        .name = json::requireText(object, "name"),
        .targetType = json::requireText(object, "target_type"),
        .activityType = json::requireText(object, "activity_type"),
        .subLocationId = json::readText(object, "sub_location_id"),
        .destinationLocationId = json::readOptionalText(object, "destination_location_id"),
        .available = json::readBool(object, "available", true),
    };
}

AnnouncementModel AnnouncementModel::fromJson(const Json& object)
{
    // Dates that do not parse would only mean the epoch; a value that is not
    // text at all is a broken record.
    json::readOptionalText(object, "published_at");
    json::readOptionalText(object, "expires_at");
    // requireBool insists on a value, so the guard is what lets an announcement leave "enabled"
    // out.
    if (json::isPresent(object, "enabled"))
        json::requireBool(object, "enabled");
    return {
        .id = json::readText(object, "id"),
        .title = json::readText(object, "title"),
        .body = json::readText(object, "body"),
    };
}

LocationModel LocationModel::fromJson(const Json& object)
{
    // Targets use the strict list reader and announcements the ordinary one. The region id and
    // name fall back separately: a record with "region_id" set to "north" and no "region_name"
    // gets the id "north" with the default name エルテ地方, so the two should be sent together.
    LocationModel location{
        .id = json::requireText(object, "id"),
        .name = json::requireText(object, "name"),
        .targets = json::readStrictObjectList(object, "targets", &TargetModel::fromJson),
        .regionId = json::readText(object, "region_id", u"elte-region"_s),
        .regionName = json::readText(object, "region_name", u"エルテ地方"_s),
        .neighborLocationIds = json::readTextList(object, "neighbor_location_ids"),
        .mapPosition = json::readRecordIfObject(object, "map_position", &LocationMapPositionModel::fromJson),
        .dungeonParentLocationId = json::readOptionalText(object, "dungeon_parent_location_id"),
        .dungeonFloorNumber = json::readInteger(object, "dungeon_floor_number"),
        .announcements = json::readObjectList(object, "announcements", &AnnouncementModel::fromJson),
    };
    // Checked though never shown: the server always sends both kinds right.
    json::requireText(object, "description");
    json::readOptionalInteger(object, "member_count");
    return location;
}

bool LocationModel::isDungeon() const
{
    // The parent id alone decides, and dungeonFloorNumber is not consulted. An id sent as ""
    // counts as no parent, and testing the optional first keeps the dereference valid.
    return dungeonParentLocationId && !dungeonParentLocationId->isEmpty();
}

} // namespace ov
