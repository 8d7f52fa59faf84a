/*
 * Draws a square picture button from three animated values: scale, picture opacity and glow.
 * updateTargets turns the button's state into targets, look() samples the values at the current
 * instant, and paintButton draws one such sample, the glow beneath the picture.
 */
#include "features/home/presentation/kit/dialog_image_button.h"

#include "core/presentation/app_theme.h"
#include "core/presentation/device_scaled_image.h"
#include "features/game/presentation/fitted_image.h"
#include "features/home/presentation/kit/soft_images.h"

#include <QPainter>

namespace ov {

namespace {

constexpr int kMargin = 2;
constexpr int kInset = 2;
constexpr double kRadius = 8;
constexpr double kGlowBlur = 12;
constexpr double kGlowAlpha = 0.7;
constexpr int kSpill = 24;

} // namespace

DialogImageButton::DialogImageButton(const KitServices& kit, QString assetPath, QString label,
                                     std::function<void()> onPressed, QWidget* parent)
    : KitButton(kit, std::move(assetPath), std::move(label), std::move(onPressed), kSpill, parent)
{
    setFixedSize(kSize, kSize);
    registerAnimation(m_scale);
    registerAnimation(m_imageOpacity);
    registerAnimation(m_glow);
    updateTargets();
    // A new button starts in its resting look instead of animating towards the targets just set.
    jumpAnimationsToEnd();
}

void DialogImageButton::updateTargets()
{
    const Instant at = now();
    const bool enabled = isButtonEnabled();
    // Pressed is tested first, so a button both hovered and pressed shrinks to 0.9. The three
    // targets share one instant and so start together.
    m_scale.setTarget(isPressed() ? 0.9 : (isHovered() && enabled ? 1.08 : 1.0), at);
    m_imageOpacity.setTarget(enabled ? 1.0 : 0.35, at);
    m_glow.setTarget(enabled && (isHovered() || isPressed()) ? 1.0 : 0.0, at);
}

ImageButtonLook DialogImageButton::look() const
{
    const Instant at = now();
    return {m_scale.valueAt(at), m_imageOpacity.valueAt(at), m_glow.valueAt(at), 0};
}

QRectF DialogImageButton::focusRingRect() const
{
    // 40x40 at (2, 2); paintButton uses the same rectangle as the box for glow and picture.
    return QRectF(kMargin, kMargin, kSize - 2 * kMargin, kSize - 2 * kMargin);
}

void DialogImageButton::paintButton(QPainter& painter)
{
    const ImageButtonLook now = look();
    const QPointF centre(kSize / 2.0, kSize / 2.0);
    // Scales about the centre instead of the top left corner: at 1.08 the box's left edge moves
    // from 2 to 22 - 20 * 1.08 = 0.4.
    painter.translate(centre);
    painter.scale(now.scale, now.scale);
    painter.translate(-centre);

    const QRectF box = focusRingRect();
    if (now.glow > 0) {
        QColor glow = AppTheme::standard().colors.primary;
        glow.setAlphaF(float(kGlowAlpha));
        const SoftImage shadow = boxShadow(box.size(), kRadius, kGlowBlur, 0, glow);
        // Multiplies with the alpha already in the shadow's colour: a glow of 0.5 shows at 0.35.
        painter.setOpacity(now.glow);
        drawDeviceScaledImage(painter, box.topLeft() + shadow.offset, shadow.image);
    }
    if (!image().isNull()) {
        painter.setOpacity(now.imageOpacity);
        paintFittedImage(painter, box.adjusted(kInset, kInset, -kInset, -kInset), image(), BoxFit::contain,
                         Qt::AlignCenter);
    }
    // Otherwise later drawing with this painter would keep the picture's opacity, 0.35 on a
    // disabled button.
    painter.setOpacity(1);
}

} // namespace ov
