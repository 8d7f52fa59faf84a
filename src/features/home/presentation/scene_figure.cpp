/*
 * Draws one picture fitted into its widget and, separately, computes a rectangle scaled about its
 * bottom centre.
 */
#include "features/home/presentation/scene_figure.h"

#include "features/game/presentation/fitted_image.h"

#include <QPainter>

#include <cmath>

namespace ov {

SceneFigure::SceneFigure(const QImage& image, const QString& imageKey, QWidget* parent)
    : QWidget(parent), m_image(image), m_imageKey(imageKey)
{
    setObjectName(imageKey);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void SceneFigure::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    paintFittedImage(painter, QRectF(rect()), m_image, BoxFit::contain, Qt::AlignBottom | Qt::AlignHCenter);
}

QRect scaledAboutBottomCentre(const QRect& box, double scale)
{
    const double width = box.width() * scale;
    const double height = box.height() * scale;
    // The bottom is y plus height, since QRect::bottom() gives one less. A box at (100, 100) of 80
    // x 120 scaled by 1.5 has centre 140 and bottom 220, giving (80, 40) and 120 x 180.
    const double centreX = box.x() + box.width() / 2.0;
    const double bottom = box.y() + box.height();
    return QRect(int(std::round(centreX - width / 2)), int(std::round(bottom - height)), int(std::round(width)),
                 int(std::round(height)));
}

} // namespace ov
