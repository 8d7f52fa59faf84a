/*
 * Checks the shop's rules as plain functions over hand-built models, with no widget involved:
 * price texts and buy buttons, product names, craft results, detail lines, stamp ids, buyback
 * entries and repair costs. Most cases build a model in memory, pass it to one or two rule
 * functions and compare the returned text or list exactly, order included. Table-driven cases take
 * their inputs and expected values from a matching data slot. No state is shared between cases, so
 * they can run in any order.
 */
#include "features/home/presentation/economy/shop_rules.h"

#include <QTest>

#include <limits>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

// Serves as price, purse and fee in the extreme rows, where one more multiplication or addition
// would overflow.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// An empty `currency` leaves the product open to both currencies. The fixed item id reappears in
// the keys that buyButtonKeys expects.
ShopProductModel priced(std::int64_t gold, std::int64_t silver, const QString& currency)
{
    ShopProductModel product;
    product.itemId = u"starter-armor"_s;
    product.priceGold = gold;
    product.priceSilver = silver;
    product.currency = currency;
    return product;
}

// Keeps the order of the options, so a comparison with the result also checks which button comes
// first.
QStringList currenciesOf(const QList<ShopPurchaseOption>& options)
{
    QStringList currencies;
    for (const ShopPurchaseOption& option : options)
        currencies.append(option.currency);
    return currencies;
}

// Uses one id for both the option and its item, and leaves the materials empty; craftResultText
// adds a material itself.
CraftOptionModel option(const QString& itemId, const QString& itemName, std::int64_t quantity)
{
    CraftOptionModel made;
    made.id = itemId;
    made.itemId = itemId;
    made.itemName = itemName;
    made.quantity = quantity;
    return made;
}

} // namespace

// Lets a test table hold a list of craft options as a column, as craftResultText_data does. The
// macro specializes a Qt template, so it stands outside the unnamed namespace and spells out
// `ov::`.
Q_DECLARE_METATYPE(QList<ov::CraftOptionModel>)

class TestShopRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QTest calls a slot ending in `_data` first to fill the table, then runs the slot of the same
    // name without the suffix once per row. The two names must stay in step.
    void pricesAndBuyButtons_data();
    void pricesAndBuyButtons();
    void buyButtonKeys();
    void productNames_data();
    void productNames();
    void craftResultText_data();
    void craftResultText();
    void infoLinesOfEquipmentAndRecipes();
    void stampSamplesFollowTheIds();
    void buybackEntriesPerStack();
    void repairCost_data();
    void repairCost();
    void repairTargetAndText();
};

void TestShopRules::pricesAndBuyButtons_data()
{
    // Each row streams its values in the order of these columns, with exactly these types. That is
    // why plain numbers are wrapped in std::int64_t: a bare int would not match its column.
    QTest::addColumn<std::int64_t>("gold");
    QTest::addColumn<std::int64_t>("silver");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<bool>("hasCharacter");
    QTest::addColumn<std::int64_t>("purseGold");
    QTest::addColumn<std::int64_t>("purseSilver");
    QTest::addColumn<QString>("priceText");
    QTest::addColumn<QStringList>("buttons");

    // Silver comes before gold among the buttons, though the price text names gold first.
    const QStringList both{u"silver"_s, u"gold"_s};
    // A gold price without a silver one sells for as many silver.
    QTest::newRow("either currency") << std::int64_t(100) << std::int64_t(0) << QString() << true << std::int64_t(100)
                                     << std::int64_t(100) << u"100 G / 100 S"_s << both;
    // The 100 S is taken from the gold price, as the silver price is 0; the currency then hides
    // the gold half.
    QTest::newRow("silver only") << std::int64_t(100) << std::int64_t(0) << u"silver"_s << true << std::int64_t(100)
                                 << std::int64_t(100) << u"100 S"_s << QStringList{u"silver"_s};
    QTest::newRow("gold only") << std::int64_t(100) << std::int64_t(0) << u"gold"_s << true << std::int64_t(100)
                               << std::int64_t(100) << u"100 G"_s << QStringList{u"gold"_s};
    // 99 silver does not cover 100, and the 1000 gold does not help, because a silver price alone
    // offers no gold purchase. The price is still shown.
    QTest::newRow("one silver short") << std::int64_t(0) << std::int64_t(100) << QString() << true
                                      << std::int64_t(1000) << std::int64_t(99) << u"100 S"_s << QStringList{};
    QTest::newRow("no character") << std::int64_t(100) << std::int64_t(0) << QString() << false << std::int64_t(0)
                                  << std::int64_t(0) << u"100 G / 100 S"_s << QStringList{};
    // A price below zero counts as no price: no text and no button, however full the purse.
    QTest::newRow("negative prices") << std::int64_t(-5) << std::int64_t(-5) << QString() << true
                                     << std::int64_t(1000) << std::int64_t(1000) << QString() << QStringList{};
    // A purse that exactly equals the price is enough, even at the largest amount.
    QTest::newRow("huge price, rich character")
        << kMax << kMax << QString() << true << kMax << kMax << u"9,223,372,036,854,775,807 G / 9,223,372,036,854,775,807 S"_s
        << both;
}

void TestShopRules::pricesAndBuyButtons()
{
    QFETCH(std::int64_t, gold);
    QFETCH(std::int64_t, silver);
    QFETCH(QString, currency);
    QFETCH(bool, hasCharacter);
    QFETCH(std::int64_t, purseGold);
    QFETCH(std::int64_t, purseSilver);
    QFETCH(QString, priceText);
    QFETCH(QStringList, buttons);

    const ShopProductModel product = priced(gold, silver, currency);
    CharacterModel character;
    character.gold = purseGold;
    character.silver = purseSilver;
    QCOMPARE(shopPriceText(product), priceText);
    // Without a character a null pointer is passed, and the purse columns play no part.
    QCOMPARE(currenciesOf(shopPurchaseOptions(hasCharacter ? &character : nullptr, u"shop-purchase"_s, product)),
             buttons);
}

void TestShopRules::buyButtonKeys()
{
    CharacterModel character;
    character.gold = 500;
    character.silver = 500;
    const ShopProductModel product = priced(100, 0, QString());
    // In a list the key is prefix, currency and item id, which tells the buttons of several
    // products apart.
    QCOMPARE(shopPurchaseOptions(&character, u"shop-purchase"_s, product),
             (QList<ShopPurchaseOption>{{u"silver"_s, u"shop-purchase-silver-starter-armor"_s},
                                        {u"gold"_s, u"shop-purchase-gold-starter-armor"_s}}));
    // With the detail prefix the key ends at the currency and carries no item id.
    QCOMPARE(shopPurchaseOptions(&character, u"shop-product-detail-purchase"_s, product),
             (QList<ShopPurchaseOption>{{u"silver"_s, u"shop-product-detail-purchase-silver"_s},
                                        {u"gold"_s, u"shop-product-detail-purchase-gold"_s}}));
}

void TestShopRules::productNames_data()
{
    QTest::addColumn<QString>("itemId");
    QTest::addColumn<QString>("itemName");
    QTest::addColumn<std::int64_t>("quantity");
    QTest::addColumn<QString>("rowName");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("quantityRow"); // empty: no 販売数量 row

    QTest::newRow("built-in name") << u"starter-armor"_s << QString() << std::int64_t(1) << u"革鎧"_s << u"革鎧"_s
                                   << QString();
    QTest::newRow("unknown id shown as it is")
        << u"mystery-box"_s << QString() << std::int64_t(1) << u"mystery-box"_s << u"mystery-box"_s << QString();
    // The row name keeps the spaces around a sent name, while the title trims them.
    QTest::newRow("sent name wins") << u"starter-armor"_s << u" 上等な革鎧 "_s << std::int64_t(1)
                                    << u" 上等な革鎧 "_s << u"上等な革鎧"_s << QString();
    // A name of nothing but spaces counts as not sent.
    QTest::newRow("blank name falls back to the id")
        << u"herb"_s << u"   "_s << std::int64_t(1) << u"herb"_s << u"herb"_s << QString();
    // Above one piece the row name gains the count in brackets; the title stays bare and the count
    // moves to a row of its own.
    QTest::newRow("three pieces") << u"starter-armor"_s << QString() << std::int64_t(3) << u"革鎧（3個）"_s
                                  << u"革鎧"_s << u"3個"_s;
}

void TestShopRules::productNames()
{
    QFETCH(QString, itemId);
    QFETCH(QString, itemName);
    QFETCH(std::int64_t, quantity);
    QFETCH(QString, rowName);
    QFETCH(QString, title);
    QFETCH(QString, quantityRow);

    ShopProductModel product = priced(0, 10, QString());
    product.itemId = itemId;
    product.itemName = itemName;
    product.quantity = quantity;
    QCOMPARE(shopProductRowName(product), rowName);
    QCOMPARE(shopProductTitle(product), title);
    // Stays empty when no line carries the label, which is what the rows of a single piece expect.
    QString shownQuantity;
    for (const ShopDetailLine& line : shopProductOverviewLines(product)) {
        if (line.label == u"販売数量")
            shownQuantity = line.value;
    }
    QCOMPARE(shownQuantity, quantityRow);
}

void TestShopRules::craftResultText_data()
{
    QTest::addColumn<QList<CraftOptionModel>>("options");
    QTest::addColumn<QString>("resultName");
    QTest::addColumn<QString>("resultId");
    QTest::addColumn<QString>("expected");

    QTest::newRow("named options") << QList<CraftOptionModel>{option(u"potion"_s, u"回復薬"_s, 2),
                                                              option(u"elixir"_s, u"霊薬"_s, 1)}
                                   << QString() << QString() << u"回復薬 ×2、霊薬 ×1"_s;
    QTest::newRow("option without a name takes the recipe's result")
        << QList<CraftOptionModel>{option(u"potion"_s, QString(), 1)} << u"上回復薬"_s << QString()
        << u"上回復薬 ×1"_s;
    // The result name is only spaces and the result id is empty, so both are passed over and the
    // option's own id is left.
    QTest::newRow("nothing named: the option's id")
        << QList<CraftOptionModel>{option(u"potion-id"_s, QString(), 1)} << u"  "_s << QString() << u"potion-id ×1"_s;
    QTest::newRow("no quantity, no count") << QList<CraftOptionModel>{option(u"potion"_s, u"回復薬"_s, 0)}
                                           << QString() << QString() << u"回復薬"_s;
}

void TestShopRules::craftResultText()
{
    QFETCH(QList<CraftOptionModel>, options);
    QFETCH(QString, resultName);
    QFETCH(QString, resultId);
    QFETCH(QString, expected);

    CraftRecipeModel recipe;
    recipe.resultItemName = resultName;
    recipe.resultItemId = resultId;
    for (const CraftOptionModel& made : options) {
        // The fetched list is const, so each option is copied before it gets a material. No
        // expected text mentions the herb: materials stay out of the result.
        CraftOptionModel withMaterial = made;
        CraftMaterialModel herb;
        herb.itemId = u"herb"_s;
        herb.quantity = 1;
        withMaterial.materials.append(herb);
        recipe.craftOptions.append(withMaterial);
    }
    QCOMPARE(shopRecipeCraftResultText(recipe), expected);
}

void TestShopRules::infoLinesOfEquipmentAndRecipes()
{
    ShopProductModel armor = priced(0, 80, QString());
    armor.itemKind = u"equipment"_s;
    armor.equipmentCategory = u"armor"_s;
    armor.equipmentSlot = u"body"_s;
    armor.description = u"旅の備え"_s;
    armor.purchaseEffect = u"cp_recovery"_s;
    armor.cpRecovery = 5;
    EquipmentModel piece;
    piece.id = u"starter-armor"_s;
    piece.slot = u"body"_s;
    piece.requirements.battleLevel = 3;
    // The piece is copied in here, so its fields have to be set before this line.
    armor.equipment = piece;
    const QStringList lines = shopProductInfoLines(armor);
    // A failed QCOMPARE leaves the slot, so the size check guards the indexing below it.
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0], u"旅の備え"_s);
    QCOMPARE(lines[1], u"注文時にCPを5回復"_s);
    QVERIFY(lines[2].startsWith(u"分類："_s));
    QVERIFY(!lines[3].isEmpty());

    ShopProductModel book = priced(0, 80, QString());
    book.itemKind = u"recipe"_s;
    CraftRecipeModel recipe;
    recipe.craftOptions.append(option(u"potion"_s, u"回復薬"_s, 2));
    book.recipe = recipe;
    const QStringList bookLines = shopProductInfoLines(book);
    QVERIFY(bookLines.contains(u"完成品：回復薬 ×2"_s));
    // The status column follows the recipe too: its result row and divider
    // only after another record.
    const QList<ShopDetailLine> status = shopProductStatusLines(book);
    // Must come before front(), which is undefined on an empty list.
    QVERIFY(!status.isEmpty());
    QVERIFY(status.front().kind != ShopDetailLine::Kind::divider);
    QVERIFY(status.contains(ShopDetailLine{ShopDetailLine::Kind::row, u"完成品"_s, u"回復薬 ×2"_s}));
}

void TestShopRules::stampSamplesFollowTheIds()
{
    ShopProductModel set = priced(0, 10, QString());
    set.itemKind = u"chat_stamp_set"_s;
    set.chatStampIds = {u"okay"_s, u"no-such-stamp"_s, u"okay"_s, u"kyou"_s};
    // The unknown id is dropped, while the repeated one stays twice and the order is kept.
    QCOMPARE(shopProductStampIds(set), (QStringList{u"okay"_s, u"okay"_s, u"kyou"_s}));
}

void TestShopRules::buybackEntriesPerStack()
{
    ShopProductModel herb = priced(0, 3, QString());
    herb.itemId = u"herb"_s;
    ShopProductModel ore = priced(0, 5, QString());
    ore.itemId = u"ore"_s;
    const auto stack = [](const QString& instance, const QString& itemId, std::int64_t quantity) {
        InventoryItemModel item;
        item.instanceId = instance;
        item.itemId = itemId;
        item.quantity = quantity;
        return item;
    };
    // Ore is listed twice on purpose: its one filled stack, o2, appears once for each listing.
    // Herb matches h1 and h2, and o1 is skipped for its quantity of 0, which makes four entries.
    const QList<BuybackEntry> entries =
        buybackEntries({ore, herb, ore}, {stack(u"h1"_s, u"herb"_s, 4), stack(u"o1"_s, u"ore"_s, 0),
                                          stack(u"h2"_s, u"herb"_s, 12), stack(u"o2"_s, u"ore"_s, 1)});
    QStringList shown;
    for (const BuybackEntry& entry : entries)
        shown.append(entry.product.itemId + u":"_s + entry.item.instanceId);
    // Product order first, then bag order; an empty stack is no entry.
    QCOMPARE(shown, (QStringList{u"ore:o2"_s, u"herb:h1"_s, u"herb:h2"_s, u"ore:o2"_s}));
    // Entry 2 is the herb stack h2 with 12 pieces. The text gives the price of one piece, 3 S, not
    // the 36 S of the stack.
    QCOMPARE(buybackQuantityText(herb, entries[2].item), u"所持数 12個・1個 3 S"_s);
}

void TestShopRules::repairCost_data()
{
    QTest::addColumn<double>("durability");
    QTest::addColumn<std::int64_t>("repairsLeft");
    QTest::addColumn<std::int64_t>("fee");
    QTest::addColumn<bool>("repairable");
    QTest::addColumn<std::int64_t>("cost"); // -1: none shown

    // The cost is the missing percent times the fee, rounded up. Here 2.7 × 10 is exactly 27, but
    // in binary floating point it lands slightly above and would round up to 28.
    QTest::newRow("97.3 at 10, where a double says 28") << 97.3 << std::int64_t(2) << std::int64_t(10) << true
                                                        << std::int64_t(27);
    QTest::newRow("90.1 at 10, where a double says 100") << 90.1 << std::int64_t(2) << std::int64_t(10) << true
                                                         << std::int64_t(99);
    // 2.5 missing × 3 is 7.5, rounded up to 8.
    QTest::newRow("97.5 at 3") << 97.5 << std::int64_t(1) << std::int64_t(3) << true << std::int64_t(8);
    // 0.01 missing × 5 is 0.05, which still costs 1.
    QTest::newRow("99.99 at 5 is at least 1") << 99.99 << std::int64_t(1) << std::int64_t(5) << true << std::int64_t(1);
    QTest::newRow("whole") << 100.0 << std::int64_t(3) << std::int64_t(5) << false << std::int64_t(-1);
    // A fee of 0 leaves the item repairable; only the cost disappears.
    QTest::newRow("free repair shows no cost") << 50.0 << std::int64_t(3) << std::int64_t(0) << true << std::int64_t(-1);
    QTest::newRow("no repairs left") << 10.0 << std::int64_t(0) << std::int64_t(5) << false << std::int64_t(-1);
    // Durability is not clamped at zero: 150 missing × 2 gives 300, where a clamp would give 200.
    QTest::newRow("below zero") << -50.0 << std::int64_t(1) << std::int64_t(2) << true << std::int64_t(300);
    // 100 × the largest fee does not fit in 64 bits, so the cost stops at the maximum instead of
    // wrapping.
    QTest::newRow("largest fee saturates") << 0.0 << std::int64_t(1) << kMax << true << kMax;
    QTest::newRow("absurd wear saturates") << -1e300 << std::int64_t(1) << std::int64_t(2) << true << kMax;
    // A NaN durability counts as not repairable, so no cost is shown either.
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << std::int64_t(1) << std::int64_t(2)
                                  << false << std::int64_t(-1);
}

void TestShopRules::repairCost()
{
    QFETCH(double, durability);
    QFETCH(std::int64_t, repairsLeft);
    QFETCH(std::int64_t, fee);
    QFETCH(bool, repairable);
    QFETCH(std::int64_t, cost);

    QCOMPARE(isRepairable(durability, repairsLeft), repairable);
    const std::optional<std::int64_t> shown = shownRepairCost(durability, repairsLeft, fee);
    // -1 can stand for "no cost" because the costs expected in the table are at least 1.
    QCOMPARE(shown.value_or(-1), cost);
}

void TestShopRules::repairTargetAndText()
{
    EquipmentModel piece;
    piece.id = u"iron-sword"_s;
    piece.instanceId = u"worn-1"_s;
    piece.slot = u"right_hand"_s;
    piece.category = u"weapon"_s;
    piece.durabilityPercent = 97.5;
    piece.repairCount = 2;
    piece.maxRepairCount = 5;
    InventoryItemModel item;
    item.kind = u"equipment"_s;
    item.equipment = piece;
    // The item has no instance id of its own yet, so the one of its equipment is used.
    QCOMPARE(repairTargetId(item), u"worn-1"_s);
    item.instanceId = u"stack-1"_s;
    // Once set, the item's own instance id goes before that of the equipment.
    QCOMPARE(repairTargetId(item), u"stack-1"_s);
    item.instanceId.clear();
    item.equipment->instanceId.clear();
    // With both instance ids empty, the equipment's plain id is the last resort.
    QCOMPARE(repairTargetId(item), u"iron-sword"_s);

    // At a fee of 3, the 2.5 percent missing from 97.5 comes to 7.5, shown as 8 S in the last
    // line.
    const QStringList lines = repairRowText(item, 3).split(u'\n');
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[0].startsWith(u"分類："_s));
    QCOMPARE(lines[1], u"耐久 97.50%・修繕 2/5"_s);
    QCOMPARE(lines[2], u"修繕費 8 S"_s);
    // With an artisan slot set, the first line names the part instead of the category.
    item.equipment->artisanSlot = u"gathering_tool"_s;
    QVERIFY(repairRowText(item, 0).startsWith(u"部位："_s));
    // A fee of 0 drops the cost line, leaving two of the three.
    QCOMPARE(repairRowText(item, 0).split(u'\n').size(), 2);
}

// Runs the slots under a QCoreApplication, so no display is needed; a case that creates a widget
// would need another main macro.
QTEST_GUILESS_MAIN(TestShopRules)
#include "tst_shop_rules.moc"
