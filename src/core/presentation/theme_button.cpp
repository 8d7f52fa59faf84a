/*
 * Paints a themed button by hand and works out its size from the same style. The setters store a
 * value, then ask for a new layout and a repaint; sizeHint and paintEvent both take the room for
 * the leading picture from leadingSize, so what is measured matches what is drawn. While busy, a
 * ticker from the clock repaints the button, and the press handlers keep mouse and key presses
 * from the base class.
 */
#include "core/presentation/theme_button.h"

#include "core/presentation/clock_animation.h"
#include "core/presentation/focus_visibility.h"
#include "core/presentation/painted_text.h"
#include "core/presentation/progress_ring.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr int kSymbolGap = 8;
constexpr double kDisabledForeground = 0.38;
constexpr double kDisabledBackground = 0.12;
constexpr double kHoverOverlay = 0.08;
constexpr double kPressOverlay = 0.12;

// Scales the alpha the colour already has, so a fully transparent colour stays transparent.
QColor withAlphaFactor(QColor color, double factor)
{
    color.setAlphaF(color.alphaF() * factor);
    return color;
}

} // namespace

// Stacks faint black shapes from the widest to the narrowest, so the shadow is darkest near the
// box and fades outwards. Elevation 4 gives 4 layers with spreads 4, 3, 2 and 1, each of alpha 60
// / 4 = 15 and moved down by 2.
void paintElevationShadow(QPainter& painter, const QRectF& box, double radius, double elevation)
{
    if (elevation <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const int layers = std::max(2, int(std::lround(elevation)));
    const double offset = elevation * 0.5;
    for (int i = layers; i > 0; --i) {
        const double spread = elevation * double(i) / layers;
        // The lower bound takes effect from 18 layers on, where 60 / 18 would round to 3.
        const int alpha = std::clamp(int(std::lround(60.0 / layers)), 4, 40);
        painter.setBrush(QColor(0, 0, 0, alpha));
        painter.drawRoundedRect(box.adjusted(-spread * 0.6, -spread * 0.3, spread * 0.6, spread).translated(0, offset),
                                radius + spread * 0.6, radius + spread * 0.6);
    }
    painter.restore();
}

// The clock is kept by reference and must outlive the button. The font is set from the style
// because paintEvent measures with font() while sizeHint measures with labelFont(); the two have
// to agree.
ThemeButton::ThemeButton(Clock& clock, const QString& text, ButtonStyle style, QWidget* parent)
    : QAbstractButton(parent), m_clock(clock), m_style(std::move(style))
{
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setFont(labelFont());
}

void ThemeButton::setButtonStyle(const ButtonStyle& style)
{
    m_style = style;
    setFont(labelFont());
    updateGeometry();
    update();
}

void ThemeButton::setSymbol(std::optional<Symbol> symbol)
{
    m_symbol = symbol;
    updateGeometry();
    update();
}

void ThemeButton::setLeadingImage(const QImage& image)
{
    m_leadingImage = image;
    updateGeometry();
    update();
}

void ThemeButton::setBusy(bool busy)
{
    // Setting the same state again leaves the running ticker alone.
    if (busy == m_busy)
        return;
    m_busy = busy;
    // A tick only repaints. The ring's phase is taken from the clock's time in paintEvent, so a
    // late tick does not slow the ring down.
    if (busy)
        m_ticker = m_clock.callEvery(ClockAnimation::kFrame, [this] { update(); });
    else
        m_ticker.reset();
    updateGeometry();
    update();
}

QFont ThemeButton::labelFont() const
{
    QFont font(AppTheme::kFontFamily);
    // QFont refuses a pixel size of 0 or less, hence the lower bound of 1.
    font.setPixelSize(std::max(1, int(std::lround(m_style.fontPixels))));
    return font;
}

int ThemeButton::leadingSize() const
{
    // Being busy reserves room even without a symbol or image, so a text-only button grows while
    // its ring shows.
    if (!m_symbol && !m_busy && m_leadingImage.isNull())
        return 0;
    return m_style.iconSize > 0 ? m_style.iconSize : int(std::lround(m_style.fontPixels));
}

QSize ThemeButton::sizeHint() const
{
    const QFontMetrics metrics(labelFont());
    int width = metrics.horizontalAdvance(text()) + m_style.paddingX * 2;
    // The gap counts only between a picture and a text: a 60 px text, padding 16 and a 20 px icon
    // make 60 + 32 + 20 + 8 = 120.
    if (const int leading = leadingSize(); leading > 0)
        width += leading + (text().isEmpty() ? 0 : kSymbolGap);
    const int height = std::max(metrics.height(), leadingSize()) + m_style.paddingY * 2;
    return QSize(std::max(width, m_style.minimumWidth), std::max(height, m_style.minimumHeight));
}

void ThemeButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const bool enabled = isEnabled();
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A larger corner radius is cut to half the height, which gives round ends: a box 40 high with
    // radius 100 is drawn with 20.
    const double radius = std::min(m_style.cornerRadius, box.height() / 2);

    QColor foreground = m_style.foreground;
    QColor background = m_style.background;
    QColor border = m_style.border;
    if (!enabled) {
        foreground = m_style.disabledForeground.value_or(withAlphaFactor(foreground, kDisabledForeground));
        // Without a disabled background of its own, only a button that had a fill keeps one, so
        // outlined and text-only buttons stay unfilled.
        if (m_style.disabledBackground)
            background = *m_style.disabledBackground;
        else if (background.alpha() > 0)
            background = withAlphaFactor(m_style.foreground, kDisabledBackground);
        border = withAlphaFactor(border, kDisabledBackground * 1.5);
    } else if (m_style.elevation > 0 && background.alpha() > 0) {
        paintElevationShadow(painter, box, radius, m_style.elevation);
    }

    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    if (background.alpha() > 0)
        painter.fillPath(shape, background);
    // A press outranks hover and focus, which share the lighter tint. The tint is laid over the
    // fill and under the border and label.
    if (enabled && (isDown() || m_hovered || showsFocusRing(this)))
        painter.fillPath(shape, withAlphaFactor(m_style.foreground, isDown() ? kPressOverlay : kHoverOverlay));
    if (m_style.borderWidth > 0 && border.alpha() > 0) {
        painter.setPen(QPen(border, m_style.borderWidth));
        painter.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so moving the path in by half the width keeps the whole
        // stroke inside the box.
        const double inset = m_style.borderWidth / 2.0;
        painter.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), radius, radius);
    }

    // The symbol (or ring) and the label are centred together, within the
    // padding of the whole button.
    const QRectF inner = QRectF(rect()).adjusted(m_style.paddingX, 0, -m_style.paddingX, 0);
    const QFontMetrics metrics(font());
    const int leading = leadingSize();
    const int textWidth = metrics.horizontalAdvance(text());
    // A symbol alone sits in the middle, with no gap kept for a text.
    const int gap = text().isEmpty() ? 0 : kSymbolGap;
    // Capped at the inner width so that a label too long starts at the left padding instead of
    // running out on both sides.
    const double content = std::min(inner.width(), double(textWidth + (leading > 0 ? leading + gap : 0)));
    double x = inner.center().x() - content / 2;
    if (leading > 0) {
        // The ring wins over a symbol, and a symbol over an image.
        const QRectF symbolBox(x, inner.center().y() - leading / 2.0, leading, leading);
        if (m_busy)
            paintProgressRing(painter, symbolBox.adjusted(2, 2, -2, -2), std::max(2.0, leading / 10.0), foreground,
                              std::nullopt, spinnerPhase(m_clock.now()));
        else if (m_symbol)
            paintSymbol(painter, *m_symbol, symbolBox, foreground);
        else {
            painter.save();
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            // The image has its own colours and takes no foreground, so it is faded by opacity
            // instead.
            if (!enabled)
                painter.setOpacity(kDisabledForeground);
            painter.drawImage(symbolBox, m_leadingImage);
            painter.restore();
        }
        x += leading + gap;
    }
    const int textRoom = int(std::floor(std::max(0.0, inner.right() - x)));
    const QString shown = textWidth <= textRoom ? text() : metrics.elidedText(text(), Qt::ElideRight, textRoom);
    painter.setPen(foreground);
    painter.setFont(font());
    painter.drawText(QRectF(x, 0, std::max(textRoom, textWidth), height()), Qt::AlignVCenter | Qt::AlignLeft, shown);
    // The full text is recorded with its width and its room, so a shortened label shows as a width
    // greater than the room.
    recordPaintedTexts(this, {{objectName(), text(), double(textWidth), double(textRoom), false}});
}

void ThemeButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ThemeButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void ThemeButton::mousePressEvent(QMouseEvent* event)
{
    // Accepting the event keeps the press from passing on to the parent widget.
    if (m_busy) {
        event->accept();
        return;
    }
    QAbstractButton::mousePressEvent(event);
}

void ThemeButton::keyPressEvent(QKeyEvent* event)
{
    if (m_busy) {
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

} // namespace ov
