#pragma once

#include "core/json/json.h"
#include "features/game/data/quest/quest_definition_model.h"
#include "features/game/data/social/profile_models.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace ov {

// Progress of one quest.
struct QuestProgressModel {
    QString questId{};
    QString status{}; // "accepted" or "completed" matter to the screens
    QHash<QString, std::int64_t> objectiveCounts{}; // by objective id
    QStringList completedObjectiveIds{};
    std::int64_t completionCount = 0;

    static QuestProgressModel fromJson(const Json& object);

    // The count reached for `objectiveId`, 0 when none is stored.
    std::int64_t countFor(const QString& objectiveId) const;

    friend bool operator==(const QuestProgressModel&, const QuestProgressModel&) = default;
};

// A title: its id and the name shown with a character's name.
struct TitleDefinitionModel {
    QString id{};
    QString name{};

    static TitleDefinitionModel fromJson(const Json& object);

    friend bool operator==(const TitleDefinitionModel&, const TitleDefinitionModel&) = default;
};

// The player's whole quest state; a newer one replaces it whole.
struct QuestStateModel {
    QList<QuestDefinitionModel> available{}; // can be accepted now
    QList<QuestDefinitionModel> definitions{}; // the player's own quests
    QList<QuestProgressModel> progress{};
    QList<TitleDefinitionModel> titles{}; // owned
    QString selectedTitleId{};
    QString currentRegionId{};
    std::int64_t currentFame = 0;
    std::int64_t currentRank = 0;
    QList<RegionalFameModel> fame{};
    QList<FameRankingModel> rankings{};
    QString npcSubLocationId{};
    QList<TitleDefinitionModel> titleDefinitions{}; // every title
    QString startRegionId{};

    // One malformed part (an objective, a count) fails the whole state.
    static QuestStateModel fromJson(const Json& object);

    // The player's own definition first, then an offer with that id.
    std::optional<QuestDefinitionModel> definitionFor(const QString& questId) const;
    std::optional<QuestProgressModel> progressFor(const QString& questId) const;
    // The title's name from the definitions, then the owned titles, else the id.
    QString titleNameFor(const QString& titleId) const;
    // The selected title's name when the player owns it, else empty.
    QString selectedTitleName() const;

    friend bool operator==(const QuestStateModel&, const QuestStateModel&) = default;
};

} // namespace ov
