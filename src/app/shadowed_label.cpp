/*
 * Replaces QLabel's own painting with two passes of the same text, so the base class supplies just
 * the text, font, alignment and size hints.
 */
#include "app/shadowed_label.h"

#include <QPainter>

namespace ov {

ShadowedLabel::ShadowedLabel(const QString& text, const QFont& font, QColor color, Qt::Alignment alignment,
                             QWidget* parent)
    : QLabel(text, parent), m_color(std::move(color))
{
    setTextFormat(Qt::PlainText);
    setFont(font);
    setAlignment(alignment);
}

void ShadowedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font());
    const int flags = int(alignment()) | Qt::TextSingleLine;
    // The shadow is drawn first so that the coloured text covers it where they overlap.
    painter.setPen(QColor(0, 0, 0, 0xB0));
    painter.drawText(contentsRect().translated(0, 2), flags, text());
    painter.setPen(m_color);
    painter.drawText(contentsRect(), flags, text());
}

} // namespace ov
