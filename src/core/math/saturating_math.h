#pragma once

#include <cstdint>
#include <limits>

namespace ov {

// Sums of server-sent stats must never overflow: a hostile or broken payload
// could otherwise turn a total into undefined behaviour. Results stop at the
// ends of the int64 range instead.

constexpr std::int64_t saturatingAdd(std::int64_t a, std::int64_t b)
{
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
    if (b > 0 && a > max - b)
        return max;
    if (b < 0 && a < min - b)
        return min;
    return a + b;
}

constexpr std::int64_t saturatingSubtract(std::int64_t a, std::int64_t b)
{
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
    if (b < 0 && a > max + b)
        return max;
    if (b > 0 && a < min + b)
        return min;
    return a - b;
}

} // namespace ov
