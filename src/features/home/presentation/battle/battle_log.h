#pragma once

#include "core/time/instant.h"
#include "features/game/data/battle/battle_action_model.h"
#include "features/game/data/battle/battle_model.h"
#include "features/game/data/battle/battle_reward_model.h"
#include "features/game/data/item/inventory_item_model.h"
#include "features/game/data/item/record_list.h"

#include <QColor>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

// The rules of the battle windows that need no widget: how the log is cut
// into lines and coloured, the reward line, the status labels, the enemy's
// shown CP and the battle clock.

namespace ov {

// ---- Name colours of the log
inline constexpr QRgb kBattleOwnNameColor = 0xFFB7E4C7;
inline constexpr QRgb kBattleOtherPlayerNameColor = 0xFFB8DDF5;
inline constexpr QRgb kBattleEnemyNameColor = 0xFFF3B6B6;

// Names and their colours in the order they were first set; a name set again
// takes the new colour and keeps its place.
class BattleNameColors {
public:
    void set(const QString& name, QColor color);
    bool contains(const QString& name) const;
    bool isEmpty() const { return m_entries.isEmpty(); }
    const QList<std::pair<QString, QColor>>& entries() const { return m_entries; }
    bool operator==(const BattleNameColors&) const = default;

private:
    QList<std::pair<QString, QColor>> m_entries;
};

// Participants (own or other player), the enemies and the enemy's name;
// empty without a battle.
BattleNameColors battleKnownNameColors(const std::optional<BattleModel>& battle, const QString& playerId);
std::optional<QColor> battleActorLogColor(const BattleActionModel& action, const QString& playerId);
std::optional<QColor> battleTargetLogColor(const BattleActionModel& action, const std::optional<BattleModel>& battle,
                                           const QString& playerId);
// The known names with the action's actor and targets in their colours.
BattleNameColors battleLogNameColors(const BattleActionModel& action, const std::optional<BattleModel>& battle,
                                     const QString& playerId);

// One piece of a log line; no colour is the line's own.
struct BattleLogSpan {
    QString text;
    std::optional<QColor> color;
    bool operator==(const BattleLogSpan&) const = default;
};
// The line cut at every name: the earliest occurrence first, at one start
// the longer name, at one length the earlier in the map. The rest is plain
// (also when empty).
QList<BattleLogSpan> battleLogTextSpans(const QString& line, const BattleNameColors& nameColors);

// ---- Splitting and assembling the log
// A system text becomes its pieces with "。" as "、"; any other text is cut
// at line breaks and "。", the defeat line on its own line and the actor's
// own fatigue joined to the line before it.
QStringList splitBattleLogMessage(const QString& message, const QString& defeatLine, bool isSystemLine,
                                  const QString& actorName = {});

// One line of the log window: the entry it came from and the colour of a
// line drawn whole in one colour.
struct BattleLogLine {
    QString text;
    std::optional<BattleActionModel> action;
    std::optional<QColor> color;
};

// What the log is assembled from.
struct BattleLogSource {
    const BattleModel* battle = nullptr;
    QString presentationStatus;
    const QSet<QString>* pendingDamageActionKeys = nullptr;
    std::optional<BattleActionModel> lastBattleAction;
    std::optional<BattleRewardModel> reward;
    std::function<QString(const BattleRewardItemModel&)> rewardItemName;
    QColor rewardColor;
};
QList<BattleLogLine> battleLogLines(const BattleLogSource& source);

inline const QString kNoBattleReward = QStringLiteral("今回の戦闘報酬はない");

// ---- Reward
QString battleRewardText(const BattleRewardModel& reward,
                         const std::function<QString(const BattleRewardItemModel&)>& itemNameOf);
// The reward's own name when usable, else the bag's, else the built-in one.
QString battleRewardItemName(const BattleRewardItemModel& item, const RecordList<InventoryItemModel>& inventory);

// ---- Status window
// The label of a presented status (unknown ones as they are) and its colour
// (unknown ones in `fallback`).
QString battleStatusLabel(const QString& status);
QColor battleStatusColor(const QString& status, const QColor& fallback);
// The held CP while there is one, else the server's.
std::int64_t shownEnemyCp(const BattleModel& battle, const std::optional<std::int64_t>& heldCp);
double battleEnemyCpFraction(std::int64_t cp, std::int64_t maxCp);
// The effects of the enemy named as the battle's enemy, else the first's.
QList<BattleEffectModel> battleEnemyEffects(const BattleModel& battle);

// ---- Battle clock
inline constexpr std::int64_t kDefaultBattleTimeLimitMs = 300000;
std::int64_t battleTimeLimitMs(const BattleModel& battle);
// Milliseconds since the start: up to `now` while the battle is shown
// running, else up to its last action; kept within 0..limit.
std::int64_t elapsedBattleDuration(const BattleModel& battle, std::int64_t limitMs, Instant now, bool running);
// "mm:ss", the minutes at least two digits.
QString formatBattleDuration(std::int64_t milliseconds);

} // namespace ov
