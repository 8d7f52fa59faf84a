/*
 * Checks the free functions that interpret equipment slot names, without going through a model.
 * One table sends every ordinary slot name through the mapping, category, hand and opposite-hand
 * rules at once, so that their answers can be compared side by side. A second table does the same
 * for artisan slots, whose generic tool name is refined by a gathering skill. The functions
 * compare names exactly and hand back a name they do not know unchanged.
 */
#include "features/game/data/equipment/equipment_slots.h"

#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;

class TestEquipmentSlots : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void slotRules_data();
    void slotRules();
    void categoryKeepsSentValue();
    void artisanSlots_data();
    void artisanSlots();
};

// derivedCategory is the result for a piece that sent no category. An empty expected string means
// there is no answer, for instance no opposite hand for "head".
void TestEquipmentSlots::slotRules_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QString>("mapped");
    QTest::addColumn<QString>("derivedCategory");
    QTest::addColumn<bool>("hand");
    QTest::addColumn<bool>("handDefinition");
    QTest::addColumn<QString>("opposite");

    QTest::newRow("right_hand") << u"right_hand"_s << u"right_hand"_s << u"weapon"_s << true << true << u"left_hand"_s;
    QTest::newRow("left_hand") << u"left_hand"_s << u"left_hand"_s << u"shield"_s << true << true << u"right_hand"_s;
    // The hand functions accept the legacy name directly. "weapon" counts as a hand and has
    // left_hand as its opposite, without the caller mapping it to right_hand first.
    QTest::newRow("legacy weapon") << u"weapon"_s << u"right_hand"_s << u"weapon"_s << true << true << u"left_hand"_s;
    QTest::newRow("legacy armor") << u"armor"_s << u"body"_s << u"armor"_s << false << false << QString();
    // "hand" is valid in a definition but is not a particular hand. The two hand predicates
    // therefore disagree, and there is no opposite to return.
    QTest::newRow("hand") << u"hand"_s << u"hand"_s << QString() << false << true << QString();
    QTest::newRow("head") << u"head"_s << u"head"_s << u"armor"_s << false << false << QString();
    QTest::newRow("arm") << u"arm"_s << u"arm"_s << u"armor"_s << false << false << QString();
    QTest::newRow("foot") << u"foot"_s << u"foot"_s << u"armor"_s << false << false << QString();
    QTest::newRow("accessory") << u"accessory"_s << u"accessory"_s << u"armor"_s << false << false << QString();
    QTest::newRow("empty") << QString() << QString() << QString() << false << false << QString();
    // Names are neither case-folded nor trimmed. "Right_Hand" and " head" pass through the mapping
    // as they are and match no rule, so they get no category.
    QTest::newRow("case matters") << u"Right_Hand"_s << u"Right_Hand"_s << QString() << false << false << QString();
    QTest::newRow("no trimming") << u" head"_s << u" head"_s << QString() << false << false << QString();
}

void TestEquipmentSlots::slotRules()
{
    QFETCH(QString, slot);
    QFETCH(QString, mapped);
    QFETCH(QString, derivedCategory);
    QFETCH(bool, hand);
    QFETCH(bool, handDefinition);
    QFETCH(QString, opposite);

    // The functions all receive the slot as sent, not the mapped name, so each must cope with
    // legacy names by itself.
    QCOMPARE(mapLegacyEquipmentSlot(slot), mapped);
    QCOMPARE(normalizeEquipmentCategory(QString(), slot), derivedCategory);
    QCOMPARE(isHandEquipmentSlot(slot), hand);
    QCOMPARE(isHandEquipmentDefinitionSlot(slot), handDefinition);
    QCOMPARE(oppositeHandEquipmentSlot(slot), opposite);
    // This holds for the whole table: no ordinary slot, legacy name or empty string may be taken
    // for an artisan slot.
    QVERIFY(!isArtisanEquipmentSlot(slot));
}

// A sent category wins even where it contradicts the slot. right_hand would derive "weapon" and
// head would derive "armor", yet both sent values come back untouched.
void TestEquipmentSlots::categoryKeepsSentValue()
{
    QCOMPARE(normalizeEquipmentCategory(u"Shield", u"right_hand"), u"Shield"_s);
    QCOMPARE(normalizeEquipmentCategory(u"ammunition", u"head"), u"ammunition"_s);
}

// Four skills refine artisan_collection_tool: gathering, mining, logging and fishing. For any
// other skill in the table, or none, the generic name stays, so a piece with an unknown skill
// keeps a usable artisan slot.
void TestEquipmentSlots::artisanSlots_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QString>("skill");
    QTest::addColumn<QString>("normalized");
    QTest::addColumn<bool>("artisan");

    QTest::newRow("gathering") << u"artisan_collection_tool"_s << u"gathering"_s << u"artisan_gathering_tool"_s
                               << true;
    QTest::newRow("mining") << u"artisan_collection_tool"_s << u"mining"_s << u"artisan_mining_tool"_s << true;
    QTest::newRow("logging") << u"artisan_collection_tool"_s << u"logging"_s << u"artisan_logging_tool"_s << true;
    QTest::newRow("fishing") << u"artisan_collection_tool"_s << u"fishing"_s << u"artisan_fishing_tool"_s << true;
    QTest::newRow("unknown skill") << u"artisan_collection_tool"_s << u"hunting"_s << u"artisan_collection_tool"_s
                                   << true;
    QTest::newRow("no skill") << u"artisan_collection_tool"_s << QString() << u"artisan_collection_tool"_s << true;
    // The skill matters only to the generic collection tool; a work tool sent with "mining" stays
    // a work tool.
    QTest::newRow("work tool") << u"artisan_work_tool"_s << u"mining"_s << u"artisan_work_tool"_s << true;
    QTest::newRow("work stabilizer") << u"artisan_work_stabilizer"_s << QString() << u"artisan_work_stabilizer"_s
                                     << true;
    QTest::newRow("alchemy tool") << u"artisan_alchemy_tool"_s << QString() << u"artisan_alchemy_tool"_s << true;
    QTest::newRow("alchemy stabilizer") << u"artisan_alchemy_stabilizer"_s << QString()
                                        << u"artisan_alchemy_stabilizer"_s << true;
    QTest::newRow("cooking tool") << u"artisan_cooking_tool"_s << QString() << u"artisan_cooking_tool"_s << true;
    QTest::newRow("cooking stabilizer") << u"artisan_cooking_stabilizer"_s << QString()
                                        << u"artisan_cooking_stabilizer"_s << true;
    // A skill alone does not create a slot: an empty name stays empty and is not an artisan slot.
    QTest::newRow("empty") << QString() << u"mining"_s << QString() << false;
    QTest::newRow("capitalised") << u"Artisan_work_tool"_s << QString() << u"Artisan_work_tool"_s << false;
}

void TestEquipmentSlots::artisanSlots()
{
    QFETCH(QString, slot);
    QFETCH(QString, skill);
    QFETCH(QString, normalized);
    QFETCH(bool, artisan);

    QCOMPARE(normalizeArtisanEquipmentSlot(slot, skill), normalized);
    // The predicate is asked about the name before normalisation, so the generic tool has to count
    // as artisan even when no skill narrows it.
    QCOMPARE(isArtisanEquipmentSlot(slot), artisan);
}

QTEST_APPLESS_MAIN(TestEquipmentSlots)
#include "tst_equipment_slots.moc"
