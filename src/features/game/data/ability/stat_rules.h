#pragma once

#include <QList>
#include <QStringView>

#include <cstdint>

namespace ov {

struct AbilityModel;

// The bonus a base stat gives: nothing for 0 or less, else one point per
// started ten (1 to 10 give 1, 11 gives 2).
std::int64_t characterStatPowerBonus(std::int64_t stat);

// The action delay shortened by 100 ms per point of agility, never below 0.
// No delay stays no delay, and agility of 0 or less changes nothing.
std::int64_t characterStatAdjustedDelay(std::int64_t delay, std::int64_t agility);

// The sum of the effect powers of the passive abilities with exactly this
// effect type; abilities whose power is 0 or less add nothing.
std::int64_t passiveAbilityEffectPower(const QList<AbilityModel>& abilities, QStringView effectType);

} // namespace ov
