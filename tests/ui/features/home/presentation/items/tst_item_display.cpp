/*
 * Tests how an inventory is turned into the list shown on screen and how shop item ids become
 * names. Small builders make stacks and pieces, inventoryItemsForDisplay gets them with or without
 * a character, and instanceIdsOf reduces the result to ids, so that one comparison checks both
 * content and order. Worn pieces missing from the inventory have to follow it as stacks of their
 * own, under a key built from id and slot when they have no instance id.
 */
#include "features/home/presentation/items/item_display.h"

#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

InventoryItemModel stack(const QString& instanceId, const QString& itemId, std::int64_t quantity)
{
    InventoryItemModel item;
    item.instanceId = instanceId;
    item.itemId = itemId;
    item.quantity = quantity;
    return item;
}

// The name differs from the id, so a check on the name shows that it came from the piece: club
// becomes clubの名.
EquipmentModel piece(const QString& instanceId, const QString& id, const QString& slot,
                     const QString& artisanSlot = QString())
{
    EquipmentModel equipment;
    equipment.instanceId = instanceId;
    equipment.id = id;
    equipment.name = id + u"の名"_s;
    equipment.slot = slot;
    equipment.artisanSlot = artisanSlot;
    return equipment;
}

QStringList instanceIdsOf(const RecordList<InventoryItemModel>& items)
{
    QStringList ids;
    for (const InventoryItemModel& item : items)
        ids.append(item.instanceId);
    return ids;
}

} // namespace

class TestItemDisplay : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void withoutCharacterTheInventoryAsSent();
    void wornPiecesJoinOnce();
    void shopItemNames();
};

void TestItemDisplay::withoutCharacterTheInventoryAsSent()
{
    // The id a comes twice and both copies must stay: without a character nothing is merged.
    const QList<InventoryItemModel> inventory{stack(u"a"_s, u"herb"_s, 3), stack(u"a"_s, u"herb"_s, 3),
                                              stack(u"b"_s, u"ore"_s, 1)};
    QCOMPARE(instanceIdsOf(inventoryItemsForDisplay(inventory, nullptr)), (QStringList{u"a"_s, u"a"_s, u"b"_s}));
}

void TestItemDisplay::wornPiecesJoinOnce()
{
    CharacterModel character;
    // Four pieces leave two new rows: sword-1 is already in the inventory, and weapon counts as
    // right_hand, so both clubs get the key equipped-club-right_hand and the second one is
    // dropped.
    character.equipment = {
        piece(u"sword-1"_s, u"sword"_s, u"right_hand"_s), // also in the inventory
        piece(QString(), u"club"_s, u"weapon"_s),         // a legacy slot, no instance id
        piece(QString(), u"club"_s, u"right_hand"_s),     // the same key again
        piece(u"cap-1"_s, u"cap"_s, u"head"_s),
    };
    character.artisanEquipment = {
        piece(QString(), u"pick"_s, QString(), u"artisan_mining_tool"_s),
        piece(u"cap-1"_s, u"cap"_s, u"head"_s), // produced by an earlier pair
    };
    // The repeated herb-1 survives here too: duplicates are dropped among the worn pieces, not
    // among the stacks as sent.
    const QList<InventoryItemModel> inventory{stack(u"herb-1"_s, u"herb"_s, 3), stack(u"sword-1"_s, u"sword"_s, 1),
                                              stack(u"herb-1"_s, u"herb"_s, 3)};

    const RecordList<InventoryItemModel> items = inventoryItemsForDisplay(inventory, &character);
    QCOMPARE(instanceIdsOf(items), (QStringList{u"herb-1"_s, u"sword-1"_s, u"herb-1"_s, u"equipped-club-right_hand"_s,
                                                u"cap-1"_s, u"equipped-pick-artisan_mining_tool"_s}));

    // Index 3 is the first row after the three stacks. The comparison above ends the test on a
    // mismatch, so the index exists here.
    const InventoryItemModel& club = items[3];
    QCOMPARE(club.itemId, u"club"_s);
    QCOMPARE(club.kind, u"equipment"_s);
    QCOMPARE(club.name, u"clubの名"_s);
    QCOMPARE(club.quantity, std::int64_t{1});
    QCOMPARE(club.equippedSlot, u"right_hand"_s);
    QVERIFY(club.equipment && club.equipment->id == u"club");
    QVERIFY(!club.stackable && !club.tradable && !club.bazaarTradable && club.deletable && !club.canManage);
    QCOMPARE(club.ownershipType, u"exclusive"_s);
    QVERIFY(club.description.isEmpty());
    // Nothing else of a stack: no effects, learning, recipe, look, stamps or stone.
    QCOMPARE(club.capacityIncrease, std::int64_t{0});
    QCOMPARE(club.cpRecovery, std::int64_t{0});
    QVERIFY(!club.curePoison);
    QVERIFY(club.battleAutoTarget.isEmpty());
    QCOMPARE(club.paralysisProbabilityPercent, std::int64_t{0});
    QCOMPARE(club.paralysisDurationTurns, std::int64_t{0});
    QVERIFY(!club.learning && !club.ability && !club.collectionLearning && !club.unlockingLearning);
    QVERIFY(!club.recipe && !club.fashion);
    QVERIFY(club.chatStampIds.isEmpty());
    QVERIFY(club.linkStoneId.isEmpty());
    QCOMPARE(club.memberCount, std::int64_t{0});
    QCOMPARE(items[5].equippedSlot, u"artisan_mining_tool"_s);
}

void TestItemDisplay::shopItemNames()
{
    const QList<std::pair<QString, QString>> names{
        {u"traveler-ration"_s, u"旅人の保存食"_s},     {u"additional-bag"_s, u"追加カバン"_s},
        {u"starter-weapon"_s, u"鉄の短剣"_s},          {u"starter-armor"_s, u"革鎧"_s},
        {u"starter-accessory"_s, u"革紐のお守り"_s},   {u"starter-guidebook"_s, u"初歩の必殺指南書"_s},
        {u"starter-spellbook"_s, u"スパークの魔法書"_s}, {u"Starter-weapon"_s, u"Starter-weapon"_s},
        {u"iron-ore"_s, u"iron-ore"_s},                {QString(), QString()},
    };
    // Starter-weapon with a capital and iron-ore come back unchanged: the lookup is case-sensitive
    // and an unknown id serves as its own name. An empty id gives an empty name.
    for (const auto& [id, name] : names)
        QCOMPARE(shopItemName(id), name);
}

QTEST_GUILESS_MAIN(TestItemDisplay)
#include "tst_item_display.moc"
