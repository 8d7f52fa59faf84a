#pragma once

#include <QString>

namespace ov {

// A character name is 1 to 8 full-width katakana after trimming white space
// (the ideographic space too): small kana, ヴ, ヵ, ヶ, ヷ to ヺ, the long
// vowel mark ー, the middle dot ・ and the full-width ＝ are allowed; hiragana,
// half-width kana, Latin letters, digits and inner blanks are not.
bool isValidCharacterName(const QString& name);

} // namespace ov
