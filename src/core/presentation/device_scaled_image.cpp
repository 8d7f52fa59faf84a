#include "core/presentation/device_scaled_image.h"

#include <QCache>
#include <QHashFunctions>
#include <QPaintEngine>
#include <QPainter>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QTransform>

#include <algorithm>

namespace ov {

namespace {

// A picture, or a piece of one.
struct PictureKey {
    qint64 image = 0;
    QRect source;

    friend bool operator==(const PictureKey&, const PictureKey&) = default;
};

size_t qHash(const PictureKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.image, key.source.x(), key.source.y(), key.source.width(), key.source.height());
}

// That picture at one size on the device.
struct ScaledKey {
    PictureKey picture;
    QSize size;

    friend bool operator==(const ScaledKey&, const ScaledKey&) = default;
};

size_t qHash(const ScaledKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.picture, key.size.width(), key.size.height());
}

// Enough for the copies of every frame, button and picture of a full
// window at 1920x1080 several times over; the least recently used go first.
constexpr qsizetype kCacheKilobytes = 96 * 1024;
// A clip region of more pieces than this is drawn through in one go.
constexpr int kMostClipPieces = 64;
// Pictures are few; the sizes of ones long gone are forgotten all at once.
constexpr qsizetype kMostRemembered = 4096;

// The last two sizes a picture was asked for. A copy is made only for one
// of them: a picture drawn once (a glow, a tinted copy) or at a new size
// every frame (a window being resized) would only make copies to throw
// away, while one drawn at the same one or two sizes frame after frame is
// copied on its second frame.
struct RecentSizes {
    QSize last;
    QSize before;

    bool seen(QSize size) const { return size == last || size == before; }
    void note(QSize size)
    {
        if (size != last) {
            before = last;
            last = size;
        }
    }
};

// A copy, and the picture it was made from. The picture is shared, not
// copied: once the cache's is its last reference, the picture is gone, no
// key will ask for the copy again, and both are freed (see dropOrphans).
// Without this a long session filled the cache with the copies of the
// pictures of every dialog ever opened.
struct ScaledCopy {
    QImage copy;
    QImage picture;
};

struct ScaledCache {
    QCache<ScaledKey, ScaledCopy> copies{kCacheKilobytes};
    QHash<PictureKey, RecentSizes> recent;

    void dropOrphans()
    {
        const QList<ScaledKey> keys = copies.keys();
        for (const ScaledKey& key : keys) {
            if (const ScaledCopy* kept = copies.object(key); kept && kept->picture.isDetached())
                copies.remove(key);
        }
    }
};

ScaledCache& cache()
{
    static ScaledCache instance;
    return instance;
}

// The whole device pixels `target` covers.
QRect devicePixels(const QTransform& device, const QRectF& target)
{
    const QRectF onDevice = device.mapRect(target);
    return QRect(QPoint(qRound(onDevice.left()), qRound(onDevice.top())),
                 QPoint(qRound(onDevice.right()) - 1, qRound(onDevice.bottom()) - 1));
}

} // namespace

bool isPlainScale(const QTransform& device)
{
    return device.type() <= QTransform::TxScale && device.m11() > 0 && device.m22() > 0;
}

void useDeviceCoordinates(QPainter& painter)
{
    painter.setWorldTransform(painter.deviceTransform().inverted() * painter.worldTransform());
}

void drawOnDevicePixels(QPainter& painter, QPoint topLeft, const QImage& image, const QRect& source)
{
    painter.save();
    useDeviceCoordinates(painter);
    // 1:1 on whole pixels there is nothing to smooth, and with the hint set
    // the raster engine leaves its direct row blend and copy for its general
    // path, which hands tall pictures to the helper thread piece by piece.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Clipped to a region of several rectangles (what the paint system
    // leaves of a widget around its opaque children), the engine takes that
    // general path too. One rectangle at a time, each copy is direct again.
    const QPaintEngine* engine = painter.paintEngine();
    const QRegion system = engine ? engine->systemClip() : QRegion();
    if (painter.hasClipping() || system.rectCount() <= 1 || system.rectCount() > kMostClipPieces) {
        painter.drawImage(topLeft, image, source);
        painter.restore();
        return;
    }
    const QRect drawn(topLeft, source.size());
    for (const QRect& piece : system) {
        const QRect part = piece & drawn;
        if (part.isEmpty())
            continue;
        painter.setClipRect(part);
        painter.drawImage(part.topLeft(), image, part.translated(source.topLeft() - topLeft));
    }
    painter.restore();
}

QSize deviceScaledSize(const QPainter& painter, const QRectF& target)
{
    const QTransform device = painter.deviceTransform();
    if (target.isEmpty() || !isPlainScale(device))
        return {};
    const QRect pixels = devicePixels(device, target);
    return pixels.isEmpty() ? QSize() : pixels.size();
}

void drawDeviceScaledImage(QPainter& painter, const QRectF& target, const QImage& image, const QRectF& source)
{
    if (image.isNull() || target.isEmpty())
        return;
    const QRectF wanted = source.isEmpty() ? QRectF(image.rect()) : source;
    const QRect whole = wanted.toRect();
    const QTransform device = painter.deviceTransform();
    const bool copyable =
        QRectF(whole) == wanted && image.rect().contains(whole) && !whole.isEmpty() && isPlainScale(device);
    if (!copyable) {
        painter.drawImage(target, image, wanted);
        return;
    }
    const QRect pixels = devicePixels(device, target);
    if (pixels.isEmpty())
        return; // covers no whole pixel
    if (pixels.size() == whole.size()) {
        drawOnDevicePixels(painter, pixels.topLeft(), image, whole);
        return;
    }
    const ScaledKey key{{image.cacheKey(), whole}, pixels.size()};
    ScaledCache& scaled = cache();
    if (const ScaledCopy* kept = scaled.copies.object(key)) {
        drawOnDevicePixels(painter, pixels.topLeft(), kept->copy, kept->copy.rect());
        return;
    }
    RecentSizes& sizes = scaled.recent[key.picture];
    const bool again = sizes.seen(key.size);
    sizes.note(key.size);
    if (!again) {
        if (scaled.recent.size() > kMostRemembered)
            scaled.recent.clear();
        painter.drawImage(target, image, wanted);
        return;
    }
    // An opaque picture keeps an opaque copy: it is then copied row by row
    // rather than blended.
    const QImage copy =
        (whole == image.rect() ? image : image.copy(whole))
            .scaled(pixels.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    drawOnDevicePixels(painter, pixels.topLeft(), copy, copy.rect());
    // A copy larger than the whole cache is not kept (QCache drops it).
    scaled.dropOrphans();
    scaled.copies.insert(key, new ScaledCopy{copy, image}, std::max<qsizetype>(1, copy.sizeInBytes() / 1024));
}

void drawDeviceScaledImage(QPainter& painter, QPointF topLeft, const QImage& image)
{
    drawDeviceScaledImage(painter, QRectF(topLeft, image.deviceIndependentSize()), image);
}

void paintOnHelperThread(QPainter& painter, const QRectF& area, const std::function<void(QPainter&)>& draw)
{
    const QTransform device = painter.deviceTransform();
    const QRect pixels = isPlainScale(device) ? devicePixels(device, area) : QRect();
    QThreadPool* pool = QThreadPool::globalInstance();
    if (pixels.isEmpty() || pool->contains(QThread::currentThread())) {
        draw(painter);
        return;
    }
    QImage picture(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    const QPainter::RenderHints hints = painter.renderHints();
    const double opacity = painter.opacity();
    QSemaphore done;
    pool->start([&] {
        {
            QPainter offscreen(&picture);
            offscreen.setRenderHints(hints);
            offscreen.setOpacity(opacity);
            offscreen.setTransform(device * QTransform::fromTranslate(-pixels.left(), -pixels.top()));
            draw(offscreen);
        }
        done.release();
    });
    done.acquire();
    painter.save();
    painter.setOpacity(1);
    drawOnDevicePixels(painter, pixels.topLeft(), picture, picture.rect());
    painter.restore();
}

void fillRectInBands(QPainter& painter, const QRectF& area, const QColor& color)
{
    // Rows a fill may have before the engine splits it: it hands over a fill
    // of 96 spans or more, and a plain band has one span a row.
    constexpr int kBandRows = 64;
    const QTransform device = painter.deviceTransform();
    if (!isPlainScale(device) || painter.paintEngine() == nullptr
        || painter.paintEngine()->type() != QPaintEngine::Raster) {
        painter.fillRect(area, color);
        return;
    }
    // The engine rounds a fill's edges to the nearest device pixel, as
    // devicePixels does.
    const QRect pixels = devicePixels(device, area.normalized());
    if (pixels.isEmpty())
        return;
    painter.save();
    useDeviceCoordinates(painter);
    for (int top = pixels.top(); top <= pixels.bottom(); top += kBandRows)
        painter.fillRect(QRect(pixels.left(), top, pixels.width(), std::min(kBandRows, pixels.bottom() + 1 - top)),
                         color);
    painter.restore();
}

namespace {

// The stored (premultiplied) value of a pixel of an ARGB32 picture.
QRgb rawPixel(const QImage& picture, QPoint at)
{
    return reinterpret_cast<const QRgb*>(picture.constScanLine(at.y()))[at.x()];
}

// Whether every pixel of `outer` outside `inner` (which lies within it and
// is known to hold only `value`) is `value`.
bool ringIsAll(const QImage& picture, const QRect& outer, const QRect& inner, QRgb value)
{
    const auto same = [value](const QRgb* from, const QRgb* to) {
        return std::all_of(from, to, [value](QRgb pixel) { return pixel == value; });
    };
    for (int y = outer.top(); y <= outer.bottom(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        const bool crossesInner = y >= inner.top() && y <= inner.bottom();
        const bool fine = crossesInner ? same(row + outer.left(), row + inner.left()) &&
                                             same(row + inner.right() + 1, row + outer.right() + 1)
                                       : same(row + outer.left(), row + outer.right() + 1);
        if (!fine)
            return false;
    }
    return true;
}

// The largest rectangle, inset alike from every edge, whose pixels are all
// the picture's middle one; empty when it would hold less than half the
// picture. A larger inset keeps a uniform middle uniform, so the inset is
// searched by halving, each step looking only at the ring around the
// part already known to be uniform.
QRect uniformMiddle(const QImage& picture)
{
    const QRect whole = picture.rect();
    if (whole.width() < 8 || whole.height() < 8)
        return {};
    const QRgb middle = rawPixel(picture, whole.center());
    const auto inset = [&whole](int by) { return whole.adjusted(by, by, -by, -by); };
    int low = 0;
    int high = std::min(whole.width(), whole.height()) / 2 - 1;
    if (!ringIsAll(picture, inset(high), QRect(), middle))
        return {};
    while (low < high) {
        const int mid = (low + high) / 2;
        if (ringIsAll(picture, inset(mid), inset(high), middle))
            high = mid;
        else
            low = mid + 1;
    }
    const QRect found = inset(high);
    return qint64(found.width()) * found.height() * 2 >= qint64(whole.width()) * whole.height() ? found : QRect();
}

} // namespace

void DevicePicture::paint(QPainter& painter, const QRectF& area, bool sameLook,
                          const std::function<void(QPainter&)>& draw)
{
    const QTransform device = painter.deviceTransform();
    const QRect pixels = isPlainScale(device) ? devicePixels(device, area) : QRect();
    const QSize size = pixels.isEmpty() ? QSize()
                                        : QSize(std::max(1, qRound(area.width() * device.m11())),
                                                std::max(1, qRound(area.height() * device.m22())));
    // A picture is kept only up to a screen's worth of pixels: a card grown
    // by a server text tens of thousands of pixels tall would otherwise be
    // pictured whole, hundreds of megabytes filled for the part that shows.
    constexpr qint64 kMostPicturedPixels = qint64(3840) * 2160;
    const bool steady = sameLook && !size.isEmpty() && size == m_lastDeviceSize && area.size() == m_areaSize
                        && qint64(size.width()) * size.height() <= kMostPicturedPixels;
    m_lastDeviceSize = size;
    m_areaSize = area.size();
    if (!steady) {
        m_picture = QImage();
        draw(painter);
        return;
    }
    if (m_picture.isNull()) {
        m_picture = QImage(size, QImage::Format_ARGB32_Premultiplied);
        m_picture.fill(Qt::transparent);
        QPainter pictured(&m_picture);
        pictured.setRenderHints(painter.renderHints());
        pictured.scale(size.width() / area.width(), size.height() / area.height());
        pictured.translate(-area.topLeft());
        draw(pictured);
        pictured.end();
        m_middle = uniformMiddle(m_picture);
    }
    // A panel over a moving page is copied at every frame: its middle of
    // one colour is filled as that colour, which costs the raster engine
    // far less than blending the picture's pixels.
    if (m_middle.isEmpty() || painter.opacity() != 1
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver) {
        drawOnDevicePixels(painter, pixels.topLeft(), m_picture, m_picture.rect());
        return;
    }
    const QRect whole = m_picture.rect();
    const QRect bands[4] = {
        QRect(whole.left(), whole.top(), whole.width(), m_middle.top() - whole.top()),
        QRect(whole.left(), m_middle.bottom() + 1, whole.width(), whole.bottom() - m_middle.bottom()),
        QRect(whole.left(), m_middle.top(), m_middle.left() - whole.left(), m_middle.height()),
        QRect(m_middle.right() + 1, m_middle.top(), whole.right() - m_middle.right(), m_middle.height()),
    };
    for (const QRect& band : bands) {
        if (!band.isEmpty())
            drawOnDevicePixels(painter, pixels.topLeft() + band.topLeft(), m_picture, band);
    }
    const QRgb middle = rawPixel(m_picture, m_middle.topLeft());
    if (qAlpha(middle) == 0)
        return;
    painter.save();
    useDeviceCoordinates(painter);
    fillRectInBands(painter, QRectF(m_middle.translated(pixels.topLeft())), QColor::fromRgba(qUnpremultiply(middle)));
    painter.restore();
}

int deviceScaledImageCount()
{
    return int(cache().copies.size());
}

} // namespace ov
