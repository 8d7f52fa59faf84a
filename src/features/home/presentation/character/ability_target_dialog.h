#pragma once

#include "features/game/data/character/character_model.h"
#include "features/game/data/social/social_player_models.h"
#include "features/home/presentation/kit/kit_services.h"

#include <QList>
#include <QString>

#include <functional>

namespace ov {

class FramedDialog;

// The player's own id, or "preview" without a character.
QString abilityTargetOwnPlayerId(const CharacterModel* character);

// Who a recovery can be cast on: the players present (a later entry with
// the same id wins) and the player, whose own entry takes the character's
// live CP over the member list's possibly older figure; by player id.
QList<MemberModel> nonCombatAbilityTargets(const CharacterModel* character, const QList<MemberModel>& members);

// The choice of target for `ability` among `targets` as they were when it
// opened. A chosen card closes it with the player id; 閉じる without one.
FramedDialog* buildAbilityTargetDialog(const KitServices& kit, const AbilityModel& ability,
                                       const QList<MemberModel>& targets, const QString& ownPlayerId);

} // namespace ov
