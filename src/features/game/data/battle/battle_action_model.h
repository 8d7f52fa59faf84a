#pragma once

#include "core/json/json.h"
#include "core/time/instant.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace ov {

// One entry of the battle log.
struct BattleActionModel {
    QString battleId;
    QString actorType; // "character" or "monster"
    QString actorId;
    QString actorName;
    QString actionId;
    QString actionName;
    QString message; // a finished line from the server; wins over composing one
    QString targetType;
    QString targetId;
    QString targetName;
    QStringList targetIds;
    QStringList targetNames; // in the order of `damages`
    QList<std::int64_t> damages;
    QString element = QStringLiteral("none");
    std::int64_t damage = 0; // single target, and the fallback for missing `damages`
    std::int64_t recovery = 0;
    std::int64_t selfFatigue = 0;
    Instant occurredAt;

    static BattleActionModel fromJson(const Json& object);

    // The log line: the server's message when it sent one, otherwise composed
    // from the actor, action, targets and numbers.
    QString displayMessage() const;

    friend bool operator==(const BattleActionModel&, const BattleActionModel&) = default;
};

} // namespace ov
