#pragma once

#include "features/game/data/item/record_list.h"
#include "features/game/data/item/inventory_item_model.h"
#include "features/game/data/quest/quest_state_model.h"
#include "features/game/data/world/sub_location_model.h"
#include "features/home/presentation/quest/quest_rules.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <unordered_map>

namespace ov {

// The live values an NPC's quest talk is decided from.
struct NpcQuestDialogueInput {
    const QuestStateModel* questState = nullptr; // none when the session has no quest state
    RecordList<InventoryItemModel> bag; // the bag display list
    QSet<QString> handledQuestOfferIds; // offers answered in this scene
    // Lines the server pushed after a quest step, with their quest and the
    // sub-location they belong to.
    QStringList questObjectiveDialogue;
    QString questObjectiveDialogueQuestId;
    QString questObjectiveDialogueSubLocationId;
};

// The sub-locations whose NPC keeps its own lines and sends the player to the
// quest board.
bool isTownGuideRoom(const QString& subLocationId);

// What an NPC says about quests, decided by the client alone from the quest
// state, the bag and the server's pushed lines: the lines it speaks, whether
// a tap talks about quests, its offers, the quest it takes a report for, and
// the phase key whose change sends its lines back to the first.
//
// A view for one rebuild: build it with the current values, ask, drop it.
// The quest state must outlive it and stay as it is meanwhile: the view
// remembers its lookups for that one rebuild. Quests returned point into the
// given quest state.
class NpcQuestDialogue {
public:
    explicit NpcQuestDialogue(NpcQuestDialogueInput input);

    const QuestRules& rules() const { return m_rules; }

    // The objective's dialogue set for the player's titles, fame and start
    // region (empty inputs without a quest state); none for no dialogues.
    std::optional<QuestDialogueSetModel> selectedQuestDialogueSetFor(
        const std::optional<QuestObjectiveDialoguesModel>& dialogues) const;
    // A line addressed to nobody, or heard by an NPC without id, matches.
    static bool questDialogueMatchesNpc(const QuestNPCDialogueModel& line, const QString& npcId);
    bool hasQuestDialogueForNpc(const QuestDefinitionModel& quest, const QString& npcId) const;
    bool hasQuestDialogueForNpc(const std::optional<QuestObjectiveDialoguesModel>& dialogues,
                                const QString& npcId) const;

    // The NPC's quests, each once: at the place it was first met, as the
    // record met last.
    QList<const QuestDefinitionModel*> questCandidateDefinitionsForNpc(const NPCModel& npc) const;
    // Those of them with dialogue for the NPC.
    QList<const QuestDefinitionModel*> questDefinitionsForNpc(const NPCModel& npc) const;

    const QuestDefinitionModel* acceptedQuestWithObjectiveAtNpc(const NPCModel& npc,
                                                               const QString& subLocationId) const;
    bool hasPendingNpcTalkObjective(const NPCModel& npc, const QString& subLocationId) const;
    // The accepted quest this NPC takes a report for; none while a talk
    // objective waits here.
    const QuestDefinitionModel* acceptedQuestFor(const NPCModel& npc, const QString& subLocationId) const;
    const QuestDefinitionModel* inProgressQuestDialogueForNpc(const NPCModel& npc,
                                                             const QString& subLocationId) const;

    // An accepted quest of the NPC has an objective here, done or not.
    bool hasUnresolvedQuestObjectiveAtNpc(const NPCModel& npc, const QString& subLocationId) const;
    QList<const QuestDefinitionModel*> availableQuestOffersFor(const NPCModel& npc,
                                                               const QString& subLocationId) const;
    const QuestDefinitionModel* firstQuestOfferFor(const NPCModel& npc, const QString& subLocationId) const;

    // The lines of one quest for the NPC; empty when it has none to say now.
    QStringList questDialogueLinesFor(const QuestDefinitionModel& quest, const QuestProgressModel* progress,
                                      const QString& npcId, bool isOffer) const;
    // What the NPC message window pages through.
    QStringList dialogueForNpc(const NPCModel& npc, const QString& subLocationId) const;
    // Whether a tap on the NPC window should talk about quests.
    bool hasQuestInteractionFor(const NPCModel& npc, const QString& subLocationId) const;
    // Changes whenever the NPC's quest lines must start again; empty without
    // an NPC, a sub-location or a quest state.
    QString questDialoguePhaseKeyForNpc(const NPCModel* npc, const QString& subLocationId) const;

private:
    struct DialogueEntry;
    struct Selection {
        bool made = false;
        std::optional<QuestDialogueSetModel> set;
    };
    // The quests of the NPC last asked about; a rebuild asks about one NPC
    // many times over.
    struct NpcQuests {
        QString npcId;
        QStringList questIds;
        QList<const QuestDefinitionModel*> candidates;
        std::optional<QList<const QuestDefinitionModel*>> withDialogue;
    };
    NpcQuests& npcQuests(const NPCModel& npc) const;

    // The selected set of `dialogues`, or nullptr. The quest state's own
    // objectives are chosen for once per view; any other dialogues are
    // chosen afresh into `scratch`.
    const QuestDialogueSetModel* selectedSet(const std::optional<QuestObjectiveDialoguesModel>& dialogues,
                                             std::optional<QuestDialogueSetModel>& scratch) const;

    NpcQuestDialogueInput m_input;
    QuestRules m_rules;
    // The player's side of every dialogue condition, made once per view.
    QSet<QString> m_ownedTitleIds;
    QHash<QString, std::int64_t> m_fameByRegion;
    QString m_startRegionId;
    mutable std::unordered_map<const QuestObjectiveDialoguesModel*, Selection> m_selections;
    mutable bool m_selectionsListed = false;
    mutable std::optional<NpcQuests> m_npcQuests;
};

} // namespace ov
