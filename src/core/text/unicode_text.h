#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace ov {

// Counts in Unicode code points, not UTF-16 units: a character outside the
// Basic Multilingual Plane (many emoji, rare kanji) counts once. A lone
// surrogate counts as one code point of its own.
qsizetype codePointCount(QStringView text);

// The first `count` code points of `text` (the whole text when it is
// shorter). Never splits a surrogate pair.
QString leftCodePoints(QStringView text, qsizetype count);

// Player or server text set on one line with our own words: wrapped in
// U+2068 FIRST STRONG ISOLATE ... U+2069 POP DIRECTIONAL ISOLATE, so that a
// direction mark or an override in it (a right-to-left override in a name)
// cannot reorder our words around it. Isolates the text opens are closed
// and a close it did not open is dropped, so nothing leaks past the end.
// Text with nothing that could reorder (no right-to-left letter or number,
// no direction mark) comes back as it is: the marks would change nothing
// on screen and only get in the way of copying and comparing it. Every
// such join goes through here.
QString isolated(QStringView text);
// Player or server texts listed with a separator of ours ("、", " / "):
// each one isolated.
QString isolatedJoin(const QStringList& texts, QStringView separator);
// The text without any directional isolate mark: a line we joined compared
// with the same words the server sent whole.
QString withoutIsolates(QStringView text);

} // namespace ov
