/*
 * Turns an ability record into the figure, label and requirement text shown for it. The record has
 * two power fields, and usesForcePower decides which one counts; the value, its formatted text and
 * its label all ask that one function, so they agree on the field.
 */
#include "features/home/presentation/character/ability_texts.h"

#include "features/home/presentation/items/equipment_requirement_text.h"

#include <charconv>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

// Without a precision, to_chars writes the shortest digits that read back as the same double,
// whatever the locale.
QString numberText(double value, std::chars_format format)
{
    // Room for the widest double written out in full (309 digits).
    char buffer[400];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, format);
    if (error != std::errc())
        return QString::number(value);
    return QString::fromLatin1(buffer, end - buffer);
}

} // namespace

bool usesForcePower(const AbilityModel& ability)
{
    return ability.isMagic() && (ability.effectType == u"attack" || ability.effectType == u"cp_recovery");
}

double abilityPowerValue(const AbilityModel& ability)
{
    return usesForcePower(ability) ? ability.forcePower : double(ability.effectPower);
}

QString formatAbilityPowerValue(const AbilityModel& ability)
{
    if (!usesForcePower(ability))
        return QString::number(ability.effectPower);
    const double value = ability.forcePower;
    // Infinity equals its own truncation, so the finite check is what keeps it out of the fixed
    // form. Negative zero compares equal to 0 and reads "0".
    if (std::isfinite(value) && value == std::trunc(value)) {
        // Written from the double itself: a value past the 64-bit range
        // cannot go through an integer.
        return value == 0 ? u"0"_s : numberText(value, std::chars_format::fixed);
    }
    return numberText(value, std::chars_format::general);
}

QString abilityPowerLabel(const AbilityModel& ability)
{
    return usesForcePower(ability) ? u"理力倍率"_s : u"効果量"_s;
}

QString abilityRequirementText(const AbilityModel* ability)
{
    return ability ? equipmentRequirementText(ability->requirements) : QString();
}

bool isNonCombatAbility(const AbilityModel& ability)
{
    return ability.canUseOutsideBattle();
}

} // namespace ov
