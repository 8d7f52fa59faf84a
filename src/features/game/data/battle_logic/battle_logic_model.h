#pragma once

#include "core/json/json.h"
#include "core/time/instant.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace ov {

// A character's battle logic: ordered rules of a condition and an action,
// and a fallback action for when no rule fires. The server follows it in
// battle; the editor changes copies and sends them back. The writers leave
// out empty and default values, as the server expects.

// What a copy changes; a member left empty keeps the old value. Written with
// designated initialisers: copyWith({.targetPolicy = u"self"_s}).
struct BattleLogicActionChanges {
    std::optional<QString> abilityId = std::nullopt;
    std::optional<QString> itemId = std::nullopt;
    std::optional<QString> targetPolicy = std::nullopt;

    friend bool operator==(const BattleLogicActionChanges&, const BattleLogicActionChanges&) = default;
};

struct BattleLogicActionModel {
    QString actionId = QStringLiteral("wait");
    QString actionName = QStringLiteral("待機");
    QString abilityId;
    QString itemId;
    QString targetPolicy = QStringLiteral("current_target");
    std::int64_t powerRate = 100;
    std::int64_t intervalMs = 0;
    std::int64_t cpCost = 0;

    static BattleLogicActionModel fromJson(const Json& object);
    Json toJson() const;
    // Only the aim changes here; a different action is built anew.
    BattleLogicActionModel copyWith(const BattleLogicActionChanges& changes) const;

    friend bool operator==(const BattleLogicActionModel&, const BattleLogicActionModel&) = default;
};

struct BattleLogicConditionChanges {
    std::optional<QString> comparison = std::nullopt;
    std::optional<std::int64_t> value = std::nullopt;
    std::optional<QString> status = std::nullopt;
    std::optional<QString> effect = std::nullopt;
    std::optional<QString> itemId = std::nullopt;
    std::optional<QString> element = std::nullopt;
    std::optional<bool> negate = std::nullopt;

    friend bool operator==(const BattleLogicConditionChanges&, const BattleLogicConditionChanges&) = default;
};

struct BattleLogicConditionModel {
    // The tested subject when a target is named ("self_cp", "item_count", …).
    QString type = QStringLiteral("always");
    QString target;
    QString comparison; // "below"/"above" for CP, "at_least"/"at_most" for counts
    std::int64_t value = 0;
    QString status; // "present" or "absent" for effect conditions
    QString effect;
    QString itemId;
    QString element; // as sent, not normalised
    bool negate = false;

    // Also accepts the older CP conditions "self_cp_ratio_at_most" and
    // "ally_cp_ratio_at_most" and turns them into the current form.
    static BattleLogicConditionModel fromJson(const Json& object);
    Json toJson() const;
    BattleLogicConditionModel copyWith(const QString& newType, const QString& newTarget,
                                       const BattleLogicConditionChanges& changes = {}) const;

    friend bool operator==(const BattleLogicConditionModel&, const BattleLogicConditionModel&) = default;
};

struct BattleLogicRuleChanges;

struct BattleLogicRuleModel {
    bool enabled = true;
    QString targetPolicy = QStringLiteral("current_target"); // the action's when not sent
    QString activationTiming = QStringLiteral("always");
    BattleLogicConditionModel condition;
    BattleLogicActionModel action;

    static BattleLogicRuleModel fromJson(const Json& object);
    Json toJson() const;
    BattleLogicRuleModel copyWith(const BattleLogicRuleChanges& changes) const;

    friend bool operator==(const BattleLogicRuleModel&, const BattleLogicRuleModel&) = default;
};

struct BattleLogicRuleChanges {
    std::optional<BattleLogicActionModel> action = std::nullopt;
    std::optional<QString> activationTiming = std::nullopt;
    std::optional<BattleLogicConditionModel> condition = std::nullopt;
    std::optional<bool> enabled = std::nullopt;
    std::optional<QString> targetPolicy = std::nullopt;

    friend bool operator==(const BattleLogicRuleChanges&, const BattleLogicRuleChanges&) = default;
};

struct BattleLogicModel {
    QString logicId = QStringLiteral("character"); // "character" is the built-in basic logic
    QString name = QStringLiteral("基本ロジック");
    std::int64_t version = 1; // sent back as the expected version of an update
    QList<BattleLogicRuleModel> rules;
    BattleLogicActionModel fallbackAction;
    std::optional<Instant> updatedAt; // none when absent or unparseable; never written

    static BattleLogicModel fromJson(const Json& object);
    Json toJson() const;
    // An edited logic: id, version and time carried over.
    BattleLogicModel copyWith(const BattleLogicActionModel& newFallbackAction, const QString& newName,
                              const QList<BattleLogicRuleModel>& newRules) const;

    friend bool operator==(const BattleLogicModel&, const BattleLogicModel&) = default;
};

} // namespace ov
