/*
 * Converts a battle logic, made of rules with a condition and an action each plus a fallback
 * action, to and from JSON, and makes changed copies of the parts. Reading and writing both
 * descend from the logic through its rules to their conditions and actions. An absent nested
 * object is read as an empty one, so the nested type's own defaults fill it. In the change sets
 * given to copyWith, an unset optional keeps the present value.
 */
#include "features/game/data/battle_logic/battle_logic_model.h"

namespace ov {

using namespace Qt::StringLiterals;

namespace {

void putText(Json& object, const char* key, const QString& text)
{
    object[key] = json::toJsonText(text);
}

void putTextUnlessEmpty(Json& object, const char* key, const QString& text)
{
    if (!text.isEmpty())
        putText(object, key, text);
}

// Older servers sent a CP condition as one word; these name its subject.
QString legacyTarget(const QString& rawType)
{
    // An empty result also tells the caller that the type is not one of the old words.
    if (rawType == u"self_cp_ratio_at_most")
        return u"self_cp"_s;
    if (rawType == u"ally_cp_ratio_at_most")
        return u"participant_cp"_s;
    return {};
}

} // namespace

// An empty object becomes the "wait" action, aimed at current_target with power rate 100. That is
// what a rule without an action, or a logic without a fallback action, ends up with.
BattleLogicActionModel BattleLogicActionModel::fromJson(const Json& object)
{
    return {
        .actionId = json::readText(object, "action_id", u"wait"_s),
        .actionName = json::readText(object, "action_name", u"待機"_s),
        .abilityId = json::readText(object, "ability_id"),
        .itemId = json::readText(object, "item_id"),
        .targetPolicy = json::readText(object, "target_policy", u"current_target"_s),
        .powerRate = json::readInteger(object, "power_rate", 100),
        .intervalMs = json::readInteger(object, "interval_ms"),
        .cpCost = json::readInteger(object, "cp_cost"),
    };
}

Json BattleLogicActionModel::toJson() const
{
    Json object = Json::object();
    putText(object, "action_id", actionId);
    putText(object, "action_name", actionName);
    putTextUnlessEmpty(object, "ability_id", abilityId);
    putTextUnlessEmpty(object, "item_id", itemId);
    putText(object, "target_policy", targetPolicy);
    object["power_rate"] = powerRate;
    // Zero and negative values are both left out, here and for the cost.
    if (intervalMs > 0)
        object["interval_ms"] = intervalMs;
    if (cpCost > 0)
        object["cp_cost"] = cpCost;
    return object;
}

BattleLogicActionModel BattleLogicActionModel::copyWith(const BattleLogicActionChanges& changes) const
{
    BattleLogicActionModel copy = *this;
    // An optional that holds an empty text clears the field, whereas an unset one keeps it. The
    // fields not named here come over unchanged with the copy.
    copy.abilityId = changes.abilityId.value_or(abilityId);
    copy.itemId = changes.itemId.value_or(itemId);
    copy.targetPolicy = changes.targetPolicy.value_or(targetPolicy);
    return copy;
}

BattleLogicConditionModel BattleLogicConditionModel::fromJson(const Json& object)
{
    // An old condition with type "self_cp_ratio_at_most" and value 30 becomes type and target
    // "self_cp", comparison "below", value 30, and toJson then writes it in that newer form. A
    // target or comparison that is sent wins over the derived one.
    const QString rawType = json::readText(object, "type", u"always"_s);
    const bool legacy = !legacyTarget(rawType).isEmpty();
    const QString target = json::readOptionalText(object, "target").value_or(legacyTarget(rawType));
    const QString comparison = json::readOptionalText(object, "comparison").value_or(legacy ? u"below"_s : QString());
    // The target replaces the type whenever there is one; the raw word stays only for conditions
    // without a target, such as "always".
    return {
        .type = target.isEmpty() ? rawType : target,
        .target = target,
        .comparison = comparison,
        .value = json::readInteger(object, "value"),
        .status = json::readText(object, "status"),
        .effect = json::readText(object, "effect"),
        .itemId = json::readText(object, "item_id"),
        .element = json::readText(object, "element"),
        .negate = json::readBool(object, "negate"),
    };
}

Json BattleLogicConditionModel::toJson() const
{
    Json object = Json::object();
    putText(object, "type", type);
    putTextUnlessEmpty(object, "target", target);
    putTextUnlessEmpty(object, "comparison", comparison);
    // Written even when 0, unlike the empty texts around it.
    object["value"] = value;
    putTextUnlessEmpty(object, "status", status);
    putTextUnlessEmpty(object, "effect", effect);
    putTextUnlessEmpty(object, "item_id", itemId);
    putTextUnlessEmpty(object, "element", element);
    if (negate)
        object["negate"] = true;
    return object;
}

BattleLogicConditionModel BattleLogicConditionModel::copyWith(const QString& newType, const QString& newTarget,
                                                              const BattleLogicConditionChanges& changes) const
{
    // Type and target are plain parameters, so a caller has to give both each time. fromJson makes
    // them equal whenever a target exists; nothing here checks that.
    return {
        .type = newType,
        .target = newTarget,
        .comparison = changes.comparison.value_or(comparison),
        .value = changes.value.value_or(value),
        .status = changes.status.value_or(status),
        .effect = changes.effect.value_or(effect),
        .itemId = changes.itemId.value_or(itemId),
        .element = changes.element.value_or(element),
        .negate = changes.negate.value_or(negate),
    };
}

BattleLogicRuleModel BattleLogicRuleModel::fromJson(const Json& object)
{
    // The action comes first: its aim is the rule's default.
    BattleLogicActionModel action = BattleLogicActionModel::fromJson(json::readObjectOrEmpty(object, "action"));
    const bool enabled = json::readBool(object, "enabled", true);
    // Reads the aim out of action, so it must stay ahead of the move in the return below. A rule
    // that sends no aim, with an action aimed at current_target, gets current_target too; one that
    // sends its own leaves the action's unchanged.
    QString targetPolicy = json::readText(object, "target_policy", action.targetPolicy);
    QString activationTiming = json::readText(object, "activation_timing", u"always"_s);
    BattleLogicConditionModel condition =
        BattleLogicConditionModel::fromJson(json::readObjectOrEmpty(object, "condition"));
    return {
        .enabled = enabled,
        .targetPolicy = std::move(targetPolicy),
        .activationTiming = std::move(activationTiming),
        .condition = std::move(condition),
        .action = std::move(action),
    };
}

Json BattleLogicRuleModel::toJson() const
{
    Json object = Json::object();
    object["enabled"] = enabled;
    putTextUnlessEmpty(object, "target_policy", targetPolicy);
    // "always" is what fromJson assumes for an absent key, so leaving it out reads back the same.
    if (activationTiming != u"always")
        putText(object, "activation_timing", activationTiming);
    object["condition"] = condition.toJson();
    object["action"] = action.toJson();
    return object;
}

BattleLogicRuleModel BattleLogicRuleModel::copyWith(const BattleLogicRuleChanges& changes) const
{
    // A new condition or action replaces the old one whole; to alter one field, the caller first
    // makes a changed copy of that part.
    return {
        .enabled = changes.enabled.value_or(enabled),
        .targetPolicy = changes.targetPolicy.value_or(targetPolicy),
        .activationTiming = changes.activationTiming.value_or(activationTiming),
        .condition = changes.condition.value_or(condition),
        .action = changes.action.value_or(action),
    };
}

BattleLogicModel BattleLogicModel::fromJson(const Json& object)
{
    // An absent time and one that does not parse both leave this unset, unlike battle times, which
    // become the epoch.
    std::optional<Instant> updatedAt;
    if (const std::optional<QString> text = json::readOptionalText(object, "updated_at"))
        updatedAt = Instant::parseIso8601(*text);
    return {
        .logicId = json::readText(object, "logic_id", u"character"_s),
        .name = json::readText(object, "name", u"基本ロジック"_s),
        .version = json::readInteger(object, "version", 1),
        .rules = json::readObjectList(object, "rules", BattleLogicRuleModel::fromJson),
        .fallbackAction = BattleLogicActionModel::fromJson(json::readObjectOrEmpty(object, "fallback_action")),
        .updatedAt = updatedAt,
    };
}

// updatedAt is read from the server's object but not written back.
Json BattleLogicModel::toJson() const
{
    Json object = Json::object();
    putText(object, "logic_id", logicId);
    putText(object, "name", name);
    object["version"] = version;
    // The rules keep their list order, and a logic without rules still writes an empty array.
    Json ruleList = Json::array();
    for (const BattleLogicRuleModel& rule : rules)
        ruleList.push_back(rule.toJson());
    object["rules"] = std::move(ruleList);
    object["fallback_action"] = fallbackAction.toJson();
    return object;
}

// The fallback action, name and rules are replaced whole. The id, version and update time carry
// over, so the copy keeps the same version number even when its rules differ.
BattleLogicModel BattleLogicModel::copyWith(const BattleLogicActionModel& newFallbackAction, const QString& newName,
                                            const QList<BattleLogicRuleModel>& newRules) const
{
    return {
        .logicId = logicId,
        .name = newName,
        .version = version,
        .rules = newRules,
        .fallbackAction = newFallbackAction,
        .updatedAt = updatedAt,
    };
}

} // namespace ov
