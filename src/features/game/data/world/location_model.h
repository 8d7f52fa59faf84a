#pragma once

#include "core/json/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace ov {

// Where a location sits on its region map.
struct LocationMapPositionModel {
    double x = 0.0;
    double y = 0.0;

    static LocationMapPositionModel fromJson(const Json& object);

    friend bool operator==(const LocationMapPositionModel&, const LocationMapPositionModel&) = default;
};

// A travel destination or an activity offered at a location.
struct TargetModel {
    QString id;
    QString name;
    QString targetType;   // the screens tell "monster", "collection" and "chest" apart
    QString activityType; // "travel", "dialogue", "battle", "shop", "market", "collection" or "chest"
    QString subLocationId;
    std::optional<QString> destinationLocationId;
    bool available = true;

    static TargetModel fromJson(const Json& object);

    friend bool operator==(const TargetModel&, const TargetModel&) = default;
};

// An operators' notice shown at a location. The server decides which are
// current: publication times and the enabled flag are checked, not kept.
struct AnnouncementModel {
    QString id;
    QString title;
    QString body;

    static AnnouncementModel fromJson(const Json& object);

    friend bool operator==(const AnnouncementModel&, const AnnouncementModel&) = default;
};

struct LocationModel {
    QString id;
    QString name;
    QList<TargetModel> targets;
    QString regionId = QStringLiteral("elte-region");
    QString regionName = QStringLiteral("エルテ地方");
    QStringList neighborLocationIds;
    std::optional<LocationMapPositionModel> mapPosition;
    std::optional<QString> dungeonParentLocationId;
    std::int64_t dungeonFloorNumber = 0;
    QList<AnnouncementModel> announcements;

    // One target that is not an object, or lacks a required text, fails the
    // whole location.
    static LocationModel fromJson(const Json& object);

    bool isDungeon() const;

    friend bool operator==(const LocationModel&, const LocationModel&) = default;
};

} // namespace ov
