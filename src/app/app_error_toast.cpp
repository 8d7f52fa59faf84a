/*
 * Draws a one-line error box with an icon and a soft shadow, and works out its own size and place
 * in the parent. The widget is larger than the visible box by kShadowMargin on each side, and
 * sizeHint(), placeIn() and paintEvent() all have to allow for that same margin. setMessage()
 * stores the text, then has the toast measured, placed and repainted; the owner calls placeIn()
 * again when the window changes size.
 */
#include "app/app_error_toast.h"

#include "core/presentation/app_theme.h"

#include <QAccessible>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

// Window pixels: the toast is not scaled with the canvas.
struct ToastMetrics {
    static constexpr int kFontPixels = 20;
    static constexpr int kIconSize = 22;
    static constexpr int kIconGap = 10;
    static constexpr int kPaddingX = 16;
    static constexpr int kPaddingY = 12;
    static constexpr double kRadius = 10;
    static constexpr int kShadowMargin = 10; // room for the soft shadow around the box
    static constexpr int kShadowOffsetY = 3;
    static constexpr int kWindowMarginX = 16;
    static constexpr int kWindowMarginTop = 18;
    static inline const QColor kText = QColor(0xFF7F1D1D);
    static inline const QColor kIcon = QColor(0xFFDC2626);
    static inline const QColor kFill = QColor(0xF2FEE2E2);
    static inline const QColor kBorder = QColor(0xFFEF4444);
};

QFont toastFont()
{
    QFont font(AppTheme::kFontFamily);
    font.setPixelSize(ToastMetrics::kFontPixels);
    return font;
}

void paintErrorOutlineIcon(QPainter& painter, const QRectF& box, const QColor& color)
{
    // All parts scale with the box. At 22 px the stroke is 2, the circle is 18 wide with r = 9,
    // the bar runs from 4.05 above the centre to 0.9 below it, and the dot sits 3.78 below. The
    // round cap makes drawPoint() leave a round dot.
    const double stroke = box.width() / 11;
    painter.setPen(QPen(color, stroke, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    const QRectF circle = box.adjusted(stroke, stroke, -stroke, -stroke);
    painter.drawEllipse(circle);
    const QPointF centre = circle.center();
    const double r = circle.width() / 2;
    painter.drawLine(QPointF(centre.x(), centre.y() - r * 0.45), QPointF(centre.x(), centre.y() + r * 0.1));
    painter.drawPoint(QPointF(centre.x(), centre.y() + r * 0.42));
}

void paintSoftShadow(QPainter& painter, const QRectF& box, double radius)
{
    painter.setPen(Qt::NoPen);
    // Eight rounded boxes are laid over each other, the largest first. Alpha rises from 7 at i = 8
    // to 21 at i = 1, and the layers add up, so the shadow darkens towards the box.
    for (int i = ToastMetrics::kShadowMargin - 2; i > 0; --i) {
        const int alpha = 3 + (ToastMetrics::kShadowMargin - i) * 2;
        painter.setBrush(QColor(0, 0, 0, alpha));
        painter.drawRoundedRect(box.adjusted(-i, -i, i, i).translated(0, ToastMetrics::kShadowOffsetY), radius + i,
                                radius + i);
    }
}

} // namespace

AppErrorToast::AppErrorToast(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"app-error-toast"_s);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    // Set on the widget so that sizeHint() measures with the same font that paintEvent() draws
    // with.
    setFont(toastFont());
}

void AppErrorToast::setMessage(const QString& message)
{
    m_message = message;
    setAccessibleName(message);
    updateGeometry();
    // The width depends on the text, so a new message needs a new geometry, centred again.
    if (parentWidget())
        placeIn(parentWidget()->size());
    // A message of the same width leaves the geometry unchanged, so the repaint is asked for
    // explicitly.
    update();
    // Announced like a live region: assistive technology reads it when it
    // appears or changes.
    if (isVisible()) {
        QAccessibleEvent event(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&event);
    }
}

QSize AppErrorToast::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(m_message);
    // Text 200 px wide gives a box of 32 + 22 + 10 + 200 = 264 and, with the shadow margins, a
    // widget of 284.
    const int boxWidth = ToastMetrics::kPaddingX * 2 + ToastMetrics::kIconSize + ToastMetrics::kIconGap + textWidth;
    const int boxHeight = ToastMetrics::kPaddingY * 2 + std::max(ToastMetrics::kIconSize, metrics.height());
    return QSize(boxWidth + ToastMetrics::kShadowMargin * 2, boxHeight + ToastMetrics::kShadowMargin * 2);
}

void AppErrorToast::placeIn(const QSize& window)
{
    const QSize hint = sizeHint();
    // The margin counts to the visible box, so the widget may reach 10 px further on each side. In
    // a 960 px window room is 948, x is then 6 and the box starts at 16. The lower bound of 0
    // covers windows narrower than 12 px.
    const int room = window.width() - ToastMetrics::kWindowMarginX * 2 + ToastMetrics::kShadowMargin * 2;
    const int width = std::max(0, std::min(hint.width(), room));
    const int x = (window.width() - width) / 2;
    setGeometry(x, ToastMetrics::kWindowMarginTop - ToastMetrics::kShadowMargin, width, hint.height());
}

void AppErrorToast::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(ToastMetrics::kShadowMargin, ToastMetrics::kShadowMargin,
                                               -ToastMetrics::kShadowMargin, -ToastMetrics::kShadowMargin);
    paintSoftShadow(painter, box, ToastMetrics::kRadius);
    painter.setPen(QPen(ToastMetrics::kBorder, 1));
    painter.setBrush(ToastMetrics::kFill);
    // The half-pixel inset puts the 1 px border on pixel centres, which keeps its straight edges
    // sharp.
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), ToastMetrics::kRadius, ToastMetrics::kRadius);

    const QRectF icon(box.left() + ToastMetrics::kPaddingX, box.center().y() - ToastMetrics::kIconSize / 2.0,
                      ToastMetrics::kIconSize, ToastMetrics::kIconSize);
    paintErrorOutlineIcon(painter, icon, ToastMetrics::kIcon);

    // What remains after padding, icon and gap. In a 264 px box the icon ends at 38 from the left
    // edge and the text runs from 48 to 248, exactly the 200 px that sizeHint() measured.
    const QRectF text(icon.right() + ToastMetrics::kIconGap, box.top(),
                      box.right() - ToastMetrics::kPaddingX - icon.right() - ToastMetrics::kIconGap, box.height());
    painter.setPen(ToastMetrics::kText);
    painter.setFont(font());
    // One line; a message wider than the window ends in an ellipsis.
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(m_message, Qt::ElideRight, int(text.width())));
}

} // namespace ov
