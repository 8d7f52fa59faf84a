#pragma once

#include "core/audio/game_bgm_resolver.h"

#include <QString>

#include <optional>

namespace ov {

class GameClient;

// What the game stage's music depends on, read from the live session (none
// gives the quiet defaults) and from the battle the home screen presents: a
// battle counts as presented only while its id is the one reported.
GameBgmSituation gameBgmSituation(const GameClient* client, const std::optional<QString>& presentedBattleId);

} // namespace ov
