#pragma once

#include "runner/core/geometry.h"

namespace ov::runner {

// Which edge or corner the user drags, as the window system numbers them.
namespace sizing_edge {
inline constexpr int kLeft = 1;
inline constexpr int kRight = 2;
inline constexpr int kTop = 3;
inline constexpr int kTopLeft = 4;
inline constexpr int kTopRight = 5;
inline constexpr int kBottom = 6;
inline constexpr int kBottomLeft = 7;
inline constexpr int kBottomRight = 8;
} // namespace sizing_edge

// The client area's width over its height while the frame is dragged.
inline constexpr double kClientAspectRatio = 1.7777777777777777;

// The outer rectangle (physical pixels) that keeps the client area at 16:9
// while `edge` is dragged to `proposed`. The top and bottom edges let the
// height lead, every other edge the width; the edges opposite the dragged one
// stay where they are. `frameWidth` and `frameHeight` are what the frame adds
// to the client area. An unknown edge leaves the rectangle as proposed.
// Results that would leave the 32-bit range are held at its ends.
Rect applyAspectSizing(int edge, Rect proposed, std::int32_t frameWidth, std::int32_t frameHeight);

} // namespace ov::runner
