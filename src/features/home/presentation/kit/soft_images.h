#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSizeF>

namespace ov {

// A blurred picture with room around it: drawn at `offset` from the top-left
// corner of the sharp shape it belongs to.
struct SoftImage {
    QImage image;
    QPointF offset;
};

// The Gaussian sigma of a shadow's blur radius, as box shadows define it.
double blurSigmaForRadius(double blurRadius);

// `source` contained in a box of `size`, blurred with `sigma`. Cached per
// picture, sigma and size, so painting never blurs.
SoftImage blurredIcon(const QImage& source, QSize size, double sigma);

// The shadow of a box of `size` with corner `radius`, grown by `spread` and
// blurred by `blurRadius`, in `color`. Cached per shape and colour.
SoftImage boxShadow(QSizeF size, double radius, double blurRadius, double spread, const QColor& color);

// Blurs a premultiplied ARGB picture in place (three box passes, close to a
// Gaussian of `sigma`); edges fade into transparency.
void gaussianBlur(QImage& image, double sigma);

} // namespace ov
