/*
 * Holds the reading rules that reports and contact inquiries share for times and for keys that are
 * checked but dropped.
 */
#include "features/game/data/support/ticket_reading.h"

namespace ov::ticket_reading {

Instant readDateTime(const Json& object, std::string_view key)
{
    const std::optional<QString> text = json::readOptionalText(object, key);
    if (!text)
        return Instant::epoch();
    // Text such as "soon" ends here as the epoch.
    return Instant::parseIso8601(*text).value_or(Instant::epoch());
}

void checkOptionalTexts(const Json& object, std::initializer_list<std::string_view> keys)
{
    for (std::string_view key : keys)
        json::readOptionalText(object, key);
}

} // namespace ov::ticket_reading
