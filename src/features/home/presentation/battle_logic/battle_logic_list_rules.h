#pragma once

#include "features/game/data/battle_logic/battle_logic_model.h"
#include "features/game/data/character/character_model.h"

#include <QList>

namespace ov {

// How many sets a character may keep.
inline constexpr qsizetype kMaxBattleLogicSets = 4;

// The sets of a character: its list, or the set in use when the list is
// empty.
QList<BattleLogicModel> battleLogicsFor(const CharacterModel& character);

} // namespace ov
