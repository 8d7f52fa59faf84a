/*
 * Works out, from the quest state, the bag and the lines pushed by the server, which quest lines
 * an NPC speaks in a room and whether a tap on it concerns a quest. The constructor turns titles
 * and fame into lookups that selectedSet uses to choose an objective's dialogue set. On top of
 * that, the NPC's quests are gathered once, filtered by progress and room, and dialogueForNpc asks
 * the sources in a fixed order until one yields lines. The const methods fill mutable caches on
 * first use, so one view must not be asked from two threads at once.
 */
#include "features/home/presentation/quest/npc_quest_dialogue.h"

#include <algorithm>
#include <array>
#include <utility>

namespace ov {

using namespace Qt::StringLiterals;

namespace {

const QString kReport = u"report"_s;

// Where the quest is reported: its report NPC's room, else where it is given.
const QString& reportPlace(const QuestDefinitionModel& quest)
{
    // The choice is made per quest, so an objective's own room plays no part. With a giver in room
    // A and no report room the answer is A; with report room B it is B.
    return quest.reportNpcSubLocationId.isEmpty() ? quest.npcSubLocationId : quest.reportNpcSubLocationId;
}

bool hasObjectiveAt(const QuestDefinitionModel& quest, const QString& subLocationId)
{
    // Progress is not looked at, so a completed objective counts as much as an open one.
    return std::any_of(quest.objectives.begin(), quest.objectives.end(),
                       [&](const QuestObjectiveModel& objective) { return objective.npcSubLocationId == subLocationId; });
}

bool anyLineFor(const QList<QuestNPCDialogueModel>& groups, const QString& npcId)
{
    // Tests the address of a group and not its content: a matching group with no lines still
    // counts as speaking.
    return std::any_of(groups.begin(), groups.end(), [&](const QuestNPCDialogueModel& line) {
        return NpcQuestDialogue::questDialogueMatchesNpc(line, npcId);
    });
}

bool setSpeaksTo(const QuestDialogueSetModel& set, const QString& npcId)
{
    // Accept and decline lines count here although questDialogueLinesFor reads neither, so a quest
    // may speak to the NPC and still yield no lines there.
    return anyLineFor(set.lines, npcId) || anyLineFor(set.afterLines, npcId) || anyLineFor(set.acceptLines, npcId)
        || anyLineFor(set.declineLines, npcId);
}

bool dealsWith(const NPCModel& npc, const QString& questId)
{
    // An NPC that lists no quest ids is not tied to certain quests: it deals with every one.
    return npc.questIds.isEmpty() || npc.questIds.contains(questId);
}

// Quests by id in the order first met; a later record with a known id
// replaces the earlier one in its place.
class OrderedQuests {
public:
    // Keeps the address of the record, so the argument must live on in the quest state and must
    // not be a temporary. Putting A, B and then a newer A gives the newer A followed by B.
    void put(const QuestDefinitionModel& quest)
    {
        const auto known = m_positions.constFind(quest.id);
        if (known != m_positions.cend()) {
            m_quests[*known] = &quest;
            return;
        }
        // The size before the append is the index the quest is about to get, so these two steps
        // must stay in this order.
        m_positions.insert(quest.id, m_quests.size());
        m_quests.append(&quest);
    }

    QList<const QuestDefinitionModel*> values() const { return m_quests; }

private:
    QList<const QuestDefinitionModel*> m_quests;
    QHash<QString, qsizetype> m_positions;
};

} // namespace

bool isTownGuideRoom(const QString& subLocationId)
{
    // Built on the first call and shared by all later ones.
    static const std::array<QString, 3> kGuideRooms{
        u"sande-town-guide-room"_s, u"ender-town-guide-room"_s, u"magia-town-guide-room"_s};
    return std::find(kGuideRooms.begin(), kGuideRooms.end(), subLocationId) != kGuideRooms.end();
}

// One line group collected while choosing a quest's lines.
struct NpcQuestDialogue::DialogueEntry {
    bool after; // from the after-lines of a report objective
    // A copy of the group's lines, so it stays valid when the set it came from lived in a scratch
    // value that is gone by then.
    QStringList lines;
    // Points into the quest being asked about, so entries must not outlive that call.
    const QuestObjectiveModel* objective;
};

// The rules are built from m_input and not from the parameter, which has been moved from by then.
// This needs m_input to be declared before m_rules, as members are initialised in declaration
// order.
NpcQuestDialogue::NpcQuestDialogue(NpcQuestDialogueInput input)
    : m_input(std::move(input)), m_rules(m_input.questState, m_input.bag)
{
    if (const QuestStateModel* state = m_input.questState) {
        for (const TitleDefinitionModel& title : state->titles)
            m_ownedTitleIds.insert(title.id);
        for (const RegionalFameModel& fame : state->fame)
            m_fameByRegion.insert(fame.regionId, fame.fame); // a later entry wins
        m_startRegionId = state->startRegionId;
    }
}

// The pointer returned leads either into m_selections, which lives as long as the view, or into
// `scratch`. The caller must therefore keep `scratch` alive while it uses the set.
const QuestDialogueSetModel* NpcQuestDialogue::selectedSet(
    const std::optional<QuestObjectiveDialoguesModel>& dialogues, std::optional<QuestDialogueSetModel>& scratch) const
{
    if (!dialogues)
        return nullptr;
    // The first call registers the address of every dialogues object in the quest state without
    // choosing a set for it. The choice waits until that objective is asked about.
    if (!m_selectionsListed) {
        m_selectionsListed = true;
        if (const QuestStateModel* state = m_input.questState) {
            for (const auto* quests : {&state->definitions, &state->available}) {
                for (const QuestDefinitionModel& quest : *quests) {
                    for (const QuestObjectiveModel& objective : quest.objectives) {
                        if (objective.dialogues)
                            m_selections.try_emplace(&*objective.dialogues);
                    }
                }
            }
        }
    }
    // The lookup goes by address, not by content: a copy of an objective's dialogues is not found
    // and is chosen for again. Such an address is not added to the map, because a later object
    // could sit at the same place and would get the wrong set.
    const auto known = m_selections.find(&*dialogues);
    if (known == m_selections.end()) {
        scratch = dialogues->selectFor(m_ownedTitleIds, m_fameByRegion, m_startRegionId);
        return scratch ? &*scratch : nullptr;
    }
    Selection& selection = known->second;
    // A separate flag is needed because the choice may yield no set. That outcome is remembered
    // too and not worked out again.
    if (!selection.made) {
        selection.set = dialogues->selectFor(m_ownedTitleIds, m_fameByRegion, m_startRegionId);
        selection.made = true;
    }
    return selection.set ? &*selection.set : nullptr;
}

std::optional<QuestDialogueSetModel> NpcQuestDialogue::selectedQuestDialogueSetFor(
    const std::optional<QuestObjectiveDialoguesModel>& dialogues) const
{
    std::optional<QuestDialogueSetModel> scratch;
    const QuestDialogueSetModel* set = selectedSet(dialogues, scratch);
    // Copies the set out, since `scratch` ends with this call and a pointer into it would dangle.
    return set ? std::optional(*set) : std::nullopt;
}

bool NpcQuestDialogue::questDialogueMatchesNpc(const QuestNPCDialogueModel& line, const QString& npcId)
{
    // A line for "a" is heard by "a" and by an NPC with an empty id, but not by "b".
    return line.npcId.isEmpty() || npcId.isEmpty() || line.npcId == npcId;
}

bool NpcQuestDialogue::hasQuestDialogueForNpc(const std::optional<QuestObjectiveDialoguesModel>& dialogues,
                                              const QString& npcId) const
{
    std::optional<QuestDialogueSetModel> scratch;
    const QuestDialogueSetModel* set = selectedSet(dialogues, scratch);
    // No set chosen means no dialogue, even if another set of the same objective would address
    // this NPC.
    return set && setSpeaksTo(*set, npcId);
}

bool NpcQuestDialogue::hasQuestDialogueForNpc(const QuestDefinitionModel& quest, const QString& npcId) const
{
    return std::any_of(quest.objectives.begin(), quest.objectives.end(), [&](const QuestObjectiveModel& objective) {
        return hasQuestDialogueForNpc(objective.dialogues, npcId);
    });
}

NpcQuestDialogue::NpcQuests& NpcQuestDialogue::npcQuests(const NPCModel& npc) const
{
    // One NPC is remembered at a time, and a changed list of quest ids counts as another NPC. The
    // reference returned is good until the next call for a different NPC, which overwrites the
    // entry.
    if (m_npcQuests && m_npcQuests->npcId == npc.id && m_npcQuests->questIds == npc.questIds)
        return *m_npcQuests;
    OrderedQuests quests;
    if (const QuestStateModel* state = m_input.questState) {
        if (npc.questIds.isEmpty()) {
            for (const QuestDefinitionModel& quest : state->definitions)
                quests.put(quest);
            // The available quests come second, so for an id in both lists the available record
            // wins but keeps the place of the definition.
            for (const QuestDefinitionModel& quest : state->available)
                quests.put(quest);
        } else {
            // The NPC's own order of ids decides the order of its quests. Ids without a definition
            // are passed over.
            for (const QString& questId : npc.questIds) {
                if (const QuestDefinitionModel* quest = m_rules.definitionFor(questId))
                    quests.put(*quest);
            }
        }
    }
    // The filtered list starts unset, so questDefinitionsForNpc works it out again for the new
    // NPC.
    m_npcQuests = NpcQuests{npc.id, npc.questIds, quests.values(), std::nullopt};
    return *m_npcQuests;
}

QList<const QuestDefinitionModel*> NpcQuestDialogue::questCandidateDefinitionsForNpc(const NPCModel& npc) const
{
    return npcQuests(npc).candidates;
}

QList<const QuestDefinitionModel*> NpcQuestDialogue::questDefinitionsForNpc(const NPCModel& npc) const
{
    // Holding this reference during the filtering works because hasQuestDialogueForNpc never calls
    // npcQuests, so the entry cannot be replaced meanwhile.
    NpcQuests& quests = npcQuests(npc);
    if (!quests.withDialogue) {
        // Filters a copy, as the unfiltered candidates are still needed by the methods that ignore
        // dialogue.
        QList<const QuestDefinitionModel*> speaking = quests.candidates;
        speaking.removeIf([&](const QuestDefinitionModel* quest) { return !hasQuestDialogueForNpc(*quest, npc.id); });
        quests.withDialogue = speaking;
    }
    return *quests.withDialogue;
}

const QuestDefinitionModel* NpcQuestDialogue::acceptedQuestWithObjectiveAtNpc(const NPCModel& npc,
                                                                             const QString& subLocationId) const
{
    // The first match in candidate order is the answer, and callers look at no other quest with an
    // objective here.
    for (const QuestDefinitionModel* quest : questCandidateDefinitionsForNpc(npc)) {
        if (isQuestAccepted(m_rules.progressFor(quest->id)) && hasObjectiveAt(*quest, subLocationId))
            return quest;
    }
    return nullptr;
}

bool NpcQuestDialogue::hasPendingNpcTalkObjective(const NPCModel& npc, const QString& subLocationId) const
{
    for (const QuestDefinitionModel* quest : questCandidateDefinitionsForNpc(npc)) {
        const QuestProgressModel* progress = m_rules.progressFor(quest->id);
        // The dereferences of `progress` below rely on this test turning away a quest without
        // progress.
        if (!isQuestAccepted(progress))
            continue;
        for (const QuestObjectiveModel& objective : quest->objectives) {
            // All four conditions must hold for the same objective. One whose prerequisites are
            // unmet does not wait here yet, so it holds back neither the report nor the
            // in-progress lines.
            if (objective.npcSubLocationId == subLocationId
                && !QuestRules::isQuestObjectiveCompleted(*progress, objective)
                && QuestRules::questObjectivePrerequisitesMet(*progress, objective)
                && QuestRules::questObjectiveTriggersOnNpcTalk(objective))
                return true;
        }
    }
    return false;
}

const QuestDefinitionModel* NpcQuestDialogue::acceptedQuestFor(const NPCModel& npc,
                                                              const QString& subLocationId) const
{
    if (hasPendingNpcTalkObjective(npc, subLocationId))
        return nullptr; // talking comes first
    // Once an accepted quest has an objective here, it alone decides. If it is reported in another
    // room the answer is none, and the progress list below is not searched for a second quest.
    if (const QuestDefinitionModel* quest = acceptedQuestWithObjectiveAtNpc(npc, subLocationId))
        return reportPlace(*quest) == subLocationId ? quest : nullptr;
    if (!m_input.questState)
        return nullptr;
    // Reached when none of the NPC's accepted quests has an objective here: a quest may still be
    // reported in this room without one. The order of the progress records decides between
    // several.
    for (const QuestProgressModel& progress : m_input.questState->progress) {
        if (progress.status != u"accepted" || !dealsWith(npc, progress.questId))
            continue;
        const QuestDefinitionModel* quest = m_rules.definitionFor(progress.questId);
        if (quest && reportPlace(*quest) == subLocationId)
            return quest;
    }
    return nullptr;
}

const QuestDefinitionModel* NpcQuestDialogue::inProgressQuestDialogueForNpc(const NPCModel& npc,
                                                                           const QString& subLocationId) const
{
    if (!m_input.questState || hasPendingNpcTalkObjective(npc, subLocationId))
        return nullptr;
    QList<const QuestDefinitionModel*> quests;
    if (const QuestDefinitionModel* quest = acceptedQuestWithObjectiveAtNpc(npc, subLocationId))
        quests.append(quest);
    else
        quests = questDefinitionsForNpc(npc);

    // Looks at the plain lines alone. After, accept and decline lines do not make a report count
    // as in progress.
    const auto speaksHere = [&](const QuestObjectiveModel& objective) {
        std::optional<QuestDialogueSetModel> scratch;
        const QuestDialogueSetModel* set = selectedSet(objective.dialogues, scratch);
        return set && anyLineFor(set->lines, npc.id);
    };
    for (const QuestDefinitionModel* quest : quests) {
        const QuestProgressModel* progress = m_rules.progressFor(quest->id);
        if (!isQuestAccepted(progress))
            continue;
        for (const QuestObjectiveModel& objective : quest->objectives) {
            if (objective.type == kReport && objective.npcSubLocationId == subLocationId
                && !QuestRules::isQuestObjectiveCompleted(*progress, objective)
                && QuestRules::questObjectivePrerequisitesMet(*progress, objective)
                && m_rules.questObjectiveCanProgress(objective) && speaksHere(objective))
                return quest;
        }
    }
    return nullptr;
}

bool NpcQuestDialogue::hasUnresolvedQuestObjectiveAtNpc(const NPCModel& npc, const QString& subLocationId) const
{
    const QuestStateModel* state = m_input.questState;
    // In a guide room nothing counts as unresolved, so accepted quests do not hold back the offers
    // there.
    if (!state || isTownGuideRoom(subLocationId))
        return false;
    // Goes by quest id, so the progress and the definition are looked up afresh and the record in
    // the list being walked serves just for its id.
    const auto unresolvedHere = [&](const QString& questId) {
        if (!isQuestAccepted(m_rules.progressFor(questId)))
            return false;
        const QuestDefinitionModel* quest = m_rules.definitionFor(questId);
        return quest && hasObjectiveAt(*quest, subLocationId);
    };
    if (!npc.questIds.isEmpty())
        return std::any_of(npc.questIds.begin(), npc.questIds.end(), unresolvedHere);
    // An id met twice gives the same answer twice, so none is skipped.
    for (const auto* quests : {&state->definitions, &state->available}) {
        for (const QuestDefinitionModel& quest : *quests) {
            if (unresolvedHere(quest.id))
                return true;
        }
    }
    return false;
}

QList<const QuestDefinitionModel*> NpcQuestDialogue::availableQuestOffersFor(const NPCModel& npc,
                                                                             const QString& subLocationId) const
{
    const QuestStateModel* state = m_input.questState;
    // Offers need the quest state to be for this very room. An accepted quest with an objective
    // here blocks them all, even when that objective is done, until the quest is no longer
    // accepted.
    if (!state || state->npcSubLocationId != subLocationId || hasUnresolvedQuestObjectiveAtNpc(npc, subLocationId))
        return {};
    QList<const QuestDefinitionModel*> offers;
    for (const QuestDefinitionModel& quest : state->available) {
        // The pointers lead into the available list itself, and its order is the order of the
        // offers.
        if (quest.npcSubLocationId == subLocationId && dealsWith(npc, quest.id)
            && !m_input.handledQuestOfferIds.contains(quest.id))
            offers.append(&quest);
    }
    return offers;
}

const QuestDefinitionModel* NpcQuestDialogue::firstQuestOfferFor(const NPCModel& npc,
                                                                const QString& subLocationId) const
{
    const QList<const QuestDefinitionModel*> offers = availableQuestOffersFor(npc, subLocationId);
    return offers.isEmpty() ? nullptr : offers.first();
}

QStringList NpcQuestDialogue::questDialogueLinesFor(const QuestDefinitionModel& quest,
                                                    const QuestProgressModel* progress, const QString& npcId,
                                                    bool isOffer) const
{
    // Works in two passes: first every group that matches the NPC is collected in objective order,
    // then the quest's phase decides which one is spoken. A single group is returned; groups are
    // never joined.
    QList<DialogueEntry> entries;
    for (const QuestObjectiveModel& objective : quest.objectives) {
        std::optional<QuestDialogueSetModel> scratch;
        const QuestDialogueSetModel* set = selectedSet(objective.dialogues, scratch);
        if (!set)
            continue;
        for (const QuestNPCDialogueModel& group : set->lines) {
            if (questDialogueMatchesNpc(group, npcId))
                entries.append({false, group.lines, &objective});
        }
        // After-lines are gathered for report objectives alone, behind the plain lines of the same
        // objective. The backward walks below rely on this order to meet the latest group first.
        if (objective.type == kReport) {
            for (const QuestNPCDialogueModel& group : set->afterLines) {
                if (questDialogueMatchesNpc(group, npcId))
                    entries.append({true, group.lines, &objective});
            }
        }
    }
    if (entries.isEmpty())
        return {};

    // Decided before progress is read, so an offer may come with null progress. A done quest that
    // is offered again speaks its accept objective here and not its after-lines.
    if (isOffer) {
        for (const DialogueEntry& entry : entries) {
            if (entry.objective->type == u"accept" && !entry.lines.isEmpty())
                return entry.lines;
        }
        return {};
    }

    if (isQuestDone(progress)) {
        // Walks backwards so that the last report speaks: with after-lines on reports r1 and r2,
        // those of r2 are returned.
        for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
            if (it->after && it->objective->type == kReport && !it->lines.isEmpty())
                return it->lines;
        }
        return {};
    }

    if (!isQuestAccepted(progress))
        return {};
    const auto completed = [&](const DialogueEntry& entry) {
        return QuestRules::isQuestObjectiveCompleted(*progress, *entry.objective);
    };
    const auto open = [&](const DialogueEntry& entry) {
        return !completed(entry) && QuestRules::questObjectivePrerequisitesMet(*progress, *entry.objective);
    };
    // An open objective the bag cannot bear silences the whole quest.
    for (const DialogueEntry& entry : entries) {
        // Runs over all entries before any line is chosen, so one blocked objective also silences
        // a completed report. An objective that gave no entry for this NPC is not checked.
        if (open(entry) && !m_rules.questObjectiveCanProgress(*entry.objective))
            return {};
    }
    // A completed report goes before an open one, and the last completed one wins. With r1
    // completed and r2 open, the lines of r1 are spoken.
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        if (!it->after && it->objective->type == kReport && completed(*it) && !it->lines.isEmpty())
            return it->lines;
    }
    // Walks forwards, unlike the loop above: among open reports the first with lines speaks.
    for (const DialogueEntry& entry : entries) {
        if (!entry.after && entry.objective->type == kReport && open(entry)
            && m_rules.questObjectiveCanProgress(*entry.objective) && !entry.lines.isEmpty())
            return entry.lines;
    }
    return {};
}

QStringList NpcQuestDialogue::dialogueForNpc(const NPCModel& npc, const QString& subLocationId) const
{
    // The server's own lines for this room win over every rule here.
    if (!m_input.questObjectiveDialogue.isEmpty() && m_input.questObjectiveDialogueSubLocationId == subLocationId)
        return m_input.questObjectiveDialogue;
    // Comes after the pushed lines, so those are spoken even in a guide room.
    if (isTownGuideRoom(subLocationId) || !m_input.questState)
        return npc.dialogue;

    // A missing quest gives no lines, just like a quest with nothing to say, so each step below
    // falls through to the next in both cases.
    const auto linesOf = [&](const QuestDefinitionModel* quest, bool isOffer) {
        return quest ? questDialogueLinesFor(*quest, m_rules.progressFor(quest->id), npc.id, isOffer) : QStringList();
    };
    if (QStringList lines = linesOf(inProgressQuestDialogueForNpc(npc, subLocationId), false); !lines.isEmpty())
        return lines;
    if (QStringList lines = linesOf(acceptedQuestFor(npc, subLocationId), false); !lines.isEmpty())
        return lines;
    // An accepted quest with an objective here has nothing to say at this point. Stopping with the
    // NPC's own lines keeps it from offering or recalling other quests meanwhile.
    if (hasUnresolvedQuestObjectiveAtNpc(npc, subLocationId))
        return npc.dialogue;
    // An offer without accept lines is passed over, so the lines may belong to a later offer than
    // the one firstQuestOfferFor returns.
    for (const QuestDefinitionModel* offer : availableQuestOffersFor(npc, subLocationId)) {
        if (QStringList lines = linesOf(offer, true); !lines.isEmpty())
            return lines;
    }
    // Last resort, without regard to the room: a listed quest speaks as an offer, and a done one
    // that is not listed speaks its after-lines. A quest that is neither yields nothing and the
    // search goes on.
    for (const QuestDefinitionModel* quest : questDefinitionsForNpc(npc)) {
        if (isQuestAccepted(m_rules.progressFor(quest->id)))
            continue;
        if (QStringList lines = linesOf(quest, m_rules.isListedAsAvailable(quest->id)); !lines.isEmpty())
            return lines;
    }
    return npc.dialogue;
}

bool NpcQuestDialogue::hasQuestInteractionFor(const NPCModel& npc, const QString& subLocationId) const
{
    if (!m_input.questState)
        return false;
    if (hasPendingNpcTalkObjective(npc, subLocationId))
        return true;
    // This quest settles the answer either way; the wider test of all candidates below is not
    // reached.
    if (const QuestDefinitionModel* quest = acceptedQuestWithObjectiveAtNpc(npc, subLocationId)) {
        if (reportPlace(*quest) == subLocationId)
            return true;
        const QuestProgressModel* progress = m_rules.progressFor(quest->id);
        if (!progress)
            return false;
        // Prerequisites are not asked for, so an objective that cannot be worked on yet still
        // makes the tap about quests.
        return std::any_of(quest->objectives.begin(), quest->objectives.end(), [&](const QuestObjectiveModel& objective) {
            return objective.npcSubLocationId == subLocationId
                && !QuestRules::isQuestObjectiveCompleted(*progress, objective);
        });
    }
    // Tests one quest when no accepted quest has an objective here. An accepted quest given in
    // room A and reported in room B passes in both.
    const auto passes = [&](const QuestDefinitionModel* quest) {
        const QuestProgressModel* progress = m_rules.progressFor(quest->id);
        // A done quest that can be repeated goes on to the tests below, where being listed as
        // available can let it pass.
        if (isQuestDone(progress) && !quest->repeatable)
            return false;
        const bool givenHere = quest->npcSubLocationId == subLocationId;
        const bool reportedHere = reportPlace(*quest) == subLocationId;
        const bool objectiveHere = hasObjectiveAt(*quest, subLocationId);
        if (!givenHere && !reportedHere && !objectiveHere && !hasQuestDialogueForNpc(*quest, npc.id))
            return false;
        if (givenHere && m_rules.isListedAsAvailable(quest->id))
            return true;
        return isQuestAccepted(progress) && (reportedHere || givenHere || objectiveHere);
    };
    const QList<const QuestDefinitionModel*> candidates = questCandidateDefinitionsForNpc(npc);
    return std::any_of(candidates.begin(), candidates.end(), passes);
}

// Builds one part per quest with dialogue for the NPC, parted by bars, with its objectives parted
// by commas. Quest q1, accepted, with open objective o1, set s1 and a count of 2 gives
// "q1:before:o1:s1:before:2".
QString NpcQuestDialogue::questDialoguePhaseKeyForNpc(const NPCModel* npc, const QString& subLocationId) const
{
    if (!npc || subLocationId.isEmpty() || !m_input.questState)
        return {};
    QStringList questParts;
    for (const QuestDefinitionModel* quest : questDefinitionsForNpc(*npc)) {
        const QuestProgressModel* progress = m_rules.progressFor(quest->id);
        // Offered and accepted share one phase, so accepting a quest does not change this word;
        // the key then changes through the objectives' parts.
        QString phase = u"none"_s;
        if (isQuestDone(progress))
            phase = u"after"_s;
        else if (isQuestAccepted(progress) || m_rules.isListedAsAvailable(quest->id))
            phase = u"before"_s;

        QStringList objectiveParts;
        for (const QuestObjectiveModel& objective : quest->objectives) {
            std::optional<QuestDialogueSetModel> scratch;
            const QuestDialogueSetModel* set = selectedSet(objective.dialogues, scratch);
            // An objective that has nothing for this NPC stays out of the key, so progress on it
            // does not send the lines back to the start.
            if (!set || !setSpeaksTo(*set, npc->id))
                continue;
            const bool completed = QuestRules::isQuestObjectiveCompletedForPhase(progress, objective);
            // The set's id is part of the key, so a new title or fame that selects another set
            // restarts the lines. So does each change of the count, for example from 2 to 3.
            objectiveParts.append(objective.id + u':' + set->id + u':'
                                  + (completed ? u"after"_s : u"before"_s) + u':'
                                  + QString::number(progress ? progress->countFor(objective.id) : 0));
        }
        questParts.append(quest->id + u':' + phase + u':' + objectiveParts.join(u','));
    }
    // Also empty when none of the NPC's quests has dialogue for it.
    return questParts.join(u'|');
}

} // namespace ov
