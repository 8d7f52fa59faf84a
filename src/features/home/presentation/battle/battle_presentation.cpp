/*
 * Follows the game client's battle and turns each new action into timed animations, while the
 * status, the enemy CP and the log lines shown lag behind the client until those animations end. A
 * client change enters through onClientChanged, where version counters and action keys tell new
 * events from ones already handled. A hit on the monster becomes a pending pair of battle id and
 * sequence tag; the end of the physical effect or the magic delay starts its shake, and the end of
 * the shake clears the pair. Music, battle clock and victory sound read battlePresentationStatus
 * rather than the raw status, so they have to be synced again after each hold ends.
 */
#include "features/home/presentation/battle/battle_presentation.h"

#include "core/audio/battle_sound_effects_controller.h"
#include "features/game/application/game_client.h"
#include "features/home/presentation/battle_effect_badges.h"

#include <QStringList>

using namespace Qt::StringLiterals;

// The timeline of an action: the key it is known by, what it holds back
// (the log line, the enemy CP, the victory) and the animations that end the
// hold, with the music cue, the battle clock and the sounds that follow.

namespace ov {

namespace {

const QString kActive = u"active"_s;
const QString kVictory = u"victory"_s;
const QString kMonster = u"monster"_s;
// Compared with action ids, whereas kMonster is compared with actor and target types and the first
// two with battle statuses.
const QString kMagic = u"magic"_s;

} // namespace

BattlePresentation::BattlePresentation(const GameClient& client, FrameTicker& ticker, BattlePresentationActions actions)
    : m_client(client), m_ticker(ticker), m_actions(std::move(actions))
{
    const auto controller = [this](std::chrono::milliseconds duration) {
        return std::make_unique<AnimationController>(m_ticker, duration);
    };
    m_sceneTransitionController = controller(kSceneTransition);
    m_battleFlashController = controller(kFlash);
    m_battleFlashController->addStatusListener([this](AnimationStatus status) { handleBattleFlashStatus(status); });
    // A starting duration only: syncBattleActionEffect sets the magic or the physical one before
    // each run.
    m_battleActionEffectController = controller(kPhysicalEffect);
    m_battleActionEffectController->addStatusListener(
        [this](AnimationStatus status) { handleBattleActionEffectStatus(status); });
    m_battleMonsterShakeController = controller(kShake);
    m_battleMonsterShakeController->addStatusListener(
        [this](AnimationStatus status) { handleBattleMonsterShakeStatus(status); });
    m_battleScreenShakeController = controller(kShake);
    m_battleScreenShakeController->addStatusListener(
        [this](AnimationStatus status) { handleBattleScreenShakeStatus(status); });
    m_deathFlashController = controller(kDeathFlash);
    m_deathFlashController->addStatusListener([this](AnimationStatus status) { handleDeathFlashStatus(status); });
    // The shake animations take their controllers by dereference, so the controllers have to exist
    // first.
    m_battleMonsterShakeAnimation.emplace(*m_battleMonsterShakeController, kMonsterShakeAmplitude);
    m_battleScreenShakeAnimation.emplace(*m_battleScreenShakeController, kScreenShakeAmplitude);

    // A battle won before the screen opened is shown as won: its hold is
    // over already, so no fanfare comes for it later.
    if (const std::optional<BattleModel>& won = battle(); won && won->status == kVictory && won->enemyCp > 0) {
        m_victoryHoldBattleId = won->battleId;
        // Dating the hold back by the whole limit makes it expired at once. With a limit of, say,
        // 10 s and a clock at 100 s it starts at 90 s, and the test "10 < 10" in
        // battlePresentationStatus is false. The id set above also makes noteVictoryHold return
        // early, so no timer starts for this battle.
        m_victoryHoldSince = Instant::fromMicroseconds(m_ticker.now().microsecondsSinceEpoch()
                                                       - std::chrono::microseconds(kVictoryHoldLimit).count());
    }
    // What happened before is not replayed, and the first frame does not fade.
    m_lastSceneTransitionKey = currentSceneTransitionKey();
    // Flash, sound and effect each remember their own last action, because each takes on a new one
    // in its own step; they merely start out equal.
    m_lastFlashBattleActionKey = battleActionKey(client.lastBattleAction());
    m_lastSoundBattleActionKey = m_lastFlashBattleActionKey;
    m_lastEffectBattleActionKey = m_lastFlashBattleActionKey;
    // Must come after the hold above is dated back: the key is built from the presented status,
    // and a battle still held would give no key here and a fanfare later.
    m_lastVictorySoundKey = battleVictorySoundKey(client.battle());
    m_lastSoundBattleActionVersion = client.battleActionVersion();
    m_lastEffectBattleActionVersion = client.battleActionVersion();
    m_lastEffectBattleCompletedVersion = client.battleCompletedVersion();
    m_lastAbilityUsedVersion = client.abilityUsedVersion();
    m_lastChestTrapVersion = client.chestTrapVersion();

    // Calls battlePresentationChanged, so that callback can run before the constructor has
    // returned.
    syncBattleMusicPresentation();
    syncBattleDurationTimer();
}

BattlePresentation::~BattlePresentation()
{
    dispose();
}

void BattlePresentation::dispose()
{
    // Disposing twice is harmless: the owner may call this early and the destructor calls it
    // again.
    if (m_disposed)
        return;
    // Set before the teardown, so that a callback arriving during it finds isShown() false and
    // does nothing.
    m_disposed = true;
    stopBattleDurationTimer();
    m_magicImpacts.clear();
    m_victoryHoldTimer.reset();
    for (auto* controller : {&m_sceneTransitionController, &m_battleFlashController, &m_battleActionEffectController,
                             &m_battleMonsterShakeController, &m_battleScreenShakeController,
                             &m_deathFlashController}) {
        (*controller)->dispose();
    }
}

// The order carries meaning. The victory hold and the new action are noted first, so the music,
// clock and scene steps already read a status that includes them. Stranded holds are looked for
// last, after the flash step, because a running flash still holds the log lines.
void BattlePresentation::onClientChanged(const std::function<void()>& between)
{
    // A call out (a sound, the music, the defeat) may end the screen; nothing
    // runs after that.
    const std::function<void()> steps[] = {
        [this] { noteVictoryHold(); },
        [this] { syncBattleActionEffect(); },
        [this] { syncBattleMusicPresentation(); },
        [this] { syncBattleDurationTimer(); },
        [this] { syncSceneTransition(); },
        between,
        [this] { syncBattleFlash(); },
        [this] { syncBattleSoundEffects(); },
        [this] { syncChestTrapFeedback(); },
        [this] { syncNonCombatAbilityFeedback(); },
        [this] { syncDeathFlash(); },
        [this] {
            // The release has already rebuilt the screen; the steps that depend on the presented
            // status ran before it and have to run once more.
            if (releaseStrandedPresentation())
                syncAfterPresentationChange();
        },
    };
    for (const auto& step : steps) {
        if (m_disposed)
            return;
        // The caller may pass an empty function for "between", and calling an empty std::function
        // throws.
        if (step)
            step();
    }
}

const std::optional<BattleModel>& BattlePresentation::battle() const
{
    return m_client.battle();
}

bool BattlePresentation::isShown() const
{
    // Without an isShown action the screen counts as shown until dispose().
    return !m_disposed && (!m_actions.isShown || m_actions.isShown());
}

void BattlePresentation::rebuild()
{
    if (!m_disposed && m_actions.rebuild)
        m_actions.rebuild();
}

// ---- Values

std::optional<QString> BattlePresentation::battleActionKey(const std::optional<BattleActionModel>& action)
{
    if (!action)
        return std::nullopt;
    // The time in microseconds separates two otherwise equal blows, giving for example
    // "b1|character|p1|skill|monster|m1|12|fire|1000" and the same ending in 2000. The lists
    // targetIds and damages are not part of the key, so actions that differ only there count as
    // the same one.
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

bool BattlePresentation::isBattleEnemyHitPending(const BattleModel& battle) const
{
    // The id is compared as well as the sequence, so a hit left from another battle does not hold
    // this one. An empty optional is unequal to any id.
    return m_pendingEnemyHitBattleId == battle.battleId && m_pendingEnemyHitSequence.has_value();
}

bool BattlePresentation::hasPendingBattleDamageLogs(const BattleModel& battle) const
{
    return m_pendingDamageBattleId == battle.battleId && !m_pendingDamageActionKeys.isEmpty();
}

// The status everything on the screen should go by. The holds apply to any finished status, not
// just to a victory. A won battle with enemy CP above 0 that noteVictoryHold has not noted yet
// also counts as held, so the victory cannot show before its hold has started.
QString BattlePresentation::battlePresentationStatus(const BattleModel& battle) const
{
    if (battle.status == kActive)
        return kActive;
    // A won battle whose monster the server still shows alive is held as
    // running, but not past the limit: then the server's word stands.
    const bool victoryHeld = battle.status == kVictory && battle.enemyCp > 0
                             && (m_victoryHoldBattleId != battle.battleId
                                 || m_ticker.now().microsecondsSinceEpoch() - m_victoryHoldSince.microsecondsSinceEpoch()
                                        < std::chrono::microseconds(kVictoryHoldLimit).count());
    // A finished battle still reads as running while its last moments are
    // being shown.
    const bool stillShown =
        victoryHeld || isBattleEnemyHitPending(battle)
        || (m_battleActionVisual && m_battleActionEffectController->isAnimating())
        || (m_shakingEnemyHitBattleId == battle.battleId && m_battleMonsterShakeController->isAnimating())
        || hasPendingBattleDamageLogs(battle);
    // For example, a victory with enemy CP 0 is not held by the time limit, yet it reads as active
    // while the last hit's shake runs, and as a victory once the hit and its log keys are cleared.
    return stillShown ? kActive : battle.status;
}

std::optional<QString> BattlePresentation::battleVictorySoundKey(const std::optional<BattleModel>& battle) const
{
    // Uses the presented status, so there is no key, and hence no fanfare, while the victory is
    // held back.
    if (!battle || battlePresentationStatus(*battle) != kVictory)
        return std::nullopt;
    return battle->battleId + u"|"_s + battle->status;
}

bool BattlePresentation::isBattleDamageTakenByPlayer(const BattleActionModel& action) const
{
    const std::optional<CharacterModel>& character = m_client.character();
    if (!character || action.targetType != u"character"_s)
        return false;
    // The single target is tried first; an action on several targets may name the player only in
    // the lists below.
    if (action.targetId == character->playerId && action.damage > 0)
        return true;
    // Ids and damages pair up by index, and the shorter list ends the search. With targets [a, p1]
    // and damages [3, 0] player p1 took nothing, so the result is false.
    for (qsizetype i = 0; i < action.targetIds.size() && i < action.damages.size(); ++i) {
        if (action.targetIds.at(i) == character->playerId && action.damages.at(i) > 0)
            return true;
    }
    return false;
}

std::shared_ptr<const BattleActionVisual> BattlePresentation::battleActionVisualFor(
    const BattleActionModel& action) const
{
    BattleActionVisualType type;
    // Magic is tested first because it has a visual even without damage: 0 gives the cast, 1 or
    // more the hit. A skill with damage 0 fails both later tests and gets no visual.
    if (action.actionId == kMagic)
        type = action.damage < 1 ? BattleActionVisualType::magicCast : BattleActionVisualType::magicHit;
    else if (action.actionId == u"skill"_s && action.damage > 0)
        type = BattleActionVisualType::skillHit;
    else if (action.damage > 0)
        type = BattleActionVisualType::attackHit;
    else
        return nullptr;
    // A new object for each call: the effect painter compares pointers, so two hits that look
    // alike still count as different visuals.
    return std::make_shared<const BattleActionVisual>(BattleActionVisual{type, battleElementColor(action.element)});
}

std::optional<QColor> BattlePresentation::battleFlashColorForAction(const BattleActionModel& action) const
{
    const std::optional<CharacterModel>& character = m_client.character();
    if (!character)
        return std::nullopt;
    // The player's own attack flashes whatever its damage, even 0; an action by others flashes
    // only when it hurt the player.
    const bool ownAttack = action.actorType == u"character"_s && action.actorId == character->playerId
                           && (action.actionId == u"basic_attack"_s || action.actionId == u"skill"_s
                               || action.actionId == kMagic);
    if (!ownAttack && !isBattleDamageTakenByPlayer(action))
        return std::nullopt;
    return battleElementColor(action.element);
}

// ---- Taking on an action

void BattlePresentation::noteVictoryHold()
{
    const std::optional<BattleModel>& current = battle();
    // The hold starts once per battle. Later client changes with the same id return here and do
    // not prolong it.
    if (!current || current->status != kVictory || current->enemyCp <= 0
        || m_victoryHoldBattleId == current->battleId)
        return;
    m_victoryHoldBattleId = current->battleId;
    m_victoryHoldSince = m_ticker.now();
    // The hold runs out by time alone, with no client change to announce it, so this timer has to
    // trigger the rebuild and the sync. Fired exactly at the limit, the elapsed time is no longer
    // below it and the victory shows.
    m_victoryHoldTimer = m_ticker.clock().callOnce(kVictoryHoldLimit, [this] {
        if (!isShown())
            return;
        rebuild();
        syncAfterPresentationChange();
    });
}

void BattlePresentation::syncBattleActionEffect()
{
    const std::optional<BattleModel>& current = battle();
    const std::optional<QString> battleId = current ? std::optional(current->battleId) : std::nullopt;
    // 1 and 2. What belonged to another battle goes.
    if (m_pendingDamageBattleId != battleId) {
        // The keys are only meaningful together with this id, so both change together; no battle
        // at all also empties them.
        m_pendingDamageBattleId = battleId;
        m_pendingDamageActionKeys.clear();
    }
    if (m_pendingEnemyHitBattleId && m_pendingEnemyHitBattleId != battleId)
        clearPendingBattleEnemyHit();

    // 3 to 6. A new action, or the final hit of a won battle not yet shown.
    const std::int64_t actionVersion = m_client.battleActionVersion();
    const std::int64_t completedVersion = m_client.battleCompletedVersion();
    const std::optional<BattleActionModel>& action = m_client.lastBattleAction();
    const std::optional<QString> key = battleActionKey(action);
    // Lets a killing blow through even when neither version counter has moved since the last look.
    const bool unanimatedFinalHit = current && current->status == kVictory && key != m_lastEffectBattleActionKey
                                    && action && action->targetType == kMonster && action->damage > 0;
    if (actionVersion == m_lastEffectBattleActionVersion && completedVersion == m_lastEffectBattleCompletedVersion
        && !unanimatedFinalHit)
        return;
    // Noted before the key is compared, so a version that brings an action already seen is used up
    // and not examined again.
    m_lastEffectBattleActionVersion = actionVersion;
    m_lastEffectBattleCompletedVersion = completedVersion;
    if (key == m_lastEffectBattleActionKey)
        return;
    m_lastEffectBattleActionKey = key;
    // Every new key takes a new tag. If hit 4 still waits for its delay when hit 5 arrives, the
    // late call for 4 finds 5 pending and completeBattleEnemyHit ignores it.
    const std::int64_t tag = ++m_battleEffectSequence;
    if (!action)
        return;

    // 8. Its log line waits for its animations.
    if (current && action->battleId == current->battleId && key) {
        // An action without damage holds no log line back, nor does a monster's action on a
        // monster.
        const bool hitsMonster = action->actorType != kMonster && action->targetType == kMonster && action->damage >= 1;
        if (hitsMonster || isBattleDamageTakenByPlayer(*action))
            m_pendingDamageActionKeys.insert(*key);
    }

    // 9. Monsters show no effect; one cuts short only an effect that is not
    // the player's pending hit.
    if (action->actorType == kMonster) {
        // The running effect is left alone because its end is what starts the shake of a pending
        // physical hit.
        if (current && isBattleEnemyHitPending(*current) && m_battleActionEffectController->isAnimating())
            return;
        m_battleActionEffectController->stop();
        m_battleActionVisual.reset();
        return;
    }

    // 10. A hit on the monster: its CP is held until its shake begins.
    if (action->targetType == kMonster && action->damage > 0 && current) {
        rememberBattleEnemyHit(*action, *current, tag);
        // Magic shakes the monster at its impact, after a fixed delay; a physical hit needs no
        // timer, as the end of its effect does the same job.
        if (action->actionId == kMagic)
            shakeBattleMonsterAfterMagicImpactDelay(current->battleId, tag);
    }

    // 11 and 12.
    std::shared_ptr<const BattleActionVisual> visual = battleActionVisualFor(*action);
    // A hit remembered above has damage over 0 and therefore a visual. That matters for a physical
    // hit: without an effect there would be no end to start its shake.
    if (!visual)
        return;
    m_battleActionVisual = std::move(visual);
    // The controller is shared by both kinds of effect, so the duration has to be set before each
    // start.
    m_battleActionEffectController->setDuration(action->actionId == kMagic ? kMagicEffect : kPhysicalEffect);
    m_battleActionEffectController->forward(0.0);
}

// There is one slot for a pending hit: a newer hit overwrites the older one, whose delayed call or
// shake then no longer matches the sequence.
void BattlePresentation::rememberBattleEnemyHit(const BattleActionModel& action, const BattleModel& battle,
                                                std::int64_t sequence)
{
    m_heldEnemyCpBattleId = battle.battleId;
    m_heldEnemyCp = battle.enemyCp;
    m_pendingEnemyHitBattleId = battle.battleId;
    m_pendingEnemyHitSequence = sequence;
    m_pendingEnemyHitMagic = action.actionId == kMagic;
}

// Clears the held CP, the pending pair and the shaking pair together, since a leftover of one
// would go on holding the status or the CP.
void BattlePresentation::clearPendingBattleEnemyHit()
{
    m_heldEnemyCpBattleId.reset();
    m_heldEnemyCp.reset();
    m_pendingEnemyHitBattleId.reset();
    m_pendingEnemyHitSequence.reset();
    m_pendingEnemyHitMagic = false;
    m_shakingEnemyHitBattleId.reset();
    m_shakingEnemyHitSequence.reset();
}

void BattlePresentation::shakeBattleMonsterAfterMagicImpactDelay(const QString& battleId, std::int64_t sequence)
{
    // The callback keeps the iterator, so the container must be one whose iterators survive other
    // insertions and erasures, as std::list does.
    const auto impact = m_magicImpacts.insert(m_magicImpacts.end(), MagicImpact{battleId, sequence, nullptr});
    impact->call = m_ticker.clock().callOnce(kMagicImpactDelay, [this, impact] {
        const QString id = impact->battleId;
        const std::int64_t tag = impact->sequence;
        // Erasing the entry would destroy the handle of the very call that is running. Moved to a
        // local it lives until the callback returns, and the id and tag are copied out because the
        // entry is gone by then.
        const std::unique_ptr<ScheduledCall> fired = std::move(impact->call);
        m_magicImpacts.erase(impact);
        completeBattleEnemyHit(id, tag);
    });
}

bool BattlePresentation::isMagicImpactArmed(const QString& battleId, std::int64_t sequence) const
{
    // Two impacts can wait at once, so the search goes by id and tag rather than taking the newest
    // entry.
    return std::any_of(m_magicImpacts.begin(), m_magicImpacts.end(), [&](const MagicImpact& impact) {
        return impact.battleId == battleId && impact.sequence == sequence && impact.call && impact.call->isActive();
    });
}

void BattlePresentation::completeBattleEnemyHit(const QString& battleId, std::int64_t sequence)
{
    if (!isShown() || m_pendingEnemyHitBattleId != battleId || m_pendingEnemyHitSequence != sequence)
        return;
    if (battle() && battle()->battleId == battleId) {
        // Only the CP is released here. The pending pair stays until the shake completes, which
        // keeps a finished battle reading as active during it.
        m_heldEnemyCpBattleId.reset();
        m_heldEnemyCp.reset();
        rebuild();
        m_shakingEnemyHitBattleId = battleId;
        m_shakingEnemyHitSequence = sequence;
        m_battleMonsterShakeController->forward(0.0);
        return;
    }
    // The battle has changed or ended meanwhile, so there is no monster to shake and the hit is
    // dropped whole.
    clearPendingBattleEnemyHit();
    rebuild();
}

// ---- The ends of the animations

void BattlePresentation::handleBattleActionEffectStatus(AnimationStatus status)
{
    if (status != AnimationStatus::completed || !isShown())
        return;
    // A physical hit shakes the monster as its effect ends.
    if (m_pendingEnemyHitBattleId && m_pendingEnemyHitSequence && !m_pendingEnemyHitMagic)
        completeBattleEnemyHit(*m_pendingEnemyHitBattleId, *m_pendingEnemyHitSequence);
    m_battleActionVisual.reset();
    rebuild();
    syncBattlePresentationAfterAnimation();
}

void BattlePresentation::handleBattleMonsterShakeStatus(AnimationStatus status)
{
    if (status != AnimationStatus::completed || !isShown())
        return;
    // The shake of an older hit ends: the newer one shakes on its own.
    if (!m_shakingEnemyHitBattleId || !m_shakingEnemyHitSequence
        || m_shakingEnemyHitBattleId != m_pendingEnemyHitBattleId
        || m_shakingEnemyHitSequence != m_pendingEnemyHitSequence)
        return;
    clearPendingBattleEnemyHit();
    rebuild();
    syncBattlePresentationAfterAnimation();
}

bool BattlePresentation::anyBattleAnimationRunning() const
{
    // The scene transition and the death flash are left out, so they do not hold log lines back.
    return m_battleActionEffectController->isAnimating() || m_battleMonsterShakeController->isAnimating()
           || m_battleScreenShakeController->isAnimating() || m_battleFlashController->isAnimating();
}

bool BattlePresentation::releaseStrandedPresentation()
{
    bool released = false;
    // A hit whose shake will never begin: no effect will end for it, no
    // delay is armed for it and it does not shake now.
    if (m_pendingEnemyHitBattleId && m_pendingEnemyHitSequence) {
        const bool shaking = m_shakingEnemyHitBattleId == m_pendingEnemyHitBattleId
                             && m_shakingEnemyHitSequence == m_pendingEnemyHitSequence
                             && m_battleMonsterShakeController->isAnimating();
        // The end of an effect completes physical hits only; a magic hit depends on its armed
        // delay, even while its effect is still running.
        const bool effectEnds = !m_pendingEnemyHitMagic && m_battleActionEffectController->isAnimating();
        const bool impactArmed =
            m_pendingEnemyHitMagic && isMagicImpactArmed(*m_pendingEnemyHitBattleId, *m_pendingEnemyHitSequence);
        if (!shaking && !effectEnds && !impactArmed) {
            clearPendingBattleEnemyHit();
            released = true;
        }
    }
    // Log lines whose animations are all over (or never ran: a key taken on
    // after its flash and shake were shown for the same action).
    const std::optional<BattleModel>& current = battle();
    // The keys are released all together, not one by one. A monster's blow on the player, for
    // instance, has no pending hit, so its line waits until none of the four battle animations
    // runs.
    if (current && hasPendingBattleDamageLogs(*current) && !isBattleEnemyHitPending(*current)
        && !anyBattleAnimationRunning()) {
        m_pendingDamageActionKeys.clear();
        released = true;
    }
    if (released)
        rebuild();
    return released;
}

void BattlePresentation::syncBattlePresentationAfterAnimation()
{
    releaseStrandedPresentation();
    // Runs even when nothing was released, because the animation that just ended may itself have
    // been what held the status.
    syncAfterPresentationChange();
}

void BattlePresentation::syncAfterPresentationChange()
{
    // Leaves out the steps that start effects or flashes: an animation that ends brings no new
    // action.
    const std::function<void()> steps[] = {
        [this] { syncBattleMusicPresentation(); },
        [this] { syncBattleDurationTimer(); },
        [this] { syncSceneTransition(); },
        [this] { syncBattleSoundEffects(); },
    };
    for (const auto& step : steps) {
        if (m_disposed)
            return;
        step();
    }
}

// ---- Music, clock and sounds

void BattlePresentation::syncBattleMusicPresentation()
{
    const std::optional<BattleModel>& current = battle();
    std::optional<QString> presented;
    if (current && isBattleScene() && battlePresentationStatus(*current) == kActive)
        presented = current->battleId;
    // Called on every sync, also with an unchanged value, so the receiver has to cope with
    // repeats. An empty value means no running battle is being presented.
    if (m_actions.battlePresentationChanged)
        m_actions.battlePresentationChanged(presented);
}

bool BattlePresentation::isBattleClockDue() const
{
    const std::optional<BattleModel>& current = battle();
    return current && battlePresentationStatus(*current) == kActive && isBattleScene();
}

void BattlePresentation::syncBattleDurationTimer()
{
    if (!isBattleClockDue()) {
        stopBattleDurationTimer();
        return;
    }
    // A running timer is kept; restarting it on each client change would keep pushing the next
    // tick back.
    if (m_battleDurationTimer)
        return;
    // The conditions are checked again on each tick, since a hold can run out between two syncs.
    // With a battleClockTicked action the tick goes there instead of rebuilding the whole screen.
    m_battleDurationTimer = m_ticker.clock().callEvery(kBattleClockTick, [this] {
        if (!isShown() || !isBattleClockDue())
            stopBattleDurationTimer();
        else if (m_actions.battleClockTicked)
            m_actions.battleClockTicked();
        else
            rebuild();
    });
}

void BattlePresentation::stopBattleDurationTimer()
{
    m_battleDurationTimer.reset();
}

void BattlePresentation::syncBattleSoundEffects()
{
    if (m_client.battleActionVersion() != m_lastSoundBattleActionVersion) {
        m_lastSoundBattleActionVersion = m_client.battleActionVersion();
        const std::optional<BattleActionModel>& action = m_client.lastBattleAction();
        const std::optional<QString> key = battleActionKey(action);
        // A new version with a known key stays silent. The sound plays at once, without waiting
        // for the effect or for the held CP.
        if (action && key != m_lastSoundBattleActionKey) {
            m_lastSoundBattleActionKey = key;
            if (m_actions.sounds)
                m_actions.sounds->playAction(action->actionId, action->damage);
        }
    }
    // The sound call may have ended the screen.
    if (m_disposed)
        return;
    const std::optional<QString> victory = battleVictorySoundKey(battle());
    // The last key is not cleared when the status reads as active again, so each won battle, such
    // as "b1|victory", sounds once even if later syncs come.
    if (victory && victory != m_lastVictorySoundKey) {
        m_lastVictorySoundKey = victory;
        if (m_actions.sounds)
            m_actions.sounds->playVictory();
    }
}

// ---- Read-outs

QString BattlePresentation::presentationStatus() const
{
    // Without a battle the status is an empty string, which equals neither "active" nor "victory".
    return battle() ? battlePresentationStatus(*battle()) : QString();
}

std::optional<std::int64_t> BattlePresentation::heldEnemyCp(const BattleModel& battle) const
{
    // Empty when nothing is held for this very battle, so a CP held for another one does not leak
    // in.
    return m_heldEnemyCpBattleId == battle.battleId ? m_heldEnemyCp : std::nullopt;
}

double BattlePresentation::actionEffectProgress() const
{
    return m_battleActionEffectController->value();
}

QPointF BattlePresentation::monsterShakeOffset() const
{
    return m_battleMonsterShakeAnimation->value();
}

QPointF BattlePresentation::screenShakeOffset() const
{
    return m_battleScreenShakeAnimation->value();
}

double BattlePresentation::battleFlashProgress() const
{
    return m_battleFlashController->value();
}

double BattlePresentation::deathFlashValue() const
{
    return m_deathFlashController->value();
}

double BattlePresentation::sceneFadeOpacity() const
{
    return m_sceneTransitionController->value();
}

AnimationController& BattlePresentation::controller(BattleAnimation animation) const
{
    switch (animation) {
    case BattleAnimation::sceneTransition:
        return *m_sceneTransitionController;
    case BattleAnimation::actionEffect:
        return *m_battleActionEffectController;
    case BattleAnimation::monsterShake:
        return *m_battleMonsterShakeController;
    case BattleAnimation::screenShake:
        return *m_battleScreenShakeController;
    case BattleAnimation::battleFlash:
        return *m_battleFlashController;
    case BattleAnimation::deathFlash:
        break;
    }
    // The death flash is returned after the switch, so the function returns on every path, and
    // without a default label the compiler can warn about an animation added to the enum but not
    // handled here.
    return *m_deathFlashController;
}

bool BattlePresentation::isAnimating(BattleAnimation animation) const
{
    return controller(animation).isAnimating();
}

void BattlePresentation::addTickListener(BattleAnimation animation, std::function<void()> listener)
{
    controller(animation).addListener(std::move(listener));
}

} // namespace ov
