#pragma once

#include <QStringView>

namespace ov {

// The width of one user-perceived character: 0.5 when every code point in it
// is narrow (ASCII, halfwidth forms, combining marks, variation selectors,
// the zero width joiner), else 1. An empty cluster counts 1.
double chatCharacterWidth(QStringView cluster);

// The length of a chat text: the widths of its extended grapheme clusters
// added up, so that narrow characters count half. Always a multiple of 0.5.
double chatTextCharacterCount(QStringView text);

} // namespace ov
