#include "core/presentation/limited_text_layout.h"

#include <QTextOption>

#include <algorithm>
#include <limits>

namespace ov {

namespace {

quint64 g_linesMade = 0;

} // namespace

std::unique_ptr<QTextLayout> wrappedTextLayout(QString text, const QFont& font, double width,
                                               std::optional<int> lineLimit)
{
    // The layout honours its own line separator; a typed line break means
    // nothing to it.
    text.replace(u'\n', QChar::LineSeparator);
    auto layout = std::make_unique<QTextLayout>(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    // A limit as large as an int can hold is no limit.
    const int most = lineLimit && *lineLimit < std::numeric_limits<int>::max() ? std::max(0, *lineLimit) + 1 : -1;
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
