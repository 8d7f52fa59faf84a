/*
 * Drives the client through connecting, dropping, backgrounding and disposal, and checks when it
 * tries again, what it reports and when it gives the session up as lost. Most tests use
 * FakeSocketSession, where a script decides how each attempt ends and time moves only when the
 * fixture's clock is advanced. Two tests talk to the fixture's own socket server over TLS, and
 * there real waiting for network events alternates with steps of the virtual clock. The severity
 * test never connects. Results of an attempt reach the client through the event loop, so events
 * are drained before its state is checked.
 */
#include "support/await_result.h"
#include "support/fake_web_socket.h"
#include "support/game_session_fixture.h"
#include "support/test_certificates.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Attempt = test::FakeWebSocketConnector::Attempt;

QString lostText() { return u"サーバーとの通信が切断されました"_s; }

// Whole seconds, cut off and not rounded: a gap of 59.9 s gives 59, so a comparison with 60 fails
// if the event came even slightly early.
std::int64_t secondsBetween(Instant from, Instant to)
{
    return (to.microsecondsSinceEpoch() - from.microsecondsSinceEpoch()) / 1'000'000;
}

// A fixture whose client connects through a scripted fake connector; the
// REST side still runs over TLS.
struct FakeSocketSession {
    // The order of the members matters. The connector takes the fixture's clock and the client
    // uses both, so the client is destroyed first and the fixture last.
    test::GameSessionFixture fixture;
    test::FakeWebSocketConnector connector{&fixture.clock()};
    std::unique_ptr<GameClient> client;

    // The listed attempts are used up in order, and the fallback decides each one after them. An
    // empty list with Attempt::refuse therefore means a server that can never be reached.
    explicit FakeSocketSession(QList<Attempt> attempts = {}, Attempt fallback = Attempt::open)
    {
        connector.script(std::move(attempts));
        connector.fallback = fallback;
        test::GameSessionFixture::ClientSetup setup;
        setup.connector = connector.connector();
        client = fixture.makeClient(setup);
    }

    // Starts and waits for the first attempt.
    bool start()
    {
        // The REST calls before the first attempt run over real TLS, so this waits in real time,
        // up to ten seconds, without moving the virtual clock. Draining afterwards lets the client
        // handle the outcome of that attempt before the test looks at it.
        client->start();
        if (!ov::test::waitFor([this] { return connector.attemptCount() > 0; }, 10'000))
            return false;
        test::GameSessionFixture::drainEvents();
        return true;
    }
};

} // namespace

// The connection machinery on a fake connector and virtual time: back-off,
// time-out, background and foreground, generations, and re-entry.
class TestGameClientConnection : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reconnectsWithBackOffAndLosesTheSessionAfterSixtySeconds();
    void eachConnectionAuthenticatesFirst();
    void closesThatChangeNothing();
    void aCloseInTheBackgroundWaitsForTheForeground();
    void theBackgroundKeepsTheSocketButSendsNothing();
    void theForegroundRearmsAnUnansweredAuthentication();
    void lateResultsOfAnOldAttemptAreIgnored();
    void anAttemptNoLongerWantedIsGivenUp();
    void anUnansweredHandshakeGoesWithTheSession();
    void anOldConnectionGetsTwoSecondsToClose();
    void disposeEndsEverything();
    void disposeInsideCallbacks();
    void severityFollowsTheWording_data();
    void severityFollowsTheWording();
    void aHundredDropsInARow();
};

void TestGameClientConnection::reconnectsWithBackOffAndLosesTheSessionAfterSixtySeconds()
{
    FakeSocketSession session({}, Attempt::refuse);
    QVERIFY(session.start());
    const Instant first = session.connector.attemptTime(0);
    QCOMPARE(session.client->connectionStatus(), ConnectionStatus::reconnecting);
    QCOMPARE(session.client->lastError(), std::optional(u"サーバーへ接続できませんでした"_s));

    // One second short of the limit nothing may be reported. Splitting the minute into 59 s and 1
    // s pins the loss to the sixtieth second.
    session.fixture.advance(59s);
    QVERIFY(session.fixture.sessionLostTimes.isEmpty());
    session.fixture.advance(1s);
    QCOMPARE(session.fixture.sessionLostTimes.size(), 1);
    QCOMPARE(secondsBetween(first, session.fixture.sessionLostTimes.first()), 60);

    // The loss is reported once, even if the server stays unreachable for long afterwards.
    session.fixture.advance(200s);
    QCOMPARE(session.fixture.sessionLostTimes.size(), 1);
    const QList<std::int64_t> attempts = session.connector.attemptSeconds(first);
    // The waits are 1, 2, 4 and 8 s and then stay at 8 s, which gives 0, 1, 3, 7, 15, 23 and so
    // on. A refusal takes no virtual time, so the sums are exact.
    QCOMPARE(attempts.mid(0, 9), (QList<std::int64_t>{0, 1, 3, 7, 15, 23, 31, 39, 47}));
    // After 260 s of failed attempts the timers must not have piled up.
    QVERIFY(session.fixture.clock().pendingCount() <= 2);
}

void TestGameClientConnection::eachConnectionAuthenticatesFirst()
{
    FakeSocketSession session({Attempt::open});
    QVERIFY(session.start());
    const auto connection = session.connector.connection(0);
    QCOMPARE(connection->sentTexts().size(), 1);
    // Comparing the start of the text also fixes the order of the keys: the type has to come
    // first.
    QVERIFY(connection->sentTexts().first().startsWith(u"{\"type\":\"session.authenticate\""_s));
    QCOMPARE(connection->uri().path(), u"/ws"_s);
    QCOMPARE(connection->uri().scheme(), u"wss"_s);

    // Until the server confirms the session, each drop doubles the wait.
    connection->end();
    // This is the wait for the next drop, not the one now running. The reconnect after this first
    // drop is already set for 1 s, which is why advancing by one second is enough below.
    QCOMPARE(test::GameClientProbe::reconnectDelay(*session.client), 2s);
    session.fixture.advance(1s);
    QCOMPARE(session.connector.attemptCount(), 2);
    QCOMPARE(session.connector.connection(1)->sentTexts().size(), 1);
}

void TestGameClientConnection::closesThatChangeNothing()
{
    FakeSocketSession session({Attempt::refuse});
    QVERIFY(session.start());
    // The refused first attempt leaves exactly the state this test needs: no socket, and a
    // reconnect due in 1 s.
    QVERIFY(test::GameClientProbe::hasReconnectScheduled(*session.client));
    QSignalSpy changed(session.client.get(), &GameClient::changed);
    // The version moves even when the same text is set again, so an unchanged version shows that
    // no error was set at all, which comparing the texts could not.
    const std::int64_t version = session.client->lastErrorVersion();

    // No socket held and a reconnect already waiting.
    test::GameClientProbe::reportClosed(*session.client, lostText());
    // A close of an attempt that is no longer the current one.
    test::GameClientProbe::reportClosed(*session.client, lostText(),
                                        test::GameClientProbe::socketGeneration(*session.client) - 1);
    QCOMPARE(changed.size(), 0);
    QCOMPARE(session.client->lastErrorVersion(), version);
    // A close that counted as another drop would have doubled this to 4 s.
    QCOMPARE(test::GameClientProbe::reconnectDelay(*session.client), 2s);

    // The reconnect that was already waiting still comes at its original time, neither cancelled
    // nor pushed back.
    session.fixture.advance(1s);
    QCOMPARE(session.connector.attemptCount(), 2);
}

void TestGameClientConnection::aCloseInTheBackgroundWaitsForTheForeground()
{
    FakeSocketSession session;
    QVERIFY(session.start());
    session.client->setAppBackgrounded(true);
    QSignalSpy changed(session.client.get(), &GameClient::changed);

    session.connector.connection(0)->end(std::make_exception_ptr(WebSocketError("reset")));
    // Status and error text change together under a single notification.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(session.client->connectionStatus(), ConnectionStatus::reconnecting);
    QCOMPARE(session.client->lastError(), std::optional(lostText()));
    // With neither timer running, the 120 s below pass without an attempt and without a lost
    // session, although that is twice the limit of the foreground.
    QVERIFY(!test::GameClientProbe::hasReconnectScheduled(*session.client));
    QVERIFY(!test::GameClientProbe::hasConnectionTimer(*session.client));

    session.fixture.advance(120s);
    QCOMPARE(session.connector.attemptCount(), 1);
    QVERIFY(session.fixture.sessionLostTimes.isEmpty());

    // The foreground reconnects at once, with the back-off back at 1 s.
    session.connector.script({Attempt::refuse});
    const Instant back = session.fixture.clock().now();
    session.client->setAppBackgrounded(false);
    test::GameSessionFixture::drainEvents();
    QCOMPARE(session.connector.attemptCount(), 2);
    QCOMPARE(session.connector.attemptTime(1), back);
    session.fixture.advance(1s);
    QCOMPARE(session.connector.attemptCount(), 3);
}

void TestGameClientConnection::theBackgroundKeepsTheSocketButSendsNothing()
{
    FakeSocketSession session;
    QVERIFY(session.start());
    const auto connection = session.connector.connection(0);
    session.client->setAppBackgrounded(true);
    QSignalSpy changed(session.client.get(), &GameClient::changed);

    connection->receive(test::GameSessionFixture::eventText(u"foo.bar"_s, Json::object(), Json::object(), u"e1"_s,
                                                            session.fixture.clock().now()));
    QCOMPARE(changed.size(), 1); // still handled
    // Dropped, not queued. After the return to the foreground the connection has two texts, the
    // authentication and the later message, where a queued one would make three.
    test::GameClientProbe::send(*session.client, Json::object({{"type", "x"}, {"payload", Json::object()}}));
    QCOMPARE(connection->sentTexts().size(), 1); // the authentication only
    QVERIFY(connection->isOpen());

    session.client->setAppBackgrounded(false);
    test::GameSessionFixture::drainEvents();
    // The socket is still open, so coming back must not start a second attempt.
    QCOMPARE(session.connector.attemptCount(), 1);
    test::GameClientProbe::send(*session.client, Json::object({{"type", "x"}, {"payload", Json::object()}}));
    QCOMPARE(connection->sentTexts().size(), 2);
}

// The return to the foreground at 20 s starts a full new minute, so the session is lost at 20 + 60
// = 80 s. Had the first timer simply run on, the loss would have come at 60 s, inside the 59 s
// step that leads up to 79 s.
void TestGameClientConnection::theForegroundRearmsAnUnansweredAuthentication()
{
    FakeSocketSession session;
    QVERIFY(session.start());
    const Instant first = session.connector.attemptTime(0);
    session.fixture.advance(10s);
    session.client->setAppBackgrounded(true);
    session.fixture.advance(10s);
    session.client->setAppBackgrounded(false);
    QVERIFY(test::GameClientProbe::hasConnectionTimer(*session.client));

    session.fixture.advance(59s);
    QVERIFY(session.fixture.sessionLostTimes.isEmpty());
    session.fixture.advance(1s);
    QCOMPARE(session.fixture.sessionLostTimes.size(), 1);
    QCOMPARE(secondsBetween(first, session.fixture.sessionLostTimes.first()), 80);
    // The socket was open the whole time and only the answer was missing, so the loss comes
    // without any further attempt.
    QCOMPARE(session.connector.attemptCount(), 1);
}

void TestGameClientConnection::lateResultsOfAnOldAttemptAreIgnored()
{
    // The first attempt opens while the window is in the background, and the
    // foreground starts a second one before that result is read.
    FakeSocketSession session({Attempt::hang, Attempt::hang});
    test::LiveWebSocketCounter counter(session.connector.connector());
    // The client made by the session is replaced before it has started, so none of the scripted
    // attempts is used up. The new one connects through the counter, which wraps the same fake
    // connector and can tell how many connections are still alive.
    session.client.reset();
    test::GameSessionFixture::ClientSetup setup;
    setup.connector = counter.connector();
    session.client = session.fixture.makeClient(setup);
    QVERIFY(session.start());
    session.client->setAppBackgrounded(true);
    // The result is ready now, but events are not drained until the second attempt is under way.
    // That gap is what makes the result a late one.
    session.connector.openHung(0);
    session.client->setAppBackgrounded(false);
    QCOMPARE(session.connector.attemptCount(), 2);
    QSignalSpy changed(session.client.get(), &GameClient::changed);

    // The old attempt's connection is closed unused.
    test::GameSessionFixture::drainEvents();
    QVERIFY(session.connector.connection(0)->closeRequested());
    QVERIFY(!session.connector.connection(0)->hasListener());
    QVERIFY(session.connector.connection(0)->sentTexts().isEmpty());
    QCOMPARE(changed.size(), 0);
    session.connector.openHung(1);
    test::GameSessionFixture::drainEvents();
    QVERIFY(test::GameClientProbe::holdsSocket(*session.client));
    // The unused connection has been let go and only the second is left.
    QCOMPARE(counter.live(), 1);
    changed.clear();

    // Its frames and its end reach nobody.
    session.connector.connection(0)->receive(u"[1]"_s);
    session.connector.connection(0)->end();
    QCOMPARE(changed.size(), 0);
    // Still just the authentication: neither the old frame nor the old end made the client send
    // anything on the new connection.
    QCOMPARE(session.connector.connection(1)->sentTexts().size(), 1);
    QVERIFY(session.connector.connection(1)->isOpen());
}

void TestGameClientConnection::anAttemptNoLongerWantedIsGivenUp()
{
    FakeSocketSession session({Attempt::hang, Attempt::hang});
    // Started by hand and not through the helper, because the pending result of start() is checked
    // below.
    const Pending<void> started = session.client->start();
    QVERIFY(ov::test::waitFor([&session] { return session.connector.attemptCount() == 1; }, 10'000));

    // A new attempt gives up the one under way, and the start that waited
    // for it is over.
    test::GameClientProbe::connectAgain(*session.client);
    QCOMPARE(session.connector.attemptCount(), 2);
    QVERIFY(session.connector.gaveUp(0));
    QVERIFY(!session.connector.gaveUp(1));
    // The wait ends with a value, not an error, although the attempt it stood for never opened.
    QVERIFY(test::awaitResult(started).hasValue());

    // So does the end of the client.
    session.client->dispose();
    QVERIFY(session.connector.gaveUp(1));
}

// Over real TLS, on the session's clock: a server that takes the upgrade and
// never answers it. The shell ends a session that is lost, and the
// connection still waiting for its answer goes with it.
void TestGameClientConnection::anUnansweredHandshakeGoesWithTheSession()
{
    test::GameSessionFixture fixture;
    fixture.webSockets().stallUpgrades(1);
    const auto client = fixture.makeClient();
    // Disposing inside the callback plays the part of the shell. The lambda holds the client by
    // reference, which works because the client is complete before it starts and before the
    // callback can run.
    fixture.onLost = [&client] { client->dispose(); };
    client->start();
    // The upgrade travels over a real socket, so it is awaited in real time. The clock may move
    // only after the server holds the stalled request, or the minute could pass without any
    // handshake to test.
    QTRY_COMPARE(fixture.webSockets().openStalledUpgrades(), 1);

    fixture.advance(59s);
    QVERIFY(fixture.sessionLostTimes.isEmpty());
    QCOMPARE(fixture.webSockets().openStalledUpgrades(), 1);
    fixture.advance(1s);
    QCOMPARE(fixture.sessionLostTimes.size(), 1);
    // The server notices the closed connection only through network events, hence another wait in
    // real time.
    QTRY_COMPARE(fixture.webSockets().openStalledUpgrades(), 0);
}

void TestGameClientConnection::anOldConnectionGetsTwoSecondsToClose()
{
    FakeSocketSession session;
    QVERIFY(session.start());
    const auto old = session.connector.connection(0);
    // The fake now holds back the end of a close that was asked for, so only the client's own time
    // limit can finish it.
    old->holdCloses = true;

    test::GameClientProbe::connectAgain(*session.client);
    QVERIFY(old->closeRequested());
    session.fixture.advance(1900ms);
    QCOMPARE(session.connector.attemptCount(), 1); // never two connections at once
    // 1900 ms + 100 ms = 2 s. In this same step the old connection is aborted and the new attempt
    // starts, with no back-off added in between.
    session.fixture.advance(100ms);
    QVERIFY(old->wasAborted());
    QCOMPARE(session.connector.attemptCount(), 2);
    QCOMPARE(session.client->connectionStatus(), ConnectionStatus::reconnecting);
}

void TestGameClientConnection::disposeEndsEverything()
{
    FakeSocketSession session;
    QVERIFY(session.start());
    const auto connection = session.connector.connection(0);
    QSignalSpy changed(session.client.get(), &GameClient::changed);

    session.client->dispose();
    QVERIFY(connection->closeRequested());
    // The status goes back to its starting value, but silently: the spy below counts no change.
    QCOMPARE(session.client->connectionStatus(), ConnectionStatus::connecting);
    connection->receive(u"[1]"_s);
    session.client->showError(u"x"_s);
    // Long enough for both the longest back-off and the sixty-second limit to have fired, had
    // either timer survived.
    session.fixture.advance(120s);
    QCOMPARE(changed.size(), 0);
    QCOMPARE(session.connector.attemptCount(), 1);
    QVERIFY(session.fixture.sessionLostTimes.isEmpty());
    QCOMPARE(session.fixture.clock().pendingCount(), 0);
}

void TestGameClientConnection::disposeInsideCallbacks()
{
    // A listener that ends the client when the connection drops.
    {
        FakeSocketSession session;
        QVERIFY(session.start());
        // Ownership leaves the unique_ptr because the callback deletes the client through
        // deleteLater(). If the session kept it, the client would be deleted twice. The QPointer
        // turns null when the object is gone, which lets the test watch for that.
        QPointer<GameClient> client = session.client.release();
        connect(client, &GameClient::changed, client, [client] {
            client->dispose();
            client->deleteLater();
        });
        session.connector.connection(0)->end();
        // The client's own code is still on the call stack while it notifies, so the object has to
        // survive until end() has returned. The actual deletion waits for the event loop, which
        // QTRY_VERIFY runs.
        QVERIFY(client);
        QTRY_VERIFY(!client);
        session.fixture.advance(120s);
        QCOMPARE(session.connector.attemptCount(), 1);
    }
    // An owner that ends the client when the session is lost.
    {
        FakeSocketSession session({}, Attempt::refuse);
        // Taken before the callback releases the client, since session.client is null from then
        // on.
        QPointer<GameClient> client = session.client.get();
        session.fixture.onLost = [&session] {
            session.client->dispose();
            // Releasing also keeps the session's destructor from deleting the client again at the
            // end of the block.
            session.client.release()->deleteLater();
        };
        QVERIFY(session.start());
        session.fixture.advance(60s);
        QCOMPARE(session.fixture.sessionLostTimes.size(), 1);
        QTRY_VERIFY(!client);
        // Counted after the loss, so that the further minute shows whether any reconnect outlived
        // the client.
        const int attempts = session.connector.attemptCount();
        session.fixture.advance(60s);
        QCOMPARE(session.connector.attemptCount(), attempts);
    }
}

// Three rows are named after the piece of wording that makes a message an error. The plain news
// row reports a failure too, but in the plain negative form without ません, and so counts as success.
// No message at all counts as an error.
void TestGameClientConnection::severityFollowsTheWording_data()
{
    QTest::addColumn<std::optional<QString>>("message");
    QTest::addColumn<GameMessageSeverity>("severity");
    QTest::newRow("none") << std::optional<QString>() << GameMessageSeverity::error;
    QTest::newRow("plain news") << std::optional(u"何も収集できなかった"_s) << GameMessageSeverity::success;
    QTest::newRow("ません") << std::optional(u"宝箱からは何も見つかりませんでした"_s) << GameMessageSeverity::error;
    QTest::newRow("満タン") << std::optional(u"CPが満タンです"_s) << GameMessageSeverity::error;
    QTest::newRow("切断") << std::optional(u"サーバーとの通信が切断されました"_s) << GameMessageSeverity::error;
    QTest::newRow("success text") << std::optional(u"フレンドに追加されました"_s) << GameMessageSeverity::success;
}

void TestGameClientConnection::severityFollowsTheWording()
{
    QFETCH(std::optional<QString>, message);
    QFETCH(GameMessageSeverity, severity);

    test::GameSessionFixture fixture;
    const auto client = fixture.makeClient();
    QSignalSpy changed(client.get(), &GameClient::changed);
    client->setLastError(message);
    QCOMPARE(changed.size(), 0); // the setter alone never notifies
    QCOMPARE(client->lastError(), message);
    QCOMPARE(client->lastErrorSeverity(), severity);
    // Setting no message counts as well: the row without text also moves the version from 0 to 1.
    QCOMPARE(client->lastErrorVersion(), std::int64_t(1));

    // The same text again still moves the version; showError notifies once.
    client->showError(message);
    QCOMPARE(client->lastErrorVersion(), std::int64_t(2));
    QCOMPARE(changed.size(), 1);
}

void TestGameClientConnection::aHundredDropsInARow()
{
    test::GameSessionFixture fixture;
    // The real platform connector, wrapped so that the connections alive at the same time can be
    // counted on the client's side.
    test::LiveWebSocketCounter counter(platformWebSocketConnector(fixture.clock(), test::trustingSslConfiguration()));
    test::GameSessionFixture::ClientSetup setup;
    setup.connector = counter.connector();
    const auto client = fixture.makeClient(setup);
    test::WssTestServer& server = fixture.webSockets();
    int mostServerClients = 0;
    connect(&server, &test::WssTestServer::clientConnected, this,
            [&] { mostServerClients = std::max(mostServerClients, server.clientCount()); });
    // The server cuts its clients off as soon as a text arrives. Each connection thus gets as far
    // as sending its authentication and is dropped before any confirmation, so the back-off is not
    // reset.
    server.replyHook = [&server](int, const QString&) { server.abortClients(); };

    client->start();
    int mostTimers = 0;
    for (int drop = 0; drop < 100; ++drop) {
        // The drop arrives over the network, so it is awaited in real time. The virtual clock
        // moves only once the reconnect is scheduled.
        QVERIFY2(ov::test::waitFor([&] { return test::GameClientProbe::hasReconnectScheduled(*client); }, 10'000),
                 qPrintable(u"drop %1 was not noticed"_s.arg(drop)));
        mostTimers = std::max(mostTimers, fixture.clock().pendingCount());
        // Read before the clock moves, so that the log of the next connection is certain to count
        // as new.
        const qsizetype before = server.clientLogs().size();
        int waited = 0;
        // Steps of one second up to the moment the reconnect fires. The longest back-off is 8 s,
        // so a ninth step would mean that the delay grew past its limit.
        while (test::GameClientProbe::hasReconnectScheduled(*client)) {
            fixture.advance(1s, 1s);
            ++waited;
            QVERIFY2(waited <= 8, qPrintable(u"drop %1 waited %2 s"_s.arg(drop).arg(waited)));
        }
        // After the last drop no further connection is needed: the first one and the 99 awaited
        // here make the hundred checked below.
        if (drop < 99)
            QVERIFY(ov::test::waitFor([&] { return server.clientLogs().size() > before; }, 10'000));
    }

    // With waits of 1, 2, 4 and then 8 s, a hundred drops take 7 + 97 × 8 = 783 virtual seconds.
    // That is far beyond the limit, yet the loss is reported once.
    QCOMPARE(fixture.sessionLostTimes.size(), 1);
    QVERIFY(counter.mostLive() <= 1);
    QVERIFY(mostServerClients <= 1);
    QVERIFY(mostTimers <= 3);
    QVERIFY(server.clientLogs().size() >= 100);
    // Only the first hundred logs are read, because the reconnect after the last drop may have
    // added one that has no text yet.
    for (qsizetype i = 0; i < 100; ++i) {
        const QStringList& texts = server.clientLogs().at(i).texts;
        QVERIFY(!texts.isEmpty());
        QVERIFY(texts.first().startsWith(u"{\"type\":\"session.authenticate\""_s));
    }

    client->dispose();
    // Closing runs over real sockets, so both ends are given time to let go. A count that stayed
    // above zero would mean a leaked connection.
    QTRY_COMPARE(counter.live(), 0);
    QTRY_COMPARE(server.clientCount(), 0);
}

QTEST_GUILESS_MAIN(TestGameClientConnection)
#include "tst_game_client_connection.moc"
