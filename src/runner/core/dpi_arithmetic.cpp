/*
 * Scales window lengths between logical and physical pixels and fits a first client area into a
 * screen rectangle. The scaling functions compute in double and check the range before any
 * narrowing to 32 bits, because casting an out-of-range double to an integer is undefined. The
 * fitting works in 64-bit integers instead and returns a size in every case.
 */
#include "runner/core/dpi_arithmetic.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ov::runner {
namespace {

constexpr double kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr double kInt32Max = std::numeric_limits<std::int32_t>::max();

std::optional<std::int32_t> truncatedToInt32(double value)
{
    const double cut = std::trunc(value);
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    // The test sees the cut value: 2147483647.9 still passes as 2147483647.
    if (!(cut >= kInt32Min && cut <= kInt32Max))
        return std::nullopt;
    return static_cast<std::int32_t>(cut);
}

bool finitePositive(double value)
{
    return std::isfinite(value) && value > 0;
}

// A physical length for a logical one, rounded half away from zero, that
// still fits 32 bits once `frame` is added.
std::optional<std::int32_t> physicalLength(double logical, double scale, std::int32_t frame)
{
    if (!finitePositive(logical))
        return std::nullopt;
    const double rounded = std::round(logical * scale);
    // A length such as 0.4 at scale 1 rounds to 0 and is refused. The caller has already ruled out
    // a negative frame, so the subtraction only lowers the limit.
    if (!(rounded > 0) || rounded > kInt32Max - frame)
        return std::nullopt;
    return static_cast<std::int32_t>(rounded);
}

} // namespace

std::optional<double> scaleForDpi(std::uint32_t dpi)
{
    if (dpi == 0)
        return std::nullopt;
    // For example, 144 DPI gives 1.5.
    return double(dpi) / kBaseDpi;
}

std::optional<CreationRectangle> creationRectangle(Point logicalOrigin, Size logicalSize, double scale)
{
    if (!finitePositive(scale))
        return std::nullopt;
    const auto x = truncatedToInt32(logicalOrigin.x * scale);
    const auto y = truncatedToInt32(logicalOrigin.y * scale);
    const auto width = truncatedToInt32(logicalSize.width * scale);
    const auto height = truncatedToInt32(logicalSize.height * scale);
    if (!x || !y || !width || !height)
        return std::nullopt;
    return CreationRectangle{{*x, *y}, {*width, *height}};
}

std::optional<RealSize> logicalClientSize(std::uint32_t dpi, Size physicalClient)
{
    const auto scale = scaleForDpi(dpi);
    if (!scale)
        return std::nullopt;
    const RealSize logical{physicalClient.width / *scale, physicalClient.height / *scale};
    if (!finitePositive(logical.width) || !finitePositive(logical.height))
        return std::nullopt;
    return logical;
}

std::optional<Size> outerSizeForClient(std::uint32_t dpi, RealSize logical, Size frame)
{
    const auto scale = scaleForDpi(dpi);
    // With the frame known not to be negative, physicalLength's limit guarantees that the 32-bit
    // sums at the end cannot overflow.
    if (!scale || frame.width < 0 || frame.height < 0)
        return std::nullopt;
    const auto width = physicalLength(logical.width, *scale, frame.width);
    const auto height = physicalLength(logical.height, *scale, frame.height);
    if (!width || !height)
        return std::nullopt;
    return Size{frame.width + *width, frame.height + *height};
}

Size fitFirstClientArea(Size wanted, Point origin, Rect available, Size frame)
{
    // The room starts at the origin or the available edge, whichever lies further in, and can come
    // out negative. Widening the first operand makes the whole subtraction 64-bit.
    const std::int64_t roomWidth =
        std::int64_t(available.right) - std::max(origin.x, available.left) - std::max(frame.width, 0);
    const std::int64_t roomHeight =
        std::int64_t(available.bottom) - std::max(origin.y, available.top) - std::max(frame.height, 0);
    if (wanted.width <= roomWidth && wanted.height <= roomHeight)
        return wanted;

    constexpr std::int64_t kLongest = std::numeric_limits<std::int32_t>::max();
    // Negative or zero room becomes 1, and the upper bound keeps the later casts to 32 bits
    // lossless.
    const std::int64_t width = std::clamp<std::int64_t>(roomWidth, 1, kLongest);
    const std::int64_t height = std::clamp<std::int64_t>(roomHeight, 1, kLongest);
    // The side that runs out first leads; the other follows at 16:9, cut so
    // that it stays inside (integer arithmetic, so 1080 gives exactly 1920).
    if (width * 9 > height * 16)
        return Size{std::int32_t(std::max<std::int64_t>(height * 16 / 9, 1)), std::int32_t(height)};
    // Room of 1000 by 1000 is limited by its width: 9000 is not above 16000, so the result is 1000
    // by 562. Room of 1920 by 1040 takes the other branch and gives 1848 by 1040. The floor of 1
    // matters when the division yields 0.
    return Size{std::int32_t(width), std::int32_t(std::max<std::int64_t>(width * 9 / 16, 1))};
}

} // namespace ov::runner
