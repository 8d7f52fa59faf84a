#pragma once

#include "core/json/json.h"

#include <QString>

#include <cstdint>

namespace ov {

// A status effect on a battle participant or enemy. Built from its five
// fields too, for effects the client shows outside battle (poison).
struct BattleEffectModel {
    QString id; // "damage_over_time" is poison, "paralysis" is paralysis
    QString name;
    QString element = QStringLiteral("none");
    std::int64_t remainingTurns = 0;
    std::int64_t remainingUses = 0;

    static BattleEffectModel fromJson(const Json& object);

    // Poison always reads 毒, whatever the server calls it.
    QString displayName() const;

    friend bool operator==(const BattleEffectModel&, const BattleEffectModel&) = default;
};

// The badge text: the name, then the turns (or, without turns, the uses) left
// in full-width parentheses.
QString battleEffectLabel(const BattleEffectModel& effect);

} // namespace ov
