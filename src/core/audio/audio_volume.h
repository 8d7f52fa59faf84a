#pragma once

#include <algorithm>
#include <cmath>

namespace ov {

// A volume the user set, made safe to store: NaN becomes the start value 0.5,
// anything else is clamped to [0, 1] (infinities included).
inline double normalizeVolume(double value)
{
    if (std::isnan(value))
        return 0.5;
    return std::clamp(value, 0.0, 1.0);
}

// The platform player plays at half the user's volume, so the loudest setting
// stays at half the device's full volume.
inline double platformVolumeFor(double volume)
{
    return volume * 0.5;
}

} // namespace ov
