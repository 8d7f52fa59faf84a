#pragma once

#include <QString>

#include <cstdint>

namespace ov {

// The amount with "," between groups of three digits and "-" before a
// negative amount: 1234567 gives "1,234,567".
QString formatCurrencyAmount(std::int64_t amount);

// formatCurrencyAmount, a space and "S": "1,234,567 S".
QString formatSilver(std::int64_t amount);
// "1,234 G" for premium gold, same grouping.
QString formatPremiumGold(std::int64_t amount);

} // namespace ov
