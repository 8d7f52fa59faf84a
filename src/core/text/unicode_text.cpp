/*
 * Counts and cuts text by code point, and fences off text whose direction could disturb the line
 * around it. Counting, cutting and the scan in canReorder all step by codePointLength, so they
 * agree on what one character is. isolated passes text that canReorder finds harmless and wraps
 * the rest in a balanced pair of marks; isolatedJoin does this for each item, and withoutIsolates
 * strips the marks again.
 */
#include "core/text/unicode_text.h"

namespace ov {

namespace {

constexpr char16_t kLeftToRightIsolate = u'\u2066';
constexpr char16_t kFirstStrongIsolate = u'\u2068';
constexpr char16_t kPopDirectionalIsolate = u'\u2069';

bool opensIsolate(QChar c)
{
    // The three opening marks are neighbours, U+2066 to U+2068, so one range covers them.
    return c.unicode() >= kLeftToRightIsolate && c.unicode() <= kFirstStrongIsolate;
}

// UTF-16 length of the code point starting at `index`.
qsizetype codePointLength(QStringView text, qsizetype index)
{
    if (index + 1 < text.size() && text[index].isHighSurrogate() && text[index + 1].isLowSurrogate())
        return 2;
    return 1;
}

// Whether the text holds anything that can move text in the bidi
// algorithm: a right-to-left letter or number, or an explicit mark. Text
// without any stays in order on our left-to-right lines by itself.
bool canReorder(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); i += codePointLength(text, i)) {
        // Direction belongs to the whole code point, so a surrogate pair is joined before it is
        // looked up.
        const char32_t c = codePointLength(text, i) == 2 ? QChar::surrogateToUcs4(text[i], text[i + 1])
                                                          : char32_t(text[i].unicode());
        switch (QChar::direction(c)) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirLRE:
        case QChar::DirLRO:
        case QChar::DirPDF:
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
        case QChar::DirPDI:
            return true;
        default:
            break;
        }
    }
    return false;
}

} // namespace

qsizetype codePointCount(QStringView text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); i += codePointLength(text, i))
        ++count;
    return count;
}

QString leftCodePoints(QStringView text, qsizetype count)
{
    // A count of zero or less never enters the loop and gives an empty text.
    qsizetype end = 0;
    for (qsizetype taken = 0; taken < count && end < text.size(); ++taken)
        end += codePointLength(text, end);
    return text.first(end).toString();
}

QString isolated(QStringView text)
{
    if (!canReorder(text))
        return text.toString();
    QString result;
    result.reserve(text.size() + 4);
    result.append(QChar(kFirstStrongIsolate));
    // Counts the isolates the text itself has open. For a close, "A", an open and "B", the first
    // close is dropped and one is added after "B", before our own.
    int open = 0;
    for (const QChar c : text) {
        if (opensIsolate(c)) {
            ++open;
        } else if (c.unicode() == kPopDirectionalIsolate) {
            // One that would close ours early is dropped.
            if (open == 0)
                continue;
            --open;
        }
        result.append(c);
    }
    for (; open > 0; --open)
        result.append(QChar(kPopDirectionalIsolate));
    result.append(QChar(kPopDirectionalIsolate));
    return result;
}

QString isolatedJoin(const QStringList& texts, QStringView separator)
{
    QStringList shown;
    shown.reserve(texts.size());
    for (const QString& text : texts)
        shown.append(isolated(text));
    return shown.join(separator);
}

// Marks that were in the text from the start go too, not just those isolated added.
QString withoutIsolates(QStringView text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (!opensIsolate(c) && c.unicode() != kPopDirectionalIsolate)
            result.append(c);
    }
    return result;
}

} // namespace ov
