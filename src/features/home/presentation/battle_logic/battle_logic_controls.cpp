/*
 * Paints the battle-logic controls and turns clicks and key presses into calls to their owners'
 * callbacks. The icon button leaves input to KitButton and only animates and draws: updateTargets
 * sets where three values are heading, look reads them at the current instant, and paintButton
 * draws from that. The switch and the radio share LogicTapTarget, which recognises a click or key
 * press and calls their activate. Neither changes its own state there; the owner decides what is
 * shown next.
 */
#include "features/home/presentation/battle_logic/battle_logic_controls.h"

#include "core/presentation/app_theme.h"
#include "core/presentation/focus_visibility.h"
#include "core/presentation/symbol_painter.h"
#include "features/game/presentation/fitted_image.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <utility>

namespace ov {

namespace {

constexpr int kSpill = 8;
// Used by the icon button and the switch. The radio shows that it is disabled by colour instead.
constexpr double kDisabledOpacity = 0.38;

} // namespace

// ---- LogicIconButton

LogicIconButton::LogicIconButton(const KitServices& kit, Glyph glyph, QString assetPath, QString label, int box,
                                 int iconSize, std::function<void()> onPressed, QWidget* parent)
    : KitButton(kit, std::move(assetPath), std::move(label), std::move(onPressed), kSpill, parent), m_glyph(glyph),
      m_box(box), m_iconSize(iconSize)
{
    setFixedSize(m_box, m_box);
    setCursor(Qt::PointingHandCursor);
    registerAnimation(m_scale);
    registerAnimation(m_opacity);
    registerAnimation(m_disc);
    // Called here because the base constructor cannot reach this override. The jump must follow
    // it, so that a button made without an action starts out faded instead of fading from full
    // opacity.
    updateTargets();
    jumpAnimationsToEnd();
}

void LogicIconButton::updateTargets()
{
    const Instant at = now();
    const bool enabled = isButtonEnabled();
    m_scale.setTarget(isPressed() && enabled ? 0.92 : 1.0, at);
    m_opacity.setTarget(enabled ? 1.0 : kDisabledOpacity, at);
    m_disc.setTarget(enabled && (isHovered() || isPressed()) ? 1.0 : 0.0, at);
}

ImageButtonLook LogicIconButton::look() const
{
    const Instant at = now();
    return {m_scale.valueAt(at), m_opacity.valueAt(at), m_disc.valueAt(at), 0};
}

QRectF LogicIconButton::focusRingRect() const
{
    return QRectF(1, 1, m_box - 2, m_box - 2);
}

void LogicIconButton::paintButton(QPainter& painter)
{
    const ImageButtonLook shown = look();
    const QPointF centre(m_box / 2.0, m_box / 2.0);
    // Scales about the centre instead of the corner. At 0.92, a box of 40 is drawn from 1.6 to
    // 38.4 on both axes.
    painter.translate(centre);
    painter.scale(shown.scale, shown.scale);
    painter.translate(-centre);

    const ColorScheme& colors = AppTheme::standard().colors;
    if (shown.glow > 0) {
        QColor disc = colors.primary;
        // The disc fades through its colour's alpha, at most 0.16; a glow of 0.5 gives 0.08. The
        // painter's opacity is set only afterwards, for the icon.
        disc.setAlphaF(float(0.16 * shown.glow));
        painter.setPen(Qt::NoPen);
        painter.setBrush(disc);
        painter.drawEllipse(QRectF(0, 0, m_box, m_box));
    }
    const QRectF icon(centre.x() - m_iconSize / 2.0, centre.y() - m_iconSize / 2.0, m_iconSize, m_iconSize);
    painter.setOpacity(shown.imageOpacity);
    switch (m_glyph) {
    case Glyph::picture:
        // Without an image, only the disc is painted.
        if (!image().isNull())
            paintFittedImage(painter, icon, image(), BoxFit::contain, Qt::AlignCenter);
        break;
    case Glyph::minus:
        paintSymbol(painter, Symbol::minusInCircle, icon, colors.onSurface);
        break;
    case Glyph::plus:
        paintSymbol(painter, Symbol::plusInCircle, icon, colors.onSurface);
        break;
    case Glyph::arrowUp:
    case Glyph::arrowDown:
        // The back arrow turned to point up or down.
        painter.translate(centre);
        // Positive angles turn clockwise on screen, so 90 takes the left-pointing arrow to up and
        // -90 to down.
        painter.rotate(m_glyph == Glyph::arrowUp ? 90 : -90);
        painter.translate(-centre);
        paintSymbol(painter, Symbol::arrowBack, icon, colors.onSurface);
        break;
    }
    painter.setOpacity(1);
}

// ---- LogicCard

void LogicCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppTheme::standard().colors.surfaceContainer);
    painter.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
}

// ---- LogicTapTarget

LogicTapTarget::LogicTapTarget(QWidget* parent) : QWidget(parent)
{
    // Strong focus accepts both Tab and clicks; keyPressEvent depends on having the focus.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void LogicTapTarget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    event->accept();
}

void LogicTapTarget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // The flag is cleared even if the release falls outside, so a press dragged off the control
    // reports nothing and leaves nothing behind. activate comes last because its callback may
    // change or remove this widget.
    const bool wasPressed = std::exchange(m_pressed, false);
    event->accept();
    if (wasPressed && rect().contains(event->position().toPoint()))
        activate();
}

void LogicTapTarget::keyPressEvent(QKeyEvent* event)
{
    if (takeKeyboardPress(this, event, [this] { activate(); }))
        return;
    QWidget::keyPressEvent(event);
}

// ---- LogicSwitch

LogicSwitch::LogicSwitch(bool on, std::function<void(bool)> onToggled, QWidget* parent)
    : LogicTapTarget(parent), m_on(on), m_onToggled(std::move(onToggled))
{
    setFixedSize(kSize);
}

// Does not call m_onToggled, so the owner can use it inside that callback without causing another
// report.
void LogicSwitch::setOn(bool on)
{
    if (m_on == on)
        return;
    m_on = on;
    update();
}

void LogicSwitch::activate()
{
    if (!isEnabled() || !m_onToggled)
        return;
    // A copy: the owner may replace this switch's state from inside.
    const std::function<void(bool)> report = m_onToggled;
    report(!m_on);
}

void LogicSwitch::paintEvent(QPaintEvent*)
{
    const ColorScheme& colors = AppTheme::standard().colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The focus ring stands a pixel apart from the track: on a track that is
    // on, both are the primary.
    const double inset = kFocusRingWidth + 1;
    const QRectF track = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    const double radius = track.height() / 2;
    const bool enabled = isEnabled();
    painter.setOpacity(enabled ? 1.0 : kDisabledOpacity);
    if (m_on) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors.primary);
    } else {
        // The outline is centred on the track's edge, so half of its width, 1 pixel, lies outside.
        painter.setPen(QPen(colors.outline, 2));
        painter.setBrush(colors.surfaceContainer);
    }
    painter.drawRoundedRect(track, radius, radius);

    // The thumb grows when on, as the toolkit's switches do.
    const double thumb = m_on ? track.height() - 8 : track.height() - 14;
    // The thumb's centre is one radius from the track's end, so it shares its centre with the
    // rounding. The gap to the track's edge is 4 when on and 7 when off.
    const double centreX = m_on ? track.right() - radius : track.left() + radius;
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_on ? colors.onPrimary : colors.outline);
    painter.drawEllipse(QPointF(centreX, track.center().y()), thumb / 2, thumb / 2);
    painter.setOpacity(1);
    // Drawn after the opacity is back at 1, so it is never faded. Adding the inset to the radius
    // gives half the full height, 18, which keeps ring and track concentric.
    if (showsFocusRing(this))
        paintFocusRing(painter, QRectF(rect()), radius + inset, colors.primary);
}

// ---- LogicRadio

LogicRadio::LogicRadio(bool selected, std::function<void()> onChosen, QWidget* parent)
    : LogicTapTarget(parent), m_selected(selected), m_onChosen(std::move(onChosen))
{
    setFixedSize(kSize, kSize);
}

void LogicRadio::activate()
{
    // A selected button stays silent. m_selected is set only by the constructor, so showing
    // another selection takes a new radio.
    if (!isEnabled() || m_selected || !m_onChosen)
        return;
    // The copy keeps the function alive while it runs, even if it calls setOnChosen or removes
    // this radio.
    const std::function<void()> report = m_onChosen;
    report();
}

void LogicRadio::paintEvent(QPaintEvent*)
{
    const ColorScheme& colors = AppTheme::standard().colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    // Disabled wins over selected, so a disabled selected radio keeps its dot, in the disabled
    // colour.
    const QColor color = !isEnabled() ? colors.disabled : m_selected ? colors.primary : colors.onSurfaceVariant;
    painter.setPen(QPen(color, 2));
    painter.setBrush(Qt::NoBrush);
    // The 2 wide ring covers radii 8 to 10, which leaves a gap of 3 around the dot of radius 5.
    painter.drawEllipse(centre, 9, 9);
    if (m_selected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(centre, 5, 5);
    }
    // The box of 40 less 3 on each side is 34, and the radius is 17, so the ring is a full circle.
    if (showsFocusRing(this))
        paintFocusRing(painter, QRectF(rect()).adjusted(3, 3, -3, -3), (kSize - 6) / 2.0, colors.primary);
}

} // namespace ov
