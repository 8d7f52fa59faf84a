/*
 * Runs a GameClient against a test server and a clock that the fixture moves by hand, checking a
 * craft from the request frame to the text shown at its end. A test connects a client, pushes
 * server events with pushEvent, moves time with advance, then compares the client's state and the
 * frames it sent. Frames are read in the order of sending, so one left unread would turn up in a
 * later check of the same test. Probe reaches state that the tests also need, such as the pending
 * inventory sync and the response timer. Data-driven tests cover the texts for completed crafts,
 * failed crafts and used items.
 */
#include "game_client_test_items.h"

#include <QSignalSpy>
#include <QTest>

using namespace ov;
using namespace ov::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Fixture = GameSessionFixture;
using Probe = GameClientProbe;

// The texts are compared whole, so a change of wording in the client has to be repeated here.
const QString kStarted = u"クラフトを開始しました"_s;
// Expected after a completion that can't be read as well as after a time-out: in both cases the
// outcome is unknown and the player is told to look at the bag.
const QString kTimedOut = u"クラフト結果が届きませんでした。所持品を確認してください"_s;
// Expected in lastError, apart from the craft result, which has its own message.
const QString kReadFailure = u"イベントを読み込めませんでした"_s;
// Compared as exact text, so key order and the lack of spaces count.
const QString kInventorySync = u"{\"type\":\"inventory.sync\",\"payload\":{}}"_s;

CraftRecipeModel recipe(const QString& id)
{
    // Inside the body this variable hides the function of the same name.
    CraftRecipeModel recipe;
    recipe.id = id;
    recipe.name = u"剣"_s;
    return recipe;
}

// The item has both things that startCraft asks for, the kind "recipe" and a recipe. The refusal
// test builds items that lack one of them.
InventoryItemModel recipeItem(const QString& recipeId = u"r-sword"_s)
{
    return InventoryItemModel{
        .instanceId = u"recipe-item"_s, .kind = u"recipe"_s, .quantity = 1, .recipe = recipe(recipeId)};
}

// Starts a craft and reads its frame.
bool startCrafting(Fixture& fixture, GameClient& client)
{
    // The frame is taken off the queue here, so the caller's next nextFrame returns what the
    // client sends after the request, for example the inventory sync of a time-out.
    client.startCraft(recipeItem(), {ItemQuantityModel{u"ore-1"_s, 2}});
    return fixture.nextFrame().contains(u"\"craft.start\""_s);
}

} // namespace

// The workbench: the request, its answers, its time-out and its texts.
class TestGameClientCrafting : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for
    // the test named before the suffix. Both names of such a pair have to change together.
    void startCraftSendsOneRequest();
    void startCraftRefusals();
    void anUnansweredRequestTimesOut();
    void craftStartedMovesTheDeadline();
    void aServerTimeTooLongForATimerStillWaits();
    void aLateTimerAfterTheAnswerDoesNothing();
    void aTimeOutWhileDisconnectedSyncsAfterTheNextConnection();
    void anErrorEndsTheRequestWithoutAToast();
    void completionTexts_data();
    void completionTexts();
    void anUnreadableCompletionEndsTheRequest_data();
    void anUnreadableCompletionEndsTheRequest();
    void failureTexts_data();
    void failureTexts();
    void anUnreadableFailureLeavesTheRequestToItsTimeOut();
    void craftStateReplacesTheRecipes();
    void itemUsedLearnsInOrder();
    void itemUsedTexts_data();
    void itemUsedTexts();
};

void TestGameClientCrafting::startCraftSendsOneRequest()
{
    Fixture fixture;
    const auto client = connectedClient(fixture);
    QVERIFY(client);
    // An earlier error is planted so that the empty lastError further down shows that starting a
    // craft clears it.
    QVERIFY(pushEvent(fixture, *client, u"error"_s, parsedJson(R"({"code":"x","message":"前のエラー"})")));
    // Created after the error event, so it counts only the signals that startCraft causes.
    QSignalSpy changed(client.get(), &GameClient::changed);

    client->startCraft(recipeItem(), {ItemQuantityModel{u"ore-1"_s, 2}, ItemQuantityModel{u"ore-2"_s, 1}},
                       u"opt-2"_s, u"eq-7"_s);
    QCOMPARE(fixture.nextFrame(),
             QString::fromUtf8(R"({"type":"craft.start","payload":{"recipe_id":"r-sword","option_id":"opt-2",)"
                               R"("material_items":[{"instance_id":"ore-1","quantity":2},)"
                               R"({"instance_id":"ore-2","quantity":1}],"target_equipment_instance_id":"eq-7"}})"));
    // Message, error flag, lastError and crafting state change together under a single signal.
    QCOMPARE(changed.size(), 1);
    QVERIFY(client->isCrafting());
    QCOMPARE(client->craftResultMessage(), std::optional(kStarted));
    QVERIFY(!client->craftResultIsError());
    QCOMPARE(client->lastError(), std::nullopt);
    // The version counts results, not starts: it is still 0 here and becomes 1 when a craft ends.
    QCOMPARE(client->craftResultVersion(), std::int64_t(0));

    // One at a time.
    client->startCraft(recipeItem(u"r-other"_s), {});
    // Had the second call sent a request, that frame would be read here in place of the marker.
    QVERIFY(fixture.nextFrameIsMarker(*client));
    QCOMPARE(changed.size(), 1);
}

void TestGameClientCrafting::startCraftRefusals()
{
    Fixture fixture;
    // The client connects with cp 0, which is enough to have the otherwise complete item below
    // refused.
    const auto client = connectedClient(fixture, R"({"cp":0})");
    QVERIFY(client);
    client->startCraft(recipeItem(), {});
    // A fresh character removes the first reason for refusal, so the next two calls can fail only
    // because of their items.
    Probe::character(*client) = Fixture::character();
    // The right kind, but no recipe.
    client->startCraft(InventoryItemModel{.instanceId = u"x"_s, .kind = u"recipe"_s, .quantity = 1}, {});
    // A recipe, but the wrong kind.
    client->startCraft(InventoryItemModel{.instanceId = u"x"_s, .kind = u"material"_s, .quantity = 1,
                                          .recipe = recipe(u"r"_s)},
                       {});
    // One check covers all three refusals, since a frame from any of them would come before the
    // marker.
    QVERIFY(fixture.nextFrameIsMarker(*client));
    QVERIFY(!client->isCrafting());
    QCOMPARE(client->craftResultMessage(), std::nullopt);

    // Empty option and target ids are left out.
    client->startCraft(recipeItem(), {}, QString(), QString());
    // An empty material list is still sent, as [], unlike the empty ids. It also shows that the
    // missing materials were not what stopped the first call.
    QCOMPARE(fixture.nextFrame(),
             QString::fromUtf8(R"({"type":"craft.start","payload":{"recipe_id":"r-sword","material_items":[]}})"));
}

void TestGameClientCrafting::anUnansweredRequestTimesOut()
{
    Fixture fixture;
    const auto client = connectedClient(fixture);
    QVERIFY(client);
    QVERIFY(startCrafting(fixture, *client));
    QSignalSpy changed(client.get(), &GameClient::changed);

    // 59,900 ms and then 100 ms make exactly 60,000 ms, which pins the end of the wait to the last
    // 100 ms of the minute.
    fixture.advance(59'900ms);
    QVERIFY(client->isCrafting());
    fixture.advance(100ms);
    QVERIFY(!client->isCrafting());
    QCOMPARE(client->craftResultMessage(), std::optional(kTimedOut));
    QVERIFY(client->craftResultIsError());
    QCOMPARE(client->craftResultVersion(), std::int64_t(1));
    // The time-out text belongs to the craft result alone and isn't repeated as a general error.
    QCOMPARE(client->lastError(), std::nullopt);
    QCOMPARE(changed.size(), 1);
    // The craft may have gone through without its answer arriving, so the client asks for the bag.
    QCOMPARE(fixture.nextFrame(), kInventorySync);
    // Sending the sync doesn't clear the flag; it stands until the server has answered.
    QVERIFY(Probe::inventorySyncPending(*client));

    // The inventory that answers it settles the debt.
    QVERIFY(pushEvent(fixture, *client, u"inventory.state"_s, inventoryJson({})));
    QVERIFY(!Probe::inventorySyncPending(*client));
    // Clearing drops the error flag along with the message.
    client->clearCraftResult();
    QCOMPARE(client->craftResultMessage(), std::nullopt);
    QVERIFY(!client->craftResultIsError());
}

void TestGameClientCrafting::craftStartedMovesTheDeadline()
{
    Fixture fixture;
    const auto client = connectedClient(fixture);
    QVERIFY(client);
    QVERIFY(startCrafting(fixture, *client));
    fixture.advance(10s);
    // The new deadline is the craft time plus the usual minute, counted from this event: 120,000 +
    // 60,000 = 180,000 ms. The 10 s already waited don't count.
    QVERIFY(pushEvent(fixture, *client, u"craft.started"_s, parsedJson(R"({"craft_time_ms":120000})")));

    // The first deadline was only 50 s away at this point, so a client still holding to it would
    // have stopped long before 179,900 ms.
    fixture.advance(179'900ms);
    QVERIFY(client->isCrafting());
    fixture.advance(100ms);
    QVERIFY(!client->isCrafting());
    QCOMPARE(client->craftResultMessage(), std::optional(kTimedOut));

    // A "craft.started" the server sends by itself opens a request too; a
    // negative craft time counts as none.
    QCOMPARE(fixture.nextFrame(), kInventorySync);
    QVERIFY(pushEvent(fixture, *client, u"craft.started"_s, parsedJson(R"({"craft_time_ms":-5000})")));
    QVERIFY(client->isCrafting());
    QCOMPARE(client->craftResultMessage(), std::optional(kStarted));
    QVERIFY(!client->craftResultIsError());
    fixture.advance(60s);
    QVERIFY(!client->isCrafting());
}

void TestGameClientCrafting::aServerTimeTooLongForATimerStillWaits()
{
    Fixture fixture;
    const auto client = connectedClient(fixture);
    QVERIFY(client);
    // 9.2e18 is just below the largest signed 64-bit integer, about 9.223e18. Adding the minute
    // still fits, but a conversion to a finer unit than milliseconds would overflow.
    QVERIFY(pushEvent(fixture, *client, u"craft.started"_s, parsedJson(R"({"craft_time_ms":9.2e18})")));
    // A year is well past the 24.8 days that a signed 32-bit count of milliseconds can hold, so a
    // wait cut to that size would have ended by now.
    fixture.advance(std::chrono::hours(24 * 365), std::chrono::hours(24));
    QVERIFY(client->isCrafting());
    QVERIFY(Probe::hasCraftResponseTimer(*client));
}

void TestGameClientCrafting::aLateTimerAfterTheAnswerDoesNothing()
{
    Fixture fixture;
    const auto client = connectedClient(fixture);
    QVERIFY(client);
    QVERIFY(startCrafting(fixture, *client));
    QVERIFY(pushEvent(fixture, *client, u"craft.completed"_s,
                      parsedJson(R"({"result":{"name":"剣","quantity":1,"kind":"material"}})")));
    QCOMPARE(client->craftResultVersion(), std::int64_t(1));
    // The answer removes the timer itself, so nothing remains to fire later.
    QVERIFY(!Probe::hasCraftResponseTimer(*client));
    // Created after the completion, so any signal it records comes from the time that passes
    // below.
    QSignalSpy changed(client.get(), &GameClient::changed);
    // Twice the 60 s wait, so the old deadline is clearly behind.
    fixture.advance(120s, 1s);
    QCOMPARE(client->craftResultVersion(), std::int64_t(1));
    QCOMPARE(client->craftResultMessage(), std::optional(u"完成しました：剣 ×1"_s));
    QVERIFY(changed.isEmpty());
    // No inventory sync was sent either, which a time-out would have done.
    QVERIFY(fixture.nextFrameIsMarker(*client));
}

void TestGameClientCrafting::aTimeOutWhileDisconnectedSyncsAfterTheNextConnection()
{
    Fixture fixture;
    const auto client = connectedClient(fixture);
    QVERIFY(client);
    QVERIFY(startCrafting(fixture, *client));
    fixture.advance(10s);
    // The server drops the connection and answers no authentication.
    fixture.webSockets().replyHook = nullptr;
    fixture.webSockets().abortClients();
    // The drop reaches the client through the event loop, so the status is polled rather than read
    // once.
    QTRY_COMPARE(client->connectionStatus(), ConnectionStatus::reconnecting);
    // Enough for the client to try again: the authentication frame below shows the socket is back,
    // while the session is not.
    fixture.advance(2s);
    QVERIFY(fixture.nextFrame().contains(u"session.authenticate"_s));

    // 10 s + 2 s + 48.5 s = 60.5 s since the request. Losing the connection neither stops nor
    // restarts the wait.
    fixture.advance(48'500ms);
    QVERIFY(!client->isCrafting());
    QCOMPARE(client->craftResultMessage(), std::optional(kTimedOut));
    QVERIFY(Probe::inventorySyncPending(*client));
    // The sync is owed but not sent, because the session isn't authenticated yet.
    QVERIFY(fixture.nextFrameIsMarker(*client));

    // The answer held back so far. The client first sends its usual syncs in this fixed order, and
    // the owed inventory sync comes last.
    fixture.sendEvent(u"session.connected"_s, Fixture::connectedPayload());
    QCOMPARE(fixture.nextFrame(), u"{\"type\":\"social.sync\",\"payload\":{}}"_s);
    QCOMPARE(fixture.nextFrame(), u"{\"type\":\"quest.sync\",\"payload\":{}}"_s);
    QCOMPARE(fixture.nextFrame(), u"{\"type\":\"craft.sync\",\"payload\":{}}"_s);
    QCOMPARE(fixture.nextFrame(), kInventorySync);
    // Still pending after being sent, since no inventory.state has come back.
    QVERIFY(Probe::inventorySyncPending(*client));
}

void TestGameClientCrafting::anErrorEndsTheRequestWithoutAToast()
{
    Fixture fixture;
    const auto client = connectedClient(fixture);
    QVERIFY(client);
    QVERIFY(startCrafting(fixture, *client));
    // An error that arrives during a craft is taken as its answer: the server's message becomes
    // the craft result and lastError stays empty.
    QVERIFY(pushEvent(fixture, *client, u"error"_s, parsedJson(R"({"code":"craft_failed","message":"素材が足りません"})")));
    QVERIFY(!client->isCrafting());
    QCOMPARE(client->craftResultMessage(), std::optional(u"素材が足りません"_s));
    QVERIFY(client->craftResultIsError());
    QCOMPARE(client->craftResultVersion(), std::int64_t(1));
    QCOMPARE(client->lastError(), std::nullopt);
    QVERIFY(!Probe::hasCraftResponseTimer(*client));
}

void TestGameClientCrafting::completionTexts_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("text");

    // With no quality given, equipment counts as +1, which is different from a quality of 0 in the
    // next row.
    QTest::newRow("equipment without a resolution is +1")
        << QByteArray(R"({"result":{"name":"鉄の剣","quantity":1,"kind":"equipment"}})")
        << u"完成しました：鉄の剣 ×1（品質 +1）"_s;
    QTest::newRow("quality 0 is normal")
        << QByteArray(R"({"resolution":{"quality":0},"result":{"name":"鉄の剣","quantity":1,"kind":"equipment"}})")
        << u"完成しました：鉄の剣 ×1（品質 ノーマル）"_s;
    // The count comes from the top level when the result has none, and the spaces around the name
    // are trimmed.
    QTest::newRow("quality 3")
        << QByteArray(R"({"resolution":{"quality":3},"quantity":2,"result":{"name":" 鉄の剣 ","kind":"equipment"}})")
        << u"完成しました：鉄の剣 ×2（品質 +3）"_s;
    // A top-level quantity of 0 isn't used, so the result's 4 is shown. The result has no kind
    // "equipment", so quality 3 is left out of the text.
    QTest::newRow("a material has no grade")
        << QByteArray(R"({"resolution":{"quality":3},"quantity":0,"result":{"name":"パン","quantity":4}})")
        << u"完成しました：パン ×4"_s;
    // A name of spaces counts as missing, and the count goes with it: "×1" alone would say
    // nothing.
    QTest::newRow("no name") << QByteArray(R"({"result":{"name":"  ","quantity":1,"kind":"equipment"}})")
                             << u"完成しました（品質 +1）"_s;
    // The plain text needs both name and count; with one missing, neither is shown.
    QTest::newRow("no count") << QByteArray(R"({"result":{"name":"パン"}})") << u"完成しました"_s;
    // A result of the wrong type is treated as absent, not as a failure to read, and the quantity
    // beside it goes unused.
    QTest::newRow("a result that is not an object") << QByteArray(R"({"result":"パン","quantity":2})")
                                                    << u"完成しました"_s;
    // Names are trimmed, and the empty name and the "x" that is no object are skipped, leaving two
    // names joined by "、". The effects text replaces the usual one, so quality 2 isn't shown, and
    // it needs no count.
    QTest::newRow("alchemy effects")
        << QByteArray(R"({"resolution":{"quality":2,"effects":[{"name":" 炎 "},{"name":""},"x",{"name":"氷"}]},)"
                      R"("result":{"name":"鉄の剣","kind":"equipment"}})")
        << u"錬金が完了しました：鉄の剣に炎、氷を付与"_s;
    // The effects text needs something to attach the effects to. Without a name it falls back to
    // the ordinary text with the default +1.
    QTest::newRow("effects without a name of the result")
        << QByteArray(R"({"resolution":{"effects":[{"name":"炎"}]},"result":{"kind":"equipment"}})")
        << u"完成しました（品質 +1）"_s;
}

void TestGameClientCrafting::completionTexts()
{
    QFETCH(QByteArray, payload);
    QFETCH(QString, text);

    Fixture fixture;
    // The bag starts with "old" and the event brings "new", so the last check shows that the
    // event's inventory replaced the bag.
    const auto client = connectedClient(fixture, "{}", {itemJson(u"old"_s, u"material"_s, 1)});
    QVERIFY(client);
    QVERIFY(startCrafting(fixture, *client));
    Json event = parsedJson(payload);
    // Added here for all rows, so that a row holds only what shapes the text.
    event["inventory"] = Json::array({itemJson(u"new"_s, u"material"_s, 1)});
    QVERIFY(pushEvent(fixture, *client, u"craft.completed"_s, event));

    QCOMPARE(client->craftResultMessage(), std::optional(text));
    QVERIFY(!client->craftResultIsError());
    QVERIFY(!client->isCrafting());
    QCOMPARE(client->craftResultVersion(), std::int64_t(1));
    QCOMPARE(client->lastError(), std::nullopt);
    QCOMPARE(bagContents(*client), QStringList{u"new×1"_s});
}

void TestGameClientCrafting::anUnreadableCompletionEndsTheRequest_data()
{
    QTest::addColumn<QByteArray>("payload");
    // A fraction is refused, not rounded. In these rows a field that is present with the wrong
    // type fails the whole event, while a missing one has a default.
    QTest::newRow("a quality with a fraction") << QByteArray(R"({"resolution":{"quality":1.5}})");
    QTest::newRow("a quality as text") << QByteArray(R"({"resolution":{"quality":"2"}})");
    // The list itself has to be a list, though an entry inside it that is no object is merely
    // skipped, as the alchemy row of completionTexts shows.
    QTest::newRow("effects that are not a list") << QByteArray(R"({"resolution":{"effects":{"name":"炎"}}})");
    QTest::newRow("a name that is not text") << QByteArray(R"({"result":{"name":5}})");
    QTest::newRow("a quantity that is text") << QByteArray(R"({"quantity":"2","result":{"name":"剣"}})");
}

void TestGameClientCrafting::anUnreadableCompletionEndsTheRequest()
{
    QFETCH(QByteArray, payload);

    Fixture fixture;
    const auto client = connectedClient(fixture, "{}", {itemJson(u"old"_s, u"material"_s, 1)});
    QVERIFY(client);
    QVERIFY(startCrafting(fixture, *client));
    Json event = parsedJson(payload);
    // A readable inventory is sent along on purpose, to show that it isn't used when the rest of
    // the event fails.
    event["inventory"] = Json::array({itemJson(u"new"_s, u"material"_s, 1)});
    QVERIFY(pushEvent(fixture, *client, u"craft.completed"_s, event));

    QVERIFY(!client->isCrafting());
    // It counts as a result: the server has answered, so waiting for the deadline would bring
    // nothing more.
    QCOMPARE(client->craftResultVersion(), std::int64_t(1));
    QVERIFY(client->craftResultIsError());
    QCOMPARE(client->craftResultMessage(), std::optional(kTimedOut));
    // Both channels are used: lastError tells of the unreadable event, the craft result of the
    // unknown outcome.
    QCOMPARE(client->lastError(), std::optional(kReadFailure));
    // What was made is unknown: the bag is asked for again, not taken from
    // the event.
    QCOMPARE(bagContents(*client), QStringList{u"old×1"_s});
    QCOMPARE(fixture.nextFrame(), kInventorySync);
    QVERIFY(Probe::inventorySyncPending(*client));
    QVERIFY(!Probe::hasCraftResponseTimer(*client));
}

void TestGameClientCrafting::failureTexts_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("text");
    QTest::newRow("materials kept, no message") << QByteArray(R"({"materials_preserved":true})")
                                                << u"クラフトに失敗しました（材料は失われませんでした）"_s;
    // The server's own message is shown in place of the built-in text.
    QTest::newRow("the server's message") << QByteArray(R"({"message":"炉が冷えています","materials_preserved":false})")
                                          << u"炉が冷えています"_s;
    // The string "true" is not the boolean, so the text makes no promise about the materials.
    QTest::newRow("only true keeps the materials") << QByteArray(R"({"materials_preserved":"true"})")
                                                   << u"クラフトに失敗しました"_s;
}

void TestGameClientCrafting::failureTexts()
{
    QFETCH(QByteArray, payload);
    QFETCH(QString, text);

    Fixture fixture;
    const auto client = connectedClient(fixture);
    QVERIFY(client);
    QVERIFY(startCrafting(fixture, *client));
    // Set by hand, so that the check below shows craft.failed clearing a pending sync with no
    // inventory.state involved.
    Probe::inventorySyncPending(*client) = true;
    QVERIFY(pushEvent(fixture, *client, u"craft.failed"_s, parsedJson(payload)));
    QCOMPARE(client->craftResultMessage(), std::optional(text));
    QVERIFY(client->craftResultIsError());
    QVERIFY(!client->isCrafting());
    QCOMPARE(client->craftResultVersion(), std::int64_t(1));
    QCOMPARE(client->lastError(), std::nullopt);
    QVERIFY(!Probe::inventorySyncPending(*client));
    QVERIFY(!Probe::hasCraftResponseTimer(*client));
}

void TestGameClientCrafting::anUnreadableFailureLeavesTheRequestToItsTimeOut()
{
    Fixture fixture;
    const auto client = connectedClient(fixture);
    QVERIFY(client);
    QVERIFY(startCrafting(fixture, *client));
    // A number as the message makes the event unreadable. Unlike an unreadable completion, this
    // doesn't end the request.
    QVERIFY(pushEvent(fixture, *client, u"craft.failed"_s, parsedJson(R"({"message":5})")));
    QCOMPARE(client->lastError(), std::optional(kReadFailure));
    // Not ended with the waiting text still showing: the time-out ends it.
    QVERIFY(client->isCrafting());
    // No result has been counted yet, and the timer set at the start keeps running.
    QCOMPARE(client->craftResultVersion(), std::int64_t(0));
    QVERIFY(Probe::hasCraftResponseTimer(*client));
    fixture.advance(60s);
    QVERIFY(!client->isCrafting());
    QCOMPARE(client->craftResultMessage(), std::optional(kTimedOut));
}

void TestGameClientCrafting::craftStateReplacesTheRecipes()
{
    Fixture fixture;
    const auto client = connectedClient(fixture);
    QVERIFY(client);
    QVERIFY(pushEvent(fixture, *client, u"craft.state"_s,
                      parsedJson(R"({"recipes":[{"id":"r1","name":"パン"},1,{"id":"r2","name":"剣"}]})")));
    // The list has three entries, but the bare 1 is no object and is skipped, so "r2" ends up at
    // index 1.
    QCOMPARE(client->craftRecipes().size(), 2);
    QCOMPARE(client->craftRecipes().at(1).id, u"r2"_s);

    // A recipe that fails its reader leaves the list as it was.
    QVERIFY(pushEvent(fixture, *client, u"craft.state"_s, parsedJson(R"({"recipes":[{"id":"r3","name":7}]})")));
    QCOMPARE(client->lastError(), std::optional(kReadFailure));
    // The list is swapped only after the whole event has been read, so one bad recipe can't leave
    // it half replaced.
    QCOMPARE(client->craftRecipes().size(), 2);

    // Without recipes in the event the list becomes empty; missing doesn't mean unchanged.
    QVERIFY(pushEvent(fixture, *client, u"craft.state"_s));
    QVERIFY(client->craftRecipes().isEmpty());
}

void TestGameClientCrafting::itemUsedLearnsInOrder()
{
    Fixture fixture;
    // The bag starts with two books. The event states one, and since the same event comes twice, a
    // client that subtracted by itself would end at a different count.
    const auto client = connectedClient(fixture, "{}", {itemJson(u"book"_s, u"recipe"_s, 2)});
    QVERIFY(client);
    const Json used = parsedJson(R"({"item_instance_id":"book","recipe":{"id":"r-bread","name":"パン"},)"
                                 R"("inventory":[{"instance_id":"book","item_id":"b","kind":"recipe","quantity":1}]})");

    // Twice: the recipe is learned once.
    QVERIFY(pushEvent(fixture, *client, u"item.used"_s, used));
    QVERIFY(pushEvent(fixture, *client, u"item.used"_s, used));
    QCOMPARE(client->craftRecipes().size(), 1);
    QCOMPARE(client->craftRecipes().first().id, u"r-bread"_s);
    // The recipe is recorded in two places, the craft list and the character's learned ids, and
    // neither may get a duplicate.
    QCOMPARE(client->character()->learnedRecipeIds, QStringList{u"r-bread"_s});
    // lastError also carries good news: learning messages are shown through it.
    QCOMPARE(client->lastError(), std::optional(u"パンのレシピを習得しました"_s));
    QCOMPARE(bagContents(*client), QStringList{u"book×1"_s});

    // One event may teach several things, and it needs neither an item id nor an inventory.
    QVERIFY(pushEvent(fixture, *client, u"item.used"_s,
                      parsedJson(R"({"ability":{"id":"fire","name":"ファイア"},)"
                                 R"("unlocking_skill":{"id":"lock","name":"開錠","level":2}})")));
    QCOMPARE(client->character()->learnedAbilities.size(), 1);
    QCOMPARE(client->character()->unlockingSkills.size(), 1);
    QCOMPARE(client->character()->unlockingSkills.first().level, std::int64_t(2));
    // The later text wins.
    QCOMPARE(client->lastError(), std::optional(u"開錠Lv.2を習得しました"_s));
}

void TestGameClientCrafting::itemUsedTexts_data()
{
    QTest::addColumn<QByteArray>("payload");
    // An empty optional stands for an event that sets no text at all.
    QTest::addColumn<std::optional<QString>>("text");

    QTest::newRow("an antidote from the bag") << QByteArray(R"({"item_instance_id":"anti"})")
                                              << std::optional(u"解毒アイテムを使いました"_s);
    // The event empties the bag, so the item has to be looked up before the new inventory is
    // applied, or its effect couldn't be known.
    QTest::newRow("the antidote as the bag was before the event")
        << QByteArray(R"({"item_instance_id":"anti","inventory":[]})") << std::optional(u"解毒アイテムを使いました"_s);
    QTest::newRow("a plain potion says nothing") << QByteArray(R"({"item_instance_id":"potion"})")
                                                 << std::optional<QString>();
    // The same antidote, but what was learned takes the place of the antidote text.
    QTest::newRow("an ability") << QByteArray(R"({"item_instance_id":"anti","ability":{"id":"fire","name":"ファイア"}})")
                                << std::optional(u"ファイアを習得しました"_s);
    // A bad ability is dropped silently, in contrast to a bad recipe, which is reported as a read
    // failure in the last row.
    QTest::newRow("an ability with a blank name is ignored")
        << QByteArray(R"({"ability":{"id":"fire","name":" "}})") << std::optional<QString>();
    QTest::newRow("an ability whose id is not text is ignored")
        << QByteArray(R"({"ability":{"id":7,"name":"ファイア"}})") << std::optional<QString>();
    QTest::newRow("a gathering skill") << QByteArray(R"({"collection_skill":{"id":"mining","name":"採掘","level":3}})")
                                       << std::optional(u"採掘Lv.3を習得しました"_s);
    // The read failure is what remains, not the antidote text, although the item id is valid.
    QTest::newRow("a recipe that fails its reader")
        << QByteArray(R"({"item_instance_id":"anti","recipe":{"id":"r","name":5}})")
        << std::optional(kReadFailure);
}

void TestGameClientCrafting::itemUsedTexts()
{
    QFETCH(QByteArray, payload);
    QFETCH(std::optional<QString>, text);

    Fixture fixture;
    // The two consumables differ in their effect: only "anti" cures poison, so only it has a text
    // of its own when used.
    const auto client = connectedClient(
        fixture, "{}",
        {itemJson(u"anti"_s, u"consumable"_s, 1, R"({"cure_poison":true})"),
         itemJson(u"potion"_s, u"consumable"_s, 1, R"({"cp_recovery":20})")});
    QVERIFY(client);
    // Taken after connecting and before the event. An unchanged version proves that nothing was
    // reported, without relying on what lastError held before.
    const std::int64_t errorVersion = client->lastErrorVersion();
    QVERIFY(pushEvent(fixture, *client, u"item.used"_s, parsedJson(payload)));
    if (text)
        QCOMPARE(client->lastError(), text);
    else
        QCOMPARE(client->lastErrorVersion(), errorVersion);
}

// Runs the tests on a core application without a GUI. The moc output is included below because the
// Q_OBJECT class is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(TestGameClientCrafting)
#include "tst_game_client_crafting.moc"
