#pragma once

#include <QString>

namespace ov {

// A real number as the client writes it in keys and descriptions: the
// shortest text that reads back to the same value, always with a decimal
// part (56 -> "56.0", 0.88 -> "0.88").
QString realNumberText(double value);

} // namespace ov
