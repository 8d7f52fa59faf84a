#pragma once

#include <QColor>

namespace ov {

// The effect painted over the monster for one action, in this index order.
enum class BattleActionVisualType { attackHit, skillHit, magicCast, magicHit };

// A new one is made for every animated action, so its painter can tell two
// equal-looking actions apart.
struct BattleActionVisual {
    BattleActionVisualType type = BattleActionVisualType::attackHit;
    QColor color;
};

} // namespace ov
