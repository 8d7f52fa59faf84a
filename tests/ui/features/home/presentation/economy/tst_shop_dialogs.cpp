/*
 * Drives the shop's counter, product detail, buyback and repair dialogs through a full page with a
 * scripted session. Tests set a shop and a character, open a dialog, press widgets by their key,
 * and compare the frames sent to the server with exact JSON text. Several tests change the session
 * while a dialog is open, to fix what follows it and what stays as opened. The picture tests lay
 * out richer products, check a few widgets and save an image of each dialog.
 */
#include "economy_harness.h"
#include "support/canvas_picture.h"

#include <QPainter>
#include <QTest>

using namespace ov;
using namespace ov::test;
using namespace Qt::StringLiterals;

namespace {

// Frames are compared as text, so the order of the keys and the lack of spaces matter.
const QString kBuySilver =
    uR"({"type":"shop.purchase","payload":{"item_id":"starter-armor","quantity":1,"currency":"silver"}})"_s;
const QString kBuyGold =
    uR"({"type":"shop.purchase","payload":{"item_id":"starter-armor","quantity":1,"currency":"gold"}})"_s;

ShopProductModel product(const QString& itemId, std::int64_t gold, std::int64_t silver, const QString& kind = {})
{
    ShopProductModel made;
    made.itemId = itemId;
    made.priceGold = gold;
    made.priceSilver = silver;
    made.itemKind = kind;
    return made;
}

// Costs 100 in either currency, so a purse of 99 and 99 falls one short of both.
ShopProductModel armorProduct()
{
    ShopProductModel armor = product(u"starter-armor"_s, 100, 100, u"equipment"_s);
    armor.equipmentCategory = u"armor"_s;
    armor.equipmentSlot = u"body"_s;
    armor.description = u"なめした革で作った、動きやすい鎧。"_s;
    EquipmentModel piece;
    piece.id = u"starter-armor"_s;
    piece.name = u"革鎧"_s;
    piece.slot = u"body"_s;
    piece.category = u"armor"_s;
    piece.cp = 12;
    piece.defensePower = 8;
    piece.weight = 6;
    piece.delayMs = 300;
    piece.maxRepairCount = 5;
    piece.requirements.battleLevel = 2;
    armor.equipment = piece;
    return armor;
}

// A stand-in stamp card of our own.
QImage standInStamp(const QColor& color)
{
    QImage image(180, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(color);
    painter.setPen(QPen(color.darker(140), 4));
    // The 4-pixel pen reaches 2 pixels outside the rectangle, so the inset of 4 keeps the outline
    // within the image.
    painter.drawRoundedRect(QRectF(4, 4, 172, 92), 18, 18);
    return image;
}

} // namespace

// Each test builds its own ShopHarness, so no purse, shop or open dialog carries over from one to
// the next.
class TestShopDialogs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { applyAppTheme(*qApp); }
    void buyingSendsOncePerPress();
    void counterFollowsThePurseAndKeepsItsShop();
    void detailKeepsWhatItOpenedWith();
    void buybackButtons_data();
    void buybackButtons();
    void buybackRowsPerStackAndSellOnce();
    void repairsWornPieceByItsInstance();
    void npcWindowOpensTheCounters();
    void countersNeedTheirShop();
    void counterPictures();
    void detailPictures();
    void buybackAndRepairPictures();
};

void TestShopDialogs::buyingSendsOncePerPress()
{
    ShopHarness harness;
    harness.useShop(shopWith({armorProduct()}));
    harness.openShop();
    QCOMPARE(harness.topKey(), u"shop-dialog"_s);
    harness.click(u"shop-purchase-silver-starter-armor"_s);
    // A second press straight after the first must not buy twice: one frame comes out below, then
    // nothing.
    harness.click(u"shop-purchase-silver-starter-armor"_s);
    QCOMPARE(harness.nextFrame(), kBuySilver);
    QVERIFY(harness.nothingSent());

    // Plays the server's answer. The character in it carries the new purse, which the open counter
    // has to show without being opened again.
    harness.deliver(u"shop.purchased"_s, Json::object({{"character", characterWithPurse(500, 150)}}));
    QVERIFY(harness.toast());
    QCOMPARE(harness.toast()->message(), u"商品を購入しました"_s);
    QCOMPARE(harness.openDialogs(), 1);
    QCOMPARE(harness.textOf(u"shop-balance"_s), u"500 G / 150 S"_s);
    // Moves the clock just past the double-click time, after which the same button counts as
    // pressed anew.
    harness.fixture.advance(doubleClick() + std::chrono::milliseconds(20), std::chrono::milliseconds(20));
    harness.click(u"shop-purchase-silver-starter-armor"_s);
    QCOMPARE(harness.nextFrame(), kBuySilver);
    // The other currency's button works without another wait, so the pause after a press does not
    // extend to it.
    harness.click(u"shop-purchase-gold-starter-armor"_s);
    QCOMPARE(harness.nextFrame(), kBuyGold);
}

void TestShopDialogs::counterFollowsThePurseAndKeepsItsShop()
{
    ShopHarness harness;
    harness.useShop(shopWith({armorProduct()}));
    harness.openShop();
    // The product list has a header for each of its two columns.
    QVERIFY(harness.inDialog(u"shop-product-header-left"_s));
    QVERIFY(harness.inDialog(u"shop-product-header-right"_s));
    QCOMPARE(harness.textOf(u"shop-price-starter-armor"_s), u"100 G / 100 S"_s);

    // The session leaves the shop and the purse empties: the counter keeps
    // the shop it opened with and offers nothing it cannot pay for.
    harness.useCharacter(characterWithPurse(99, 99));
    harness.useShop(std::nullopt);
    QCOMPARE(harness.openDialogs(), 1);
    QCOMPARE(harness.textOf(u"shop-name"_s), u"サンデ町の道具屋"_s);
    QVERIFY(harness.inDialog(u"shop-product-card-starter-armor"_s));
    // The buttons are gone rather than disabled, while the card and its price stay.
    QVERIFY(!harness.inDialog(u"shop-purchase-silver-starter-armor"_s));
    QVERIFY(!harness.inDialog(u"shop-purchase-gold-starter-armor"_s));
    QCOMPARE(harness.textOf(u"shop-price-starter-armor"_s), u"100 G / 100 S"_s);
}

void TestShopDialogs::detailKeepsWhatItOpenedWith()
{
    ShopHarness harness;
    harness.useShop(shopWith({armorProduct()}));
    harness.openShop();
    // Tapping the card, not one of its buy buttons, opens the detail on top of the counter.
    QVERIFY(harness.tapCard(u"shop-purchase-starter-armor"_s));
    QCOMPARE(harness.topKey(), u"shop-product-detail-dialog"_s);
    QCOMPARE(harness.openDialogs(), 2);

    // Empties the purse and takes the shop away while both dialogs are open.
    harness.useCharacter(characterWithPurse(0, 0));
    harness.useShop(std::nullopt);
    // The balances of the tap still decide the detail's buttons.
    QVERIFY(harness.inDialog(u"shop-product-detail-purchase-silver"_s));
    QVERIFY(harness.inDialog(u"shop-product-detail-purchase-gold"_s));
    QVERIFY(harness.pressInDialog(u"shop-product-detail-close"_s));
    QCOMPARE(harness.topKey(), u"shop-dialog"_s);
    // The counter underneath did follow the purse to zero while the detail lay over it.
    QVERIFY(!harness.inDialog(u"shop-purchase-silver-starter-armor"_s));

    // A buy from the detail closes it and leaves the counter.
    harness.useCharacter(characterWithPurse(500, 250));
    harness.useShop(shopWith({armorProduct()}));
    QVERIFY(harness.tapCard(u"shop-purchase-starter-armor"_s));
    harness.click(u"shop-product-detail-purchase-gold"_s);
    QCOMPARE(harness.nextFrame(), kBuyGold);
    // No answer has been delivered yet, so the detail closes on the press itself and not on the
    // purchase.
    QCOMPARE(harness.openDialogs(), 1);
    QCOMPARE(harness.topKey(), u"shop-dialog"_s);
}

void TestShopDialogs::buybackButtons_data()
{
    QTest::addColumn<std::int64_t>("quantity");
    QTest::addColumn<std::int64_t>("price");
    QTest::addColumn<bool>("tenEnabled");
    QTest::addColumn<bool>("oneEnabled");

    // One short of ten: the ten button is off while single pieces can still be sold.
    QTest::newRow("nine pieces") << std::int64_t(9) << std::int64_t(3) << false << true;
    QTest::newRow("ten pieces") << std::int64_t(10) << std::int64_t(3) << true << true;
    // 20 pieces would do for both buttons, so it is the price of 0 that turns them off.
    QTest::newRow("worth nothing") << std::int64_t(20) << std::int64_t(0) << false << false;
}

void TestShopDialogs::buybackButtons()
{
    QFETCH(std::int64_t, quantity);
    QFETCH(std::int64_t, price);
    QFETCH(bool, tenEnabled);
    QFETCH(bool, oneEnabled);

    ShopHarness harness;
    ShopModel shop = shopWith({});
    // What the shop buys from the player is a list apart from what it sells. Its entry sets the
    // price, and the bag supplies the quantity.
    shop.buyProducts = {product(u"herb"_s, 0, price, u"material"_s)};
    harness.useShop(shop);
    harness.holdInBag(Json::array({itemJson(u"h1"_s, u"herb"_s, u"薬草"_s, u"material"_s, quantity)}));
    harness.openBuyback();
    QCOMPARE(harness.topKey(), u"shop-buyback-dialog"_s);
    // The key holds the item id and then the stack's own id, because one item can fill several
    // rows.
    QCOMPARE(harness.enabled(u"shop-sell-10-herb-h1"_s), tenEnabled);
    QCOMPARE(harness.enabled(u"shop-sell-herb-h1"_s), oneEnabled);
}

void TestShopDialogs::buybackRowsPerStackAndSellOnce()
{
    ShopHarness harness;
    ShopModel shop = shopWith({});
    shop.buyProducts = {product(u"herb"_s, 0, 3, u"material"_s)};
    harness.useShop(shop);
    // Two stacks of one item, 4 and 12 pieces, get a row each and are not added up to 16.
    harness.holdInBag(Json::array({itemJson(u"h1"_s, u"herb"_s, u"薬草"_s, u"material"_s, 4),
                                   itemJson(u"h2"_s, u"herb"_s, u"薬草"_s, u"material"_s, 12)}));
    harness.openBuyback();
    QCOMPARE(harness.textOf(u"shop-buyback-quantity-h1"_s), u"所持数 4個・1個 3 S"_s);
    QCOMPARE(harness.textOf(u"shop-buyback-quantity-h2"_s), u"所持数 12個・1個 3 S"_s);
    harness.click(u"shop-sell-herb-h2"_s);
    harness.click(u"shop-sell-herb-h2"_s);
    // The frame names the stack h2 and not the herb, so the server knows which of the two to take
    // from. The second press sent nothing.
    QCOMPARE(harness.nextFrame(), uR"({"type":"shop.sell","payload":{"item_instance_id":"h2","quantity":1}})"_s);
    QVERIFY(harness.nothingSent());
    QCOMPARE(harness.openDialogs(), 1);
}

void TestShopDialogs::repairsWornPieceByItsInstance()
{
    ShopHarness harness;
    // The kind of sword (iron-sword) and the worn piece (worn-1) have different ids; the keys and
    // the frame below use the second.
    Json sword = pieceJson(u"iron-sword"_s, u"鉄の剣"_s, u"right_hand"_s, u"weapon"_s, u"worn-1"_s);
    // 2.7 percent is missing, and at 10 silver per percent the repair costs 27.
    sword["durability_percent"] = 97.3;
    sword["repair_count"] = 2;
    Json helmet = pieceJson(u"iron-helmet"_s, u"鉄の兜"_s, u"head"_s, u"armor"_s, u"worn-2"_s);
    // The purse is empty on purpose, as the press further down has to go through all the same.
    harness.useCharacter(characterWithPurse(0, 0, Json::array({sword, helmet})));
    ShopModel shop = shopWith({}, u"equipment"_s);
    shop.repairFeePerPercentSilver = 10;
    harness.useShop(shop);
    harness.openRepair();
    QCOMPARE(harness.topKey(), u"shop-repair-dialog"_s);
    QVERIFY(harness.inDialog(u"shop-repair-worn-1"_s));
    QCOMPARE(harness.textOf(u"shop-repair-line-1-worn-1"_s), u"耐久 97.30%・修繕 2/5"_s);
    QCOMPARE(harness.textOf(u"shop-repair-line-2-worn-1"_s), u"修繕費 27 S"_s);
    // A whole piece shows no cost and cannot be repaired.
    QVERIFY(!harness.inDialog(u"shop-repair-line-2-worn-2"_s));
    // The button is still there for a whole piece, only disabled, unlike the cost line.
    QVERIFY(!harness.enabled(u"shop-repair-action-worn-2"_s));
    // Neither the cost nor the empty purse holds the button back.
    harness.click(u"shop-repair-action-worn-1"_s);
    harness.click(u"shop-repair-action-worn-1"_s);
    // The field is called equipment_id but carries the id of the worn piece.
    QCOMPARE(harness.nextFrame(), uR"({"type":"shop.repair","payload":{"equipment_id":"worn-1"}})"_s);
    QVERIFY(harness.nothingSent());
}

void TestShopDialogs::npcWindowOpensTheCounters()
{
    ShopHarness harness;
    SubLocationModel counter;
    counter.id = u"armory"_s;
    counter.locationId = u"loc-1"_s;
    counter.name = u"武具屋"_s;
    counter.activityType = u"shop"_s;
    NPCModel smith;
    smith.id = u"smith"_s;
    smith.name = u"鍛冶屋"_s;
    smith.dialogue = {u"いらっしゃい。"_s};
    counter.npc = smith;
    // Puts the player in front of the shopkeeper by writing the client's state directly.
    GameClientProbe::subLocation(*harness.client) = counter;
    // One shop that sells, buys back and, being of the equipment type, repairs, so each of the
    // three buttons has a counter to open.
    ShopModel shop = shopWith({armorProduct()}, u"equipment"_s);
    shop.buyProducts = {product(u"herb"_s, 0, 3, u"material"_s)};
    harness.useShop(shop);

    const QList<std::pair<QString, QString>> buttons{{u"store-open-shop"_s, u"shop-dialog"_s},
                                                     {u"store-open-buyback"_s, u"shop-buyback-dialog"_s},
                                                     {u"store-open-repair"_s, u"shop-repair-dialog"_s}};
    for (const auto& [button, dialog] : buttons) {
        // These buttons sit on the page and not in a dialog. The message names the one that
        // failed, since the loop hides which it was.
        QVERIFY2(harness.press(harness.page, button), qPrintable(button));
        QCOMPARE(harness.topKey(), dialog);
        // Each dialog's close button is keyed by the dialog's own key plus "-close". It must be
        // closed here so that the next button meets a page without dialogs.
        QVERIFY(harness.pressInDialog(dialog + u"-close"_s));
        QCOMPARE(harness.openDialogs(), 0);
    }
}

void TestShopDialogs::countersNeedTheirShop()
{
    ShopHarness harness;
    // No shop has been set yet, so all three calls have to leave the page as it is.
    harness.openShop();
    harness.openBuyback();
    harness.openRepair();
    QCOMPARE(harness.openDialogs(), 0);
    // Only an equipment shop repairs; a bank has no product counter.
    harness.useShop(shopWith({armorProduct()}, u"bank"_s));
    harness.openRepair();
    QCOMPARE(harness.openDialogs(), 0);
    harness.openShop();
    QVERIFY(harness.topKey() != u"shop-dialog"_s);
}

void TestShopDialogs::counterPictures()
{
    ShopHarness harness;
    ShopProductModel ration = product(u"traveler-ration"_s, 0, 20, u"consumable"_s);
    ration.quantity = 3;
    ration.purchaseEffect = u"cp_recovery"_s;
    ration.cpRecovery = 15;
    ration.description = u"日持ちする携帯食。"_s;
    ShopProductModel book = product(u"starter-guidebook"_s, 50, 0, u"guidebook"_s);
    book.currency = u"gold"_s;
    // Mixes goods priced in silver only, in gold only and in both, so the picture shows each kind
    // of price.
    harness.useShop(shopWith({armorProduct(), ration, book, product(u"additional-bag"_s, 0, 900, u"bag"_s)}));
    harness.openShop();
    harness.savePicture(u"shop-counter"_s);
    // An open counter keeps the shop it was opened with, so it has to be closed before the empty
    // shop is tried.
    harness.pressInDialog(u"shop-dialog-close"_s);

    harness.useShop(shopWith({}));
    harness.openShop();
    // Without products a note takes the place of the list.
    QVERIFY(harness.inDialog(u"shop-products-empty"_s));
    QVERIFY(!harness.inDialog(u"shop-product-header"_s));
    harness.savePicture(u"shop-counter-empty"_s);
}

void TestShopDialogs::detailPictures()
{
    ShopHarness harness;
    ShopProductModel fashion = product(u"robe-set"_s, 30, 0, u"fashion"_s);
    fashion.itemName = u"星見のローブ"_s;
    fashion.description = u"夜空の色に染めたローブと髪飾りのセット。"_s;
    FashionModel looks;
    looks.armorClass = u"light"_s;
    looks.appearances = {FashionAppearanceModel{u"robe-female"_s, u"robe-female-icon"_s, u"female"_s},
                         FashionAppearanceModel{u"robe-male"_s, u"robe-male-icon"_s, u"male"_s}};
    fashion.fashion = looks;
    // Figures are mapped for both appearances, but an icon only for the female one; the loop below
    // still expects an icon widget for the male.
    harness.images.map(u"characters"_s, u"robe-female"_s, u"test/robe-female.png"_s, standInFigure(QColor(0x3949AB)));
    harness.images.map(u"characters"_s, u"robe-male"_s, u"test/robe-male.png"_s, standInFigure(QColor(0x00897B)));
    harness.images.map(u"character_icons"_s, u"robe-female-icon"_s, u"test/robe-female-icon.png"_s,
                       standInFace(QColor(0x5D4037)));

    ShopProductModel stamps = product(u"stamp-set"_s, 0, 300, u"chat_stamp_set"_s);
    stamps.itemName = u"おみくじスタンプ"_s;
    // Two of the four ids get a picture here. The sample for kyou is expected without one, while
    // the unknown id must show no sample at all.
    stamps.chatStampIds = {u"daikichi"_s, u"kichi"_s, u"kyou"_s, u"no-such-stamp"_s};
    harness.images.map(u"chat_stamps"_s, u"daikichi"_s, u"test/daikichi.png"_s, standInStamp(QColor(0xE53935)));
    harness.images.map(u"chat_stamps"_s, u"kichi"_s, u"test/kichi.png"_s, standInStamp(QColor(0xFB8C00)));

    ShopProductModel recipe = product(u"potion-recipe"_s, 0, 120, u"recipe"_s);
    recipe.itemName = u"回復薬のレシピ"_s;
    CraftRecipeModel made;
    made.category = u"potion"_s;
    CraftOptionModel option;
    option.itemId = u"potion"_s;
    option.itemName = u"回復薬"_s;
    option.itemDescription = u"CPを少し回復する。"_s;
    // One run of the recipe uses 3 herbs and yields 2 potions, so the two quantities can be told
    // apart in the picture.
    option.quantity = 2;
    CraftMaterialModel herb;
    herb.itemId = u"herb"_s;
    herb.itemName = u"薬草"_s;
    herb.quantity = 3;
    option.materials = {herb};
    made.craftOptions = {option};
    recipe.recipe = made;

    // The pictures are mapped before this, so they are in place when the cards and details are
    // built.
    harness.useShop(shopWith({armorProduct(), fashion, stamps, recipe}));
    harness.openShop();
    // Each product id is paired with the name of its picture; the id also forms the key of the
    // card to tap.
    const QList<std::pair<QString, QString>> pictures{{u"starter-armor"_s, u"shop-detail-equipment"_s},
                                                      {u"robe-set"_s, u"shop-detail-fashion"_s},
                                                      {u"stamp-set"_s, u"shop-detail-stamps"_s},
                                                      {u"potion-recipe"_s, u"shop-detail-recipe"_s}};
    for (const auto& [id, picture] : pictures) {
        QVERIFY2(harness.tapCard(u"shop-purchase-"_s + id), qPrintable(id));
        QCOMPARE(harness.topKey(), u"shop-product-detail-dialog"_s);
        if (id == u"robe-set") {
            QVERIFY(harness.inDialog(u"shop-product-detail-fashion-image-female"_s));
            QVERIFY(harness.inDialog(u"shop-product-detail-fashion-icon-male"_s));
        }
        if (id == u"stamp-set") {
            QVERIFY(harness.inDialog(u"shop-product-detail-chat-stamp-sample-daikichi"_s));
            QVERIFY(harness.inDialog(u"shop-product-detail-chat-stamp-sample-kyou"_s));
            QVERIFY(!harness.inDialog(u"shop-product-detail-chat-stamp-sample-no-such-stamp"_s));
        }
        harness.savePicture(picture);
        // Uncovers the counter again, since the next round taps a card on it.
        QVERIFY(harness.pressInDialog(u"shop-product-detail-close"_s));
    }
}

void TestShopDialogs::buybackAndRepairPictures()
{
    ShopHarness harness;
    Json sword = pieceJson(u"iron-sword"_s, u"鉄の剣"_s, u"right_hand"_s, u"weapon"_s, u"worn-1"_s);
    // 17.75 percent is missing; at the 4 silver per percent set below, that comes to 71.
    sword["durability_percent"] = 82.25;
    Json pick = toolJson(u"iron-pick"_s, u"鉄のつるはし"_s, u"mining_tool"_s, u"tool-1"_s);
    // Far beyond 100 percent and beyond any integer type, where a plain conversion to an integer
    // would have no defined result.
    pick["durability_percent"] = 1e300;
    harness.useCharacter(characterWithPurse(1200, 5400, Json::array({sword})));
    ShopModel shop = shopWith({}, u"equipment"_s);
    shop.repairFeePerPercentSilver = 4;
    shop.buyProducts = {product(u"herb"_s, 0, 3, u"material"_s), product(u"ore"_s, 0, 12, u"material"_s)};
    harness.useShop(shop);
    // The bag holds two materials the shop buys and a tool it does not list, so the buyback
    // picture is drawn from a mixed bag.
    harness.holdInBag(Json::array({itemJson(u"h1"_s, u"herb"_s, u"薬草"_s, u"material"_s, 14),
                                   itemJson(u"o1"_s, u"ore"_s, u"鉄鉱石"_s, u"material"_s, 6),
                                   equipmentItemJson(u"bag-pick"_s, pick)}));
    harness.openBuyback();
    harness.savePicture(u"shop-buyback"_s);
    QVERIFY(harness.pressInDialog(u"shop-buyback-dialog-close"_s));
    harness.openRepair();
    harness.savePicture(u"shop-repair"_s);
    QVERIFY(harness.pressInDialog(u"shop-repair-dialog-close"_s));

    // The shop still buys herbs and ore; it is the empty bag that leaves the buyback without rows.
    harness.holdInBag(Json::array());
    harness.openBuyback();
    QVERIFY(harness.inDialog(u"shop-buyback-empty"_s));
    harness.savePicture(u"shop-buyback-empty"_s);
}

// Supplies main() with a QApplication, which the widgets need; the include below adds the
// meta-object code of the class above.
QTEST_MAIN(TestShopDialogs)
#include "tst_shop_dialogs.moc"
