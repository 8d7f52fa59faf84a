#include "core/presentation/steady_layer.h"

#include "core/presentation/device_scaled_image.h"
#include "core/presentation/painted_region.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace ov {

SteadyLayer::SteadyLayer(QWidget& widget, Clock& clock, std::function<bool()> live)
    : m_widget(&widget), m_clock(clock), m_live(std::move(live))
{
    widget.setGraphicsEffect(this);
    // A widget that just opened is still settling (layouts, the first
    // pictures of its cards): it paints in place for the first moment.
    m_restEnd = m_clock.callOnce(m_rest, [this] { wake(); });
}

bool SteadyLayer::isHolding() const
{
    return !isResting() && !m_picture.isNull() && !m_watch.isDetached();
}

void SteadyLayer::wake()
{
    m_restEnd.reset();
    if (m_restsForGood)
        return;
    if (m_live && m_live()) {
        m_restEnd = m_clock.callOnce(m_rest, [this] { wake(); });
        return;
    }
    m_resting = false;
}

void SteadyLayer::rest()
{
    // The layer stays set and paints the widgets in place: setting it
    // aside, or back, would repaint its widget's parent, here a dialog's
    // barrier over the whole canvas.
    drop();
    m_resting = true;
    if (!m_restsForGood)
        m_restEnd = m_clock.callOnce(m_rest, [this] { wake(); });
}

void SteadyLayer::restLonger()
{
    rest();
    m_rest = std::min(2 * m_rest, kLongestRest);
}

bool SteadyLayer::changesAgainAtOnce() const
{
    return !m_picture.isNull() && m_clock.now() < m_pictureMade.plusMilliseconds(kFirstRest.count());
}

std::optional<SteadyLayer::Placement> SteadyLayer::placementFor(const QTransform& device, const QRectF& area)
{
    if (!isPlainScale(device) || area.isEmpty())
        return std::nullopt;
    const QRectF onDevice = device.mapRect(area);
    const QPoint origin(int(std::floor(onDevice.left())), int(std::floor(onDevice.top())));
    const QPoint end(int(std::ceil(onDevice.right())), int(std::ceil(onDevice.bottom())));
    // The same scale and the same fraction of a pixel draw the same pixels
    // anywhere: only whole pixels are taken out of the transform.
    Placement placement{QTransform(device.m11(), 0, 0, device.m22(), device.dx() - origin.x(), device.dy() - origin.y()),
                        origin, QSize(end.x() - origin.x(), end.y() - origin.y())};
    if (placement.size.isEmpty())
        return std::nullopt;
    return placement;
}

bool SteadyLayer::canCopyOnto(const QPainter& painter)
{
    const QPaintEngine* engine = painter.paintEngine();
    // Seen through translucency the picture would blend once where the
    // widgets blend one by one.
    return engine && engine->type() == QPaintEngine::Raster && painter.opacity() >= 1.0;
}

void SteadyLayer::watchScrollingViews()
{
    const QList<QAbstractScrollArea*> views = m_widget->findChildren<QAbstractScrollArea*>();
    for (QAbstractScrollArea* view : views) {
        // A scroll area moves its content widget, which Qt does report.
        if (qobject_cast<QScrollArea*>(view))
            continue;
        for (const QScrollBar* bar : {view->horizontalScrollBar(), view->verticalScrollBar()})
            connect(bar, &QAbstractSlider::valueChanged, this, &SteadyLayer::restForScroll, Qt::UniqueConnection);
    }
}

void SteadyLayer::restForScroll()
{
    // Through the canvas's graphics view Qt scrolls such a view by moving
    // its pixels without marking anything inside for painting: the picture
    // would go on showing the view as it was. The scroll bar, shown or not,
    // moves first; the layer rests before the scroll is painted, and the
    // view scrolls in place.
    if (m_resting)
        return;
    if (changesAgainAtOnce()) {
        restLonger();
        return;
    }
    m_rest = kFirstRest;
    rest();
}

void SteadyLayer::drop()
{
    m_picture = QImage();
    m_pieces.clear();
    m_watch = QPixmap();
}

void SteadyLayer::findPieces()
{
    constexpr int kTile = 32;
    m_pieces.clear();
    const int width = m_picture.width();
    const int height = m_picture.height();
    // The stored (premultiplied) value every pixel of a tile holds, if one.
    const auto uniform = [&](const QRect& tile) -> std::optional<QRgb> {
        const QRgb first = reinterpret_cast<const QRgb*>(m_picture.constScanLine(tile.top()))[tile.left()];
        for (int y = tile.top(); y <= tile.bottom(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(m_picture.constScanLine(y));
            if (!std::all_of(row + tile.left(), row + tile.right() + 1, [first](QRgb pixel) { return pixel == first; }))
                return std::nullopt;
        }
        return first;
    };
    for (int top = 0; top < height; top += kTile) {
        const int rows = std::min(kTile, height - top);
        std::optional<QRgb> runValue;
        bool runUniform = false;
        int runLeft = 0;
        const auto closeRun = [&](int right) {
            if (right <= runLeft || (runUniform && qAlpha(*runValue) == 0))
                return;
            const QRect rect(runLeft, top, right - runLeft, rows);
            m_pieces.push_back({rect, runUniform ? std::optional(QColor::fromRgba(qUnpremultiply(*runValue)))
                                                 : std::nullopt});
        };
        for (int left = 0; left < width; left += kTile) {
            const std::optional<QRgb> value = uniform(QRect(left, top, std::min(kTile, width - left), rows));
            const bool sameRun = left > 0 && value.has_value() == runUniform && (!runUniform || *value == *runValue);
            if (!sameRun) {
                closeRun(left);
                runLeft = left;
                runUniform = value.has_value();
                runValue = value;
            }
        }
        closeRun(width);
    }
}

bool SteadyLayer::makePicture(const QPainter& painter, const Placement& placement)
{
    QImage picture(placement.size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter layer(&picture);
        layer.setRenderHints(painter.renderHints());
        layer.setTransform(placement.phase);
        m_widget->render(&layer, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    m_picture = std::move(picture);
    m_placement = placement;
    findPieces();
    m_pictureMade = m_clock.now();
    ++m_picturesMade;
    watchScrollingViews();
    // The watch: Qt keeps the source's picture (here one pixel, from
    // boundingRectFor) in its pixmap cache and removes it as soon as
    // anything inside is marked for painting (1 to 3 in the header). What
    // it draws into that pixel does not matter: no widget paints for it (a
    // widget keeping a picture of itself would drop it for a paint at
    // another scale).
    m_watching = true;
    qApp->installEventFilter(this);
    QPoint offset;
    m_watch = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::PadToEffectiveBoundingRect);
    qApp->removeEventFilter(this);
    m_watching = false;
    return !m_watch.isNull() && !m_watch.isDetached();
}

namespace {

// Through the canvas's graphics view, the clip Qt sets for an effect is in
// the canvas's own coordinates, while the engine clips to the view's pixels
// (Qt maps it only when a widget's painter takes over the view's, which
// neither a copy nor a widget rendered onto the view's painter does); where
// the two do not meet, Qt leaves a clip of one pixel and the effect's paint
// is lost. There the layer clips to what the view paints: beneath it, the
// page and the barrier are painted in those same pixels. Elsewhere (a grab,
// a picture of the canvas) the clip is the device's and is used as it
// comes (5 in the header). Holds the clip while it lives.
class DeviceClip {
public:
    explicit DeviceClip(QPainter& painter) : m_engine(painter.paintEngine()), m_given(m_engine->systemClip())
    {
        if (const std::optional<QRegion> painted = PaintedRegion::on(painter.device())) {
            m_set = true;
            m_engine->setSystemClip(*painted);
        }
    }
    ~DeviceClip()
    {
        if (m_set)
            m_engine->setSystemClip(m_given);
    }
    DeviceClip(const DeviceClip&) = delete;
    DeviceClip& operator=(const DeviceClip&) = delete;

    QRegion region() const { return m_engine->systemClip(); }

private:
    QPaintEngine* m_engine;
    QRegion m_given;
    bool m_set = false;
};

} // namespace

void SteadyLayer::copyPicture(QPainter& painter) const
{
    const DeviceClip deviceClip(painter);
    const QRect clip = deviceClip.region().boundingRect();
    painter.save();
    useDeviceCoordinates(painter);
    for (const Piece& piece : m_pieces) {
        const QRect onDevice = piece.rect.translated(m_placement.origin);
        if (!clip.isEmpty() && !clip.intersects(onDevice))
            continue;
        if (piece.fill)
            painter.fillRect(onDevice, *piece.fill);
        else
            drawOnDevicePixels(painter, onDevice.topLeft(), m_picture, piece.rect);
    }
    painter.restore();
}

void SteadyLayer::paintInPlace(QPainter& painter) const
{
    // Qt's own way for an effect, drawSource, paints the widget moved twice
    // onto the view's painter; rendered onto it, the widget lands where it
    // is, and paints as it would without the layer: only the widgets in the
    // pixels painted get a paint event (a list scrolling under a resting
    // layer had the whole dialog painted at each step, its frame and buttons
    // clipped away).
    const DeviceClip deviceClip(painter);
    const QRegion pixels = deviceClip.region();
    QRegion shown;
    if (pixels.isEmpty()) {
        shown = m_widget->rect();
    } else {
        const QTransform toWidget = painter.deviceTransform().inverted();
        for (const QRect& part : pixels)
            shown += toWidget.mapRect(QRectF(part)).toAlignedRect() & m_widget->rect();
    }
    if (shown.isEmpty())
        return;
    // The toolkit puts the top left of the region's bounds at the offset.
    m_widget->render(&painter, shown.boundingRect().topLeft(), shown, QWidget::DrawChildren);
}

void SteadyLayer::draw(QPainter* painter)
{
    const std::optional<Placement> placement =
        m_widget ? placementFor(painter->deviceTransform(), QRectF(m_widget->rect())) : std::nullopt;
    if (!placement || !canCopyOnto(*painter)) {
        // Not on the canvas, which is raster, opaque and only scaled: the
        // widgets paint as they would without the layer.
        drop();
        if (m_widget)
            paintInPlace(*painter);
        return;
    }
    if (m_resting) {
        paintInPlace(*painter);
        return;
    }
    bool keepsChanging = false;
    if (!m_picture.isNull() && (m_watch.isDetached() || !(*placement == m_placement))) {
        keepsChanging = changesAgainAtOnce();
        if (!keepsChanging)
            m_rest = kFirstRest;
        drop();
    }
    // Whatever comes next, this paint shows the widget as it is now.
    const bool watched = m_picture.isNull() ? makePicture(*painter, *placement) : true;
    copyPicture(*painter);
    if (!watched) {
        m_restsForGood = true;
        rest();
    } else if (keepsChanging) {
        restLonger();
    } else if (m_live && m_live()) {
        rest();
    }
}

QRectF SteadyLayer::boundingRectFor(const QRectF& rect) const
{
    if (m_watching)
        return QRectF(rect.topLeft(), QSizeF(1, 1));
    return rect;
}

bool SteadyLayer::eventFilter(QObject* watched, QEvent* event)
{
    if (m_watching && event->type() == QEvent::Paint)
        return true;
    return QGraphicsEffect::eventFilter(watched, event);
}

void SteadyLayer::sourceChanged(ChangeFlags flags)
{
    Q_UNUSED(flags);
    drop();
}

} // namespace ov
