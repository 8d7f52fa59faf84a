/*
 * Prepares chat text for editing and for display. Edits go through ChatInputFormatter, which
 * checks the limits and wraps with wrapChatText; received and pasted texts share the same
 * unification of line breaks and differ in what happens to the remaining controls.
 */
#include "features/home/presentation/chat/chat_text_format.h"

#include "features/game/data/chat/chat_text.h"

#include <QDateTime>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace ov {

namespace {

// Characters a bubble or the field must not take as they are: controls
// (but the line feed) and the Unicode line and paragraph separators, which
// would break lines the grid does not count.
bool isUnshownControl(QChar c)
{
    if (c == u'\n')
        return false;
    return c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

QString withUnifiedBreaks(const QString& text)
{
    QString unified = text;
    // The pair must go first: replacing "\r" on its own beforehand would turn one "\r\n" into two
    // breaks.
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    unified.replace(u'\r', u'\n');
    return unified;
}

// Greedy wrapping of one line without breaks. An empty line adds nothing, and 16 characters of
// width 1 come out as 15, a break and 1.
void wrapLine(QStringView line, QString& out)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, line.data(), line.size());
    double width = 0;
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
        const QStringView cluster = line.sliced(start, end - start);
        const double c = chatCharacterWidth(cluster);
        // The test for a width above 0 keeps a cluster wider than a whole line from getting a
        // break before it.
        if (width > 0 && width + c > kChatLineWidthUnits) {
            out += u'\n';
            width = 0;
        }
        out += cluster;
        width += c;
        start = end;
    }
}

} // namespace

QString wrapChatText(QStringView text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    qsizetype start = 0;
    while (true) {
        const qsizetype at = text.indexOf(u'\n', start);
        wrapLine(text.sliced(start, (at < 0 ? text.size() : at) - start), out);
        if (at < 0)
            break;
        out += u'\n';
        start = at + 1;
    }
    return out;
}

ChatEditValue ChatInputFormatter::format(const ChatEditValue& oldValue, const ChatEditValue& newValue) const
{
    const QString& text = newValue.text;
    QString unbroken = text;
    // Breaks are taken out before measuring, so those added by earlier wrapping do not use up the
    // message's allowance.
    unbroken.remove(u'\n');
    if (chatTextCharacterCount(unbroken) > maxWidthUnits)
        return oldValue;
    // Returned before wrapping, because a break inserted now would shift the text under the input
    // method's composing range.
    if (newValue.isComposing())
        return newValue;
    const QString wrapped = wrapChatText(text);
    if (wrapped.count(u'\n') + 1 > maxLines)
        return oldValue;
    // Finds an offset's new place by wrapping just the text before it. In 20 characters of width
    // 1, offset 18 becomes 19, as one break now stands before it; offset 15 stays, ahead of the
    // break.
    const auto carried = [&text](int offset) {
        const int clamped = std::clamp(offset, 0, int(text.size()));
        return int(wrapChatText(QStringView(text).first(clamped)).size());
    };
    ChatEditValue kept = newValue;
    kept.text = wrapped;
    kept.selectionBase = carried(newValue.selectionBase);
    kept.selectionExtent = carried(newValue.selectionExtent);
    kept.composingStart = -1;
    kept.composingEnd = -1;
    return kept;
}

QString formatChatTime(Instant time)
{
    return QDateTime::fromMSecsSinceEpoch(time.millisecondsSinceEpoch()).toLocalTime().toString(QStringLiteral("HH:mm"));
}

QString chatDisplayText(const QString& text)
{
    QString shown = withUnifiedBreaks(text);
    // Runs after the breaks are unified, otherwise a "\r" would count as a control and show as
    // U+FFFD.
    for (QChar& c : shown) {
        if (isUnshownControl(c))
            c = QChar::ReplacementCharacter;
    }
    return shown;
}

QString cleanPastedChatText(const QString& text)
{
    QString clean = withUnifiedBreaks(text);
    clean.removeIf(isUnshownControl);
    return clean;
}

} // namespace ov
