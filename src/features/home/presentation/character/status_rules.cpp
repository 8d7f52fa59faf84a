/*
 * Works out the figures and rows the status dialog shows from plain models, without widgets or
 * shared state. The experience text is built on the level curve, the shown title is checked
 * against the titles owned, and the fame rows are merged from the locations and the quest state.
 */
#include "features/home/presentation/character/status_rules.h"

#include "core/json/json.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <map>

using namespace Qt::StringLiterals;

namespace ov {

std::int64_t experienceForNextLevel(std::int64_t level)
{
    // Computed in doubles as the server does; a huge level gives infinity,
    // which the conversion holds at the 64-bit limit.
    const double steps = double(std::max<std::int64_t>(level, 1) - 1);
    // The level is raised to 1 before 1 is taken off, so even the smallest 64-bit level cannot
    // overflow. Level 3 takes two steps: 10 × 1.5 × 1.5 = 22.5, floored to 22.
    return json::truncateToInt64(std::floor(10.0 * std::pow(1.5, steps)));
}

QString experienceText(std::int64_t experience, std::int64_t level)
{
    return QString::number(experience) + u"/"_s + QString::number(experienceForNextLevel(level));
}

QString shownTitleId(const std::optional<QuestStateModel>& questState)
{
    if (!questState || questState->selectedTitleId.isEmpty())
        return {};
    const QString& id = questState->selectedTitleId;
    const bool owned = std::any_of(questState->titles.cbegin(), questState->titles.cend(),
                                   [&id](const TitleDefinitionModel& title) { return title.id == id; });
    return owned ? id : QString();
}

QList<FameRow> fameRows(const QList<LocationModel>& locations, const std::optional<QuestStateModel>& questState)
{
    // std::map keeps the ids in plain code-unit order, as QString compares.
    std::map<QString, QString> names;
    for (const LocationModel& location : locations) {
        if (!location.regionId.isEmpty())
            names[location.regionId] = location.regionName.isEmpty() ? location.regionId : location.regionName;
    }
    QHash<QString, std::int64_t> fame;
    if (questState) {
        // Names are only filled in from here on: try_emplace leaves a name taken from a location
        // alone and gives an unknown region its id.
        if (!questState->currentRegionId.isEmpty())
            names.try_emplace(questState->currentRegionId, questState->currentRegionId);
        for (const RegionalFameModel& entry : questState->fame) {
            if (entry.regionId.isEmpty())
                continue;
            names.try_emplace(entry.regionId, entry.regionId);
            fame.insert(entry.regionId, entry.fame);
        }
        // Runs after the entries are read, so an entry for the current region wins over the
        // current fame.
        if (!questState->currentRegionId.isEmpty() && !fame.contains(questState->currentRegionId))
            fame.insert(questState->currentRegionId, questState->currentFame);
    }
    QList<FameRow> rows;
    rows.reserve(qsizetype(names.size()));
    for (const auto& [id, name] : names)
        rows.append({id, name, fame.value(id, 0)});
    return rows;
}

} // namespace ov
