/*
 * Limits what a stepper shows and reports to its range, and turns typed digits into a 64-bit
 * number or nothing.
 */
#include "features/home/presentation/battle_logic/battle_logic_value_rules.h"

#include <algorithm>

namespace ov {

StepperView stepperView(std::int64_t value, StepperRule rule)
{
    StepperView view;
    view.shown = std::max<std::int64_t>(0, std::min(value, rule.maximum));
    // With maximum 100 and step 10, a stored 95 gives minus 85 and plus 100.
    if (view.shown > 0)
        view.minus = std::max<std::int64_t>(0, view.shown - rule.step);
    if (view.shown < rule.maximum)
        view.plus = std::min(rule.maximum, view.shown + rule.step);
    return view;
}

std::optional<std::int64_t> conditionValueOf(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    // A sign, which toLongLong would accept, is turned away here.
    for (const QChar character : text) {
        if (character < u'0' || character > u'9')
            return std::nullopt;
    }
    bool ok = false;
    // Decimal always: a leading zero is not an octal prefix here.
    const qlonglong value = text.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return std::int64_t(value);
}

} // namespace ov
