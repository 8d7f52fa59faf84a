#include "features/home/presentation/home_page_state.h"

#include "features/game/application/game_client.h"

using namespace Qt::StringLiterals;

// What kind of scene the player is in, and the scene's own sync steps.

namespace ov {

QString HomePageState::currentSceneTransitionKey() const
{
    const GameClient& client = *m_client;
    const QString locationId = client.location() ? client.location()->id : QString();
    const QString subLocationId = client.subLocation() ? client.subLocation()->id : QString();
    const QString battleId = client.battle() ? client.battle()->battleId : QString();
    const QString status = client.battle() ? battlePresentationStatus(*client.battle()) : QString();
    return QStringList{locationId, subLocationId, battleId, status}.join(u'|');
}

bool HomePageState::isBattleScene() const
{
    const std::optional<BattleModel>& battle = m_client->battle();
    if (!battle)
        return false;
    const std::optional<SubLocationModel>& subLocation = m_client->subLocation();
    return (subLocation && subLocation->activityType == u"battle"_s) || isBattleEnemyHitPending(*battle)
           || hasPendingBattleDamageLogs(*battle);
}

bool HomePageState::isBattleDisplayScene() const
{
    return m_client->battle().has_value();
}

bool HomePageState::isNpcScene() const
{
    const std::optional<SubLocationModel>& subLocation = m_client->subLocation();
    return !isBattleScene() && subLocation && subLocation->npc.has_value();
}

bool HomePageState::isStoreScene() const
{
    const std::optional<SubLocationModel>& subLocation = m_client->subLocation();
    return subLocation && subLocation->activityType == u"shop"_s;
}

bool HomePageState::isBazaarScene() const
{
    const std::optional<SubLocationModel>& subLocation = m_client->subLocation();
    return subLocation && subLocation->activityType == u"market"_s;
}

bool HomePageState::isTavernRecoveryScene() const
{
    return isStoreScene() && m_client->shop() && m_client->shop()->kind == u"tavern"_s;
}

bool HomePageState::isCPDepleted() const
{
    return m_client->character() && m_client->character()->cp <= 0;
}

void HomePageState::syncSceneTransition() {}

void HomePageState::syncSceneMessageState() {}

} // namespace ov
