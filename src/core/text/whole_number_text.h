#pragma once

#include <QStringView>

#include <cstdint>
#include <optional>

namespace ov {

// The general integer reader: blanks around, an optional sign, decimal or a
// "0x" hexadecimal prefix (either case). A leading 0 stays decimal. None for
// anything else, for digits beyond ASCII and for a value outside int64.
// Written out by hand because the library readers either guess octal from a
// leading 0 or accept less than this.
std::optional<std::int64_t> readGeneralInteger(QStringView text);

} // namespace ov
