#pragma once

// From logical pixels (96 DPI = 1.0) to a monitor's physical pixels and back,
// for creating the window and for the desktop window channel's two methods.
// Every function refuses what would not give a usable 32-bit window length
// instead of passing on a wrapped or undefined value.

#include "runner/core/geometry.h"

#include <cstdint>
#include <optional>

namespace ov::runner {

inline constexpr double kBaseDpi = 96.0;

// DPI ÷ 96; none for a DPI of 0 (the monitor could not be asked).
std::optional<double> scaleForDpi(std::uint32_t dpi);

// The physical position and outer size a new window is created with: each
// logical value times `scale`, cut toward zero. None when a result leaves the
// 32-bit range or the scale is not a finite positive number.
struct CreationRectangle {
    Point origin;
    Size size;
    friend bool operator==(const CreationRectangle&, const CreationRectangle&) = default;
};
std::optional<CreationRectangle> creationRectangle(Point logicalOrigin, Size logicalSize, double scale);

// A physical client size in logical pixels, unrounded; none for a DPI of 0 or
// an empty client area (a minimised window has one).
std::optional<RealSize> logicalClientSize(std::uint32_t dpi, Size physicalClient);

// The outer size (physical pixels) that gives a client area of `logical`
// size: each length times the scale, rounded half away from zero, plus the
// frame. None for a DPI of 0, a length that is not finite or not above 0, a
// negative frame, a rounded length of 0, or an outer length beyond 32 bits.
std::optional<Size> outerSizeForClient(std::uint32_t dpi, RealSize logical, Size frame);

// The first client area: `wanted` when it fits the available area from
// `origin` onwards together with `frame`, else the largest 16:9 area that
// does (never below 1×1). All values in one unit, the caller's.
Size fitFirstClientArea(Size wanted, Point origin, Rect available, Size frame);

} // namespace ov::runner
