#include "core/presentation/measured_paragraph.h"

#include <QFontMetricsF>
#include <QHash>
#include <QStringView>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <array>
#include <numeric>

namespace ov {

namespace {
quint64 g_measured = 0;
quint64 g_linesMade = 0;
} // namespace

quint64 MeasuredParagraph::measuredCount()
{
    return g_measured;
}

quint64 MeasuredParagraph::linesMadeCount()
{
    return g_linesMade;
}

MeasuredParagraph::MeasuredParagraph(QString paragraph, const QFont& font)
    : m_text(std::move(paragraph)), m_font(font)
{
    ++g_measured;
    const QFontMetricsF metrics(m_font);
    // A text has at most one grapheme a character: the arrays are made that
    // long at once and cut to the graphemes found, as growing them a hundred
    // thousand times was much of the cost of measuring a long text.
    const qsizetype room = m_text.size() + 1;
    m_advance.resize(room);
    m_flags.resize(room);
    double* advance = m_advance.data();
    quint8* flags = m_flags.data();
    // A hostile text repeats a few characters many times: each is shaped
    // once. Most graphemes are one UTF-16 unit, looked up by that unit in a
    // small table; the others by their text.
    struct Unit {
        char16_t unit = 0;
        bool known = false;
        double advance = 0;
    };
    std::array<Unit, 1024> units{};
    QHash<QStringView, double> clusters;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, m_text);
    qsizetype count = 0;
    qsizetype start = 0;
    double sum = 0;
    for (qsizetype at = graphemes.toNextBoundary(); at > 0; at = graphemes.toNextBoundary()) {
        const QStringView grapheme = QStringView(m_text).mid(start, at - start);
        double width = 0;
        if (grapheme.size() == 1) {
            Unit& cached = units[grapheme.front().unicode() % units.size()];
            if (!cached.known || cached.unit != grapheme.front().unicode())
                cached = {grapheme.front().unicode(), true, metrics.horizontalAdvance(grapheme.front())};
            width = cached.advance;
        } else {
            auto known = clusters.constFind(grapheme);
            if (known == clusters.constEnd())
                known = clusters.insert(grapheme, metrics.horizontalAdvance(grapheme.toString()));
            width = *known;
            // The first grapheme of more than one unit: from here on a
            // grapheme's index is no longer where it ends.
            if (m_ends.isEmpty()) {
                m_ends.resize(room);
                std::iota(m_ends.begin(), m_ends.begin() + count + 1, qsizetype(0));
            }
        }
        ++count;
        sum += width;
        advance[count] = sum;
        flags[count] = grapheme.front().isSpace() ? kSpace : 0;
        if (!m_ends.isEmpty())
            m_ends[count] = at;
        start = at;
    }
    m_advance.resize(count + 1);
    m_flags.resize(count + 1);
    if (!m_ends.isEmpty())
        m_ends.resize(count + 1);
    QTextBoundaryFinder lineBreaks(QTextBoundaryFinder::Line, m_text);
    qsizetype grapheme = 0;
    for (qsizetype at = lineBreaks.toNextBoundary(); at > 0; at = lineBreaks.toNextBoundary()) {
        while (grapheme <= count && endOf(grapheme) < at)
            ++grapheme;
        if (grapheme <= count && endOf(grapheme) == at)
            m_flags[grapheme] |= kMayBreak;
    }
}

double MeasuredParagraph::widthOf(const Line& line) const
{
    qsizetype to = line.to;
    while (to > line.from && isSpace(to))
        --to;
    return m_advance[to] - m_advance[line.from];
}

QList<MeasuredParagraph::Line> MeasuredParagraph::wrap(double width, qsizetype mostLines) const
{
    QList<Line> lines;
    const qsizetype count = m_advance.size() - 1;
    const auto full = [&] { return mostLines >= 0 && lines.size() >= mostLines; };
    qsizetype start = 0;
    qsizetype lastBreak = -1; // the last place this line may end
    for (qsizetype i = 1; i <= count && !full(); ++i) {
        // Spaces hang past the end of a line.
        if (!isSpace(i) && m_advance[i] - m_advance[start] > width) {
            if (lastBreak > start) {
                lines.append({start, lastBreak});
                start = lastBreak;
            } else if (i - 1 > start) {
                // A run with nowhere to break: it breaks where it is full.
                lines.append({start, i - 1});
                start = i - 1;
            }
            lastBreak = -1;
            // What is left of the line may be too wide again.
            while (!full() && m_advance[i] - m_advance[start] > width && i - 1 > start) {
                lines.append({start, i - 1});
                start = i - 1;
            }
        }
        if (mayBreakAfter(i))
            lastBreak = i;
    }
    if (!full() && (start < count || lines.isEmpty()))
        lines.append({start, count});
    return lines;
}

QStringList MeasuredParagraph::lines(double width, qsizetype mostLines) const
{
    QStringList made;
    const QList<Line> wrapped = wrap(width, mostLines);
    g_linesMade += quint64(wrapped.size());
    for (const Line& line : wrapped)
        made.append(m_text.mid(endOf(line.from), endOf(line.to) - endOf(line.from)));
    return made;
}

QList<qsizetype> MeasuredParagraph::lineStarts(double width) const
{
    QList<qsizetype> starts;
    for (const Line& line : wrap(width, -1))
        starts.append(endOf(line.from));
    return starts;
}

double MeasuredParagraph::widestLine(double width) const
{
    double widest = 0;
    for (const Line& line : wrap(width, -1))
        widest = std::max(widest, widthOf(line));
    return widest;
}

} // namespace ov
