#include "app/scaled_picture.h"

#include <QPainter>

namespace ov {

const QPixmap& ScaledPicture::at(QSize size, BoxFit fit)
{
    if (m_scaled.isNull() || size != m_size || fit != m_fit) {
        m_size = size;
        m_fit = fit;
        m_scaled = QPixmap(size.expandedTo(QSize(1, 1)));
        m_scaled.fill(Qt::transparent);
        if (!m_image.isNull()) {
            QPainter painter(&m_scaled);
            paintFittedImage(painter, QRectF(QPointF(0, 0), QSizeF(size)), m_image, fit, Qt::AlignCenter);
        }
    }
    return m_scaled;
}

} // namespace ov
