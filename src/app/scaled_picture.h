#pragma once

#include "features/game/presentation/fitted_image.h"

#include <QImage>
#include <QPixmap>

namespace ov {

// A picture kept ready at the size it is drawn at, so that the many repaints
// of a fade copy pixels instead of scaling a large image each frame.
class ScaledPicture {
public:
    explicit ScaledPicture(QImage image = {}) : m_image(std::move(image)) {}

    bool isNull() const { return m_image.isNull(); }
    QSize imageSize() const { return m_image.size(); }
    // The picture fitted into a box of `size` and cut to it, centred.
    const QPixmap& at(QSize size, BoxFit fit);

private:
    QImage m_image;
    QPixmap m_scaled;
    QSize m_size;
    BoxFit m_fit = BoxFit::fill;
};

} // namespace ov
