#include "features/home/presentation/battle/battle_effect_raster.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace ov {

namespace {

// The picture a shape is drawn into and how the painter's coordinates map
// onto its pixels.
struct RasterTarget {
    QImage* image = nullptr;
    double scale = 1;
    QPointF offset;
    QRgb color = 0; // premultiplied, the painter's opacity applied

    QPointF map(QPointF point) const { return point * scale + offset; }
};

std::optional<RasterTarget> targetFor(QPainter& painter, const QColor& color)
{
    if (!painter.isActive() || !painter.device() || painter.device()->devType() != QInternal::Image)
        return std::nullopt;
    auto* image = static_cast<QImage*>(painter.device());
    if (image->format() != QImage::Format_ARGB32_Premultiplied || !image->isDetached()
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.hasClipping()
        || !painter.testRenderHint(QPainter::Antialiasing))
        return std::nullopt;
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxScale || !(device.m11() > 0) || std::abs(device.m11() - device.m22()) > 1e-9)
        return std::nullopt;
    QColor shown = color;
    shown.setAlphaF(float(std::clamp(color.alphaF() * painter.opacity(), 0.0, 1.0)));
    return RasterTarget{image, device.m11(), QPointF(device.dx(), device.dy()), qPremultiply(shown.rgba())};
}

bool isFinite(QPointF point)
{
    return std::isfinite(point.x()) && std::isfinite(point.y());
}

// Each channel of x times a / 255, rounded.
QRgb byteMul(QRgb x, uint a)
{
    uint t = (x & 0xff00ff) * a;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = x + ((x >> 8) & 0xff00ff) + 0x800080;
    x &= 0xff00ff00;
    return x | t;
}

void blend(QRgb& pixel, QRgb color, double coverage)
{
    const uint share = uint(coverage * 255 + 0.5);
    if (share == 0)
        return;
    const QRgb source = share >= 255 ? color : byteMul(color, share);
    pixel = source + byteMul(pixel, 255 - qAlpha(source));
}

void blendWhole(QRgb& pixel, QRgb color)
{
    pixel = color + byteMul(pixel, 255 - qAlpha(color));
}

// The share of a pixel whose centre lies `distance` from the middle of a
// stroke reaching `halfWidth` either side: the overlap of the pixel's
// width across the stroke with the stroke.
double coverage(double distance, double halfWidth)
{
    return std::clamp(std::min(distance + 0.5, halfWidth) - std::max(distance - 0.5, -halfWidth), 0.0, 1.0);
}

// An interval of x; empty when left > right.
struct Span {
    double left = 1;
    double right = 0;
    bool empty() const { return left > right; }
};

Span hull(Span a, Span b)
{
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    return {std::min(a.left, b.left), std::max(a.right, b.right)};
}

Span intersection(Span a, Span b)
{
    return {std::max(a.left, b.left), std::min(a.right, b.right)};
}

// Where lower <= k x + c <= upper.
Span solve(double k, double c, double lower, double upper)
{
    if (std::abs(k) < 1e-12) {
        constexpr double kAll = std::numeric_limits<double>::max();
        return c >= lower && c <= upper ? Span{-kAll, kAll} : Span{};
    }
    const double x1 = (lower - c) / k;
    const double x2 = (upper - c) / k;
    return {std::min(x1, x2), std::max(x1, x2)};
}

// Where the row at height y crosses a disc.
Span discRow(QPointF centre, double radius, double y)
{
    const double dy = y - centre.y();
    if (std::abs(dy) >= radius)
        return {};
    const double half = std::sqrt(radius * radius - dy * dy);
    return {centre.x() - half, centre.x() + half};
}

// The pixels of a row whose centres may lie in `span`, within the picture.
std::pair<int, int> pixelsOf(Span span, int width)
{
    const double left = std::clamp(std::floor(span.left - 0.5), -1.0, double(width));
    const double right = std::clamp(std::ceil(span.right - 0.5), -1.0, double(width));
    return {std::max(0, int(left)), std::min(width - 1, int(right))};
}

std::pair<int, int> rowsOf(double top, double bottom, int height)
{
    return pixelsOf(Span{top, bottom}, height);
}

// Blends pixels `from` to `to` of a row: those whose centres lie in `whole`
// take the colour whole, without working out their share; the others
// `share(x)` of it.
template<typename Share>
void paintRun(QRgb* row, int from, int to, Span whole, QRgb color, Share share)
{
    int wholeFrom = to + 1;
    int wholeTo = to;
    if (!whole.empty()) {
        wholeFrom = int(std::clamp(std::ceil(whole.left - 0.5), double(from), double(to + 1)));
        wholeTo = int(std::clamp(std::floor(whole.right - 0.5), double(from - 1), double(to)));
        if (wholeFrom > wholeTo) {
            wholeFrom = to + 1;
            wholeTo = to;
        }
    }
    for (int x = from; x < wholeFrom; ++x)
        blend(row[x], color, share(x));
    for (int x = wholeFrom; x <= wholeTo; ++x)
        blendWhole(row[x], color);
    for (int x = wholeTo + 1; x <= to; ++x)
        blend(row[x], color, share(x));
}

// A straight line's points, the same from one row to the next.
struct LineRows {
    QPointF a;
    QPointF b;
    QPointF unit;
    QPointF normal;
    double length = 0;

    // Where the row at height y crosses the line grown by `radius` all round:
    // its end discs, and its body (along it between the ends, across it
    // within `radius`).
    Span at(double y, double radius) const
    {
        if (!(radius > 0))
            return {};
        Span span = hull(discRow(a, radius, y), discRow(b, radius, y));
        if (length > 0) {
            const double alongAt = (y - a.y()) * unit.y() - a.x() * unit.x();
            const double acrossAt = (y - a.y()) * normal.y() - a.x() * normal.x();
            span = hull(span, intersection(solve(unit.x(), alongAt, 0, length),
                                           solve(normal.x(), acrossAt, -radius, radius)));
        }
        return span;
    }
};

} // namespace

bool fillRoundLine(QPainter& painter, QPointF from, QPointF to, double width, const QColor& color)
{
    if (!(width > 0) || !isFinite(from) || !isFinite(to) || !std::isfinite(width))
        return false;
    const std::optional<RasterTarget> target = targetFor(painter, color);
    if (!target)
        return false;
    const QPointF a = target->map(from);
    const QPointF b = target->map(to);
    const double half = width / 2 * target->scale;
    // Pixels whose centres lie farther than this from the line are not touched.
    const double reach = half + 0.5;
    const QPointF along = b - a;
    LineRows line{a, b, QPointF(1, 0), QPointF(0, 1), std::sqrt(QPointF::dotProduct(along, along))};
    if (line.length > 0) {
        line.unit = along / line.length;
        line.normal = QPointF(-line.unit.y(), line.unit.x());
    }
    QImage& image = *target->image;
    uchar* bits = image.bits();
    const auto [top, bottom] = rowsOf(std::min(a.y(), b.y()) - reach, std::max(a.y(), b.y()) + reach, image.height());
    for (int y = top; y <= bottom; ++y) {
        const double centreY = y + 0.5;
        const Span span = line.at(centreY, reach);
        if (span.empty())
            continue;
        auto* row = reinterpret_cast<QRgb*>(bits + y * image.bytesPerLine());
        const auto [left, right] = pixelsOf(span, image.width());
        // Centres within half a pixel of the edge or nearer the middle are
        // covered whole.
        paintRun(row, left, right, line.at(centreY, half - 0.5), target->color, [&](int x) {
            const QPointF offset = QPointF(x + 0.5, centreY) - a;
            const double t = std::clamp(QPointF::dotProduct(offset, line.unit), 0.0, line.length);
            const QPointF away = offset - line.unit * t;
            return coverage(std::sqrt(QPointF::dotProduct(away, away)), half);
        });
    }
    return true;
}

bool fillRing(QPainter& painter, QPointF centre, double radius, double width, const QColor& color)
{
    if (!(width > 0) || !(radius >= 0) || !isFinite(centre) || !std::isfinite(width) || !std::isfinite(radius))
        return false;
    const std::optional<RasterTarget> target = targetFor(painter, color);
    if (!target)
        return false;
    const QPointF c = target->map(centre);
    const double middle = radius * target->scale;
    const double half = width / 2 * target->scale;
    const double outer = middle + half + 0.5;
    const double inner = middle - half - 0.5;
    QImage& image = *target->image;
    uchar* bits = image.bits();
    // Centres this near the middle circle are covered whole.
    const double wholeOuter = middle + half - 0.5;
    const double wholeInner = middle - half + 0.5;
    const int columns = image.width();
    // Pixels left of the centre and right of it are two runs, each from
    // the outer edge to the hole.
    const int lastLeft = int(std::clamp(std::floor(c.x() - 0.5), -1.0, double(columns - 1)));
    const auto [top, bottom] = rowsOf(c.y() - outer, c.y() + outer, image.height());
    for (int y = top; y <= bottom; ++y) {
        const double centreY = y + 0.5;
        const double dy = centreY - c.y();
        const Span across = discRow(c, outer, centreY);
        if (across.empty())
            continue;
        const Span hole = discRow(c, inner, centreY);
        const Span wholeAcross = wholeOuter > wholeInner ? discRow(c, wholeOuter, centreY) : Span{};
        const Span wholeHole = discRow(c, wholeInner, centreY);
        auto* row = reinterpret_cast<QRgb*>(bits + y * image.bytesPerLine());
        const auto share = [&](int x) {
            const double dx = x + 0.5 - c.x();
            return coverage(std::abs(std::sqrt(dx * dx + dy * dy) - middle), half);
        };
        const auto [left, right] = pixelsOf(across, columns);
        int leftEnd = lastLeft;
        int rightStart = lastLeft + 1;
        if (!hole.empty()) {
            leftEnd = std::min(leftEnd, pixelsOf(Span{across.left, hole.left}, columns).second);
            rightStart = std::max(rightStart, pixelsOf(Span{hole.right, across.right}, columns).first);
        }
        Span wholeLeft;
        Span wholeRight;
        if (!wholeAcross.empty()) {
            wholeLeft = {wholeAcross.left, wholeHole.empty() ? wholeAcross.right : wholeHole.left};
            wholeRight = {wholeHole.empty() ? wholeAcross.left : wholeHole.right, wholeAcross.right};
        }
        paintRun(row, left, std::min(right, leftEnd), wholeLeft, target->color, share);
        paintRun(row, std::max(left, rightStart), right, wholeRight, target->color, share);
    }
    return true;
}

} // namespace ov
