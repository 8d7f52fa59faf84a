/*
 * Checks how QuestRules counts objectives, judges prerequisites and completion, and decides
 * whether items can be handed over and a quest turned in. Most tests are table-driven: a `_data`
 * method fills rows, and the method of the same name builds QuestRules from the shared fixture's
 * quest state and a bag written as text, then compares one or two answers. The rules that are
 * static get objectives parsed from inline JSON or a progress object instead, and need no bag. The
 * fixture is loaded once before the tests and none of them changes it, so they do not depend on
 * each other's order.
 */
#include "features/home/presentation/quest/quest_rules.h"

#include "quest_fixture.h"

#include <QTest>

#include <limits>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

// One stack holding the largest 64-bit quantity, so a plain addition of anything above 0 to it
// would overflow.
const QString kHugeStack = u"herb:"_s + QString::number(std::numeric_limits<std::int64_t>::max());

// The reference points into `quest.objectives`, so it is valid only as long as the quest is. An
// unknown id ends the run through qFatal, which does not return, so no value is needed after it.
const QuestObjectiveModel& objectiveOf(const QuestDefinitionModel& quest, const QString& objectiveId)
{
    for (const QuestObjectiveModel& objective : quest.objectives) {
        if (objective.id == objectiveId)
            return objective;
    }
    qFatal("no such objective in the fixture");
}

QuestObjectiveModel objectiveFrom(const QByteArray& text)
{
    return QuestObjectiveModel::fromJson(json::parse(QByteArrayView(text)));
}

} // namespace

class TestQuestRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void counts_data();
    void counts();
    void completionWithAndWithoutProgress();
    void prerequisitesLookAtCompletedIdsOnly();
    void canProgress_data();
    void canProgress();
    void completable_data();
    void completable();
    void talkTrigger_data();
    void talkTrigger();
    void withoutQuestState();

private:
    test::QuestFixture m_fixture;
};

void TestQuestRules::initTestCase()
{
    // Qt Test calls this before the first test function, and the QuestRules objects that use a
    // quest state get a pointer to this member.
    m_fixture = test::QuestFixture::load(u"rules"_s);
}

// `count` is the recorded progress alone, while `availableCount` may add what the bag holds. In
// bag text, `herb:2` is one stack of two, and the same item may appear in several stacks.
void TestQuestRules::counts_data()
{
    QTest::addColumn<QString>("questId");
    QTest::addColumn<QString>("objectiveId");
    QTest::addColumn<QString>("bag");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<qint64>("availableCount");

    QTest::newRow("required 0 without a count") << u"q-counts"_s << u"zero"_s << QString() << 0LL << 0LL;
    // The 7 is not cut down to the requirement, and the 9 wolves in the bag add nothing because
    // this objective is not a delivery.
    QTest::newRow("a count above required stays as sent") << u"q-counts"_s << u"kill"_s << u"wolf:9"_s << 7LL << 7LL;
    // The two herb stacks are summed and the ore is ignored: 2 recorded + 1 + 1 = 4.
    QTest::newRow("carried items join the delivery") << u"q-counts"_s << u"deliver"_s << u"herb:1,ore:4,herb:1"_s
                                                     << 2LL << 4LL;
    // 2 recorded + 10 carried would be 12, but the available count stops at the required 5.
    QTest::newRow("a delivery never exceeds required") << u"q-counts"_s << u"deliver"_s << u"herb:10"_s << 2LL << 5LL;
    // 2 plus the largest 64-bit value would overflow, so the sum has to be bounded before it is
    // compared with the required 5.
    QTest::newRow("a huge stack saturates") << u"q-counts"_s << u"deliver"_s << kHugeStack << 2LL << 5LL;
    // The bag joins in only while the quest is accepted and unresolved: here 10 herbs still give
    // 0, and in the next row the recorded 2 stays 2.
    QTest::newRow("not carried before acceptance") << u"q-offered"_s << u"deliver"_s << u"herb:10"_s << 0LL << 0LL;
    QTest::newRow("not carried after resolution") << u"q-resolved"_s << u"deliver"_s << u"herb:10"_s << 2LL << 2LL;
}

void TestQuestRules::counts()
{
    QFETCH(QString, questId);
    QFETCH(QString, objectiveId);
    QFETCH(QString, bag);
    QFETCH(qint64, count);
    QFETCH(qint64, availableCount);

    const QuestRules rules(&m_fixture.questState, test::bagOf(bag));
    const QuestDefinitionModel* quest = rules.definitionFor(questId);
    QVERIFY(quest);
    const QuestObjectiveModel& objective = objectiveOf(*quest, objectiveId);
    QCOMPARE(rules.questObjectiveCount(*quest, objective), count);
    QCOMPARE(rules.questObjectiveAvailableCount(*quest, objective), availableCount);
}

void TestQuestRules::completionWithAndWithoutProgress()
{
    const QuestRules rules(&m_fixture.questState, {});
    const QuestDefinitionModel* quest = rules.definitionFor(u"q-counts"_s);
    const QuestProgressModel* progress = rules.progressFor(u"q-counts"_s);
    QVERIFY(quest && progress);

    // A count of 0 reaches a requirement of 0, but only where progress exists.
    const QuestObjectiveModel& zero = objectiveOf(*quest, u"zero"_s);
    QVERIFY(QuestRules::isQuestObjectiveCompleted(*progress, zero));
    QVERIFY(QuestRules::isQuestObjectiveCompletedForPhase(progress, zero));
    // The variant for a phase takes a pointer, and null stands for a quest without progress, which
    // completes nothing even at a requirement of 0.
    QVERIFY(!QuestRules::isQuestObjectiveCompletedForPhase(nullptr, zero));

    QVERIFY(QuestRules::isQuestObjectiveCompleted(*progress, objectiveOf(*quest, u"kill"_s)));
    // Only 2 of the 5 herbs are recorded, and these static checks see no bag.
    QVERIFY(!QuestRules::isQuestObjectiveCompleted(*progress, objectiveOf(*quest, u"deliver"_s)));
    // Works on a copy so that the shared fixture keeps its progress. Listing the id completes the
    // delivery although its count is still 2 of 5.
    QuestProgressModel listed = *progress;
    listed.completedObjectiveIds.append(u"deliver"_s);
    QVERIFY(QuestRules::isQuestObjectiveCompleted(listed, objectiveOf(*quest, u"deliver"_s)));
}

void TestQuestRules::prerequisitesLookAtCompletedIdsOnly()
{
    QuestProgressModel progress;
    // High counts for `a` and `b` must not help, since neither id is listed as completed.
    progress.objectiveCounts = {{u"a"_s, 99}, {u"b"_s, 99}};
    progress.completedObjectiveIds = {u"c"_s};
    const QuestObjectiveModel needsA = objectiveFrom(R"({"required_objective_ids": ["a"]})");
    // Both lists have to hold: `c` is completed, but neither `a` nor `b` is, so the objective
    // stays locked.
    const QuestObjectiveModel needsCAndAny = objectiveFrom(R"({"required_objective_ids": ["c"], "any_required_objective_ids": ["a", "b"]})");
    const QuestObjectiveModel needsAnyOfC = objectiveFrom(R"({"any_required_objective_ids": ["a", "c"]})");
    QVERIFY(!QuestRules::questObjectivePrerequisitesMet(progress, needsA));
    QVERIFY(!QuestRules::questObjectivePrerequisitesMet(progress, needsCAndAny));
    QVERIFY(QuestRules::questObjectivePrerequisitesMet(progress, needsAnyOfC));
    // An objective without either list has no prerequisites and is open at once.
    QVERIFY(QuestRules::questObjectivePrerequisitesMet(progress, objectiveFrom("{}")));
}

// These rows ask whether the bag can cover what an objective takes. `expected` is false as soon as
// one item falls short.
void TestQuestRules::canProgress_data()
{
    QTest::addColumn<QString>("objectiveId");
    QTest::addColumn<QString>("bag");
    QTest::addColumn<bool>("expected");

    QTest::newRow("3 of 5 to deliver") << u"plain"_s << u"herb:3"_s << false;
    QTest::newRow("5 of 5 to deliver") << u"plain"_s << u"herb:2,herb:3"_s << true;
    // The consumed item comes on top of the delivery: 5 + 1 = 6 herbs are needed, so 5 fail and 6
    // in the next row pass.
    QTest::newRow("5 of 5 with 1 consumed") << u"consumed"_s << u"herb:5"_s << false;
    QTest::newRow("6 of 5 with 1 consumed") << u"consumed"_s << u"herb:6"_s << true;
    QTest::newRow("the delivery list alone counts") << u"listed"_s << u"ore:2"_s << true;
    QTest::newRow("short on the listed item") << u"listed"_s << u"herb:9,ore:1"_s << false;
    QTest::newRow("granted items are handed over") << u"granted"_s << u"ore:1"_s << true;
    QTest::newRow("other actions change nothing") << u"granted"_s << QString() << false;
    // Passes with an empty bag, because what the objective gives is counted before what it takes.
    QTest::newRow("received items are handed back") << u"received"_s << QString() << true;
    // Wrapped 64-bit addition of the two stacks would give -2 and look like a shortage.
    QTest::newRow("two huge stacks do not wrap") << u"plain"_s << kHugeStack + u","_s + kHugeStack << true;
    // The 5 herbs would be enough on their own, yet a negative stack of an item the delivery does
    // not use still makes the answer false.
    QTest::newRow("a stack below 0 anywhere in the bag") << u"plain"_s << u"herb:5,ore:-1"_s << false;
    QTest::newRow("a grant onto a huge stack does not wrap")
        << u"granted"_s << u"ore:"_s + QString::number(std::numeric_limits<std::int64_t>::max()) << true;
    // Taking 5 from the smallest 64-bit value would wrap to a huge positive number and wrongly
    // pass.
    QTest::newRow("a delivery from the smallest stack does not wrap")
        << u"plain"_s << u"herb:"_s + QString::number(std::numeric_limits<std::int64_t>::min()) << false;
}

void TestQuestRules::canProgress()
{
    QFETCH(QString, objectiveId);
    QFETCH(QString, bag);
    QFETCH(bool, expected);

    const QuestRules rules(&m_fixture.questState, test::bagOf(bag));
    const QuestObjectiveModel& objective = objectiveOf(*rules.definitionFor(u"q-bag"_s), objectiveId);
    QCOMPARE(rules.questObjectiveCanProgress(objective), expected);
}

// The rows cover turning in a whole quest, where deliveries still open may be satisfied from the
// bag at that moment.
void TestQuestRules::completable_data()
{
    QTest::addColumn<QString>("questId");
    QTest::addColumn<QString>("bag");
    QTest::addColumn<bool>("expected");

    QTest::newRow("plain delivery in the bag") << u"q-plain-report"_s << u"herb:2"_s << true;
    QTest::newRow("plain delivery short") << u"q-plain-report"_s << u"herb:1"_s << false;
    // The same 2 herbs that satisfy a plain delivery do not help one that has a trigger or, in the
    // next row, an NPC: it has to be completed before the quest can be turned in.
    QTest::newRow("delivery with a trigger") << u"q-trigger-report"_s << u"herb:2"_s << false;
    QTest::newRow("delivery at an NPC") << u"q-place-report"_s << u"herb:2"_s << false;
    QTest::newRow("delivery listed as completed") << u"q-listed-report"_s << QString() << true;
    QTest::newRow("one of the alternatives") << u"q-either-report"_s << u"herb:2"_s << true;
    QTest::newRow("none of the alternatives") << u"q-either-report"_s << u"herb:1"_s << false;
    // The report's own hand-over is checked against the bag too, so 2 herbs are too few and 3
    // suffice.
    QTest::newRow("report that cannot hand over") << u"q-report-items"_s << u"herb:2"_s << false;
    QTest::newRow("report that can hand over") << u"q-report-items"_s << u"herb:3"_s << true;
    // Recorded 2 + carried 3 reaches the required 5, while 2 + 2 = 4 in the next row does not.
    QTest::newRow("counted objectives reached") << u"q-counts"_s << u"herb:3"_s << true;
    QTest::newRow("counted objectives short") << u"q-counts"_s << u"herb:2"_s << false;
    QTest::newRow("no progress") << u"q-no-progress"_s << QString() << false;
    QTest::newRow("completed") << u"q-done"_s << QString() << false;
    // With nothing left to fulfil, acceptance alone makes the quest completable.
    QTest::newRow("accepted without objectives") << u"q-empty"_s << QString() << true;
}

void TestQuestRules::completable()
{
    QFETCH(QString, questId);
    QFETCH(QString, bag);
    QFETCH(bool, expected);

    const QuestRules rules(&m_fixture.questState, test::bagOf(bag));
    QCOMPARE(rules.isQuestCompletable(*rules.definitionFor(questId)), expected);
}

// An explicit trigger decides before the type does. Without one, the type decides together with an
// NPC place or completion actions.
void TestQuestRules::talkTrigger_data()
{
    QTest::addColumn<QByteArray>("objective");
    QTest::addColumn<bool>("triggers");
    QTest::addColumn<bool>("hasActions");

    QTest::newRow("on_talk_npc") << QByteArray(R"({"type": "kill_monster", "trigger": "on_talk_npc"})") << true << false;
    QTest::newRow("another trigger wins over the type")
        << QByteArray(R"({"type": "step", "trigger": "on_arrive", "npc_sub_location_id": "inn"})") << false << false;
    QTest::newRow("step at an NPC") << QByteArray(R"({"type": "step", "npc_sub_location_id": "inn"})") << true << false;
    QTest::newRow("step anywhere") << QByteArray(R"({"type": "step", "set_flags": ["f"]})") << false << true;
    QTest::newRow("delivery at an NPC") << QByteArray(R"({"type": "deliver_item", "npc_sub_location_id": "inn"})")
                                        << true << false;
    // No NPC is named here, but the action alone makes the delivery complete through talk. The
    // bare delivery below has neither and does not.
    QTest::newRow("delivery with actions") << QByteArray(R"({"type": "deliver_item", "clear_flags": ["f"]})") << true
                                           << true;
    QTest::newRow("bare delivery") << QByteArray(R"({"type": "deliver_item"})") << false << false;
    QTest::newRow("talk with legacy lines") << QByteArray(R"({"type": "talk_npc", "dialogue": ["やあ"]})") << true << true;
    // The presence of the `dialogues` key counts as an action, even when the list is empty.
    QTest::newRow("talk with empty dialogues") << QByteArray(R"({"type": "talk_npc", "dialogues": []})") << true << true;
    QTest::newRow("talk without actions") << QByteArray(R"({"type": "talk_npc", "npc_sub_location_id": "inn"})")
                                          << false << false;
    QTest::newRow("kill with actions")
        << QByteArray(R"({"type": "kill_monster", "receive_items": [{"item_id": "a", "quantity": 1}]})") << false << true;
}

void TestQuestRules::talkTrigger()
{
    QFETCH(QByteArray, objective);
    QFETCH(bool, triggers);
    QFETCH(bool, hasActions);

    const QuestObjectiveModel read = objectiveFrom(objective);
    QCOMPARE(QuestRules::questObjectiveTriggersOnNpcTalk(read), triggers);
    QCOMPARE(QuestRules::questObjectiveHasCompletionActions(read), hasActions);
}

// With a null quest state nothing is recorded and no quest counts as accepted, so the 9 herbs stay
// out of the available count.
void TestQuestRules::withoutQuestState()
{
    const QuestRules rules(nullptr, test::bagOf(u"herb:9"_s));
    // The temporary QuestRules is gone after this statement, so `definitionFor` has to return a
    // pointer into the fixture's quest state and not into the rules object.
    const QuestDefinitionModel& quest = *QuestRules(&m_fixture.questState, {}).definitionFor(u"q-counts"_s);
    const QuestObjectiveModel& deliver = objectiveOf(quest, u"deliver"_s);
    QCOMPARE(rules.questObjectiveCount(quest, deliver), std::int64_t{0});
    QCOMPARE(rules.questObjectiveAvailableCount(quest, deliver), std::int64_t{0});
    QVERIFY(!rules.isQuestCompletable(quest));
    QVERIFY(rules.questObjectiveCanProgress(deliver)); // the bag alone decides
    QVERIFY(!rules.definitionFor(u"q-counts"_s));
}

// Runs on a core application without a GUI, which is enough because these rules touch no fonts or
// widgets.
QTEST_GUILESS_MAIN(TestQuestRules)
#include "tst_quest_rules.moc"
