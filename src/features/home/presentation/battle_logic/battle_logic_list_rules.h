#pragma once

#include "features/game/data/battle_logic/battle_logic_model.h"
#include "features/game/data/character/character_model.h"

#include <QList>
#include <QString>

#include <optional>

namespace ov {

// How many sets a character may keep.
inline constexpr qsizetype kMaxBattleLogicSets = 4;

// The sets of a character: its list, or the set in use when the list is
// empty.
QList<BattleLogicModel> battleLogicsFor(const CharacterModel& character);

// The set the player chose in the list, shown as chosen until the session's
// own selection moves on: then the session's word wins.
struct BattleLogicListChoice {
    std::optional<QString> activeLogicId;
    QString sessionSelectionAtChoice;
};

// What the list shows at one moment.
struct BattleLogicListView {
    QList<BattleLogicModel> logics;
    QString selectedLogicId;
    bool battleActive = false;

    friend bool operator==(const BattleLogicListView&, const BattleLogicListView&) = default;

    bool canAdd() const { return logics.size() < kMaxBattleLogicSets; }
};

// The list for the session's character, or for the sets it was opened with
// while the session has none. A choice whose session selection has since
// moved is dropped from `choice` for good.
BattleLogicListView battleLogicListView(const std::optional<CharacterModel>& character,
                                        const QList<BattleLogicModel>& openingLogics,
                                        const QString& openingSelectedLogicId, BattleLogicListChoice& choice,
                                        bool battleActive);

} // namespace ov
