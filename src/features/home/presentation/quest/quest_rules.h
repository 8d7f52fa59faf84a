#pragma once

#include "features/game/data/item/record_list.h"
#include "features/game/data/item/inventory_item_model.h"
#include "features/game/data/quest/quest_state_model.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <cstdint>
#include <optional>

namespace ov {

// Under way: the progress record says "accepted".
bool isQuestAccepted(const QuestProgressModel* progress);
// Resolved at least once: "completed", or a completion count above 0.
bool isQuestDone(const QuestProgressModel* progress);

// The client's own reading of the quest state: when an objective counts as
// done, whether the bag lets it progress, which counts are shown and whether
// a quest may be resolved now. The server decides every outcome; these rules
// only decide what the screens offer, enable and show.
//
// A view over live values: build one for each rebuild with the current quest
// state (none when the session has none) and bag display list, and drop it
// afterwards. The quest state must outlive the view and stay as it is
// meanwhile.
class QuestRules {
public:
    QuestRules(const QuestStateModel* questState, RecordList<InventoryItemModel> bag);

    const QuestStateModel* questState() const { return m_questState; }

    // Listed as completed, or its count has reached the required count.
    static bool isQuestObjectiveCompleted(const QuestProgressModel& progress, const QuestObjectiveModel& objective);
    // As above, but never completed without a progress record.
    static bool isQuestObjectiveCompletedForPhase(const QuestProgressModel* progress,
                                                  const QuestObjectiveModel& objective);
    // Judged by the completed ids alone, never by counts.
    static bool questObjectivePrerequisitesMet(const QuestProgressModel& progress,
                                               const QuestObjectiveModel& objective);

    // The objective's count in the quest's progress; 0 without one.
    std::int64_t questObjectiveCount(const QuestDefinitionModel& quest, const QuestObjectiveModel& objective) const;
    // The count, but a delivery of an accepted quest also counts what the bag
    // holds of its target, up to the required count.
    std::int64_t questObjectiveAvailableCount(const QuestDefinitionModel& quest,
                                              const QuestObjectiveModel& objective) const;

    // Whether the bag bears the objective's item effects: nothing it gives,
    // takes or hands over may leave an item below 0.
    bool questObjectiveCanProgress(const QuestObjectiveModel& objective) const;

    // Like questObjectivePrerequisitesMet, but an open plain delivery (no
    // trigger, no place) counts as done once the bag holds its items.
    bool questReportPrerequisitesMet(const QuestDefinitionModel& quest, const QuestProgressModel& progress,
                                     const QuestObjectiveModel& objective) const;
    // Whether the quest may be resolved now (accepted, every objective done).
    bool isQuestCompletable(const QuestDefinitionModel& quest) const;

    static bool questObjectiveTriggersOnNpcTalk(const QuestObjectiveModel& objective);
    static bool questObjectiveHasCompletionActions(const QuestObjectiveModel& objective);

    // The first progress record of the quest, or nullptr. Points into the
    // quest state.
    const QuestProgressModel* progressFor(const QString& questId) const;
    // The player's own definition first, then an offer; nullptr for none.
    // Points into the quest state.
    const QuestDefinitionModel* definitionFor(const QString& questId) const;
    // Whether the quest state lists the quest among those to accept.
    bool isListedAsAvailable(const QString& questId) const;

    // The summed quantity of the bag's stacks of `itemId`.
    std::int64_t carriedQuantity(const QString& itemId) const;

private:
    // Lookups made on first use: one view serves one rebuild, during which
    // neither the bag nor the quest state changes.
    struct BagTotals {
        QHash<QString, std::int64_t> byItemId;
        QList<QString> negativeItemIds; // a broken stack count
    };
    struct StateIndex {
        QHash<QString, const QuestProgressModel*> progress; // the first record of each quest
        QHash<QString, const QuestDefinitionModel*> definitions;
        QSet<QString> availableIds;
    };
    const BagTotals& bagTotals() const;
    const StateIndex& stateIndex() const;

    const QuestStateModel* m_questState;
    RecordList<InventoryItemModel> m_bag;
    mutable std::optional<BagTotals> m_bagTotals;
    mutable std::optional<StateIndex> m_stateIndex;
};

} // namespace ov
