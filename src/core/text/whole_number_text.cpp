/*
 * Reads a signed 64-bit whole number, decimal or hexadecimal after 0x, and gives none for other
 * text or a value out of range.
 */
#include "core/text/whole_number_text.h"

#include <limits>

namespace ov {

namespace {

int digitValue(QChar c, int radix)
{
    const char16_t u = c.unicode();
    int value = -1;
    if (u >= u'0' && u <= u'9')
        value = u - u'0';
    else if (u >= u'a' && u <= u'z')
        value = u - u'a' + 10;
    else if (u >= u'A' && u <= u'Z')
        value = u - u'A' + 10;
    return value < radix ? value : -1;
}

} // namespace

std::optional<std::int64_t> readGeneralInteger(QStringView text)
{
    text = text.trimmed();
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.sliced(1);
    }
    int radix = 10;
    // A bare "0x" is too short for the prefix, stays decimal and fails at the "x".
    if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
        radix = 16;
        text = text.sliced(2);
    }
    if (text.isEmpty())
        return std::nullopt;
    // Accumulated as a negative number so that the full signed range fits.
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;
    for (const QChar c : text) {
        const int digit = digitValue(c, radix);
        if (digit < 0)
            return std::nullopt;
        // Checked before multiplying, since signed overflow is undefined. Division rounds towards
        // zero, so the limit is exact: before a decimal 9, value may be no lower than
        // -922337203685477579.
        if (value < (kMin + digit) / radix)
            return std::nullopt;
        value = value * radix - digit;
    }
    if (negative)
        return value;
    // 9223372036854775808 fits only with a minus sign.
    if (value == kMin)
        return std::nullopt;
    return -value;
}

} // namespace ov
