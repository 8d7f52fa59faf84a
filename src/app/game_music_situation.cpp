/*
 * Copies what the choice of music needs out of the game client into a plain value, leaving the
 * defaults wherever the client, the sub-location, the battle or the location is absent.
 */
#include "app/game_music_situation.h"

#include "features/game/application/game_client.h"

namespace ov {

GameBgmSituation gameBgmSituation(const GameClient* client, const std::optional<QString>& presentedBattleId)
{
    GameBgmSituation situation;
    if (!client)
        return situation;
    if (client->subLocation())
        situation.activityType = client->subLocation()->activityType;
    if (const std::optional<BattleModel>& battle = client->battle()) {
        situation.enemyIsBoss = battle->enemyIsBoss;
        situation.enemyIsHuge = battle->enemyIsHuge;
        situation.enemyRarity = battle->enemyRarity;
        // A battle that is not presented still passes on its enemy's traits. With "b1" presented
        // and "b2" running, only this flag stays false.
        situation.isBattlePresented = presentedBattleId && *presentedBattleId == battle->battleId;
    }
    if (const std::optional<LocationModel>& location = client->location()) {
        situation.locationId = location->id;
        situation.regionId = location->regionId;
    }
    return situation;
}

} // namespace ov
