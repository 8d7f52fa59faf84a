#pragma once

#include <QRegion>

#include <optional>

class QPaintDevice;

namespace ov {

// What a view is painting now: the device it paints (its viewport) and the
// device pixels of that paint. The canvas's view holds one around its paint;
// an effect set on a widget of the canvas reads it, since the clip Qt hands
// an effect is in the canvas's own coordinates and cannot follow the view's
// scale (see SteadyLayer).
//
// The pixels are the viewport's own, scaled by its pixel ratio: they are the
// paint device's as long as the viewport is the top left of what is painted,
// as the window's view of the canvas is (it fills its window, and a grab of
// the view starts at it).
class PaintedRegion final {
public:
    // `pixels` of `device` are being painted until this goes out of scope.
    PaintedRegion(const QPaintDevice& device, QRegion pixels);
    ~PaintedRegion();
    PaintedRegion(const PaintedRegion&) = delete;
    PaintedRegion& operator=(const PaintedRegion&) = delete;

    // The device pixels the paint in progress on `device` paints; none when
    // no view is painting onto it. Only the GUI thread paints.
    static std::optional<QRegion> on(const QPaintDevice* device);

private:
    const QPaintDevice* m_device;
    QRegion m_pixels;
    // The paint this one runs inside of (a view painted while another
    // paints), which is current again once this one ends.
    const PaintedRegion* m_outer;
};

} // namespace ov
