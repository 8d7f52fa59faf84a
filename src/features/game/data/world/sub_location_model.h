#pragma once

#include "core/json/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace ov {

struct NPCMenuItemModel {
    QString id;
    bool enabled = true;

    // The server's "label" is checked but not kept: the screens name entries.
    static NPCMenuItemModel fromJson(const Json& object);

    friend bool operator==(const NPCMenuItemModel&, const NPCMenuItemModel&) = default;
};

struct NPCModel {
    QString id;
    QString name;
    QString imageId;
    QStringList dialogue;
    QList<NPCMenuItemModel> menu;
    QStringList questIds;

    static NPCModel fromJson(const Json& object);

    friend bool operator==(const NPCModel&, const NPCModel&) = default;
};

// A chest opened with a skill. Unavailable unless the server says otherwise.
struct ChestPointModel {
    QString id;
    QString name;
    QString unlockingSkillId;
    QString unlockingSkillName;
    std::int64_t unlockingSkillLevel = 0;
    std::int64_t remainingQuantity = 0;
    bool available = false;

    static ChestPointModel fromJson(const Json& object);

    friend bool operator==(const ChestPointModel&, const ChestPointModel&) = default;
};

// A gathering point. Unavailable unless the server says otherwise.
struct CollectionPointModel {
    QString id;
    QString name;
    QString skillId;
    QString skillName;
    QString requiredToolSkillId;
    std::int64_t skillLevel = 0;
    std::int64_t difficulty = 1;
    std::int64_t remainingQuantity = 0;
    bool available = false;

    static CollectionPointModel fromJson(const Json& object);

    friend bool operator==(const CollectionPointModel&, const CollectionPointModel&) = default;
};

// The room the character is in. Also built field by field, to replace its
// chest or collection point.
struct SubLocationModel {
    QString id;
    QString locationId;
    QString targetId;
    QString name;
    QString activityType;
    bool available = true;
    QString backgroundId;
    std::optional<NPCModel> npc;
    std::optional<CollectionPointModel> collection;
    std::optional<ChestPointModel> chest;

    static SubLocationModel fromJson(const Json& object);

    friend bool operator==(const SubLocationModel&, const SubLocationModel&) = default;
};

} // namespace ov
