#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>

namespace ov {

// The fourteen icon background colours a character may choose, in the order
// every picker shows them; the first is the default.
const QStringList& characterIconBackgroundColors();

// The colour of a colour text: "FF" is put in front of the text less its
// first "#" and the whole is read as one hexadecimal number, whose low 32
// bits are the ARGB colour (so six digits give an opaque colour and fewer a
// translucent one). None when that is not hexadecimal or has more than 16
// digits.
std::optional<QColor> colorFromHex(const QString& text);

// colorFromHex of the text when it is exactly one of the fourteen colours
// (upper-case digits as listed), else of the default. Never fails.
QColor characterIconBackgroundColor(const QString& text);

// colorFromHex of any colour text; an unreadable one gives FF263238.
QColor characterIconColor(const QString& text);

} // namespace ov
