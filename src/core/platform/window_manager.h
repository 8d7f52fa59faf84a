#pragma once

#include "core/async/pending.h"

#include <QList>
#include <QMarginsF>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace ov {

// What the window gets before it is first shown.
struct WindowOptions {
    QSizeF minimumSize;
    QString title;
};

// The application's top-level window: its position, being shown and focused,
// the screens it may stand on, and notices of focus, blur, minimise, restore,
// move and resize.
//
// The position is the client area's top-left corner in logical pixels, the
// one point that means the same whether or not the window manager has drawn
// its frame yet: what is read can be set again and lands on the same spot.
class WindowManager : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Brings the window out of full-screen, maximised and minimised state and
    // applies `options`; settles when the window is ready to be shown.
    virtual Pending<void> prepareToShow(const WindowOptions& options) = 0;
    virtual QPointF position() const = 0;
    // The frame's outer corner, where the window system places the window;
    // before the frame is known, the corner the window asked for.
    virtual QPointF framePosition() const = 0;
    virtual Pending<void> setPosition(QPointF position) = 0;
    virtual Pending<void> show() = 0;
    virtual Pending<void> focus() = 0;
    // The available area of every screen (without task bars and panels), in
    // logical pixels.
    virtual QList<QRectF> screenAreas() const = 0;
    // The frame around the client area; none while the window system has not
    // told it yet (on X11 until the window is first on screen).
    virtual std::optional<QMarginsF> frameMargins() const = 0;

Q_SIGNALS:
    // frameMargins() has become known; sent once, by a window whose frame
    // was not known before it was first shown.
    void frameKnown();
    void focused();
    void blurred();
    void minimized();
    void restored();
    void moved();
    void resized();
};

} // namespace ov
