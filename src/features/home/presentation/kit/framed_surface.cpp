/*
 * Paints a translucent black panel with a picture frame over it and lays one optional child out
 * inside an inset. Each paint event goes through m_panel, which is handed paintPanel as the
 * callback that draws the fill first and then the frame. paintNineSlice does the frame and keeps
 * no state, so other painters can call it too.
 */
#include "features/home/presentation/kit/framed_surface.h"

#include "core/presentation/device_scaled_image.h"
#include "features/game/presentation/game_image_source.h"

#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace ov {

namespace {

const QRect kCentreSlice(QPoint(8, 8), QPoint(375, 247)); // (8, 8) to (376, 248), exclusive
constexpr double kImageScale = 4;

} // namespace

void paintNineSlice(QPainter& painter, const QRectF& target, const QImage& image, const QRect& centreSlice,
                    double imageScale)
{
    if (image.isNull() || target.isEmpty() || imageScale <= 0)
        return;
    // Source cuts in image pixels. QRect::right() and bottom() are inclusive, hence the + 1: a
    // slice ending at 375 cuts at 376.
    const double sx[4] = {0, double(centreSlice.left()), double(centreSlice.right() + 1), double(image.width())};
    const double sy[4] = {0, double(centreSlice.top()), double(centreSlice.bottom() + 1), double(image.height())};
    // Fixed borders, shrunk together when the target is smaller than both.
    const double left = sx[1] / imageScale;
    const double right = (sx[3] - sx[2]) / imageScale;
    const double top = sy[1] / imageScale;
    const double bottom = (sy[3] - sy[2]) / imageScale;
    // Borders of 2 and 2 on a target 3 wide give 3 / 4 = 0.75, so both shrink to 1.5 and meet
    // without overlapping. The 1e-9 avoids dividing by zero when the slice leaves no border.
    const double fitX = std::min(1.0, target.width() / std::max(1e-9, left + right));
    const double fitY = std::min(1.0, target.height() / std::max(1e-9, top + bottom));
    const double dx[4] = {target.left(), target.left() + left * fitX, target.right() - right * fitX, target.right()};
    const double dy[4] = {target.top(), target.top() + top * fitY, target.bottom() - bottom * fitY, target.bottom()};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const QRectF source(QPointF(sx[column], sy[row]), QPointF(sx[column + 1], sy[row + 1]));
            const QRectF destination(QPointF(dx[column], dy[row]), QPointF(dx[column + 1], dy[row + 1]));
            // A column or row is empty when the slice touches the image's edge or the shrunk
            // borders leave no middle.
            if (source.isEmpty() || destination.isEmpty())
                continue;
            drawDeviceScaledImage(painter, destination, image, source);
        }
    }
}

FramedSurface::FramedSurface(const KitServices& kit, QWidget* child, QMargins inset, double fillOpacity, QString key,
                             QWidget* parent)
    : QWidget(parent), m_child(child), m_frame(kit.images.image(kFrameImage)), m_fillOpacity(fillOpacity)
{
    setObjectName(key);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(inset);
    layout->setSpacing(0);
    // Adding the child to the layout makes this surface its parent, so it is deleted with the
    // surface.
    if (child)
        layout->addWidget(child);
}

void FramedSurface::paintPanel(QPainter& painter) const
{
    QColor fill(Qt::black);
    fill.setAlphaF(float(m_fillOpacity));
    fillRectInBands(painter, rect(), fill);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    paintNineSlice(painter, QRectF(rect()), m_frame, kCentreSlice, kImageScale);
}

void FramedSurface::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_panel.paint(painter, QRectF(rect()), true, [this](QPainter& panel) { paintPanel(panel); });
}

} // namespace ov
