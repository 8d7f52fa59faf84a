/*
 * Turns the optional results of the JSON and time readers into required ones: an empty result
 * becomes an exception whose text starts with the key, so callers need no check of their own.
 */
#include "features/game/data/account/account_reading.h"

#include <string>

namespace ov::account_reading {

const Json& requireObjectUnder(const Json& object, std::string_view key)
{
    const Json* value = json::readOptionalObject(object, key);
    if (!value)
        throw JsonTypeError(std::string(key) + ": required value is missing");
    return *value;
}

Instant requireDateTime(const Json& object, std::string_view key)
{
    const std::optional<Instant> instant = Instant::parseIso8601(json::requireText(object, key));
    if (!instant)
        throw JsonFormatError(std::string(key) + ": not an ISO 8601 date-time");
    return *instant;
}

} // namespace ov::account_reading
