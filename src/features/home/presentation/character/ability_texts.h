#pragma once

#include "features/game/data/ability/ability_model.h"

#include <QString>

namespace ov {

// How an ability's power, cost and conditions read on the skill, learned
// ability and shop screens. Pure functions of the record.

// Attack and CP recovery magic scale with the caster's force; everything
// else has a fixed effect amount.
bool usesForcePower(const AbilityModel& ability);
// The force multiplier or the effect amount, whichever the ability uses.
double abilityPowerValue(const AbilityModel& ability);
// A whole value as the digits of that whole number (2.0 is "2", never with
// an exponent, however large); otherwise the shortest text that reads back
// as the same number (1.5, 0.75).
QString formatAbilityPowerValue(const AbilityModel& ability);
// "理力倍率" for a force multiplier, else "効果量".
QString abilityPowerLabel(const AbilityModel& ability);
// The empty text without an ability, else what its use requires.
QString abilityRequirementText(const AbilityModel* ability);
bool isNonCombatAbility(const AbilityModel& ability);

} // namespace ov
