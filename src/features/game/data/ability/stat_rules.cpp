#include "features/game/data/ability/stat_rules.h"

#include "core/math/saturating_math.h"
#include "features/game/data/ability/ability_model.h"

namespace ov {

std::int64_t characterStatPowerBonus(std::int64_t stat)
{
    if (stat <= 0)
        return 0;
    // Rounded up without adding 9 first, which would overflow near the top.
    return stat / 10 + (stat % 10 != 0 ? 1 : 0);
}

std::int64_t characterStatAdjustedDelay(std::int64_t delay, std::int64_t agility)
{
    if (delay < 1)
        return 0;
    if (agility <= 0)
        return delay;
    // Past delay / 100 points the shortening exceeds the delay; deciding that
    // first keeps 100 × agility from overflowing.
    if (agility > delay / 100)
        return 0;
    return delay - 100 * agility;
}

std::int64_t passiveAbilityEffectPower(const QList<AbilityModel>& abilities, QStringView effectType)
{
    std::int64_t total = 0;
    for (const AbilityModel& ability : abilities) {
        if (ability.isPassive() && ability.effectType == effectType && ability.effectPower > 0)
            total = saturatingAdd(total, ability.effectPower);
    }
    return total;
}

} // namespace ov
