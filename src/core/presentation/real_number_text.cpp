/*
 * Spells out NaN and the infinities itself and leaves finite values to the shortest round-trip
 * form of std::to_chars.
 */
#include "core/presentation/real_number_text.h"

#include <charconv>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ov {

QString realNumberText(double value)
{
    if (std::isnan(value))
        return u"NaN"_s;
    if (std::isinf(value))
        return value > 0 ? u"Infinity"_s : u"-Infinity"_s;
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    QString text = QString::fromLatin1(buffer, error == std::errc() ? end - buffer : 0);
    // 56 comes out without a point and needs the suffix; 1e+30 already reads as real.
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += u".0"_s;
    return text;
}

} // namespace ov
