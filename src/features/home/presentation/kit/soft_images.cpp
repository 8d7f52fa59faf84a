#include "features/home/presentation/kit/soft_images.h"

#include "features/game/presentation/fitted_image.h"

#include <QCache>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>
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

// One box pass along rows (stride 1) or columns (stride = width) of a plane;
// values beyond the edges count as zero.
void boxPass(const std::vector<int>& in, std::vector<int>& out, int lines, int length, int lineStep, int step,
             int radius)
{
    const int window = 2 * radius + 1;
    for (int line = 0; line < lines; ++line) {
        const int base = line * lineStep;
        long sum = 0;
        for (int i = 0; i <= radius && i < length; ++i)
            sum += in[base + i * step];
        for (int i = 0; i < length; ++i) {
            out[base + i * step] = int((sum + window / 2) / window);
            const int entering = i + radius + 1;
            const int leaving = i - radius;
            if (entering < length)
                sum += in[base + entering * step];
            if (leaving >= 0)
                sum -= in[base + leaving * step];
        }
    }
}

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
    std::array<std::vector<int>, 4> planes;
    for (auto& plane : planes)
        plane.resize(std::size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const std::size_t at = std::size_t(y) * width + x;
            planes[0][at] = qAlpha(line[x]);
            planes[1][at] = qRed(line[x]);
            planes[2][at] = qGreen(line[x]);
            planes[3][at] = qBlue(line[x]);
        }
    }
    std::vector<int> scratch(std::size_t(width) * height);
    for (int boxWidth : boxWidths(sigma)) {
        const int radius = (boxWidth - 1) / 2;
        for (auto& plane : planes) {
            boxPass(plane, scratch, height, width, width, 1, radius);
            boxPass(scratch, plane, width, height, 1, width, radius);
        }
    }
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const std::size_t at = std::size_t(y) * width + x;
            const int alpha = std::min(255, planes[0][at]);
            line[x] = qRgba(std::min(alpha, planes[1][at]), std::min(alpha, planes[2][at]),
                            std::min(alpha, planes[3][at]), alpha);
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
