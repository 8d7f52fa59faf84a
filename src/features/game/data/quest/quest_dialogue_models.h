#pragma once

#include "core/json/json.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace ov {

// The lines of one NPC. An empty NPC id stands for any NPC.
struct QuestNPCDialogueModel {
    QString npcId{};
    QStringList lines{};

    static QuestNPCDialogueModel fromJson(const Json& object);

    friend bool operator==(const QuestNPCDialogueModel&, const QuestNPCDialogueModel&) = default;
};

// A fame range in one region; both bounds are inclusive.
struct QuestDialogueFameConditionModel {
    QString regionId{};
    std::optional<std::int64_t> minimumFame{};
    std::optional<std::int64_t> maximumFame{};
    bool isNone = false; // imposes nothing

    // Takes any value: the text "none" gives the none condition, another
    // non-object a range without bounds on the empty region.
    static QuestDialogueFameConditionModel fromJson(const Json& value);

    friend bool operator==(const QuestDialogueFameConditionModel&, const QuestDialogueFameConditionModel&) = default;
};

// When a dialogue set applies.
struct QuestDialogueConditionModel {
    QString startRegionId{};
    QString excludedStartRegionId{};
    QString requiredTitleId{};
    std::optional<QuestDialogueFameConditionModel> fameCondition{};
    bool isNone = false; // never matches; marks the fallback set

    // Takes any value: the text "none" gives the none condition, another
    // non-object the empty condition, which matches everyone.
    static QuestDialogueConditionModel fromJson(const Json& value);

    bool matches(const QSet<QString>& ownedTitleIds, const QHash<QString, std::int64_t>& fameByRegion,
                 const QString& startRegionId) const;
    bool isEmpty() const;
    // A fame condition that is present and is not the none one.
    bool hasFameCondition() const;

    friend bool operator==(const QuestDialogueConditionModel&, const QuestDialogueConditionModel&) = default;
};

// One conditional dialogue set of an objective.
struct QuestDialogueSetModel {
    QString id{}; // sets are tried in id order
    QuestDialogueConditionModel condition{};
    QList<QuestNPCDialogueModel> lines{};
    QList<QuestNPCDialogueModel> afterLines{};
    QList<QuestNPCDialogueModel> acceptLines{};
    QList<QuestNPCDialogueModel> declineLines{};

    static QuestDialogueSetModel fromJson(const Json& object);

    friend bool operator==(const QuestDialogueSetModel&, const QuestDialogueSetModel&) = default;
};

// The dialogue of an objective: conditional sets (sent as an array) or the
// older single form (sent as an object) whose lines stand here directly.
struct QuestObjectiveDialoguesModel {
    QList<QuestNPCDialogueModel> lines{};
    QList<QuestNPCDialogueModel> afterLines{};
    QList<QuestNPCDialogueModel> acceptLines{};
    QList<QuestNPCDialogueModel> declineLines{};
    QList<QuestDialogueSetModel> sets{};

    // Takes any value; neither an array nor an object gives no lines at all.
    static QuestObjectiveDialoguesModel fromJson(const Json& value);

    // The set to show: region-and-fame sets before fame-only, region-only and
    // the rest, the lowest id first within each; then the fallback set.
    std::optional<QuestDialogueSetModel> selectFor(const QSet<QString>& ownedTitleIds,
                                                   const QHash<QString, std::int64_t>& fameByRegion,
                                                   const QString& startRegionId) const;

    friend bool operator==(const QuestObjectiveDialoguesModel&, const QuestObjectiveDialoguesModel&) = default;
};

} // namespace ov
