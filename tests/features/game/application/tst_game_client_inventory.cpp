/*
 * Checks how GameClient keeps its bag from server events, which item commands it sends or refuses,
 * and what its repair queries answer. connectedClient supplies a connected client with given
 * character fields and bag items; events then go in through pushEvent, and outgoing commands are
 * compared with the exact frame text. A refusal is shown by the marker being the next frame, since
 * a command that had gone out would arrive ahead of it. GameClientProbe changes client state
 * directly where a test needs a missing character or a pending room join.
 */
#include "game_client_test_items.h"

#include <QSignalSpy>
#include <QTest>

#include <limits>

using namespace ov;
using namespace ov::test;
using namespace Qt::StringLiterals;

namespace {

using Fixture = GameSessionFixture;
using Probe = GameClientProbe;

// The same text is expected for every payload that cannot be read, whichever field is at fault.
const QString kReadFailure = u"イベントを読み込めませんでした"_s;

// Builds the expected side of a frame comparison. The match is on text, so key order and the
// absence of spaces count as well as the values.
QString frame(const QByteArray& text)
{
    return QString::fromUtf8(text);
}

// Goes through InventoryItemModel's own JSON reader, so an argument given to a command has the
// same defaults as an item from the server. fields is an object in JSON text with further entries,
// such as the equipment record.
InventoryItemModel itemModel(const QString& instanceId, const QString& kind, std::int64_t quantity,
                             const QByteArray& fields = "{}")
{
    return InventoryItemModel::fromJson(itemJson(instanceId, kind, quantity, fields));
}

// Returns a copy of the client's own entry, so that a query sees the item as it was read from the
// event. An unknown id yields a default item with an empty id instead of a failure.
InventoryItemModel bagItem(const GameClient& client, const QString& instanceId)
{
    for (const InventoryItemModel& item : client.inventoryItems()) {
        if (item.instanceId == instanceId)
            return item;
    }
    return {};
}

} // namespace

// The bag as the server sends it, the item commands and the repair queries.
class TestGameClientInventory : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs each test with the slot of the same name ending in _data and runs it once for
    // each row that slot adds.
    void readingTheBag_data();
    void readingTheBag();
    void aDeletionPastTheEndOfTheRange();
    void equipSlots_data();
    void equipSlots();
    void equipAndUnequipRefusals();
    void unequipNamesTheWornPiece();
    void useItemRules_data();
    void useItemRules();
    void deleteItem_data();
    void deleteItem();
    void repairCommands();
    void materialRepairCoverage_data();
    void materialRepairCoverage();
    void repairMaterialSummary();
    void equipmentForRepairAddsWornPieces();
    void syncsGoOutOnlyWhenTheSessionCanSend();
    void commandsWaitForAPendingRoomJoin();
};

// Each row is one event applied to the same starting bag, with the state expected afterwards. The
// bag column lists entries as id×quantity in bag order. Rows that fail expect capacity 45 and the
// starting bag, because an event that cannot be read in full must leave nothing half applied.
void TestGameClientInventory::readingTheBag_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("payload");
    // Qt Test requires a streamed value to have exactly the column's type, hence the
    // std::int64_t(...) around the numbers below.
    QTest::addColumn<std::int64_t>("capacity");
    QTest::addColumn<QStringList>("bag");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<bool>("replaced"); // the bag's generation rises

    // The bag starts as a (2), z (0, left by the server) and c (5), in
    // room for 45.
    const QStringList start{u"a×2"_s, u"z×0"_s, u"c×5"_s};
    const QByteArray b = R"({"instance_id":"b","item_id":"herb","kind":"material","quantity":3})";
    const QByteArray stone = R"({"instance_id":"s","item_id":"ls","kind":"link_stone","quantity":1})";
    const QByteArray raw = R"({"instance_id":"r","item_id":"lsr","kind":"link_stone_raw","quantity":1})";

    // An inventory object that brings items but no capacity falls back to 30; the 45 from before
    // is not kept.
    QTest::newRow("no capacity is 30") << u"inventory.state"_s << QByteArray(R"({"items":[)" + b + "]}") << std::int64_t(30)
                                       << QStringList{u"b×3"_s} << false << true;
    QTest::newRow("bound link stones are left out, raw ones kept")
        << u"inventory.state"_s << QByteArray(R"({"capacity":40,"items":[)" + b + "," + stone + "," + raw + "]}")
        << std::int64_t(40) << QStringList{u"b×3"_s, u"r×1"_s} << false << true;
    // 42.7 is cut to 42, not rounded to 43. The 1 and the "x" are skipped without an error, as
    // they are not objects. used_slots says 3, yet the item count must be 1: it follows the bag
    // and not the server's figure.
    QTest::newRow("a cut capacity and elements that are not items")
        << u"inventory.state"_s << QByteArray(R"({"capacity":42.7,"used_slots":3,"items":[1,"x",)" + b + "]}")
        << std::int64_t(42) << QStringList{u"b×3"_s} << false << true;
    // Matches the starting bag entry for entry. The generation must rise all the same, so it marks
    // that a list was taken over, not that the contents differ.
    QTest::newRow("equal contents still replace the bag")
        << u"inventory.state"_s
        << QByteArray(R"({"capacity":45,"items":[)"
                      R"({"instance_id":"a","item_id":"item-a","kind":"material","name":"品-a","quantity":2},)"
                      R"({"instance_id":"z","item_id":"item-z","kind":"material","name":"品-z","quantity":0},)"
                      R"({"instance_id":"c","item_id":"item-c","kind":"material","name":"品-c","quantity":5}]})")
        << std::int64_t(45) << start << false << true;
    // Here inventory is the list itself, with no place for a capacity, so 45 stays; the default of
    // 30 belongs to the object form.
    QTest::newRow("a bare list keeps the capacity") << u"item.received"_s << QByteArray(R"({"inventory":[)" + b + "]}")
                                                    << std::int64_t(45) << QStringList{u"b×3"_s} << false << true;
    QTest::newRow("an object without items changes only the capacity")
        << u"item.transferred"_s << QByteArray(R"({"inventory":{"capacity":50}})") << std::int64_t(50) << start << false << false;
    // Items of the wrong shape are treated like absent ones: the capacity of 50 is taken, the bag
    // stays, and no error is raised.
    QTest::newRow("items that are not a list") << u"inventory.state"_s
                                               << QByteArray(R"({"capacity":50,"items":{"a":1}})") << std::int64_t(50) << start
                                               << false << false;
    QTest::newRow("no inventory at all") << u"item.received"_s << QByteArray("{}") << std::int64_t(45) << start << false << false;

    // 2 - 2 leaves a at 0, so it goes. z, at 0 from the start, goes with it, because a deletion
    // clears out each entry that has nothing left.
    QTest::newRow("deleting 2 of 2 removes the stack and the empty entry")
        << u"item.deleted"_s << QByteArray(R"({"instance_id":"a","quantity":2})") << std::int64_t(45)
        << QStringList{u"c×5"_s} << false << true;
    // 1.9 is cut to 1, so 2 - 1 leaves one. z disappears here too, although a itself stays.
    QTest::newRow("deleting 1 of 2 leaves one")
        << u"item.deleted"_s << QByteArray(R"({"instance_id":"a","quantity":1.9})") << std::int64_t(45)
        << QStringList{u"a×1"_s, u"c×5"_s} << false << true;
    // With a quantity of 0 the bag is not touched at all: even the empty z survives and the
    // generation stands still.
    QTest::newRow("deleting nothing changes nothing")
        << u"item.deleted"_s << QByteArray(R"({"instance_id":"a","quantity":0})") << std::int64_t(45) << start << false << false;
    QTest::newRow("deleting without an id changes nothing")
        << u"item.deleted"_s << QByteArray(R"({"quantity":2})") << std::int64_t(45) << start << false << false;
    // The list is taken as the state after the deletion, so nothing is subtracted from it: b stays
    // at 3.
    QTest::newRow("a full inventory in the deletion wins")
        << u"item.deleted"_s << QByteArray(R"({"instance_id":"a","quantity":1,"inventory":[)" + b + "]}") << std::int64_t(45)
        << QStringList{u"b×3"_s} << false << true;

    // The item list is sound, but the bad capacity rejects the whole event, so b does not get in.
    QTest::newRow("a capacity that is text fails")
        << u"inventory.state"_s << QByteArray(R"({"capacity":"40","items":[)" + b + "]}") << std::int64_t(45) << start << true << false;
    // used_slots must be a number even though the item count does not come from it.
    QTest::newRow("used slots that are text fail")
        << u"inventory.state"_s << QByteArray(R"({"used_slots":"3","items":[)" + b + "]}") << std::int64_t(45) << start << true << false;
    // An object with a wrong field, here a number as instance_id, fails the event, unlike the
    // non-objects skipped further up. The good b before it is dropped as well.
    QTest::newRow("an item that fails its reader fails")
        << u"item.received"_s << QByteArray(R"({"inventory":[)" + b + R"(,{"instance_id":7,"item_id":"x"}]})")
        << std::int64_t(45) << start << true << false;
    QTest::newRow("a deletion with a text quantity fails")
        << u"item.deleted"_s << QByteArray(R"({"instance_id":"a","quantity":"2"})") << std::int64_t(45) << start << true << false;
    // The inventory has to be read before the deletion is applied. Done the other way round, a
    // would already be gone when the bad capacity is found.
    QTest::newRow("a deletion with a bad inventory deletes nothing")
        << u"item.deleted"_s << QByteArray(R"({"instance_id":"a","quantity":2,"inventory":{"capacity":true}})")
        << std::int64_t(45) << start << true << false;
}

void TestGameClientInventory::readingTheBag()
{
    QFETCH(QString, type);
    QFETCH(QByteArray, payload);
    QFETCH(std::int64_t, capacity);
    QFETCH(QStringList, bag);
    QFETCH(bool, fails);
    QFETCH(bool, replaced);

    Fixture fixture;
    const auto client = connectedClient(fixture);
    QVERIFY(client);
    // Sets the known starting bag with capacity 45. The error version and generation are taken
    // after it, so the comparisons below measure the row's event alone.
    QVERIFY(pushEvent(fixture, *client, u"inventory.state"_s,
                      inventoryJson({itemJson(u"a"_s, u"material"_s, 2), itemJson(u"z"_s, u"material"_s, 0),
                                     itemJson(u"c"_s, u"material"_s, 5)},
                                    45)));
    const std::int64_t errorVersion = client->lastErrorVersion();
    const std::int64_t generation = client->inventoryGeneration();

    QVERIFY(pushEvent(fixture, *client, type, parsedJson(payload)));
    // Asks whether the generation rose, not by how much.
    QCOMPARE(client->inventoryGeneration() > generation, replaced);
    QCOMPARE(client->inventoryCapacity(), capacity);
    QCOMPARE(bagContents(*client), bag);
    QCOMPARE(client->inventoryItemCount(), bag.size());
    // A successful row compares the version and not the text, so that an error repeating an
    // earlier text would still be noticed.
    if (fails)
        QCOMPARE(client->lastError(), std::optional(kReadFailure));
    else
        QCOMPARE(client->lastErrorVersion(), errorVersion);
}

void TestGameClientInventory::aDeletionPastTheEndOfTheRange()
{
    // -5 minus 9223372036854775807 is 4 below the smallest std::int64_t, so a plain subtraction
    // would overflow. The expected bag holds c alone: the result has to count as nothing left, not
    // wrap round to a large positive stack.
    Fixture fixture;
    const auto client =
        connectedClient(fixture, "{}", {itemJson(u"n"_s, u"material"_s, -5), itemJson(u"c"_s, u"material"_s, 5)});
    QVERIFY(client);
    // What is left of a stack the server sent below zero stays below zero,
    // however much is deleted: the stack goes.
    QVERIFY(pushEvent(fixture, *client, u"item.deleted"_s,
                      parsedJson(R"({"instance_id":"n","quantity":9223372036854775807})")));
    QCOMPARE(bagContents(*client), QStringList{u"c×5"_s});
}

// equipment is the record on the item, slot the caller's choice if there is one, worn the
// character's equipment list, and sent the expected payload. The rows show the choice at work: a
// legacy name that was given is translated, and without a choice the piece, its artisan slot and
// the worn bow decide.
void TestGameClientInventory::equipSlots_data()
{
    QTest::addColumn<QByteArray>("equipment");
    QTest::addColumn<std::optional<QString>>("slot");
    QTest::addColumn<QByteArray>("worn");
    QTest::addColumn<bool>("withCharacter");
    QTest::addColumn<QByteArray>("sent");

    // A bow and its arrows are matched by ammunition_type, so both records carry "arrow".
    const QByteArray bowRight = R"([{"id":"bow","name":"弓","slot":"right_hand","category":"weapon","ammunition_type":"arrow"}])";
    const QByteArray arrows = R"({"id":"arrows","name":"矢","slot":"ammo","category":"ammunition","ammunition_type":"arrow"})";
    const std::optional<QString> none;

    QTest::newRow("a shield goes to its own slot")
        << QByteArray(R"({"id":"shield","name":"盾","slot":"left_hand"})") << none << QByteArray("[]") << true
        << QByteArray(R"({"item_instance_id":"i1","slot":"left_hand"})");
    // "hand" is not sent as it stands; the server is given right_hand.
    QTest::newRow("a two-handed weapon goes to the right hand")
        << QByteArray(R"({"id":"axe","name":"斧","slot":"hand","two_handed":true})") << none << QByteArray("[]") << true
        << QByteArray(R"({"item_instance_id":"i1","slot":"right_hand"})");
    // The arrows name "ammo" as their slot, but a matching bow in the right hand sends them to the
    // left.
    QTest::newRow("arrows go beside the bow") << arrows << none << bowRight << true
                                              << QByteArray(R"({"item_instance_id":"i1","slot":"left_hand"})");
    // The search must go on after bow1, which fits the arrows but is worn on the back. bow2 is in
    // the left hand, so the arrows go to the right.
    QTest::newRow("a bow outside the hands is passed over")
        << arrows << none
        << QByteArray(R"([{"id":"bow1","name":"弓","slot":"back","category":"weapon","ammunition_type":"arrow"},)"
                      R"({"id":"bow2","name":"弓","slot":"left_hand","category":"weapon","ammunition_type":"arrow"}])")
        << true << QByteArray(R"({"item_instance_id":"i1","slot":"right_hand"})");
    // "bolt" is not "arrow", so no bow is found and the arrows keep their own slot, ammo.
    QTest::newRow("a bow for bolts does not count")
        << arrows << none
        << QByteArray(R"([{"id":"xbow","name":"弩","slot":"right_hand","category":"weapon","ammunition_type":"bolt"}])")
        << true << QByteArray(R"({"item_instance_id":"i1","slot":"ammo"})");
    // The slot key is left out entirely, not sent empty, although the client knows the artisan
    // slot.
    QTest::newRow("an artisan tool without a slot names none")
        << QByteArray(R"({"id":"pick","name":"つるはし","artisan_slot":"artisan_mining_tool"})") << none
        << QByteArray("[]") << true << QByteArray(R"({"item_instance_id":"i1"})");
    QTest::newRow("an artisan tool with a slot names it")
        << QByteArray(R"({"id":"pick","name":"つるはし","artisan_slot":"artisan_mining_tool"})")
        << std::optional(u"artisan_mining_tool"_s) << QByteArray("[]") << true
        << QByteArray(R"({"item_instance_id":"i1","slot":"artisan_mining_tool"})");
    // "weapon" becomes right_hand even though the sword's own slot is left_hand: a given choice
    // outweighs the piece's slot.
    QTest::newRow("a given legacy weapon slot") << QByteArray(R"({"id":"sword","name":"剣","slot":"left_hand"})")
                                                << std::optional(u"weapon"_s) << QByteArray("[]") << true
                                                << QByteArray(R"({"item_instance_id":"i1","slot":"right_hand"})");
    QTest::newRow("a given legacy armor slot") << QByteArray(R"({"id":"mail","name":"鎧","slot":"body"})")
                                               << std::optional(u"armor"_s) << QByteArray("[]") << true
                                               << QByteArray(R"({"item_instance_id":"i1","slot":"body"})");
    // The same shield as in the first row. A missing character does not stop the command, but the
    // shield's own left_hand is no longer used.
    QTest::newRow("no character: the right hand")
        << QByteArray(R"({"id":"shield","name":"盾","slot":"left_hand"})") << none << QByteArray("[]") << false
        << QByteArray(R"({"item_instance_id":"i1","slot":"right_hand"})");
}

void TestGameClientInventory::equipSlots()
{
    QFETCH(QByteArray, equipment);
    QFETCH(std::optional<QString>, slot);
    QFETCH(QByteArray, worn);
    QFETCH(bool, withCharacter);
    QFETCH(QByteArray, sent);

    Fixture fixture;
    const auto client = connectedClient(fixture, R"({"equipment":)" + worn + "}");
    QVERIFY(client);
    // The character can only be taken away after connecting, since connectedClient sets one up.
    if (!withCharacter)
        Probe::character(*client).reset();

    client->equipItem(itemModel(u"i1"_s, u"equipment"_s, 1, R"({"equipment":)" + equipment + "}"), slot);
    QCOMPARE(fixture.nextFrame(), frame(R"({"type":"equipment.equip","payload":)" + sent + "}"));
}

// The refusals share a single marker check at the end: a frame sent by any of these calls would
// arrive before the marker.
void TestGameClientInventory::equipAndUnequipRefusals()
{
    Fixture fixture;
    const auto client = connectedClient(fixture, R"({"cp":0})");
    QVERIFY(client);
    const QByteArray sword = R"({"equipped_slot":"right_hand","equipment":{"id":"sword","name":"剣","slot":"right_hand"}})";
    QSignalSpy changed(client.get(), &GameClient::changed);

    // At CP 0 nothing is worn or taken off.
    client->equipItem(itemModel(u"i1"_s, u"equipment"_s, 1, sword));
    client->unequipItem(itemModel(u"i1"_s, u"equipment"_s, 1, sword));
    // Not equipment, or not worn.
    Probe::character(*client) = Fixture::character();
    // The character was put back just above, so from here on the item is the reason for the
    // refusal and not the CP.
    client->equipItem(itemModel(u"i2"_s, u"material"_s, 1));
    client->equipItem(itemModel(u"i3"_s, u"equipment"_s, 1)); // no equipment record
    // Has an equipment record but no equipped_slot, and so does not count as worn.
    client->unequipItem(itemModel(u"i4"_s, u"equipment"_s, 1, R"({"equipment":{"id":"sword","name":"剣"}})"));
    // Taking off needs a character.
    Probe::character(*client).reset();
    // The worn sword from the start again; the missing character is now what stops it. equipItem
    // differs here, as it still sends without one.
    client->unequipItem(itemModel(u"i1"_s, u"equipment"_s, 1, sword));
    QVERIFY(fixture.nextFrameIsMarker(*client));
    // These refusals are silent: no error reaches the player and no listener is told to refresh.
    QVERIFY(changed.isEmpty());
}

void TestGameClientInventory::unequipNamesTheWornPiece()
{
    Fixture fixture;
    const auto client = connectedClient(fixture);
    QVERIFY(client);
    // The piece's own instance id, eq-9, is sent in place of the bag entry's i1. A legacy slot
    // name such as "weapon" still counts as worn.
    client->unequipItem(itemModel(
        u"i1"_s, u"equipment"_s, 1,
        R"({"equipped_slot":"weapon","equipment":{"instance_id":"eq-9","id":"sword","name":"剣","slot":"right_hand"}})"));
    QCOMPARE(fixture.nextFrame(), frame(R"({"type":"equipment.unequip","payload":{"item_instance_id":"eq-9"}})"));
    // The hat's record has no instance id, so the bag entry's id stands in for it.
    client->unequipItem(
        itemModel(u"i2"_s, u"equipment"_s, 1, R"({"equipped_slot":"head","equipment":{"id":"hat","name":"帽子"}})"));
    QCOMPARE(fixture.nextFrame(), frame(R"({"type":"equipment.unequip","payload":{"item_instance_id":"i2"}})"));
}

// The rows follow the order of the checks: CP, kind of item, presence of a character, then the
// rules for that kind. Rows aimed at a later check satisfy the earlier ones, so the expected
// message points to one rule. An empty message with sends false is a silent refusal.
void TestGameClientInventory::useItemRules_data()
{
    QTest::addColumn<std::optional<QByteArray>>("character"); // none: no character
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<QString>("message"); // empty: none
    QTest::addColumn<bool>("sends");

    // Wraps the text in the column's own type, which Qt Test needs to match exactly.
    const auto with = [](const char* fields) { return std::optional(QByteArray(fields)); };
    const std::optional<QByteArray> usual = with("{}");
    const std::optional<QByteArray> nobody;
    const QByteArray potion = R"({"cp_recovery":30})";
    const QByteArray curingPotion = R"({"cp_recovery":30,"cure_poison":true})";
    const QByteArray antidote = R"({"cure_poison":true})";
    const QByteArray recipe = R"({"recipe":{"id":"r-bread","name":"パン","requirements":{"craft_level":3}}})";
    // This book and the next teach level 2 of a skill and ask for 5 in one stat, so a character
    // with 4 or 5 sits on either side of the limit.
    const QByteArray gathering = R"({"collection_learning":{"id":"mining","name":"採掘","level":2,"requirements":{"strength":5}}})";
    const QByteArray unlocking = R"({"unlocking_learning":{"id":"lock","name":"開錠","level":2,"requirements":{"dexterity":5}}})";
    const QByteArray spellbook = R"({"learning":{"id":"fire","name":"ファイア","kind":"magic","requirements":{"battle_level":10}}})";
    const QString tooHardBook = u"能力値またはレベルが不足しているため、この指南書は使えません"_s;

    // At any other CP a raw link stone gets a message, as in the next row. Silence here shows that
    // CP is checked before the kind.
    QTest::newRow("CP 0 comes first") << with(R"({"cp":0})") << u"link_stone_raw"_s << QByteArray("{}") << QString()
                                      << false;
    QTest::newRow("a raw link stone") << usual << u"link_stone_raw"_s << QByteArray("{}")
                                      << u"リンクストーン原石は作成画面から使ってください"_s << false;
    QTest::newRow("a material") << usual << u"material"_s << QByteArray("{}")
                                << u"使用できる指南書、魔法書、またはレシピを選択してください"_s << false;
    // The potion would go out for the usual character in the next row, so the missing character is
    // what stops it.
    QTest::newRow("a usable item without a character") << nobody << u"consumable"_s << potion << QString() << false;
    QTest::newRow("a potion below full CP") << usual << u"consumable"_s << potion << QString() << true;
    QTest::newRow("a potion at full CP") << with(R"({"cp":100})") << u"consumable"_s << potion << u"CPが満タンです"_s
                                         << false;
    // Full CP alone would refuse it, but there is poison to cure, so the potion still has a use.
    QTest::newRow("a curing potion at full CP while poisoned")
        << with(R"({"cp":100,"poison_damage":3})") << u"consumable"_s << curingPotion << QString() << true;
    QTest::newRow("a curing potion at full CP, not poisoned")
        << with(R"({"cp":100})") << u"consumable"_s << curingPotion << u"CPが満タンです"_s << false;
    // It restores no CP, so the full CP rule does not apply, and the client sends it without
    // checking for poison.
    QTest::newRow("an antidote while not poisoned") << with(R"({"cp":100})") << u"consumable"_s << antidote << QString()
                                                    << true;
    // Craft level 5 covers the required 3, so having learned the recipe is the only ground for
    // refusal.
    QTest::newRow("a known recipe") << with(R"({"craft_level":5,"learned_recipe_ids":["r-bread"]})") << u"recipe"_s
                                    << recipe << u"このレシピはすでに習得しています"_s << false;
    QTest::newRow("a recipe above the craft level")
        << with(R"({"craft_level":2})") << u"recipe"_s << recipe
        << u"能力値またはレベルが不足しているため、このレシピは使えません"_s << false;
    // Exactly level 3 is enough: the limit is inclusive.
    QTest::newRow("a recipe within reach") << with(R"({"craft_level":3})") << u"recipe"_s << recipe << QString() << true;
    // Mining is held twice, first at level 1 and then at level 2. Stopping at the first entry
    // would miss the level that is already held.
    QTest::newRow("a gathering level already held")
        << with(R"({"strength":5,"collection_skills":[{"id":"mining","name":"採掘","level":1},{"id":"mining","name":"採掘","level":2}]})")
        << u"guidebook"_s << gathering << u"この収集技能レベルはすでに習得しています"_s << false;
    // Level 1 does not count as holding level 2, so the check goes on to the stats, where strength
    // 4 is short of 5.
    QTest::newRow("a gathering book above the stats")
        << with(R"({"strength":4,"collection_skills":[{"id":"mining","name":"採掘","level":1}]})") << u"guidebook"_s
        << gathering << tooHardBook << false;
    // Level 5 belongs to fishing, and skills are matched by id, so it says nothing about mining.
    QTest::newRow("a gathering book within reach")
        << with(R"({"strength":5,"collection_skills":[{"id":"fishing","name":"釣り","level":5}]})") << u"guidebook"_s
        << gathering << QString() << true;
    // Level 3 is above the book's 2: a higher level counts as holding the lower one.
    QTest::newRow("an unlocking level already held")
        << with(R"({"dexterity":5,"unlocking_skills":[{"id":"lock","name":"開錠","level":3}]})") << u"guidebook"_s
        << unlocking << u"この開錠技能レベルはすでに習得しています"_s << false;
    QTest::newRow("an unlocking book above the stats")
        << with(R"({"dexterity":4})") << u"guidebook"_s << unlocking << tooHardBook << false;
    QTest::newRow("an unlocking book within reach") << with(R"({"dexterity":5})") << u"guidebook"_s << unlocking
                                                    << QString() << true;
    // Abilities are matched by id. Battle level 10 meets the requirement, which leaves the known
    // ability as the reason.
    QTest::newRow("a known ability")
        << with(R"({"battle_level":10,"learned_abilities":[{"id":"fire","name":"ファイア"}]})") << u"spellbook"_s
        << spellbook << u"この能力はすでに習得しています"_s << false;
    // The wording differs from tooHardBook: the text for unmet requirements depends on the kind of
    // item.
    QTest::newRow("a spellbook needing battle level 10 at 9")
        << with(R"({"battle_level":9})") << u"spellbook"_s << spellbook
        << u"能力値またはレベルが不足しているため、この書物は使えません"_s << false;
}

void TestGameClientInventory::useItemRules()
{
    QFETCH(std::optional<QByteArray>, character);
    QFETCH(QString, kind);
    QFETCH(QByteArray, item);
    QFETCH(QString, message);
    QFETCH(bool, sends);

    Fixture fixture;
    // A row without a character still connects with the usual one, which is then removed through
    // the probe.
    const auto client = connectedClient(fixture, character.value_or("{}"));
    QVERIFY(client);
    if (!character)
        Probe::character(*client).reset();
    // Spy and version are taken after the setup, so connecting and removing the character do not
    // count.
    QSignalSpy changed(client.get(), &GameClient::changed);
    const std::int64_t errorVersion = client->lastErrorVersion();

    client->useItem(itemModel(u"i1"_s, kind, 1, item));
    if (sends)
        QCOMPARE(fixture.nextFrame(), frame(R"({"type":"item.use","payload":{"item_instance_id":"i1"}})"));
    else
        QVERIFY(fixture.nextFrameIsMarker(*client));
    // Covers commands that were sent as well as silent refusals. Using an item changes nothing in
    // the client on its own, so no signal is due until the server answers.
    if (message.isEmpty()) {
        QCOMPARE(client->lastErrorVersion(), errorVersion);
        QVERIFY(changed.isEmpty());
    } else {
        QCOMPARE(client->lastError(), std::optional(message));
        // One refusal, one signal: a message must not notify listeners twice.
        QCOMPARE(changed.size(), 1);
    }
}

// Each refused row breaks a single condition, and all of them expect the same message.
void TestGameClientInventory::deleteItem_data()
{
    QTest::addColumn<QByteArray>("character");
    QTest::addColumn<InventoryItemModel>("item");
    QTest::addColumn<bool>("sends");

    // The quantity sent is 1, whatever the size of the stack.
    QTest::newRow("a stack of 5 goes one piece at a time")
        << QByteArray("{}") << itemModel(u"i1"_s, u"material"_s, 5) << true;
    QTest::newRow("worn") << QByteArray("{}")
                          << itemModel(u"i1"_s, u"equipment"_s, 1, R"({"equipped_slot":"head"})") << false;
    QTest::newRow("not deletable") << QByteArray("{}")
                                   << itemModel(u"i1"_s, u"material"_s, 1, R"({"deletable":false})") << false;
    QTest::newRow("none left") << QByteArray("{}") << itemModel(u"i1"_s, u"material"_s, 0) << false;
    QTest::newRow("CP 0") << QByteArray(R"({"cp":0})") << itemModel(u"i1"_s, u"material"_s, 1) << false;
}

void TestGameClientInventory::deleteItem()
{
    QFETCH(QByteArray, character);
    QFETCH(InventoryItemModel, item);
    QFETCH(bool, sends);

    Fixture fixture;
    const auto client = connectedClient(fixture, character);
    QVERIFY(client);
    client->deleteItem(item);
    if (sends) {
        QCOMPARE(fixture.nextFrame(),
                 frame(R"({"type":"item.delete","payload":{"item_instance_id":"i1","quantity":1}})"));
        QCOMPARE(client->lastError(), std::nullopt);
    } else {
        QVERIFY(fixture.nextFrameIsMarker(*client));
        // CP 0 brings the message here as well, whereas equipping, taking off and using an item
        // stay silent at CP 0.
        QCOMPARE(client->lastError(), std::optional(u"このアイテムは削除できません"_s));
    }
}

// Both repairs send the same payload shape, so the frame type alone tells the shop's repair from
// the one that uses materials.
void TestGameClientInventory::repairCommands()
{
    Fixture fixture;
    const auto client = connectedClient(fixture);
    QVERIFY(client);
    client->repairEquipment(u"eq-1"_s);
    QCOMPARE(fixture.nextFrame(), frame(R"({"type":"shop.repair","payload":{"equipment_id":"eq-1"}})"));
    client->repairEquipmentWithMaterials(u"eq-2"_s);
    QCOMPARE(fixture.nextFrame(), frame(R"({"type":"equipment.repair","payload":{"equipment_id":"eq-2"}})"));

    // Empty ids are refused on the client's side and produce no frame.
    client->repairEquipment({});
    client->repairEquipmentWithMaterials({});
    Probe::character(*client) = Fixture::character(u"char-1"_s, u"player-1"_s, u"loc-1"_s, 0);
    // The same ids went through above, so it is the character swapped in just before that holds
    // these back.
    client->repairEquipment(u"eq-1"_s);
    client->repairEquipmentWithMaterials(u"eq-2"_s);
    QVERIFY(fixture.nextFrameIsMarker(*client));
}

// The rows start from a piece that can be repaired, at 40 percent durability with one repair left
// and needing two ore, and take away one condition at a time.
void TestGameClientInventory::materialRepairCoverage_data()
{
    QTest::addColumn<QByteArray>("equipment");
    QTest::addColumn<QList<Json>>("bag");
    QTest::addColumn<bool>("repairable");

    const QByteArray oneLine = R"("repair_materials":[{"item_id":"ore","quantity":2}])";
    // The return type is spelled out so that the joined text comes back as a real QByteArray, even
    // where + yields a string builder that refers to temporaries.
    const auto piece = [](const char* state, const QByteArray& lines) -> QByteArray {
        return R"({"id":"sword","name":"剣",)" + QByteArray(state) + "," + lines + "}";
    };
    // itemJson gives each entry an item id of its own; setting it to "ore" afterwards makes
    // separate stacks count as one material.
    const auto ore = [](const char* id, std::int64_t quantity, const QByteArray& extra = "{}") {
        Json item = itemJson(QString::fromLatin1(id), u"material"_s, quantity, extra);
        item["item_id"] = "ore";
        return item;
    };
    const char* worn = R"("durability_percent":40,"repair_count":1)";

    // Quantities are added across stacks: 1 + 1 covers the 2 that are needed.
    QTest::newRow("covered by two stacks") << piece(worn, oneLine) << QList<Json>{ore("o1", 1), ore("o2", 1)} << true;
    QTest::newRow("at full durability") << piece(R"("durability_percent":100,"repair_count":1)", oneLine)
                                        << QList<Json>{ore("o1", 5)} << false;
    QTest::newRow("no repairs left") << piece(R"("durability_percent":40,"repair_count":0)", oneLine)
                                     << QList<Json>{ore("o1", 5)} << false;
    // An empty list means the piece cannot be repaired with materials, not that nothing is needed.
    QTest::newRow("no repair materials") << piece(worn, R"("repair_materials":[])") << QList<Json>{ore("o1", 5)}
                                         << false;
    QTest::newRow("a line that cannot be covered") << piece(worn, oneLine) << QList<Json>{ore("o1", 1)} << false;
    // Only o1 counts: o2 is worn and o3 is empty, which leaves 1 of the 2 needed.
    QTest::newRow("worn and empty stacks do not count")
        << piece(worn, oneLine)
        << QList<Json>{ore("o1", 1), ore("o2", 5, R"({"equipped_slot":"head"})"), ore("o3", 0)} << false;
    // Each line is compared with the bag by itself. Both ask for 2 and find the 2 in o1; the 4
    // they ask for together are not added up.
    QTest::newRow("two lines share one stack of 2")
        << piece(worn, R"("repair_materials":[{"item_id":"ore","quantity":2},{"item_ids":["ore","gem"],"quantity":2}])")
        << QList<Json>{ore("o1", 2)} << true;
    // The only "sword" in the bag is the piece under repair, so a count that included it would
    // wrongly cover the line.
    QTest::newRow("the piece does not repair itself")
        << piece(worn, R"("repair_materials":[{"item_id":"sword","quantity":1}])")
        << QList<Json>{} << false;
}

void TestGameClientInventory::materialRepairCoverage()
{
    QFETCH(QByteArray, equipment);
    QFETCH(QList<Json>, bag);
    QFETCH(bool, repairable);

    Fixture fixture;
    const Json sword = itemJson(u"i-sword"_s, u"equipment"_s, 1, R"({"item_id":"sword","equipment":)" + equipment + "}");
    // The piece is in the bag in every row, as it would be in play, so each row also runs the rule
    // that it does not count for itself.
    bag.append(sword);
    const auto client = connectedClient(fixture, "{}", bag);
    QVERIFY(client);
    QCOMPARE(client->canRepairEquipmentWithMaterials(bagItem(*client, u"i-sword"_s)), repairable);
}

// The three material lines show where a name can come from: a bag item for the ore, the line's own
// item_names for the gems, and the bare ids when there are neither. Alternatives are joined with a
// slash.
void TestGameClientInventory::repairMaterialSummary()
{
    Fixture fixture;
    const QByteArray sword =
        R"({"item_id":"sword","equipment":{"id":"sword","name":"剣","repair_materials":[)"
        R"({"item_id":"ore","quantity":2},)"
        R"({"item_ids":["gem-a","gem-b"],"item_names":["紅玉","蒼玉"],"quantity":1},)"
        R"({"item_ids":["x","y"],"quantity":3}]}})";
    // The worn stack comes first on purpose. It supplies the name 鉄鉱石, but its 7 are not counted,
    // so the ore held is 2 + 3 = 5.
    const auto client = connectedClient(
        fixture, "{}",
        {itemJson(u"o-worn"_s, u"material"_s, 7, R"({"item_id":"ore","name":"鉄鉱石","equipped_slot":"head"})"),
         itemJson(u"o1"_s, u"material"_s, 2, R"({"item_id":"ore","name":"鉄鉱石（別名）"})"),
         itemJson(u"o2"_s, u"material"_s, 3, R"({"item_id":"ore"})"),
         itemJson(u"i-sword"_s, u"equipment"_s, 1, sword)});
    QVERIFY(client);
    // The name comes from the first accepted item, worn or not; the count
    // leaves worn pieces out.
    QCOMPARE(client->repairMaterialSummary(bagItem(*client, u"i-sword"_s)),
             u"修復素材：鉄鉱石 ×2（所持 5）、紅玉 / 蒼玉 ×1（所持 0）、x / y ×3（所持 0）"_s);
    // An item without an equipment record has no materials to list and gives an empty text.
    QCOMPARE(client->repairMaterialSummary(itemModel(u"m"_s, u"material"_s, 1)), QString());

    // Stacks at the top of the range: the count stops at the top.
    constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
    // Adding the two stacks would overflow std::int64_t, so the sum has to be capped. The text
    // then shows the largest value and not a negative count.
    Fixture plenty;
    const auto rich = connectedClient(
        plenty, "{}",
        {itemJson(u"o1"_s, u"material"_s, kMost, R"({"item_id":"ore","name":"鉄鉱石"})"),
         itemJson(u"o2"_s, u"material"_s, kMost, R"({"item_id":"ore"})"),
         itemJson(u"i-sword"_s, u"equipment"_s, 1,
                  R"({"item_id":"sword","equipment":{"id":"sword","name":"剣","repair_materials":[)"
                  R"({"item_id":"ore","quantity":2}]}})")});
    QVERIFY(rich);
    QCOMPARE(rich->repairMaterialSummary(bagItem(*rich, u"i-sword"_s)),
             u"修復素材：鉄鉱石 ×2（所持 "_s + QString::number(kMost) + u"）"_s);
}

void TestGameClientInventory::equipmentForRepairAddsWornPieces()
{
    Fixture fixture;
    // Worn pieces come from two lists, equipment and artisan_equipment, and some are in the bag as
    // well. The material i3 is there to be left out of the result.
    const auto client = connectedClient(
        fixture,
        R"({"equipment":[{"instance_id":"eq-1","id":"sword","name":"剣","slot":"right_hand"},)"
        R"({"id":"hat","name":"帽子","slot":"head"},{"instance_id":"eq-3","id":"mail","name":"鎧","slot":"body"},)"
        R"({"instance_id":"eq-6","id":"sword","name":"剣","slot":"left_hand"}],)"
        R"("artisan_equipment":[{"id":"pick","name":"つるはし","artisan_slot":"artisan_mining_tool"},)"
        R"({"id":"pick","name":"つるはし","artisan_slot":"artisan_mining_tool"}]})",
        {itemJson(u"i1"_s, u"equipment"_s, 1, R"({"equipment":{"instance_id":"eq-1","id":"sword","name":"剣"}})"),
         itemJson(u"i2"_s, u"equipment"_s, 1, R"({"equipment":{"id":"hat","name":"帽子"}})"),
         itemJson(u"i3"_s, u"material"_s, 1)});
    QVERIFY(client);

    // Bag entries come first and keep their ids, followed by the worn pieces not found among them.
    // An added piece goes by its instance id, such as eq-3, or by its plain id, such as pick, if
    // it has none.
    const QList<InventoryItemModel> entries = client->equipmentItemsForRepair();
    QStringList ids;
    for (const InventoryItemModel& entry : entries)
        ids.append(entry.instanceId);
    // The first sword matches by instance, the hat by id; a second sword
    // with its own instance is another piece; the second pick is the same
    // piece as the first, which the walk has just added.
    QCOMPARE(ids, (QStringList{u"i1"_s, u"i2"_s, u"eq-3"_s, u"eq-6"_s, u"pick"_s}));

    // mail has no bag entry, so the client builds this one from the worn piece alone. The checks
    // below fix the values it fills in where the equipment record has none, such as a quantity of
    // 1 and exclusive ownership.
    const InventoryItemModel& mail = entries.at(2);
    QCOMPARE(mail.itemId, u"mail"_s);
    QCOMPARE(mail.kind, u"equipment"_s);
    QCOMPARE(mail.name, u"鎧"_s);
    QCOMPARE(mail.quantity, std::int64_t(1));
    QCOMPARE(mail.equippedSlot, u"body"_s);
    QCOMPARE(mail.ownershipType, u"exclusive"_s);
    QVERIFY(mail.deletable && !mail.tradable && !mail.bazaarTradable && !mail.stackable);
    QCOMPARE(mail.equipment->instanceId, u"eq-3"_s);
    // For an artisan tool the slot comes from artisan_slot, as the record has no slot field.
    QCOMPARE(entries.at(4).equippedSlot, u"artisan_mining_tool"_s);
    QCOMPARE(entries.at(4).itemId, u"pick"_s);

    // Without a character there are no worn pieces to add, which leaves the two bag entries i1 and
    // i2.
    Probe::character(*client).reset();
    QCOMPARE(client->equipmentItemsForRepair().size(), 2);
}

void TestGameClientInventory::syncsGoOutOnlyWhenTheSessionCanSend()
{
    Fixture fixture;
    const auto client = connectedClient(fixture);
    QVERIFY(client);
    client->syncInventory();
    QCOMPARE(fixture.nextFrame(), frame(R"({"type":"inventory.sync","payload":{}})"));
    client->syncCraftRecipes();
    QCOMPARE(fixture.nextFrame(), frame(R"({"type":"craft.sync","payload":{}})"));
    client->setAppBackgrounded(true);
    client->syncInventory();
    client->syncCraftRecipes();
    // Back in the foreground before the check, so syncs that had been kept for later could still
    // go out ahead of the marker. None does: a sync asked for in the background is dropped.
    client->setAppBackgrounded(false);
    QVERIFY(fixture.nextFrameIsMarker(*client));
}

// Calls each of these commands while a room join is pending. The arguments avoid the refusals
// tested above, with non-empty ids, a worn sword and a deletable stack of 2, so that the join is
// the reason nothing goes out.
void TestGameClientInventory::commandsWaitForAPendingRoomJoin()
{
    Fixture fixture;
    const auto client = connectedClient(fixture, R"({"gender":"male"})");
    QVERIFY(client);
    const QByteArray sword = R"({"equipped_slot":"right_hand","equipment":{"id":"sword","name":"剣","slot":"right_hand"}})";
    CraftRecipeModel recipe;
    recipe.id = u"r-1"_s;
    // Built field by field and not through itemModel, since the recipe is already at hand as a
    // model.
    const InventoryItemModel recipeItem{.instanceId = u"r"_s, .kind = u"recipe"_s, .quantity = 1, .recipe = recipe};
    Probe::isJoiningRoom(*client) = true;

    client->syncInventory();
    client->syncCraftRecipes();
    client->equipItem(itemModel(u"i1"_s, u"equipment"_s, 1, sword));
    client->unequipItem(itemModel(u"i1"_s, u"equipment"_s, 1, sword));
    client->deleteItem(itemModel(u"i2"_s, u"material"_s, 2, R"({"deletable":true})"));
    client->repairEquipment(u"i1"_s);
    client->repairEquipmentWithMaterials(u"i1"_s);
    client->startCraft(recipeItem, {});
    client->changeCharacterAppearance(u"male-starter-mage"_s, u"male-starter-mage"_s, u"#263238"_s);
    // A craft that was not sent must not leave the client believing that one is running.
    QVERIFY(!client->isCrafting());
    // Cleared before the marker check, so a command held until the end of the join would have its
    // chance to show up. The marker still comes first.
    Probe::isJoiningRoom(*client) = false;
    QVERIFY(fixture.nextFrameIsMarker(*client));
}

QTEST_GUILESS_MAIN(TestGameClientInventory)
#include "tst_game_client_inventory.moc"
