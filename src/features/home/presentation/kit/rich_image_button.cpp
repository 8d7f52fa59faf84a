/*
 * Sizes, animates and paints a framed button with an icon and a label. The state of the button
 * (enabled, hovered, pressed) sets targets for six animated values, and painting reads where those
 * values stand at that moment, so a change of state shows as a transition. Painting goes from back
 * to front: glow, box with border, icon, label. The size hints count the same insets and gap as
 * the painting, so at its hinted width the label has the room it needs.
 */
#include "features/home/presentation/kit/rich_image_button.h"

#include "core/presentation/app_theme.h"
#include "core/presentation/device_scaled_image.h"
#include "core/presentation/painted_text.h"
#include "features/game/presentation/fitted_image.h"
#include "features/home/presentation/kit/soft_images.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr double kSideInset = 8;
constexpr double kGap = 6;
constexpr double kRadius = 8;
constexpr double kShadowBlur = 12;
constexpr double kShadowSpread = 1;
constexpr double kShadowAlpha = 0.5;
constexpr int kSpill = 28;

} // namespace

RichImageButton::RichImageButton(const KitServices& kit, QString assetPath, Options options, QString label,
                                 std::function<void()> onPressed, QString key, QWidget* parent)
    : KitButton(kit, std::move(assetPath), std::move(label), std::move(onPressed), kSpill, parent),
      m_options(options)
{
    setObjectName(key);
    TextStyle style = AppTheme::standard().textStyle(TextRole::labelMedium);
    if (m_options.fontSize)
        style.pixelSize = *m_options.fontSize;
    style.weight = QFont::Normal;
    setFont(style.font());
    // Never wider than the size hint, but a tight row may shrink it down to the minimum size hint.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setFixedHeight(wholePixels(m_options.height));
    registerAnimation(m_scale);
    registerAnimation(m_iconOpacity);
    registerAnimation(m_fillAlpha);
    registerAnimation(m_borderAlpha);
    registerAnimation(m_borderWidth);
    registerAnimation(m_shadow);
    // The values must be registered and given targets before the jump. A button that starts
    // disabled then shows its icon at 0.35 at once instead of fading down from 1.
    updateTargets();
    jumpAnimationsToEnd();
}

bool RichImageButton::looksLike(const KitButton& other) const
{
    if (!KitButton::looksLike(other))
        return false;
    // The cast holds only for another RichImageButton, so the base comparison above has to come
    // first and turn down other kinds.
    const Options& theirs = static_cast<const RichImageButton&>(other).m_options;
    return m_options.height == theirs.height && m_options.iconSize == theirs.iconSize
           && m_options.fontSize == theirs.fontSize && m_options.emphasized == theirs.emphasized;
}

QSize RichImageButton::sizeHint() const
{
    // With the default icon and a label 60 wide: 2 * 8 + 28 + 6 + 60 = 110.
    const double label = QFontMetricsF(font()).horizontalAdvance(this->label());
    return {wholePixels(2 * kSideInset + m_options.iconSize + kGap + label), wholePixels(m_options.height)};
}

QSize RichImageButton::minimumSizeHint() const
{
    // Narrowest width that still shows the icon and an ellipsis: with an ellipsis 10 wide, 16 + 28
    // + 6 + 10 = 60. Without a label the gap goes too, leaving 44.
    const double ellipsis = QFontMetricsF(font()).horizontalAdvance(u"\u2026"_s);
    const double content = m_options.iconSize + (label().isEmpty() ? 0 : kGap + ellipsis);
    return {wholePixels(2 * kSideInset + content), wholePixels(m_options.height)};
}

void RichImageButton::updateTargets()
{
    // One instant for all six, so their transitions start together.
    const Instant at = now();
    const bool enabled = isButtonEnabled();
    const bool active = enabled && (isHovered() || isPressed());
    // Pressed is asked first: an emphasized button held down under the pointer goes to 0.95, not
    // 1.02.
    m_scale.setTarget(isPressed() ? 0.95 : (isHovered() && enabled && m_options.emphasized ? 1.02 : 1.0), at);
    m_iconOpacity.setTarget(enabled ? 1.0 : 0.35, at);
    m_fillAlpha.setTarget(active ? 0.92 : enabled ? 0.78 : 0.35, at);
    m_borderAlpha.setTarget(active ? 0.95 : enabled ? 0.55 : 0.2, at);
    m_borderWidth.setTarget(active ? 2.0 : 1.0, at);
    m_shadow.setTarget(active ? 1.0 : 0.0, at);
}

ImageButtonLook RichImageButton::look() const
{
    // Values in mid-transition, not the targets; paintButton takes its scale, glow and border
    // width from here.
    const Instant at = now();
    return {m_scale.valueAt(at), m_iconOpacity.valueAt(at), m_shadow.valueAt(at), m_borderWidth.valueAt(at)};
}

void RichImageButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    KitButton::changeEvent(event);
}

void RichImageButton::paintButton(QPainter& painter)
{
    const ColorScheme& colors = AppTheme::standard().colors;
    const Instant at = now();
    const ImageButtonLook shown = look();
    const QRectF box(rect());
    // Scales about the centre, so the button keeps its place: at 0.95 a box 100 wide covers 2.5 to
    // 97.5. Its layout size does not change.
    painter.translate(box.center());
    painter.scale(shown.scale, shown.scale);
    painter.translate(-box.center());

    if (shown.glow > 0) {
        QColor glow = colors.primary;
        glow.setAlphaF(float(kShadowAlpha));
        // The shadow has a fixed colour and only the painter's opacity follows the animation: at a
        // glow of 0.4 its strongest alpha is 0.5 * 0.4 = 0.2.
        const SoftImage shadow = boxShadow(box.size(), kRadius, kShadowBlur, kShadowSpread, glow);
        painter.setOpacity(shown.glow);
        drawDeviceScaledImage(painter, box.topLeft() + shadow.offset, shadow.image);
        painter.setOpacity(1);
    }

    const double fillAlpha = m_fillAlpha.valueAt(at);
    const double borderAlpha = m_borderAlpha.valueAt(at);
    const double borderWidth = shown.borderWidth;
    // The three numbers are the picture's key. Anything else that comes to vary in this drawing
    // must join them, or an old box could be shown.
    m_box.paint(painter, box, {fillAlpha, borderAlpha, borderWidth}, [&](QPainter& boxPainter) {
        QPainterPath shape;
        shape.addRoundedRect(box, kRadius, kRadius);
        QColor fill = colors.surface;
        fill.setAlphaF(float(fillAlpha));
        boxPainter.fillPath(shape, fill);
        QColor border = colors.primary;
        border.setAlphaF(float(borderAlpha));
        QPainterPath borderPath;
        // A pen is centred on its path, so the path moves in by half the border to keep the stroke
        // inside the box. For a border of 2 the radius becomes 7, and the outer edge still follows
        // the radius of 8.
        const double half = borderWidth / 2;
        borderPath.addRoundedRect(box.adjusted(half, half, -half, -half), kRadius - half, kRadius - half);
        boxPainter.setPen(QPen(border, borderWidth));
        boxPainter.setBrush(Qt::NoBrush);
        boxPainter.drawPath(borderPath);
    });

    // Icon and label centred as one; the label gives way first.
    const QFontMetricsF metrics(font());
    // In a box 120 wide the room is 104, which leaves the label 104 - 28 - 6 = 70. A label of 50
    // makes the content 84 and starts the icon at 8 + 10 = 18; one of 90 is shortened to at most
    // 70.
    const double room = std::max(0.0, box.width() - 2 * kSideInset);
    const double labelNeeds = metrics.horizontalAdvance(label());
    const double labelRoom = std::max(0.0, room - m_options.iconSize - (label().isEmpty() ? 0 : kGap));
    const QString shownLabel = metrics.elidedText(label(), Qt::ElideRight, labelRoom);
    const double labelWidth = label().isEmpty() ? 0 : metrics.horizontalAdvance(shownLabel);
    const double content = m_options.iconSize + (label().isEmpty() ? 0 : kGap + labelWidth);
    double x = box.left() + kSideInset + std::max(0.0, (room - content) / 2);
    const QRectF icon(x, box.center().y() - m_options.iconSize / 2, m_options.iconSize, m_options.iconSize);
    // Without an image the icon's place stays empty, and the label does not move.
    if (!image().isNull()) {
        painter.setOpacity(m_iconOpacity.valueAt(at));
        paintFittedImage(painter, icon, image(), BoxFit::contain, Qt::AlignCenter);
        painter.setOpacity(1);
    }
    x += m_options.iconSize + kGap;
    painter.setFont(font());
    // The label's colour switches at once, unlike the icon's opacity, which is animated.
    painter.setPen(isButtonEnabled() ? colors.onSurface : colors.disabled);
    // drawText takes the baseline, not the top: with the centre at 23, a line height of 16 and an
    // ascent of 12 it is 23 - 8 + 12 = 27.
    const double baseline = box.center().y() - metrics.height() / 2 + metrics.ascent();
    painter.drawText(QPointF(x, baseline), shownLabel);
    recordPaintedTexts(this, {{objectName().isEmpty() ? u"rich-image-button "_s + label() : objectName(), label(),
                               labelNeeds, labelRoom, true}});
}

} // namespace ov
