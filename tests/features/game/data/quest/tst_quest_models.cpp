/*
 * Checks how quest state sent as JSON becomes models, from single definitions, rewards and
 * objectives up to the whole state with its lookups. The good cases pin down defaults, older key
 * names, dropped list entries and the cutting of fractions. The lookup tests show which list wins
 * when the same id appears twice. The last table shows the strict side: one field of the wrong
 * type deep inside the document makes the read of the whole state throw.
 */
#include "features/game/data/quest/quest_state_model.h"

#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

// The length is found by searching for the terminating zero, so this suits the literals used here
// but not text with embedded zero bytes.
Json parsed(const char* text) { return json::parse(std::string_view(text)); }

} // namespace

class TestQuestModels : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void definitionDefaultsAndDerivedNpcs();
    void rewardSilver_data();
    void rewardSilver();
    void objectiveDialogueForms();
    void stateLookups();
    void objectiveCounts();
    void readFailures_data();
    void readFailures();
};

void TestQuestModels::definitionDefaultsAndDerivedNpcs()
{
    // The quest has no NPC keys of its own, so both are derived from the objectives. For "accept",
    // o1 is passed over because its place is empty, and o3 gives "guild" before o4 can give
    // "church". For "report", o2 gives "inn".
    const QuestDefinitionModel quest = QuestDefinitionModel::fromJson(parsed(R"({
        "id": "q1", "serial_number": 3.9, "region_id": null, "enabled": false,
        "objectives": [
            {"id": "o1", "type": "accept", "npc_sub_location_id": ""},
            {"id": "o2", "type": "report", "npc_sub_location_id": "inn"},
            {"id": "o3", "type": "accept", "npc_sub_location_id": "guild"},
            {"id": "o4", "type": "accept", "npc_sub_location_id": "church"},
            "skipped"]})"));
    QCOMPARE(quest.serialNumber, 3);
    // Five entries were sent; the string is dropped without failing the read.
    QCOMPARE(quest.objectives.size(), 4);
    QCOMPARE(quest.npcSubLocationId, u"guild"_s);
    QCOMPARE(quest.reportNpcSubLocationId, u"inn"_s);
    // A quest that says nothing about declining can be declined, while repeating has to be
    // switched on. A missing reward reads as zero silver and no items.
    QVERIFY(quest.canDecline);
    QVERIFY(!quest.repeatable);
    QCOMPARE(quest.reward.silver, 0);
    QVERIFY(quest.reward.items.isEmpty());

    const QuestObjectiveModel& objective = quest.objectives.first();
    // One is the default, so an objective sent without a count still needs one step to complete.
    QCOMPARE(objective.requiredCount, 1);
    QVERIFY(!objective.dialogues);

    // A key sent empty is kept empty; only an absent one is derived.
    const QuestDefinitionModel explicitEmpty = QuestDefinitionModel::fromJson(parsed(R"({
        "npc_sub_location_id": "", "report_npc_sub_location_id": null,
        "objectives": [{"type": "accept", "npc_sub_location_id": "guild"}]})"));
    // The "accept" objective would have supplied "guild" if the empty text had been treated as
    // missing.
    QVERIFY(explicitEmpty.npcSubLocationId.isEmpty());
    QVERIFY(explicitEmpty.reportNpcSubLocationId.isEmpty());
}

void TestQuestModels::rewardSilver_data()
{
    QTest::addColumn<QByteArray>("reward");
    // Values streamed into a row must have the column's type, hence the explicit std::int64_t
    // around plain numbers below.
    QTest::addColumn<std::int64_t>("silver");

    QTest::newRow("gold only pays silver") << QByteArray(R"({"gold": 40})") << std::int64_t(40);
    QTest::newRow("silver wins over gold") << QByteArray(R"({"silver": 10, "gold": 40})") << std::int64_t(10);
    // A null silver counts as not sent, so gold is used, cut from 40.9 to 40. A silver value that
    // is present wins, even when it is the smaller one, as in the row before.
    QTest::newRow("null silver falls back") << QByteArray(R"({"silver": null, "gold": 40.9})") << std::int64_t(40);
    QTest::newRow("neither") << QByteArray("{}") << std::int64_t(0);
}

void TestQuestModels::rewardSilver()
{
    QFETCH(QByteArray, reward);
    QFETCH(std::int64_t, silver);
    QCOMPARE(QuestRewardModel::fromJson(json::parse(QByteArrayView(reward))).silver, silver);
}

// An array under "dialogues" is read as sets and an object as the older flat line lists; the model
// keeps them apart, so one side stays empty.
void TestQuestModels::objectiveDialogueForms()
{
    const QuestObjectiveModel sets = QuestObjectiveModel::fromJson(parsed(R"({
        "dialogues": [{"id": "b"}, "text", {"id": "a", "lines": [{"npc_id": "n1", "lines": ["やあ", 3]}]}]})"));
    QVERIFY(sets.dialogues);
    QCOMPARE(sets.dialogues->sets.size(), 2);
    // Sets keep the order in which they were sent, so "a" stays behind "b" and sits at index 1
    // once the text entry is dropped. The number 3 among the lines is dropped as well.
    QCOMPARE(sets.dialogues->sets.at(1).lines.first().lines, QStringList{u"やあ"_s});
    QVERIFY(sets.dialogues->lines.isEmpty());

    const QuestObjectiveModel legacy = QuestObjectiveModel::fromJson(parsed(R"({
        "dialogues": {"lines": [{"lines": ["a"]}], "decline_lines": [{"npc_id": "n"}]}})"));
    QVERIFY(legacy.dialogues);
    QVERIFY(legacy.dialogues->sets.isEmpty());
    QCOMPARE(legacy.dialogues->lines.size(), 1);
    QCOMPARE(legacy.dialogues->declineLines.first().npcId, u"n"_s);

    // Text or a number here means no dialogues at all, not an error. This tolerance covers only
    // the outer shape; wrong types inside a set still throw, as the failure table shows.
    QVERIFY(!QuestObjectiveModel::fromJson(parsed(R"({"dialogues": "hello"})")).dialogues);
    QVERIFY(!QuestObjectiveModel::fromJson(parsed(R"({"dialogues": 4})")).dialogues);

    const QuestObjectiveModel transfers = QuestObjectiveModel::fromJson(parsed(R"({
        "receive_items": [{"item": "herb", "quantity": 2.5}, {"item_id": "ore", "item": "old"}],
        "actions": [{"type": "give", "flag_key": null, "quantity": 1}]})"));
    // Transfers accept the older key "item", but "item_id" wins when both are present, so the last
    // entry reads "ore" and not "old".
    QCOMPARE(transfers.receiveItems.first().itemId, u"herb"_s);
    QCOMPARE(transfers.receiveItems.first().quantity, 2);
    QCOMPARE(transfers.receiveItems.last().itemId, u"ore"_s);
    QCOMPARE(transfers.actions.first().type, u"give"_s);
}

void TestQuestModels::stateLookups()
{
    const QuestStateModel state = QuestStateModel::fromJson(parsed(R"({
        "available": [{"id": "q1", "name": "offer"}, {"id": "q2", "name": "only offered"}],
        "definitions": [{"id": "q1", "name": "own"}],
        "titles": [{"id": "t1", "name": "owned name"}, {"id": "t3", "name": "third"}],
        "title_definitions": [{"id": "t1", "name": "defined name", "required_fame": 10.5}, {"id": "t2", "name": "not owned"}],
        "selected_title_id": "t2",
        "current_fame": 7.8, "fame": [{"region_id": "r", "fame": 5}], "rankings": [{"rank": 1}]})"));
    // The id q1 is in both lists, and the entry from "definitions" beats the one from "available".
    // Only q2 has to fall back to the offer.
    QCOMPARE(state.definitionFor(u"q1"_s)->name, u"own"_s);
    QCOMPARE(state.definitionFor(u"q2"_s)->name, u"only offered"_s);
    QVERIFY(!state.definitionFor(u"q9"_s));
    QVERIFY(!state.progressFor(u"q1"_s));

    // Names are looked up in the title definitions first, then in the owned titles, and an unknown
    // id is returned unchanged so there is still something to display.
    QCOMPARE(state.titleNameFor(u"t1"_s), u"defined name"_s);
    QCOMPARE(state.titleNameFor(u"t3"_s), u"third"_s);
    QCOMPARE(state.titleNameFor(u"nowhere"_s), u"nowhere"_s);
    // Selected but not owned: nothing to show.
    QCOMPARE(state.selectedTitleName(), QString());
    QCOMPARE(QuestStateModel::fromJson(parsed(R"({"selected_title_id": "t1", "titles": [{"id": "t1", "name": "x"}]})"))
                 .selectedTitleName(),
             u"x"_s);

    QCOMPARE(state.currentFame, 7);
    QCOMPARE(state.fame.first().fame, 5);
    QCOMPARE(state.rankings.first().rank, 1);
}

void TestQuestModels::objectiveCounts()
{
    const QuestStateModel state = QuestStateModel::fromJson(parsed(R"({
        "progress": [{"quest_id": "q1", "status": "accepted", "completion_count": 1,
                      "objective_counts": {"o1": 2.7, "o2": null, "o3": -1}, "accepted_at": "yesterday"}]})"));
    const std::optional<QuestProgressModel> progress = state.progressFor(u"q1"_s);
    QVERIFY(progress);
    // Counts are cut to whole numbers, null and missing ids read as 0, and negative values pass
    // through without being clamped. The text in "accepted_at" does no harm, since it is not
    // required to be a time.
    QCOMPARE(progress->countFor(u"o1"_s), 2);
    QCOMPARE(progress->countFor(u"o2"_s), 0);
    QCOMPARE(progress->countFor(u"o3"_s), -1);
    QCOMPARE(progress->countFor(u"missing"_s), 0);
}

// Each row holds a single field of the wrong type. Rows named "dropped" concern fields whose type
// is checked even though the models do not keep the value, so removing such a check would change
// which documents are accepted.
void TestQuestModels::readFailures_data()
{
    QTest::addColumn<QByteArray>("state");

    QTest::newRow("count as text fails the whole state")
        << QByteArray(R"({"progress": [{"objective_counts": {"o1": "2"}}]})");
    QTest::newRow("counts as list") << QByteArray(R"({"progress": [{"objective_counts": []}]})");
    QTest::newRow("dropped accepted_at as number") << QByteArray(R"({"progress": [{"accepted_at": 1}]})");
    QTest::newRow("one malformed objective")
        << QByteArray(R"({"available": [{"objectives": [{"required_count": "1"}]}]})");
    QTest::newRow("reward as list") << QByteArray(R"({"definitions": [{"reward": []}]})");
    QTest::newRow("dropped enabled as text") << QByteArray(R"({"definitions": [{"enabled": "yes"}]})");
    QTest::newRow("dropped region_id as number") << QByteArray(R"({"definitions": [{"region_id": 1}]})");
    QTest::newRow("dropped flag_key as number")
        << QByteArray(R"({"definitions": [{"objectives": [{"actions": [{"flag_key": 1}]}]}]})");
    // The older key gets the same type check as the current one.
    QTest::newRow("legacy transfer key as number")
        << QByteArray(R"({"definitions": [{"objectives": [{"deliver_items": [{"item": 3}]}]}]})");
    QTest::newRow("title required_fame as text") << QByteArray(R"({"titles": [{"required_fame": "3"}]})");
    QTest::newRow("dialogue condition region as number") << QByteArray(
        R"({"definitions": [{"objectives": [{"dialogues": [{"condition": {"start_region_id": 1}}]}]}]})");
    QTest::newRow("fame bound as text") << QByteArray(
        R"({"definitions": [{"objectives": [{"dialogues": [{"condition": {"fame_condition": {"minimum_fame": "1"}}}]}]}]})");
    // A bool must not pass as the number 1.
    QTest::newRow("current_rank as bool") << QByteArray(R"({"current_rank": true})");
    QTest::newRow("ranking row that fails") << QByteArray(R"({"rankings": [{"fame": "x"}]})");
}

void TestQuestModels::readFailures()
{
    QFETCH(QByteArray, state);
    // Another, unrelated exception type would fail the test, so callers can rely on JsonTypeError
    // for badly typed fields.
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, QuestStateModel::fromJson(json::parse(QByteArrayView(state))));
}

QTEST_APPLESS_MAIN(TestQuestModels)
#include "tst_quest_models.moc"
