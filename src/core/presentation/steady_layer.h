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
// the source of an effect set on any of its ancestors. The layer keeps the
// only other copy of a one-pixel such picture, so it knows the moment Qt
// lets its own go, and draws the next paint from a new picture.
//
// A widget that just opened, one that keeps changing (an animation: a
// picture gone within kFirstRest) and one `live` says the player is at (a
// held press, a field being typed in) rest: the layer paints the widgets in
// place, for kFirstRest, and twice as long each time a widget still changes
// at once, up to kLongestRest. Rests are timed on the clock the layer is
// given. It stays set while it rests: an effect set aside or back repaints
// its widget's parent, for a dialog the barrier over the whole canvas.
//
// A view scrolled by moving its pixels (a text editor) tells the layer
// nothing when the canvas is shown through a graphics view: the layer
// watches such a view's scroll bars and rests as soon as one moves, before
// the scroll is painted. Should Qt stop keeping the source's picture, the
// layer could not tell a change, and the widget rests for good: painted in
// place, as without the layer.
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
