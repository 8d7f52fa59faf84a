#include "core/presentation/balanced_lines.h"

#include "core/presentation/measured_paragraph.h"

#include <QTextLayout>

#include <cmath>
#include <limits>

namespace ov {

namespace {

// Marks that close a phrase: a break after one falls between phrases.
const QString kClosingMarks = QStringLiteral("、。，．！？」』）】〕》〉…‥・：；,.!?)]}:;");
// What never starts a line: the closing marks, the small kana, the long
// vowel and iteration marks.
const QString kNoLineStart = kClosingMarks + QStringLiteral("ーァィゥェォッャュョヮヵヶぁぃぅぇぉっゃゅょゎ々ゝゞヽヾ");
const QString kOpeningMarks = QStringLiteral("「『（【〔《〈([{");

bool isJapanese(QChar c)
{
    const QChar::Script script = c.script();
    return script == QChar::Script_Han || script == QChar::Script_Hiragana || script == QChar::Script_Katakana
           || (c.unicode() >= 0x3005 && c.unicode() <= 0x3007) || (c.unicode() >= 0x3040 && c.unicode() <= 0x30FF);
}

bool isWordCharacter(QChar c)
{
    return !isJapanese(c) && (c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u'@' || c == u'.');
}

enum class Break { none, particle, phrase, allowed };

// No-break spaces and the word joiners.
bool isGlue(QChar c)
{
    return c == QChar(0x00A0) || c == QChar(0x2007) || c == QChar(0x202F) || c == QChar(0x2060)
           || c == QChar(0xFEFF);
}

// A particle right after a word: the surest place for a break.
bool endsWithParticle(QChar twoBefore, QChar before)
{
    static const QString kParticles = QStringLiteral("をはがにでとへものや");
    return kParticles.contains(before) && twoBefore.script() != QChar::Script_Hiragana && !twoBefore.isSpace();
}

Break breakBetween(QChar twoBefore, QChar before, QChar after)
{
    // A no-break space or a word joiner holds its neighbours together.
    if (isGlue(before) || isGlue(after))
        return Break::none;
    if (kNoLineStart.contains(after) || kOpeningMarks.contains(before))
        return Break::none;
    if (isWordCharacter(before) && isWordCharacter(after))
        return Break::none;
    // A line ends on a space, never starts with one.
    if (after.isSpace())
        return Break::none;
    if (before.isSpace() || kClosingMarks.contains(before) || kOpeningMarks.contains(after))
        return Break::particle;
    if (endsWithParticle(twoBefore, before))
        return Break::particle;
    if (before.script() == QChar::Script_Hiragana && after.script() != QChar::Script_Hiragana)
        return Break::phrase;
    // A figure and its counter ("6桁", "8文字") stay together.
    if (!isJapanese(before) && !before.isDigit() && isJapanese(after))
        return Break::phrase;
    return Break::allowed;
}

quint64 g_linesShaped = 0;

// Plain wrapping, as a label draws it.
QStringList plainLines(const QString& paragraph, const QFont& font, double width)
{
    QTextLayout layout(paragraph, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        line.setLineWidth(std::max(0.0, width));
    layout.endLayout();
    g_linesShaped += quint64(layout.lineCount());
    QStringList lines;
    for (int i = 0; i < layout.lineCount(); ++i)
        lines.append(paragraph.mid(layout.lineAt(i).textStart(), layout.lineAt(i).textLength()));
    return lines;
}

qsizetype countedCharacters(QStringView line)
{
    qsizetype counted = 0;
    for (const QChar c : line) {
        if (!c.isSpace() && !kClosingMarks.contains(c) && !c.isLowSurrogate())
            ++counted;
    }
    return counted;
}

// The lines of `plain` (the paragraph of `measured` from grapheme `first`
// on, as plain wrapping breaks it) placed better where they can be.
QStringList balancedFrom(const QStringList& plain, const MeasuredParagraph& measured, qsizetype first, double width)
{
    const int lines = int(plain.size());
    if (lines < 2 || width <= 0)
        return plain;
    const QString& paragraph = measured.text();
    // The search below grows with lines x characters x characters a line:
    // a server text of thousands of characters would hold the screen for
    // seconds. Such a text keeps its plain lines and places only the breaks
    // of its last few, where a lone end would show.
    if (lines > kMostSearchedLines) {
        const int kept = lines - kMostBalancedLines;
        qsizetype tailStart = measured.endOf(first);
        for (int i = 0; i < kept; ++i)
            tailStart += plain[i].size();
        // Plain wrapping from the start of a line breaks the rest as it
        // broke the whole.
        QStringList chosen = plain.mid(0, kept);
        chosen.append(balancedFrom(plain.mid(kept), measured, measured.graphemeEndingAt(tailStart), width));
        return chosen;
    }

    // The places a line may end, at grapheme boundaries, and how wide each
    // line between two of them is drawn.
    const qsizetype count = measured.graphemeCount() - first;
    const auto endOf = [&](qsizetype index) { return measured.endOf(first + index); };
    const auto lineWidth = [&](qsizetype from, qsizetype to) { return measured.lineWidth(first + from, first + to); };
    const auto breakAt = [&](qsizetype index) {
        const qsizetype at = endOf(index);
        return breakBetween(at >= 2 ? paragraph.at(at - 2) : QChar(u' '), paragraph.at(at - 1), paragraph.at(at));
    };

    // Fewest-cost split into exactly `lines` lines, each fitting. A short
    // text balances every line; a longer one only keeps its lines full.
    const bool balanceAll = lines <= kMostBalancedLines;
    // In a short text a break inside a word costs more than any imbalance,
    // and one after a particle least; a long one fills its lines and breaks
    // inside words where it must.
    const double kNotBetweenPhrases = balanceAll ? width * width : width * width / 9;
    const double kNotAfterParticle = balanceAll ? width * width / 16 : 0;
    const double kLoneEnd = width * width * 4;
    constexpr double kNever = std::numeric_limits<double>::infinity();
    // cost[l][i]: best for the first i graphemes in l lines.
    QList<QList<double>> cost(lines + 1, QList<double>(count + 1, kNever));
    QList<QList<qsizetype>> from(lines + 1, QList<qsizetype>(count + 1, -1));
    cost[0][0] = 0;
    for (int l = 1; l <= lines; ++l) {
        const bool last = l == lines;
        for (qsizetype i = 1; i <= count; ++i) {
            if (last != (i == count))
                continue;
            Break kind = Break::particle;
            if (!last) {
                kind = breakAt(i);
                if (kind == Break::none)
                    continue;
            }
            for (qsizetype j = i - 1; j >= 0; --j) {
                // A pixel to spare: a label wraps the lines chosen again,
                // and they must be the only breaks its layout makes.
                const double w = lineWidth(j, i);
                if (w > width - 1)
                    break;
                if (cost[l - 1][j] == kNever)
                    continue;
                const double slack = width - w;
                double step = (last && !balanceAll) ? 0 : slack * slack;
                if (kind == Break::allowed)
                    step += kNotBetweenPhrases;
                else if (kind == Break::phrase)
                    step += kNotAfterParticle;
                if (last && countedCharacters(QStringView(paragraph).mid(endOf(j), endOf(i) - endOf(j))) <= 2)
                    step += kLoneEnd;
                if (cost[l - 1][j] + step < cost[l][i]) {
                    cost[l][i] = cost[l - 1][j] + step;
                    from[l][i] = j;
                }
            }
        }
    }
    if (cost[lines][count] == kNever)
        return plain;
    QStringList chosen;
    for (qsizetype i = count, l = lines; l > 0; --l) {
        const qsizetype j = from[l][i];
        // Measured by arithmetic, a line holding a character whose width
        // depends on its run may be drawn wider.
        if (measured.drawnWidth(first + j, first + i) > width)
            return plain;
        chosen.prepend(paragraph.mid(endOf(j), endOf(i) - endOf(j)));
        i = j;
    }
    return chosen;
}

} // namespace

QStringList balancedLines(const QString& paragraph, const QFont& font, double width)
{
    if (paragraph.size() > kShapedWhole)
        return balancedLines(MeasuredParagraph(paragraph, font), width);
    const QStringList plain = plainLines(paragraph, font, width);
    if (plain.size() < 2 || width <= 0)
        return plain;
    return balancedFrom(plain, MeasuredParagraph(paragraph, font), 0, width);
}

QStringList balancedLines(const MeasuredParagraph& paragraph, double width)
{
    return balancedFrom(paragraph.lines(width), paragraph, 0, width);
}

qsizetype balancedLineCount(const MeasuredParagraph& paragraph, double width)
{
    // Balancing moves breaks, never adds or takes a line.
    return paragraph.lineCount(width);
}

quint64 balancedLinesShaped()
{
    return g_linesShaped;
}

} // namespace ov
