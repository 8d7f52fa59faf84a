/*
 * Writes whole amounts in groups of three digits; the currency forms only add a suffix, so sign
 * and grouping are settled in one place.
 */
#include "core/text/money_text.h"

namespace ov {

QString formatCurrencyAmount(std::int64_t amount)
{
    // Work on the magnitude as unsigned so that the most negative amount has one.
    const bool negative = amount < 0;
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(amount)
                                             : static_cast<std::uint64_t>(amount);
    const QString digits = QString::number(magnitude);
    QString grouped;
    grouped.reserve(digits.size() + digits.size() / 3 + 1);
    if (negative)
        grouped += u'-';
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when the digits left, itself included, are a multiple of
        // three: in 1234567 at i = 1 and i = 4.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += u',';
        grouped += digits.at(i);
    }
    return grouped;
}

QString formatSilver(std::int64_t amount)
{
    return formatCurrencyAmount(amount) + u" S";
}

QString formatPremiumGold(std::int64_t amount)
{
    return formatCurrencyAmount(amount) + u" G";
}

} // namespace ov
