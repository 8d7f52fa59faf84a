/*
 * Paints a picture cropped to cover its area under a vertical shade, and stacks a child widget
 * over such a picture. CoveringPicture either paints directly or keeps a composed pixmap for its
 * current size, both through paintCoveringPicture; TownBackground gives picture and child its full
 * rectangle on each resize.
 */
#include "app/town_background.h"

#include "features/game/presentation/fitted_image.h"
#include "features/game/presentation/game_image_source.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace ov {

CoveringPicture::CoveringPicture(QImage image, QColor top, QColor bottom, QWidget* parent)
    : QWidget(parent), m_image(std::move(image)), m_top(std::move(top)), m_bottom(std::move(bottom))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Tells Qt it need not clear behind the widget; without an image only the shade colours are
    // painted, and they may be see-through.
    setAttribute(Qt::WA_OpaquePaintEvent, !m_image.isNull());
}

void CoveringPicture::paintEvent(QPaintEvent*)
{
    // An opaque picture of exactly this size needs no composing: drawing it
    // and the shade straight away costs less than a page-sized copy would.
    if (m_image.size() == size() && !m_image.hasAlphaChannel()) {
        QPainter painter(this);
        paintCoveringPicture(painter, rect(), m_image, m_top, m_bottom);
        return;
    }
    // Image and colours never change after construction, so only a new size makes the pixmap
    // stale.
    if (m_composed.size() != size()) {
        m_composed = QPixmap(size().expandedTo(QSize(1, 1)));
        // A new pixmap's content is undefined, and translucent colours would blend with it.
        m_composed.fill(Qt::transparent);
        QPainter composer(&m_composed);
        paintCoveringPicture(composer, rect(), m_image, m_top, m_bottom);
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_composed);
}

// Without an image the bottom colour serves as the ground, and the shade still goes over it.
void paintCoveringPicture(QPainter& painter, const QRectF& box, const QImage& image, const QColor& top,
                          const QColor& bottom)
{
    if (image.isNull())
        painter.fillRect(box, bottom);
    else
        paintFittedImage(painter, box, image, BoxFit::cover, Qt::AlignCenter);
    QLinearGradient shade(box.topLeft(), box.bottomLeft());
    shade.setColorAt(0, top);
    shade.setColorAt(1, bottom);
    painter.fillRect(box, shade);
}

TownBackground::TownBackground(const GameImageSource& images, QWidget* child, QWidget* parent)
    : QWidget(parent),
      m_picture(new CoveringPicture(images.image(kImage), QColor::fromRgba(0x400B1020), QColor::fromRgba(0x8A0B1020),
                                    this)),
      m_child(child)
{
    setObjectName(u"town-background"_s);
    m_picture->setObjectName(u"town-background-image"_s);
    // The child may be null; otherwise it is taken over as a Qt child and raised above the
    // picture.
    if (child) {
        child->setParent(this);
        child->raise();
    }
}

void TownBackground::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_picture->setGeometry(rect());
    if (m_child)
        m_child->setGeometry(rect());
}

} // namespace ov
