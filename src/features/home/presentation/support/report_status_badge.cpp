/*
 * Draws a status as a word in a rounded, tinted frame sized to that word. The constructor stores
 * the status and sets the widget's font, sizeHint measures the word in that font, and paintEvent
 * draws with the same font and word, so size and drawing agree.
 */
#include "features/home/presentation/support/report_status_badge.h"

#include "core/presentation/app_theme.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/support/support_texts.h"

#include <QFontMetrics>
#include <QPainter>

namespace ov {

ReportStatusBadge::ReportStatusBadge(QString status, QWidget* parent) : QWidget(parent), m_status(std::move(status))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFont(textFont());
}

QString ReportStatusBadge::text() const
{
    return reportStatusLabel(m_status);
}

QFont ReportStatusBadge::textFont() const
{
    TextStyle style = sizedTextStyle(TextRole::labelMedium, kFontSize);
    style.weight = QFont::Bold;
    return style.font();
}

QSize ReportStatusBadge::sizeHint() const
{
    // The widget's font, which a surrounding text scale may have made smaller.
    const QFontMetrics metrics(font());
    // The last 2 is the border, 1 pixel on each side: a word 60 wide in a font 29 high gives 82 by
    // 39.
    return {metrics.horizontalAdvance(text()) + 2 * kInsetX + 2, metrics.height() + 2 * kInsetY + 2};
}

void ReportStatusBadge::paintEvent(QPaintEvent*)
{
    const QColor tone = reportStatusTone(m_status, AppTheme::standard().colors);
    QColor fill = tone;
    fill.setAlphaF(0.18);
    QColor border = tone;
    border.setAlphaF(0.68);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    // A 1 pixel pen is centred on its path, so going half a pixel inwards keeps the whole border
    // inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    painter.setPen(tone);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace ov
