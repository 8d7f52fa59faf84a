#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

namespace ov {

// A paragraph measured once in a font: where each character (grapheme) ends,
// the width of the text up to it, and where a line may end. Wrapping it at
// any width is then arithmetic, never shaping, and a run with no break
// opportunity wraps anywhere in one pass. Laying out such a run with the
// text engine costs the whole rest of the run at every line: a server text
// of a hundred thousand characters with no space held a screen for seconds.
// Widths are sums of the characters' advances, so kerning between them is
// not counted; texts short enough to shape whole are laid out by the text
// engine instead (see kShapedWhole).
class MeasuredParagraph {
public:
    MeasuredParagraph(QString paragraph, const QFont& font);

    // Every paragraph measured in this process: lets a test see how often a
    // long text was measured without timing it.
    static quint64 measuredCount();
    // Every line made into a string in this process: a layout that only
    // asks how tall a long text is makes none.
    static quint64 linesMadeCount();

    const QString& text() const { return m_text; }
    const QFont& font() const { return m_font; }
    // The lines plain wrapping at `width` makes: they end at break
    // opportunities where a line can, anywhere inside a run too wide for a
    // line; spaces a line ends on take no room. Lines beyond `mostLines`
    // (negative: no limit) are not made.
    QStringList lines(double width, qsizetype mostLines = -1) const;
    // Where each of those lines starts in the text: a layout that only
    // needs to know how many lines there are makes no strings.
    QList<qsizetype> lineStarts(double width) const;
    // The widest of those lines, without the spaces they end on.
    double widestLine(double width) const;

private:
    struct Line {
        qsizetype from = 0; // grapheme indices
        qsizetype to = 0;
    };
    QList<Line> wrap(double width, qsizetype mostLines) const;
    double widthOf(const Line& line) const;
    qsizetype endOf(qsizetype grapheme) const { return m_ends.isEmpty() ? grapheme : m_ends[grapheme]; }
    bool isSpace(qsizetype grapheme) const { return m_flags[grapheme] & kSpace; }
    bool mayBreakAfter(qsizetype grapheme) const { return m_flags[grapheme] & kMayBreak; }

    enum Flag : quint8 { kSpace = 1, kMayBreak = 2 };

    // Sized by the text's length: a long paragraph's arrays are fresh memory
    // each time it is measured, and touching it costs more than the
    // arithmetic, so they are kept as small as they can be.
    QString m_text;
    QFont m_font;
    QList<qsizetype> m_ends;    // where grapheme i ends in the text (m_ends[0] = 0); empty while each is one unit
    QList<double> m_advance{0}; // width up to grapheme i
    QList<quint8> m_flags{0};   // whether grapheme i is a space, whether a line may end after it
};

// Paragraphs longer than this are wrapped as measured paragraphs; shorter
// ones are shaped whole as they always were, so no screen of ordinary text
// changes by a pixel.
inline constexpr qsizetype kShapedWhole = 2000;

} // namespace ov
