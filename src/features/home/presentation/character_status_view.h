#pragma once

#include "features/game/data/battle/battle_effect_model.h"
#include "features/game/data/battle/battle_model.h"
#include "features/game/data/character/character_model.h"
#include "features/game/data/quest/quest_state_model.h"

#include <QColor>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace ov {

// The player's own participant in `battle`: the first whose player id is the
// character's; none without a character, a battle or a match.
std::optional<BattleParticipantModel> currentBattleParticipant(const std::optional<CharacterModel>& character,
                                                               const std::optional<BattleModel>& battle);

// The poison the status window shows outside battle, made on the spot.
BattleEffectModel poisonEffect();

// What the status window shows for a character, worked out from the live
// state; two equal views draw the same.
struct CharacterStatusView {
    QString iconImageId;
    QColor iconColor;
    QString title; // empty: no title line
    QString displayName;
    std::int64_t battleLevel = 0;
    std::int64_t craftLevel = 0;
    QString goldText;
    QString silverText;
    std::int64_t cpShown = 0;
    std::int64_t maxShown = 1;
    double fill = 0;
    QColor cpColor;
    // A battle exists (in its scene or not): the battle line is shown.
    bool showsBattleLine = false;
    // The participant's logic set, for the battle line.
    std::optional<QString> logicSetName;
    QList<BattleEffectModel> effects;

    QString cpText() const;
    bool operator==(const CharacterStatusView& other) const;
};

CharacterStatusView characterStatusView(const CharacterModel& character, const std::optional<BattleModel>& battle,
                                        const std::optional<QuestStateModel>& questState, bool isBattleScene);

} // namespace ov
