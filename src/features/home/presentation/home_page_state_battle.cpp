#include "features/home/presentation/home_page_state.h"

#include "features/game/application/game_client.h"
#include "features/home/presentation/character_status_view.h"

using namespace Qt::StringLiterals;

// The client's own presentation of battles: what an action is, what the
// player is shown as happening, and the sync steps of the battle timeline.

namespace ov {

std::optional<QString> HomePageState::battleActionKey(const std::optional<BattleActionModel>& action)
{
    if (!action)
        return std::nullopt;
    return QStringList{action->battleId,
                       action->actorType,
                       action->actorId,
                       action->actionId,
                       action->targetType,
                       action->targetId,
                       QString::number(action->damage),
                       action->element,
                       QString::number(action->occurredAt.microsecondsSinceEpoch())}
        .join(u'|');
}

bool HomePageState::isBattleEnemyHitPending(const BattleModel& battle) const
{
    return m_pendingEnemyHitBattleId == battle.battleId && m_pendingEnemyHitSequence.has_value();
}

bool HomePageState::hasPendingBattleDamageLogs(const BattleModel& battle) const
{
    return m_pendingDamageBattleId == battle.battleId && !m_pendingDamageActionKeys.isEmpty();
}

QString HomePageState::battlePresentationStatus(const BattleModel& battle) const
{
    const QString active = u"active"_s;
    if (battle.status == active)
        return active;
    // A finished battle still reads as running while its last moments are
    // being shown.
    const bool stillShown =
        (battle.status == u"victory"_s && battle.enemyCp > 0) || isBattleEnemyHitPending(battle)
        || (m_battleActionVisual && m_battleActionEffectController && m_battleActionEffectController->isAnimating())
        || (m_shakingEnemyHitBattleId == battle.battleId && m_battleMonsterShakeController
            && m_battleMonsterShakeController->isAnimating())
        || hasPendingBattleDamageLogs(battle);
    return stillShown ? active : battle.status;
}

std::optional<QString> HomePageState::battleVictorySoundKey(const std::optional<BattleModel>& battle) const
{
    if (!battle || battlePresentationStatus(*battle) != u"victory"_s)
        return std::nullopt;
    return battle->battleId + u"|"_s + battle->status;
}

std::optional<BattleParticipantModel> HomePageState::currentBattleParticipant() const
{
    return ov::currentBattleParticipant(m_client->character(), m_client->battle());
}

void HomePageState::syncBattleActionEffect() {}

void HomePageState::syncBattleMusicPresentation() {}

void HomePageState::syncBattleDurationTimer() {}

void HomePageState::stopBattleDurationTimer()
{
    m_battleDurationTimer.reset();
}

void HomePageState::syncBattleSoundEffects() {}

void HomePageState::handleBattleActionEffectStatus(AnimationStatus) {}

void HomePageState::handleBattleMonsterShakeStatus(AnimationStatus) {}

void HomePageState::refreshBattleContextInfo(QWidget*, const BattleModel&, const std::optional<QString>&) {}

} // namespace ov
