/*
 * Checks how a GameClient starts, restores, loses and refreshes a session, using a test WebSocket
 * server, scripted HTTP answers and a clock the tests move by hand. A test starts the client
 * either fully connected or with its authentication left unanswered, sends events, and then
 * compares state, notifications, frames and requests. Frames are consumed in order, so the syncs
 * after session.connected must be read before a marker can show that nothing more was sent.
 * Notification spies are set up after the start, so that they count what the tested event causes.
 * The last test repeats connection and drop a hundred times to find timers or sockets that pile
 * up.
 */
#include "features/game/application/game_client_payload.h"
#include "support/await_result.h"
#include "support/fake_web_socket.h"
#include "support/game_session_fixture.h"
#include "support/test_certificates.h"

#include <QSignalSpy>
#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Fixture = test::GameSessionFixture;
using Probe = test::GameClientProbe;

// Frames are compared as whole texts, so the order of the keys and the absence of blanks matter
// here.
QString syncFrame(const QString& type) { return u"{\"type\":\""_s + type + u"\",\"payload\":{}}"_s; }

Json errorPayload(const QString& code, const std::optional<QString>& message)
{
    Json payload = Json::object();
    payload["code"] = json::toJsonText(code);
    // Without a message the key is left out altogether, and the client has to choose a text of its
    // own.
    if (message)
        payload["message"] = json::toJsonText(*message);
    return payload;
}

ChatMessageModel chatLine(const QString& id)
{
    ChatMessageModel message;
    message.messageId = id;
    message.text = u"こんにちは"_s;
    return message;
}

// What every "session.connected" asks for, in this order.
bool nextFramesAreTheSyncs(Fixture& fixture)
{
    // Each call takes one frame, and && keeps them in order. After a mismatch the remaining frames
    // stay unread, so a caller has to stop there.
    return fixture.nextFrame() == syncFrame(u"social.sync"_s) && fixture.nextFrame() == syncFrame(u"quest.sync"_s)
           && fixture.nextFrame() == syncFrame(u"craft.sync"_s);
}

// Starts the client and waits for its authentication; the server does not
// answer it.
bool startUnanswered(Fixture& fixture, GameClient& client)
{
    // This takes the authentication frame off the queue, so the next frame a test reads is the
    // first one sent after the server's answer.
    return fixture.startAndAwaitFirstFrame(client).contains(u"session.authenticate"_s);
}

// A session whose chat holds something of every kind, with the direct
// channel shown.
void fillChat(GameClient& client)
{
    // The probe hands out references to the client's own state, so these writes bypass its events
    // and send no frames.
    ChatHistoryStore& histories = Probe::chatHistories(client);
    histories.insert(u"location:loc-1"_s, {chatLine(u"m1"_s)});
    histories.insert(u"direct:player-2"_s, {chatLine(u"m2"_s)});
    histories.markUnread(u"direct:player-2"_s);
    Probe::chatMessages(client) = {chatLine(u"m2"_s)};
    Probe::directChats(client) = {DirectChatConversationModel{{MemberModel{.playerId = u"player-2"_s}}}};
    Probe::selectedDirectChatId(client) = u"player-2"_s;
    Probe::selectedChatChannel(client) = ChatChannel::direct;
    Probe::selectedFriendPlayerId(client) = u"friend-1"_s;
    Probe::selectedLinkStoneId(client) = u"stone-1"_s;
    // Any time will do, as long as the value is set and its reset to empty can be seen.
    Probe::locationChatStartedAt(client) = Instant::fromMilliseconds(1);
}

} // namespace

// "session.connected", "error", the end of a session by the server, and
// the routing of types the client does not know.
class TestGameClientSessionEvents : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sessionConnectedRestoresTheSession();
    void errors_data();
    void errors();
    void theEndOfTheSessionIsFinal();
    void sessionConnectedInTheBackground();
    void unknownTypesOnlyNotify_data();
    void unknownTypesOnlyNotify();
    void aMalformedSessionConnectedStillSynchronises_data();
    void aMalformedSessionConnectedStillSynchronises();
    void refreshLocationsReplacesTheListQuietly();
    void aHundredDropsAfterSessionConnected();
};

void TestGameClientSessionEvents::sessionConnectedRestoresTheSession()
{
    Fixture fixture;
    const auto client = fixture.makeClient();
    QVERIFY(startUnanswered(fixture, *client));
    fillChat(*client);
    // Created after the start, so the notifications of starting up are not counted.
    QSignalSpy changed(client.get(), &GameClient::changed);
    // Remembers the address of the list's storage to recognise when the client has put a fetched
    // list in its place, even if the entries are equal. The pointer is compared and never read
    // through.
    const LocationModel* startList = client->locations().constData();

    // The 55 differs from the 10 the character starts with, so a copy that was not updated is
    // noticed below.
    fixture.sendEvent(u"session.connected"_s,
                      Fixture::connectedPayload(u"loc-2"_s, {}, Fixture::characterJson(u"char-1"_s, u"player-1"_s,
                                                                                       u"loc-2"_s, 55)));
    QVERIFY(nextFramesAreTheSyncs(fixture));
    QCOMPARE(client->connectionStatus(), ConnectionStatus::connected);
    // One notification for the event, one for the location list it fetches.
    QTRY_VERIFY(client->locations().constData() != startList);
    // The wait above ends only once the fetched list is in place, so both notifications are due by
    // now; a third would mean that one change was announced twice.
    QCOMPARE(changed.size(), 2);

    QCOMPARE(client->character()->cp, 55);
    // The character is held by the client, by the session and in the session's list. All three
    // must agree after the event, and the list entry is replaced, not added a second time.
    QCOMPARE(client->session()->character->cp, 55);
    QCOMPARE(client->session()->characters.size(), 1);
    QCOMPARE(client->session()->characters.first().cp, 55);

    // The chat starts empty; the friend and link stone choices stay.
    QVERIFY(Probe::chatHistories(*client).isEmpty());
    QVERIFY(Probe::unreadChatKeys(*client).isEmpty());
    QVERIFY(client->chatMessages().isEmpty());
    QVERIFY(client->directChats().isEmpty());
    QCOMPARE(client->selectedDirectChatId(), std::nullopt);
    // fillChat had chosen the direct channel, whose conversation no longer exists after the reset.
    QCOMPARE(client->selectedChatChannel(), ChatChannel::location);
    QCOMPARE(Probe::locationChatStartedAt(*client), std::nullopt);
    QCOMPARE(client->selectedFriendPlayerId(), std::optional(u"friend-1"_s));
    QCOMPARE(client->selectedLinkStoneId(), std::optional(u"stone-1"_s));

    // The locations were fetched again, and the connection time-out is over.
    QCOMPARE(fixture.http().requests().size(), 2);
    QCOMPARE(fixture.http().requests().last().target, QByteArray("/api/v1/locations"));
    // Two minutes pass in steps of one second, so that timers set by other timers also get their
    // turn. A connection time-out still running would report the session as lost.
    fixture.advance(120s, 1s);
    QVERIFY(fixture.sessionLostTimes.isEmpty());
    QCOMPARE(Probe::reconnectDelay(*client), 1s);
    QVERIFY(fixture.nextFrameIsMarker(*client));
}

void TestGameClientSessionEvents::errors_data()
{
    // Says whether the session is connected before the error arrives, because the same code can
    // have a different effect while connecting.
    QTest::addColumn<bool>("connectedFirst");
    QTest::addColumn<QString>("code");
    QTest::addColumn<std::optional<QString>>("message");
    QTest::addColumn<bool>("ends");
    QTest::addColumn<QString>("shown");

    const QString lost = u"サーバーとの通信が切断されました"_s;
    // With no message from the server, the client's own text about the lost connection is shown.
    QTest::newRow("idle while connected") << true << u"session_idle_timeout"_s << std::optional<QString>() << true
                                          << lost;
    QTest::newRow("idle, with a message") << true << u"session_idle_timeout"_s
                                          << std::optional(u"放置されたため切断しました"_s) << true
                                          << u"放置されたため切断しました"_s;
    QTest::newRow("invalid session while connecting") << false << u"invalid_session"_s << std::optional<QString>()
                                                      << true << lost;
    // Once connected, invalid_session is shown as an ordinary error and the session goes on; the
    // row before it ends the session with the same code.
    QTest::newRow("invalid session while connected") << true << u"invalid_session"_s
                                                     << std::optional(u"セッションが無効です"_s) << false
                                                     << u"セッションが無効です"_s;
    // A code that does not end the session gets the general server error text when it brings no
    // message.
    QTest::newRow("another code without a message") << true << u"room_full"_s << std::optional<QString>() << false
                                                    << u"サーバーエラーが発生しました"_s;
}

void TestGameClientSessionEvents::errors()
{
    QFETCH(bool, connectedFirst);
    QFETCH(QString, code);
    QFETCH(std::optional<QString>, message);
    QFETCH(bool, ends);
    QFETCH(QString, shown);

    Fixture fixture;
    const auto client = fixture.makeClient();
    QVERIFY(connectedFirst ? fixture.connect(*client) : startUnanswered(fixture, *client));
    // Depends on the row: connected, or still on the way there. An error that does not end the
    // session must leave either one as it is.
    const ConnectionStatus before = client->connectionStatus();
    QStringList happenings;
    // Both callbacks write to one list, which records their order as well as their number.
    connect(client.get(), &GameClient::changed, this, [&happenings] { happenings.append(u"changed"_s); });
    fixture.onLost = [&happenings] { happenings.append(u"lost"_s); };

    fixture.sendEvent(u"error"_s, errorPayload(code, message));
    QTRY_VERIFY(!happenings.isEmpty());
    QCOMPARE(client->lastError(), std::optional(shown));
    if (ends) {
        // The client announces its changed state first and reports the loss afterwards, each of
        // them once.
        QCOMPARE(happenings, (QStringList{u"changed"_s, u"lost"_s}));
        QCOMPARE(client->session(), std::nullopt);
        QCOMPARE(client->connectionStatus(), ConnectionStatus::disconnected);
        // The socket closes while the event loop runs, so the server may see it go some time after
        // the client has given up the session.
        QTRY_COMPARE(fixture.webSockets().clientCount(), 0);
    } else {
        QCOMPARE(happenings, QStringList{u"changed"_s});
        QVERIFY(client->session());
        QCOMPARE(client->connectionStatus(), before);
        QVERIFY(fixture.nextFrameIsMarker(*client));
    }
}

void TestGameClientSessionEvents::theEndOfTheSessionIsFinal()
{
    Fixture fixture;
    const auto client = fixture.makeClient();
    QVERIFY(fixture.connect(*client));
    fixture.sendEvent(u"error"_s, errorPayload(u"session_idle_timeout"_s, u"一度目"_s));
    // The second error is sent without waiting for the first to take effect. It must neither
    // replace the first message nor report the loss again.
    fixture.sendEvent(u"error"_s, errorPayload(u"session_idle_timeout"_s, u"二度目"_s));
    QTRY_COMPARE(fixture.sessionLostTimes.size(), 1);
    QTRY_COMPARE(fixture.webSockets().clientCount(), 0);
    QCOMPARE(client->lastError(), std::optional(u"一度目"_s));
    QSignalSpy changed(client.get(), &GameClient::changed);
    // The baseline for the calls below, none of which may lead to another HTTP request.
    const qsizetype requests = fixture.http().requests().size();

    // Ten minutes give a forgotten reconnect or time-out timer ample time to fire.
    fixture.advance(600s, 1s);
    // The report carries the current socket generation, so it is not an outdated one that the
    // client could drop for that reason.
    Probe::reportClosed(*client, u"切断"_s, Probe::socketGeneration(*client));
    client->setAppBackgrounded(true);
    client->setAppBackgrounded(false);
    client->syncQuests();
    client->sendChat(u"まだいますか"_s);
    Probe::send(*client, event_payload::command(u"test.marker"_s));
    // Starting again still completes with a value, but the counts below show that it opens no
    // connection and makes no request.
    QVERIFY(test::awaitResult(client->start()).hasValue());
    Fixture::drainEvents();

    QCOMPARE(changed.size(), 0);
    QCOMPARE(fixture.webSockets().clientLogs().size(), 1);
    // The four texts are the authentication and the three syncs; the quest sync, the chat line and
    // the marker sent after the end never reached the server.
    QCOMPARE(fixture.webSockets().clientLogs().first().texts.size(), 4);
    QCOMPARE(fixture.http().requests().size(), requests);
    QCOMPARE(fixture.sessionLostTimes.size(), 1);
    QCOMPARE(client->connectionStatus(), ConnectionStatus::disconnected);
    // No timer may be left on the clock once the session is over.
    QCOMPARE(fixture.clock().pendingCount(), 0);
}

void TestGameClientSessionEvents::sessionConnectedInTheBackground()
{
    Fixture fixture;
    const auto client = fixture.makeClient();
    QVERIFY(startUnanswered(fixture, *client));
    // The app goes to the background between the authentication and the answer, so
    // session.connected arrives while sending and fetching are held back.
    client->setAppBackgrounded(true);

    fixture.sendEvent(u"session.connected"_s, Fixture::connectedPayload());
    QTRY_COMPARE(client->connectionStatus(), ConnectionStatus::connected);
    // The location fetch is remembered instead of made: the single request so far is the one from
    // the start.
    QVERIFY(Probe::locationsRefreshPending(*client));
    QCOMPARE(fixture.http().requests().size(), 1);

    // Back in the foreground the dropped syncs go out, once, and the list
    // is fetched once.
    client->setAppBackgrounded(false);
    QVERIFY(nextFramesAreTheSyncs(fixture));
    QVERIFY(fixture.nextFrameIsMarker(*client));
    QTRY_COMPARE(fixture.http().requests().size(), 2);
    QVERIFY(!Probe::locationsRefreshPending(*client));
    // A second round through the background must find nothing left to catch up on, so the marker
    // is the next frame.
    client->setAppBackgrounded(true);
    client->setAppBackgrounded(false);
    QVERIFY(fixture.nextFrameIsMarker(*client));
}

void TestGameClientSessionEvents::unknownTypesOnlyNotify_data()
{
    QTest::addColumn<QString>("type");
    QTest::newRow("unknown") << u"foo.bar"_s;
    // Event types are matched with exact case.
    QTest::newRow("another case") << u"Session.Connected"_s;
    // The leading blank is not trimmed, so this does not count as an error event.
    QTest::newRow("blanks around") << u" error"_s;
}

void TestGameClientSessionEvents::unknownTypesOnlyNotify()
{
    QFETCH(QString, type);

    Fixture fixture;
    const auto client = fixture.makeClient();
    QVERIFY(fixture.connect(*client));
    QSignalSpy changed(client.get(), &GameClient::changed);
    // The version would reveal an error being set even if its text were the same as before.
    const std::int64_t version = client->lastErrorVersion();

    // This payload would end the session under the type "error", so a type matched too loosely
    // could not go unnoticed.
    fixture.sendEvent(type, errorPayload(u"session_idle_timeout"_s, std::nullopt));
    QTRY_COMPARE(changed.size(), 1);
    QCOMPARE(client->lastErrorVersion(), version);
    QCOMPARE(client->connectionStatus(), ConnectionStatus::connected);
    QVERIFY(client->session());
    QVERIFY(fixture.nextFrameIsMarker(*client));
    // Checked again after the marker's round trip, in case a second notification came late.
    QCOMPARE(changed.size(), 1);
}

void TestGameClientSessionEvents::aMalformedSessionConnectedStillSynchronises_data()
{
    QTest::addColumn<QByteArray>("payload");
    // A readable character whose cp is 77. In the first two rows it sits beside a bad field, so a
    // client applying the payload piece by piece would show 77 instead of 10.
    const QByteArray character = R"("character":{"id":"char-1","player_id":"player-1","name":"アリス","cp":77})";
    QTest::newRow("room is a list") << QByteArray(R"({"current_room":[],)" + character + "}");
    QTest::newRow("test gold flag is a text")
        << QByteArray(R"({"allow_test_gold":"yes","current_room":{"location_id":"loc-2"},)" + character + "}");
    // The room is an empty object and passes; the numeric id is what makes the character
    // unreadable.
    QTest::newRow("character does not read") << QByteArray(R"({"current_room":{},"character":{"id":5}})");
}

void TestGameClientSessionEvents::aMalformedSessionConnectedStillSynchronises()
{
    QFETCH(QByteArray, payload);

    Fixture fixture;
    const auto client = fixture.makeClient();
    QVERIFY(startUnanswered(fixture, *client));
    fillChat(*client);
    QSignalSpy changed(client.get(), &GameClient::changed);
    const LocationModel* startList = client->locations().constData();

    fixture.sendEvent(u"session.connected"_s, json::parse(QByteArrayView(payload)));
    QVERIFY(nextFramesAreTheSyncs(fixture));
    QTRY_VERIFY(client->locations().constData() != startList);
    // A payload that fails causes no notification of its own: as in the good case there is one for
    // the event and one for the fetched list.
    QCOMPARE(changed.size(), 2);
    QCOMPARE(client->lastError(), std::optional(u"イベントを読み込めませんでした"_s));
    QCOMPARE(client->connectionStatus(), ConnectionStatus::connected);
    // The chat is cleared although the payload was refused, so this step does not depend on
    // reading it.
    QVERIFY(client->chatMessages().isEmpty());
    QVERIFY(Probe::chatHistories(*client).isEmpty());
    // Nothing of the payload was applied.
    QCOMPARE(client->character()->cp, 10);
    QCOMPARE(client->session()->character->cp, 10);
    QVERIFY(fixture.nextFrameIsMarker(*client));
}

void TestGameClientSessionEvents::refreshLocationsReplacesTheListQuietly()
{
    Fixture fixture;
    const auto client = fixture.makeClient();
    QVERIFY(fixture.connect(*client));
    // Connecting fetches the list as well. Waiting for that request keeps it from taking the
    // answer scripted below.
    QTRY_COMPARE(fixture.http().requests().size(), 2);
    QSignalSpy changed(client.get(), &GameClient::changed);
    const std::int64_t version = client->lastErrorVersion();

    fixture.http().answer("GET", "/api/v1/locations",
                          test::ScriptedAnswer::json(200, R"({"locations":[
        {"id":"loc-3","name":"港町","description":"","targets":[]},
        {"id":"loc-1","name":"始まりの村・改","description":"","targets":[]}]})"));
    QVERIFY(test::awaitResult(client->refreshLocations()).hasValue());
    QCOMPARE(changed.size(), 1);
    QCOMPARE(client->locations().size(), 2);
    // The current location is updated from the entry with the same id, although loc-1 has moved to
    // the second place in the list.
    QCOMPARE(client->location()->name, u"始まりの村・改"_s);

    // Failures and empty lists change nothing and say nothing.
    const QList<QByteArray> bodies{R"({"message":"メンテナンス中"})", R"({"locations":[]})", "<html>"};
    // Paired by index with the bodies: a 503 with a message, a 200 with an empty list, and a 200
    // whose body is not JSON.
    const QList<int> statuses{503, 200, 200};
    for (qsizetype i = 0; i < bodies.size(); ++i) {
        fixture.http().answer("GET", "/api/v1/locations", test::ScriptedAnswer::json(statuses[i], bodies[i]));
        // The refresh completes with a value even when the fetch fails, so its result does not
        // tell whether the list was replaced.
        QVERIFY(test::awaitResult(client->refreshLocations()).hasValue());
    }
    QCOMPARE(changed.size(), 1);
    QCOMPARE(client->locations().size(), 2);
    QCOMPARE(client->lastErrorVersion(), version);

    // A location missing from the new list stays as it was.
    fixture.http().answer("GET", "/api/v1/locations",
                          test::ScriptedAnswer::json(200, R"({"locations":[
        {"id":"loc-9","name":"遠い島","description":"","targets":[]}]})"));
    QVERIFY(test::awaitResult(client->refreshLocations()).hasValue());
    QCOMPARE(client->locations().size(), 1);
    // The list now holds loc-9 alone, and the player still stands in loc-1 under the name from the
    // earlier refresh.
    QCOMPARE(client->location()->name, u"始まりの村・改"_s);
}

// Over a second: a hundred real TLS WebSocket connections, each one handshake
// and a session's first frames; fewer would not show a timer or socket piling up.
void TestGameClientSessionEvents::aHundredDropsAfterSessionConnected()
{
    Fixture fixture;
    // Wraps the platform's real connector to count the sockets alive at the same time; the client
    // gets it through the set-up below.
    test::LiveWebSocketCounter counter(platformWebSocketConnector(fixture.clock(), test::trustingSslConfiguration()));
    Fixture::ClientSetup setup;
    setup.connector = counter.connector();
    const auto client = fixture.makeClient(setup);
    test::WssTestServer& server = fixture.webSockets();
    int drops = 0;
    int mostServerClients = 0;
    connect(&server, &test::WssTestServer::clientConnected, this,
            [&] { mostServerClients = std::max(mostServerClients, server.clientCount()); });
    // Plays the server's part: it answers each authentication, then cuts the connection on
    // craft.sync. That is the last of the three syncs, so every dropped session has sent all of
    // its first frames. After 100 drops the condition fails and the next connection stays up.
    server.replyHook = [&](int index, const QString& text) {
        if (text.contains(u"session.authenticate"_s)) {
            server.sendTextTo(index, Fixture::eventText(u"session.connected"_s, Fixture::connectedPayload(),
                                                        Json::object(), u"connected"_s, fixture.clock().now()));
        } else if (text == syncFrame(u"craft.sync"_s) && drops < 100) {
            ++drops;
            server.abortClients();
        }
    };

    client->start();
    int mostTimers = 0;
    for (int drop = 1; drop <= 100; ++drop) {
        // This wait is in real milliseconds, because the network runs in real time, while the
        // client's own timers move when the fixture's clock is advanced.
        QVERIFY2(ov::test::waitFor([&] { return Probe::hasReconnectScheduled(*client); }, 10'000),
                 qPrintable(u"drop %1 was not noticed"_s.arg(drop)));
        QCOMPARE(client->connectionStatus(), ConnectionStatus::reconnecting);
        QVERIFY(client->chatMessages().isEmpty());
        // The time-outs of what is still under way when the drop is noticed
        // (the cut socket's close, an answer on its way) end as the loop runs
        // on, later on a loaded machine; timers that stay are the fault.
        (void)ov::test::waitFor([&] { return fixture.clock().pendingCount() <= 3; }, 2'000);
        mostTimers = std::max(mostTimers, fixture.clock().pendingCount());
        // The reconnect must come after exactly 1 s: at 999 ms it is still scheduled, and one more
        // millisecond sets it off. This holds for all 100 rounds, so the delay must return to 1 s
        // after each successful connection and not grow.
        fixture.clock().advance(999ms);
        Fixture::drainEvents();
        QVERIFY(Probe::hasReconnectScheduled(*client));
        fixture.clock().advance(1ms);
        QVERIFY(!Probe::hasReconnectScheduled(*client));
    }
    QTRY_COMPARE(client->connectionStatus(), ConnectionStatus::connected);

    // A hundred dropped connections and the one that stays.
    QCOMPARE(server.clientLogs().size(), 101);
    // The first log's authentication text serves as the model, so every later connection must send
    // exactly the same one. The check after the loop makes sure that it is an authentication at
    // all.
    const QStringList session{server.clientLogs().first().texts.first(), syncFrame(u"social.sync"_s),
                              syncFrame(u"quest.sync"_s), syncFrame(u"craft.sync"_s)};
    // The last connection may still be sending its syncs, so each log is given time to fill.
    for (const test::WssTestServer::ClientLog& log : server.clientLogs())
        QTRY_COMPARE(log.texts, session);
    QVERIFY(session.first().contains(u"session.authenticate"_s));
    QVERIFY(fixture.sessionLostTimes.isEmpty());
    // A new socket may be opened only after the old one is gone, seen here from the client's side
    // and in the next line from the server's.
    QVERIFY(counter.mostLive() <= 1);
    QVERIFY(mostServerClients <= 1);
    QVERIFY(mostTimers <= 3);
    QVERIFY(client->chatMessages().isEmpty());
}

QTEST_GUILESS_MAIN(TestGameClientSessionEvents)
#include "tst_game_client_session_events.moc"
