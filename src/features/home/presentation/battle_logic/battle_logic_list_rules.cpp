/*
 * Gives callers a list that is never empty, so lookups need no empty case.
 */
#include "features/home/presentation/battle_logic/battle_logic_list_rules.h"

namespace ov {

QList<BattleLogicModel> battleLogicsFor(const CharacterModel& character)
{
    if (character.battleLogics.isEmpty())
        return {character.battleLogic};
    return character.battleLogics;
}

} // namespace ov
