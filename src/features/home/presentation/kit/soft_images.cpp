#include "features/home/presentation/kit/soft_images.h"

#include "features/game/presentation/fitted_image.h"

#include <QCache>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr int kCacheEntries = 96;

QCache<QString, SoftImage>& cache()
{
    static QCache<QString, SoftImage> entries(kCacheEntries);
    return entries;
}

// Widths of three box filters whose sequence approximates a Gaussian.
std::array<int, 3> boxWidths(double sigma)
{
    constexpr int n = 3;
    const double ideal = std::sqrt(12 * sigma * sigma / n + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double mIdeal = (12 * sigma * sigma - n * lower * lower - 4 * n * lower - 3 * n) / (-4.0 * lower - 4);
    const int m = int(std::lround(mIdeal));
    std::array<int, 3> widths{};
    for (int i = 0; i < n; ++i)
        widths[i] = i < m ? lower : upper;
    return widths;
}

// A box's rounded mean, (sum + width / 2) / width, by one multiplication
// where that is exact: for every sum of a box under 4096 values of at most
// 255 each. A division per value and pass was most of the blur's time.
struct MultipliedMean {
    explicit MultipliedMean(int window)
        : half(std::uint32_t(window / 2)), reciprocal(std::uint32_t((std::uint64_t(1) << 32) / unsigned(window) + 1))
    {
    }
    static constexpr int kWidest = 4095;
    std::uint8_t operator()(std::uint32_t sum) const
    {
        return std::uint8_t((std::uint64_t(sum + half) * reciprocal) >> 32);
    }
    std::uint32_t half;
    std::uint32_t reciprocal;
};

struct DividedMean {
    explicit DividedMean(int window) : window(std::uint32_t(window)) {}
    std::uint8_t operator()(std::uint32_t sum) const { return std::uint8_t((sum + window / 2) / window); }
    std::uint32_t window;
};

// The channels of a premultiplied ARGB picture, four bytes a pixel, rows
// `stride` bytes apart.
struct ChannelRows {
    std::uint8_t* bits;
    qsizetype stride;
    int width;
    int height;
    std::uint8_t* row(int y) const { return bits + y * stride; }
};

// One box pass along each row, every channel on its own; values beyond the
// edges count as zero. The four channels of a pixel move together, and the
// box's entering and leaving edges are tested once a row, not once a value.
template<typename Mean>
void boxPassAlongRows(const ChannelRows& in, const ChannelRows& out, int radius, Mean mean)
{
    const int width = in.width;
    // Pixels up to `entersUntil` let one enter the box; from `leavesFrom` one
    // leaves it.
    const int entersUntil = std::max(0, width - radius - 1);
    const int leavesFrom = std::min(width, radius);
    for (int y = 0; y < in.height; ++y) {
        const std::uint8_t* row = in.row(y);
        std::uint8_t* result = out.row(y);
        std::array<std::uint32_t, 4> sum{};
        for (int i = 0; i < std::min(radius + 1, width); ++i) {
            for (int c = 0; c < 4; ++c)
                sum[c] += row[4 * i + c];
        }
        const auto put = [&](int x) {
            for (int c = 0; c < 4; ++c)
                result[4 * x + c] = mean(sum[c]);
        };
        const auto enter = [&](int x) {
            for (int c = 0; c < 4; ++c)
                sum[c] += row[4 * (x + radius + 1) + c];
        };
        const auto leave = [&](int x) {
            for (int c = 0; c < 4; ++c)
                sum[c] -= row[4 * (x - radius) + c];
        };
        int x = 0;
        for (; x < std::min(entersUntil, leavesFrom); ++x) {
            put(x);
            enter(x);
        }
        for (; x < entersUntil; ++x) {
            put(x);
            enter(x);
            leave(x);
        }
        for (; x < leavesFrom; ++x)
            put(x);
        for (; x < width; ++x) {
            put(x);
            leave(x);
        }
    }
}

// The same along each column. The sums of all columns advance together a
// row at a time, so the picture is read in the order it lies in memory.
template<typename Mean>
void boxPassAlongColumns(const ChannelRows& in, const ChannelRows& out, int radius, Mean mean,
                         std::vector<std::uint32_t>& sums)
{
    const int values = 4 * in.width;
    const int height = in.height;
    sums.assign(std::size_t(values), 0);
    std::uint32_t* sum = sums.data();
    for (int y = 0; y <= radius && y < height; ++y) {
        const std::uint8_t* entering = in.row(y);
        for (int i = 0; i < values; ++i)
            sum[i] += entering[i];
    }
    // One sweep a row: each value is put out and its column's box moves on.
    for (int y = 0; y < height; ++y) {
        std::uint8_t* result = out.row(y);
        const std::uint8_t* entering = y + radius + 1 < height ? in.row(y + radius + 1) : nullptr;
        const std::uint8_t* leaving = y - radius >= 0 ? in.row(y - radius) : nullptr;
        if (entering && leaving) {
            for (int i = 0; i < values; ++i) {
                result[i] = mean(sum[i]);
                sum[i] = sum[i] + entering[i] - leaving[i];
            }
        } else if (entering) {
            for (int i = 0; i < values; ++i) {
                result[i] = mean(sum[i]);
                sum[i] += entering[i];
            }
        } else if (leaving) {
            for (int i = 0; i < values; ++i) {
                result[i] = mean(sum[i]);
                sum[i] -= leaving[i];
            }
        } else {
            for (int i = 0; i < values; ++i)
                result[i] = mean(sum[i]);
        }
    }
}

template<typename Mean>
void boxPass(const ChannelRows& picture, const ChannelRows& scratch, int radius, std::vector<std::uint32_t>& sums)
{
    const Mean mean(2 * radius + 1);
    boxPassAlongRows(picture, scratch, radius, mean);
    boxPassAlongColumns(scratch, picture, radius, mean, sums);
}

// The blur's working memory, kept between blurs on the same thread: a
// battle's glow is blurred on every frame, and memory taken afresh each time
// came back from the system zeroed, page by page, at more cost than the blur.
// Only a small picture's worth is kept.
struct BlurScratch {
    static constexpr std::size_t kKeptBytes = std::size_t(1) << 20;
    std::vector<std::uint8_t> values;
    std::vector<std::uint32_t> sums;
    void release()
    {
        if (values.capacity() > kKeptBytes)
            values = {};
        if (sums.capacity() * sizeof(std::uint32_t) > kKeptBytes)
            sums = {};
    }
};

QString key(const QString& kind, const QStringList& parts)
{
    return kind + u':' + parts.join(u',');
}

} // namespace

double blurSigmaForRadius(double blurRadius)
{
    return blurRadius > 0 ? blurRadius * 0.57735 + 0.5 : 0;
}

void gaussianBlur(QImage& image, double sigma)
{
    if (image.isNull() || sigma <= 0)
        return;
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = image.width();
    const int height = image.height();
    thread_local BlurScratch scratch;
    scratch.values.resize(std::size_t(width) * height * 4);
    const ChannelRows picture{image.bits(), image.bytesPerLine(), width, height};
    const ChannelRows between{scratch.values.data(), qsizetype(width) * 4, width, height};
    for (int boxWidth : boxWidths(sigma)) {
        // A box of one leaves every value as it is.
        const int radius = (boxWidth - 1) / 2;
        if (radius == 0)
            continue;
        if (boxWidth <= MultipliedMean::kWidest)
            boxPass<MultipliedMean>(picture, between, radius, scratch.sums);
        else
            boxPass<DividedMean>(picture, between, radius, scratch.sums);
    }
    scratch.release();
    // Each channel was blurred on its own: keep colour within alpha.
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int alpha = qAlpha(line[x]);
            line[x] = qRgba(std::min(alpha, qRed(line[x])), std::min(alpha, qGreen(line[x])),
                            std::min(alpha, qBlue(line[x])), alpha);
        }
    }
}

SoftImage blurredIcon(const QImage& source, QSize size, double sigma)
{
    if (source.isNull() || size.isEmpty())
        return {};
    const QString cacheKey = key(u"icon"_s, {QString::number(source.cacheKey()), QString::number(sigma),
                                             QString::number(size.width()), QString::number(size.height())});
    if (const SoftImage* cached = cache().object(cacheKey))
        return *cached;
    const int pad = int(std::ceil(3 * sigma)) + 1;
    SoftImage result;
    result.image = QImage(size + QSize(2 * pad, 2 * pad), QImage::Format_ARGB32_Premultiplied);
    result.image.fill(Qt::transparent);
    {
        QPainter painter(&result.image);
        paintFittedImage(painter, QRectF(QPointF(pad, pad), QSizeF(size)), source, BoxFit::contain, Qt::AlignCenter);
    }
    gaussianBlur(result.image, sigma);
    result.offset = QPointF(-pad, -pad);
    cache().insert(cacheKey, new SoftImage(result));
    return result;
}

SoftImage boxShadow(QSizeF size, double radius, double blurRadius, double spread, const QColor& color)
{
    if (size.isEmpty())
        return {};
    const QString cacheKey =
        key(u"shadow"_s, {QString::number(size.width()), QString::number(size.height()), QString::number(radius),
                          QString::number(blurRadius), QString::number(spread), QString::number(color.rgba(), 16)});
    if (const SoftImage* cached = cache().object(cacheKey))
        return *cached;
    const double sigma = blurSigmaForRadius(blurRadius);
    const int pad = int(std::ceil(3 * sigma + spread)) + 1;
    SoftImage result;
    result.image = QImage(QSize(int(std::ceil(size.width())), int(std::ceil(size.height()))) + QSize(2 * pad, 2 * pad),
                          QImage::Format_ARGB32_Premultiplied);
    result.image.fill(Qt::transparent);
    {
        QPainter painter(&result.image);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        const QRectF box = QRectF(QPointF(pad, pad), size).adjusted(-spread, -spread, spread, spread);
        shape.addRoundedRect(box, radius + spread, radius + spread);
        painter.fillPath(shape, color);
    }
    gaussianBlur(result.image, sigma);
    result.offset = QPointF(-pad, -pad);
    cache().insert(cacheKey, new SoftImage(result));
    return result;
}

} // namespace ov
