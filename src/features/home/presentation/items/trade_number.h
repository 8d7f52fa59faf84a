#pragma once

#include "core/text/whole_number_text.h"

#include <QString>

namespace ov {

// A whole number as the player types it into the trade form: blanks around
// it, an optional sign, then decimal digits or hexadecimal digits after "0x".
// A leading 0 is decimal, never octal; full-width digits and values outside
// int64 do not read.
inline std::optional<std::int64_t> readTradeWholeNumber(const QString& text)
{
    return readGeneralInteger(text);
}

} // namespace ov
