#include "features/home/presentation/battle/battle_presentation.h"

#include "features/game/application/game_client.h"

#include <QStringList>

using namespace Qt::StringLiterals;

// What kind of scene the player is in, always worked out afresh from the
// client, and the black fade from one scene to the next.

namespace ov {

namespace {

// The four parts of a scene key, or none when it does not split into four.
std::optional<QStringList> sceneKeyParts(const QString& key)
{
    QStringList parts = key.split(u'|');
    if (parts.size() != 4)
        return std::nullopt;
    return parts;
}

} // namespace

QString BattlePresentation::currentSceneTransitionKey() const
{
    const QString locationId = m_client.location() ? m_client.location()->id : QString();
    const QString subLocationId = m_client.subLocation() ? m_client.subLocation()->id : QString();
    const QString battleId = battle() ? battle()->battleId : QString();
    const QString status = battle() ? battlePresentationStatus(*battle()) : QString();
    return QStringList{locationId, subLocationId, battleId, status}.join(u'|');
}

bool BattlePresentation::isSameBattleTransition(const QString& previous, const QString& next)
{
    const std::optional<QStringList> before = sceneKeyParts(previous);
    const std::optional<QStringList> after = sceneKeyParts(next);
    // Sub-location and status are not compared: nothing inside one battle
    // fades.
    return before && after && before->at(0) == after->at(0) && !before->at(2).isEmpty()
           && before->at(2) == after->at(2);
}

bool BattlePresentation::isSubLocationExitTransition(const QString& previous, const QString& next)
{
    const std::optional<QStringList> before = sceneKeyParts(previous);
    const std::optional<QStringList> after = sceneKeyParts(next);
    return before && after && before->at(0) == after->at(0) && !before->at(1).isEmpty() && after->at(1).isEmpty()
           && after->at(2).isEmpty() && after->at(3).isEmpty();
}

void BattlePresentation::syncSceneTransition()
{
    const QString key = currentSceneTransitionKey();
    if (key == m_lastSceneTransitionKey)
        return;
    const QString previous = std::exchange(m_lastSceneTransitionKey, key);
    if (isSubLocationExitTransition(previous, key) || isSameBattleTransition(previous, key)) {
        m_sceneTransitionController->setValue(0);
        return;
    }
    // Black at once, clear in 180 ms; a fade still running starts over.
    m_sceneTransitionController->setValue(1);
    m_sceneTransitionController->reverse(1.0);
}

bool BattlePresentation::isBattleScene() const
{
    const std::optional<BattleModel>& current = battle();
    if (!current)
        return false;
    // The battle stays on screen while its last hit is still being shown.
    const std::optional<SubLocationModel>& subLocation = m_client.subLocation();
    return (subLocation && subLocation->activityType == u"battle"_s) || isBattleEnemyHitPending(*current)
           || hasPendingBattleDamageLogs(*current);
}

bool BattlePresentation::isBattleDisplayScene() const
{
    return battle().has_value();
}

bool BattlePresentation::isNpcScene() const
{
    const std::optional<SubLocationModel>& subLocation = m_client.subLocation();
    return !isBattleScene() && subLocation && subLocation->npc.has_value();
}

bool BattlePresentation::isStoreScene() const
{
    const std::optional<SubLocationModel>& subLocation = m_client.subLocation();
    return subLocation && subLocation->activityType == u"shop"_s;
}

bool BattlePresentation::isBazaarScene() const
{
    const std::optional<SubLocationModel>& subLocation = m_client.subLocation();
    return subLocation && subLocation->activityType == u"market"_s;
}

bool BattlePresentation::isTavernRecoveryScene() const
{
    return isStoreScene() && m_client.shop() && m_client.shop()->kind == u"tavern"_s;
}

bool BattlePresentation::isCPDepleted() const
{
    return m_client.character() && m_client.character()->cp <= 0;
}

} // namespace ov
