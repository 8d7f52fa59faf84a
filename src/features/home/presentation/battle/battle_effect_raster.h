#pragma once

#include <QColor>
#include <QPointF>

class QPainter;

namespace ov {

// Round-capped lines and circle outlines for the battle's action effect,
// drawn straight into the painter's picture from each pixel's distance to
// the shape, with the painter's transform and opacity.
//
// Qt's raster engine draws a round cap or a circle through its general
// path rasterizer, which cost five times a flat-capped line of the same
// size; an effect frame draws dozens of them over a fifth of the window.
// Edges are antialiased by the share of each pixel the stroke's width
// covers across it, which differs from the engine's exact coverage by a
// few levels along an edge.
//
// Each returns false and draws nothing where it cannot draw for the
// painter: a device other than a premultiplied ARGB picture, a transform
// that rotates or scales unevenly, a clip, another composition mode or no
// antialiasing. The caller then draws with the painter.
bool fillRoundLine(QPainter& painter, QPointF from, QPointF to, double width, const QColor& color);
bool fillRing(QPainter& painter, QPointF centre, double radius, double width, const QColor& color);

} // namespace ov
