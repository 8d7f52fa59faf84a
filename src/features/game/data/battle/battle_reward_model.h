#pragma once

#include "core/json/json.h"

#include <QList>
#include <QString>

#include <cstdint>

namespace ov {

struct BattleRewardItemModel {
    QString itemId;
    QString name;
    std::int64_t quantity = 0;

    static BattleRewardItemModel fromJson(const Json& object);

    friend bool operator==(const BattleRewardItemModel&, const BattleRewardItemModel&) = default;
};

// What a finished battle gave.
struct BattleRewardModel {
    std::int64_t experience = 0;
    std::int64_t silver = 0;
    QList<BattleRewardItemModel> items;

    // Older servers sent the silver under "gold"; it counts only when
    // "silver" itself is absent or null.
    static BattleRewardModel fromJson(const Json& object);

    friend bool operator==(const BattleRewardModel&, const BattleRewardModel&) = default;
};

} // namespace ov
