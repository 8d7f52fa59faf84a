/*
 * Checks how NpcQuestDialogue decides what an NPC says, which quests it offers and whether a talk
 * is worthwhile, working on plain data without widgets. Quest state, bag and NPCs come from
 * fixtures or inline JSON, go into a NpcQuestDialogueInput, and the object built from it is asked
 * for results. The input refers to the quest state by pointer, so that state has to outlive the
 * dialogue object. Tests that change the state build a new object for each question. The phase key
 * gets special attention, as a compact text of the progress behind an NPC's lines.
 */
#include "features/home/presentation/quest/npc_quest_dialogue.h"

#include "quest_fixture.h"

#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

// Keeps the order of the quests, so a comparison also checks which quest comes first.
QStringList idsOf(const QList<const QuestDefinitionModel*>& quests)
{
    QStringList ids;
    for (const QuestDefinitionModel* quest : quests)
        ids.append(quest->id);
    return ids;
}

// Returns a reference into the state's own list, so callers change the progress in place. A
// missing record ends the program, as there is nothing to refer to.
QuestProgressModel& progressOf(QuestStateModel& state, const QString& questId)
{
    for (QuestProgressModel& progress : state.progress) {
        if (progress.questId == questId)
            return progress;
    }
    qFatal("no such progress in the fixture");
}

// Stores the address of the fixture's quest state, so the fixture must live as long as anything
// built from this input. Pass a named fixture, not a temporary one.
NpcQuestDialogueInput inputFor(const test::QuestFixture& fixture)
{
    NpcQuestDialogueInput input;
    input.questState = &fixture.questState;
    input.bag = fixture.bag;
    return input;
}

} // namespace

// Table tests cover the common combinations, and the single tests take on ordering, duplicates,
// missing state and odd data.
class TestNpcQuestDialogue : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void npc_data();
    void npc();
    void candidatesKeepFirstPlaceAndLastRecord();
    void phaseKeyFollowsOnlyThisNpcsQuests();
    void linesOfOneQuest_data();
    void linesOfOneQuest();
    void dialogueSetFollowsThePlayer();
    void lineAddressing();
    void withoutQuestState();
    void badInputGivesTheRulesResults();
};

// Each row names a fixture, an NPC and a room, then what the player has answered and what the
// server pushed, followed by the expected result of each query. The phase key joins quests with
// "|" and their objectives with ",". A quest starts with its id and phase; an objective starts
// with its id and ends with its own phase and count.
void TestNpcQuestDialogue::npc_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("npc");
    QTest::addColumn<QString>("subLocation");
    QTest::addColumn<QString>("bag"); // null: the fixture's own bag
    QTest::addColumn<QStringList>("handled");
    QTest::addColumn<QStringList>("pushed");
    QTest::addColumn<QString>("pushedSubLocation");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("interaction");
    QTest::addColumn<QStringList>("offers");
    QTest::addColumn<bool>("pendingTalk");
    QTest::addColumn<QString>("phaseKey");

    const QStringList none;
    // q-herbs leads in the key while q-wolves leads in the offers: the key has the same order as
    // the candidates checked in candidatesKeepFirstPlaceAndLastRecord.
    const QString village = u"q-herbs:before:accept:legacy:before:0|q-wolves:before:accept:legacy:before:0"_s;
    QTest::newRow("offers in order, the first one's lines")
        << u"village"_s << u"elder"_s << u"village-square"_s << QString() << none << none << QString()
        << QStringList{u"狼が出る。"_s, u"退治してくれ。"_s} << true << QStringList{u"q-wolves"_s, u"q-herbs"_s} << false
        << village;
    // Answering q-wolves moves the lines and the offers on to q-herbs, but the key stays the same,
    // because it does not take the answered offers into account.
    QTest::newRow("an answered offer is left out")
        << u"village"_s << u"elder"_s << u"village-square"_s << QString() << QStringList{u"q-wolves"_s} << none
        << QString() << QStringList{u"薬草を集めてほしい。"_s} << true << QStringList{u"q-herbs"_s} << false << village;
    // With no quest found, the NPC falls back to its own greeting, has no business and gets an
    // empty key.
    QTest::newRow("quest ids naming missing quests only")
        << u"village"_s << u"elder-lost"_s << u"village-square"_s << QString() << none << none << QString()
        << QStringList{u"ようこそ。"_s} << false << none << false << QString();
    QTest::newRow("missing quest ids skipped")
        << u"village"_s << u"elder-wolves"_s << u"village-square"_s << QString() << none << none << QString()
        << QStringList{u"狼が出る。"_s, u"退治してくれ。"_s} << true << QStringList{u"q-wolves"_s} << false
        << u"q-wolves:before:accept:legacy:before:0"_s;

    // One key serves all four inn rows: neither the bag nor the pushed lines are part of it, so
    // going from 3 to 5 herbs leaves it unchanged.
    const QString inn = u"q-delivery:before:d:legacy:before:0,r:legacy:before:0|q-new:before:accept:legacy:before:0"_s;
    // Three herbs are too few and five are enough in the next row. Until then the NPC speaks its
    // own line and q-new is not offered, though a talk still counts as an interaction.
    QTest::newRow("an open delivery the bag cannot bear silences the quest")
        << u"inn"_s << u"innkeeper"_s << u"inn"_s << u"herb:3"_s << none << none << QString()
        << QStringList{u"いらっしゃい。"_s} << true << none << false << inn;
    QTest::newRow("with the items the report speaks; still no offers")
        << u"inn"_s << u"innkeeper"_s << u"inn"_s << u"herb:5"_s << none << none << QString()
        << QStringList{u"持ってきたね。"_s, u"ありがとう。"_s} << true << none << false << inn;
    QTest::newRow("pushed lines for this room win")
        << u"inn"_s << u"innkeeper"_s << u"inn"_s << u"herb:5"_s << none << QStringList{u"受け取った。"_s} << u"inn"_s
        << QStringList{u"受け取った。"_s} << true << none << false << inn;
    // Same bag and same pushed text as the row above; only the room of the pushed lines differs,
    // and the report is spoken again.
    QTest::newRow("pushed lines for another room are ignored")
        << u"inn"_s << u"innkeeper"_s << u"inn"_s << u"herb:5"_s << none << QStringList{u"受け取った。"_s}
        << u"market"_s << QStringList{u"持ってきたね。"_s, u"ありがとう。"_s} << true << none << false << inn;

    const QString guide = u"q-tour:before:visit:legacy:before:0|q-board:before:accept:legacy:before:0"_s;
    // q-board is on offer, but its accept lines are not spoken here as the village offers' are;
    // the guide keeps pointing to the board.
    QTest::newRow("a guide room keeps its own lines and its offers")
        << u"guide_room"_s << u"guide"_s << u"sande-town-guide-room"_s << QString() << none << none << QString()
        << QStringList{u"クエストは掲示板へ。"_s} << true << QStringList{u"q-board"_s} << false << guide;
    QTest::newRow("pushed lines win in a guide room too")
        << u"guide_room"_s << u"guide"_s << u"sande-town-guide-room"_s << QString() << none
        << QStringList{u"案内した。"_s} << u"sande-town-guide-room"_s << QStringList{u"案内した。"_s} << true
        << QStringList{u"q-board"_s} << false << guide;

    // No offer is open, so the interaction comes from the waiting talk objective, while the lines
    // stay the villager's own.
    QTest::newRow("a talk objective waits here")
        << u"well"_s << u"villager"_s << u"well"_s << QString() << none << none << QString()
        << QStringList{u"いい天気だ。"_s} << true << none << true
        << u"q-well:before:talk:legacy:before:0,r:legacy:before:0"_s;

    // The quest is still listed among the offers although it gives no interaction, so a filled
    // offer list alone does not mean that a talk is worthwhile.
    QTest::newRow("a resolved quest that cannot repeat")
        << u"smithy"_s << u"smith-once"_s << u"smithy"_s << QString() << none << none << QString()
        << QStringList{u"鍛冶屋だ。"_s} << false << QStringList{u"q-once"_s} << false
        << u"q-once:after:r:legacy:after:0"_s;
    // Differs from the row above in that the quest may be taken again, which is what turns the
    // interaction on.
    QTest::newRow("a resolved quest that repeats")
        << u"smithy"_s << u"smith-again"_s << u"smithy"_s << QString() << none << none << QString()
        << QStringList{u"鍛冶屋だ。"_s} << true << QStringList{u"q-again"_s} << false
        << u"q-again:after:r:legacy:after:0"_s;
    QTest::newRow("a resolved quest speaks its after-lines")
        << u"smithy"_s << u"smith-old"_s << u"smithy"_s << QString() << none << none << QString()
        << QStringList{u"炉が直った。"_s} << false << none << false << u"q-old:after:r:legacy:after:0"_s;
}

void TestNpcQuestDialogue::npc()
{
    QFETCH(QString, fixture);
    QFETCH(QString, npc);
    QFETCH(QString, subLocation);
    QFETCH(QString, bag);
    QFETCH(QStringList, handled);
    QFETCH(QStringList, pushed);
    QFETCH(QString, pushedSubLocation);
    QFETCH(QStringList, lines);
    QFETCH(bool, interaction);
    QFETCH(QStringList, offers);
    QFETCH(bool, pendingTalk);
    QFETCH(QString, phaseKey);

    const test::QuestFixture loaded = test::QuestFixture::load(fixture);
    // A const lookup of a missing key gives a default NPC, so without this check a misspelt name
    // would quietly test an empty one.
    QVERIFY(loaded.npcs.contains(npc));
    const NPCModel& model = loaded.npcs[npc];
    NpcQuestDialogueInput input = inputFor(loaded);
    // Null and empty differ here: a null bag keeps the fixture's items, while an empty text would
    // give a bag with no stacks.
    if (!bag.isNull())
        input.bag = test::bagOf(bag);
    input.handledQuestOfferIds = QSet<QString>(handled.begin(), handled.end());
    input.questObjectiveDialogue = pushed;
    // The same quest id is set in every row, even where nothing is pushed, so an id without lines
    // must have no effect.
    input.questObjectiveDialogueQuestId = u"q-pushed"_s;
    input.questObjectiveDialogueSubLocationId = pushedSubLocation;
    const NpcQuestDialogue dialogue(input);

    QCOMPARE(dialogue.dialogueForNpc(model, subLocation), lines);
    QCOMPARE(dialogue.hasQuestInteractionFor(model, subLocation), interaction);
    QCOMPARE(idsOf(dialogue.availableQuestOffersFor(model, subLocation)), offers);
    const QuestDefinitionModel* first = dialogue.firstQuestOfferFor(model, subLocation);
    // value(0) of an empty list is an empty string, which matches the result for a null `first`;
    // one comparison covers both cases.
    QCOMPARE(first ? first->id : QString(), offers.value(0));
    QCOMPARE(dialogue.hasPendingNpcTalkObjective(model, subLocation), pendingTalk);
    QCOMPARE(dialogue.questDialoguePhaseKeyForNpc(&model, subLocation), phaseKey);
}

void TestNpcQuestDialogue::candidatesKeepFirstPlaceAndLastRecord()
{
    const test::QuestFixture village = test::QuestFixture::load(u"village"_s);
    const NpcQuestDialogue dialogue(inputFor(village));
    const QList<const QuestDefinitionModel*> candidates = dialogue.questCandidateDefinitionsForNpc(village.npcs[u"elder"_s]);
    // The player's own q-herbs holds the first place. The offers then bring q-wolves and a second
    // q-herbs, which replaces the record but not the position.
    QCOMPARE(idsOf(candidates), (QStringList{u"q-herbs"_s, u"q-wolves"_s}));
    QCOMPARE(candidates[0]->name, u"薬草集め"_s); // the offer's record, where the own one stood
    // Compares addresses: the candidates point into the quest state instead of being copies, so
    // they are valid only as long as that state is unchanged.
    QCOMPARE(candidates[0], &village.questState.available[1]);

    // Named by id, a quest is the player's own definition first.
    NPCModel byId = village.npcs[u"elder"_s];
    // q-herbs is named twice and must come out once, at the place where it was first named.
    byId.questIds = {u"q-herbs"_s, u"q-wolves"_s, u"q-herbs"_s};
    const QList<const QuestDefinitionModel*> named = dialogue.questCandidateDefinitionsForNpc(byId);
    QCOMPARE(idsOf(named), (QStringList{u"q-herbs"_s, u"q-wolves"_s}));
    // The reverse of the case above: by id, the older record from the player's definitions is used
    // and not the one in the offers.
    QCOMPARE(named[0]->name, u"古い記録"_s);
    QCOMPARE(idsOf(dialogue.questDefinitionsForNpc(byId)), QStringList{u"q-wolves"_s});
}

void TestNpcQuestDialogue::phaseKeyFollowsOnlyThisNpcsQuests()
{
    test::QuestFixture inn = test::QuestFixture::load(u"inn"_s);
    const NPCModel innkeeper = inn.npcs[u"innkeeper"_s];
    // Builds a new dialogue object on every call, so each key is worked out from the progress as
    // edited up to that point.
    const auto keyOf = [&] { return NpcQuestDialogue(inputFor(inn)).questDialoguePhaseKeyForNpc(&innkeeper, u"inn"_s); };
    const QString before = keyOf();
    QCOMPARE(before, u"q-delivery:before:d:legacy:before:0,r:legacy:before:0|q-new:before:accept:legacy:before:0"_s);

    // Progress on a quest without lines for this NPC changes nothing.
    progressOf(inn.questState, u"q-side"_s).objectiveCounts[u"k"_s] = 3;
    progressOf(inn.questState, u"q-empty"_s).status = u"completed"_s;
    QCOMPARE(keyOf(), before);

    // Two delivered items show up as the last number of objective d, from 0 to 2, while its phase
    // stays "before".
    progressOf(inn.questState, u"q-delivery"_s).objectiveCounts[u"d"_s] = 2;
    QCOMPARE(keyOf(), u"q-delivery:before:d:legacy:before:2,r:legacy:before:0|q-new:before:accept:legacy:before:0"_s);

    progressOf(inn.questState, u"q-delivery"_s).objectiveCounts[u"d"_s] = 5;
    // Only r is listed as completed, yet d turns to "after" as well. The untouched q-new keeps its
    // part of the key.
    progressOf(inn.questState, u"q-delivery"_s).completedObjectiveIds = {u"r"_s};
    progressOf(inn.questState, u"q-delivery"_s).status = u"completed"_s;
    QCOMPARE(keyOf(), u"q-delivery:after:d:legacy:after:5,r:legacy:after:0|q-new:before:accept:legacy:before:0"_s);

    // Without an NPC or without a room there is nothing to describe, so the key is empty and the
    // null pointer is accepted.
    QCOMPARE(NpcQuestDialogue(inputFor(inn)).questDialoguePhaseKeyForNpc(nullptr, u"inn"_s), QString());
    QCOMPARE(NpcQuestDialogue(inputFor(inn)).questDialoguePhaseKeyForNpc(&innkeeper, QString()), QString());
}

void TestNpcQuestDialogue::linesOfOneQuest_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<qint64>("completionCount");
    QTest::addColumn<QStringList>("completed");
    QTest::addColumn<bool>("isOffer");
    QTest::addColumn<QStringList>("lines");

    const QStringList none;
    const QStringList accepted{u"accept"_s, u"give"_s};
    // The offer flag outweighs the progress: the status is already accepted, but the accept lines
    // are returned.
    QTest::newRow("offer: the first accept lines") << u"accepted"_s << 0LL << none << true << QStringList{u"受けてくれ"_s};
    QTest::newRow("not accepted") << QString() << 0LL << none << false << none;
    // With accept done, the next step is `give`, which wants one herb from an empty bag. Its own
    // line is held back too, so the result is empty.
    QTest::newRow("an open step the bag cannot bear") << u"accepted"_s << 0LL << QStringList{u"accept"_s} << false
                                                      << none;
    // r1 asks for 9 and has 0, but its report is spoken anyway. Its first entry is addressed to
    // another NPC and is passed over for the second.
    QTest::newRow("the open report") << u"accepted"_s << 0LL << accepted << false << QStringList{u"一つ目の報告"_s};
    // r1 is done and r2 is open, and r1 still speaks, with its normal lines and not with its
    // after-lines.
    QTest::newRow("a completed report before an open one")
        << u"accepted"_s << 0LL << accepted + QStringList{u"r1"_s} << false << QStringList{u"一つ目の報告"_s};
    QTest::newRow("the last completed report") << u"accepted"_s << 0LL << accepted + QStringList{u"r1"_s, u"r2"_s}
                                               << false << QStringList{u"二つ目の報告"_s};
    // The after-lines are searched from the end: the last entry of r2 is empty, so the one before
    // it is used. The status alone decides, as no objective is listed as completed.
    QTest::newRow("done: the last after-lines") << u"completed"_s << 0LL << none << false
                                                << QStringList{u"全部終わった"_s};
    // A completion count of 2 is enough for the after-lines, although the quest is accepted again
    // and none of its steps is done.
    QTest::newRow("resolved before, accepted again") << u"accepted"_s << 2LL << none << false
                                                     << QStringList{u"全部終わった"_s};
}

void TestNpcQuestDialogue::linesOfOneQuest()
{
    QFETCH(QString, status);
    QFETCH(qint64, completionCount);
    QFETCH(QStringList, completed);
    QFETCH(bool, isOffer);
    QFETCH(QStringList, lines);

    // The quest contains the awkward entries the rows rely on: an empty first accept entry, a line
    // for another NPC and an empty last after-entry.
    const QuestDefinitionModel quest = QuestDefinitionModel::fromJson(json::parse(std::string_view(R"({"id": "q", "objectives": [
        {"id": "accept", "type": "accept", "dialogues": {"lines": [{"lines": []}, {"lines": ["受けてくれ"]}]}},
        {"id": "give", "type": "talk_npc", "deliver_items": [{"item_id": "herb", "quantity": 1}],
         "dialogues": {"lines": [{"lines": ["薬草をくれ"]}]}},
        {"id": "r1", "type": "report", "required_count": 9, "dialogues": {
            "lines": [{"npc_id": "someone-else", "lines": ["別人"]}, {"lines": ["一つ目の報告"]}],
            "after_lines": [{"lines": ["一つ目の後"]}]}},
        {"id": "r2", "type": "report", "required_count": 9, "any_required_objective_ids": ["r1"], "dialogues": {
            "lines": [{"lines": ["二つ目の報告"]}], "after_lines": [{"lines": ["全部終わった"]}, {"lines": []}]}}]})")));
    QuestProgressModel progress;
    progress.questId = u"q"_s;
    progress.status = status;
    progress.completionCount = completionCount;
    progress.completedObjectiveIds = completed;
    // Quest and progress are handed to the call below, so no quest state is needed here.
    const NpcQuestDialogue dialogue({}); // an empty bag
    QCOMPARE(dialogue.questDialogueLinesFor(quest, &progress, u"npc"_s, isOffer), lines);
}

void TestNpcQuestDialogue::dialogueSetFollowsThePlayer()
{
    // Sets chosen by the start region, by the last fame entry for a region
    // and by an owned title; without a quest state none of them applies.
    const std::optional<QuestObjectiveDialoguesModel> dialogues = QuestObjectiveDialoguesModel::fromJson(json::parse(std::string_view(R"([
        {"id": "a-fame", "condition": {"fame_condition": {"region_id": "north", "minimum_fame": 10}}, "lines": [{"lines": ["有名人"]}]},
        {"id": "b-title", "condition": {"required_title_id": "t-hero"}, "lines": [{"lines": ["勇者"]}]},
        {"id": "c-start", "condition": {"start_region_id": "south"}, "lines": [{"lines": ["南の人"]}]},
        {"id": "z-fallback", "condition": "none", "lines": [{"lines": ["誰か"]}]}])")));

    QuestStateModel state;
    // Captures `state` by reference and builds the dialogue anew, so each call judges the state as
    // it is then. No set at all would give an empty string.
    const auto selected = [&] {
        NpcQuestDialogueInput input;
        input.questState = &state;
        const auto set = NpcQuestDialogue(input).selectedQuestDialogueSetFor(dialogues);
        return set ? set->id : QString();
    };
    // An empty state meets none of the three conditions, which leaves the set without one.
    QCOMPARE(selected(), u"z-fallback"_s);
    state.startRegionId = u"south"_s;
    QCOMPARE(selected(), u"c-start"_s);
    state.fame = {{u"north"_s, 50}, {u"north"_s, 3}};
    QCOMPARE(selected(), u"c-start"_s); // the later entry wins: fame 3
    // Now 50 is the later entry and reaches the minimum of 10. The start region is still south, so
    // c-start applies too, and a-fame is preferred.
    state.fame = {{u"north"_s, 3}, {u"north"_s, 50}};
    QCOMPARE(selected(), u"a-fame"_s);
    // Clears region and fame, so the title is the only condition that can hold in the next check.
    state = {};
    state.titles = {{u"t-hero"_s, u"勇者"_s}};
    QCOMPARE(selected(), u"b-title"_s);

    QCOMPARE(NpcQuestDialogue({}).selectedQuestDialogueSetFor(dialogues)->id, u"z-fallback"_s);
    // No dialogues at all is different from no matching condition: there is not even a fallback to
    // return.
    QVERIFY(!NpcQuestDialogue({}).selectedQuestDialogueSetFor(std::nullopt));
}

void TestNpcQuestDialogue::lineAddressing()
{
    const QuestNPCDialogueModel toAnyone{QString(), {u"x"_s}};
    const QuestNPCDialogueModel toSmith{u"npc-smith"_s, {u"x"_s}};
    // A line without an NPC id is meant for anyone.
    QVERIFY(NpcQuestDialogue::questDialogueMatchesNpc(toAnyone, u"npc-elder"_s));
    QVERIFY(NpcQuestDialogue::questDialogueMatchesNpc(toSmith, u"npc-smith"_s));
    QVERIFY(!NpcQuestDialogue::questDialogueMatchesNpc(toSmith, u"npc-elder"_s));
    // The other side may be open as well: asked without an NPC id, even an addressed line matches.
    QVERIFY(NpcQuestDialogue::questDialogueMatchesNpc(toSmith, QString()));

    QVERIFY(isTownGuideRoom(u"ender-town-guide-room"_s));
    QVERIFY(isTownGuideRoom(u"magia-town-guide-room"_s));
    // Room ids are compared exactly, so a trailing space is enough to miss.
    QVERIFY(!isTownGuideRoom(u"sande-town-guide-room "_s));
}

void TestNpcQuestDialogue::withoutQuestState()
{
    const test::QuestFixture village = test::QuestFixture::load(u"village"_s);
    const NPCModel& elder = village.npcs[u"elder"_s];
    // The quest state is left unset on purpose of the case, while pushed lines are given for a
    // room other than the elder's.
    NpcQuestDialogueInput input;
    input.questObjectiveDialogue = {u"押し込み"_s};
    input.questObjectiveDialogueSubLocationId = u"elsewhere"_s;
    const NpcQuestDialogue dialogue(input);
    QCOMPARE(dialogue.dialogueForNpc(elder, u"village-square"_s), elder.dialogue);
    // Pushed lines need a matching room but no quest state; in the village square, checked above,
    // the elder's own lines remain.
    QCOMPARE(dialogue.dialogueForNpc(elder, u"elsewhere"_s), QStringList{u"押し込み"_s});
    QVERIFY(!dialogue.hasQuestInteractionFor(elder, u"village-square"_s));
    QVERIFY(dialogue.availableQuestOffersFor(elder, u"village-square"_s).isEmpty());
    QVERIFY(dialogue.questCandidateDefinitionsForNpc(elder).isEmpty());
    QVERIFY(!dialogue.acceptedQuestFor(elder, u"village-square"_s));
    QVERIFY(!dialogue.inProgressQuestDialogueForNpc(elder, u"village-square"_s));
    // NPC and room are both given here, so it is the lacking quest state that empties the key.
    QCOMPARE(dialogue.questDialoguePhaseKeyForNpc(&elder, u"village-square"_s), QString());
}

void TestNpcQuestDialogue::badInputGivesTheRulesResults()
{
    // Duplicate quest ids, objectives without ids, an unknown type and
    // negative counts are judged like any other data.
    const test::QuestFixture broken = test::QuestFixture::load(u"broken"_s);
    const NPCModel& camper = broken.npcs[u"camper"_s];
    const NpcQuestDialogue dialogue(inputFor(broken));

    const QList<const QuestDefinitionModel*> candidates = dialogue.questCandidateDefinitionsForNpc(camper);
    // The duplicated id appears once, and the name checked next shows that the later record was
    // kept.
    QCOMPARE(idsOf(candidates), (QStringList{u"q-dup"_s, u"q-negative"_s}));
    QCOMPARE(candidates[0]->name, u"二つ目"_s);
    // The objective has no id, hence the two colons in a row. It counts 4 and is "after" while its
    // quest is still "before", and q-negative adds nothing to the key.
    QCOMPARE(dialogue.questDialoguePhaseKeyForNpc(&camper, u"camp"_s), u"q-dup:before::legacy:after:4"_s);
    // Compares pointers, so the accepted quest must be the very record that won among the
    // duplicates.
    QCOMPARE(dialogue.acceptedQuestFor(camper, u"camp"_s), candidates[0]);
    QCOMPARE(dialogue.dialogueForNpc(camper, u"camp"_s), QStringList{u"二つ目の話"_s});
    QVERIFY(dialogue.hasQuestInteractionFor(camper, u"camp"_s));

    const QuestRules& rules = dialogue.rules();
    QVERIFY(rules.isQuestCompletable(*candidates[0])); // the unknown type is counted: 4 of 2
    const QuestDefinitionModel& negative = *candidates[1];
    // The negative count is passed through as -7 and not raised to 0; it falls short of what the
    // quest needs, so the quest is not completable.
    QCOMPARE(rules.questObjectiveAvailableCount(negative, negative.objectives[0]), std::int64_t{-7});
    QVERIFY(!rules.isQuestCompletable(negative));
    // Completion is judged for each objective by itself: the second one counts as done although
    // the quest as a whole cannot be completed.
    QVERIFY(QuestRules::isQuestObjectiveCompleted(*rules.progressFor(u"q-negative"_s), negative.objectives[1]));
}

// No widget or window is created here, so the main without a GUI is enough and the tests need no
// display.
QTEST_GUILESS_MAIN(TestNpcQuestDialogue)
#include "tst_npc_quest_dialogue.moc"
