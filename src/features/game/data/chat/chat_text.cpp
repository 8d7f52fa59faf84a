#include "features/game/data/chat/chat_text.h"

#include <QTextBoundaryFinder>

#include <array>
#include <utility>

namespace ov {

namespace {

bool isNarrow(char32_t codePoint)
{
    static constexpr std::array<std::pair<char32_t, char32_t>, 11> ranges{{
        {0x0000, 0x007E}, // ASCII without DEL
        {0xFF61, 0xFFDC}, // halfwidth katakana and Hangul
        {0xFFE8, 0xFFEE}, // halfwidth symbols
        {0x0300, 0x036F}, // combining diacritical marks
        {0x1AB0, 0x1AFF},
        {0x1DC0, 0x1DFF},
        {0x20D0, 0x20FF}, // combining marks for symbols
        {0xFE00, 0xFE0F}, // variation selectors
        {0xFE20, 0xFE2F}, // combining half marks
        {0x200D, 0x200D}, // zero width joiner
        {0xE0100, 0xE01EF}, // variation selectors supplement
    }};
    for (const auto& [first, last] : ranges) {
        if (codePoint >= first && codePoint <= last)
            return true;
    }
    return false;
}

} // namespace

double chatCharacterWidth(QStringView cluster)
{
    if (cluster.isEmpty())
        return 1.0;
    for (qsizetype i = 0; i < cluster.size(); ++i) {
        char32_t codePoint = cluster[i].unicode();
        if (cluster[i].isHighSurrogate() && i + 1 < cluster.size() && cluster[i + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(cluster[i], cluster[i + 1]);
            ++i;
        }
        // A lone surrogate is a code point of its own, and not a narrow one.
        if (!isNarrow(codePoint))
            return 1.0;
    }
    return 0.5;
}

double chatTextCharacterCount(QStringView text)
{
    double count = 0.0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
        count += chatCharacterWidth(text.sliced(start, end - start));
        start = end;
    }
    return count;
}

} // namespace ov
