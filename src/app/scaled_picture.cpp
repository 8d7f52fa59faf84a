#include "app/scaled_picture.h"

#include <QPainter>

namespace ov {

const QPixmap& ScaledPicture::at(QSize size, BoxFit fit)
{
    if (m_scaled.isNull() || size != m_size || fit != m_fit) {
        m_size = size;
        m_fit = fit;
        // Drawn at its own size, the picture is its own copy: sharing it
        // spares filling fresh memory with the same pixels.
        if (size == m_image.size()
            && (m_image.format() == QImage::Format_ARGB32_Premultiplied || m_image.format() == QImage::Format_RGB32)) {
            m_scaled = QPixmap::fromImage(QImage(m_image));
            return m_scaled;
        }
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
