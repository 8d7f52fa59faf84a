#pragma once

#include "core/json/json.h"
#include "core/time/instant.h"

namespace ov {

// Battle times never fail a read: the server has sent placeholders, numbers
// and nulls here, and a battle is still worth showing with the epoch in their
// place. `value` is nullptr for an absent key.
Instant parseBattleDateTime(const Json* value);

// The time under `key` of `object` by the rule above.
Instant readBattleDateTime(const Json& object, std::string_view key);

} // namespace ov
