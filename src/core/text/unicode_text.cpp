#include "core/text/unicode_text.h"

namespace ov {

namespace {

// UTF-16 length of the code point starting at `index`.
qsizetype codePointLength(QStringView text, qsizetype index)
{
    if (index + 1 < text.size() && text[index].isHighSurrogate() && text[index + 1].isLowSurrogate())
        return 2;
    return 1;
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
    qsizetype end = 0;
    for (qsizetype taken = 0; taken < count && end < text.size(); ++taken)
        end += codePointLength(text, end);
    return text.first(end).toString();
}

} // namespace ov
