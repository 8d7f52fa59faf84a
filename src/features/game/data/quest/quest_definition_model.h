#pragma once

#include "core/json/json.h"
#include "features/game/data/quest/quest_dialogue_models.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace ov {

// One rewarded item.
struct QuestItemRewardModel {
    QString itemId{};
    std::int64_t quantity = 0;

    static QuestItemRewardModel fromJson(const Json& object);

    friend bool operator==(const QuestItemRewardModel&, const QuestItemRewardModel&) = default;
};

// What a quest pays out.
struct QuestRewardModel {
    std::int64_t battleExperience = 0;
    std::int64_t craftExperience = 0;
    std::int64_t silver = 0;
    std::int64_t fame = 0;
    QList<QuestItemRewardModel> items{};
    QStringList titleIds{};

    static QuestRewardModel fromJson(const Json& object);

    friend bool operator==(const QuestRewardModel&, const QuestRewardModel&) = default;
};

// An action of an objective.
struct QuestObjectiveActionModel {
    QString type{};
    QString itemId{};
    std::int64_t quantity = 0;

    static QuestObjectiveActionModel fromJson(const Json& object);

    friend bool operator==(const QuestObjectiveActionModel&, const QuestObjectiveActionModel&) = default;
};

// An item that an objective gives or takes.
struct QuestItemTransferModel {
    QString itemId{};
    std::int64_t quantity = 0;

    static QuestItemTransferModel fromJson(const Json& object);

    friend bool operator==(const QuestItemTransferModel&, const QuestItemTransferModel&) = default;
};

// One objective of a quest.
struct QuestObjectiveModel {
    QString id{};
    QString type{}; // "accept", "kill_monster", "visit_location", "visit_sublocation", "talk_npc", "deliver_item", "collect_item", "report"
    QString targetId{};
    std::int64_t requiredCount = 1;
    QString description{};
    QString trigger{};
    QString npcSubLocationId{};
    QStringList requiredObjectiveIds{}; // all of them first
    QStringList anyRequiredObjectiveIds{}; // any one of them first
    QList<QuestItemTransferModel> receiveItems{};
    QList<QuestItemTransferModel> deliverItems{};
    QStringList setFlags{};
    QStringList clearFlags{};
    QList<QuestObjectiveActionModel> actions{};
    QStringList dialogue{};
    std::optional<QuestObjectiveDialoguesModel> dialogues{};

    static QuestObjectiveModel fromJson(const Json& object);

    friend bool operator==(const QuestObjectiveModel&, const QuestObjectiveModel&) = default;
};

// One quest.
struct QuestDefinitionModel {
    QString id{};
    QString name{};
    std::int64_t serialNumber = 0;
    QString description{};
    // When the server names none, the first "accept" (or "report") objective
    // with an NPC sub-location supplies it.
    QString npcSubLocationId{};
    QString reportNpcSubLocationId{};
    std::int64_t requiredFame = 0;
    bool repeatable = false;
    bool canDecline = true;
    QList<QuestObjectiveModel> objectives{};
    QStringList requiredQuestIds{};
    QuestRewardModel reward{};

    static QuestDefinitionModel fromJson(const Json& object);

    friend bool operator==(const QuestDefinitionModel&, const QuestDefinitionModel&) = default;
};

} // namespace ov
