/*
 * Checks how shop and bank JSON becomes models, and where reading is lenient and where it throws.
 * Each test sends a literal text through parsed() into a fromJson() and compares fields; the tests
 * share no state, so their order does not matter. Two tests are table driven: a _data slot fills
 * the rows and the slot with the same base name runs once per row. The expectations separate wrong
 * scalars, which become defaults, from broken nested records, which are either dropped or refuse
 * the whole shop.
 */
#include "features/game/data/shop/bank_state_model.h"
#include "features/game/data/shop/shop_model.h"

#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;

// Test data columns and QFETCH need a type known to the meta-type system. The macro must stand at
// global scope, hence before the anonymous namespace.
Q_DECLARE_METATYPE(std::int64_t)

namespace {

Json parsed(const QByteArray& text) { return json::parse(QByteArrayView(text)); }

ShopProductModel product(const QByteArray& text) { return ShopProductModel::fromJson(parsed(text)); }

} // namespace

class TestShopModels : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void shopListsAndRepairFee();
    void lenientProductValues();
    void prices_data();
    void prices();
    void productNestedRecords();
    void shopFailures_data();
    void shopFailures();
    void deeplyNestedProductIsAFormatError();
    void bankState();
};

void TestShopModels::shopListsAndRepairFee()
{
    // Mixes good and wrong kinds in one shop: the number as name, the text as products and the
    // stray 4 must not stop the rest from being read.
    const ShopModel shop = ShopModel::fromJson(parsed(R"({
        "id": 5, "location_id": "town", "kind": "bank", "name": 7, "enabled": "yes",
        "products": "none",
        "buy_products": [{"item_id": "herb", "price_silver": 3}, 4],
        "repair_fee_per_percent_silver": null, "repair_fee_per_percent_gold": 12})"));
    QCOMPARE(shop.locationId, u"town"_s);
    QCOMPARE(shop.kind, u"bank"_s);
    QVERIFY(shop.name.isEmpty());
    // A text in products reads as an empty list. The same text in buy_products throws, as the
    // failure rows below show, so the two lists must not share one reader unchanged.
    QVERIFY(shop.products.isEmpty());
    // The bare 4 is skipped and only the herb object remains.
    QCOMPARE(shop.buyProducts.size(), 1);
    QCOMPARE(shop.buyProducts.first().priceSilver, 3);
    // A null silver fee counts as absent, so the value under the gold key, 12, is used. Only then
    // is that key read.
    QCOMPARE(shop.repairFeePerPercentSilver, 12);

    // A silver fee of the wrong kind is 0; the gold key is not consulted.
    QCOMPARE(ShopModel::fromJson(parsed(R"({"repair_fee_per_percent_silver": "x", "repair_fee_per_percent_gold": 12})"))
                 .repairFeePerPercentSilver,
             0);
    // Entries that are not objects are skipped without ending the list: of three entries the two
    // around "x" survive.
    QCOMPARE(ShopModel::fromJson(parsed(R"({"products": [{"item_id": "a"}, "x", {"item_id": "b"}]})")).products.size(), 2);
}

void TestShopModels::lenientProductValues()
{
    // Texts holding digits are not converted: "5" gives the default quantity 1, not 5, and "100"
    // gives price 0. The paralysis keys are not compared afterwards; they are here because their
    // wrong kinds must not throw either.
    const ShopProductModel wrongKinds = product(R"({
        "item_id": 1, "quantity": "5", "price_gold": "100", "price_silver": [], "currency": true,
        "purchase_effect": {}, "description": 3, "cp_recovery": "9",
        "paralysis_probability_percent": "high", "paralysis_duration_turns": []})");
    QVERIFY(wrongKinds.itemId.isEmpty());
    QCOMPARE(wrongKinds.quantity, 1);
    QCOMPARE(wrongKinds.priceGold, 0);
    QCOMPARE(wrongKinds.priceSilver, 0);
    QVERIFY(wrongKinds.currency.isEmpty());
    QVERIFY(wrongKinds.purchaseEffect.isEmpty());
    QCOMPARE(wrongKinds.cpRecovery, 0);

    // Quantity never drops below 1 in these cases. 0.9 belongs here because it is cut to 0 first
    // and then raised to 1.
    for (const QByteArray quantity : {"0", "-3", "null", "0.9"})
        QCOMPARE(product(R"({"quantity": )" + quantity + "}").quantity, 1);
    QCOMPARE(product(R"({})").quantity, 1);
    // Fractions are cut, not rounded: 12.7 gives 12, where rounding would give 13.
    QCOMPARE(product(R"({"quantity": 12.7})").quantity, 12);

    const ShopProductModel potion = product(
        R"({"item_id": "potion", "item_name": "薬", "item_kind": "consumable", "purchase_effect": "cp_recovery", "cp_recovery": 20})");
    QVERIFY(potion.isCPRecoveryPurchase());
    QCOMPARE(potion.cpRecovery, 20);
    QCOMPARE(potion.itemKind, u"consumable"_s);
    // The effect name is matched with its exact case, so a capital CP is not a recovery purchase.
    QVERIFY(!product(R"({"purchase_effect": "CP_recovery"})").isCPRecoveryPurchase());
}

void TestShopModels::prices_data()
{
    // Each row holds the members of a product without braces, then the silver amount and the two
    // purchase flags. The rows pin these rules: a positive price_silver wins, otherwise price_gold
    // is used unless the currency is "gold"; buying with gold needs a positive price_gold and a
    // currency other than "silver"; buying with silver needs a positive silver amount and a
    // currency other than "gold".
    QTest::addColumn<QByteArray>("prices");
    QTest::addColumn<std::int64_t>("silverPrice");
    QTest::addColumn<bool>("withGold");
    QTest::addColumn<bool>("withSilver");

    // The silver amount stays 50 although currency "gold" forbids paying it, and without a gold
    // price gold is refused too. The amount and the permission are therefore separate answers.
    QTest::newRow("silver price, any currency") << QByteArray(R"("price_silver": 50, "currency": "gold")")
                                                << std::int64_t(50) << false << false;
    QTest::newRow("silver price, open") << QByteArray(R"("price_silver": 50)") << std::int64_t(50) << false << true;
    QTest::newRow("gold only") << QByteArray(R"("price_gold": 80, "currency": "gold")") << std::int64_t(0) << true
                               << false;
    // A gold price without the gold flag is charged in silver, as the server expects.
    QTest::newRow("gold price, open") << QByteArray(R"("price_gold": 80)") << std::int64_t(80) << true << true;
    QTest::newRow("gold price, silver only") << QByteArray(R"("price_gold": 80, "currency": "silver")")
                                             << std::int64_t(80) << false << true;
    // With both prices present the silver amount is its own 700; the gold price 5 does not enter
    // into it.
    QTest::newRow("both prices") << QByteArray(R"("price_gold": 5, "price_silver": 700)") << std::int64_t(700) << true
                                 << true;
    // A price of zero is no offer: neither currency can buy the product.
    QTest::newRow("free") << QByteArray(R"("price_gold": 0, "price_silver": 0)") << std::int64_t(0) << false << false;
    // -1 is treated like a missing silver price, so the amount falls back to the gold price 3.
    QTest::newRow("negative silver falls to gold") << QByteArray(R"("price_gold": 3, "price_silver": -1)")
                                                   << std::int64_t(3) << true << true;
    // "Gold" is not "gold": an unknown currency text restricts nothing, so both ways of paying
    // stay open.
    QTest::newRow("other currency allows both") << QByteArray(R"("price_gold": 8, "currency": "Gold")")
                                                << std::int64_t(8) << true << true;
}

void TestShopModels::prices()
{
    QFETCH(QByteArray, prices);
    QFETCH(std::int64_t, silverPrice);
    QFETCH(bool, withGold);
    QFETCH(bool, withSilver);
    // Adds the braces that the rows leave out.
    const ShopProductModel model = product("{" + prices + "}");
    QCOMPARE(model.silverPrice(), silverPrice);
    QCOMPARE(model.canBuyWithGold(), withGold);
    QCOMPARE(model.canBuyWithSilver(), withSilver);
}

void TestShopModels::productNestedRecords()
{
    // The product's own item_id and item_name replace the id and name inside equipment, so "other"
    // and "ignored" must not appear.
    const ShopProductModel sword = product(R"({
        "item_id": "sword", "item_name": "剣",
        "equipment": {"id": "other", "name": "ignored", "slot": 5, "attack_power": 7}})");
    QVERIFY(sword.equipment);
    QCOMPARE(sword.equipment->id, u"sword"_s);
    QCOMPARE(sword.equipment->name, u"剣"_s);
    QCOMPARE(sword.equipment->attackPower, 7);
    // A numeric slot reads as empty and does not cost the equipment, unlike a text in attack_power
    // below.
    QVERIFY(sword.equipmentSlot.isEmpty());

    const ShopProductModel shield =
        product(R"({"item_id": "shield", "equipment": {"slot": "left_hand", "category": "shield"}})");
    // Slot and category are taken over from the nested equipment. Comparing two empty texts would
    // also succeed, so the slot is checked for content below.
    QCOMPARE(shield.equipmentSlot, shield.equipment->slot);
    QCOMPARE(shield.equipmentCategory, shield.equipment->category);
    QVERIFY(!shield.equipmentSlot.isEmpty());

    // Broken equipment, ability or recipe objects cost only themselves.
    const ShopProductModel broken = product(R"({
        "item_id": "x", "equipment": {"attack_power": "high"}, "learning": {"power_rate": 1.5},
        "recipe": {"materials": "none"}, "fashion": "look", "collection_learning": [],
        "unlocking_learning": {"id": "lock"}})");
    QVERIFY(!broken.equipment);
    // The category comes from the equipment, so it stays empty when that object is dropped.
    QVERIFY(broken.equipmentCategory.isEmpty());
    QVERIFY(!broken.learning);
    QVERIFY(!broken.recipe);
    // Fashion and collection_learning count as absent when they are not objects at all. An object
    // that fails inside is a different case and refuses the shop, see shopFailures_data().
    QVERIFY(!broken.fashion);
    QVERIFY(!broken.collectionLearning);
    // A readable record survives next to five broken ones.
    QCOMPARE(broken.unlockingLearning->id, u"lock"_s);

    const ShopProductModel teaching = product(R"({
        "learning": {"id": "fire", "kind": "magic"}, "recipe": {"id": "r1"},
        "fashion": {"appearances": [{"gender": "female"}]}, "chat_stamp_ids": ["kyou"]})");
    QCOMPARE(teaching.learning->id, u"fire"_s);
    QCOMPARE(teaching.recipe->id, u"r1"_s);
    QCOMPARE(teaching.fashion->appearances.size(), 1);
    QCOMPARE(teaching.chatStampIds, QStringList{u"kyou"_s});
}

void TestShopModels::shopFailures_data()
{
    // Every row is valid JSON, so a failure comes from reading the model and not from parsing.
    QTest::addColumn<QByteArray>("shop");

    QTest::newRow("buy_products not a list") << QByteArray(R"({"buy_products": "none"})");
    // An empty object is not accepted as an empty list.
    QTest::newRow("buy_products as object") << QByteArray(R"({"buy_products": {}})");
    QTest::newRow("stamp ids not a list") << QByteArray(R"({"products": [{"chat_stamp_ids": "kyou"}]})");
    // Here fashion is an object, so it is read, and its failure passes through product and shop
    // instead of being dropped.
    QTest::newRow("refused fashion") << QByteArray(R"({"products": [{"fashion": {"appearances": "x"}}]})");
    QTest::newRow("refused gathering skill")
        << QByteArray(R"({"products": [{"collection_learning": {"level": "2"}}]})");
    // Entries of buy_products are read as strictly as those of products: a failing nested skill
    // refuses the shop from either list.
    QTest::newRow("refused unlocking skill in buy-back")
        << QByteArray(R"({"buy_products": [{"unlocking_learning": {"requirements": []}}]})");
}

void TestShopModels::shopFailures()
{
    QFETCH(QByteArray, shop);
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, ShopModel::fromJson(parsed(shop)));
}

void TestShopModels::deeplyNestedProductIsAFormatError()
{
    // About 400 KB: equipment holding 200,000 arrays inside each other.
    const QByteArray text = R"({"products": [{"item_id": "x", "equipment": {"extra": )" + QByteArray(200'000, '[')
                            + QByteArray(200'000, ']') + "}}]}";
    // Broken equipment is normally dropped, but this error must get through. Parsing and reading
    // both stand inside the macro, so either may raise it. Unlimited recursion would exhaust the
    // stack on such a text.
    QVERIFY_THROWS_EXCEPTION(JsonFormatError, ShopModel::fromJson(parsed(text)));
}

void TestShopModels::bankState()
{
    // The wrong kinds cover numbers, a flag and a text. Operation and amount are not compared;
    // they only have to be read without throwing.
    const BankStateModel bank = BankStateModel::fromJson(parsed(R"({
        "location_id": "town", "wallet_silver": 120.9, "bank_silver": "lots", "message": "預けました",
        "storage_opened": "true", "storage_capacity": "lots", "storage_used_items": 3, "operation": 1, "amount": [],
        "storage_items": [{"instance_id": "i1", "item_id": "herb", "quantity": 2}, "x"]})"));
    QCOMPARE(bank.locationId, u"town"_s);
    QCOMPARE(bank.walletSilver, 120);
    QCOMPARE(bank.bankSilver, 0);
    QCOMPARE(bank.message, u"預けました"_s);
    // The text "true" is not a true flag; only the JSON value opens the storage, as checked
    // further down.
    QVERIFY(!bank.storageOpened);
    // An unreadable capacity becomes 100, not 0 as for bankSilver.
    QCOMPARE(bank.storageCapacity, 100);
    QCOMPARE(bank.storageUsedItems, 3);
    QCOMPARE(bank.storageItems.size(), 1);
    QCOMPARE(bank.storageItems.first().quantity, 2);

    // A capacity of 0 that was really sent is kept. The default 100 is for a missing or unreadable
    // value only, so the reader must not test for zero.
    QCOMPARE(BankStateModel::fromJson(parsed(R"({"storage_capacity": 0})")).storageCapacity, 0);
    QCOMPARE(BankStateModel::fromJson(parsed(R"({"storage_capacity": 40.5})")).storageCapacity, 40);
    QCOMPARE(BankStateModel::fromJson(parsed(R"({})")).storageCapacity, 100);
    QVERIFY(BankStateModel::fromJson(parsed(R"({"storage_opened": true})")).storageOpened);

    QVERIFY_THROWS_EXCEPTION(JsonTypeError, BankStateModel::fromJson(parsed(R"({"storage_items": {}})")));
    // The stray "x" above was skipped, but an object without item_id and quantity is refused, and
    // the whole bank state with it.
    QVERIFY_THROWS_EXCEPTION(JsonTypeError,
                             BankStateModel::fromJson(parsed(R"({"storage_items": [{"instance_id": "i"}]})")));
}

// Runs without an application object, which is enough because no test needs an event loop. The moc
// include has to follow, since the Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(TestShopModels)
#include "tst_shop_models.moc"
