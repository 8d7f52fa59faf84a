/*
 * Shows a short message as a card at the top right of its parent. The constructor sets the font
 * and the shadow, then place() has layOut() wrap the message, measures the lines kept and sizes
 * the card around them. Painting and shownLines() both read that same layout and line count, so
 * the lines reported are the lines drawn. A change of parent runs place() again, because the width
 * limit and the position come from the parent.
 */
#include "features/home/presentation/client_toast.h"

#include "core/presentation/app_theme.h"
#include "core/presentation/limited_text_layout.h"
#include "core/presentation/painted_text.h"
#include "features/home/presentation/drop_shadow.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr int kBorder = 1;

QFont toastFont()
{
    TextStyle style = AppTheme::standard().textStyle(TextRole::bodyMedium);
    style.pixelSize = ClientToast::kTextSize;
    return style.font();
}

} // namespace

ClientToastColors clientToastColors(GameMessageSeverity severity)
{
    // Any severity other than success gets the second set of colours.
    if (severity == GameMessageSeverity::success)
        return {QColor::fromRgba(0xFFDCEAF4), QColor::fromRgba(0xFF5B8EAF), QColor::fromRgba(0xFF092036)};
    return {QColor::fromRgba(0xFFEAD4D4), QColor::fromRgba(0xFFB35C5C), QColor::fromRgba(0xFF3A0B0B)};
}

ClientToast::ClientToast(QString message, GameMessageSeverity severity, QWidget* parent)
    : QWidget(parent), m_message(std::move(message)), m_severity(severity)
{
    setObjectName(u"client-toast"_s);
    // The font must be set before place() runs, because the message is wrapped and measured with
    // font().
    setFont(toastFont());
    setAccessibleName(m_message);
    setAttribute(Qt::WA_NoSystemBackground);
    // Elevation 8: a soft shadow below the card.
    DropShadow::attach(this, {kRadius, 10, QPointF(0, 4), QColor(0, 0, 0, 90)});
    place();
}

void ClientToast::layOut(int maxTextWidth)
{
    // A line break of the text starts a new line of the toast. Only the lines
    // shown are made: a long message is never laid out whole.
    m_layout = wrappedTextLayout(m_message, font(), maxTextWidth, kMaxLines);
    // The loops over the lines stop at this count, so it must never exceed what the layout holds
    // nor kMaxLines.
    m_shownLines = m_layout->lineCount();
    m_shownLines = std::min(m_shownLines, kMaxLines);
}

void ClientToast::place()
{
    const int canvasWidth = parentWidget() ? parentWidget()->width() : 1280;
    // A parent narrower than the margin gives a card width of 0, but the text width stays at least
    // 1 so that wrapping has a positive width. For a width of 1280 the card may take 1264 and its
    // text 1238.
    const int maxCardWidth = std::max(0, canvasWidth - kMargin);
    const int maxTextWidth = std::max(1, maxCardWidth - 2 * kInsetX - 2 * kBorder);
    layOut(maxTextWidth);
    double textWidth = 0;
    double textHeight = 0;
    for (int i = 0; i < m_shownLines; ++i) {
        const QTextLine line = m_layout->lineAt(i);
        textWidth = std::max(textWidth, line.naturalTextWidth());
        textHeight += line.height();
    }
    // With no lines to measure, the height of one line of the font keeps the card from shrinking
    // to its insets.
    if (m_shownLines == 0)
        textHeight = QFontMetricsF(font()).height();
    // The width is rounded up so that the last fraction of a pixel is not cut: a text 200.3 wide
    // gives 201 + 24 + 2 = 227, and on a canvas of 1280 the card starts at 1037.
    const int width = std::min(maxCardWidth, int(std::ceil(textWidth)) + 2 * kInsetX + 2 * kBorder);
    const int height = int(std::ceil(textHeight)) + 2 * kInsetY + 2 * kBorder;
    setGeometry(canvasWidth - kMargin - width, kMargin, width, height);
}

QStringList ClientToast::shownLines() const
{
    QStringList lines;
    for (int i = 0; i < m_shownLines; ++i) {
        const QTextLine line = m_layout->lineAt(i);
        // The positions of the layout's lines are used as positions in m_message, so the two must
        // count characters alike.
        lines.append(m_message.mid(line.textStart(), line.textLength()));
    }
    return lines;
}

void ClientToast::paintEvent(QPaintEvent*)
{
    const ClientToastColors colors = clientToastColors(m_severity);
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    QPainterPath path;
    // The half pixel inset puts the middle of the 1 px border on pixel centres and keeps the whole
    // stroke inside the widget.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    painter.fillPath(path, colors.fill);
    painter.setPen(QPen(colors.border, kBorder));
    painter.drawPath(path);
    painter.setPen(colors.text);
    // The text starts 13 across and 9 down, the same border and insets that place() adds on each
    // side.
    const QPointF origin(kInsetX + kBorder, kInsetY + kBorder);
    for (int i = 0; i < m_shownLines; ++i)
        m_layout->lineAt(i).draw(&painter, origin);
    // Two lines at most, by design: what does not fit is left out.
    recordPaintedTexts(this, {{objectName(), m_message, 0, double(width()), true}});
}

void ClientToast::mousePressEvent(QMouseEvent* event)
{
    // An event left ignored would go on to the parent widget.
    event->accept();
}

void ClientToast::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void ClientToast::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}

void ClientToast::wheelEvent(QWheelEvent* event)
{
    event->accept();
}

bool ClientToast::event(QEvent* event)
{
    // Qt sends ParentChange once the new parent is set, so place() already reads the new width.
    if (event->type() == QEvent::ParentChange)
        place();
    return QWidget::event(event);
}

} // namespace ov
