/*
 * Checks how the dialogue for a quest objective is read from JSON and how one dialogue set is
 * picked for a player. The first test covers a single condition: its accepted JSON forms and
 * whether it matches given titles, fame and start region. The table test then feeds whole lists of
 * sets through selectFor, where matching sets compete by kind of condition and then by id. The
 * last test covers the older form without sets, which is turned into one set at selection time.
 */
#include "features/game/data/quest/quest_dialogue_models.h"

#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

Json parsed(const QByteArray& text) { return json::parse(QByteArrayView(text)); }

// Turns a JSON object of region id to number into the map that selectFor expects. An empty object
// gives an empty map, which stands for a player with no fame in any region.
QHash<QString, std::int64_t> fameMap(const QByteArray& text)
{
    QHash<QString, std::int64_t> fame;
    const Json object = parsed(text);
    for (auto it = object.begin(); it != object.end(); ++it)
        fame.insert(QString::fromStdString(it.key()), it->get<std::int64_t>());
    return fame;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data fills the table
// for the slot it is named after, so the two must be renamed together.
class TestQuestDialogue : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void conditionForms();
    void selectFor_data();
    void selectFor();
    void legacyFormBecomesOneSet();
};

void TestQuestDialogue::conditionForms()
{
    const QuestDialogueConditionModel none = QuestDialogueConditionModel::fromJson(Json("none"));
    QVERIFY(none.isNone);
    QVERIFY(none.isEmpty()); // isEmpty looks at the requirements only
    // A "none" condition has no requirements and still refuses to match. That keeps it out of the
    // normal choice, so selectFor can hold it back as a fallback.
    QVERIFY(!none.matches({}, {}, QString()));

    // Null, an unknown string, a number and an array all read as a condition without requirements,
    // which matches everyone. Only the exact text "none" sets isNone.
    for (const Json& value : {Json(), Json("other"), Json(3), Json::array()}) {
        const QuestDialogueConditionModel empty = QuestDialogueConditionModel::fromJson(value);
        QVERIFY(!empty.isNone);
        QVERIFY(empty.isEmpty());
        QVERIFY(empty.matches({}, {}, QString()));
    }

    // A null fame condition is still a fame condition: the empty region, no bounds.
    const QuestDialogueConditionModel nullFame = QuestDialogueConditionModel::fromJson(parsed(R"({"fame_condition": null})"));
    QVERIFY(nullFame.fameCondition);
    QVERIFY(nullFame.hasFameCondition());
    QVERIFY(!nullFame.isEmpty());
    QVERIFY(nullFame.matches({}, {}, QString()));

    const QuestDialogueConditionModel noneFame =
        QuestDialogueConditionModel::fromJson(parsed(R"({"fame_condition": "none"})"));
    // Here the fame condition is present but marked as none, so it adds no requirement and the
    // whole condition still counts as empty, unlike the null case above.
    QVERIFY(noneFame.fameCondition && noneFame.fameCondition->isNone);
    QVERIFY(noneFame.isEmpty());

    const QuestDialogueFameConditionModel bounds = QuestDialogueFameConditionModel::fromJson(
        parsed(R"({"region_id": "r", "minimum_fame": 9.9, "maximum_fame": null})"));
    // Fractions are cut off, so 9.9 becomes 9. A null bound stays unset instead of becoming 0,
    // which would be a real limit.
    QCOMPARE(bounds.minimumFame, std::optional<std::int64_t>(9));
    QVERIFY(!bounds.maximumFame);
}

void TestQuestDialogue::selectFor_data()
{
    QTest::addColumn<QByteArray>("sets");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QByteArray>("fame");
    QTest::addColumn<QString>("startRegion");
    // Rows without a match must use QString() and not an empty literal, because selectFor tests
    // this column with isNull().
    QTest::addColumn<QString>("chosen"); // null: none

    // The ids are ordered against the expected priority. With start "north" and fame 5, sets a to
    // d all match and b wins although a sorts lower. The "none" set has the lowest id of all, so
    // it would win the last row if it competed with d on equal terms.
    const QByteArray priority = R"([
        {"id": "a", "condition": {"start_region_id": "north"}},
        {"id": "b", "condition": {"start_region_id": "north", "fame_condition": {"region_id": "r", "minimum_fame": 1}}},
        {"id": "c", "condition": {"fame_condition": {"region_id": "r", "minimum_fame": 1}}},
        {"id": "d"},
        {"id": "0", "condition": "none"}])";
    QTest::newRow("region and fame beat the lower id") << priority << QStringList() << QByteArray(R"({"r": 5})")
                                                       << u"north"_s << u"b"_s;
    QTest::newRow("fame only next") << priority << QStringList() << QByteArray(R"({"r": 5})") << u"south"_s << u"c"_s;
    QTest::newRow("region only next") << priority << QStringList() << QByteArray("{}") << u"north"_s << u"a"_s;
    QTest::newRow("the rest last") << priority << QStringList() << QByteArray("{}") << u"south"_s << u"d"_s;

    // The "none" set makes a miss visible as "z" instead of as no result, so each edge of 10 to 20
    // is checked from both sides.
    const QByteArray range = R"([
        {"id": "in", "condition": {"fame_condition": {"region_id": "r", "minimum_fame": 10, "maximum_fame": 20}}},
        {"id": "z", "condition": "none"}])";
    QTest::newRow("minimum is inclusive") << range << QStringList() << QByteArray(R"({"r": 10})") << QString() << u"in"_s;
    QTest::newRow("maximum is inclusive") << range << QStringList() << QByteArray(R"({"r": 20})") << QString() << u"in"_s;
    QTest::newRow("below the range") << range << QStringList() << QByteArray(R"({"r": 9})") << QString() << u"z"_s;
    QTest::newRow("above the range") << range << QStringList() << QByteArray(R"({"r": 21})") << QString() << u"z"_s;
    // Fame in another region does not help: "r" is looked up as 0, which is below the minimum of
    // 1, and there is no fallback set.
    QTest::newRow("missing region counts 0")
        << QByteArray(R"([{"id": "a", "condition": {"fame_condition": {"region_id": "r", "minimum_fame": 1}}}])")
        << QStringList() << QByteArray(R"({"other": 50})") << QString() << QString();

    QTest::newRow("excluded start region")
        << QByteArray(R"([{"id": "a", "condition": {"excluded_start_region_id": "north"}}, {"id": "b", "condition": "none"}])")
        << QStringList() << QByteArray("{}") << u"north"_s << u"b"_s;
    QTest::newRow("required region never matches an empty start")
        << QByteArray(R"([{"id": "a", "condition": {"start_region_id": "north"}}])") << QStringList() << QByteArray("{}")
        << QString() << QString();
    QTest::newRow("required title owned")
        << QByteArray(R"([{"id": "a", "condition": {"required_title_id": "hero"}}, {"id": "b", "condition": "none"}])")
        << QStringList{u"hero"_s} << QByteArray("{}") << QString() << u"a"_s;
    // Title ids are compared with case, so owning "Hero" does not satisfy "hero".
    QTest::newRow("required title missing")
        << QByteArray(R"([{"id": "a", "condition": {"required_title_id": "hero"}}, {"id": "b", "condition": "none"}])")
        << QStringList{u"Hero"_s} << QByteArray("{}") << QString() << u"b"_s;
    // Both sets match, and by id alone a would win. The null fame condition lifts b into a higher
    // group.
    QTest::newRow("null fame condition joins the fame groups")
        << QByteArray(R"([{"id": "a"}, {"id": "b", "condition": {"fame_condition": null}}])") << QStringList()
        << QByteArray("{}") << QString() << u"b"_s;
    // The lowest id wins among fallback sets too, whatever their order in the array.
    QTest::newRow("none among none matching") << QByteArray(R"([{"id": "b", "condition": "none"}, {"id": "a", "condition": "none"}])")
                                              << QStringList() << QByteArray("{}") << QString() << u"a"_s;
    QTest::newRow("nothing matches and no fallback")
        << QByteArray(R"([{"id": "a", "condition": {"start_region_id": "north"}}])") << QStringList() << QByteArray("{}")
        << u"south"_s << QString();
}

void TestQuestDialogue::selectFor()
{
    QFETCH(QByteArray, sets);
    QFETCH(QStringList, titles);
    QFETCH(QByteArray, fame);
    QFETCH(QString, startRegion);
    QFETCH(QString, chosen);

    const QuestObjectiveDialoguesModel dialogues = QuestObjectiveDialoguesModel::fromJson(parsed(sets));
    const std::optional<QuestDialogueSetModel> set =
        dialogues.selectFor(QSet<QString>(titles.cbegin(), titles.cend()), fameMap(fame), startRegion);
    QCOMPARE(set.has_value(), !chosen.isNull());
    // Rows that expect no set reach this point with an empty optional, which must not be
    // dereferenced.
    if (set)
        QCOMPARE(set->id, chosen);
}

// An object with the line lists at its top level has no ids or conditions, so selectFor wraps the
// lists in a single set named "legacy". It is returned for any player here, since its condition is
// empty and not "none".
void TestQuestDialogue::legacyFormBecomesOneSet()
{
    const QuestObjectiveDialoguesModel legacy = QuestObjectiveDialoguesModel::fromJson(
        parsed(R"({"lines": [{"npc_id": "n", "lines": ["こんにちは"]}], "after_lines": [{"lines": ["また"]}]})"));
    const std::optional<QuestDialogueSetModel> set = legacy.selectFor({}, {}, u"north"_s);
    QVERIFY(set);
    QCOMPARE(set->id, u"legacy"_s);
    QVERIFY(!set->condition.isNone);
    QCOMPARE(set->lines.first().lines, QStringList{u"こんにちは"_s});
    QCOMPARE(set->afterLines.first().lines, QStringList{u"また"_s});

    // An array without objects has no sets, so it falls back to an empty legacy set.
    const std::optional<QuestDialogueSetModel> empty =
        QuestObjectiveDialoguesModel::fromJson(parsed(R"([1, "x"])")).selectFor({}, {}, QString());
    QVERIFY(empty);
    QCOMPARE(empty->id, u"legacy"_s);
    QVERIFY(empty->lines.isEmpty());

    QVERIFY(QuestObjectiveDialoguesModel::fromJson(Json("text")).sets.isEmpty());
}

// This main creates no application object, so the tests must not depend on one or on an event
// loop. The moc include that follows is needed because the Q_OBJECT class is declared in a source
// file.
QTEST_APPLESS_MAIN(TestQuestDialogue)
#include "tst_quest_dialogue.moc"
