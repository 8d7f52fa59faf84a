#include "features/home/presentation/battle_logic/battle_logic_list_rules.h"

#include <algorithm>

namespace ov {

QList<BattleLogicModel> battleLogicsFor(const CharacterModel& character)
{
    if (character.battleLogics.isEmpty())
        return {character.battleLogic};
    return character.battleLogics;
}

BattleLogicListView battleLogicListView(const std::optional<CharacterModel>& character,
                                        const QList<BattleLogicModel>& openingLogics,
                                        const QString& openingSelectedLogicId, BattleLogicListChoice& choice,
                                        bool battleActive)
{
    BattleLogicListView view;
    view.battleActive = battleActive;
    view.logics = character ? battleLogicsFor(*character) : openingLogics;
    view.selectedLogicId = character ? character->battleLogic.logicId : openingSelectedLogicId;
    // Without a character the session says nothing new about its choice.
    if (character && choice.activeLogicId && view.selectedLogicId != choice.sessionSelectionAtChoice)
        choice.activeLogicId.reset();
    if (choice.activeLogicId) {
        const QString& chosen = *choice.activeLogicId;
        const bool listed = std::any_of(view.logics.cbegin(), view.logics.cend(),
                                        [&chosen](const BattleLogicModel& logic) { return logic.logicId == chosen; });
        if (listed)
            view.selectedLogicId = chosen;
    }
    return view;
}

} // namespace ov
