#include "features/home/presentation/kit/fitted_line.h"

#include <QFontMetricsF>

#include <cmath>

namespace ov {

const FittedLine::Shown& FittedLine::fit(const QString& text, const QFont& font, double room, bool elide)
{
    Key key{text, font, elide ? room : 0, elide};
    if (m_key == key)
        return m_shown;
    const QFontMetricsF metrics(font);
    m_shown.text = elide ? metrics.elidedText(text, Qt::ElideRight, room) : text;
    m_shown.shaped = QStaticText(m_shown.text);
    m_shown.shaped.setTextFormat(Qt::PlainText);
    m_shown.advance = metrics.horizontalAdvance(text);
    m_shown.shownAdvance = m_shown.text == text ? m_shown.advance : metrics.horizontalAdvance(m_shown.text);
    m_key = std::move(key);
    return m_shown;
}

QRectF glyphPictureArea(const QRectF& glyphBox, const QFont& font, const QRectF& bounds)
{
    const double reach = std::ceil(QFontMetricsF(font).height() / 4);
    return glyphBox.adjusted(-reach, -reach, reach, reach) & bounds;
}

} // namespace ov
