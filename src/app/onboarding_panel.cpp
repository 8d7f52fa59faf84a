/*
 * Draws a decorated card around one child widget. The constructor turns shadow margin, paddings
 * and frame line into layout margins, and paintEvent() draws the decoration into the space they
 * leave. Both work from the same margin and outer padding, so a change to one has to be matched in
 * the other.
 */
#include "app/onboarding_panel.h"

#include "core/presentation/theme_button.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace ov {

namespace {

const QColor kBorder = QColor::fromRgba(0xFFA98A69);
const QColor kFillTopLeft = QColor::fromRgba(0xFF4A3428);
const QColor kFillBottomRight = QColor::fromRgba(0xFF35251D);
const QColor kFrame = QColor::fromRgba(0xFF73543D);
constexpr double kBorderWidth = 1.5;

} // namespace

OnboardingPanel::OnboardingPanel(QWidget* child, QMargins outerPadding, QMargins innerPadding, QWidget* parent)
    : QWidget(parent), m_child(child), m_outerPadding(outerPadding)
{
    auto* layout = new QVBoxLayout(this);
    const int frame = 1;
    const QMargins shadow(kShadowMargin, kShadowMargin, kShadowMargin, kShadowMargin);
    // From the outside in: shadow, outer padding, frame line, inner padding. With a left padding
    // of 10 outside and 24 inside, the child starts at 24 + 10 + 1 + 24 = 59.
    layout->setContentsMargins(shadow + outerPadding + QMargins(frame, frame, frame, frame) + innerPadding);
    layout->addWidget(child);
}

QRect OnboardingPanel::cardRect() const
{
    return rect().adjusted(kShadowMargin, kShadowMargin, -kShadowMargin, -kShadowMargin);
}

void OnboardingPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(cardRect());
    // Drawn first, so that the card covers the inner part of the shadow.
    paintElevationShadow(painter, card, kRadius, kElevation);

    QPainterPath shape;
    shape.addRoundedRect(card, kRadius, kRadius);
    QLinearGradient fill(card.topLeft(), card.bottomRight());
    fill.setColorAt(0, kFillTopLeft);
    fill.setColorAt(1, kFillBottomRight);
    painter.fillPath(shape, fill);
    painter.setPen(QPen(kBorder, kBorderWidth));
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its path. Moving the path in by half of 1.5 keeps the stroke inside the
    // card, and the radius shrinks by the same 0.75 to stay parallel.
    const double inset = kBorderWidth / 2;
    painter.drawRoundedRect(card.adjusted(inset, inset, -inset, -inset), kRadius - inset, kRadius - inset);

    const QRectF frame = card.adjusted(m_outerPadding.left(), m_outerPadding.top(), -m_outerPadding.right(),
                                       -m_outerPadding.bottom());
    // With little or no outer padding the frame's corners, radius 6, would stick out past the
    // card's rounder ones, radius 12.
    painter.setClipPath(shape);
    painter.setPen(QPen(kFrame, 1));
    painter.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), kFrameRadius, kFrameRadius);
}

} // namespace ov
