/*
 * Draws a word centred on a faint rounded fill of its own tone, at a fixed size worked out from
 * the word. The constructor sets the widget's font, and both measuring and painting read it back,
 * so the two agree.
 */
#include "features/home/presentation/social/social_chip.h"

#include "core/presentation/app_theme.h"
#include "features/home/presentation/kit/dialog_support.h"

#include <QFontMetrics>
#include <QPainter>

namespace ov {

SocialChip::SocialChip(QString text, QColor tone, const QString& key, QWidget* parent)
    : QWidget(parent), m_text(std::move(text)), m_tone(std::move(tone))
{
    setObjectName(key);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    TextStyle style = sizedTextStyle(TextRole::labelMedium, kFontSize);
    style.weight = QFont::Bold;
    setFont(style.font());
}

QSize SocialChip::sizeHint() const
{
    // The widget's font, which a surrounding text scale may have made smaller.
    const QFontMetrics metrics(font());
    // Insets count on both sides: a word 40 wide asks for 40 + 20 + 2 = 62.
    return {metrics.horizontalAdvance(m_text) + 2 * kInsetX + 2, metrics.height() + 2 * kInsetY + 2};
}

void SocialChip::paintEvent(QPaintEvent*)
{
    QColor fill = m_tone;
    // The fill is a copy, so the word below is still drawn in the tone's own alpha.
    fill.setAlphaF(0.16);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    painter.setPen(m_tone);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}

} // namespace ov
