#pragma once

#include <QString>
#include <QStringView>

namespace ov {

// Counts in Unicode code points, not UTF-16 units: a character outside the
// Basic Multilingual Plane (many emoji, rare kanji) counts once. A lone
// surrogate counts as one code point of its own.
qsizetype codePointCount(QStringView text);

// The first `count` code points of `text` (the whole text when it is
// shorter). Never splits a surrogate pair.
QString leftCodePoints(QStringView text, qsizetype count);

} // namespace ov
