/*
 * Draws the button that opens the stamp picker and the cells the picker is made of. Both take
 * their press, hover and enabled state from KitButton and paint through a device cache whose key
 * must name whatever can change in the drawing. The opening button adds an animated value,
 * m_enabled, that drives the alpha of its panel; a cell instead caches its card and stamp
 * together, keyed by its highlight alone.
 */
#include "features/home/presentation/chat/chat_stamp_buttons.h"

#include "core/presentation/app_theme.h"
#include "features/game/presentation/fitted_image.h"
#include "features/game/presentation/game_image_source.h"
#include "features/home/presentation/chat/chat_stamp_artwork.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// Linear, and not clamped: `t` is expected to lie between 0 and 1.
double between(double from, double to, double t)
{
    return from + (to - from) * t;
}

// The translucent wash over a pressed button.
void paintPressHighlight(QPainter& painter, const QRectF& box, double radius)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(AppTheme::standard().colors.onSurface, 0.12));
    painter.drawRoundedRect(box, radius, radius);
}

} // namespace

// The order matters: the animation is registered, given its target, then moved to its end, so a
// new button appears in its final look instead of fading into it.
ChatStampImageButton::ChatStampImageButton(const KitServices& kit, std::function<void()> onPressed, QWidget* parent)
    : KitButton(kit, kit.images.assetPathFor(u"chat_stamp_ui"_s, u"button"_s), u"スタンプ"_s, std::move(onPressed), 0,
                parent)
{
    setObjectName(u"chat-stamp-button"_s);
    registerAnimation(m_enabled);
    updateTargets();
    jumpAnimationsToEnd();
}

void ChatStampImageButton::updateTargets()
{
    m_enabled.setTarget(isButtonEnabled() ? 1.0 : 0.0, now());
}

// Asks isButtonEnabled() directly rather than m_enabled, so this look switches at once while the
// panel's colours are still moving.
ImageButtonLook ChatStampImageButton::look() const
{
    return {1, isButtonEnabled() ? 1.0 : 0.35, 0, 1};
}

QColor ChatStampImageButton::fillColor() const
{
    // Halfway through the change the alpha is 0.35 + 0.43 * 0.5 = 0.565.
    return withAlpha(AppTheme::standard().colors.surface, between(0.35, 0.78, m_enabled.valueAt(now())));
}

QColor ChatStampImageButton::borderColor() const
{
    return withAlpha(AppTheme::standard().colors.primary, between(0.2, 0.55, m_enabled.valueAt(now())));
}

void ChatStampImageButton::paintButton(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards on each side, so the one-pixel border falls wholly inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor fill = fillColor();
    const QColor border = borderColor();
    const bool pressed = isPressed() && isButtonEnabled();
    // The colours are read once above and used for both the key and the drawing, so they cannot
    // differ if time passes between. During the fade the alpha alters the key, which keeps a stale
    // panel from being shown.
    m_box.paint(painter, QRectF(rect()), {fill.rgba(), border.rgba(), pressed}, [&](QPainter& boxPainter) {
        boxPainter.setPen(QPen(border, 1));
        boxPainter.setBrush(fill);
        boxPainter.drawRoundedRect(box, kRadius, kRadius);
        if (pressed)
            paintPressHighlight(boxPainter, box, kRadius);
    });
    // The picture stays out of the cached panel because its opacity is not part of the key. In a
    // 56x56 button it starts at 28 - 19 = 9.
    if (!image().isNull()) {
        const QRectF picture(QPointF(width() / 2.0 - kPictureSize / 2, height() / 2.0 - kPictureSize / 2),
                             QSizeF(kPictureSize, kPictureSize));
        painter.setOpacity(look().imageOpacity);
        paintFittedImage(painter, picture, image(), BoxFit::contain, Qt::AlignCenter);
        painter.setOpacity(1);
    }
}

// The base gets an empty asset path: the picture comes from chatStampImage and is painted by this
// class.
ChatStampOptionButton::ChatStampOptionButton(const KitServices& kit, const ChatStampDefinition& stamp,
                                             std::function<void()> onPressed, QWidget* parent)
    : KitButton(kit, {}, stamp.label, std::move(onPressed), 0, parent), m_stamp(stamp),
      m_picture(chatStampImage(kit.images, stamp.id))
{
    setObjectName(u"chat-stamp-option-"_s + stamp.id);
    setToolTip({});
    // Equal limits fix the height, while the width is left to the grid.
    setMinimumHeight(kHeight);
    setMaximumHeight(kHeight);
}

ImageButtonLook ChatStampOptionButton::look() const
{
    return {};
}

void ChatStampOptionButton::paintButton(QPainter& painter)
{
    const bool highlighted = (isPressed() || isHovered()) && isButtonEnabled();
    m_card.paint(painter, QRectF(rect()), highlighted, [&](QPainter& card) {
        card.setRenderHint(QPainter::Antialiasing);
        card.setRenderHint(QPainter::SmoothPixmapTransform);
        const ColorScheme& colors = AppTheme::standard().colors;
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        card.setPen(QPen(withAlpha(colors.primary, 0.35), 1));
        card.setBrush(withAlpha(colors.surface, 0.58));
        card.drawRoundedRect(box, 12, 12);
        if (highlighted)
            paintPressHighlight(card, box, 12);
        // The artwork keeps its shape; a wide one is narrowed to the cell.
        const QRectF inner = QRectF(rect()).adjusted(4, 4, -4, -4);
        // Only the width needs a check, as the artwork's 76 fits the 84 left inside a cell of 92.
        // In a cell 200 wide, a 228x76 stamp is scaled to the inner 192 and becomes 192x64.
        QSizeF size = chatStampArtworkSize(m_picture, kArtworkHeight);
        if (size.width() > inner.width())
            size.scale(inner.width(), inner.height(), Qt::KeepAspectRatio);
        const QRectF artwork(QPointF(inner.center().x() - size.width() / 2, inner.center().y() - size.height() / 2),
                             size);
        paintChatStampArtwork(card, artwork, m_picture);
    });
}

} // namespace ov
