/*
 * Opens the equipment selection dialog for one slot inside an ItemHarness, finds its cards by
 * object name, and reads the frames that a tap sends. Worn pieces and bag contents are delivered
 * as JSON. Each test run builds its own harness, so no state passes between them, and the usual
 * order is show, wear, fill the bag, open the dialog, settle. A separate table checks when an
 * exchange offer counts as incoming, and the last test saves pictures of a full and an empty
 * selection.
 */
#include "features/game/presentation/plain_text_block.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/kit_symbols.h"
#include "features/home/presentation/kit/list_cards.h"
#include "features/home/presentation/kit/one_line_text.h"
#include "item_harness.h"
#include "support/canvas_picture.h"

#include <QLabel>
#include <QTest>

using namespace ov;
using namespace ov::test;
using namespace Qt::StringLiterals;

namespace {

// Object names of the unequip card end with the slot, so the literal names below that end in
// right_hand go with this value.
const QString kSlot = u"right_hand"_s;

// A sword worn in the right hand, a second one and a shield in the bag.
void wearSwordWithSpares(ItemHarness& harness, std::int64_t cp = 10)
{
    // The last argument of pieceJson is the instance id. Cards and frames refer to worn-1, not to
    // iron-sword. The CP is handed through because it decides whether a tap sends anything: at 0
    // nothing goes.
    harness.wear(characterWearing(
        Json::array({pieceJson(u"iron-sword"_s, u"鉄の剣"_s, kSlot, u"weapon"_s, u"worn-1"_s)}), Json::array(), cp));
    harness.holdInBag(Json::array({equipmentItemJson(u"bag-sword"_s, pieceJson(u"steel-sword"_s, u"鋼の剣"_s, kSlot, u"weapon"_s)),
                                   equipmentItemJson(u"bag-shield"_s, pieceJson(u"buckler"_s, u"木の盾"_s, u"left_hand"_s, u"shield"_s)),
                                   itemJson(u"herb"_s, u"herb"_s, u"薬草"_s, u"material"_s, 3)}));
}

// Leaves out the item lists: whether an offer is incoming depends on who sent it to whom, and
// these two ids are what the rows vary.
Json offerJson(const QString& sender, const QString& target)
{
    Json offer = Json::object();
    offer["id"] = "offer-1";
    offer["sender_player_id"] = json::toJsonText(sender);
    offer["sender_name"] = "ボブ";
    offer["target_player_id"] = json::toJsonText(target);
    offer["expires_at"] = "2030-01-01T00:00:00Z";
    return offer;
}

} // namespace

// 装備変更 over a live client: what it offers, what a tap sends, and how it
// follows the bag while it is open.
class TestEquipmentSelection : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once before the first test, so the theme is on the application before any
    // harness is built.
    void initTestCase() { applyAppTheme(*qApp); }
    void wornPieceShowsTwice();
    void tapClosesThenSends_data();
    void tapClosesThenSends();
    void followsTheBagWhileOpen();
    void emptySlot();
    void incomingOffer_data();
    void incomingOffer();
    void pictures();
};

// The worn piece appears on the unequip card, which names it, and again among the options, where
// it is checked and disabled.
void TestEquipmentSelection::wornPieceShowsTwice()
{
    ItemHarness harness;
    harness.show();
    wearSwordWithSpares(harness);
    harness.items().showEquipmentSelectionDialog(kSlot);
    harness.settle();
    QWidget* dialog = harness.topDialog();
    QVERIFY(dialog);
    auto* heading = qobject_cast<FramedDialog*>(dialog)->heading();
    QCOMPARE(qobject_cast<QLabel*>(heading->title())->text(), u"装備変更：右手"_s);
    // The icon goes with what the slot has to show: weapon.png for the sword here, armor.png once
    // a cap is offered for the head, and items.png while nothing fits.
    QCOMPARE(heading->iconAssetPath(), u"assets/images/itemIcons/weapon.png"_s);

    QVERIFY(harness.inDialog(u"inventory-equipment-unequip-right_hand"_s));
    auto* worn = harness.inDialog<ListCard>(u"inventory-equipment-option-worn-1"_s);
    QVERIFY(worn);
    // The worn piece stays in the list but cannot be chosen, and the check mark, the selected row
    // and the （装備中） after its name all tell so.
    QVERIFY(!worn->isEntryEnabled());
    auto* check = qobject_cast<SymbolIcon*>(worn->indicator());
    QVERIFY(check && check->symbol() == KitSymbol::check);
    auto* tile = worn->findChild<ContentSizedCardTile*>();
    QVERIFY(tile->row().selected);
    QCOMPARE(qobject_cast<OneLineText*>(tile->row().title)->text(), u"鉄の剣（装備中）"_s);
    // The shield does not fit the right hand; the herb is no equipment.
    QVERIFY(harness.inDialog(u"inventory-equipment-option-bag-sword"_s));
    QVERIFY(!harness.inDialog(u"inventory-equipment-option-bag-shield"_s));
    QVERIFY(!harness.inDialog(u"inventory-equipment-option-herb"_s));
    // The unequip card names the worn piece.
    auto* unequip = harness.inDialog<ListCard>(u"inventory-equipment-unequip-right_hand"_s);
    auto* unequipTile = unequip->findChild<ContentSizedCardTile*>();
    QCOMPARE(qobject_cast<OneLineText*>(unequipTile->row().subtitle)->text(), u"鉄の剣"_s);

    // The checked card ignores a click.
    QVERIFY(harness.nothingSent());
    // A true result says only that the tap was made. That the card did not take it shows in the
    // two checks after it: the dialog is still open and no frame went out.
    QVERIFY(harness.tapCard(u"inventory-equipment-option-worn-1"_s));
    QCOMPARE(harness.openDialogs(), 1);
    QVERIFY(harness.nothingSent());
}

// Frames are compared as exact text, so key order and spacing matter. Equipping names the piece
// and the slot; taking off names only the instance.
void TestEquipmentSelection::tapClosesThenSends_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<qint64>("cp");
    QTest::addColumn<QString>("frame"); // none: nothing is sent
    QTest::newRow("candidate equips into this slot")
        << u"inventory-equipment-option-bag-sword"_s << qint64(10)
        << uR"({"type":"equipment.equip","payload":{"item_instance_id":"bag-sword","slot":"right_hand"}})"_s;
    QTest::newRow("unequip card takes the worn piece off")
        << u"inventory-equipment-unequip-right_hand"_s << qint64(10)
        << uR"({"type":"equipment.unequip","payload":{"item_instance_id":"worn-1"}})"_s;
    // With CP 0 the tap still closes the dialog, so a closed dialog is no sign that a command was
    // sent.
    QTest::newRow("at CP 0 the dialog closes and nothing goes")
        << u"inventory-equipment-option-bag-sword"_s << qint64(0) << QString();
}

void TestEquipmentSelection::tapClosesThenSends()
{
    QFETCH(QString, card);
    QFETCH(qint64, cp);
    QFETCH(QString, frame);
    ItemHarness harness;
    harness.show();
    wearSwordWithSpares(harness, cp);
    harness.items().showEquipmentSelectionDialog(kSlot);
    harness.settle();
    // Opening the dialog must send nothing, otherwise the frame read after the tap might not be
    // the tap's own.
    QVERIFY(harness.nothingSent());
    QVERIFY(harness.tapCard(card));
    QCOMPARE(harness.openDialogs(), 0);
    // A frame is awaited only in the rows that expect one. The check after it then holds for all
    // rows: one frame at most, and none at CP 0.
    if (!frame.isEmpty())
        QCOMPARE(harness.nextFrame(), frame);
    QVERIFY(harness.nothingSent());
}

// Opens the dialog before the bag has anything for the head, then delivers a cap and expects the
// open dialog to swap its empty message for the new card.
void TestEquipmentSelection::followsTheBagWhileOpen()
{
    ItemHarness harness;
    harness.show();
    harness.wear(characterWearing(Json::array()));
    harness.items().showEquipmentSelectionDialog(u"head"_s);
    harness.settle();
    QVERIFY(harness.inDialog(u"inventory-equipment-empty"_s));
    // The same pointer is used again after the bag changes, so the dialog itself has to stay while
    // its contents are replaced. The heading is asked for anew each time instead of being kept.
    auto* frame = qobject_cast<FramedDialog*>(harness.topDialog());
    QCOMPARE(frame->heading()->iconAssetPath(), u"assets/images/actions/items.png"_s);

    harness.holdInBag(Json::array({equipmentItemJson(u"cap"_s, pieceJson(u"cap"_s, u"革の帽子"_s, u"head"_s, u"armor"_s))}));
    QCOMPARE(harness.openDialogs(), 1);
    QVERIFY(!harness.inDialog(u"inventory-equipment-empty"_s));
    QVERIFY(harness.inDialog(u"inventory-equipment-option-cap"_s));
    QCOMPARE(frame->heading()->iconAssetPath(), u"assets/images/itemIcons/armor.png"_s);
    auto* summary = harness.inDialog<PlainTextBlock>(u"inventory-equipment-option-summary-cap"_s);
    // Before the comparison below, the word joiner U+2060 is removed and the no-break space U+00A0
    // becomes a plain space, so the text is checked without the characters that only steer line
    // breaks.
    QVERIFY(summary);
    // Shown with its labels held to their values.
    QCOMPARE(QString(summary->text()).remove(QChar(0x2060)).replace(QChar(0x00A0), u' '), u"品質 ノーマル · 継戦能力 12 · 攻撃力 30 · 防御力 4 · 理力 0 · 属性 無 · 重さ 5 · 遅延 800ms\n"
                              u"必須能力値：なし"_s);
}

// No bag is delivered at all here. The dialog still opens, explains why it is empty, and can be
// closed with its button.
void TestEquipmentSelection::emptySlot()
{
    ItemHarness harness;
    harness.show();
    harness.wear(characterWearing(Json::array()));
    harness.items().showEquipmentSelectionDialog(u"artisan_fishing_tool"_s);
    harness.settle();
    auto* empty = harness.inDialog<QLabel>(u"inventory-equipment-empty"_s);
    QVERIFY(empty);
    QCOMPARE(empty->text(), u"この部位に装備できるアイテムはありません。"_s);
    QVERIFY(harness.pressInDialog(u"equipment-selection-dialog-close"_s));
    QCOMPARE(harness.openDialogs(), 0);
}

// An offer is incoming when it is addressed to this player and comes from someone else. This
// player is player-1 with a character and preview without one, which is why the last row, still
// addressed to player-1, is false.
void TestEquipmentSelection::incomingOffer_data()
{
    QTest::addColumn<bool>("hasCharacter");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("incoming");
    QTest::newRow("from another player to me") << true << u"player-2"_s << u"player-1"_s << true;
    QTest::newRow("my own offer to myself") << true << u"player-1"_s << u"player-1"_s << false;
    QTest::newRow("to another player") << true << u"player-2"_s << u"player-3"_s << false;
    QTest::newRow("mine to another player") << true << u"player-1"_s << u"player-2"_s << false;
    QTest::newRow("no character: to the preview id") << false << u"player-2"_s << u"preview"_s << true;
    QTest::newRow("no character: to my player id") << false << u"player-2"_s << u"player-1"_s << false;
}

void TestEquipmentSelection::incomingOffer()
{
    QFETCH(bool, hasCharacter);
    QFETCH(QString, sender);
    QFETCH(QString, target);
    QFETCH(bool, incoming);
    ItemHarness harness;
    harness.show();
    QVERIFY(!harness.items().hasIncomingExchangeOffer());
    harness.deliver(u"item.exchange.offer"_s, offerJson(sender, target));
    // The character is removed after the offer has arrived. An offer to preview is not for
    // player-1 on delivery but is incoming now, so the answer has to be worked out when asked, not
    // stored on arrival.
    if (!hasCharacter)
        GameClientProbe::character(*harness.client).reset();
    QCOMPARE(harness.items().hasIncomingExchangeOffer(), incoming);
    // The page must give the same answer as its items part.
    QCOMPARE(HomePageStateProbe::of(*harness.page).hasIncomingExchangeOffer(), incoming);
}

// Each block has its own harness, so the first window is gone before the second is made.
void TestEquipmentSelection::pictures()
{
    {
        ItemHarness harness;
        harness.show();
        Json worn = pieceJson(u"iron-sword"_s, u"鉄の剣"_s, kSlot, u"weapon"_s, u"worn-1"_s);
        worn["requirements"] = Json::object({{"strength", 12}, {"agility", 3}});
        harness.wear(characterWearing(Json::array({worn})));
        Json bow = pieceJson(u"long-bow"_s, u"狩人の長弓"_s, kSlot, u"weapon"_s);
        bow["ammunition_type"] = "arrow";
        bow["element"] = "wind";
        Json arrows = pieceJson(u"arrows"_s, u"鉄の矢"_s, u"left_hand"_s, u"ammunition"_s);
        // The axe names the slot hand, not right_hand, and must still be offered for the right
        // hand, as the check on bag-4 below shows.
        Json axe = pieceJson(u"axe"_s, u"手斧"_s, u"hand"_s, u"weapon"_s);
        axe["quality"] = 2;
        axe["durability_percent"] = 40.0;
        // The very long sword name puts the checks for fitting texts and balanced wraps under
        // strain.
        harness.holdInBag(Json::array(
            {equipmentItemJson(u"bag-1"_s, pieceJson(u"steel-sword"_s,
                                                    u"古代王国の宝物庫で見つかった伝説の鍛冶師が生涯最後に鍛えたと言われる極めて長い名前の片手剣・改"_s,
                                                    kSlot, u"weapon"_s)),
             equipmentItemJson(u"bag-2"_s, bow), equipmentItemJson(u"bag-3"_s, arrows),
             equipmentItemJson(u"bag-4"_s, axe)}));
        harness.items().showEquipmentSelectionDialog(kSlot);
        harness.settle();
        harness.frame();
        QVERIFY(harness.inDialog(u"inventory-equipment-option-bag-4"_s));
        const QImage image = grabCanvas(harness.canvas());
        OV_VERIFY_PAINTED(image);
        OV_VERIFY_TEXTS_FIT(harness.canvas());
        OV_VERIFY_WRAPS_BALANCED(harness.canvas());
        // An empty result fails the test, so a picture that was not saved does not pass unnoticed.
        QVERIFY(!savePagePicture(harness.canvas(), u"equipment-selection"_s).isEmpty());
    }
    {
        ItemHarness harness;
        harness.show();
        harness.wear(characterWearing(Json::array()));
        harness.items().showEquipmentSelectionDialog(u"accessory"_s);
        harness.settle();
        harness.frame();
        const QImage image = grabCanvas(harness.canvas());
        OV_VERIFY_PAINTED(image);
        OV_VERIFY_TEXTS_FIT(harness.canvas());
        OV_VERIFY_WRAPS_BALANCED(harness.canvas());
        QVERIFY(!savePagePicture(harness.canvas(), u"equipment-selection-empty"_s).isEmpty());
    }
}

// Widgets need a full QApplication, which this macro sets up before running the tests.
QTEST_MAIN(TestEquipmentSelection)
#include "tst_equipment_selection.moc"
