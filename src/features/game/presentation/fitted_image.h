#pragma once

#include <QImage>
#include <QRectF>
#include <QSizeF>

#include <optional>

class QPainter;

namespace ov {

// How a picture is sized into a box.
enum class BoxFit {
    contain,   // whole picture, as large as fits
    cover,     // fills the box, cut at the edges
    fill,      // stretched to the box
    fitWidth,  // the box's width, cut or short vertically
    fitHeight, // the box's height, cut or short horizontally
    none,      // its own size
    scaleDown, // its own size, or contain when that is smaller
};

// The whole pixels a box of `length` needs: rounded up, never negative.
int wholePixels(double length);

// Where a picture of `imageSize` lands when fitted into `box` and aligned
// there; may reach past the box for the fits that cut. An empty picture or
// box lands nowhere (an empty rectangle).
QRectF fittedImageRect(QSizeF imageSize, const QRectF& box, BoxFit fit, Qt::Alignment alignment);

// Draws `image` fitted and aligned inside `box`, cut to the box, smoothly
// scaled. With a tint, every drawn pixel takes the tint's colour and keeps
// the picture's coverage, as a monochrome icon would.
void paintFittedImage(QPainter& painter, const QRectF& box, const QImage& image, BoxFit fit,
                      Qt::Alignment alignment, std::optional<QColor> tint = std::nullopt);

} // namespace ov
