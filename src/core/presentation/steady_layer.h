#pragma once

#include "core/platform/clock.h"
#include "core/time/instant.h"

#include <QGraphicsEffect>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QTransform>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ov {

// Draws the widget it is set on, with everything in it, from one picture at
// the device's resolution while nothing inside changes: whatever moves
// beneath (a battle frame, a chat line) then costs one copy of the picture
// where it shows through, not a paint of every widget inside.
//
// Qt tells the layer when anything inside changes: a widget marked for
// painting (an update, a move, a show or hide) drops the picture Qt keeps of
// the source of an effect set on any of its ancestors (1 and 2 below). The
// layer keeps the only other copy of a one-pixel such picture, so it knows
// the moment Qt lets its own go, and draws the next paint from a new picture.
//
// A widget that just opened, one that keeps changing (an animation: a
// picture gone within kFirstRest) and one `live` says the player is at (a
// held press, a field being typed in) rest: the layer paints the widgets in
// place, for kFirstRest, and twice as long each time a widget still changes
// at once, up to kLongestRest. Rests are timed on the clock the layer is
// given. It stays set while it rests: an effect set aside or back repaints
// its widget's parent, for a dialog the barrier over the whole canvas.
//
// A view that scrolls its content by QWidget::scroll (a text editor) tells
// the layer nothing when the canvas is shown through a graphics view (7):
// the layer watches such a view's scroll bars and rests as soon as one
// moves, before the scroll is painted. Should Qt stop keeping the source's
// picture, the layer could not tell a change, and the widget rests for
// good: painted in place, as without the layer.
//
// What Qt does that the layer stands on. None of it is Qt's documented
// promise: each point was read in the sources of Qt 6.4.2 and holds with
// Debian 12's qt6-base 6.4.2+dfsg-10, whose patches leave these files alone.
// A newer Qt must be read again (tst_steady_layer checks what the window
// shows on the Qt it runs with). Paths are under qtbase/src/.
//
// 1. Qt keeps the picture of an effect's source in its pixmap cache, shared.
//    QGraphicsEffectSource::pixmap (widgets/effects/qgraphicseffect.cpp)
//    renders a widget's source anew at every call
//    (QWidgetEffectSourcePrivate::pixmap, widgets/kernel/qwidget.cpp), then
//    removes the picture it kept before and keeps this one with
//    QPixmapCache::insert, under the source's one key. The cache holds a
//    QPixmap sharing the pixels (QPixmapCacheEntry,
//    gui/image/qpixmapcache_p.h), and QPixmap::isDetached
//    (gui/image/qpixmap.cpp) is true only once no other QPixmap shares them.
//    So the layer's copy of that picture (the watch) is detached exactly
//    when Qt has let its own go.
//
// 2. Marking a widget for painting lets that picture go, for the effect of
//    the widget and of every ancestor. QWidgetRepaintManager::markDirty
//    (widgets/kernel/qwidgetrepaintmanager.cpp) begins with
//    QWidgetPrivate::invalidateGraphicsEffectsRecursively (qwidget.cpp),
//    which walks up from the widget and calls
//    QGraphicsEffectSourcePrivate::invalidateCache (qgraphicseffect.cpp):
//    for a picture padded to the effect's bounding rect, as the watch is,
//    that removes it from the cache whatever the reason. update() and
//    repaint() reach markDirty (QWidgetPrivate::update, ::repaint); a move
//    or resize (QWidgetPrivate::setGeometry_sys), a show (::show_sys) and a
//    hide (::hide_sys) reach it through QWidgetPrivate::invalidateBackingStore;
//    QWidgetPrivate::setDirtyOpaqueRegion calls the walk itself. The canvas,
//    a window of its own in the view's proxy, has a repaint manager like any
//    window (its paintAndFlush hands the marked region to the proxy). This
//    is all the layer learns of a change. Qt also lets the picture go when
//    the effect is painted under another world transform than the time
//    before (QWidgetPrivate::drawWidget, lastEffectTransform), when the
//    effect is set aside or back (QGraphicsEffect::setEnabled), and when the
//    cache trims itself (QPMCache::timerEvent and flushDetachedPixmaps,
//    gui/image/qpixmapcache.cpp: every 30 s, or 10 s while it is idle, least
//    used first): each costs one picture made for nothing, never a stale
//    one. Only the effect's own update() keeps it (updateDueToGraphicsEffect),
//    and the layer never calls that. Off the GUI thread QPixmapCache keeps
//    nothing, the watch is detached at once, and the layer rests for good.
//
// 3. The watch costs one pixel and no widget's paint event.
//    QWidgetEffectSourcePrivate::pixmap sizes a picture padded to the
//    effective bounding rect by boundingRectFor, and paints it with
//    QWidget::render, whose paint events (QWidgetPrivate::sendPaintEvent)
//    pass the application's event filters first
//    (QApplicationPrivate::notify_helper, widgets/kernel/qapplication.cpp),
//    the one installed last first of all. It reads the pixel ratio from the
//    painter of the paint in progress, so the layer asks for it in draw()
//    only.
//
// 4. Rendered from inside draw(), the layer's own widget paints without the
//    layer. QWidgetPrivate::drawWidget hands a widget's paint to its effect
//    only while no paint of that effect's source is in progress
//    (`!sourced->context`), and draw() runs inside one. The picture and the
//    paint in place are both the widget rendered from draw(); from anywhere
//    else the render would come back to the layer.
//
// 5. Through the view's scale, the clip Qt hands an effect misses. The view
//    paints the canvas through QGraphicsProxyWidget::paint
//    (widgets/graphicsview/qgraphicsproxywidget.cpp), which renders it onto
//    the view's painter with QWidget::render: that sets the paint engine's
//    system viewport to the device pixels the view paints. For a widget with
//    an effect QWidgetPrivate::drawWidget then sets the system clip to the
//    region to paint in the canvas's own coordinates, scaled by the pixel
//    ratio alone (QWidgetPrivate::setSystemClip), and
//    QPaintEnginePrivate::updateSystemClip (gui/painting/qpaintengine_p.h)
//    meets it with that viewport; where the two do not meet, the clip is one
//    pixel at the viewport's top left and the paint is lost. Only a widget's
//    own QPainter is mapped through the view's whole transform
//    (QPainterPrivate::attachPainterPrivate, gui/painting/qpainter.cpp), and
//    neither the picture's copy nor a widget rendered onto the view's painter
//    begins one. So the layer clips to the pixels the view paints
//    (PaintedRegion, held by CanvasView::paintEvent): beneath the dialog, the
//    page and the barrier are painted in those same pixels.
//
// 6. A widget Qt counts as opaque is repainted only for its own changes.
//    QWidgetPrivate::updateIsOpaque (qwidget.cpp) counts one with
//    WA_OpaquePaintEvent or a background filled with an opaque brush, as a
//    text view's viewport is (QAbstractScrollAreaPrivate::init,
//    widgets/widgets/qabstractscrollarea.cpp), and never one carrying an
//    effect. QWidgetRepaintManager::paintAndFlush takes out of a marked
//    widget's region its opaque children (subtractOpaqueChildren) and the
//    opaque widgets inside the siblings above it (subtractOpaqueSiblings,
//    through getOpaqueChildren, which looks inside a widget with an effect):
//    the page moving beneath a dialog is repainted, and the layer handed a
//    clip, without the dialog's white text view. Such a widget is not
//    painted past the effect, though: the shortcut that paints an opaque
//    widget alone skips one drawn in an effect (isDrawnInEffect) and is not
//    taken for a window in a graphics proxy. The layer lays its picture
//    only over the pixels the view paints, and the text view's pixels come
//    from its own repaints, each of which marks it (2): what is typed in it
//    shows at once.
//
// 7. A text view scrolled inside a graphics proxy marks nothing.
//    QWidget::scroll (qwidget.cpp) on a widget in a proxy hands the scroll
//    to QGraphicsItem::scroll (widgets/graphicsview/qgraphicsitem.cpp), which,
//    with no item cache, only updates the proxy's box in the scene: Qt keeps
//    the picture. QAbstractScrollArea scrolls when a bar's value changes
//    (QAbstractScrollAreaPrivate::init connects _q_hslide and _q_vslide,
//    which call scrollContentsBy; QPlainTextEdit's scrolls its viewport with
//    QWidget::scroll), before the layer's slot, connected later, runs; the
//    repaint is posted. So the layer watches the bars and rests before the
//    scroll is painted. A QScrollArea moves its content widget instead
//    (QScrollAreaPrivate::updateWidgetPosition,
//    widgets/widgets/qscrollarea.cpp), and the move marks it (2).
//
// 8. Setting an effect aside or back repaints its widget's parent whole:
//    QGraphicsEffect::setEnabled calls
//    QWidgetEffectSourcePrivate::effectBoundingRectChanged
//    (widgets/kernel/qwidget_p.h), which updates the parent. So a rest keeps
//    the layer set and paints in place.
class SteadyLayer final : public QGraphicsEffect {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kFirstRest{250};
    static constexpr std::chrono::milliseconds kLongestRest{4000};

    // Sets itself on `widget`, which owns it from then on; its rests are
    // timed on `clock`, which outlives it.
    SteadyLayer(QWidget& widget, Clock& clock, std::function<bool()> live = {});

    // Whether the next paint would copy the kept picture.
    bool isHolding() const;
    // Whether the widgets are painted in place for now.
    bool isResting() const { return m_resting; }
    // Pictures made so far; for tests and benchmarks.
    int picturesMade() const { return m_picturesMade; }

protected:
    void draw(QPainter* painter) override;
    QRectF boundingRectFor(const QRectF& rect) const override;
    void sourceChanged(ChangeFlags flags) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The placement of the picture on the device: the transform with its
    // whole device pixels taken out, the first device pixel and the size.
    struct Placement {
        QTransform phase;
        QPoint origin;
        QSize size;
        bool operator==(const Placement&) const = default;
    };
    static std::optional<Placement> placementFor(const QTransform& device, const QRectF& area);
    static bool canCopyOnto(const QPainter& painter);
    bool makePicture(const QPainter& painter, const Placement& placement);
    void copyPicture(QPainter& painter) const;
    void paintInPlace(QPainter& painter) const;
    void findPieces();
    void drop();
    void rest();
    void restLonger();
    void wake();
    // A picture gone within kFirstRest of being made: the widget keeps
    // changing (an animation, a scroll).
    bool changesAgainAtOnce() const;
    void watchScrollingViews();
    void restForScroll();

    QPointer<QWidget> m_widget;
    Clock& m_clock;
    std::function<bool()> m_live;
    QImage m_picture;
    Placement m_placement;
    // The picture in rectangles along rows of tiles: a stretch of one
    // colour (a dialog's glass between its cards) is filled as that colour,
    // which the raster engine does for far less than blending the picture's
    // pixels; a clear stretch is left out.
    struct Piece {
        QRect rect;
        std::optional<QColor> fill;
    };
    std::vector<Piece> m_pieces;
    // Shares its pixel with the copy Qt keeps in its pixmap cache until Qt
    // lets that copy go.
    QPixmap m_watch;
    bool m_watching = false;
    Instant m_pictureMade;
    std::unique_ptr<ScheduledCall> m_restEnd;
    std::chrono::milliseconds m_rest = kFirstRest;
    bool m_resting = true;
    bool m_restsForGood = false;
    int m_picturesMade = 0;
};

} // namespace ov
