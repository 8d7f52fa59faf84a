#include "core/presentation/measured_paragraph.h"

#include <QFontMetricsF>
#include <QHash>
#include <QRawFont>
#include <QStringView>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <atomic>
#include <array>
#include <cmath>
#include <numeric>
#include <optional>

using namespace Qt::StringLiterals;

namespace ov {

namespace {
// Paragraphs are measured on other threads too (a chat line of megabytes).
std::atomic<quint64> g_measured = 0;
std::atomic<quint64> g_linesMade = 0;

bool isScriptless(QChar::Script script)
{
    // Unknown, Inherited and Common: such a character takes the script of
    // the run it stands in.
    return script <= QChar::Script_Common;
}

// Scripts whose characters keep their shapes whatever their neighbours: the
// text engine changes nothing between two of them but kerning.
bool keepsShapes(QChar::Script script)
{
    switch (script) {
    case QChar::Script_Latin:
    case QChar::Script_Greek:
    case QChar::Script_Cyrillic:
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Hangul:
    case QChar::Script_Bopomofo:
        return true;
    default:
        return isScriptless(script);
    }
}

// The tab stop a tab at `x` reaches, stops `stop` apart, worked out as the
// text engine does in its fixed point of 1/64 pixel, where every width
// here is exact: its quotient rounds, so a tab a hair short of a stop goes
// on to the next.
double nextTabStop(double x, double stop)
{
    const qint64 at = std::llround(x * 64);
    const qint64 apart = std::llround(stop * 64);
    if (apart <= 0)
        return x;
    const qint64 quotient = ((std::abs(at) << 6) + (apart >> 1)) / apart;
    const qint64 stops = (at < 0 ? -quotient : quotient) >> 6;
    return double(stops + 1) * stop;
}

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
    // The font itself, without the fonts the text engine falls back on.
    std::optional<QRawFont> own;
    // How a character depends on the run it stands in: one without a script
    // of its own that the font lacks (≦, ➀, box drawing) is drawn from the
    // fallback font of the run's script (in a Japanese run another, wider
    // one than in a Latin run or alone), and the letters of a script that
    // joins them change shape with their neighbours.
    enum class Run : quint8 { none, fallsBack, joins };
    const auto dependenceOf = [&](char32_t character) {
        const QChar::Script script = QChar::script(character);
        if (!keepsShapes(script))
            return Run::joins;
        if (!isScriptless(script))
            return Run::none;
        if (!own)
            own = QRawFont::fromFont(m_font);
        return own->supportsCharacter(character) ? Run::none : Run::fallsBack;
    };
    // A hostile text repeats a few characters many times: each is shaped
    // once, and so is each pair of neighbours. Most graphemes are one UTF-16
    // unit, looked up by that unit (a pair by its two) in a small table, and
    // where two share a place there (の and n do), in a hash; the others by
    // their text.
    struct Shaped {
        double advance = 0;
        Run run = Run::none;
    };
    struct Unit {
        char16_t unit = 0;
        bool known = false;
        Shaped shaped;
    };
    std::array<Unit, 1024> units{};
    QHash<char16_t, Shaped> singles;
    QHash<QStringView, Shaped> clusters;
    struct Pair {
        quint32 units = 0;
        bool known = false;
        double join = 0;
    };
    std::array<Pair, 1024> pairs{};
    QHash<QStringView, double> joins;
    const auto shapedJoin = [&](QStringView both, double firstWidth, double secondWidth) {
        auto known = joins.constFind(both);
        if (known == joins.constEnd())
            known = joins.insert(both, metrics.horizontalAdvance(both.toString()) - firstWidth - secondWidth);
        return *known;
    };
    // A character that falls back, as wide as it is drawn in a run of a
    // script: after a character of that script and a tab, which keeps the
    // run's script but shapes what follows apart.
    QHash<std::pair<int, QStringView>, double> inRuns;
    const auto widthInRun = [&](QStringView grapheme, QChar::Script script, QStringView sample) {
        auto known = inRuns.constFind({int(script), grapheme});
        if (known == inRuns.constEnd()) {
            const QString before = sample.toString() + u'\t';
            known = inRuns.insert({int(script), grapheme},
                                  metrics.horizontalAdvance(before + grapheme.toString()) - metrics.horizontalAdvance(before));
        }
        return *known;
    };
    const QStringView text(m_text);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, m_text);
    qsizetype count = 0;
    qsizetype start = 0;
    qsizetype previousStart = 0;
    Shaped previous;
    // The script of the run the last grapheme stands in, the last grapheme
    // of that script, and whether the last grapheme had a script of its own.
    QChar::Script run = QChar::Script_Common;
    QStringView runSample;
    bool previousScriptless = true;
    double sum = 0;
    for (qsizetype at = graphemes.toNextBoundary(); at > 0; at = graphemes.toNextBoundary()) {
        const QStringView grapheme = text.mid(start, at - start);
        const char32_t base = grapheme.size() > 1 && grapheme.front().isHighSurrogate() && grapheme[1].isLowSurrogate()
                                  ? QChar::surrogateToUcs4(grapheme.front(), grapheme[1])
                                  : grapheme.front().unicode();
        const bool tab = grapheme.size() == 1 && grapheme.front() == u'\t';
        Shaped shaped;
        if (grapheme.size() == 1) {
            const char16_t unit = grapheme.front().unicode();
            Unit& cached = units[unit % units.size()];
            if (!cached.known || cached.unit != unit) {
                auto known = singles.constFind(unit);
                if (known == singles.constEnd())
                    known = singles.insert(unit, {metrics.horizontalAdvance(grapheme.toString()), dependenceOf(base)});
                cached = {unit, true, *known};
            }
            shaped = cached.shaped;
        } else {
            auto known = clusters.constFind(grapheme);
            if (known == clusters.constEnd())
                known = clusters.insert(grapheme, {metrics.horizontalAdvance(grapheme.toString()), dependenceOf(base)});
            shaped = *known;
            // The first grapheme of more than one unit: from here on a
            // grapheme's index is no longer where it ends.
            if (m_ends.isEmpty()) {
                m_ends.resize(room);
                std::iota(m_ends.begin(), m_ends.begin() + count + 1, qsizetype(0));
            }
        }
        const QChar::Script script = QChar::script(base);
        const bool scriptless = isScriptless(script);
        if (shaped.run == Run::fallsBack && !isScriptless(run))
            shaped.advance = widthInRun(grapheme, run, runSample);
        // A new run starts where a script differs from the run's: the text
        // engine shapes runs apart, and puts nothing between them; nor
        // between characters of two fonts.
        const bool newRun = !scriptless && !isScriptless(run) && script != run;
        if (count > 0 && !tab && !(flags[count] & kTab) && !(newRun && !previousScriptless)
            && shaped.run != Run::fallsBack && previous.run != Run::fallsBack) {
            // What the font puts between this grapheme and the last: the
            // pair shaped, less each alone.
            const QStringView both = text.mid(previousStart, at - previousStart);
            double join = 0;
            if (both.size() == 2) {
                const quint32 key = quint32(both.front().unicode()) << 16 | both.back().unicode();
                Pair& cached = pairs[(key * 2654435761u) >> 22];
                if (!cached.known || cached.units != key)
                    cached = {key, true, shapedJoin(both, previous.advance, shaped.advance)};
                join = cached.join;
            } else {
                join = shapedJoin(both, previous.advance, shaped.advance);
            }
            // Characters without a script of their own end the run before
            // a new one, but a line that starts with them draws them in
            // the new run: the space between them is counted only where it
            // widens the line.
            if (newRun)
                join = std::max(join, 0.0);
            if (join != 0) {
                if (m_join.isEmpty())
                    m_join.resize(room);
                m_join[count] = float(join);
                sum += join;
                advance[count] = sum;
            }
        }
        if (!scriptless) {
            run = script;
            runSample = grapheme;
        }
        ++count;
        sum += shaped.advance;
        advance[count] = sum;
        flags[count] = grapheme.front().isSpace() ? kSpace : 0;
        if (tab) {
            flags[count] |= kTab;
            m_tabs.append(count);
        }
        if (shaped.run != Run::none)
            m_dependsOnRun.append(count);
        if (!m_ends.isEmpty())
            m_ends[count] = at;
        previousStart = start;
        previous = shaped;
        previousScriptless = scriptless;
        start = at;
    }
    m_advance.resize(count + 1);
    m_flags.resize(count + 1);
    if (!m_ends.isEmpty())
        m_ends.resize(count + 1);
    if (!m_join.isEmpty())
        m_join.resize(count + 1);
    // A tab at the start of a line reaches the first stop.
    if (!m_tabs.isEmpty())
        m_tabStop = metrics.horizontalAdvance(u"\t"_s);
    QTextBoundaryFinder lineBreaks(QTextBoundaryFinder::Line, m_text);
    qsizetype grapheme = 0;
    for (qsizetype at = lineBreaks.toNextBoundary(); at > 0; at = lineBreaks.toNextBoundary()) {
        while (grapheme <= count && endOf(grapheme) < at)
            ++grapheme;
        if (grapheme <= count && endOf(grapheme) == at) {
            m_flags[grapheme] |= kMayBreak;
            // Not at the text's end: a line feed there ends the last line.
            if (at < m_text.size() && (lineBreaks.boundaryReasons() & QTextBoundaryFinder::MandatoryBreak))
                m_flags[grapheme] |= kMustBreak;
        }
    }
}

qsizetype MeasuredParagraph::graphemeEndingAt(qsizetype position) const
{
    if (m_ends.isEmpty())
        return position;
    return std::lower_bound(m_ends.cbegin(), m_ends.cend(), position) - m_ends.cbegin();
}

double MeasuredParagraph::reach(qsizetype from, qsizetype to) const
{
    // A tab ends at the next stop past where the line has got to, counted
    // from the line's start, as the text engine draws it; nothing is put
    // between a tab and its neighbours.
    TabbedX x{0, from};
    if (!m_tabs.isEmpty()) {
        for (auto tab = std::upper_bound(m_tabs.cbegin(), m_tabs.cend(), from); tab != m_tabs.cend() && *tab <= to; ++tab)
            x = pastTab(x, *tab);
    }
    return widthAt(x, to);
}

MeasuredParagraph::TabbedX MeasuredParagraph::pastTab(TabbedX x, qsizetype tab) const
{
    return {nextTabStop(x.x + m_advance[tab - 1] - m_advance[x.after], m_tabStop), tab};
}

double MeasuredParagraph::widthAt(TabbedX x, qsizetype to) const
{
    return x.x + m_advance[to] - m_advance[x.after] - joinAfter(to);
}

qsizetype MeasuredParagraph::withoutEndSpaces(qsizetype from, qsizetype to) const
{
    while (to > from && isSpace(to))
        --to;
    return to;
}

bool MeasuredParagraph::dependsOnRun(qsizetype from, qsizetype to) const
{
    const auto first = std::upper_bound(m_dependsOnRun.cbegin(), m_dependsOnRun.cend(), from);
    return first != m_dependsOnRun.cend() && *first <= to;
}

double MeasuredParagraph::lineWidth(qsizetype from, qsizetype to) const
{
    return reach(from, withoutEndSpaces(from, to));
}

double MeasuredParagraph::drawnWidth(qsizetype from, qsizetype to) const
{
    to = withoutEndSpaces(from, to);
    if (!dependsOnRun(from, to))
        return reach(from, to);
    return QFontMetricsF(m_font).horizontalAdvance(m_text.mid(endOf(from), endOf(to) - endOf(from)));
}

qsizetype MeasuredParagraph::greedyEnd(qsizetype start, double width) const
{
    const qsizetype count = graphemeCount();
    qsizetype lastBreak = -1; // the last place this line may end
    // reach(start, i), walked on a character at a time.
    TabbedX x{0, start};
    for (qsizetype i = start + 1; i <= count; ++i) {
        if (isTab(i))
            x = pastTab(x, i);
        // Spaces hang past the end of a line.
        if (!isSpace(i) && widthAt(x, i) > width) {
            if (lastBreak > start)
                return lastBreak;
            // A run with nowhere to break: it breaks where it is full, and
            // a character wider than the line has a line of its own.
            return std::max(i - 1, start + 1);
        }
        if (mustBreakAfter(i))
            return i;
        if (mayBreakAfter(i))
            lastBreak = i;
    }
    return count;
}

QList<MeasuredParagraph::Line> MeasuredParagraph::wrap(double width, qsizetype mostLines) const
{
    QList<Line> lines;
    const qsizetype count = graphemeCount();
    const auto full = [&] { return mostLines >= 0 && lines.size() >= mostLines; };
    // A line holding a character whose width depends on its run is laid
    // out as drawn, each such line's text once; while it is too wide, it
    // ends at its last earlier break opportunity, or a character earlier.
    std::optional<QFontMetricsF> metrics;
    QHash<QStringView, double> drawn;
    const auto fits = [&](qsizetype from, qsizetype to) {
        to = withoutEndSpaces(from, to);
        if (!dependsOnRun(from, to))
            return true;
        if (!metrics)
            metrics.emplace(m_font);
        const QStringView line = QStringView(m_text).mid(endOf(from), endOf(to) - endOf(from));
        auto known = drawn.constFind(line);
        if (known == drawn.constEnd())
            known = drawn.insert(line, metrics->horizontalAdvance(line.toString()));
        return *known <= width;
    };
    qsizetype start = 0;
    while (!full() && (start < count || lines.isEmpty())) {
        qsizetype end = greedyEnd(start, width);
        while (end > start + 1 && !fits(start, end)) {
            qsizetype earlier = end - 1;
            while (earlier > start && !mayBreakAfter(earlier))
                --earlier;
            end = earlier > start ? earlier : end - 1;
        }
        lines.append({start, end});
        start = end;
    }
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

QList<MeasuredParagraph::Span> MeasuredParagraph::spans(double width) const
{
    const QList<Line> wrapped = wrap(width, -1);
    QList<Span> made;
    made.reserve(wrapped.size());
    for (const Line& line : wrapped) {
        const qsizetype shown = withoutEndSpaces(line.from, line.to);
        made.append({endOf(line.from), endOf(shown), reach(line.from, shown)});
    }
    return made;
}

qsizetype MeasuredParagraph::lineCount(double width) const
{
    return wrap(width, -1).size();
}

double MeasuredParagraph::widestLine(double width) const
{
    double widest = 0;
    for (const Line& line : wrap(width, -1))
        widest = std::max(widest, drawnWidth(line.from, line.to));
    return widest;
}

} // namespace ov
