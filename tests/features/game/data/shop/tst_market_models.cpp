/*
 * Checks how market data sent as JSON is read: bazaar listings, price levels and purchase history,
 * sale proceeds, direct trades and exchange offers. The good cases pin down how silver and gold
 * prices are merged, which malformed parts are dropped quietly, and how times are treated, which
 * differs between the models. The failure table then sends one bad document at a time through
 * readWith, which picks the model to build, and expects a type error in every row.
 */
#include "features/game/data/shop/bazaar_models.h"
#include "features/game/data/shop/trade_models.h"

#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

Json parsed(const QByteArray& text) { return json::parse(QByteArrayView(text)); }

// Names the model a failure row is meant for, so that one table can cover four unrelated fromJson
// functions.
enum class Reader { Bazaar, Proceeds, Trade, Exchange };

// The models are thrown away, because the callers only care whether reading throws. A new Reader
// value needs its own case here; without one the function returns quietly and its rows fail for
// lack of an exception.
void readWith(Reader reader, const Json& object)
{
    switch (reader) {
    case Reader::Bazaar: BazaarModel::fromJson(object); return;
    case Reader::Proceeds: BazaarProceedsModel::fromJson(object); return;
    case Reader::Trade: TradeSessionModel::fromJson(object); return;
    case Reader::Exchange: ExchangeOfferModel::fromJson(object); return;
    }
}

} // namespace

// Lets Reader be stored in a test table column. The macro has to stand outside any namespace and
// before addColumn<Reader>() is used.
Q_DECLARE_METATYPE(Reader)

class TestMarketModels : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void bazaar();
    void purchaseTimes();
    void trade();
    void exchangeOffer();
    void readFailures_data();
    void readFailures();
};

void TestMarketModels::bazaar()
{
    const BazaarModel bazaar = BazaarModel::fromJson(parsed(R"({
        "location_id": "town",
        "price_levels": [{"item_id": "herb", "price_gold": 4, "available_quantity": 2.5, "listing_count": 1}],
        "listings": [
            {"id": "l1", "seller_player_id": "p1", "seller_name": "アリス", "item_id": "sword", "item_name": "剣",
             "item_kind": "equipment", "remaining_quantity": 2.9, "price_silver": null, "price_gold": 300,
             "quantity": 5, "location_id": "town", "created_at": "not a time",
             "equipment": {"id": "sword", "name": "剣"}, "learning": [], "collection_learning": "x"},
            "skipped"],
        "purchase_history": [{"id": "h1", "quantity": 2, "price_gold": 10, "total_gold": 20}]})"));
    // The listing is read although "created_at" is not a time, and the string after it is dropped
    // from the list.
    QCOMPARE(bazaar.locationId, u"town"_s);
    QCOMPARE(bazaar.listings.size(), 1);
    const BazaarListingModel& listing = bazaar.listings.first();
    QCOMPARE(listing.sellerName, u"アリス"_s);
    QCOMPARE(listing.remainingQuantity, 2);
    // A null silver price counts as not sent, so the gold price of 300 is taken over as silver one
    // to one.
    QCOMPARE(listing.priceSilver, 300);
    QCOMPARE(listing.equipment->name, u"剣"_s);
    // An array or a string where an object is expected leaves these parts empty and does not fail
    // the listing.
    QVERIFY(!listing.learning);
    QVERIFY(!listing.collectionLearning);

    const BazaarPurchaseHistoryModel& bought = bazaar.purchaseHistory.first();
    // History rows follow the same rule with both of their amounts: only gold was sent, and the
    // numbers appear unchanged as silver.
    QCOMPARE(bought.priceSilver, 10);
    QCOMPARE(bought.totalSilver, 20);
    QVERIFY(!bought.purchasedAt);

    // Silver wins over gold when both are sent.
    QCOMPARE(BazaarListingModel::fromJson(parsed(R"({"price_silver": 7, "price_gold": 300})")).priceSilver, 7);

    const BazaarProceedsModel proceeds = BazaarProceedsModel::fromJson(parsed(R"({
        "total_silver": 99.9, "sales": [{"id": "s1", "location_id": "town", "quantity": 1, "total_silver": 50}]})"));
    QCOMPARE(proceeds.totalSilver, 99);
    QCOMPARE(proceeds.sales.first().totalSilver, 50);
}

void TestMarketModels::purchaseTimes()
{
    // Builds a document with one field from raw JSON text. The argument is pasted in as it stands,
    // so a string value must bring its own quotes, while null and 5 go without.
    const auto at = [](const QByteArray& value) {
        return BazaarPurchaseHistoryModel::fromJson(parsed(R"({"purchased_at": )" + value + "}")).purchasedAt;
    };
    QCOMPARE(at(R"("2024-05-01T12:30:00Z")"), Instant::parseIso8601(u"2024-05-01T12:30:00Z"_s));
    // Two empty results would also compare equal, so this makes sure that a time was really read.
    QVERIFY(at(R"("2024-05-01T12:30:00Z")"));
    // Text that is not a time and null both give no time, but a number is the wrong type and
    // throws.
    QVERIFY(!at(R"("yesterday")"));
    QVERIFY(!at("null"));
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, at("5"));
    QVERIFY(BazaarProceedsSaleModel::fromJson(parsed(R"({"purchased_at": "2024-05-01T00:00:00Z"})")).purchasedAt);
}

void TestMarketModels::trade()
{
    const TradeSessionModel trade = TradeSessionModel::fromJson(parsed(R"({
        "trade_id": "t1", "expires_at": "never", "location_id": "town", "message": "取引開始",
        "participants": [
            {"player_id": "p1", "display_name": "アリス", "silver": null, "gold": 40, "ready": true,
             "item": {"instance_id": "i1", "item_id": "herb", "quantity": 3}},
            {"player_id": "p2", "display_name": "ボブ", "item": []},
            {"player_id": "p1", "display_name": "second"}]})"));
    // No "status" was sent, and a trade without one counts as active. The unreadable "expires_at"
    // is tolerated here, unlike in an exchange offer.
    QVERIFY(trade.isActive());
    QCOMPARE(trade.message, u"取引開始"_s);
    QCOMPARE(trade.participants.size(), 3);
    const TradeParticipantModel& first = trade.participants.first();
    // The null silver falls back to the 40 gold. The second participant sent neither and gets 0.
    QCOMPARE(first.silver, 40);
    QVERIFY(first.ready);
    QCOMPARE(first.item->quantity, 3);
    // An array in place of the item object reads as no item.
    QVERIFY(!trade.participants.at(1).item);
    QCOMPARE(trade.participants.at(1).silver, 0);

    // The id p1 appears twice in the list, and the first entry is the one returned.
    QCOMPARE(trade.participantFor(u"p1"_s)->displayName, u"アリス"_s);
    QCOMPARE(trade.participantFor(u"p2"_s)->displayName, u"ボブ"_s);
    QVERIFY(!trade.participantFor(u"p3"_s));

    QVERIFY(!TradeSessionModel::fromJson(parsed(R"({"status": "opening"})")).isActive());
    // Designated initializers must follow the order in which the members are declared, so
    // reordering the fields of TradeSessionModel breaks this line.
    const TradeSessionModel placeholder{.tradeId = u"t"_s, .participants = {}, .status = u"opening"_s, .message = {}};
    QVERIFY(!placeholder.isActive());
}

void TestMarketModels::exchangeOffer()
{
    const ExchangeOfferModel offer = ExchangeOfferModel::fromJson(parsed(R"({
        "id": "e1", "sender_player_id": "p1", "sender_name": "アリス", "target_player_id": "p2",
        "expires_at": "2024-05-01T12:00:00+09:00",
        "offered_items": [{"instance_id": "i1", "item_id": "herb"}, 1],
        "requested_items": [{"instance_id": "i2", "item_id": "ore", "quantity": 4}]})"));
    QCOMPARE(offer.id, u"e1"_s);
    QCOMPARE(offer.senderName, u"アリス"_s);
    // The item without a quantity is kept, and the bare number beside it is dropped.
    QCOMPARE(offer.offeredItems.size(), 1);
    QCOMPARE(offer.requestedItems.first().quantity, 4);

    // The expiry is mandatory for an offer. Text that cannot be read as a time gives a format
    // error, whereas a missing key gives a type error, as the table below expects.
    QVERIFY_THROWS_EXCEPTION(JsonFormatError,
                             ExchangeOfferModel::fromJson(parsed(R"({"id": "e1", "expires_at": "never"})")));
}

void TestMarketModels::readFailures_data()
{
    QTest::addColumn<Reader>("reader");
    QTest::addColumn<QByteArray>("document");

    QTest::newRow("listing price as text") << Reader::Bazaar << QByteArray(R"({"listings": [{"price_silver": "300"}]})");
    // An object of the right shape is read strictly, so one without the fields it needs fails the
    // whole bazaar, while the array and string in the bazaar test were merely ignored.
    QTest::newRow("listing refused equipment")
        << Reader::Bazaar << QByteArray(R"({"listings": [{"equipment": {"slot": "body"}}]})");
    // The listing takes its amount from "remaining_quantity", yet the type of "quantity" is still
    // checked.
    QTest::newRow("listing dropped quantity as text")
        << Reader::Bazaar << QByteArray(R"({"listings": [{"quantity": "5"}]})");
    QTest::newRow("listings not a list") << Reader::Bazaar << QByteArray(R"({"listings": {}})");
    QTest::newRow("price level name as number")
        << Reader::Bazaar << QByteArray(R"({"price_levels": [{"item_name": 3}]})");
    QTest::newRow("price level gold as text")
        << Reader::Bazaar << QByteArray(R"({"price_levels": [{"price_gold": "3"}]})");
    QTest::newRow("history time as number")
        << Reader::Bazaar << QByteArray(R"({"purchase_history": [{"purchased_at": 5}]})");
    QTest::newRow("proceeds total as text") << Reader::Proceeds << QByteArray(R"({"total_silver": "9"})");
    QTest::newRow("sale item as number") << Reader::Proceeds << QByteArray(R"({"sales": [{"item_id": 3}]})");
    QTest::newRow("trade expires_at as number") << Reader::Trade << QByteArray(R"({"expires_at": 5})");
    QTest::newRow("trade status as bool") << Reader::Trade << QByteArray(R"({"status": true})");
    QTest::newRow("participant ready as text")
        << Reader::Trade << QByteArray(R"({"participants": [{"ready": "yes"}]})");
    // This item lacks "instance_id", and the one in the last row lacks "item_id"; either gap is
    // enough to reject the document.
    QTest::newRow("participant refused item")
        << Reader::Trade << QByteArray(R"({"participants": [{"item": {"item_id": "x"}}]})");
    // An offer needs both its id and its expiry, so each of these two rows leaves out one of them
    // and keeps the rest valid.
    QTest::newRow("exchange without expires_at") << Reader::Exchange << QByteArray(R"({"id": "e1"})");
    QTest::newRow("exchange without id")
        << Reader::Exchange << QByteArray(R"({"expires_at": "2024-05-01T12:00:00Z"})");
    QTest::newRow("exchange refused item") << Reader::Exchange
                                           << QByteArray(R"({"id": "e", "expires_at": "2024-05-01T12:00:00Z",
                                                             "requested_items": [{"instance_id": "i"}]})");
}

void TestMarketModels::readFailures()
{
    QFETCH(Reader, reader);
    QFETCH(QByteArray, document);
    // The document is parsed and read inside the macro, so the exception has to come from this one
    // expression.
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, readWith(reader, parsed(document)));
}

QTEST_APPLESS_MAIN(TestMarketModels)
#include "tst_market_models.moc"
