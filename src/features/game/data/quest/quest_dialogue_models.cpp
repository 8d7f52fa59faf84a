/*
 * Reads the dialogues of quest objectives and chooses the set that fits a player. Data comes in
 * two shapes: an array of conditional sets, or one object whose lines apply without a condition.
 * Reading keeps them apart, and selectFor joins them again by wrapping the plain lines in a set of
 * their own. A condition can be marked none, which differs from being empty: matches always
 * refuses it, and selectFor falls back to it after the matching passes.
 */
#include "features/game/data/quest/quest_dialogue_models.h"

#include <algorithm>
#include <array>

namespace ov {

using namespace Qt::StringLiterals;

namespace {

bool isNoneText(const Json& value)
{
    // The kind is tested first because get_ref throws on anything but a string. A JSON null is not
    // "none".
    return value.is_string() && value.get_ref<const std::string&>() == "none";
}

QList<QuestNPCDialogueModel> readNpcLines(const Json& object, std::string_view key)
{
    return json::readObjectList(object, key, QuestNPCDialogueModel::fromJson);
}

} // namespace

QuestNPCDialogueModel QuestNPCDialogueModel::fromJson(const Json& object)
{
    return {
        .npcId = json::readText(object, "npc_id"),
        .lines = json::readTextList(object, "lines"),
    };
}

QuestDialogueFameConditionModel QuestDialogueFameConditionModel::fromJson(const Json& value)
{
    QuestDialogueFameConditionModel none;
    none.isNone = true;
    if (isNoneText(value))
        return none;
    if (!value.is_object())
        return {};
    // The bounds stay optional so that a missing bound is not mistaken for a bound of 0.
    return {
        .regionId = json::readText(value, "region_id"),
        .minimumFame = json::readOptionalTruncated(value, "minimum_fame"),
        .maximumFame = json::readOptionalTruncated(value, "maximum_fame"),
        .isNone = false,
    };
}

QuestDialogueConditionModel QuestDialogueConditionModel::fromJson(const Json& value)
{
    QuestDialogueConditionModel none;
    none.isNone = true;
    if (isNoneText(value))
        return none;
    if (!value.is_object())
        return {};
    // Unlike other keys, a null here still makes a fame condition (one
    // without bounds on the empty region).
    const auto fame = value.find("fame_condition");
    return {
        .startRegionId = json::readText(value, "start_region_id"),
        .excludedStartRegionId = json::readText(value, "excluded_start_region_id"),
        .requiredTitleId = json::readText(value, "required_title_id"),
        .fameCondition = fame != value.end()
            ? std::optional(QuestDialogueFameConditionModel::fromJson(*fame))
            : std::nullopt,
        .isNone = false,
    };
}

bool QuestDialogueConditionModel::hasFameCondition() const
{
    // A fame condition sent as "none" counts as no fame condition, both for matching and for the
    // grouping in selectFor.
    return fameCondition && !fameCondition->isNone;
}

bool QuestDialogueConditionModel::matches(const QSet<QString>& ownedTitleIds,
                                          const QHash<QString, std::int64_t>& fameByRegion,
                                          const QString& startRegionId) const
{
    if (isNone)
        return false;
    // `this->` is needed because the parameter hides the member of the same name. An empty text in
    // the condition sets no demand.
    if (!this->startRegionId.isEmpty() && this->startRegionId != startRegionId)
        return false;
    if (!excludedStartRegionId.isEmpty() && excludedStartRegionId == startRegionId)
        return false;
    if (!requiredTitleId.isEmpty() && !ownedTitleIds.contains(requiredTitleId))
        return false;
    if (!hasFameCondition())
        return true;
    // A region the player has no entry for counts as fame 0. Both bounds are inclusive: with 10 to
    // 20, fame 10 and 20 pass, while 9 and 21 fail.
    const std::int64_t fame = fameByRegion.value(fameCondition->regionId, 0);
    if (fameCondition->minimumFame && fame < *fameCondition->minimumFame)
        return false;
    if (fameCondition->maximumFame && fame > *fameCondition->maximumFame)
        return false;
    return true;
}

bool QuestDialogueConditionModel::isEmpty() const
{
    // Does not look at `isNone`, so callers that care about the mark test it themselves.
    return startRegionId.isEmpty() && excludedStartRegionId.isEmpty() && requiredTitleId.isEmpty()
        && !hasFameCondition();
}

QuestDialogueSetModel QuestDialogueSetModel::fromJson(const Json& object)
{
    const Json* condition = json::find(object, "condition");
    // A missing condition is read as JSON null, which gives a default-constructed condition and
    // not one marked none.
    return {
        .id = json::readText(object, "id"),
        .condition = QuestDialogueConditionModel::fromJson(condition ? *condition : Json()),
        .lines = readNpcLines(object, "lines"),
        .afterLines = readNpcLines(object, "after_lines"),
        .acceptLines = readNpcLines(object, "accept_lines"),
        .declineLines = readNpcLines(object, "decline_lines"),
    };
}

QuestObjectiveDialoguesModel QuestObjectiveDialoguesModel::fromJson(const Json& value)
{
    QuestObjectiveDialoguesModel dialogues;
    if (value.is_array()) {
        for (const Json& element : value) {
            // Elements that are not objects are dropped, and the rest keep their order.
            if (element.is_object())
                dialogues.sets.append(QuestDialogueSetModel::fromJson(element));
        }
        return dialogues;
    }
    if (value.is_object()) {
        return {
            .lines = readNpcLines(value, "lines"),
            .afterLines = readNpcLines(value, "after_lines"),
            .acceptLines = readNpcLines(value, "accept_lines"),
            .declineLines = readNpcLines(value, "decline_lines"),
            .sets = {},
        };
    }
    return dialogues;
}

std::optional<QuestDialogueSetModel> QuestObjectiveDialoguesModel::selectFor(
    const QSet<QString>& ownedTitleIds, const QHash<QString, std::int64_t>& fameByRegion,
    const QString& startRegionId) const
{
    // A copy, because sorting and the added set must not change the order stored in the model.
    QList<QuestDialogueSetModel> candidates = sets;
    // The plain lines become one set with an empty condition. It fits the last group and matches
    // any player, so this shape always yields a result, even when its lines are empty.
    if (candidates.isEmpty()) {
        candidates.append({
            .id = u"legacy"_s,
            .condition = {},
            .lines = lines,
            .afterLines = afterLines,
            .acceptLines = acceptLines,
            .declineLines = declineLines,
        });
    }
    // Equal ids keep the order in which the server sent them.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const QuestDialogueSetModel& a, const QuestDialogueSetModel& b) { return a.id < b.id; });

    // Only fame and start region rank a set. A required title or an excluded region can still rule
    // it out in matches, but does not get it tried sooner.
    struct Group {
        bool fame;
        bool region;
    };
    // The more a set demands, the sooner it is tried.
    constexpr std::array<Group, 4> groups{{{true, true}, {true, false}, {false, true}, {false, false}}};
    for (const Group group : groups) {
        // Within a group the smallest id wins, compared as text, so "10" comes before "2".
        for (const QuestDialogueSetModel& set : candidates) {
            const QuestDialogueConditionModel& condition = set.condition;
            // The region test skips on equality because one side says "empty" and the other
            // "wanted". A set with start region "r1" and no fame condition passes only for {false,
            // true}.
            if (condition.isNone || condition.hasFameCondition() != group.fame
                || condition.startRegionId.isEmpty() == group.region)
                continue;
            if (condition.matches(ownedTitleIds, fameByRegion, startRegionId))
                return set;
        }
    }
    // Sets marked none were skipped above, so they serve only once no set has matched. The
    // smallest id wins here too.
    for (const QuestDialogueSetModel& set : candidates) {
        if (set.condition.isNone || set.condition.isEmpty())
            return set;
    }
    // Reached when every set has demands and the player meets none of them in full.
    return std::nullopt;
}

} // namespace ov
