/*
 * Loads, measures and paints a chat stamp, as free functions for code that has its own painter and
 * as a widget built on them. The widget loads its picture once, when constructed, and sizeHint()
 * and paintEvent() both measure it with chatStampArtworkSize, so the layout and the drawing agree.
 * A null picture is carried through the same path: it measures as a square and is painted as a
 * crossed-out landscape.
 */
#include "features/home/presentation/chat/chat_stamp_artwork.h"

#include "core/presentation/app_theme.h"
#include "features/game/presentation/fitted_image.h"
#include "features/game/presentation/game_image_source.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

// Falls back to onSurface when the theme leaves the variant colour unset, since an invalid colour
// would not draw as intended.
QColor onSurfaceVariant()
{
    const ColorScheme& colors = AppTheme::standard().colors;
    return colors.onSurfaceVariant.isValid() ? colors.onSurfaceVariant : colors.onSurface;
}

// A framed landscape (a hill and a sun) struck through: there is no picture.
void paintPictureUnavailable(QPainter& painter, const QRectF& box, const QColor& color)
{
    const double side = std::min(box.width(), box.height());
    // The drawing is laid out in the largest centred square, so it keeps its proportions in a wide
    // or tall box. For a side of 76 the frame is about 54.7 by 45.6.
    const QRectF square(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    const QRectF frame = square.adjusted(side * 0.14, side * 0.2, -side * 0.14, -side * 0.2);
    // The floor keeps small drawings legible: a side of 20 would give 1.2 and gets 1.5, a side of
    // 76 gives 4.56.
    const double stroke = std::max(1.5, side * 0.06);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(frame, stroke, stroke);
    QPainterPath hill;
    hill.moveTo(frame.left(), frame.bottom() - frame.height() * 0.15);
    hill.lineTo(frame.left() + frame.width() * 0.38, frame.top() + frame.height() * 0.45);
    hill.lineTo(frame.left() + frame.width() * 0.62, frame.bottom() - frame.height() * 0.3);
    hill.lineTo(frame.right(), frame.top() + frame.height() * 0.5);
    painter.drawPath(hill);
    const double sun = frame.height() * 0.18;
    painter.drawEllipse(QPointF(frame.right() - frame.width() * 0.22, frame.top() + frame.height() * 0.28), sun / 2,
                        sun / 2);
    painter.drawLine(QPointF(square.left() + side * 0.1, square.top() + side * 0.1),
                     QPointF(square.right() - side * 0.1, square.bottom() - side * 0.1));
    painter.restore();
}

} // namespace

QImage chatStampImage(const GameImageSource& images, const QString& stampId)
{
    return images.imageFor(u"chat_stamps"_s, stampId);
}

QSizeF chatStampArtworkSize(const QImage& picture, double height)
{
    // Also keeps the division below from meeting a height of zero.
    if (picture.isNull() || picture.height() <= 0)
        return {height, height};
    // Multiplying by the double first keeps the whole calculation in floating point: a 300x100
    // picture at height 76 gives 228x76.
    return {height * picture.width() / picture.height(), height};
}

void paintChatStampArtwork(QPainter& painter, const QRectF& box, const QImage& picture)
{
    if (picture.isNull()) {
        paintPictureUnavailable(painter, box, onSurfaceVariant());
        return;
    }
    paintFittedImage(painter, box, picture, BoxFit::contain, Qt::AlignCenter);
}

// The id is read from m_stamp because `stamp` has already been moved from. This relies on m_stamp
// being declared before m_picture, as members are initialised in declaration order.
ChatStampArtwork::ChatStampArtwork(const GameImageSource& images, ChatStampDefinition stamp, double height,
                                   QWidget* parent)
    : QWidget(parent), m_stamp(std::move(stamp)), m_height(height), m_picture(chatStampImage(images, m_stamp.id))
{
    setAccessibleName(m_stamp.label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Mouse events go to what lies beneath, so a stamp placed on a clickable parent does not
    // swallow the click.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize ChatStampArtwork::sizeHint() const
{
    const QSizeF size = chatStampArtworkSize(m_picture, m_height);
    // Rounded up, so a fractional width such as 227.3 gets 228 pixels and is not cut at the edge.
    return {int(std::ceil(size.width())), int(std::ceil(size.height()))};
}

void ChatStampArtwork::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF size = chatStampArtworkSize(m_picture, m_height);
    const QRectF box(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    paintChatStampArtwork(painter, box, m_picture);
}

} // namespace ov
