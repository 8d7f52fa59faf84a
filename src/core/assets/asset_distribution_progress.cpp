/*
 * Turns byte counts into a bounded fraction and a whole percentage.
 */
#include "core/assets/asset_distribution_progress.h"

#include <cmath>

namespace ov {

double AssetDistributionProgress::fraction() const
{
    if (totalBytes < 1)
        return 0.0;
    // For 5 of 8 bytes this is 0.625, which percentage() rounds to 63.
    const double value = static_cast<double>(completedBytes) / static_cast<double>(totalBytes);
    return value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value);
}

int AssetDistributionProgress::percentage() const
{
    return static_cast<int>(std::round(fraction() * 100.0));
}

} // namespace ov
