#pragma once

#include "core/json/json.h"
#include "core/json/repeated_list_reader.h"
#include "features/game/data/battle/battle_action_model.h"
#include "features/game/data/battle/battle_model.h"

#include <memory>

namespace ov {

// Keeps the action log of the last battle read: the server sends it whole
// with every later state of the battle, most entries unchanged.
using BattleLogReader = json::RepeatedListReader<BattleActionModel>;

// BattleModel::fromJson, with the log entries that `log` read last time
// taken from there. `object` lies in `tree`, which `log` keeps until it
// reads again.
BattleModel readBattle(const Json& object, const std::shared_ptr<const Json>& tree, BattleLogReader& log);

} // namespace ov
