#pragma once

#include "core/json/json.h"

namespace ov::json {

// Whether `a` and `b` are the same value to every reader: the same kinds
// throughout (1, 1u and 1.0 differ, as do 0.0 and -0.0), the same texts, and
// objects with the same keys in the same order. The library's own == is
// looser on numbers.
bool sameValue(const Json& a, const Json& b);

} // namespace ov::json
