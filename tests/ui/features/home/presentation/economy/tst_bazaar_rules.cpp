/*
 * Checks the plain functions behind the bazaar page: merging sale proceeds, picking one listing to
 * stand for each item, wording history and status rows, and deciding which stacks may be listed.
 * Most tests are tables whose rows feed a short test body, and results are flattened to strings so
 * that order, merging and totals are compared in one go. Small builders in the unnamed namespace
 * fill the models with fixed values. The time zone is set before the tests run, because the
 * history rows show a local date.
 */
#include "features/home/presentation/economy/bazaar_rules.h"
#include "features/home/presentation/items/item_vocabulary.h"

#include <QTest>

#include <ctime>
#include <limits>

using namespace ov;
using namespace Qt::StringLiterals;

// The data tables below use these types as QTest columns, which go through Qt's meta-type system.
// The macro specialises a Qt template, so it has to stand at global scope, outside the unnamed
// namespace.
Q_DECLARE_METATYPE(ov::BazaarProceedsModel)
Q_DECLARE_METATYPE(std::optional<ov::Instant>)
Q_DECLARE_METATYPE(QList<ov::BazaarListingModel>)
Q_DECLARE_METATYPE(QList<ov::BazaarPurchaseHistoryModel>)

namespace {

// Adding even 1 to this value would overflow a signed 64-bit sum, which the saturation row relies
// on.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// Leaving out the date gives a sale without one, and described() then prints a shorter row.
BazaarProceedsSaleModel sale(const QString& id, const QString& location, const QString& item, const QString& name,
                             std::int64_t quantity, std::int64_t silver, std::optional<Instant> at = {})
{
    BazaarProceedsSaleModel made;
    made.id = id;
    made.locationId = location;
    made.itemId = item;
    made.itemName = name;
    made.quantity = quantity;
    made.totalSilver = silver;
    made.purchasedAt = at;
    return made;
}

// The total is handed in rather than summed from the sales, so a row can state a total that
// disagrees with them.
BazaarProceedsModel payment(QList<BazaarProceedsSaleModel> sales, std::int64_t total)
{
    return {std::move(sales), total};
}

// "id loc item name q silver [date]" per sale, then "= total".
QString described(const BazaarProceedsModel& proceeds)
{
    QStringList lines;
    for (const BazaarProceedsSaleModel& one : proceeds.sales) {
        QString line = QStringList{one.id, one.locationId, one.itemId, one.itemName, QString::number(one.quantity),
                                   QString::number(one.totalSilver)}
                           .join(u' ');
        // A missing date adds no word at all, so the expected text tells a kept date from an
        // absent one.
        if (one.purchasedAt)
            line += u' ' + one.purchasedAt->toIso8601Utc();
        lines.append(line);
    }
    // Taken from the model's own total; summing the sales here would hide a wrong total.
    lines.append(u"= "_s + QString::number(proceeds.totalSilver));
    return lines.join(u" | "_s);
}

// The parse result is dereferenced without a check, so the text must be a well-formed ISO 8601
// time.
Instant at(const QString& text)
{
    return *Instant::parseIso8601(text);
}

// Two listings of one item and kind differ in nothing but their id, so the id alone tells which of
// them was chosen.
BazaarListingModel listing(const QString& id, const QString& item, const QString& kind)
{
    BazaarListingModel made;
    made.id = id;
    made.itemId = item;
    made.itemName = u"名 "_s + item;
    made.itemKind = kind;
    made.sellerPlayerId = u"seller"_s;
    made.sellerName = u"売り手"_s;
    made.remainingQuantity = 2;
    made.priceSilver = 300;
    return made;
}

// The prices agree with each other (4 pieces at 25 make 100) yet differ, so a test can tell the
// piece price from the total.
BazaarPurchaseHistoryModel purchase(const QString& id, const QString& item, const QString& kind)
{
    BazaarPurchaseHistoryModel made;
    made.id = id;
    made.itemId = item;
    made.itemName = u"名 "_s + item;
    made.itemKind = kind;
    made.quantity = 4;
    made.priceSilver = 25;
    made.totalSilver = 100;
    return made;
}

} // namespace

// QTest runs the private slots in the order declared, initTestCase first. A slot ending in _data
// fills the table for the slot of the same name, which then runs once per row.
class TestBazaarRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void combine_data();
    void combine();
    void products_data();
    void products();
    void historyRepresentativeIsMadeFromThePurchase();
    void historyRows_data();
    void historyRows();
    void listingStatusLine();
    void listableStacks();
};

void TestBazaarRules::initTestCase()
{
    // The purchase dates are shown in local time.
    qputenv("TZ", "Asia/Tokyo");
    // Makes the C library read TZ again, so it has to come after the variable is set. Tokyo is
    // nine hours ahead of UTC all year, which keeps the expected dates fixed.
    tzset();
}

void TestBazaarRules::combine_data()
{
    // The values of each row are streamed in this column order, and their types must match
    // exactly.
    QTest::addColumn<BazaarProceedsModel>("pending");
    QTest::addColumn<BazaarProceedsModel>("arrived");
    QTest::addColumn<QString>("expected");

    const Instant first = at(u"2025-03-07T01:00:00Z"_s);
    const Instant later = at(u"2025-03-08T01:00:00Z"_s);
    // Quantities and silver add up (2 + 3 = 5, 100 + 150 = 250). The arriving sale has no date, so
    // the held one stays, although the name is replaced.
    QTest::newRow("same market and item: one row, the held id, the later name")
        << payment({sale(u"s1"_s, u"m1"_s, u"sword"_s, u"旧名"_s, 2, 100, first)}, 100)
        << payment({sale(u"s2"_s, u"m1"_s, u"sword"_s, u"新名"_s, 3, 150)}, 150)
        << u"s1 m1 sword 新名 5 250 2025-03-07T01:00:00.000Z | = 250"_s;
    QTest::newRow("the later date wins when it has one")
        << payment({sale(u"s1"_s, u"m1"_s, u"sword"_s, u"剣"_s, 1, 10, first)}, 10)
        << payment({sale(u"s2"_s, u"m1"_s, u"sword"_s, u"剣"_s, 1, 10, later)}, 10)
        << u"s1 m1 sword 剣 2 20 2025-03-08T01:00:00.000Z | = 20"_s;
    // Market and item together form the key: s1 and s2 share the item, s1 and s3 share the market,
    // and none of them merge. Held rows come first, then the new ones in the order they arrived.
    QTest::newRow("two markets: two rows in order")
        << payment({sale(u"s1"_s, u"m1"_s, u"sword"_s, u"剣"_s, 1, 10)}, 10)
        << payment({sale(u"s2"_s, u"m2"_s, u"sword"_s, u"剣"_s, 1, 20), sale(u"s3"_s, u"m1"_s, u"herb"_s, u"草"_s, 4, 8)},
                   28)
        << u"s1 m1 sword 剣 1 10 | s2 m2 sword 剣 1 20 | s3 m1 herb 草 4 8 | = 38"_s;
    // Nothing arrives here, so the merge has to happen inside the held payment itself: 1 + 2 = 3
    // pieces and 5 + 10 = 15 silver.
    QTest::newRow("an item twice in one payment merges once combined")
        << payment({sale(u"s1"_s, u"m1"_s, u"herb"_s, u"草"_s, 1, 5), sale(u"s2"_s, u"m1"_s, u"herb"_s, u"草"_s, 2, 10)},
                   15)
        << payment({}, 0) << u"s1 m1 herb 草 3 15 | = 15"_s;
    QTest::newRow("no sales: the total only") << payment({}, 0) << payment({}, 500) << u"= 500"_s;
    // The sales are worth 200 together, but the result is 90 + 7 = 97, the sum of the two totals
    // sent.
    QTest::newRow("totals as sent, not summed over the sales")
        << payment({sale(u"s1"_s, u"m1"_s, u"herb"_s, u"草"_s, 1, 100)}, 90)
        << payment({sale(u"s2"_s, u"m1"_s, u"ore"_s, u"鉱石"_s, 1, 100)}, 7)
        << u"s1 m1 herb 草 1 100 | s2 m1 ore 鉱石 1 100 | = 97"_s;
    // kMax + 1 has to stay at kMax for the quantity, the silver and the total alike; arg() puts
    // the number in all three places.
    QTest::newRow("sums saturate")
        << payment({sale(u"s1"_s, u"m1"_s, u"gem"_s, u"宝石"_s, kMax, kMax)}, kMax)
        << payment({sale(u"s2"_s, u"m1"_s, u"gem"_s, u"宝石"_s, 1, 1)}, 1)
        << u"s1 m1 gem 宝石 %1 %1 | = %1"_s.arg(kMax);
}

void TestBazaarRules::combine()
{
    QFETCH(BazaarProceedsModel, pending);
    QFETCH(BazaarProceedsModel, arrived);
    QFETCH(QString, expected);
    QCOMPARE(described(combineBazaarProceeds(pending, arrived)), expected);
}

void TestBazaarRules::products_data()
{
    // The expected strings join a representative's id to its summary, so a row checks both the
    // choice and the counts.
    QTest::addColumn<QList<BazaarListingModel>>("listings");
    QTest::addColumn<QList<BazaarPurchaseHistoryModel>>("history");
    QTest::addColumn<QStringList>("expected"); // "representative id: summary"

    // l1, l2 and l4 offer the same item, so l1 stands for all three. B keeps second place even
    // though another A follows it.
    QTest::newRow("the first listing of each item, in listing order")
        << QList<BazaarListingModel>{listing(u"l1"_s, u"A"_s, u"equipment"_s), listing(u"l2"_s, u"A"_s, u"equipment"_s),
                                     listing(u"l3"_s, u"B"_s, u"consumable"_s), listing(u"l4"_s, u"A"_s, u"equipment"_s)}
        << QList<BazaarPurchaseHistoryModel>{}
        << QStringList{u"l1: 装備・出品3件・履歴0件"_s, u"l3: 道具・出品1件・履歴0件"_s};
    // No listing can stand for C, so one is made up from the purchase, with "history-" put before
    // the purchase id.
    QTest::newRow("an item known only from the history comes last")
        << QList<BazaarListingModel>{listing(u"l1"_s, u"A"_s, u"material"_s)}
        << QList<BazaarPurchaseHistoryModel>{purchase(u"h1"_s, u"C"_s, u"material"_s)}
        << QStringList{u"l1: 素材・出品1件・履歴0件"_s, u"history-h1: 素材・出品0件・履歴1件"_s};
    // Two purchases of a listed item raise its history count to 2 and add no second product.
    QTest::newRow("the history of a listed item only counts")
        << QList<BazaarListingModel>{listing(u"l1"_s, u"A"_s, u"bag"_s)}
        << QList<BazaarPurchaseHistoryModel>{purchase(u"h1"_s, u"A"_s, u"bag"_s), purchase(u"h2"_s, u"A"_s, u"bag"_s)}
        << QStringList{u"l1: カバン・出品1件・履歴2件"_s};
    // The empty id is skipped in the listings and in the history; otherwise l1 or history-h1 would
    // appear as a product.
    QTest::newRow("an empty item id shows nowhere")
        << QList<BazaarListingModel>{listing(u"l1"_s, u""_s, u"bag"_s), listing(u"l2"_s, u"B"_s, u"guidebook"_s)}
        << QList<BazaarPurchaseHistoryModel>{purchase(u"h1"_s, u""_s, u"bag"_s)}
        << QStringList{u"l2: 指南書・出品1件・履歴0件"_s};
    // The spellbook kind has a Japanese word, while recipe and fashion come through as the raw
    // text.
    QTest::newRow("a recipe and an unknown kind read as sent")
        << QList<BazaarListingModel>{listing(u"l1"_s, u"R"_s, u"recipe"_s), listing(u"l2"_s, u"S"_s, u"spellbook"_s),
                                     listing(u"l3"_s, u"F"_s, u"fashion"_s)}
        << QList<BazaarPurchaseHistoryModel>{}
        << QStringList{u"l1: recipe・出品1件・履歴0件"_s, u"l2: 魔法書・出品1件・履歴0件"_s,
                       u"l3: fashion・出品1件・履歴0件"_s};
}

void TestBazaarRules::products()
{
    QFETCH(QList<BazaarListingModel>, listings);
    QFETCH(QList<BazaarPurchaseHistoryModel>, history);
    QFETCH(QStringList, expected);

    const BazaarModel bazaar{u"m1"_s, listings, history};
    const QList<BazaarListingModel> products = bazaarProductsFor(bazaar);
    const QStringList summaries = bazaarProductSummaries(bazaar, products);
    // The loop below reads both lists by the same index, and QCOMPARE leaves the test on a
    // mismatch, so at() stays in range.
    QCOMPARE(summaries.size(), products.size());
    QStringList shown;
    // Inside this loop the index hides the helper function of the same name.
    for (qsizetype at = 0; at < products.size(); ++at)
        shown.append(products.at(at).id + u": "_s + summaries.at(at));
    QCOMPARE(shown, expected);
}

// Item C has no listing, so each field checked here can only come from the purchase or from a
// default.
void TestBazaarRules::historyRepresentativeIsMadeFromThePurchase()
{
    BazaarPurchaseHistoryModel bought = purchase(u"h9"_s, u"C"_s, u"equipment"_s);
    // The contents don't matter; the test only asks whether the presence of equipment is carried
    // over.
    bought.equipment = EquipmentModel();
    const BazaarModel bazaar{u"m1"_s, {}, {bought}};
    // value(0) gives a default listing if the list is empty, so that case fails in a comparison
    // instead of an out-of-range access.
    const BazaarListingModel made = bazaarProductsFor(bazaar).value(0);
    QCOMPARE(made.id, u"history-h9"_s);
    QCOMPARE(made.itemName, u"名 C"_s);
    QVERIFY(made.sellerPlayerId.isEmpty() && made.sellerName.isEmpty() && made.description.isEmpty());
    QCOMPARE(made.remainingQuantity, 0);
    QCOMPARE(made.priceSilver, 25); // the price of one piece
    QVERIFY(made.equipment.has_value());
    // Nobody offers it and it has no description: the details start at 種別.
    QCOMPARE(bazaarProductDetailLines(made).value(0).label, u"種別"_s);
    // The made-up listing serves the product list only; asking for the offers of the item still
    // finds none.
    QVERIFY(bazaarListingsOf(bazaar, u"C"_s).isEmpty());
}

void TestBazaarRules::historyRows_data()
{
    QTest::addColumn<std::int64_t>("quantity");
    QTest::addColumn<std::int64_t>("total");
    QTest::addColumn<std::optional<Instant>>("purchasedAt");
    QTest::addColumn<QString>("expected");

    // 20:00 UTC on the 6th is 05:00 on the 7th in Tokyo, so a row printed in UTC would show the
    // wrong day.
    QTest::newRow("with the local date, no leading zeros")
        << std::int64_t(3) << std::int64_t(1200) << std::optional<Instant>(at(u"2025-03-06T20:00:00Z"_s))
        << u"3個・束価格 1,200 S\n2025/3/7"_s;
    // The line break goes together with the date, so the text ends right after the price.
    QTest::newRow("a time that did not read: no date line")
        << std::int64_t(1) << std::int64_t(5) << std::optional<Instant>() << u"1個・束価格 5 S"_s;
    // The negative quantity is not clamped to zero, and the largest 64-bit value prints with all
    // its digits.
    QTest::newRow("negative and huge values as sent, grouped")
        << std::int64_t(-2) << kMax << std::optional<Instant>() << u"-2個・束価格 9,223,372,036,854,775,807 S"_s;
}

void TestBazaarRules::historyRows()
{
    QFETCH(std::int64_t, quantity);
    QFETCH(std::int64_t, total);
    QFETCH(std::optional<Instant>, purchasedAt);
    QFETCH(QString, expected);

    BazaarPurchaseHistoryModel entry;
    entry.quantity = quantity;
    entry.totalSilver = total;
    entry.purchasedAt = purchasedAt;
    QCOMPARE(bazaarHistoryRowText(entry), expected);
}

void TestBazaarRules::listingStatusLine()
{
    EquipmentModel piece;
    piece.name = u"鉄の剣"_s;
    // Shown with two decimals, so 87.5 reads 87.50.
    piece.durabilityPercent = 87.5;
    piece.repairCount = 2;
    piece.maxRepairCount = 3;
    piece.quality = 4;
    // The summary (itself made of parts), then the state of this piece.
    QCOMPARE(bazaarListingStatusText(piece), equipmentSummaryText(piece) + u" · 現在耐久 87.50% · 残り修繕回数 2/3回 · 品質 "_s
                                                 + qualityDisplayText(4));

    // An effect's zero figures are left out: 3 and 2 print the strength and the turns, 1 and 0 the
    // strength alone, 0 and 0 just the name. The effects are joined by a bare ・, so splitting at
    // the spaced dot keeps them in one piece.
    piece.additionalEffects = {{u"毒"_s, 3, 2}, {u"加護"_s, 0, 0}, {u"炎"_s, 1, 0}};
    QCOMPARE(bazaarListingStatusText(piece).split(u" · "_s).last(), u"錬金効果 毒 3 2ターン・加護・炎 1"_s);
}

void TestBazaarRules::listableStacks()
{
    const auto stack = [](const QString& id, std::int64_t quantity, bool tradable, const QString& worn) {
        InventoryItemModel item;
        item.instanceId = id;
        item.quantity = quantity;
        item.bazaarTradable = tradable;
        item.equippedSlot = worn;
        return item;
    };
    // "worn", "none" and "bound" each have one reason to be refused: a filled slot, a quantity of
    // zero, and not being tradable. "many" may be listed but exceeds what one listing takes.
    const QList<InventoryItemModel> bag{stack(u"ok"_s, 3, true, {}), stack(u"worn"_s, 1, true, u"head"_s),
                                        stack(u"none"_s, 0, true, {}), stack(u"bound"_s, 5, false, {}),
                                        stack(u"many"_s, 150, true, {})};
    QStringList offered;
    for (const InventoryItemModel& item : bag) {
        if (bazaarListable(item))
            offered.append(item.instanceId + u':' + QString::number(bazaarListingMaxQuantity(item)));
    }
    // 3 pieces may all be offered, while 150 are cut to 99.
    QCOMPARE(offered, (QStringList{u"ok:3"_s, u"many:99"_s}));
}

// The Q_OBJECT class is defined in this .cpp, so its generated meta-object code has to be included
// below, after the class.
QTEST_MAIN(TestBazaarRules)
#include "tst_bazaar_rules.moc"
