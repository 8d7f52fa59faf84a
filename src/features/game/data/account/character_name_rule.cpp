/*
 * Decides whether a character name is acceptable by trimming a copy, checking its length and
 * testing what remains.
 */
#include "features/game/data/account/character_name_rule.h"

#include "core/text/unicode_text.h"

#include <algorithm>

namespace ov {

namespace {

constexpr qsizetype kMaxCharacterNameLength = 8;

bool isNameCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'\u30A1' && u <= u'\u30FA') || u == u'\u30FC' || u == u'\u30FB' || u == u'\uFF1D';
}

} // namespace

bool isValidCharacterName(const QString& name)
{
    // trimmed() takes Unicode white space, the ideographic space included.
    const QString trimmed = name.trimmed();
    // The empty check is needed because all_of is true for an empty range.
    if (trimmed.isEmpty() || codePointCount(trimmed) > kMaxCharacterNameLength)
        return false;
    // This runs per UTF-16 unit; surrogate halves match none of the accepted values, so characters
    // stored as pairs are refused.
    return std::all_of(trimmed.cbegin(), trimmed.cend(), isNameCharacter);
}

} // namespace ov
