// What an NPC says is decided afresh on every rebuild of the home screen.
// This measures one rebuild's worth for a busy NPC: 50 quests of 5
// objectives each, half of them under way, against a bag of 300 stacks.
#include "features/home/presentation/quest/npc_quest_dialogue.h"

#include <benchmark/benchmark.h>

namespace {

using namespace ov;
using namespace Qt::StringLiterals;

const QString kHall = u"guild-hall"_s;
const QString kNpcId = u"npc-clerk"_s;

// Each call gives two entries, one for the NPC asked for and one for another speaker, so a lookup
// by NPC has an entry to pass over. The first entry carries two lines, the second only one.
QList<QuestNPCDialogueModel> linesFor(const QString& npcId, const QString& text)
{
    return {{npcId, {text, text + u"…"_s}}, {u"npc-someone-else"_s, {text}}};
}

// Two sets per objective: one for the players of the north with fame, the
// fallback for everyone else.
QuestObjectiveDialoguesModel dialoguesFor(const QString& text)
{
    // The scene's player starts in the south and has 120 fame in the north, short of the 500 named
    // here, so this set is written not to fit that player. The plain set names no condition.
    QuestDialogueSetModel famous;
    famous.id = u"a-famous"_s;
    famous.condition.startRegionId = u"north"_s;
    famous.condition.fameCondition = QuestDialogueFameConditionModel{u"north"_s, 500, std::nullopt, false};
    famous.lines = linesFor(kNpcId, text + u"（有名）"_s);
    famous.afterLines = linesFor(QString(), text + u"（後）"_s);
    QuestDialogueSetModel plain;
    plain.id = u"b-plain"_s;
    plain.lines = linesFor(kNpcId, text);
    plain.afterLines = linesFor(QString(), text + u"（後）"_s);
    plain.acceptLines = linesFor(kNpcId, text + u"（受）"_s);
    QuestObjectiveDialoguesModel dialogues;
    dialogues.sets = {famous, plain};
    return dialogues;
}

// The objectives form two branches: deliver waits for accept, talk waits for kill, and report
// waits for both deliver and talk. They are tied by plain string ids, so renaming one means
// changing the requirements here and the progress in Scene too.
QuestDefinitionModel questNumber(int i, bool offeredHere)
{
    const QString id = u"quest-"_s + QString::number(i);
    const QString place = offeredHere ? kHall : u"field-"_s + QString::number(i);
    // With i below 50 the remainder is i itself: quest 4 wants item-4, which the bag holds in
    // stacks 4, 104 and 204.
    const QString item = u"item-"_s + QString::number(i % 100);

    // Designated initialisers must keep the order in which the struct declares its fields.
    QuestObjectiveModel accept{.id = u"accept"_s, .type = u"accept"_s, .dialogues = dialoguesFor(id + u" 受注"_s)};
    QuestObjectiveModel deliver{.id = u"deliver"_s, .type = u"deliver_item"_s, .targetId = item, .requiredCount = 3,
                                .requiredObjectiveIds = {u"accept"_s},
                                .actions = {{u"consume_item"_s, item, 1}, {u"grant_item"_s, u"token"_s, 1}},
                                .dialogues = dialoguesFor(id + u" 納品"_s)};
    QuestObjectiveModel kill{.id = u"kill"_s, .type = u"kill_monster"_s, .targetId = u"wolf"_s, .requiredCount = 5};
    QuestObjectiveModel talk{.id = u"talk"_s, .type = u"talk_npc"_s, .trigger = u"on_talk_npc"_s,
                             .npcSubLocationId = place, .requiredObjectiveIds = {u"kill"_s},
                             .dialogues = dialoguesFor(id + u" 会話"_s)};
    QuestObjectiveModel report{.id = u"report"_s, .type = u"report"_s, .npcSubLocationId = place,
                               .requiredObjectiveIds = {u"deliver"_s, u"talk"_s},
                               .receiveItems = {{item, 1}},
                               .dialogues = dialoguesFor(id + u" 報告"_s)};
    return {.id = id, .name = id, .serialNumber = i + 1, .npcSubLocationId = place,
            .objectives = {accept, deliver, kill, talk, report}};
}

struct Scene {
    QuestStateModel state;
    QList<InventoryItemModel> bag;
    NPCModel npc;

    Scene()
    {
        state.npcSubLocationId = kHall;
        state.startRegionId = u"south"_s;
        state.fame = {{u"north"_s, 120}, {u"south"_s, 40}};
        state.titles = {{u"t-1"_s, u"見習い"_s}};
        // The quests under way stand elsewhere; the offers stand here.
        for (int i = 0; i < 50; ++i) {
            const bool offeredHere = i % 2 == 1;
            const QuestDefinitionModel quest = questNumber(i, offeredHere);
            // Odd quests are offers: they get neither a definition nor progress, which leaves 25
            // offered and 25 under way.
            if (offeredHere) {
                state.available.append(quest);
                continue;
            }
            state.definitions.append(quest);
            QuestProgressModel progress;
            progress.questId = quest.id;
            progress.status = u"accepted"_s;
            progress.completedObjectiveIds = {u"accept"_s};
            // Only even i gets here, so i % 6 is 0, 2 or 4 and stays under the 5 kills required;
            // quest 8 has 2. Talk therefore still waits for kill, and report for both branches.
            progress.objectiveCounts = {{u"deliver"_s, 1}, {u"kill"_s, i % 6}};
            state.progress.append(progress);
        }
        for (int i = 0; i < 300; ++i) {
            InventoryItemModel item;
            item.instanceId = u"stack-"_s + QString::number(i);
            item.itemId = u"item-"_s + QString::number(i % 100);
            // Quantities run from 0 to 6, so some stacks are empty. The stacks for quest 4 hold 4,
            // 6 and 1, and each quest's three stacks add up to at least 6, above the 3 to deliver.
            item.quantity = i % 7;
            bag.append(item);
        }
        // Has to be the id dialoguesFor files its lines under, or the quest lines would belong to
        // someone else.
        npc.id = kNpcId;
        npc.dialogue = {u"ようこそ。"_s};
    }
};

// Everything the NPC window needs on one rebuild; the time per iteration is
// the time per evaluation.
void npcWindowRebuild(benchmark::State& benchState)
{
    // Built once before the loop, so its cost is not timed. The input points at its state, so it
    // must outlive each dialogue.
    const Scene scene;
    for (auto _ : benchState) {
        NpcQuestDialogueInput input;
        input.questState = &scene.state;
        input.bag = scene.bag;
        // Made anew in each iteration, so the constructor's work counts together with the five
        // queries. DoNotOptimize keeps the compiler from dropping queries whose results nobody
        // reads.
        const NpcQuestDialogue dialogue(std::move(input));
        benchmark::DoNotOptimize(dialogue.dialogueForNpc(scene.npc, kHall));
        benchmark::DoNotOptimize(dialogue.hasQuestInteractionFor(scene.npc, kHall));
        benchmark::DoNotOptimize(dialogue.availableQuestOffersFor(scene.npc, kHall));
        benchmark::DoNotOptimize(dialogue.hasPendingNpcTalkObjective(scene.npc, kHall));
        benchmark::DoNotOptimize(dialogue.questDialoguePhaseKeyForNpc(&scene.npc, kHall));
    }
}

} // namespace

BENCHMARK(npcWindowRebuild)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
