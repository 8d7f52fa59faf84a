/*
 * Turns colour texts into QColor values and holds the fixed list of icon backgrounds. Both
 * character functions go through colorFromHex and put the same fallback in place of a failed
 * parse, so their callers get a colour for whatever text they pass.
 */
#include "features/game/presentation/character_icon_colors.h"

#include <cstdint>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr QRgb kFallbackColor = 0xFF263238;
// A signed 64-bit number holds no more hexadecimal digits than this.
constexpr qsizetype kMostDigits = 16;

int hexDigitValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

} // namespace

const QStringList& characterIconBackgroundColors()
{
    static const QStringList kColors{u"#263238"_s, u"#455A64"_s, u"#1565C0"_s, u"#2E7D32"_s, u"#6A1B9A"_s,
                                     u"#AD1457"_s, u"#8D6E63"_s, u"#B0BEC5"_s, u"#90CAF9"_s, u"#A5D6A7"_s,
                                     u"#CE93D8"_s, u"#F48FB1"_s, u"#D7CCC8"_s, u"#FFE082"_s};
    return kColors;
}

std::optional<QColor> colorFromHex(const QString& text)
{
    QString digits = text;
    if (const qsizetype hash = digits.indexOf(u'#'); hash >= 0)
        digits.remove(hash, 1);
    // The prefix counts towards the limit below, so a text may bring at most 14 digits of its own.
    // "#1565C0" becomes FF1565C0 and is opaque, while "801565C0" becomes FF801565C0, where the
    // final mask drops the added FF and leaves 80 as alpha.
    digits.prepend(u"FF"_s);
    if (digits.size() > kMostDigits)
        return std::nullopt;
    std::uint64_t value = 0;
    for (const QChar c : digits) {
        const int digit = hexDigitValue(c);
        if (digit < 0)
            return std::nullopt;
        // Sixteen digits of 4 bits fill the 64 bits exactly, so the shift loses none.
        value = (value << 4) | std::uint64_t(digit);
    }
    return QColor::fromRgba(QRgb(value & 0xFFFFFFFFu));
}

QColor characterIconBackgroundColor(const QString& text)
{
    // The match is case-sensitive, so "#1565c0" gives the default colour.
    const QString& chosen = characterIconBackgroundColors().contains(text) ? text
                                                                            : characterIconBackgroundColors().first();
    return colorFromHex(chosen).value_or(QColor::fromRgba(kFallbackColor));
}

QColor characterIconColor(const QString& text)
{
    return colorFromHex(text).value_or(QColor::fromRgba(kFallbackColor));
}

} // namespace ov
