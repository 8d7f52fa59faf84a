/*
 * Lays one optional child inside the given margins and paints a translucent rounded card behind
 * it, with a shadow attached at construction.
 */
#include "features/home/presentation/menu_card.h"

#include "features/home/presentation/drop_shadow.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace ov {

namespace {

// Rounds to the nearest of 256 steps: 0.72 gives 183.6, so 184.
QColor withOpacity(const QColor& color, double opacity)
{
    QColor result = color;
    result.setAlpha(int(std::lround(opacity * 255)));
    return result;
}

} // namespace

MenuCard::MenuCard(QWidget* child, const QString& key, QMargins inset, QWidget* parent)
    : QWidget(parent), m_child(child)
{
    setObjectName(key);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(inset);
    layout->setSpacing(0);
    if (child)
        layout->addWidget(child);
    DropShadow::attach(this, {kRadius, 18, QPointF(0, 6), withOpacity(Qt::black, 0.28)});
}

void MenuCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The pen is centred on the path, so half a pixel of inset keeps the whole 1 px border inside
    // the widget.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    painter.fillPath(path, withOpacity(Qt::black, 0.72));
    painter.setPen(QPen(withOpacity(Qt::white, 0.28), 1));
    painter.drawPath(path);
}

} // namespace ov
