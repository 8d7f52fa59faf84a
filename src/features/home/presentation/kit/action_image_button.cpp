/*
 * Draws a picture with a label under it and animates both by press, hover and enabled state.
 * Pointer events on the child m_iconArea reach eventFilter, which sets the hover state, and
 * updateTargets turns the button's state into targets for three animated values. paintButton reads
 * these through look() and layers the shadow, the blurred copy, the sharp picture and the label.
 * Size hints, child placement and painting share the inset, the picture size and labelTop(), so a
 * change to one of these moves them together.
 */
#include "features/home/presentation/kit/action_image_button.h"

#include "core/presentation/app_theme.h"
#include "core/presentation/device_scaled_image.h"
#include "core/presentation/painted_text.h"
#include "features/game/presentation/fitted_image.h"
#include "features/home/presentation/kit/soft_images.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr int kInset = 2;
constexpr int kLabelGap = 2;
constexpr double kLabelPixels = 20;
constexpr int kSpill = 48;

// The two ends of the glow; in between the two are cross-faded.
struct GlowEnd {
    double sigma;
    // Scales the shadow's alpha as well as the blurred copy: 0.7 * 0.45 = 0.315 at rest, 0.7 * 0.9
    // = 0.63 in full glow.
    double copyOpacity;
    double shadowBlur;
    double shadowSpread;
};
constexpr GlowEnd kResting{7, 0.45, 7, 0};
constexpr GlowEnd kGlowing{14, 0.9, 14, 1};

} // namespace

ActionImageButton::ActionImageButton(const KitServices& kit, QString assetPath, QString label,
                                     std::function<void()> onPressed, QWidget* parent)
    : KitButton(kit, std::move(assetPath), std::move(label), std::move(onPressed), kSpill, parent)
{
    // The parameter was moved into the base above, so the name has to be built from label().
    setObjectName(u"action-button-"_s + this->label());
    TextStyle style = AppTheme::standard().textStyle(TextRole::labelSmall);
    style.pixelSize = kLabelPixels;
    style.weight = QFont::Normal;
    setFont(style.font());
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setPressFollowsRawPointer(true);
    setHoverFromWholeButton(false);

    m_iconArea = new QWidget(this);
    m_iconArea->setObjectName(u"action-visual-"_s + this->label());
    m_iconArea->setFocusPolicy(Qt::NoFocus);
    m_iconArea->installEventFilter(this);

    registerAnimation(m_scale);
    registerAnimation(m_areaOpacity);
    registerAnimation(m_glow);
    // Sets the targets and jumps to them, so a button that starts disabled shows at 0.35 at once
    // instead of fading down from 1.
    updateTargets();
    jumpAnimationsToEnd();
    resize(sizeHint());
}

double ActionImageButton::labelTop() const
{
    return kInset + kIconSize + kLabelGap;
}

QSize ActionImageButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // A label 90 wide asks for 94; one narrower than the picture still gets 64.
    const double width = std::max<double>(kIconSize, metrics.horizontalAdvance(label())) + 2 * kInset;
    return {wholePixels(width), wholePixels(labelTop() + metrics.height() + kInset)};
}

QSize ActionImageButton::minimumSizeHint() const
{
    // The layout may go below the label's width, down to 64, because paintButton elides the text.
    return {kIconSize + 2 * kInset, sizeHint().height()};
}

void ActionImageButton::resizeEvent(QResizeEvent* event)
{
    m_iconArea->setGeometry((width() - kIconSize) / 2, kInset, kIconSize, kIconSize);
    KitButton::resizeEvent(event);
}

void ActionImageButton::changeEvent(QEvent* event)
{
    // The hint is measured with the font, so the layout has to ask for it again.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    KitButton::changeEvent(event);
}

bool ActionImageButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_iconArea) {
        if (event->type() == QEvent::Enter)
            setHovered(true);
        else if (event->type() == QEvent::Leave || event->type() == QEvent::Hide)
            setHovered(false);
    }
    return KitButton::eventFilter(watched, event);
}

void ActionImageButton::updateTargets()
{
    const Instant at = now();
    const bool enabled = isButtonEnabled();
    // A press outranks hover: held and hovered gives 0.92, not 1.05. All three targets start from
    // the same instant, so the changes run in step.
    m_scale.setTarget(isPressed() ? 0.92 : (isHovered() && enabled ? 1.05 : 1.0), at);
    m_areaOpacity.setTarget(enabled ? 1.0 : 0.35, at);
    m_glow.setTarget(enabled && isHovered() ? 1.0 : 0.0, at);
}

ImageButtonLook ActionImageButton::look() const
{
    const Instant at = now();
    return {m_scale.valueAt(at), m_areaOpacity.valueAt(at), m_glow.valueAt(at), 0};
}

void ActionImageButton::paintButton(QPainter& painter)
{
    const ColorScheme& colors = AppTheme::standard().colors;
    const ImageButtonLook shown = look();
    const QRectF whole(rect());
    // Scales about the centre of the button; the transform stays on to the end, so the label grows
    // and shrinks with the picture.
    painter.translate(whole.center());
    painter.scale(shown.scale, shown.scale);
    painter.translate(-whole.center());

    const QRectF icon(QRectF(m_iconArea->geometry()));
    const double areaOpacity = shown.imageOpacity;
    // At glow 0.25 the resting look is drawn at weight 0.75 and the glowing one at 0.25. An end
    // without weight is skipped, which spares its blurs.
    for (const auto& [end, weight] : {std::pair{kResting, 1 - shown.glow}, std::pair{kGlowing, shown.glow}}) {
        if (weight <= 0)
            continue;
        QColor glow = colors.primary;
        glow.setAlphaF(float(0.7 * end.copyOpacity));
        const SoftImage shadow = boxShadow(icon.size(), 0, end.shadowBlur, end.shadowSpread, glow);
        painter.setOpacity(areaOpacity * weight);
        drawDeviceScaledImage(painter, icon.topLeft() + shadow.offset, shadow.image);
        if (!image().isNull()) {
            const SoftImage copy = blurredIcon(image(), icon.size().toSize(), end.sigma);
            painter.setOpacity(areaOpacity * weight * end.copyOpacity);
            drawDeviceScaledImage(painter, icon.topLeft() + copy.offset, copy.image);
        }
    }
    if (!image().isNull()) {
        painter.setOpacity(areaOpacity);
        paintFittedImage(painter, icon, image(), BoxFit::contain, Qt::AlignCenter);
    }
    // The picture's fading must not reach the label, which shows the disabled state by its colour
    // instead.
    painter.setOpacity(1);

    const QFontMetricsF metrics(font());
    const double room = std::max(0.0, whole.width() - 2 * kInset);
    const QString shownLabel = metrics.elidedText(label(), Qt::ElideRight, room);
    painter.setFont(font());
    painter.setPen(isButtonEnabled() ? colors.primary : colors.disabled);
    const double labelWidth = metrics.horizontalAdvance(shownLabel);
    painter.drawText(QPointF(whole.center().x() - labelWidth / 2, labelTop() + metrics.ascent()), shownLabel);
    // Records the full label and its natural width beside the room, not the elided text, so a
    // label that did not fit can be told.
    recordPaintedTexts(this, {{objectName(), label(), metrics.horizontalAdvance(label()), room, true}});
}

} // namespace ov
