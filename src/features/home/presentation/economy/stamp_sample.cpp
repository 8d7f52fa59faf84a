/*
 * Shows one stamp picture at a given height. The picture is looked up once, when the widget is
 * built, and fixes the widget's size; painting then either fits it into that size or, when it is
 * null, draws a substitute mark from lines scaled to the height.
 */
#include "features/home/presentation/economy/stamp_sample.h"

#include "core/presentation/app_theme.h"
#include "features/game/presentation/fitted_image.h"
#include "features/game/presentation/game_image_source.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <cmath>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

class StampSample final : public QWidget {
public:
    StampSample(QImage image, double height) : m_image(std::move(image)), m_height(height)
    {
        // The width follows the picture's proportions: 200 x 100 at height 60 gives 60 * 200 / 100
        // = 120. A null picture gets a square, and the height test keeps the division from a zero
        // divisor.
        const double width = m_image.isNull() || m_image.height() == 0
                                 ? height
                                 : height * m_image.width() / m_image.height();
        // Rounded up, so that a width of 33.3 becomes 34 and no part of the picture is cut off.
        setFixedSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
    }

    bool hasImage() const { return !m_image.isNull(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!m_image.isNull()) {
            paintFittedImage(painter, QRectF(rect()), m_image, BoxFit::contain, Qt::AlignCenter);
            return;
        }
        // The outlined picture-unavailable mark: a frame, a hill and a sun,
        // struck through.
        const QColor color = AppTheme::standard().colors.onSurfaceVariant;
        const double side = m_height;
        // The frame and the shapes in it are fractions of the height: at 100 the frame is 76 wide
        // and runs from x 14 to 90.
        const QRectF box(2 + side * 0.12, side * 0.12, side * 0.76, side * 0.76);
        // A sixteenth of the height, 3 at 48, but at least 1.5 so that small marks stay visible.
        QPen pen(color, std::max(1.5, side / 16));
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, side * 0.06, side * 0.06);
        QPainterPath hill;
        hill.moveTo(box.left(), box.bottom() - box.height() * 0.2);
        hill.lineTo(box.left() + box.width() * 0.35, box.top() + box.height() * 0.5);
        hill.lineTo(box.left() + box.width() * 0.6, box.bottom() - box.height() * 0.3);
        hill.lineTo(box.right(), box.top() + box.height() * 0.45);
        painter.drawPath(hill);
        painter.drawEllipse(QPointF(box.left() + box.width() * 0.7, box.top() + box.height() * 0.25), side * 0.06,
                            side * 0.06);
        painter.drawLine(QPointF(box.left() - side * 0.04, box.top() - side * 0.04),
                         QPointF(box.right() + side * 0.04, box.bottom() + side * 0.04));
    }

private:
    QImage m_image;
    double m_height;
};

} // namespace

QWidget* buildStampSample(const KitServices& kit, const ChatStampDefinition& stamp, double height)
{
    return new StampSample(kit.images.imageFor(u"chat_stamps"_s, stamp.id), height);
}

} // namespace ov
