#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

namespace ov {

class MeasuredParagraph;

// Breaks one paragraph of wrapped text into as many lines as plain wrapping
// at `width` gives, but better placed: lines of a short text (up to
// kMostBalancedLines) come out about as long as each other, breaks fall
// between phrases where they can (after a mark, where kana gives way to a
// kanji, katakana or Latin word, at a space), never inside a Latin word,
// before a closing mark or after an opening one, and the last line never
// holds one or two characters alone when the line above could give it
// more. Every line fits `width`. A paragraph of one line, or one that
// cannot be broken better, comes back as plain wrapping breaks it.
QStringList balancedLines(const QString& paragraph, const QFont& font, double width);
// The same for a paragraph measured once, to be wrapped at many widths.
QStringList balancedLines(const MeasuredParagraph& paragraph, double width);
// How many lines that makes, with no string made: a layout asks at many
// widths, and a long text is drawn at one.
qsizetype balancedLineCount(const MeasuredParagraph& paragraph, double width);

// Every line the text engine laid out for balancedLines in this process:
// lets a test see how much of a text was shaped without timing it.
quint64 balancedLinesShaped();

inline constexpr int kMostBalancedLines = 4;
// Past this many lines only the last kMostBalancedLines are placed; the
// others stay as plain wrapping gives them.
inline constexpr int kMostSearchedLines = 24;

} // namespace ov
