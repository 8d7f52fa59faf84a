#include "core/presentation/limited_text_layout.h"

#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ov {

namespace {

quint64 g_linesMade = 0;

// The narrowest glyph drawn, in pixels: a line holds no more characters
// than its width in these (1,024 across the whole canvas).
constexpr double kNarrowestGlyph = 1.25;
// A line holds one grapheme however narrow it is, and a grapheme may be a
// few characters (a flag, a family of emoji): never fewer than this a line.
constexpr qsizetype kFewestCharactersALine = 64;

// More characters than a line `width` pixels wide holds.
qsizetype charactersALine(double width)
{
    // No width (or not a number) still holds a grapheme a line.
    if (!(width > 0))
        return kFewestCharactersALine;
    return std::max(kFewestCharactersALine, qsizetype(std::ceil(std::min(width, 1e6) / kNarrowestGlyph)));
}

} // namespace

std::unique_ptr<QTextLayout> wrappedTextLayout(QString text, const QFont& font, double width,
                                               std::optional<int> lineLimit)
{
    // A limit as large as an int can hold is no limit.
    const int most = lineLimit && *lineLimit < std::numeric_limits<int>::max() ? std::max(0, *lineLimit) + 1 : -1;
    // The text engine shapes a run with no break opportunity whole before
    // it makes its first line: with a limit, a long text is cut where the
    // lines it may make could not reach. Layouts ask for several widths, and
    // each is shaped anew: the narrower the width, the less is cut.
    const qsizetype reach = qsizetype(most + 1) * charactersALine(width);
    if (most >= 0 && text.size() > reach) {
        qsizetype cut = reach;
        if (text.at(cut - 1).isHighSurrogate())
            --cut;
        text.truncate(cut);
    }
    // The layout honours its own line separator; a typed line break means
    // nothing to it.
    text.replace(u'\n', QChar::LineSeparator);
    auto layout = std::make_unique<QTextLayout>(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    int made = 0;
    double y = 0;
    layout->beginLayout();
    while (most < 0 || made < most) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(std::max(0.0, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
        ++made;
    }
    layout->endLayout();
    g_linesMade += static_cast<quint64>(made);
    return layout;
}

quint64 wrappedLinesMade()
{
    return g_linesMade;
}

} // namespace ov
