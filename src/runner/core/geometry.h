#pragma once

// Plain pixel geometry shared by the window arithmetic. Whether a value is in
// logical pixels (96 DPI = 1.0) or physical pixels is said where it is used.

#include <cstdint>

namespace ov::runner {

struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    std::int32_t width = 0;
    std::int32_t height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// A rectangle by its four edges, as the window system hands them over.
struct Rect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// A client area in logical pixels, unrounded.
struct RealSize {
    double width = 0;
    double height = 0;
    friend bool operator==(const RealSize&, const RealSize&) = default;
};

} // namespace ov::runner
