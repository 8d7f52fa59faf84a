/*
 * Chooses a track by looking ids up in the catalog's maps, with a fixed track behind each chain of
 * lookups. forGame() hands anything that looks like a fight to forBattle() and otherwise works
 * from the location. Neither keeps state between calls.
 */
#include "core/audio/game_bgm_resolver.h"

using namespace Qt::StringLiterals;

namespace ov {

namespace {

// An absent id gives no track without touching the map, so callers can pass their optional ids
// straight in.
std::optional<BgmTrack> trackIn(const BackgroundMusicCatalog::Map& map, const std::optional<QString>& id)
{
    return id ? BackgroundMusicCatalog::trackForKey(map.value(*id)) : std::nullopt;
}

BgmTrack battleTrack(const BackgroundMusicCatalog& catalog, const QString& kind, BgmTrack fallback)
{
    return trackIn(catalog.battleTracks, kind).value_or(fallback);
}

} // namespace

BgmTrack GameBgmResolver::forGame(const GameBgmSituation& situation, const BackgroundMusicCatalog& catalog)
{
    if (situation.activityType == u"battle"_s || situation.isBattlePresented)
        return forBattle(situation.enemyIsBoss, situation.enemyIsHuge, situation.enemyRarity, situation.regionId,
                         catalog);
    // A shop without a track of its own falls through to the track of the same location id.
    if (situation.activityType == u"shop"_s) {
        if (const auto shop = trackIn(catalog.shopTracks, situation.locationId))
            return *shop;
    }
    return trackIn(catalog.locationTracks, situation.locationId).value_or(BgmTrack::start);
}

BgmTrack GameBgmResolver::forBattle(bool enemyIsBoss, bool enemyIsHuge, const std::optional<QString>& enemyRarity,
                                    const std::optional<QString>& regionId, const BackgroundMusicCatalog& catalog)
{
    // The first match wins: a boss that is also huge and rare gets the boss track.
    if (enemyIsBoss)
        return battleTrack(catalog, u"boss"_s, BgmTrack::battleBoss01);
    if (enemyIsHuge)
        return battleTrack(catalog, u"giant"_s, BgmTrack::battleHuge01);
    if (enemyRarity && enemyRarity->toLower() == u"rare"_s)
        return battleTrack(catalog, u"rare"_s, BgmTrack::battleRare01);
    // The region counts only for enemies that are neither boss, huge nor rare.
    if (const auto regional = trackIn(catalog.battleTracksByRegion, regionId))
        return *regional;
    return battleTrack(catalog, u"normal"_s, BgmTrack::battleStandard01);
}

} // namespace ov
