/*
 * Checks the inventory item dialog from outside, mostly by feeding JSON to an ItemHarness and
 * reading back texts, entries and outgoing frames. The builders at the top shape bag items and
 * worn pieces. A harness test shows the harness, fills the bag or dresses the character, looks the
 * item up by instance id, opens its menu, lets it settle and only then reads or taps. Every such
 * test builds its own harness, so no bag or open dialog carries over. The text functions are also
 * called directly on plain models, without a dialog.
 */
#include "features/home/presentation/items/item_detail_text.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "item_harness.h"
#include "support/canvas_picture.h"

#include <QTest>

using namespace ov;
using namespace ov::test;
using namespace Qt::StringLiterals;

namespace {

// Takes the piece by value, so the caller's JSON stays as it was. The material is matched to the
// bag by item id "iron-ore", not by the instance id "ore" that the tests give the stack, and a
// repair asks for 2 of them.
Json withRepairMaterials(Json piece, double durability)
{
    piece["durability_percent"] = durability;
    piece["repair_materials"] = Json::array({Json::object({{"item_id", "iron-ore"}, {"item_name", "鉄鉱石"}, {"quantity", 2}})});
    return piece;
}

// The two materials differ on purpose. The first lists alternatives in parallel arrays, wheat or
// rye, while the second has a single id and no name, so the dialog has to show the bare id "salt".
Json recipeItemJson(const QString& instanceId, const QString& resultName)
{
    Json item = itemJson(instanceId, u"recipe-bread"_s, u"パンのレシピ"_s, u"recipe"_s);
    Json recipe = Json::object();
    recipe["id"] = "bread";
    recipe["name"] = "パン";
    recipe["result_item_id"] = "bread-item";
    recipe["result_item_name"] = json::toJsonText(resultName);
    recipe["materials"] = Json::array({Json::object({{"item_ids", Json::array({"wheat", "rye"})},
                                                     {"item_names", Json::array({"小麦", "ライ麦"})},
                                                     {"quantity", 2}}),
                                       Json::object({{"item_id", "salt"}, {"quantity", 1}})});
    item["recipe"] = recipe;
    return item;
}

// Offers a look for "male" and one for "female", with the same id for the character image and the
// icon, such as "dress-female". A character of another gender finds no match here.
Json fashionItemJson()
{
    Json item = itemJson(u"dress"_s, u"dress"_s, u"春のドレス"_s, u"fashion"_s);
    Json looks = Json::array();
    for (const char* gender : {"male", "female"}) {
        const std::string id = std::string("dress-") + gender;
        looks.push_back(Json::object({{"character_image_id", id}, {"icon_image_id", id}, {"gender", gender}}));
    }
    item["fashion"] = Json::object({{"appearances", looks}});
    return item;
}

// Looks up each known entry by object name among all descendants of the dialog. The result follows
// the order of this list, not the order on screen, so a comparison proves which entries exist but
// not how they are laid out. An entry whose key is missing from the list would go unnoticed.
QStringList entryKeys(QWidget* dialog)
{
    QStringList keys;
    for (const QString& name : {u"equip"_s, u"use"_s, u"fashion"_s, u"repair"_s, u"delete"_s}) {
        if (dialog->findChild<QWidget*>(u"inventory-item-action-"_s + name))
            keys.append(name);
    }
    return keys;
}

} // namespace

// The item dialog: its detail lines, its entries and what each sends.
class TestItemActionDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the other tests, so every dialog is built under the app's theme. qApp
    // already exists by then, because QTEST_MAIN creates the application first.
    void initTestCase() { applyAppTheme(*qApp); }
    void detailTexts();
    void wornSwordOffersUnequipAndRepair();
    void unwornPieces();
    void keepsTheStackWhenItGoes();
    void recipeWithoutResultName();
    void repairAtFullDurabilityIsDisabled();
    // Qt Test pairs a slot with its _data twin by name and runs the test once for each row, so the
    // two names must change together.
    void actionsCloseThenSend_data();
    void actionsCloseThenSend();
    void rawStoneOpensTheCreation();
    void fashionForTheCharactersGender_data();
    void fashionForTheCharactersGender();
    void pictures();
};

void TestItemActionDialog::detailTexts()
{
    QCOMPARE(itemNames({}), QString());
    InventoryItemModel a;
    a.name = u"鉄の剣"_s;
    a.quantity = 1;
    InventoryItemModel b;
    b.name = u"薬草"_s;
    // A negative count is printed as it stands, ×-3, neither clamped nor dropped.
    b.quantity = -3;
    QCOMPARE(itemNames({a, b}), u"鉄の剣×1、薬草×-3"_s);

    EquipmentModel sword;
    sword.name = u"剣"_s;
    sword.slot = u"right_hand"_s;
    sword.category = u"weapon"_s;
    sword.element = u"fire"_s;
    sword.cp = 10;
    sword.attackPower = 20;
    sword.weight = 3;
    sword.delayMs = 900;
    sword.durabilityPercent = 100;
    sword.repairCount = 0;
    sword.maxRepairCount = 5;
    sword.quality = 2;
    sword.requirements.strength = 12;
    // The right_hand slot set above gives no line of its own here, and the text opens with the
    // category. Defence and 理力 were never set and show as 0, and durability 100 is written with
    // two decimals.
    QCOMPARE(inventoryEquipmentDetail(sword),
             u"分類：武器\n必須能力値：力12\n耐久 100.00% · 修繕 0/5 · 品質 +2\n"
             u"分類 武器 · 継戦能力 10 · 攻撃力 20 · 防御力 0 · 理力 0 · 重さ 3 · 遅延 900ms"_s);
    // Only the effect names reach the text, joined by ・ on the last line. The numbers beside them
    // are left out.
    sword.additionalEffects = {CraftedEffectModel{u"炎の加護"_s, 3, 2}, CraftedEffectModel{u"鋭さ"_s, 1, 0}};
    QVERIFY(inventoryEquipmentDetail(sword).endsWith(u"\n追加効果：炎の加護・鋭さ"_s));
    EquipmentModel pick;
    // An artisan slot does get a place line at the top. With no category set, the requirements
    // follow it directly, and 97.5 becomes 97.50%.
    pick.artisanSlot = u"artisan_mining_tool"_s;
    pick.durabilityPercent = 97.5;
    QCOMPARE(inventoryEquipmentStatLine(pick), u"継戦能力 0 · 攻撃力 0 · 防御力 0 · 理力 0 · 重さ 0 · 遅延 0ms"_s);
    QVERIFY(inventoryEquipmentDetail(pick).startsWith(u"部位：採掘道具\n必須能力値：なし\n耐久 97.50%"_s));

    InventoryItemModel book;
    book.kind = u"guidebook"_s;
    CollectionLearningModel learning;
    learning.name = u"採掘"_s;
    learning.level = 2;
    learning.requirements.craftLevel = 3;
    book.collectionLearning = learning;
    QCOMPARE(learningItemSummary(book), u"習得対象：採掘 Lv.2\n必要能力: 職人Lv3"_s);
    // An item that teaches nothing gives an empty summary rather than a heading without content.
    QCOMPARE(learningItemSummary(InventoryItemModel{}), QString());
}

void TestItemActionDialog::wornSwordOffersUnequipAndRepair()
{
    ItemHarness harness;
    harness.show();
    harness.wear(characterWearing(Json::array(
        {withRepairMaterials(pieceJson(u"iron-sword"_s, u"鉄の剣"_s, u"right_hand"_s, u"weapon"_s, u"worn-1"_s), 60)})));
    harness.holdInBag(Json::array({itemJson(u"ore"_s, u"iron-ore"_s, u"鉄鉱石"_s, u"material"_s, 5)}));
    // The bag holds only ore, so this lookup must also reach worn pieces. It is checked before use
    // because the result is dereferenced next.
    auto item = harness.items().inventoryItemByInstanceId(u"worn-1"_s);
    QVERIFY(item);
    harness.items().showInventoryItemMenu(*item);
    harness.settle();
    QCOMPARE(harness.topDialog()->objectName(), u"inventory-item-dialog"_s);
    QVERIFY(harness.textOf(u"inventory-item-detail-1"_s).startsWith(u"装備中：右手\n分類：武器"_s));
    // A worn piece keeps the "equip" key, but no delete entry is offered while it is on the
    // character.
    QCOMPARE(entryKeys(harness.topDialog()), (QStringList{u"equip"_s, u"repair"_s}));
    QCOMPARE(harness.textOf(u"inventory-item-detail-name"_s), u"鉄の剣"_s);
    // The subtitle sets the 2 ore a repair needs against the 5 held in the bag.
    QCOMPARE(harness.textOf(u"inventory-item-action-repair-subtitle"_s), u"修復素材：鉄鉱石 ×2（所持 5）"_s);
}

void TestItemActionDialog::unwornPieces()
{
    ItemHarness harness;
    harness.show();
    Json great = pieceJson(u"greatsword"_s, u"大剣"_s, u"right_hand"_s, u"weapon"_s);
    // The flag decides the place line: the slot is still right_hand, yet the dialog says 両手武器.
    great["two_handed"] = true;
    harness.holdInBag(Json::array({equipmentItemJson(u"great"_s, great),
                                   equipmentItemJson(u"pick"_s, toolJson(u"pick"_s, u"つるはし"_s, u"artisan_mining_tool"_s))}));
    harness.items().showInventoryItemMenu(*harness.items().inventoryItemByInstanceId(u"great"_s));
    harness.settle();
    QVERIFY(harness.textOf(u"inventory-item-detail-1"_s).startsWith(u"部位：両手武器\n分類：武器"_s));
    QCOMPARE(entryKeys(harness.topDialog()), (QStringList{u"equip"_s, u"delete"_s}));
    // Closes the first dialog so that the checks below read the tool's lines and not the sword's.
    QVERIFY(harness.pressInDialog(u"inventory-item-dialog-close"_s));

    harness.items().showInventoryItemMenu(*harness.items().inventoryItemByInstanceId(u"pick"_s));
    harness.settle();
    QVERIFY(harness.textOf(u"inventory-item-detail-1"_s).startsWith(u"部位：採掘道具\n必須能力値：なし"_s));
}

void TestItemActionDialog::keepsTheStackWhenItGoes()
{
    ItemHarness harness;
    harness.show();
    harness.holdInBag(Json::array({itemJson(u"herb"_s, u"herb"_s, u"薬草"_s, u"material"_s, 3)}));
    harness.items().showInventoryItemMenu(*harness.items().inventoryItemByInstanceId(u"herb"_s));
    harness.settle();
    // The open dialog follows the bag: the count drops from 3 to 2 without the menu being opened
    // again.
    harness.holdInBag(Json::array({itemJson(u"herb"_s, u"herb"_s, u"薬草"_s, u"material"_s, 2)}));
    QCOMPARE(harness.textOf(u"inventory-item-detail-0"_s), u"種類：素材\n数量：2"_s);
    // With the stack gone, the dialog stays open and falls back to the item it was opened with.
    // That is why the count reads 3 again and not the 2 shown last. The delete entry remains as
    // well.
    harness.holdInBag(Json::array());
    QCOMPARE(harness.openDialogs(), 1);
    QCOMPARE(harness.textOf(u"inventory-item-detail-0"_s), u"種類：素材\n数量：3"_s);
    QVERIFY(harness.inDialog(u"inventory-item-action-delete"_s));
}

void TestItemActionDialog::recipeWithoutResultName()
{
    ItemHarness harness;
    harness.show();
    // A null QString leaves the result without a name, so the text falls back to the result's id,
    // "bread-item". The use entry then has no subtitle at all.
    harness.holdInBag(Json::array({recipeItemJson(u"recipe"_s, QString())}));
    harness.items().showInventoryItemMenu(*harness.items().inventoryItemByInstanceId(u"recipe"_s));
    harness.settle();
    QCOMPARE(harness.textOf(u"inventory-item-detail-1"_s), u"完成品：bread-item\n素材：小麦 / ライ麦 ×2\n素材：salt ×1"_s);
    QCOMPARE(entryKeys(harness.topDialog()), (QStringList{u"use"_s, u"delete"_s}));
    QVERIFY(!harness.inDialog(u"inventory-item-action-use-subtitle"_s));
}

void TestItemActionDialog::repairAtFullDurabilityIsDisabled()
{
    ItemHarness harness;
    harness.show();
    harness.holdInBag(Json::array(
        {equipmentItemJson(u"sword"_s, withRepairMaterials(pieceJson(u"sword"_s, u"鉄の剣"_s, u"right_hand"_s, u"weapon"_s), 100)),
         itemJson(u"ore"_s, u"iron-ore"_s, u"鉄鉱石"_s, u"material"_s, 1)}));
    harness.items().showInventoryItemMenu(*harness.items().inventoryItemByInstanceId(u"sword"_s));
    harness.settle();
    QWidget* repair = harness.inDialog(u"inventory-item-action-repair"_s);
    QVERIFY(repair);
    // Drawn bare, without its card, and not to be tapped.
    QVERIFY(!qobject_cast<ListCard*>(repair));
    QCOMPARE(harness.textOf(u"inventory-item-action-repair-subtitle"_s), u"修復素材：鉄鉱石 ×2（所持 1）"_s);
    QVERIFY(harness.nothingSent());
    // The tap itself succeeds, but it must have no effect: the dialog is still open afterwards and
    // no frame has left.
    QVERIFY(harness.tapCard(u"inventory-item-action-repair"_s));
    QCOMPARE(harness.openDialogs(), 1);
    QVERIFY(harness.nothingSent());
}

// Each row gives the bag, the instance id to open, the entry to tap and the exact frame expected.
// Frames are compared as text, so the order of the JSON keys matters too.
void TestItemActionDialog::actionsCloseThenSend_data()
{
    QTest::addColumn<Json>("bag");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("frame");
    // The slot is the generic "hand", and the frame must name a concrete one, "right_hand". The
    // tool below is sent with no slot member at all.
    const Json sword = equipmentItemJson(u"sword"_s, pieceJson(u"sword"_s, u"鉄の剣"_s, u"hand"_s, u"weapon"_s));
    const Json pick = equipmentItemJson(u"pick"_s, toolJson(u"pick"_s, u"つるはし"_s, u"artisan_mining_tool"_s));
    const Json ore = itemJson(u"ore"_s, u"iron-ore"_s, u"鉄鉱石"_s, u"material"_s, 5);
    QTest::newRow("equip a weapon into its default slot")
        << Json::array({sword}) << u"sword"_s << u"equip"_s
        << uR"({"type":"equipment.equip","payload":{"item_instance_id":"sword","slot":"right_hand"}})"_s;
    QTest::newRow("equip a tool without a slot")
        << Json::array({pick}) << u"pick"_s << u"equip"_s
        << uR"({"type":"equipment.equip","payload":{"item_instance_id":"pick"}})"_s;
    // Durability 50 and 5 ore against the 2 needed keep the repair entry active. This row and the
    // next two cover the sources of equipment_id in turn: the stack's instance id, the piece's
    // own, then the item id.
    QTest::newRow("repair by the stack's instance id")
        << Json::array({equipmentItemJson(u"worn-sword"_s, withRepairMaterials(pieceJson(u"sword"_s, u"鉄の剣"_s, u"right_hand"_s, u"weapon"_s), 50)), ore})
        << u"worn-sword"_s << u"repair"_s
        << uR"({"type":"equipment.repair","payload":{"equipment_id":"worn-sword"}})"_s;
    Json unnamed = equipmentItemJson(u""_s, withRepairMaterials(pieceJson(u"sword"_s, u"鉄の剣"_s, u"right_hand"_s, u"weapon"_s), 50));
    unnamed["equipment"]["instance_id"] = "piece-7";
    QTest::newRow("repair by the piece's instance id") << Json::array({unnamed, ore}) << QString() << u"repair"_s
        << uR"({"type":"equipment.repair","payload":{"equipment_id":"piece-7"}})"_s;
    Json bare = unnamed;
    bare["equipment"]["instance_id"] = "";
    QTest::newRow("repair by the item id") << Json::array({bare, ore}) << QString() << u"repair"_s
        << uR"({"type":"equipment.repair","payload":{"equipment_id":"sword"}})"_s;
    // The stack holds 5, but one tap deletes a single piece, so the frame asks for quantity 1.
    QTest::newRow("delete one piece of a stack")
        << Json::array({ore}) << u"ore"_s << u"delete"_s
        << uR"({"type":"item.delete","payload":{"item_instance_id":"ore","quantity":1}})"_s;
    Json potion = itemJson(u"potion"_s, u"potion"_s, u"回復薬"_s, u"consumable"_s, 2);
    potion["cp_recovery"] = 30;
    QTest::newRow("use a potion") << Json::array({potion}) << u"potion"_s << u"use"_s
                                  << uR"({"type":"item.use","payload":{"item_instance_id":"potion"}})"_s;
}

void TestItemActionDialog::actionsCloseThenSend()
{
    QFETCH(Json, bag);
    QFETCH(QString, item);
    QFETCH(QString, entry);
    QFETCH(QString, frame);
    ItemHarness harness;
    harness.show();
    harness.holdInBag(bag);
    harness.items().showInventoryItemMenu(*harness.items().inventoryItemByInstanceId(item));
    harness.settle();
    // Opening the menu must send nothing by itself. Otherwise the frame read below might not come
    // from the tap.
    QVERIFY(harness.nothingSent());
    QVERIFY(harness.tapCard(u"inventory-item-action-"_s + entry));
    QCOMPARE(harness.openDialogs(), 0);
    QCOMPARE(harness.nextFrame(), frame);
    // Exactly one frame per tap: after the expected one is taken, none may be left.
    QVERIFY(harness.nothingSent());
}

void TestItemActionDialog::rawStoneOpensTheCreation()
{
    ItemHarness harness;
    harness.show();
    harness.holdInBag(Json::array({itemJson(u"raw"_s, u"raw"_s, u"リンクストーン原石"_s, u"link_stone_raw"_s, 1)}));
    harness.items().showInventoryItemMenu(*harness.items().inventoryItemByInstanceId(u"raw"_s));
    harness.settle();
    QCOMPARE(harness.textOf(u"inventory-item-action-use-subtitle"_s), u"使うと新しいリンクストーンを作成します"_s);
    QVERIFY(harness.tapCard(u"inventory-item-action-use"_s));
    // The item dialog gives way to the creation form.
    QCOMPARE(harness.openDialogs(), 1);
    QVERIFY(harness.inDialog(u"link-stone-creation-form"_s));
    QVERIFY(harness.nothingSent());
    // Not handed to the client's item use, which would refuse it aloud.
    QVERIFY(!harness.toast());
}

void TestItemActionDialog::fashionForTheCharactersGender_data()
{
    QTest::addColumn<QString>("gender");
    QTest::addColumn<QString>("frame");
    QTest::newRow("female") << u"female"_s
                            << uR"({"type":"character.appearance.update","payload":{"character_image_id":"dress-female","icon_image_id":"dress-female","icon_background_color":"#263238"}})"_s;
    // An empty frame means that nothing is expected to be sent.
    QTest::newRow("no look for the gender") << u"other"_s << QString();
}

void TestItemActionDialog::fashionForTheCharactersGender()
{
    QFETCH(QString, gender);
    QFETCH(QString, frame);
    ItemHarness harness;
    harness.show();
    Json character = characterWearing(Json::array());
    character["gender"] = json::toJsonText(gender);
    harness.wear(character);
    harness.holdInBag(Json::array({fashionItemJson()}));
    harness.items().showInventoryItemMenu(*harness.items().inventoryItemByInstanceId(u"dress"_s));
    harness.settle();
    QVERIFY(harness.nothingSent());
    QVERIFY(harness.tapCard(u"inventory-item-action-fashion"_s));
    // The dialog closes for both rows, even when the dress has no look for the character.
    QCOMPARE(harness.openDialogs(), 0);
    // Without a look there is no frame to read, and the last check alone proves that nothing was
    // sent.
    if (!frame.isEmpty())
        QCOMPARE(harness.nextFrame(), frame);
    QVERIFY(harness.nothingSent());
}

// Saves a picture of the dialog for three kinds of item and compares no text. A run fails here
// only if the close button cannot be pressed.
void TestItemActionDialog::pictures()
{
    ItemHarness harness;
    harness.show();
    Json sword = withRepairMaterials(pieceJson(u"iron-sword"_s, u"鍛え直した鉄の剣"_s, u"right_hand"_s, u"weapon"_s), 72.5);
    sword["requirements"] = Json::object({{"strength", 12}, {"agility", 3}});
    sword["quality"] = 2;
    sword["additional_effects"] = Json::array({Json::object({{"name", "炎の加護"}, {"power", 3}})});
    Json described = equipmentItemJson(u"sword"_s, sword);
    described["description"] = "村の鍛冶屋が鍛え直した一振り。";
    // The ore is never opened. It is in the bag so that the sword's repair entry has a held count
    // to show, 1 of the 2 needed.
    harness.holdInBag(Json::array({described, itemJson(u"ore"_s, u"iron-ore"_s, u"鉄鉱石"_s, u"material"_s, 1),
                                   recipeItemJson(u"recipe"_s, u"ライ麦パン"_s),
                                   itemJson(u"raw"_s, u"raw"_s, u"リンクストーン原石"_s, u"link_stone_raw"_s, 2)}));
    // Pairs the instance id to open with the name of the picture. Each dialog is closed before the
    // next one opens, so only one is up at a time.
    for (const auto& [id, name] : {std::pair{u"sword"_s, u"item-detail-equipment"_s},
                                   std::pair{u"recipe"_s, u"item-detail-recipe"_s},
                                   std::pair{u"raw"_s, u"item-detail-raw-link-stone"_s}}) {
        harness.items().showInventoryItemMenu(*harness.items().inventoryItemByInstanceId(id));
        harness.settle();
        harness.savePicture(name);
        QVERIFY(harness.pressInDialog(u"inventory-item-dialog-close"_s));
    }
}

// Supplies main, which creates the application and runs the slots. The moc include after it is
// needed because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestItemActionDialog)
#include "tst_item_action_dialog.moc"
