/*
 * Builds the player's quest state from one JSON object and answers lookups by id over the lists it
 * holds. QuestStateModel::fromJson hands each nested list to the reader of its element type, so an
 * exception from one of them leaves no half-built state behind. The lookups scan a list from the
 * front and return copies, so a result stays usable after the state it came from is replaced.
 */
#include "features/game/data/quest/quest_state_model.h"

namespace ov {

namespace {

// `key` is a pointer to a data member, such as &QuestProgressModel::questId, so one scan serves
// several record types. Of records with the same id the earliest wins; an id that no record has
// gives nullopt.
template <typename Record, typename Key>
std::optional<Record> firstWith(const QList<Record>& records, Key key, const QString& id)
{
    for (const Record& record : records) {
        if (record.*key == id)
            return record;
    }
    return std::nullopt;
}

QHash<QString, std::int64_t> readObjectiveCounts(const Json& object)
{
    QHash<QString, std::int64_t> counts;
    const Json& values = json::readObjectOrEmpty(object, "objective_counts");
    for (auto it = values.begin(); it != values.end(); ++it) {
        // Null is settled as 0 here, so toTruncated only gets a non-null value: {"a": 3, "b":
        // null} gives a = 3 and b = 0.
        const std::int64_t count = it->is_null() ? 0 : json::toTruncated(*it, "objective_counts");
        counts.insert(QString::fromStdString(it.key()), count);
    }
    return counts;
}

} // namespace

QuestProgressModel QuestProgressModel::fromJson(const Json& object)
{
    // Checked for their kind, not kept.
    json::readOptionalText(object, "accepted_at");
    json::readOptionalText(object, "completed_at");
    return {
        .questId = json::readText(object, "quest_id"),
        .status = json::readText(object, "status"),
        .objectiveCounts = readObjectiveCounts(object),
        .completedObjectiveIds = json::readTextList(object, "completed_objective_ids"),
        .completionCount = json::readTruncated(object, "completion_count"),
    };
}

std::int64_t QuestProgressModel::countFor(const QString& objectiveId) const
{
    // An objective without an entry and one stored as 0 look the same to the caller.
    return objectiveCounts.value(objectiveId, 0);
}

TitleDefinitionModel TitleDefinitionModel::fromJson(const Json& object)
{
    // Checked for their kind, not kept.
    json::readOptionalText(object, "description");
    json::readOptionalText(object, "region_id");
    json::readTruncated(object, "required_fame");
    return {
        .id = json::readText(object, "id"),
        .name = json::readText(object, "name"),
    };
}

QuestStateModel QuestStateModel::fromJson(const Json& object)
{
    // Designated initializers must follow the declaration order in the header, so a new field goes
    // at the same place in both.
    return {
        .available = json::readObjectList(object, "available", QuestDefinitionModel::fromJson),
        .definitions = json::readObjectList(object, "definitions", QuestDefinitionModel::fromJson),
        .progress = json::readObjectList(object, "progress", QuestProgressModel::fromJson),
        .titles = json::readObjectList(object, "titles", TitleDefinitionModel::fromJson),
        .selectedTitleId = json::readText(object, "selected_title_id"),
        .currentRegionId = json::readText(object, "current_region_id"),
        .currentFame = json::readTruncated(object, "current_fame"),
        .currentRank = json::readTruncated(object, "current_rank"),
        .fame = json::readObjectList(object, "fame", RegionalFameModel::fromJson),
        .rankings = json::readObjectList(object, "rankings", FameRankingModel::fromJson),
        .npcSubLocationId = json::readText(object, "npc_sub_location_id"),
        .titleDefinitions = json::readObjectList(object, "title_definitions", TitleDefinitionModel::fromJson),
        .startRegionId = json::readText(object, "start_region_id"),
    };
}

std::optional<QuestDefinitionModel> QuestStateModel::definitionFor(const QString& questId) const
{
    if (auto own = firstWith(definitions, &QuestDefinitionModel::id, questId))
        return own;
    return firstWith(available, &QuestDefinitionModel::id, questId);
}

std::optional<QuestProgressModel> QuestStateModel::progressFor(const QString& questId) const
{
    return firstWith(progress, &QuestProgressModel::questId, questId);
}

QString QuestStateModel::titleNameFor(const QString& titleId) const
{
    // The full definitions are asked first, so their name wins when the two lists disagree. An id
    // in neither list, say "t9", comes back as "t9".
    if (auto title = firstWith(titleDefinitions, &TitleDefinitionModel::id, titleId))
        return title->name;
    if (auto title = firstWith(titles, &TitleDefinitionModel::id, titleId))
        return title->name;
    return titleId;
}

QString QuestStateModel::selectedTitleName() const
{
    // Unlike titleNameFor, this searches the owned titles alone and does not fall back to the id.
    const auto title = firstWith(titles, &TitleDefinitionModel::id, selectedTitleId);
    return title ? title->name : QString();
}

} // namespace ov
