#include "core/presentation/limited_text_layout.h"

#include <QTextOption>

#include <algorithm>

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
    const int most = lineLimit ? std::max(0, *lineLimit) + 1 : -1;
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
