#pragma once

#include "core/presentation/app_theme.h"
#include "core/presentation/canvas_view.h"
#include "core/presentation/modal_layer.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

namespace ov::test {

// The focus ring a control shows on the window, read from what is drawn:
// the pixels around the control that turn to the theme's primary when it
// has the keyboard. A ring is whole when each of its four sides runs along
// the middle half of its box, and as thick as drawn where the sides cross
// their middles (a ring cut at an edge shows only its corners, or loses a
// side, or a pixel of its thickness).
struct RingOnWindow {
    // In canvas coordinates; empty when nothing turned to the primary.
    QRect box;
    bool top = false;
    bool bottom = false;
    bool left = false;
    bool right = false;
    // The thinnest of the four sides at its middle, in pixels.
    int thinnest = 0;

    bool drawn() const { return !box.isEmpty(); }
    bool whole(int thickness) const { return top && bottom && left && right && thinnest >= thickness; }
    QString describe() const
    {
        if (!drawn())
            return QStringLiteral("no ring");
        return QStringLiteral("ring %1,%2 %3x%4, sides top %5 bottom %6 left %7 right %8, thinnest %9 px")
            .arg(box.x())
            .arg(box.y())
            .arg(box.width())
            .arg(box.height())
            .arg(top)
            .arg(bottom)
            .arg(left)
            .arg(right)
            .arg(thinnest);
    }
};

namespace detail {

inline int channelDistance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

} // namespace detail

// What the keyboard on `control` adds to the window around it: the window
// as shown with the control holding the keyboard by Tab (its ring showing),
// against the window as shown with the keyboard resting on its dialog (or
// the page's canvas). The control gets the keyboard back by Tab. `settle`
// lets the window paint. A pixel is the ring's when it shows the primary
// and differs clearly from what it showed without the keyboard, so a border
// merely tinted towards the primary is no ring.
inline RingOnWindow ringOnWindow(CanvasView& view, QWidget* control, const std::function<void()>& settle,
                                 int margin = 8)
{
    QWidget* canvas = view.canvas();
    const QRect around = QRect(control->mapTo(canvas, QPoint(0, 0)), control->size())
                             .adjusted(-margin, -margin, margin, margin)
                         & canvas->rect();
    // As the window shows it, at the canvas's own scale: dialogs drawn from
    // their pictures included.
    const auto grab = [&] { return canvas->grab(around).toImage().convertToFormat(QImage::Format_RGB32); };
    control->setFocus(Qt::TabFocusReason);
    settle();
    const QImage ringed = grab();
    ModalLayer::releaseFocus(control);
    settle();
    const QImage plain = grab();
    control->setFocus(Qt::TabFocusReason);
    settle();

    const QRgb primary = AppTheme::standard().colors.primary.rgb();
    std::vector<char> ring(std::size_t(around.width()) * std::size_t(around.height()), 0);
    QRect box;
    for (int y = 0; y < around.height(); ++y) {
        for (int x = 0; x < around.width(); ++x) {
            const QRgb shown = ringed.pixel(x, y);
            if (detail::channelDistance(shown, primary) <= 48 && detail::channelDistance(shown, plain.pixel(x, y)) >= 48) {
                ring[std::size_t(y) * std::size_t(around.width()) + std::size_t(x)] = 1;
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    RingOnWindow result;
    if (box.isEmpty())
        return result;
    result.box = box.translated(around.topLeft());
    const auto on = [&](int x, int y) { return ring[std::size_t(y) * std::size_t(around.width()) + std::size_t(x)] != 0; };
    // Along the middle half of each side, the ring stands in the half of the
    // box nearest that side.
    const auto sideAlong = [&](bool horizontal, bool nearEnd) {
        const int length = horizontal ? box.width() : box.height();
        const int depth = horizontal ? box.height() : box.width();
        for (int along = length / 4; along < length - length / 4; ++along) {
            bool found = false;
            for (int in = 0; in < (depth + 1) / 2 && !found; ++in) {
                const int across = nearEnd ? depth - 1 - in : in;
                found = horizontal ? on(box.x() + along, box.y() + across) : on(box.x() + across, box.y() + along);
            }
            if (!found)
                return false;
        }
        return true;
    };
    result.top = sideAlong(true, false);
    result.bottom = sideAlong(true, true);
    result.left = sideAlong(false, false);
    result.right = sideAlong(false, true);
    // The run of ring pixels from each side's outer edge inwards, at its
    // middle.
    const auto thickness = [&](bool horizontal, bool nearEnd) {
        const int depth = horizontal ? box.height() : box.width();
        const int middle = horizontal ? box.width() / 2 : box.height() / 2;
        int run = 0;
        bool started = false;
        for (int in = 0; in < depth; ++in) {
            const int across = nearEnd ? depth - 1 - in : in;
            const bool set = horizontal ? on(box.x() + middle, box.y() + across) : on(box.x() + across, box.y() + middle);
            if (set) {
                started = true;
                ++run;
            } else if (started) {
                break;
            }
        }
        return run;
    };
    result.thinnest = std::min({thickness(true, false), thickness(true, true), thickness(false, false),
                                thickness(false, true)});
    return result;
}

} // namespace ov::test
