#pragma once

#include "core/json/json.h"
#include "core/time/instant.h"

#include <string_view>

namespace ov::account_reading {

// The object under `key`; absent, null or another kind throws JsonTypeError.
const Json& requireObjectUnder(const Json& object, std::string_view key);

// A required ISO 8601 text; text that does not parse throws JsonFormatError.
Instant requireDateTime(const Json& object, std::string_view key);

} // namespace ov::account_reading
