#pragma once

#include <QImage>
#include <QRectF>

#include <functional>
#include <map>
#include <optional>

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

// A transform that only scales up or down (and moves), by a positive factor
// on each axis: what a picture on whole device pixels can follow.
bool isPlainScale(const QTransform& device);

// Makes the painter draw in device pixels: whatever transform it inherited
// from the widgets and the view above it is undone. deviceTransform = world
// x the rest (redirection, view, pixel ratio); this world transform makes
// the whole product the identity.
void useDeviceCoordinates(QPainter& painter);

// Draws `source` of `image` 1:1 on the device's pixels with its top left
// corner at the device pixel `topLeft`, whatever the painter's transform.
void drawOnDevicePixels(QPainter& painter, QPoint topLeft, const QImage& image, const QRect& source);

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

// Fills `area` with `color` as QPainter::fillRect does, in bands of device
// rows the raster engine fills at once. A fill taller than 96 device rows
// goes to the helper thread in pieces (see paintOnHelperThread); a
// translucent fill over the whole window, repainted every frame of a flash,
// spent more on those hand-overs than on the fill.
void fillRectInBands(QPainter& painter, const QRectF& area, const QColor& color);

// One widget's picture of a drawing that seldom changes, on the device
// pixels it covers and copied from then on (see drawDeviceScaledImage).
// Antialiased shapes cost the raster engine far more than a copy does, and
// every repaint of what lies beneath them (a battle's effect, a flash over
// the whole window) paints them again.
//
// A drawing painted with the look (`sameLook`) and the device size of the
// frame before is drawn once into the picture and copied from then on; one
// with a new look or size is drawn in place, so an animation or a window
// being resized makes no picture to throw away. The size counted is the
// area's size times the scale, wherever it lies: a widget of odd width
// moved by one canvas pixel at a scale of 1.5 (the screen shake) keeps its
// picture. The copy lands on whole device pixels, so an edge may move by up
// to one device pixel against drawing in place. A middle of one colour (a
// panel's fill) is filled as that colour rather than copied.
class DevicePicture {
public:
    // `draw` paints in the painter's coordinates; what it draws outside
    // `area` is lost once pictured.
    void paint(QPainter& painter, const QRectF& area, bool sameLook, const std::function<void(QPainter&)>& draw);
    bool isPictured() const { return !m_picture.isNull(); }

private:
    QSizeF m_areaSize;
    QSize m_lastDeviceSize;
    QImage m_picture;
    // The picture's middle of one colour (empty when it has none).
    QRect m_middle;
};

// A DevicePicture that tells looks apart itself: `Look` is any value with
// ==, holding everything the drawing depends on besides its size.
template <typename Look>
class DevicePaintCache {
public:
    void paint(QPainter& painter, const QRectF& area, const Look& look, const std::function<void(QPainter&)>& draw)
    {
        const bool same = m_look && *m_look == look;
        if (!same)
            m_look = look;
        m_picture.paint(painter, area, same, draw);
    }
    bool isPictured() const { return m_picture.isPictured(); }

private:
    std::optional<Look> m_look;
    DevicePicture m_picture;
};

// DevicePictures shared by every widget that draws one look: widgets made
// anew at each change (a map's markers, rebuilt at every page of the map)
// find the picture the ones before them left, where a picture of their own
// would be drawn in place at their first paint and never copied. `Key` is
// any value with <, holding everything the drawing depends on besides its
// size; widgets of one look at different sizes take turns drawing in place.
// Past `kMostLooks` looks every picture is let go and drawn again.
template <typename Key>
class SharedDevicePictures {
public:
    static constexpr std::size_t kMostLooks = 256;

    void paint(QPainter& painter, const QRectF& area, const Key& key, const std::function<void(QPainter&)>& draw)
    {
        auto found = m_pictures.find(key);
        if (found == m_pictures.end()) {
            if (m_pictures.size() >= kMostLooks)
                m_pictures.clear();
            found = m_pictures.emplace(key, DevicePicture()).first;
        }
        found->second.paint(painter, area, true, draw);
    }
    std::size_t size() const { return m_pictures.size(); }

private:
    std::map<Key, DevicePicture> m_pictures;
};

// The scaled copies held now; for tests and benchmarks.
int deviceScaledImageCount();

} // namespace ov
