/*
 * Checks how world records are read from JSON: which keys are required, what replaces missing
 * ones, which odd values are dropped and which raise JsonTypeError. location() and subLocation()
 * write a small readable object and splice extra members into it, so a case spells out only what
 * it is about. The failure table names its reader through Record, and read() calls it. Strictness
 * differs from member to member, so the passing tests and the failing rows are best read side by
 * side.
 */
#include "features/game/data/world/location_model.h"
#include "features/game/data/world/sub_location_model.h"

#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

// Names the reader for a row of readsThatFail_data(). A new value needs a case in read(), or its
// rows will throw nothing and fail.
enum class Record { Location, SubLocation, Chest, Collection };

Json parse(const QString& text)
{
    // The temporary from toUtf8() lives until the end of this statement, which covers the parse.
    // Keeping the view in a variable would leave it dangling.
    return json::parse(QByteArrayView(text.toUtf8()));
}

// A location object with `extra` members added to the three required keys.
QString location(const QString& extra = {})
{
    // `extra` is written without a leading comma: "a":1 gives {...,"a":1}. The comma is added only
    // when there is something to follow it, as a trailing one would break the JSON.
    return u"{\"id\":\"l1\",\"name\":\"エルテの村\",\"description\":\"静かな村\""_s
           + (extra.isEmpty() ? QString() : u","_s + extra) + u"}"_s;
}

// Works like location(). It always writes target_id, so the failing row that lacks this key has to
// spell out its whole object.
QString subLocation(const QString& extra = {})
{
    return u"{\"id\":\"s1\",\"location_id\":\"l1\",\"target_id\":\"t1\",\"name\":\"宿屋\",\"activity_type\":\"dialogue\""_s
           + (extra.isEmpty() ? QString() : u","_s + extra) + u"}"_s;
}

// Leaves out sub_location_id, destination_location_id and available, so that locationFields() can
// check what a target gets without them.
const QString kTarget = u"{\"id\":\"t1\",\"name\":\"森へ\",\"target_type\":\"location\",\"activity_type\":\"travel\"}"_s;

void read(Record record, const Json& object)
{
    // The models are dropped; only an exception from the reader matters to the caller.
    switch (record) {
    case Record::Location: LocationModel::fromJson(object); break;
    case Record::SubLocation: SubLocationModel::fromJson(object); break;
    case Record::Chest: ChestPointModel::fromJson(object); break;
    case Record::Collection: CollectionPointModel::fromJson(object); break;
    }
}

} // namespace

// Lets Record be a table column. The macro must stay outside the unnamed namespace because it
// specializes a Qt template.
Q_DECLARE_METATYPE(Record)

class TestWorldModels : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void locationWithOnlyTheRequiredKeys();
    void locationFields();
    void isDungeon_data();
    void isDungeon();
    void subLocationAndItsRoom();
    void pointDefaultsAndNumberRules();
    void readsThatFail_data();
    void readsThatFail();
};

void TestWorldModels::locationWithOnlyTheRequiredKeys()
{
    const LocationModel model = LocationModel::fromJson(parse(location()));
    QCOMPARE(model.id, u"l1"_s);
    QCOMPARE(model.name, u"エルテの村"_s);
    QVERIFY(model.targets.isEmpty());
    // A location without a region is placed in a fixed named one instead of getting empty texts.
    QCOMPARE(model.regionId, u"elte-region"_s);
    QCOMPARE(model.regionName, u"エルテ地方"_s);
    QVERIFY(model.neighborLocationIds.isEmpty());
    // A missing position stays empty, which keeps it apart from a real position at 0, 0.
    QVERIFY(!model.mapPosition);
    QVERIFY(!model.dungeonParentLocationId);
    QCOMPARE(model.dungeonFloorNumber, 0);
    QVERIFY(model.announcements.isEmpty());
    QVERIFY(!model.isDungeon());
}

void TestWorldModels::locationFields()
{
    // Puts good, missing and odd values into one object. The read has to succeed as a whole, with
    // the odd entries dropped or replaced as checked below.
    const LocationModel model = LocationModel::fromJson(parse(location(
        u"\"targets\":["_s + kTarget
        + u",{\"id\":\"t2\",\"name\":\"戦う\",\"target_type\":\"monster\",\"activity_type\":\"battle\","
          u"\"sub_location_id\":\"s2\",\"destination_location_id\":null,\"available\":false}],"
          u"\"region_id\":\"north\",\"region_name\":\"北\",\"neighbor_location_ids\":[\"l2\",3,null,\"l3\"],"
          u"\"map_position\":{\"x\":10},\"dungeon_floor_number\":3,\"member_count\":12,"
          u"\"announcements\":[{\"id\":\"a1\",\"title\":\"お知らせ\",\"body\":\"本文\",\"published_at\":\"not a date\","
          u"\"enabled\":false},\"skipped\",{\"expires_at\":null}]"_s)));

    QCOMPARE(model.targets.size(), 2);
    const TargetModel& travel = model.targets[0];
    QCOMPARE(travel.name, u"森へ"_s);
    // A missing sub-location id reads as an empty text, while a missing destination is an empty
    // optional, so the two need different tests for "none".
    QCOMPARE(travel.subLocationId, QString());
    QVERIFY(!travel.destinationLocationId); // no destination, not an empty text
    QVERIFY(travel.available);
    QCOMPARE(model.targets[1].targetType, u"monster"_s);
    QCOMPARE(model.targets[1].subLocationId, u"s2"_s);
    QVERIFY(!model.targets[1].available);

    QCOMPARE(model.regionId, u"north"_s);
    // The list sent is l2, 3, null, l3. Entries that are not text are dropped and the rest keep
    // their order.
    QCOMPARE(model.neighborLocationIds, (QStringList{u"l2"_s, u"l3"_s}));
    QVERIFY(model.mapPosition);
    QCOMPARE(model.mapPosition->x, 10.0);
    // The object gave only x; the missing y is filled with 0 and the position still counts as
    // present.
    QCOMPARE(model.mapPosition->y, 0.0);
    QCOMPARE(model.dungeonFloorNumber, 3);

    // Disabled or oddly dated announcements are still the server's to hide.
    QCOMPARE(model.announcements.size(), 2);
    QCOMPARE(model.announcements[0].title, u"お知らせ"_s);
    QCOMPARE(model.announcements[0].body, u"本文"_s);
    // Three entries were sent and the bare text was skipped. The one holding just a null
    // expires_at is still an object, so it is kept with an empty id.
    QCOMPARE(model.announcements[1].id, QString());

    // A position that is not an object reads as none. An object whose x is a text is refused
    // instead, as a row of readsThatFail_data() shows.
    const LocationModel noPosition = LocationModel::fromJson(parse(location(u"\"map_position\":\"top\""_s)));
    QVERIFY(!noPosition.mapPosition);
}

void TestWorldModels::isDungeon_data()
{
    QTest::addColumn<QString>("parent");
    QTest::addColumn<bool>("dungeon");
    // An empty `parent` makes location() add nothing, so the key is absent from the object.
    QTest::newRow("absent") << QString() << false;
    QTest::newRow("null") << u"\"dungeon_parent_location_id\":null"_s << false;
    // An empty parent id counts as no parent, just like null or a missing key.
    QTest::newRow("empty") << u"\"dungeon_parent_location_id\":\"\""_s << false;
    QTest::newRow("named") << u"\"dungeon_parent_location_id\":\"cave\""_s << true;
}

void TestWorldModels::isDungeon()
{
    QFETCH(QString, parent);
    QFETCH(bool, dungeon);
    QCOMPARE(LocationModel::fromJson(parse(location(parent))).isDungeon(), dungeon);
}

void TestWorldModels::subLocationAndItsRoom()
{
    // Null and a list stand for the two ways a member can be present without being an object; both
    // read as absent.
    const SubLocationModel bare = SubLocationModel::fromJson(parse(subLocation(u"\"npc\":null,\"chest\":[1]"_s)));
    QCOMPARE(bare.name, u"宿屋"_s);
    QVERIFY(bare.available);
    QCOMPARE(bare.backgroundId, QString());
    QVERIFY(!bare.npc);
    QVERIFY(!bare.chest); // not an object: no chest, and no failure
    QVERIFY(!bare.collection);

    const SubLocationModel room = SubLocationModel::fromJson(parse(subLocation(
        u"\"available\":false,\"background_id\":\"inn\","
        u"\"npc\":{\"id\":\"n1\",\"name\":\"宿の主人\",\"image_id\":\"host\",\"dialogue\":[\"いらっしゃい\",5],"
        u"\"menu\":[\"rest\",{\"id\":\"rest\",\"label\":\"休む\"},{\"id\":\"shop\",\"enabled\":false,\"label\":null}],"
        u"\"quest_ids\":[\"q1\"]},"
        u"\"collection\":{\"id\":\"c1\",\"skill_id\":\"mining\"},\"chest\":{\"id\":\"ch1\",\"available\":true}"_s)));
    QVERIFY(!room.available);
    QCOMPARE(room.backgroundId, u"inn"_s);
    QVERIFY(room.npc);
    QCOMPARE(room.npc->name, u"宿の主人"_s);
    // The 5 in the dialogue is dropped, as in the other text lists.
    QCOMPARE(room.npc->dialogue, QStringList{u"いらっしゃい"_s});
    // The menu sent has three entries, but the bare "rest" is no object and is skipped. Index 0 is
    // therefore the entry labelled 休む and index 1 is the shop.
    QCOMPARE(room.npc->menu.size(), 2);
    QCOMPARE(room.npc->menu[0].id, u"rest"_s);
    QVERIFY(room.npc->menu[0].enabled);
    // This entry also has a null label, which is accepted; a number there fails the whole read.
    QVERIFY(!room.npc->menu[1].enabled);
    QCOMPARE(room.npc->questIds, QStringList{u"q1"_s});
    QCOMPARE(room.collection->skillId, u"mining"_s);
    QVERIFY(room.chest->available);

    // Built field by field, as the session does to replace a point.
    const SubLocationModel copy{room.id, room.locationId, room.targetId, room.name, room.activityType,
                                room.available, room.backgroundId, room.npc, std::nullopt, ChestPointModel{}};
    // The braces above fill the fields by position: nullopt lands in collection and the default
    // point in chest. Reordering the fields of SubLocationModel would change what that builds.
    QVERIFY(!copy.collection);
    QVERIFY(!copy.chest->available);
}

void TestWorldModels::pointDefaultsAndNumberRules()
{
    // None of the keys a chest has are required here, unlike those of a location.
    const ChestPointModel chest = ChestPointModel::fromJson(
        parse(u"{\"remaining_quantity\":2.9,\"unlocking_skill_level\":-1.5,\"description\":null}"_s));
    QVERIFY(!chest.available);
    // Fractions are cut toward zero: 2.9 becomes 2, and -1.5 becomes -1 and not -2. Negative
    // results are kept, not raised to 0.
    QCOMPARE(chest.remainingQuantity, 2);
    QCOMPARE(chest.unlockingSkillLevel, -1);

    const CollectionPointModel point =
        CollectionPointModel::fromJson(parse(u"{\"remaining_quantity\":-1.5,\"stock_quantity\":4.5}"_s));
    QVERIFY(!point.available);
    // A missing difficulty is 1, not 0.
    QCOMPARE(point.difficulty, 1);
    QCOMPARE(point.remainingQuantity, -1);
    QCOMPARE(CollectionPointModel::fromJson(parse(u"{\"difficulty\":3.7}"_s)).difficulty, 3);
}

void TestWorldModels::readsThatFail_data()
{
    QTest::addColumn<Record>("record");
    QTest::addColumn<QString>("text");

    // A missing required key raises the same error type as a value of the wrong type, so one
    // expectation covers both.
    QTest::newRow("location without description") << Record::Location << u"{\"id\":\"l1\",\"name\":\"村\"}"_s;
    QTest::newRow("description not text") << Record::Location
                                           << u"{\"id\":\"l1\",\"name\":\"村\",\"description\":1}"_s;
    QTest::newRow("location without name") << Record::Location << u"{\"id\":\"l1\",\"description\":\"\"}"_s;
    // Targets are stricter than announcements, where an entry that is not an object is skipped.
    QTest::newRow("target that is not an object") << Record::Location << location(u"\"targets\":[\"t1\"]"_s);
    QTest::newRow("target without activity type")
        << Record::Location << location(u"\"targets\":[{\"id\":\"t\",\"name\":\"n\",\"target_type\":\"x\"}]"_s);
    QTest::newRow("target available as text")
        << Record::Location
        << location(u"\"targets\":[{\"id\":\"t\",\"name\":\"n\",\"target_type\":\"x\",\"activity_type\":\"y\","
                    u"\"available\":\"yes\"}]"_s);
    // Even a whole value is refused when it is written as 2.0: the floor must be an integer in the
    // JSON. Chest and collection quantities do accept fractions and cut them.
    QTest::newRow("floor number 2.0") << Record::Location << location(u"\"dungeon_floor_number\":2.0"_s);
    QTest::newRow("floor number 2.5") << Record::Location << location(u"\"dungeon_floor_number\":2.5"_s);
    // The type is checked although the model has no field for it, so a bad member_count still
    // refuses the location.
    QTest::newRow("member count 3.5, though not kept") << Record::Location << location(u"\"member_count\":3.5"_s);
    QTest::newRow("neighbours not a list") << Record::Location << location(u"\"neighbor_location_ids\":\"l2\""_s);
    QTest::newRow("map position holding text") << Record::Location << location(u"\"map_position\":{\"x\":\"1\"}"_s);
    // Only the type of the date matters: the text "not a date" passes in locationFields(), this
    // number does not.
    QTest::newRow("announcement date not text")
        << Record::Location << location(u"\"announcements\":[{\"published_at\":20260101}]"_s);
    // Numbers are not converted to booleans, so 1 does not count as true.
    QTest::newRow("announcement enabled as number")
        << Record::Location << location(u"\"announcements\":[{\"enabled\":1}]"_s);
    QTest::newRow("sub-location without target id")
        << Record::SubLocation
        << u"{\"id\":\"s1\",\"location_id\":\"l1\",\"name\":\"宿屋\",\"activity_type\":\"dialogue\"}"_s;
    // An npc that is null reads as none, but once it is an object its members are checked and a
    // bad one fails the sub-location.
    QTest::newRow("npc object with a bad value") << Record::SubLocation << subLocation(u"\"npc\":{\"name\":5}"_s);
    QTest::newRow("menu label that is a number")
        << Record::SubLocation << subLocation(u"\"npc\":{\"menu\":[{\"id\":\"m\",\"label\":5}]}"_s);
    // A null description is accepted by pointDefaultsAndNumberRules(); a list is not.
    QTest::newRow("chest description not text") << Record::Chest << u"{\"description\":[]}"_s;
    QTest::newRow("chest stock quantity not a number") << Record::Chest << u"{\"stock_quantity\":\"3\"}"_s;
    QTest::newRow("collection available as text") << Record::Collection << u"{\"available\":\"true\"}"_s;
}

void TestWorldModels::readsThatFail()
{
    QFETCH(Record, record);
    QFETCH(QString, text);
    // The text is parsed within the checked expression, so a row must hold well-formed JSON for
    // the error to be the reader's own.
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, read(record, parse(text)));
}

QTEST_APPLESS_MAIN(TestWorldModels)
#include "tst_world_models.moc"
