#pragma once

#include "core/audio/background_music_catalog.h"

#include <QString>

#include <optional>

namespace ov {

// What the music of the game stage depends on, filled from the game session.
struct GameBgmSituation {
    std::optional<QString> activityType = std::nullopt; // of the current sub-location
    bool enemyIsBoss = false;
    bool enemyIsHuge = false;
    std::optional<QString> enemyRarity = std::nullopt;
    bool isBattlePresented = false; // a battle is being shown
    std::optional<QString> locationId = std::nullopt;
    std::optional<QString> regionId = std::nullopt; // of the current location
};

// Picks the track for the moment. Ids and activity types are compared
// exactly; only the rarity ignores case.
class GameBgmResolver {
public:
    static BgmTrack forGame(const GameBgmSituation& situation,
                            const BackgroundMusicCatalog& catalog = BackgroundMusicCatalog::current());
    static BgmTrack forBattle(bool enemyIsBoss, bool enemyIsHuge, const std::optional<QString>& enemyRarity,
                              const std::optional<QString>& regionId,
                              const BackgroundMusicCatalog& catalog = BackgroundMusicCatalog::current());
};

} // namespace ov
