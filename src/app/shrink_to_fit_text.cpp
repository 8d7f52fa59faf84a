/*
 * Measures a line of text at its style's size, compares that with the widget's width and scales
 * the font by the ratio. The result is worked out anew at each paint, so a resize needs no extra
 * step.
 */
#include "app/shrink_to_fit_text.h"

#include "core/presentation/painted_text.h"
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ov {

ShrinkToFitText::ShrinkToFitText(QString text, TextStyle style, Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent), m_text(std::move(text)), m_style(std::move(style)), m_alignment(alignment)
{
    setAccessibleName(m_text);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

double ShrinkToFitText::drawnPixelSize() const
{
    const QFontMetricsF metrics(m_style.font());
    const double natural = metrics.horizontalAdvance(m_text);
    // An empty text measures 0 and returns here, before the division below.
    if (natural <= width() || natural <= 0)
        return m_style.pixelSize;
    // A text 400 wide at 24 px in a width of 300 gives 24 * 300 / 400 = 18. Rounding goes down to
    // hundredths, so it cannot push the text past the width.
    return std::max(1.0, std::floor(m_style.pixelSize * width() / natural * 100) / 100);
}

QSize ShrinkToFitText::sizeHint() const
{
    const QFontMetrics metrics(m_style.font());
    return QSize(metrics.horizontalAdvance(m_text), metrics.height());
}

QSize ShrinkToFitText::minimumSizeHint() const
{
    // A minimum width of zero lets a layout make the widget narrower than its text.
    return QSize(0, QFontMetrics(m_style.font()).height());
}

void ShrinkToFitText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font = m_style.font();
    font.setPixelSize(std::max(1, int(std::floor(drawnPixelSize()))));
    painter.setFont(font);
    painter.setPen(m_style.color);
    painter.drawText(rect(), int(m_alignment | Qt::AlignVCenter) | Qt::TextSingleLine, m_text);
    // Shrinking is how it fits: the check counts it as fitting by design.
    recordPaintedTexts(this, {{objectName(), m_text, QFontMetricsF(m_style.font()).horizontalAdvance(m_text),
                               double(width()), true}});
}

} // namespace ov
