#include "core/presentation/limited_text_layout.h"

#include <QTextOption>

#include <algorithm>
#include <limits>

namespace ov {

namespace {

quint64 g_linesMade = 0;

// More characters than any line of the canvas holds: 1,280 pixels of the
// narrowest glyph drawn.
constexpr qsizetype kCharactersALine = 1024;

} // namespace

std::unique_ptr<QTextLayout> wrappedTextLayout(QString text, const QFont& font, double width,
                                               std::optional<int> lineLimit)
{
    // A limit as large as an int can hold is no limit.
    const int most = lineLimit && *lineLimit < std::numeric_limits<int>::max() ? std::max(0, *lineLimit) + 1 : -1;
    // The text engine shapes a run with no break opportunity whole before
    // it makes its first line: with a limit, a long text is cut where the
    // lines it may make could not reach, a kCharactersALine for each.
    if (most >= 0 && text.size() > qsizetype(most + 1) * kCharactersALine) {
        qsizetype cut = qsizetype(most + 1) * kCharactersALine;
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
