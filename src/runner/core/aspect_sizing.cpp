#include "runner/core/aspect_sizing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace ov::runner {
namespace {

// Sums of 32-bit edges and lengths fit easily in 64 bits; only the stored
// result is held to the 32-bit range.
std::int32_t held(std::int64_t value)
{
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(value, kMin, kMax));
}

// lround of a length below 2^33, so the result always fits 64 bits.
std::int64_t roundedLength(double length)
{
    return std::llround(length);
}

} // namespace

Rect applyAspectSizing(int edge, Rect proposed, std::int32_t frameWidth, std::int32_t frameHeight)
{
    std::int64_t width = std::max<std::int64_t>(std::int64_t(proposed.right) - proposed.left, 1);
    std::int64_t height = std::max<std::int64_t>(std::int64_t(proposed.bottom) - proposed.top, 1);

    if (edge == sizing_edge::kTop || edge == sizing_edge::kBottom) {
        const std::int64_t clientHeight = std::max<std::int64_t>(height - frameHeight, 1);
        width = std::max<std::int64_t>(roundedLength(double(clientHeight) * kClientAspectRatio) + frameWidth, 1);
    } else {
        const std::int64_t clientWidth = std::max<std::int64_t>(width - frameWidth, 1);
        height = std::max<std::int64_t>(roundedLength(double(clientWidth) / kClientAspectRatio) + frameHeight, 1);
    }

    Rect sized = proposed;
    switch (edge) {
    case sizing_edge::kLeft:
    case sizing_edge::kBottomLeft:
        sized.left = held(proposed.right - width);
        sized.bottom = held(proposed.top + height);
        break;
    case sizing_edge::kRight:
    case sizing_edge::kBottom:
    case sizing_edge::kBottomRight:
        sized.right = held(proposed.left + width);
        sized.bottom = held(proposed.top + height);
        break;
    case sizing_edge::kTop:
    case sizing_edge::kTopRight:
        sized.top = held(proposed.bottom - height);
        sized.right = held(proposed.left + width);
        break;
    case sizing_edge::kTopLeft:
        sized.left = held(proposed.right - width);
        sized.top = held(proposed.bottom - height);
        break;
    default:
        break;
    }
    return sized;
}

} // namespace ov::runner
