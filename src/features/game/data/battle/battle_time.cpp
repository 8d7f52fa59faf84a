/*
 * Turns a battle time into an Instant, the epoch standing in for absent, non-string and unparsable
 * values alike.
 */
#include "features/game/data/battle/battle_time.h"

namespace ov {

Instant parseBattleDateTime(const Json* value)
{
    if (!value || !value->is_string())
        return Instant::epoch();
    return Instant::parseIso8601(json::toText(*value, "time")).value_or(Instant::epoch());
}

Instant readBattleDateTime(const Json& object, std::string_view key)
{
    return parseBattleDateTime(json::find(object, key));
}

} // namespace ov
