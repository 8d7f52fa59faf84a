#include "features/home/presentation/kit/fitted_line.h"

#include "core/presentation/canvas_view.h"

#include <QFontMetricsF>

#include <cmath>

namespace ov {

namespace {

// Up to this many characters a line is measured whole, as it always was.
constexpr qsizetype kMeasuredWhole = 1024;
// Past this many no line of the canvas can show more, whatever the glyphs.
constexpr qsizetype kMostMeasured = 16384;

// The longest start of `text` of at most `length` characters that does not
// split a surrogate pair.
QString startOf(const QString& text, qsizetype length)
{
    if (length < text.size() && length > 0 && text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

} // namespace

const FittedLine::Measured& FittedLine::measure(const QString& text, const QFont& font)
{
    if (m_measured && m_measured->text == text && m_measured->font == font)
        return *m_measured;
    const QFontMetricsF metrics(font);
    // A longer text is measured a growing start at a time, until the start
    // alone is wider than the canvas: what follows it can never show.
    for (qsizetype length = kMeasuredWhole; length < text.size(); length *= 4) {
        QString start = startOf(text, std::min(length, kMostMeasured));
        const double advance = metrics.horizontalAdvance(start);
        if (length >= kMostMeasured || advance > kCanvasWidth) {
            m_measured = Measured{text, font, std::move(start), advance};
            return *m_measured;
        }
    }
    m_measured = Measured{text, font, text, metrics.horizontalAdvance(text)};
    return *m_measured;
}

double FittedLine::naturalAdvance(const QString& text, const QFont& font)
{
    return measure(text, font).advance;
}

const FittedLine::Shown& FittedLine::fit(const QString& text, const QFont& font, double room, bool elide)
{
    Key key{text, font, elide ? room : 0, elide};
    if (m_key == key)
        return m_shown;
    const QFontMetricsF metrics(font);
    const Measured& measured = measure(text, font);
    // A start wider than the room elides as the whole text would.
    m_shown.text = elide ? metrics.elidedText(measured.part, Qt::ElideRight, room) : measured.part;
    m_shown.shaped = QStaticText(m_shown.text);
    m_shown.shaped.setTextFormat(Qt::PlainText);
    m_shown.advance = measured.advance;
    m_shown.shownAdvance = m_shown.text == measured.part ? measured.advance : metrics.horizontalAdvance(m_shown.text);
    m_key = std::move(key);
    return m_shown;
}

QRectF glyphPictureArea(const QRectF& glyphBox, const QFont& font, const QRectF& bounds)
{
    const double reach = std::ceil(QFontMetricsF(font).height() / 4);
    return glyphBox.adjusted(-reach, -reach, reach, reach) & bounds;
}

} // namespace ov
