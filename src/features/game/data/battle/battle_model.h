#pragma once

#include "core/json/json.h"
#include "core/time/instant.h"
#include "features/game/data/battle/battle_action_model.h"
#include "features/game/data/battle/battle_effect_model.h"

#include <QList>
#include <QString>

#include <cstdint>

namespace ov {

// One player in a battle.
struct BattleParticipantModel {
    QString playerId;
    QString displayName;
    std::int64_t currentCp = 0;
    std::int64_t maxCp = 0;
    QString status = QStringLiteral("active");
    QString logicSetName;
    QList<BattleEffectModel> effects;

    static BattleParticipantModel fromJson(const Json& object);

    friend bool operator==(const BattleParticipantModel&, const BattleParticipantModel&) = default;
};

// One enemy. The server sends much more (CP, display values, logic); the
// client draws those from the battle itself, so only the name and effects
// are kept, though the rest is still checked.
struct BattleEnemyModel {
    QString name;
    QList<BattleEffectModel> effects;

    static BattleEnemyModel fromJson(const Json& object);

    friend bool operator==(const BattleEnemyModel&, const BattleEnemyModel&) = default;
};

// One battle as the server fights it; the client only shows it.
struct BattleModel {
    QString battleId;
    QString subLocationId;
    QString targetId;
    QString enemyName;
    std::int64_t enemyCp = 0;
    std::int64_t enemyMaxCp = 0;
    std::int64_t maxDurationMs = 300000;
    QString status = QStringLiteral("active"); // "victory" when won; "defeated"/"left" set by the client
    Instant startedAt;
    Instant lastActionAt;
    QString lastAction;
    QList<BattleParticipantModel> participants;
    QList<BattleEnemyModel> enemies;
    QList<BattleActionModel> actionLog; // oldest first
    QString enemyImageId;
    QString enemyRarity;
    bool enemyIsBoss = false;
    bool enemyIsHuge = false;
    QString battleBackgroundId;
    double enemyDisplayScale = 1.0;
    double enemyDisplayDepth = 0.0;
    double enemyDisplayOffsetX = 0.0;
    double enemyDisplayOffsetY = 0.0;
    double enemyDisplayAura = 0.0;

    static BattleModel fromJson(const Json& object);

    // The same battle with a new last-action time and status; the lists are
    // shared with this one, not copied.
    BattleModel copyWith(Instant newLastActionAt, const QString& newStatus) const;

    friend bool operator==(const BattleModel&, const BattleModel&) = default;
};

} // namespace ov
