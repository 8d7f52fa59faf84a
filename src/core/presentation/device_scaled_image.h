#pragma once

#include <QImage>
#include <QRectF>

#include <functional>

class QPainter;

namespace ov {

// Draws `source` of `image` (the whole picture when empty) stretched over
// `target`, smoothly, as QPainter::drawImage would.
//
// The canvas reaches the window through the view's scale, so every picture
// drawn the plain way is resampled, pixel by pixel, on every frame; with a
// dialog over the home page that was most of a frame's work. Here a picture
// drawn again at one of the last two sizes it had on the device is scaled
// once to the pixels it covers and copied from then on. The copy lands on whole device pixels, so
// an edge may move by under half a device pixel against the plain way.
// Under a rotation or shear, and for a picture seen once, it draws the plain
// way. Painting happens on the GUI thread only, and so does the cache.
void drawDeviceScaledImage(QPainter& painter, const QRectF& target, const QImage& image,
                           const QRectF& source = QRectF());

// Draws `image` at its own size (in painter coordinates, its pixel ratio
// taken into account) with its top left corner at `topLeft`.
void drawDeviceScaledImage(QPainter& painter, QPointF topLeft, const QImage& image);

// The device pixels `target` covers through the painter's transform, as
// drawDeviceScaledImage places a copy: an image of this size drawn over
// `target` with it is copied 1:1. Empty under a rotation or shear, or where
// the target covers no whole pixel.
QSize deviceScaledSize(const QPainter& painter, const QRectF& target);

// Runs `draw` into a picture of the device pixels `area` (in the painter's
// coordinates) covers, then lays that picture over the painter's device
// 1:1. `draw` gets a painter of its own with this one's transform, hints
// and opacity; what it draws outside `area` is lost.
//
// The drawing runs on the thread of the global pool and the GUI thread
// waits for it. On the GUI thread Qt's raster engine hands every fill
// taller than 96 device rows to that pool in pieces and waits for each
// (see limitPaintHelperThreads); a painter of many large antialiased
// strokes spends more on the hand-overs than on the strokes. On the pool's
// own thread the engine fills at once: the whole drawing is one hand-over.
// Drawn over a transparent picture and then laid over, it looks as drawn in
// place. As it runs off the GUI thread, `draw` may use images, paths and
// text but no QPixmap or widget. Under a rotation or shear, or on a thread
// of the pool, `draw` paints in place.
void paintOnHelperThread(QPainter& painter, const QRectF& area, const std::function<void(QPainter&)>& draw);

// The scaled copies held now; for tests and benchmarks.
int deviceScaledImageCount();

} // namespace ov
