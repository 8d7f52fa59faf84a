/*
 * Checks how the game client handles buying, selling, banking, bazaar listings, trades and item
 * exchanges. A test connects a client through a session fixture, sets up held state through the
 * probe or by pushing server events, and then calls a command or pushes a further event. The
 * results are read from three places: the frame sent, the text in lastError and the state the
 * client holds. Frames are read in the order they were sent, so an expected frame has to be taken
 * before nextFrameIsMarker can show that nothing else went out.
 */
#include "game_client_test_items.h"

#include <QSignalSpy>
#include <QTest>

using namespace ov;
using namespace ov::test;
using namespace Qt::StringLiterals;

namespace {

using Fixture = GameSessionFixture;
using Probe = GameClientProbe;

// Expected for every row of the bad input test, whichever field of the event was wrong.
const QString kReadFailure = u"イベントを読み込めませんでした"_s;
// Covers two refusals in tradeFlow: a partner who is not among the location's members, and the
// player's own id even when it is among them.
const QString kNotInLocation = u"取り引き相手が同じLocationにいません"_s;

// Decodes as UTF-8 because some expected frames hold Japanese text, such as the category and query
// of bazaar.sync.
QString frame(const char* text)
{
    return QString::fromUtf8(text);
}

// Builds a held stack through the same JSON reader the model offers, so a test can add flags such
// as equipped_slot or tradable as raw fields. Shop products that stand for such a stack use the id
// with a prefix: instance "ore" goes with product "item-ore".
InventoryItemModel item(const QString& instanceId, std::int64_t quantity, const QByteArray& fields = "{}")
{
    return InventoryItemModel::fromJson(itemJson(instanceId, u"material"_s, quantity, fields));
}

// The kind matters to the tests: "npc" serves buying and selling, while bank events are taken only
// with a shop of kind "bank".
ShopModel shopOfKind(const QString& kind, const QString& locationId = u"loc-1"_s)
{
    return ShopModel{.locationId = locationId, .kind = kind};
}

// A client standing at the bank counter of sub-location "sub-bank", its bank
// state held and its storage opened or not.
std::unique_ptr<GameClient> clientAtBank(Fixture& fixture, bool storageOpened, const QByteArray& characterFields = "{}")
{
    auto client = connectedClient(fixture, characterFields);
    // Hands the failed connection on as null, so the caller's QVERIFY(client) ends the test before
    // anything is dereferenced.
    if (!client)
        return nullptr;
    // Sub-location, shop and bank state all name loc-1. Tests close the bank or make an event miss
    // its target by changing just one of these.
    SubLocationModel counter;
    counter.id = u"sub-bank"_s;
    counter.locationId = u"loc-1"_s;
    Probe::subLocation(*client) = counter;
    Probe::shop(*client) = shopOfKind(u"bank"_s);
    Probe::bankState(*client) = BankStateModel{.locationId = u"loc-1"_s, .storageOpened = storageOpened};
    return client;
}

// Gives an active trade between player-1, the client's own player, and player-2. The extra fields
// are merged last and replace top-level keys, so {"status":"completed"} turns the same trade into
// a finished one.
Json tradeJson(const QString& tradeId, const QByteArray& fields = "{}")
{
    Json trade = parsedJson(R"({"status":"active","participants":[)"
                            R"({"player_id":"player-1","display_name":"自分","silver":0,"ready":false},)"
                            R"({"player_id":"player-2","display_name":"相手","silver":0,"ready":false}]})");
    trade["trade_id"] = json::toJsonText(tradeId);
    trade.update(parsedJson(fields));
    return trade;
}

// Gives any id the same display name, which tradeFlow later finds on the second participant of the
// placeholder.
MemberModel member(const QString& playerId)
{
    return MemberModel{.playerId = playerId, .displayName = u"相手"_s};
}

// The expiry has to be a readable time: the bad input test shows an offer expiring "soon" being
// rejected as a whole.
Json offerJson(const QString& id)
{
    Json offer = parsedJson(R"({"expires_at":"2030-01-01T00:00:00Z","sender_player_id":"player-2"})");
    offer["id"] = json::toJsonText(id);
    return offer;
}

} // namespace

// Shops, the bank, the bazaar, direct trades and item exchanges.
class TestGameClientEconomy : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs the private slots as tests. Before a test it calls the slot of the same name
    // ending in _data, if there is one, and repeats the test for each row; a test without one runs
    // once.
    void purchaseRules_data();
    void purchaseRules();
    void sellRules_data();
    void sellRules();
    void bankTransfers_data();
    void bankTransfers();
    void bankStorageMoves();
    void bankStateOnlyForTheCounterAtHand();
    void bazaarListing_data();
    void bazaarListing();
    void bazaarPurchaseCancelAndSync();
    void tradeFlow();
    void aTradeClosedBeforeItsAnswerEndsWhenTheAnswerComes();
    void incomingTrade();
    void tradeOffers_data();
    void tradeOffers();
    void tradeCommandsGoOutWhileJoining();
    void exchangeOffers();
    void eventTexts_data();
    void eventTexts();
    void badInputLeavesTheTradeAndOffer_data();
    void badInputLeavesTheTradeAndOffer();
};

// An empty message means that no error is expected, and an empty frame means that nothing may be
// sent. The values of a row must follow the order of the columns.
void TestGameClientEconomy::purchaseRules_data()
{
    QTest::addColumn<QByteArray>("characterFields");
    QTest::addColumn<ShopProductModel>("product");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("sent");

    // Priced in both currencies, so the frame shows which one was chosen. The rows sit on the
    // limits: 4 gold fails and 5 passes, 299 silver fails and 300 passes.
    const ShopProductModel sword{.itemId = u"sword"_s, .priceGold = 5, .priceSilver = 300};
    // Its purchase effect is what lets it through at CP 0, where the sword is refused.
    const ShopProductModel meal{.itemId = u"meal"_s, .priceSilver = 20, .purchaseEffect = u"cp_recovery"_s};
    // Matches the "hat" that purchaseRules gives the character, so this product counts as owned.
    const ShopProductModel owned{.itemId = u"item-hat"_s, .priceSilver = 10, .itemKind = u"fashion"_s};
    // The character holds only the hat, yet a stamp set with a quantity of 2 is refused with the
    // text for owned sets.
    const ShopProductModel stamps{.itemId = u"stamps"_s, .quantity = 2, .priceSilver = 10,
                                  .itemKind = u"chat_stamp_set"_s};
    const char* goldSword = R"({"type":"shop.purchase","payload":{"item_id":"sword","quantity":1,"currency":"gold"}})";
    const char* silverSword =
        R"({"type":"shop.purchase","payload":{"item_id":"sword","quantity":1,"currency":"silver"}})";

    QTest::newRow("gold short") << QByteArray(R"({"gold":4})") << sword << u"gold"_s << u"ゴールドが不足しています"_s
                                << QString();
    QTest::newRow("enough gold") << QByteArray(R"({"gold":5})") << sword << u"gold"_s << QString() << frame(goldSword);
    // The currency is compared with its case: "Gold" is not "gold", so the purchase falls back to
    // silver and the frame says so.
    QTest::newRow("any other currency is silver")
        << QByteArray(R"({"silver":300})") << sword << u"Gold"_s << QString() << frame(silverSword);
    QTest::newRow("no currency is silver")
        << QByteArray(R"({"silver":300})") << sword << QString() << QString() << frame(silverSword);
    QTest::newRow("silver short") << QByteArray(R"({"silver":299})") << sword << u"silver"_s
                                  << u"シルバーが不足しています"_s << QString();
    // 99 silver covers the price of 10, so the refusal can only come from owning the item.
    QTest::newRow("owned fashion") << QByteArray(R"({"silver":99})") << owned << u"silver"_s
                                   << u"このファッションはすでに所有しています"_s << QString();
    QTest::newRow("a stamp set of two, not owned")
        << QByteArray(R"({"silver":99})") << stamps << u"silver"_s << u"このスタンプセットはすでに所有しています"_s
        << QString();
    QTest::newRow("CP recovery at CP 0") << QByteArray(R"({"cp":0,"silver":99})") << meal << u"silver"_s << QString()
                                         << frame(R"({"type":"shop.purchase","payload":{"item_id":"meal","quantity":1,)"
                                                  R"("currency":"silver"}})");
    // 99 gold would pay for the sword, so CP 0 is the cause. The client reports it with the text
    // about the quantity, not with one about CP.
    QTest::newRow("anything else at CP 0") << QByteArray(R"({"cp":0,"gold":99})") << sword << u"gold"_s
                                           << u"購入数量が不正です"_s << QString();
    QTest::newRow("a product of no pieces") << QByteArray(R"({"gold":99})") << ShopProductModel{.itemId = u"x"_s,
                                                                                               .quantity = 0,
                                                                                               .priceGold = 1}
                                            << u"gold"_s << u"購入数量が不正です"_s << QString();
    // A price left at 0 is not a free product. It is refused as a shortage of gold although the
    // character has 99.
    QTest::newRow("nothing costs nothing") << QByteArray(R"({"gold":99})") << ShopProductModel{.itemId = u"x"_s}
                                           << u"gold"_s << u"ゴールドが不足しています"_s << QString();
}

void TestGameClientEconomy::purchaseRules()
{
    QFETCH(QByteArray, characterFields);
    QFETCH(ShopProductModel, product);
    QFETCH(QString, currency);
    QFETCH(QString, message);
    QFETCH(QString, sent);

    Fixture fixture;
    // The hat is held in every row, but only the product "item-hat" is affected by it.
    const auto client = connectedClient(fixture, characterFields, {itemJson(u"hat"_s, u"fashion"_s, 1)});
    QVERIFY(client);
    Probe::shop(*client) = shopOfKind(u"npc"_s);

    client->purchaseShopItem(product, currency);
    // lastError is an optional, so an empty message column has to become nullopt and not an empty
    // text.
    QCOMPARE(client->lastError(), message.isEmpty() ? std::nullopt : std::optional(message));
    // For a refused purchase the marker must be the next frame, which proves that no shop.purchase
    // was sent ahead of it.
    if (sent.isEmpty())
        QVERIFY(fixture.nextFrameIsMarker(*client));
    else
        QCOMPARE(fixture.nextFrame(), sent);
}

// The stack sold from holds 120 pieces, so 100 is refused by the limit of 99 for one sale and not
// for want of pieces.
void TestGameClientEconomy::sellRules_data()
{
    QTest::addColumn<bool>("shopHeld");
    QTest::addColumn<std::int64_t>("silverPrice");
    QTest::addColumn<std::int64_t>("quantity");
    QTest::addColumn<QString>("message");

    QTest::newRow("sold") << true << std::int64_t(10) << std::int64_t(99) << QString();
    QTest::newRow("100 pieces") << true << std::int64_t(10) << std::int64_t(100) << u"買い取り数量が不正です"_s;
    QTest::newRow("no pieces") << true << std::int64_t(10) << std::int64_t(0) << u"買い取り数量が不正です"_s;
    // A missing shop is reported with the same text as a bad quantity, though 1 piece would be
    // fine.
    QTest::newRow("no shop") << false << std::int64_t(10) << std::int64_t(1) << u"買い取り数量が不正です"_s;
    // A price of 0 marks a product the shop does not buy, and it has a message of its own.
    QTest::newRow("not bought back") << true << std::int64_t(0) << std::int64_t(1) << u"このアイテムは買い取り対象外です"_s;
}

void TestGameClientEconomy::sellRules()
{
    QFETCH(bool, shopHeld);
    QFETCH(std::int64_t, silverPrice);
    QFETCH(std::int64_t, quantity);
    QFETCH(QString, message);

    Fixture fixture;
    const auto client = connectedClient(fixture);
    QVERIFY(client);
    if (shopHeld)
        Probe::shop(*client) = shopOfKind(u"npc"_s);
    // Limited to silver, so that no gold price stands in for it.
    const ShopProductModel product{.itemId = u"item-ore"_s, .priceSilver = silverPrice, .currency = u"silver"_s};

    client->sellShopItem(product, item(u"ore"_s, 120), quantity);
    QCOMPARE(client->lastError(), message.isEmpty() ? std::nullopt : std::optional(message));
    // The frame can name 99 outright because only the "sold" row has no message.
    if (message.isEmpty())
        QCOMPARE(fixture.nextFrame(), frame(R"({"type":"shop.sell","payload":{"item_instance_id":"ore","quantity":99}})"));
    else
        QVERIFY(fixture.nextFrameIsMarker(*client));
}

// The limit is inclusive: 9,000,000,000,000,000 is sent and one more is not. The last row uses a
// valid amount, so only the closed bank can stop it.
void TestGameClientEconomy::bankTransfers_data()
{
    QTest::addColumn<std::int64_t>("amount");
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("sent");

    QTest::newRow("the largest transfer") << std::int64_t(9'000'000'000'000'000) << true << true;
    QTest::newRow("one above it") << std::int64_t(9'000'000'000'000'001) << true << false;
    QTest::newRow("nothing") << std::int64_t(0) << true << false;
    QTest::newRow("a closed bank") << std::int64_t(5) << false << false;
}

void TestGameClientEconomy::bankTransfers()
{
    QFETCH(std::int64_t, amount);
    QFETCH(bool, open);
    QFETCH(bool, sent);

    Fixture fixture;
    // The storage stays unopened here. Silver can be moved without it, unlike the items in
    // bankStorageMoves.
    const auto client = clientAtBank(fixture, false);
    QVERIFY(client);
    // Puts the bank state in another location than the counter, which is how a row with open set
    // to false closes the bank.
    if (!open)
        Probe::bankState(*client)->locationId = u"loc-2"_s;

    // Both directions are called in every row, as the same limits apply to deposits and
    // withdrawals.
    client->depositBankSilver(amount);
    client->withdrawBankSilver(amount);
    // The two frames must be taken in the order of the calls. In refused rows this block is
    // skipped and the marker has to come first.
    if (sent) {
        const QString payload = u"\"payload\":{\"amount\":"_s + QString::number(amount) + u"}}"_s;
        QCOMPARE(fixture.nextFrame(), u"{\"type\":\"bank.deposit\","_s + payload);
        QCOMPARE(fixture.nextFrame(), u"{\"type\":\"bank.withdraw\","_s + payload);
    }
    QVERIFY(fixture.nextFrameIsMarker(*client));
    // Refused transfers are silent: no row leaves an error, unlike a refused purchase or sale.
    QCOMPARE(client->lastError(), std::nullopt);
}

void TestGameClientEconomy::bankStorageMoves()
{
    Fixture fixture;
    const auto client = clientAtBank(fixture, false);
    QVERIFY(client);
    const InventoryItemModel ore = item(u"ore"_s, 5);
    // Equipped on the head, which bars it from being deposited but not from being withdrawn.
    const InventoryItemModel worn = item(u"helm"_s, 1, R"({"equipped_slot":"head"})");

    // Nothing moves before the storage is open.
    client->depositBankItem(ore, 1);
    client->withdrawBankItem(ore, 1);
    // One marker check covers both calls above, since a frame from either would arrive before it.
    QVERIFY(fixture.nextFrameIsMarker(*client));
    client->openBankStorage();
    QCOMPARE(fixture.nextFrame(), frame(R"({"type":"bank.storage.open","payload":{}})"));

    // Set directly through the probe, in place of a bank.state event from the server.
    Probe::bankState(*client)->storageOpened = true;
    // None of these four calls may send anything: the storage is already open, the helm is worn, 6
    // is more than the 5 held, and 0 moves nothing.
    client->openBankStorage();
    client->depositBankItem(worn, 1);
    client->depositBankItem(ore, 6);
    client->depositBankItem(ore, 0);
    QVERIFY(fixture.nextFrameIsMarker(*client));

    // The whole stack of 5 may go, so the limit is the held quantity itself.
    client->depositBankItem(ore, 5);
    QCOMPARE(fixture.nextFrame(), frame(R"({"type":"bank.storage.deposit","payload":{"instance_id":"ore","quantity":5}})"));
    // A worn piece may come back out.
    client->withdrawBankItem(worn, 1);
    QCOMPARE(fixture.nextFrame(), frame(R"({"type":"bank.storage.withdraw","payload":{"instance_id":"helm","quantity":1}})"));
}

// A bank.state event counts only if its payload names the current location, its scope names the
// current sub-location and the shop at hand is a bank. Each of the first three pushes breaks one
// of these, and the last one meets them all.
void TestGameClientEconomy::bankStateOnlyForTheCounterAtHand()
{
    Fixture fixture;
    const auto client = clientAtBank(fixture, false);
    QVERIFY(client);
    const Json here = parsedJson(R"({"type":"sub_location","location_id":"loc-1","sub_location_id":"sub-bank"})");
    const Json elsewhere = parsedJson(R"({"type":"sub_location","location_id":"loc-1","sub_location_id":"sub-inn"})");

    // The scope is right but the payload speaks of loc-2. pushEvent succeeds for ignored events
    // too, so the balance has to be compared separately.
    QVERIFY(pushEvent(fixture, *client, u"bank.state"_s, parsedJson(R"({"location_id":"loc-2","bank_silver":7})"), here));
    // Here the payload is right and the scope is another sub-location of the same location.
    QVERIFY(pushEvent(fixture, *client, u"bank.state"_s, parsedJson(R"({"location_id":"loc-1","bank_silver":8})"),
                      elsewhere));
    // Still the balance from clientAtBank, so neither 7 nor 8 was taken over.
    QCOMPARE(client->bankState()->bankSilver, std::int64_t(0));

    // Payload and scope now both fit, and the kind of the shop alone makes the client drop the
    // event.
    Probe::shop(*client) = shopOfKind(u"npc"_s);
    QVERIFY(pushEvent(fixture, *client, u"bank.state"_s, parsedJson(R"({"location_id":"loc-1","bank_silver":9})"), here));
    QCOMPARE(client->bankState()->bankSilver, std::int64_t(0));

    Probe::shop(*client) = shopOfKind(u"bank"_s);
    QVERIFY(pushEvent(fixture, *client, u"bank.state"_s,
                      parsedJson(R"({"location_id":"loc-1","bank_silver":9000000000000000,"storage_opened":true})"), here));
    // The balance must arrive without rounding, even at the size of the largest transfer allowed.
    QCOMPARE(client->bankState()->bankSilver, std::int64_t(9'000'000'000'000'000));
    QVERIFY(client->bankState()->storageOpened);
}

// The listed stack holds 120 pieces. That puts 99 and 100 on either side of the listing limit
// while both are still covered by the stack.
void TestGameClientEconomy::bazaarListing_data()
{
    QTest::addColumn<QByteArray>("characterFields");
    QTest::addColumn<QByteArray>("itemFields");
    QTest::addColumn<std::int64_t>("price");
    QTest::addColumn<std::int64_t>("quantity");
    QTest::addColumn<bool>("listed");

    const QByteArray tradable = R"({"bazaar_tradable":true})";
    QTest::newRow("listed") << QByteArray("{}") << tradable << std::int64_t(50) << std::int64_t(99) << true;
    QTest::newRow("100 pieces") << QByteArray("{}") << tradable << std::int64_t(50) << std::int64_t(100) << false;
    QTest::newRow("more than held") << QByteArray("{}") << tradable << std::int64_t(50) << std::int64_t(121) << false;
    QTest::newRow("price 0") << QByteArray("{}") << tradable << std::int64_t(0) << std::int64_t(1) << false;
    QTest::newRow("worn") << QByteArray("{}") << QByteArray(R"({"bazaar_tradable":true,"equipped_slot":"head"})")
                          << std::int64_t(50) << std::int64_t(1) << false;
    QTest::newRow("not for the bazaar") << QByteArray("{}") << QByteArray(R"({"bazaar_tradable":false})")
                                        << std::int64_t(50) << std::int64_t(1) << false;
    // The item, price and quantity would pass, so this row shows that CP 0 alone blocks a listing.
    QTest::newRow("CP 0") << QByteArray(R"({"cp":0})") << tradable << std::int64_t(50) << std::int64_t(1) << false;
}

void TestGameClientEconomy::bazaarListing()
{
    QFETCH(QByteArray, characterFields);
    QFETCH(QByteArray, itemFields);
    QFETCH(std::int64_t, price);
    QFETCH(std::int64_t, quantity);
    QFETCH(bool, listed);

    Fixture fixture;
    const auto client = connectedClient(fixture, characterFields);
    QVERIFY(client);
    client->listBazaarItem(item(u"ore"_s, 120, itemFields), price, quantity);
    if (listed) {
        QCOMPARE(client->lastError(), std::nullopt);
        QCOMPARE(fixture.nextFrame(), frame(R"({"type":"bazaar.list","payload":{"item_instance_id":"ore",)"
                                            R"("quantity":99,"price_silver":50}})"));
    } else {
        // All refusals share this one text, whichever condition failed.
        QCOMPARE(client->lastError(), std::optional(u"このアイテムはその数量・価格では出品できません"_s));
        QVERIFY(fixture.nextFrameIsMarker(*client));
    }
}

void TestGameClientEconomy::bazaarPurchaseCancelAndSync()
{
    Fixture fixture;
    const auto client = connectedClient(fixture, R"({"silver":100})");
    QVERIFY(client);
    const QString shortText = u"出品価格またはシルバーが不足しています"_s;

    // One silver more than the 100 held.
    client->purchaseBazaarItem(BazaarListingModel{.id = u"l-1"_s, .priceSilver = 101});
    QCOMPARE(client->lastError(), std::optional(shortText));
    // Cleared so that the next comparison proves a fresh refusal and does not read the text left
    // by the first one.
    client->setLastError(std::nullopt);
    // A price of 0 is no gift: it is refused with the same text as a shortage.
    client->purchaseBazaarItem(BazaarListingModel{.id = u"l-1"_s, .priceSilver = 0});
    QCOMPARE(client->lastError(), std::optional(shortText));
    QVERIFY(fixture.nextFrameIsMarker(*client));

    // A price equal to the silver held is enough.
    client->purchaseBazaarItem(BazaarListingModel{.id = u"l-1"_s, .priceSilver = 100});
    QCOMPARE(fixture.nextFrame(), frame(R"({"type":"bazaar.purchase","payload":{"listing_id":"l-1"}})"));
    client->cancelBazaarListing(BazaarListingModel{.id = u"l-2"_s});
    QCOMPARE(fixture.nextFrame(), frame(R"({"type":"bazaar.cancel","payload":{"listing_id":"l-2"}})"));

    // At CP 0 neither goes out, and the purchase says nothing.
    Probe::character(*client)->cp = 0;
    client->setLastError(std::nullopt);
    // The price of 0 is chosen on purpose: with CP left it would set the shortage text, as above.
    // That lastError stays empty shows the CP check comes before the price check.
    client->purchaseBazaarItem(BazaarListingModel{.id = u"l-1"_s, .priceSilver = 0});
    client->cancelBazaarListing(BazaarListingModel{.id = u"l-2"_s});
    QVERIFY(fixture.nextFrameIsMarker(*client));
    QCOMPARE(client->lastError(), std::nullopt);

    // Attached only now, so it counts nothing but what the two syncs below emit.
    QSignalSpy changed(client.get(), &GameClient::changed);
    // Outer blanks are trimmed from category and query before they are sent.
    client->syncBazaar(u"  武器 "_s, u" 剣"_s);
    QCOMPARE(fixture.nextFrame(), frame(R"({"type":"bazaar.sync","payload":{"category":"武器","query":"剣"}})"));
    // Kept while nothing can be sent.
    Probe::isJoiningRoom(*client) = true;
    // The trimmed values are stored although the command cannot go out, so the chosen filter is
    // not lost while a room is being joined.
    client->syncBazaar(u" 防具"_s, u"盾 "_s);
    QCOMPARE(client->bazaarCategory(), u"防具"_s);
    QCOMPARE(client->bazaarQuery(), u"盾"_s);
    // Neither sync, sent or held back, announces a change.
    QCOMPARE(changed.size(), 0);
    Probe::isJoiningRoom(*client) = false;
    // Ending the join does not send the held-back sync afterwards.
    QVERIFY(fixture.nextFrameIsMarker(*client));
}

void TestGameClientEconomy::tradeFlow()
{
    Fixture fixture;
    const auto client = connectedClient(fixture);
    QVERIFY(client);

    // No location members are set yet, so player-2 cannot be found.
    client->openTrade(member(u"player-2"_s));
    QCOMPARE(client->lastError(), std::optional(kNotInLocation));
    Probe::locationMembers(*client) = {member(u"player-1"_s), member(u"player-2"_s)};
    client->setLastError(std::nullopt);
    // Both players are present now, so this refusal comes from choosing oneself.
    client->openTrade(member(u"player-1"_s));
    QCOMPARE(client->lastError(), std::optional(kNotInLocation));
    QVERIFY(fixture.nextFrameIsMarker(*client));

    // The placeholder is shown before the request goes out.
    std::optional<TradeSessionModel> shown;
    // Records the session at each change signal. Reading it only after openTrade returned would
    // not show that the change had been announced.
    const auto connection = connect(client.get(), &GameClient::changed, this, [&] { shown = client->tradeSession(); });
    client->openTrade(member(u"player-2"_s));
    // The lambda refers to a local variable and its context object outlives this function, so it
    // must not stay connected.
    disconnect(connection);
    QVERIFY(shown);
    // The server has not given the trade an id yet, so the placeholder has none and is told apart
    // by its status "opening".
    QCOMPARE(shown->tradeId, QString());
    QCOMPARE(shown->status, u"opening"_s);
    QCOMPARE(shown->participants.size(), 2);
    // The client's own player comes first and the partner second, with the name taken from the
    // member passed in.
    QCOMPARE(shown->participants[0].playerId, u"player-1"_s);
    QCOMPARE(shown->participants[1].displayName, u"相手"_s);
    QCOMPARE(fixture.nextFrame(), frame(R"({"type":"trade.open","payload":{"target_player_id":"player-2"}})"));

    // Dropping the placeholder sends nothing.
    client->cancelTrade();
    QCOMPARE(client->tradeSession(), std::nullopt);
    QVERIFY(fixture.nextFrameIsMarker(*client));

    client->openTrade(member(u"player-2"_s));
    QVERIFY(fixture.nextFrame().contains(u"trade.open"_s));
    // A placeholder is waiting, so the opened trade becomes the client's own session and not an
    // invitation.
    QVERIFY(pushEvent(fixture, *client, u"trade.opened"_s, tradeJson(u"t-1"_s)));
    QCOMPARE(client->tradeSession()->tradeId, u"t-1"_s);
    QCOMPARE(client->incomingTradeSession(), std::nullopt);

    // A running trade is cancelled by the server's answer, not at once.
    client->cancelTrade();
    QCOMPARE(fixture.nextFrame(), frame(R"({"type":"trade.cancel","payload":{"trade_id":"t-1"}})"));
    QCOMPARE(client->tradeSession()->tradeId, u"t-1"_s);

    // Completion keeps the session and only changes its status, so the result can still be shown.
    QVERIFY(pushEvent(fixture, *client, u"trade.completed"_s, tradeJson(u"t-1"_s, R"({"status":"completed"})")));
    QCOMPARE(client->tradeSession()->status, u"completed"_s);
    QCOMPARE(client->lastError(), std::optional(u"取り引きが成立しました"_s));

    // A cancellation of another trade leaves it; a placeholder goes always.
    QVERIFY(pushEvent(fixture, *client, u"trade.cancelled"_s, parsedJson(R"({"trade_id":"t-9"})")));
    QCOMPARE(client->tradeSession()->tradeId, u"t-1"_s);
    // The notice appears even though the cancelled trade was not the one held. Without a message
    // in the event the client uses this default text.
    QCOMPARE(client->lastError(), std::optional(u"取り引きを取り消しました"_s));
    // The completed t-1 does not stand in the way of a new trade; the placeholder takes its place.
    client->openTrade(member(u"player-2"_s));
    QVERIFY(fixture.nextFrame().contains(u"trade.open"_s));
    // The placeholder has no id to compare with t-9, so the cancellation ends it. The event's own
    // message replaces the default text.
    QVERIFY(pushEvent(fixture, *client, u"trade.cancelled"_s,
                      parsedJson(R"({"trade_id":"t-9","message":"相手が取り引きを断りました"})")));
    QCOMPARE(client->tradeSession(), std::nullopt);
    QCOMPARE(client->lastError(), std::optional(u"相手が取り引きを断りました"_s));
}

void TestGameClientEconomy::aTradeClosedBeforeItsAnswerEndsWhenTheAnswerComes()
{
    Fixture fixture;
    const auto client = connectedClient(fixture);
    QVERIFY(client);
    Probe::locationMembers(*client) = {member(u"player-2"_s)};
    client->openTrade(member(u"player-2"_s));
    QVERIFY(fixture.nextFrame().contains(u"trade.open"_s));
    // The trade's id is not known yet, so no cancellation can be sent. The client has to remember
    // the closed request until the answer brings an id.
    client->cancelTrade();
    QVERIFY(fixture.nextFrameIsMarker(*client));

    // Its answer: cancelled at once, and no invitation.
    QVERIFY(pushEvent(fixture, *client, u"trade.opened"_s, tradeJson(u"t-5"_s)));
    // The answer supplies the id t-5, and the cancellation held back until now goes out with it.
    QCOMPARE(fixture.nextFrame(), frame(R"({"type":"trade.cancel","payload":{"trade_id":"t-5"}})"));
    QCOMPARE(client->tradeSession(), std::nullopt);
    QCOMPARE(client->incomingTradeSession(), std::nullopt);
    // Only that once: the partner's own invitation afterwards is one.
    QVERIFY(pushEvent(fixture, *client, u"trade.opened"_s, tradeJson(u"t-6"_s)));
    QVERIFY(fixture.nextFrameIsMarker(*client));
    QCOMPARE(client->incomingTradeSession()->tradeId, u"t-6"_s);

    // Asked again before the first answer came: the answer is the new
    // window's, not cancelled.
    client->openTrade(member(u"player-2"_s));
    QVERIFY(fixture.nextFrame().contains(u"trade.open"_s));
    client->cancelTrade();
    client->openTrade(member(u"player-2"_s));
    QVERIFY(fixture.nextFrame().contains(u"trade.open"_s));
    QVERIFY(pushEvent(fixture, *client, u"trade.opened"_s, tradeJson(u"t-7"_s)));
    // The new placeholder takes the answer, so the earlier close must no longer cause a
    // cancellation.
    QVERIFY(fixture.nextFrameIsMarker(*client));
    QCOMPARE(client->tradeSession()->tradeId, u"t-7"_s);
}

void TestGameClientEconomy::incomingTrade()
{
    Fixture fixture;
    const auto client = connectedClient(fixture);
    QVERIFY(client);

    // With no request of its own open, the client treats a trade opened by the server as an
    // invitation.
    QVERIFY(pushEvent(fixture, *client, u"trade.opened"_s, tradeJson(u"t-2"_s)));
    QCOMPARE(client->tradeSession(), std::nullopt);
    QCOMPARE(client->incomingTradeSession()->tradeId, u"t-2"_s);
    // Updates find their trade by id, so this one changes the invitation and does not create a
    // session.
    QVERIFY(pushEvent(fixture, *client, u"trade.updated"_s, tradeJson(u"t-2"_s, R"({"message":"更新"})")));
    QCOMPARE(client->incomingTradeSession()->message, u"更新"_s);
    QCOMPARE(client->tradeSession(), std::nullopt);

    // Copied, because starting the trade clears the invitation that the client holds.
    const TradeSessionModel invitation = *client->incomingTradeSession();
    TradeSessionModel other = invitation;
    other.tradeId = u"t-3"_s;
    // An invitation with another id is not the one waiting. Nothing starts, and the real one stays
    // available.
    QCOMPARE(client->startIncomingTrade(other), std::nullopt);
    QVERIFY(client->incomingTradeSession());

    // Accepting moves the invitation into the session and returns it, leaving no invitation
    // behind.
    const std::optional<TradeSessionModel> started = client->startIncomingTrade(invitation);
    QVERIFY(started);
    QCOMPARE(started->tradeId, u"t-2"_s);
    QCOMPARE(client->tradeSession()->tradeId, u"t-2"_s);
    QCOMPARE(client->incomingTradeSession(), std::nullopt);

    // Opening a trade of one's own turns a waiting invitation down.
    QVERIFY(pushEvent(fixture, *client, u"trade.completed"_s, tradeJson(u"t-2"_s, R"({"status":"completed"})")));
    // The finished t-2 is still held as the session, yet a newly opened trade is again taken as an
    // invitation.
    QVERIFY(pushEvent(fixture, *client, u"trade.opened"_s, tradeJson(u"t-4"_s)));
    QVERIFY(client->incomingTradeSession());
    // The partner has to be in the location, or openTrade would refuse before it reached the
    // invitation.
    Probe::locationMembers(*client) = {member(u"player-2"_s)};
    client->openTrade(member(u"player-2"_s));
    QCOMPARE(client->incomingTradeSession(), std::nullopt);
}

// Rows are measured against 50 silver and a stack of 5 ore: 50 silver passes and 51 fails, 3
// pieces pass and 6 fail.
void TestGameClientEconomy::tradeOffers_data()
{
    // Despite its name this column holds silver: it is the first argument of updateTradeOffer and
    // goes out in the frame's "silver" field.
    QTest::addColumn<std::int64_t>("gold");
    QTest::addColumn<bool>("withItem");
    QTest::addColumn<QByteArray>("itemFields");
    QTest::addColumn<std::int64_t>("quantity");
    QTest::addColumn<QString>("result"); // the message, or the frame sent

    const QByteArray tradable = R"({"tradable":true})";
    const QString itemText = u"取り引きするアイテム数量を確認してください"_s;
    QTest::newRow("an item and silver")
        << std::int64_t(40) << true << tradable << std::int64_t(3)
        << frame(R"({"type":"trade.update","payload":{"trade_id":"t-1","item_instance_id":"ore","quantity":3,)"
                 R"("silver":40}})");
    // Without an item, the frame leaves out the item id and quantity altogether.
    QTest::newRow("silver only") << std::int64_t(50) << false << QByteArray() << std::int64_t(0)
                                 << frame(R"({"type":"trade.update","payload":{"trade_id":"t-1","silver":50}})");
    // A quantity needs an item to refer to, so 1 piece of nothing is an error and not an offer of
    // silver alone.
    QTest::newRow("a quantity without an item") << std::int64_t(0) << false << QByteArray() << std::int64_t(1)
                                                << itemText;
    QTest::newRow("more than held") << std::int64_t(0) << true << tradable << std::int64_t(6) << itemText;
    QTest::newRow("an untradable item") << std::int64_t(0) << true << QByteArray(R"({"tradable":false})")
                                        << std::int64_t(1) << itemText;
    QTest::newRow("more silver than held") << std::int64_t(51) << false << QByteArray() << std::int64_t(0)
                                           << u"取り引きするシルバーを確認してください"_s;
    QTest::newRow("negative silver") << std::int64_t(-1) << false << QByteArray() << std::int64_t(0)
                                     << u"取り引きするシルバーを確認してください"_s;
}

void TestGameClientEconomy::tradeOffers()
{
    QFETCH(std::int64_t, gold);
    QFETCH(bool, withItem);
    QFETCH(QByteArray, itemFields);
    QFETCH(std::int64_t, quantity);
    QFETCH(QString, result);

    Fixture fixture;
    const auto client = connectedClient(fixture, R"({"silver":50})");
    QVERIFY(client);
    // Put in place directly, so no opening frames have to be read before the offer is tested.
    Probe::tradeSession(*client) = TradeSessionModel::fromJson(tradeJson(u"t-1"_s));

    client->updateTradeOffer(gold, withItem ? std::optional(item(u"ore"_s, 5, itemFields)) : std::nullopt, quantity);
    // A frame starts with a brace and a message does not, which is how one column can serve both
    // outcomes.
    if (result.startsWith(u'{')) {
        QCOMPARE(fixture.nextFrame(), result);
        QCOMPARE(client->lastError(), std::nullopt);
    } else {
        QCOMPARE(client->lastError(), std::optional(result));
        QVERIFY(fixture.nextFrameIsMarker(*client));
    }
}

// Offers and readiness for a running trade are exempt from the block that joining a room puts on
// the other economy commands.
void TestGameClientEconomy::tradeCommandsGoOutWhileJoining()
{
    Fixture fixture;
    const auto client = connectedClient(fixture, R"({"silver":50})");
    QVERIFY(client);
    Probe::tradeSession(*client) = TradeSessionModel::fromJson(tradeJson(u"t-1"_s));
    // A shop is held so that the purchase and sale below are not turned away merely for lack of
    // one.
    Probe::shop(*client) = shopOfKind(u"npc"_s);
    Probe::isJoiningRoom(*client) = true;

    client->updateTradeOffer(10);
    QCOMPARE(fixture.nextFrame(), frame(R"({"type":"trade.update","payload":{"trade_id":"t-1","silver":10}})"));
    client->setTradeReady(true);
    QCOMPARE(fixture.nextFrame(), frame(R"({"type":"trade.ready","payload":{"trade_id":"t-1","ready":true}})"));

    // Every other command waits for the room.
    client->cancelTrade();
    client->purchaseShopItem(ShopProductModel{.itemId = u"x"_s, .priceSilver = 1}, u"silver"_s);
    client->sellShopItem(ShopProductModel{.itemId = u"x"_s, .priceSilver = 1}, item(u"ore"_s, 1), 1);
    client->listBazaarItem(item(u"ore"_s, 1, R"({"bazaar_tradable":true})"), 1, 1);
    client->purchaseBazaarItem(BazaarListingModel{.id = u"l"_s, .priceSilver = 1});
    client->cancelBazaarListing(BazaarListingModel{.id = u"l"_s});
    client->syncBazaar({}, {});
    client->openTrade(member(u"player-2"_s));
    // The marker is checked with the flag cleared, which also shows that the blocked commands were
    // not stored up and sent after joining.
    Probe::isJoiningRoom(*client) = false;
    QVERIFY(fixture.nextFrameIsMarker(*client));

    // A trade that is not running takes no offer and no readiness.
    Probe::tradeSession(*client) = TradeSessionModel::fromJson(tradeJson(u"t-1"_s, R"({"status":"completed"})"));
    client->updateTradeOffer(10);
    client->setTradeReady(true);
    QVERIFY(fixture.nextFrameIsMarker(*client));
}

void TestGameClientEconomy::exchangeOffers()
{
    Fixture fixture;
    const auto client = connectedClient(fixture);
    QVERIFY(client);

    // Without an offer there is no id to send, so both commands do nothing.
    client->acceptExchange();
    client->ignoreExchange();
    QVERIFY(fixture.nextFrameIsMarker(*client));

    // Leaves an old message in place, to show that an arriving offer clears it.
    client->setLastError(u"前の知らせ"_s);
    QVERIFY(pushEvent(fixture, *client, u"item.exchange.offer"_s, offerJson(u"o-1"_s)));
    QCOMPARE(client->exchangeOffer()->id, u"o-1"_s);
    QCOMPARE(client->lastError(), std::nullopt);
    client->acceptExchange();
    QCOMPARE(fixture.nextFrame(), frame(R"({"type":"item.exchange.accept","payload":{"offer_id":"o-1"}})"));
    // Works after the acceptance because accepting did not remove the offer; the same id goes out
    // again.
    client->ignoreExchange();
    QCOMPARE(fixture.nextFrame(), frame(R"({"type":"item.exchange.cancel","payload":{"offer_id":"o-1"}})"));
    // The server's answer, not the command, ends the offer.
    QVERIFY(client->exchangeOffer());

    // A cancellation for another offer neither removes o-1 nor shows a notice. Trades differ here:
    // a foreign trade.cancelled does set its text.
    QVERIFY(pushEvent(fixture, *client, u"item.exchange.cancelled"_s, parsedJson(R"({"offer_id":"o-2"})")));
    QCOMPARE(client->exchangeOffer()->id, u"o-1"_s);
    QCOMPARE(client->lastError(), std::nullopt);
    QVERIFY(pushEvent(fixture, *client, u"item.exchange.cancelled"_s, parsedJson(R"({"offer_id":""})")));
    QCOMPARE(client->exchangeOffer(), std::nullopt);
    QCOMPARE(client->lastError(), std::optional(u"交換申請が取り消されました"_s));

    // A proposal made by the client fills the same slot as an offer received, but comes with a
    // notice.
    QVERIFY(pushEvent(fixture, *client, u"item.exchange.proposed"_s, offerJson(u"o-3"_s)));
    QCOMPARE(client->exchangeOffer()->id, u"o-3"_s);
    QCOMPARE(client->lastError(), std::optional(u"交換提案を送信しました"_s));
    // Completion ends the offer without needing an id in the event.
    QVERIFY(pushEvent(fixture, *client, u"item.exchange.completed"_s));
    QCOMPARE(client->exchangeOffer(), std::nullopt);
}

void TestGameClientEconomy::eventTexts_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("message");

    // The recovered CP is cut to a whole number, not rounded: 3.8 is shown as 3.
    QTest::newRow("CP recovered") << u"shop.purchased"_s << QByteArray(R"({"cp_recovered":3.8})")
                                  << u"注文してCPが3回復しました"_s;
    QTest::newRow("nothing recovered") << u"shop.purchased"_s << QByteArray(R"({"cp_recovered":0})")
                                       << u"商品を購入しました"_s;
    // A number written as text is not converted. The purchase still counts, and the plain text is
    // shown as if nothing had been recovered.
    QTest::newRow("recovered CP that is no number")
        << u"shop.purchased"_s << QByteArray(R"({"cp_recovered":"3"})") << u"商品を購入しました"_s;
    QTest::newRow("sold") << u"shop.sold"_s << QByteArray("{}") << u"アイテムを買い取りました"_s;
    QTest::newRow("repaired") << u"shop.repaired"_s << QByteArray("{}") << u"装備を修繕しました"_s;
    QTest::newRow("listed") << u"bazaar.listed"_s << QByteArray("{}") << u"バザーへ出品しました"_s;
    QTest::newRow("listing cancelled") << u"bazaar.cancelled"_s << QByteArray("{}")
                                       << u"バザーの出品を取り消しました"_s;
    QTest::newRow("bought on the bazaar") << u"bazaar.purchased"_s << QByteArray("{}") << u"バザーで購入しました"_s;
    QTest::newRow("transferred") << u"trade.transferred"_s << QByteArray("{}") << u"取り引きを完了しました"_s;
}

void TestGameClientEconomy::eventTexts()
{
    QFETCH(QString, type);
    QFETCH(QByteArray, payload);
    QFETCH(QString, message);

    Fixture fixture;
    const auto client = connectedClient(fixture);
    QVERIFY(client);
    QVERIFY(pushEvent(fixture, *client, type, parsedJson(payload)));
    // lastError carries notices of success as well as errors, so it must not be read as a sign of
    // failure.
    QCOMPARE(client->lastError(), std::optional(message));
}

// Every row is an event the client knows by type but cannot read. Such an event must be rejected
// whole, before any of it reaches the held state.
void TestGameClientEconomy::badInputLeavesTheTradeAndOffer_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("payload");

    QTest::newRow("an offer without an id") << u"item.exchange.offer"_s
                                            << QByteArray(R"({"expires_at":"2030-01-01T00:00:00Z"})");
    QTest::newRow("an offer with an unreadable expiry")
        << u"item.exchange.proposed"_s << QByteArray(R"({"id":"o-9","expires_at":"soon"})");
    QTest::newRow("an offer cancellation with a numeric id") << u"item.exchange.cancelled"_s
                                                             << QByteArray(R"({"offer_id":1})");
    QTest::newRow("a trade id that is no text") << u"trade.opened"_s << QByteArray(R"({"trade_id":7})");
    QTest::newRow("an update with a trade id that is no text") << u"trade.updated"_s << QByteArray(R"({"trade_id":7})");
    // The array contains the id of the running trade, so a lenient reading would end t-1.
    QTest::newRow("a cancellation with a trade id that is no text")
        << u"trade.cancelled"_s << QByteArray(R"({"trade_id":["t-1"]})");
    // The id is valid and matches the running trade. The bad message alone must keep the session
    // from being cancelled.
    QTest::newRow("a cancellation message that is no text")
        << u"trade.cancelled"_s << QByteArray(R"({"trade_id":"t-1","message":1})");
}

void TestGameClientEconomy::badInputLeavesTheTradeAndOffer()
{
    QFETCH(QString, type);
    QFETCH(QByteArray, payload);

    Fixture fixture;
    const auto client = connectedClient(fixture);
    QVERIFY(client);
    // Has to come before the session is set, while the client has no trade of its own, so that t-0
    // becomes the invitation.
    QVERIFY(pushEvent(fixture, *client, u"trade.opened"_s, tradeJson(u"t-0"_s)));
    // Set through the probe, which leaves the invitation alone; session, invitation and offer are
    // then all held at once.
    Probe::tradeSession(*client) = TradeSessionModel::fromJson(tradeJson(u"t-1"_s));
    QVERIFY(pushEvent(fixture, *client, u"item.exchange.offer"_s, offerJson(u"o-1"_s)));

    QVERIFY(pushEvent(fixture, *client, type, parsedJson(payload)));
    QCOMPARE(client->lastError(), std::optional(kReadFailure));
    // The three ids differ, so a value lost or moved into the wrong slot would show up here.
    QCOMPARE(client->tradeSession()->tradeId, u"t-1"_s);
    QCOMPARE(client->incomingTradeSession()->tradeId, u"t-0"_s);
    QCOMPARE(client->exchangeOffer()->id, u"o-1"_s);
}

// Runs the tests with a QCoreApplication, which gives an event loop without needing a display. The
// moc file is included below because the Q_OBJECT class is defined in a source file and not in a
// header.
QTEST_GUILESS_MAIN(TestGameClientEconomy)
#include "tst_game_client_economy.moc"
