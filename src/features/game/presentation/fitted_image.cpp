/*
 * Works out where a picture lands in a box and paints it there. The rectangle comes first, from a
 * size chosen by the fit and an offset chosen by the alignment. Painting then draws into that
 * rectangle, clipped to the box, recolouring a copy beforehand when a tint is given.
 */
#include "features/game/presentation/fitted_image.h"

#include "core/presentation/device_scaled_image.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ov {

namespace {

// Divides by the picture's sides, so the caller must rule out an empty picture first. A 100x50
// picture in a 200x200 box has ratios 2 and 4: contain gives 200x100, cover 400x200.
QSizeF fittedSize(QSizeF image, QSizeF box, BoxFit fit)
{
    const double toWidth = box.width() / image.width();
    const double toHeight = box.height() / image.height();
    switch (fit) {
    case BoxFit::contain:
        return image * std::min(toWidth, toHeight);
    case BoxFit::cover:
        return image * std::max(toWidth, toHeight);
    case BoxFit::fill:
        return box;
    case BoxFit::fitWidth:
        return image * toWidth;
    case BoxFit::fitHeight:
        return image * toHeight;
    case BoxFit::none:
        return image;
    case BoxFit::scaleDown:
        return image * std::min(1.0, std::min(toWidth, toHeight));
    }
    return image;
}

double alignedOffset(double free, Qt::Alignment alignment, Qt::Alignment start, Qt::Alignment end)
{
    if (alignment & start)
        return 0;
    if (alignment & end)
        return free;
    // Negative when the picture is larger than the box: -200 free gives -100, cutting both sides
    // equally.
    return free / 2;
}

} // namespace

int wholePixels(double length)
{
    return length > 0 ? int(std::ceil(length)) : 0;
}

QRectF fittedImageRect(QSizeF imageSize, const QRectF& box, BoxFit fit, Qt::Alignment alignment)
{
    if (imageSize.isEmpty() || box.isEmpty())
        return {};
    const QSizeF size = fittedSize(imageSize, box.size(), fit);
    const double x = alignedOffset(box.width() - size.width(), alignment, Qt::AlignLeft, Qt::AlignRight);
    const double y = alignedOffset(box.height() - size.height(), alignment, Qt::AlignTop, Qt::AlignBottom);
    return {box.topLeft() + QPointF(x, y), size};
}

void paintFittedImage(QPainter& painter, const QRectF& box, const QImage& image, BoxFit fit,
                      Qt::Alignment alignment, std::optional<QColor> tint)
{
    const QRectF target = fittedImageRect(QSizeF(image.size()), box, fit, alignment);
    if (target.isEmpty())
        return;
    QImage drawn = image;
    if (tint) {
        drawn = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter tinter(&drawn);
        // SourceIn scales the tint by the alpha already there, which is why the copy needs an
        // alpha format.
        tinter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tinter.fillRect(drawn.rect(), *tint);
    }
    painter.save();
    // Intersecting keeps whatever clip the caller had set.
    painter.setClipRect(box, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    drawDeviceScaledImage(painter, target, drawn);
    painter.restore();
}

} // namespace ov
