#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

namespace ov {

// A paragraph measured once in a font (on any thread; once made, it is only
// read): where each character (grapheme) ends,
// the width of the text up to it, and where a line may end. Wrapping it at
// any width is then arithmetic, never shaping, and a run with no break
// opportunity wraps anywhere in one pass. Laying out such a run with the
// text engine costs the whole rest of the run at every line: a server text
// of a hundred thousand characters with no space held a screen for seconds.
//
// A line is as wide as QPainter::drawText draws it from its start. The text
// engine cuts a line into runs of one script and shapes each apart: inside a
// run the font puts space of its own between neighbours (kerning; Japanese
// fonts use it too: ス and ト stand further apart than their advances add
// up to), between runs nothing, and a tab reaches the next tab stop from
// where the line has got to. So each character's advance is counted, and
// the space between it and the next in its run but never after a line's
// last; that space is shaped once per pair of neighbours, so a text
// repeating a few characters is still measured in one pass. Where a
// character's width depends on more than its neighbours (one the font
// lacks, drawn from the fallback font of the run it stands in; a script
// whose letters join), a line holding it is laid out by the text engine. A
// font whose shaping reaches past neighbours (ligatures) may draw a line a
// fraction of a pixel off its measure.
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
    // line, and always after a line feed the text holds; spaces (the line
    // feed too) a line ends on take no room. Lines beyond `mostLines`
    // (negative: no limit) are not made.
    QStringList lines(double width, qsizetype mostLines = -1) const;
    // How many lines those are: a layout that only needs to know makes no
    // strings.
    qsizetype lineCount(double width) const;
    // The widest of those lines, without the spaces they end on.
    double widestLine(double width) const;
    // Those lines as places in the text, each from its start to its last
    // character but the spaces it ends on, and as wide as arithmetic makes
    // that: a view that draws only the lines in sight keeps these and makes
    // no string until a line shows.
    struct Span {
        qsizetype start = 0;
        qsizetype end = 0;
        double width = 0;
    };
    QList<Span> spans(double width) const;

    // The characters (graphemes) counted from 1: where the one at `grapheme`
    // ends in the text (0: the start), and the one that ends at `position`.
    qsizetype graphemeCount() const { return m_advance.size() - 1; }
    qsizetype endOf(qsizetype grapheme) const { return m_ends.isEmpty() ? grapheme : m_ends[grapheme]; }
    qsizetype graphemeEndingAt(qsizetype position) const;
    // How wide the characters after `from` up to `to` are drawn as a line of
    // their own, without the spaces it ends on, by arithmetic: exact but
    // where such a line holds a character whose width depends on its run.
    double lineWidth(qsizetype from, qsizetype to) const;
    // The same, such a line laid out by the text engine.
    double drawnWidth(qsizetype from, qsizetype to) const;

private:
    struct Line {
        qsizetype from = 0; // grapheme indices
        qsizetype to = 0;
    };
    QList<Line> wrap(double width, qsizetype mostLines) const;
    // Where a line from `start` ends by arithmetic.
    qsizetype greedyEnd(qsizetype start, double width) const;
    // lineWidth up to `to` itself, a space or not.
    double reach(qsizetype from, qsizetype to) const;
    // How far a line has got at its last tab so far, and that tab (or the
    // line's start); the width up to a later grapheme; and where the next
    // tab, `tab`, takes it.
    struct TabbedX {
        double x = 0;
        qsizetype after = 0;
    };
    double widthAt(TabbedX x, qsizetype to) const;
    TabbedX pastTab(TabbedX x, qsizetype tab) const;
    qsizetype withoutEndSpaces(qsizetype from, qsizetype to) const;
    bool dependsOnRun(qsizetype from, qsizetype to) const;
    double joinAfter(qsizetype grapheme) const { return m_join.isEmpty() ? 0 : m_join[grapheme]; }
    bool isSpace(qsizetype grapheme) const { return m_flags[grapheme] & kSpace; }
    bool isTab(qsizetype grapheme) const { return m_flags[grapheme] & kTab; }
    bool mayBreakAfter(qsizetype grapheme) const { return m_flags[grapheme] & kMayBreak; }
    bool mustBreakAfter(qsizetype grapheme) const { return m_flags[grapheme] & kMustBreak; }

    enum Flag : quint8 { kSpace = 1, kMayBreak = 2, kTab = 4, kMustBreak = 8 };

    // Sized by the text's length: a long paragraph's arrays are fresh memory
    // each time it is measured, and touching it costs more than the
    // arithmetic, so they are kept as small as they can be.
    QString m_text;
    QFont m_font;
    QList<qsizetype> m_ends;    // where grapheme i ends in the text (m_ends[0] = 0); empty while each is one unit
    // The width up to grapheme i, the space the font puts between it and
    // the next included: a line from grapheme a to b is m_advance[b] -
    // m_advance[a] - m_join[b] wide, tabs aside.
    QList<double> m_advance{0};
    QList<float> m_join;      // that space (a multiple of 1/64 pixel: exact as a float); empty while there is none
    QList<quint8> m_flags{0}; // whether grapheme i is a space, whether a line may end after it
    QList<qsizetype> m_tabs;  // the graphemes that are tabs, in order
    // The graphemes whose width depends on the run they stand in (a
    // character the font lacks and that takes its neighbours' script, or
    // one of a script whose shapes join), in order.
    QList<qsizetype> m_dependsOnRun;
    double m_tabStop = 0;     // how far apart tab stops are
};

// Paragraphs longer than this are wrapped as measured paragraphs; shorter
// ones are shaped whole as they always were, so no screen of ordinary text
// changes by a pixel.
inline constexpr qsizetype kShapedWhole = 2000;

} // namespace ov
