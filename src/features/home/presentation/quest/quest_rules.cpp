/*
 * Judges how far quest objectives have come and whether a quest may be resolved, from one quest
 * state and one bag list. Lookups go through two tables, one over progress and definitions and one
 * over summed bag quantities; each is filled at first use and not refreshed, so later changes to
 * the state go unseen. isQuestCompletable brings the parts together: it needs an accepted progress
 * record, then tests each objective by type. Reports go through their prerequisites and a trial
 * run on the bag, deliveries count carried items, and the rest rely on recorded counts.
 */
#include "features/home/presentation/quest/quest_rules.h"

#include "core/math/saturating_math.h"

#include <QVarLengthArray>

#include <algorithm>
#include <utility>

namespace ov {

using namespace Qt::StringLiterals;

namespace {

const QString kDeliverItem = u"deliver_item"_s;

// The prerequisite shape both prerequisite rules share: every required id
// passes and, when any are listed, one of the alternatives does.
template <typename Test>
bool prerequisitesPass(const QuestObjectiveModel& objective, Test passes)
{
    // An empty list of required ids passes, as all_of is true for no elements. With required a and
    // b and alternatives c and d, completing a, b and d is enough, while a, c and d is not.
    if (!std::all_of(objective.requiredObjectiveIds.begin(), objective.requiredObjectiveIds.end(), passes))
        return false;
    // any_of is false for an empty list, so without the isEmpty test an objective that lists no
    // alternatives could never pass.
    return objective.anyRequiredObjectiveIds.isEmpty()
        || std::any_of(objective.anyRequiredObjectiveIds.begin(), objective.anyRequiredObjectiveIds.end(), passes);
}

// Keeps the first value given for a key, as a search from the front finds it.
template <typename Value>
void insertFirst(QHash<QString, Value>& hash, const QString& key, Value value)
{
    // QHash::insert replaces the value of a key it already has, so without this test the last
    // record would win.
    if (!hash.contains(key))
        hash.insert(key, value);
}

// The result points into `records` and is valid only while that list stays unchanged.
template <typename Record>
const Record* firstWithId(const QList<Record>& records, QString Record::*key, const QString& id)
{
    for (const Record& record : records) {
        if (record.*key == id)
            return &record;
    }
    return nullptr;
}

} // namespace

bool isQuestAccepted(const QuestProgressModel* progress)
{
    return progress && progress->status == u"accepted";
}

bool isQuestDone(const QuestProgressModel* progress)
{
    // The two states can overlap: a quest taken again, with status "accepted" and a completion
    // count of 1, is both accepted and done.
    return progress && (progress->status == u"completed" || progress->completionCount > 0);
}

QuestRules::QuestRules(const QuestStateModel* questState, RecordList<InventoryItemModel> bag)
    : m_questState(questState), m_bag(std::move(bag))
{
}

bool QuestRules::isQuestObjectiveCompleted(const QuestProgressModel& progress, const QuestObjectiveModel& objective)
{
    // A listed id is enough whatever the count says. A required count of 0 is met by a count of 0.
    return progress.completedObjectiveIds.contains(objective.id)
        || progress.countFor(objective.id) >= objective.requiredCount;
}

bool QuestRules::isQuestObjectiveCompletedForPhase(const QuestProgressModel* progress,
                                                   const QuestObjectiveModel& objective)
{
    return progress && isQuestObjectiveCompleted(*progress, objective);
}

bool QuestRules::questObjectivePrerequisitesMet(const QuestProgressModel& progress,
                                                const QuestObjectiveModel& objective)
{
    return prerequisitesPass(objective,
                             [&](const QString& id) { return progress.completedObjectiveIds.contains(id); });
}

// Fills the table once and keeps pointers to the list elements, not copies. It writes a mutable
// member from a const method without a lock, so one view must not be shared between threads.
const QuestRules::StateIndex& QuestRules::stateIndex() const
{
    if (!m_stateIndex) {
        StateIndex index;
        // Without a quest state the table stays empty but is still stored, so lookups yield
        // nullptr or false and need no check of their own.
        if (m_questState) {
            for (const QuestProgressModel& progress : m_questState->progress)
                insertFirst(index.progress, progress.questId, &progress);
            // Must run before the loop over the available quests: insertFirst keeps the earlier
            // entry, which gives the player's own definition priority over an offer with the same
            // id.
            for (const QuestDefinitionModel& quest : m_questState->definitions)
                insertFirst(index.definitions, quest.id, &quest);
            for (const QuestDefinitionModel& quest : m_questState->available) {
                insertFirst(index.definitions, quest.id, &quest);
                // Recorded even if the definition was already known, so a quest in both lists
                // still counts as available.
                index.availableIds.insert(quest.id);
            }
        }
        m_stateIndex = std::move(index);
    }
    return *m_stateIndex;
}

const QuestProgressModel* QuestRules::progressFor(const QString& questId) const
{
    return stateIndex().progress.value(questId, nullptr);
}

const QuestDefinitionModel* QuestRules::definitionFor(const QString& questId) const
{
    return stateIndex().definitions.value(questId, nullptr);
}

bool QuestRules::isListedAsAvailable(const QString& questId) const
{
    return stateIndex().availableIds.contains(questId);
}

std::int64_t QuestRules::questObjectiveCount(const QuestDefinitionModel& quest,
                                             const QuestObjectiveModel& objective) const
{
    const QuestProgressModel* progress = progressFor(quest.id);
    return progress ? progress->countFor(objective.id) : 0;
}

std::int64_t QuestRules::questObjectiveAvailableCount(const QuestDefinitionModel& quest,
                                                      const QuestObjectiveModel& objective) const
{
    const QuestProgressModel* progress = progressFor(quest.id);
    const std::int64_t count = progress ? progress->countFor(objective.id) : 0;
    // Outside an accepted delivery the recorded count is returned as it is, not capped at the
    // required count.
    if (objective.type != kDeliverItem || !isQuestAccepted(progress))
        return count;
    // With 5 required, 2 recorded and 4 carried, the sum is 6 and the result 5. The saturating sum
    // keeps huge quantities from overflowing before the cap applies.
    return std::min(objective.requiredCount, saturatingAdd(count, carriedQuantity(objective.targetId)));
}

const QuestRules::BagTotals& QuestRules::bagTotals() const
{
    if (!m_bagTotals) {
        BagTotals totals;
        totals.byItemId.reserve(m_bag.size());
        for (const InventoryItemModel& item : m_bag) {
            // A new id starts at 0, so stacks of 3 and 4 of the same item add up to 7.
            std::int64_t& total = totals.byItemId[item.itemId];
            total = saturatingAdd(total, item.quantity);
        }
        // Runs after the summing, since only the total matters: stacks of -1 and 5 give 4, and the
        // item is not listed.
        for (auto it = totals.byItemId.cbegin(); it != totals.byItemId.cend(); ++it) {
            if (it.value() < 0)
                totals.negativeItemIds.append(it.key());
        }
        m_bagTotals = std::move(totals);
    }
    return *m_bagTotals;
}

std::int64_t QuestRules::carriedQuantity(const QString& itemId) const
{
    return bagTotals().byItemId.value(itemId, 0);
}

bool QuestRules::questObjectiveCanProgress(const QuestObjectiveModel& objective) const
{
    // Only the items the objective touches can change; every other item
    // keeps the bag's total. The touched ones start from that total and take
    // each effect in turn, so a saturated sum lands where one running map
    // over the whole bag would put it.
    const BagTotals& totals = bagTotals();
    QVarLengthArray<std::pair<QString, std::int64_t>, 8> touched;
    // Finds or starts the running balance of one item. The reference holds only until the next
    // append, which may move the entries, so add and take use it at once.
    const auto balance = [&](const QString& itemId) -> std::int64_t& {
        for (auto& entry : touched) {
            if (entry.first == itemId)
                return entry.second;
        }
        touched.append({itemId, totals.byItemId.value(itemId, 0)});
        return touched.back().second;
    };
    const auto add = [&](const QString& itemId, std::int64_t quantity) {
        std::int64_t& value = balance(itemId);
        value = saturatingAdd(value, quantity);
    };
    const auto take = [&](const QString& itemId, std::int64_t quantity) {
        std::int64_t& value = balance(itemId);
        value = saturatingSubtract(value, quantity);
    };

    // Only the final balances are judged, so a dip along the way does no harm. With 1 carried, 2
    // received and 3 delivered, the balance goes 1, 3, 0 and passes; with 4 delivered it ends at
    // -1 and fails.
    for (const QuestItemTransferModel& received : objective.receiveItems)
        add(received.itemId, received.quantity);
    // Action types other than these two leave the balances alone.
    for (const QuestObjectiveActionModel& action : objective.actions) {
        if (action.type == u"grant_item")
            add(action.itemId, action.quantity);
        else if (action.type == u"consume_item")
            take(action.itemId, action.quantity);
    }
    for (const QuestItemTransferModel& delivered : objective.deliverItems)
        take(delivered.itemId, delivered.quantity);
    // The target and required count stand in for a delivery list only when there is none;
    // otherwise the same items could be taken twice.
    if (objective.type == kDeliverItem && objective.deliverItems.isEmpty() && !objective.targetId.isEmpty())
        take(objective.targetId, objective.requiredCount);

    for (const auto& entry : touched) {
        if (entry.second < 0)
            return false;
    }
    // An item whose total is below 0 blocks progress unless the objective touches it, in which
    // case the loop above has judged its new balance. A total of -2 that receives 3 ends at 1 and
    // passes.
    for (const QString& itemId : totals.negativeItemIds) {
        const bool mended = std::any_of(touched.begin(), touched.end(),
                                        [&](const auto& entry) { return entry.first == itemId; });
        if (!mended)
            return false;
    }
    return true;
}

bool QuestRules::questReportPrerequisitesMet(const QuestDefinitionModel& quest, const QuestProgressModel& progress,
                                             const QuestObjectiveModel& objective) const
{
    // Takes the completed ids first, then falls back to the bag. An id that names no objective of
    // this quest fails.
    const auto isCompleted = [&](const QString& id) {
        if (progress.completedObjectiveIds.contains(id))
            return true;
        const QuestObjectiveModel* prerequisite = firstWithId(quest.objectives, &QuestObjectiveModel::id, id);
        if (!prerequisite)
            return false;
        // Only a plain delivery may be handed over with the report itself.
        if (prerequisite->type != kDeliverItem || !prerequisite->trigger.isEmpty()
            || !prerequisite->npcSubLocationId.isEmpty())
            return false;
        // A delivery of 5 with 2 recorded and 3 carried passes here although its id is not yet
        // listed as completed.
        return questObjectiveAvailableCount(quest, *prerequisite) >= prerequisite->requiredCount;
    };
    return prerequisitesPass(objective, isCompleted);
}

bool QuestRules::isQuestCompletable(const QuestDefinitionModel& quest) const
{
    const QuestProgressModel* progress = progressFor(quest.id);
    if (!isQuestAccepted(progress))
        return false;
    // An accepted quest without objectives is completable, as all_of holds for an empty list.
    return std::all_of(quest.objectives.begin(), quest.objectives.end(), [&](const QuestObjectiveModel& objective) {
        if (objective.type == u"report") {
            if (!questReportPrerequisitesMet(quest, *progress, objective))
                return false;
            // A report already completed skips the trial on the bag, so its item effects are not
            // asked for a second time.
            return isQuestObjectiveCompleted(*progress, objective) || questObjectiveCanProgress(objective);
        }
        if (objective.type == kDeliverItem)
            return questObjectiveAvailableCount(quest, objective) >= objective.requiredCount;
        return questObjectiveCount(quest, objective) >= objective.requiredCount;
    });
}

// An explicit trigger decides alone, and the type is looked at only when there is none. A "step"
// with a place but another trigger therefore does not react to talk.
bool QuestRules::questObjectiveTriggersOnNpcTalk(const QuestObjectiveModel& objective)
{
    if (!objective.trigger.isEmpty())
        return objective.trigger == u"on_talk_npc";
    if (objective.type == u"step")
        return !objective.npcSubLocationId.isEmpty();
    if (objective.type == kDeliverItem)
        return !objective.npcSubLocationId.isEmpty() || questObjectiveHasCompletionActions(objective);
    if (objective.type == u"talk_npc")
        return questObjectiveHasCompletionActions(objective);
    return false;
}

bool QuestRules::questObjectiveHasCompletionActions(const QuestObjectiveModel& objective)
{
    // `dialogues` counts as soon as it is set, even if what it holds is empty, unlike the fields
    // before it.
    return !objective.receiveItems.isEmpty() || !objective.deliverItems.isEmpty() || !objective.setFlags.isEmpty()
        || !objective.clearFlags.isEmpty() || !objective.actions.isEmpty() || !objective.dialogue.isEmpty()
        || objective.dialogues.has_value();
}

} // namespace ov
