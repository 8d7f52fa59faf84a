#pragma once

#include "features/game/data/battle/battle_action_model.h"
#include "features/game/data/battle/battle_model.h"
#include "features/game/presentation/haptics.h"
#include "features/home/presentation/animation_controller.h"
#include "features/home/presentation/battle_action_visual.h"
#include "features/home/presentation/battle_shake.h"

#include <QColor>
#include <QPointF>
#include <QSet>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>

namespace ov {

namespace test {
class BattlePresentationProbe;
class HomePageStateProbe;
} // namespace test

class BattleSoundEffectsController;
class GameClient;

// What the battle presentation calls out to. Every one may be empty except
// where said.
struct BattlePresentationActions {
    // The battle, spell, trap and fanfare sounds; none plays nothing.
    BattleSoundEffectsController* sounds = nullptr;
    // One heavy pulse per battle action.
    std::function<void()> haptic = emitStrongHaptic;
    // The battle presented as running (none when none is), for its music.
    // Told on every sync; the receiver ignores repeats.
    std::function<void(const std::optional<QString>& battleId)> battlePresentationChanged;
    // The held defeat takes effect (the client leaves the battle's room).
    std::function<void()> completeDefeatTransition;
    // What the screen shows changed: one rebuild at the next frame.
    std::function<void()> rebuild;
    // A second of the running battle passed: only its clock moves. None
    // rebuilds instead.
    std::function<void()> battleClockTicked;
    // The screen is still there; none counts as always.
    std::function<bool()> isShown;
};

// The animations of the presentation, for those who paint them.
enum class BattleAnimation { sceneTransition, actionEffect, monsterShake, screenShake, battleFlash, deathFlash };

// The client's own presentation of battles and of the scene around them,
// without any widget: which scene the player is in and the black fade
// between scenes, each battle action on its short timeline (the effect, the
// monster's shake, the screen's shake and the colour flash, the sounds, the
// haptic pulse), the hold-back of what an action causes until its animation
// is over (its log line, the enemy's CP, the victory with its fanfare, the
// end of the battle music and clock), the chest-trap and ability cues and
// the death flash before a defeat.
//
// It reads the client and nothing else, runs every animation and delay on
// the ticker's clock (never on painting, so a hidden window cannot hold a
// battle open), and calls out only through its actions. Painters and windows
// read the values below while they paint.
class BattlePresentation {
public:
    static constexpr std::chrono::milliseconds kPhysicalEffect{60};
    static constexpr std::chrono::milliseconds kMagicEffect{240};
    static constexpr std::chrono::milliseconds kShake{180};
    static constexpr std::chrono::milliseconds kFlash{180};
    static constexpr std::chrono::milliseconds kDeathFlash{180};
    static constexpr std::chrono::milliseconds kSceneTransition{180};
    static constexpr std::chrono::milliseconds kMagicImpactDelay{500};
    static constexpr std::chrono::milliseconds kBattleClockTick{1000};
    // The longest a won battle whose monster still has CP is shown as
    // running; every timeline of an action is over long before.
    static constexpr std::chrono::milliseconds kVictoryHoldLimit{2000};
    static constexpr double kMonsterShakeAmplitude = 10;
    static constexpr double kScreenShakeAmplitude = 7;
    static constexpr int kDeathFlashCycles = 3;

    // Seeds what it has seen from the client as it stands, so that nothing
    // that happened before is replayed, then tells the music and sets the
    // battle clock once.
    BattlePresentation(const GameClient& client, FrameTicker& ticker, BattlePresentationActions actions);
    ~BattlePresentation();
    BattlePresentation(const BattlePresentation&) = delete;
    BattlePresentation& operator=(const BattlePresentation&) = delete;

    // The presentation's share of one client change, in its fixed order: the
    // action effect, the music, the clock and the fade; then `between` (the
    // steps of the other features that come in the middle); then the flash,
    // the sounds, the trap, the ability cue and the death flash; last, what
    // nothing will ever finish any more is let go. Nothing runs once a call
    // out has disposed it.
    void onClientChanged(const std::function<void()>& between = {});

    // Stops every animation, delay and timer for good; nothing runs after.
    void dispose();
    bool isDisposed() const { return m_disposed; }

    // ---- Values
    // The identity of an action: its nine fields joined by "|".
    static std::optional<QString> battleActionKey(const std::optional<BattleActionModel>& action);
    // The server's status, except "active" while the client still shows the
    // battle's last moments.
    QString battlePresentationStatus(const BattleModel& battle) const;
    std::optional<QString> battleVictorySoundKey(const std::optional<BattleModel>& battle) const;
    bool isBattleEnemyHitPending(const BattleModel& battle) const;
    bool hasPendingBattleDamageLogs(const BattleModel& battle) const;
    bool isBattleDamageTakenByPlayer(const BattleActionModel& action) const;
    // A new visual each call (a painter tells two actions apart by it).
    std::shared_ptr<const BattleActionVisual> battleActionVisualFor(const BattleActionModel& action) const;
    std::optional<QColor> battleFlashColorForAction(const BattleActionModel& action) const;

    // ---- Scene rules (recomputed from the client on every call)
    // Location, sub-location, battle and presented status joined by "|".
    QString currentSceneTransitionKey() const;
    static bool isSameBattleTransition(const QString& previous, const QString& next);
    static bool isSubLocationExitTransition(const QString& previous, const QString& next);
    bool isBattleScene() const;
    bool isBattleDisplayScene() const;
    bool isNpcScene() const;
    bool isStoreScene() const;
    bool isBazaarScene() const;
    bool isTavernRecoveryScene() const;
    bool isCPDepleted() const;

    // ---- Read-outs for painters and windows
    // The current battle's presented status; empty without a battle.
    QString presentationStatus() const;
    // The enemy CP as it stood at the newest hit, until its shake begins.
    std::optional<std::int64_t> heldEnemyCp(const BattleModel& battle) const;
    const QSet<QString>& pendingDamageActionKeys() const { return m_pendingDamageActionKeys; }
    const std::optional<QString>& pendingDamageBattleId() const { return m_pendingDamageBattleId; }
    const std::shared_ptr<const BattleActionVisual>& battleActionVisual() const { return m_battleActionVisual; }
    double actionEffectProgress() const;
    QPointF monsterShakeOffset() const;
    // The screen shake's offset as it runs, whatever the scene.
    QPointF screenShakeOffset() const;
    const std::optional<QColor>& battleFlashColor() const { return m_battleFlashColor; }
    double battleFlashProgress() const;
    bool deathFlashActive() const { return m_deathFlashActive; }
    double deathFlashValue() const;
    double sceneFadeOpacity() const;
    bool chestTrapShakeActive() const { return m_chestTrapShakeActive; }
    bool isAnimating(BattleAnimation animation) const;
    // Heard on every frame of that animation while it runs, and when it is
    // set to a value.
    void addTickListener(BattleAnimation animation, std::function<void()> listener);

private:
    friend class test::BattlePresentationProbe;
    friend class test::HomePageStateProbe;

    const std::optional<BattleModel>& battle() const;
    bool isShown() const;
    void rebuild();
    AnimationController& controller(BattleAnimation animation) const;

    // ---- Steps of a client change
    void syncBattleActionEffect();
    void syncBattleMusicPresentation();
    void syncBattleDurationTimer();
    void stopBattleDurationTimer();
    void syncBattleSoundEffects();
    void syncSceneTransition();
    void syncBattleFlash();
    void syncChestTrapFeedback();
    void syncNonCombatAbilityFeedback();
    void syncDeathFlash();
    void noteVictoryHold();

    // ---- Enemy hits
    void rememberBattleEnemyHit(const BattleActionModel& action, const BattleModel& battle, std::int64_t sequence);
    void clearPendingBattleEnemyHit();
    void shakeBattleMonsterAfterMagicImpactDelay(const QString& battleId, std::int64_t sequence);
    void completeBattleEnemyHit(const QString& battleId, std::int64_t sequence);
    bool isMagicImpactArmed(const QString& battleId, std::int64_t sequence) const;

    // ---- Animation listeners and what follows them
    void handleBattleActionEffectStatus(AnimationStatus status);
    void handleBattleMonsterShakeStatus(AnimationStatus status);
    void handleBattleFlashStatus(AnimationStatus status);
    void handleBattleScreenShakeStatus(AnimationStatus status);
    void handleDeathFlashStatus(AnimationStatus status);
    void syncBattlePresentationAfterAnimation();
    // Lets go of a pending hit and pending damage keys that no running
    // animation or armed delay will ever finish; true when it let go.
    bool releaseStrandedPresentation();
    // The syncs that follow the end of an animation.
    void syncAfterPresentationChange();
    bool anyBattleAnimationRunning() const;
    bool isBattleClockDue() const;

    const GameClient& m_client;
    FrameTicker& m_ticker;
    BattlePresentationActions m_actions;
    bool m_disposed = false;

    std::unique_ptr<AnimationController> m_sceneTransitionController;
    std::unique_ptr<AnimationController> m_battleActionEffectController;
    std::unique_ptr<AnimationController> m_battleMonsterShakeController;
    std::unique_ptr<AnimationController> m_battleScreenShakeController;
    std::unique_ptr<AnimationController> m_battleFlashController;
    std::unique_ptr<AnimationController> m_deathFlashController;
    std::optional<BattleShakeAnimation> m_battleMonsterShakeAnimation;
    std::optional<BattleShakeAnimation> m_battleScreenShakeAnimation;

    QString m_lastSceneTransitionKey;
    std::optional<QString> m_lastFlashBattleActionKey;
    std::optional<QString> m_lastSoundBattleActionKey;
    std::optional<QString> m_lastVictorySoundKey;
    std::optional<QString> m_lastEffectBattleActionKey;
    std::int64_t m_lastSoundBattleActionVersion = 0;
    std::int64_t m_lastEffectBattleActionVersion = 0;
    std::int64_t m_lastEffectBattleCompletedVersion = 0;
    std::int64_t m_lastChestTrapVersion = 0;
    std::int64_t m_lastAbilityUsedVersion = 0;
    std::int64_t m_battleEffectSequence = 0;
    std::shared_ptr<const BattleActionVisual> m_battleActionVisual;
    std::optional<QString> m_heldEnemyCpBattleId;
    std::optional<std::int64_t> m_heldEnemyCp;
    std::optional<QString> m_pendingEnemyHitBattleId;
    std::optional<std::int64_t> m_pendingEnemyHitSequence;
    bool m_pendingEnemyHitMagic = false;
    std::optional<QString> m_shakingEnemyHitBattleId;
    std::optional<std::int64_t> m_shakingEnemyHitSequence;
    std::optional<QString> m_pendingDamageBattleId;
    QSet<QString> m_pendingDamageActionKeys;
    std::optional<QColor> m_battleFlashColor;
    bool m_chestTrapShakeActive = false;
    int m_deathFlashCycles = 0;
    bool m_deathFlashActive = false;
    std::unique_ptr<ScheduledCall> m_battleDurationTimer;

    // The delayed magic shakes, each with the hit it belongs to; a stale one
    // is told by the pending hit, never cancelled (dispose drops them all).
    struct MagicImpact {
        QString battleId;
        std::int64_t sequence = 0;
        std::unique_ptr<ScheduledCall> call;
    };
    std::list<MagicImpact> m_magicImpacts;

    // A won battle whose monster still has CP: when that was first seen.
    std::optional<QString> m_victoryHoldBattleId;
    Instant m_victoryHoldSince;
    std::unique_ptr<ScheduledCall> m_victoryHoldTimer;
};

} // namespace ov
