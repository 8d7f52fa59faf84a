/*
 * Runs GameClient::start() against the scripted HTTP and WebSocket servers of a GameSessionFixture
 * and follows it from the stored account to the first frame on the socket. A start takes up the
 * session and its character, fetches the location list over REST, and then opens the socket with a
 * session.authenticate frame. The failure rows break that path at one point each and expect a
 * message in lastError() and no socket. Time runs on the fixture's clock, so a test first waits
 * until the request has reached the server and then advances the clock. Every test builds its own
 * fixture, so request and socket counts start afresh.
 */
#include "support/await_result.h"
#include "support/game_session_fixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// What a failure row leaves out of the stored account: the whole session, or just the character
// inside a session that is still there.
enum class Account { complete, withoutSession, withoutCharacter };

} // namespace

// The macro specialises a Qt template, so it has to stand at global scope, after the enum it
// names.
Q_DECLARE_METATYPE(Account)

// Starting a session: what it checks, what it asks the server, and how it
// fails.
class TestGameClientStart : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startFetchesLocationsThenAuthenticates();
    void startFailures_data();
    void startFailures();
    void aSecondStartDoesNothing();
    void aStartInTheBackgroundDoesNothing();
    void goingToTheBackgroundDuringTheLocationRequestStopsBeforeConnecting();
};

void TestGameClientStart::startFetchesLocationsThenAuthenticates()
{
    test::GameSessionFixture fixture;
    test::GameSessionFixture::ClientSetup setup;
    // Differs from the REST client's 1.0.0, so the checks below can tell which of the two versions
    // went into the frame and which into the HTTP header.
    setup.clientVersion = u"2.3.4"_s;
    const auto client = fixture.makeClient(setup);
    // Attached before the start, because a spy counts only what is emitted after it was made.
    QSignalSpy changed(client.get(), &GameClient::changed);

    const QString first = fixture.startAndAwaitFirstFrame(*client);

    QCOMPARE(first, u"{\"type\":\"session.authenticate\",\"payload\":"
                    "{\"token\":\"tok-secret-0001\",\"client_version\":\"2.3.4\"}}"_s);
    QCOMPARE(fixture.webSockets().clientLogs().size(), 1);
    QCOMPARE(fixture.webSockets().clientLogs().first().requestUrl.path(), u"/ws"_s);
    QCOMPARE(fixture.http().requests().size(), 1);
    const test::RecordedRequest& request = fixture.http().requests().first();
    QCOMPARE(request.method + ' ' + request.target, QByteArray("GET /api/v1/locations"));
    // The session's own REST client keeps its default version.
    QCOMPARE(request.header("X-Client-Version"), std::optional<QByteArray>("1.0.0"));

    // Sending the authenticate frame is not enough to leave connecting.
    QCOMPARE(client->connectionStatus(), ConnectionStatus::connecting);
    QVERIFY(client->session());
    QCOMPARE(client->character()->id, u"char-1"_s);
    QCOMPARE(client->locations().size(), 2);
    QCOMPARE(client->location()->id, u"loc-1"_s); // the character's location
    QCOMPARE(client->lastError(), std::nullopt);
    QVERIFY(changed.size() >= 2); // connecting, then the connection attempt
}

void TestGameClientStart::startFailures_data()
{
    QTest::addColumn<Account>("account");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("stall");
    QTest::addColumn<QString>("message");

    const QByteArray listed = test::GameSessionFixture::locationsBody();
    // The server would answer this row and the next one properly, so the failure can come only
    // from the account.
    QTest::newRow("no session") << Account::withoutSession << 200 << listed << false
                                << u"アカウント登録またはログインが必要です"_s;
    QTest::newRow("no character") << Account::withoutCharacter << 200 << listed << false
                                  << u"キャラクターが作成されていません"_s;
    QTest::newRow("no location") << Account::complete << 200 << QByteArray(R"({"locations":[]})") << false
                                 << u"利用可能なLocationがありません"_s;
    // The server's own message is shown unchanged, while an answer that cannot be read gets a
    // fixed text from the client.
    QTest::newRow("refused with a message") << Account::complete << 404 << QByteArray(R"({"message":"x"})")
                                            << false << u"x"_s;
    QTest::newRow("answer not JSON") << Account::complete << 200 << QByteArray("<html>") << false
                                     << u"サーバー応答の形式が不正です"_s;
    // The answer is a good one that never gets sent, so the timeout alone makes this row fail.
    QTest::newRow("no answer within 5 s") << Account::complete << 200 << listed << true
                                          << u"サーバーへ接続できませんでした"_s;
}

void TestGameClientStart::startFailures()
{
    QFETCH(Account, account);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, stall);
    QFETCH(QString, message);

    test::GameSessionFixture fixture;
    test::ScriptedAnswer answer = test::ScriptedAnswer::json(status, body);
    answer.stall = stall;
    fixture.http().answer("GET", "/api/v1/locations", answer);
    test::GameSessionFixture::ClientSetup setup;
    if (account == Account::withoutSession)
        setup.session = std::nullopt;
    if (account == Account::withoutCharacter)
        setup.session = test::GameSessionFixture::session(std::nullopt);
    const auto client = fixture.makeClient(setup);

    const Pending<void> started = client->start();
    // The clock moves only once the request has reached the server; 5001 ms is just past the 5 s
    // limit.
    if (stall) {
        QTRY_COMPARE(fixture.http().requests().size(), 1);
        fixture.clock().advance(5001ms);
    }
    // A failed start still resolves with a value. The failure shows in lastError() and the status,
    // so checking this result alone would miss it.
    QVERIFY(test::awaitResult(started).hasValue());

    QCOMPARE(client->connectionStatus(), ConnectionStatus::disconnected);
    QCOMPARE(client->lastError(), std::optional(message));
    QCOMPARE(client->session().has_value(), account != Account::withoutSession);
    // A failure over locations keeps the character already taken from the session; only the two
    // account rows end without one.
    QCOMPARE(client->character().has_value(), account == Account::complete);
    QCOMPARE(fixture.webSockets().clientLogs().size(), 0);
}

void TestGameClientStart::aSecondStartDoesNothing()
{
    test::GameSessionFixture fixture;
    test::GameSessionFixture::ClientSetup failing;
    failing.session = std::nullopt;
    const auto failed = fixture.makeClient(failing);
    QVERIFY(test::awaitResult(failed->start()).hasValue());
    // Made after the first start, so it counts signals of the second one only.
    QSignalSpy failedChanged(failed.get(), &GameClient::changed);
    const std::int64_t version = failed->lastErrorVersion();
    QVERIFY(test::awaitResult(failed->start()).hasValue());
    QCOMPARE(failedChanged.size(), 0);
    // Comparing the message would not be enough, since a repeated start would set the same text
    // again; an unchanged version shows that no error was set a second time.
    QCOMPARE(failed->lastErrorVersion(), version);
    QCOMPARE(failed->connectionStatus(), ConnectionStatus::disconnected);

    const auto started = fixture.makeClient();
    QVERIFY(!fixture.startAndAwaitFirstFrame(*started).isEmpty());
    QVERIFY(test::awaitResult(started->start()).hasValue());
    // Both clients share this fixture, so the single request also shows that the start without a
    // session never reached the server.
    QCOMPARE(fixture.http().requests().size(), 1);
    QCOMPARE(fixture.webSockets().clientLogs().size(), 1);
}

void TestGameClientStart::aStartInTheBackgroundDoesNothing()
{
    test::GameSessionFixture fixture;
    const auto client = fixture.makeClient();
    client->setAppBackgrounded(true);
    QSignalSpy changed(client.get(), &GameClient::changed);
    QVERIFY(test::awaitResult(client->start()).hasValue());
    QCOMPARE(changed.size(), 0);
    QCOMPARE(client->session(), std::nullopt);
    QCOMPARE(client->connectionStatus(), ConnectionStatus::disconnected);

    client->setAppBackgrounded(false);
    // Gives a start that was merely postponed the chance to show itself; returning to the
    // foreground must not make up for the ignored call.
    test::GameSessionFixture::drainEvents();
    QVERIFY(fixture.http().requests().isEmpty());
    QCOMPARE(fixture.webSockets().clientLogs().size(), 0);
}

void TestGameClientStart::goingToTheBackgroundDuringTheLocationRequestStopsBeforeConnecting()
{
    test::GameSessionFixture fixture;
    test::ScriptedAnswer slow = test::ScriptedAnswer::json(200, test::GameSessionFixture::locationsBody());
    // Holds the answer back for one second of fixture time, which leaves room to change the app
    // state while the request is under way.
    slow.delay = 1s;
    fixture.http().answer("GET", "/api/v1/locations", slow);
    const auto client = fixture.makeClient();

    const Pending<void> started = client->start();
    QTRY_COMPARE(fixture.http().requests().size(), 1);
    client->setAppBackgrounded(true);
    fixture.clock().advance(1s);
    QVERIFY(test::awaitResult(started).hasValue());
    // The answer that arrives in the background is still kept; only the step after it, opening the
    // socket, is left out.
    QCOMPARE(client->locations().size(), 2);
    QCOMPARE(client->connectionStatus(), ConnectionStatus::connecting);
    QCOMPARE(fixture.webSockets().clientLogs().size(), 0);

    client->setAppBackgrounded(false);
    // The return to the foreground picks the connection up without another start(), and the status
    // changes within the call itself, before any event is processed.
    QCOMPARE(client->connectionStatus(), ConnectionStatus::reconnecting);
    QVERIFY(fixture.nextFrame().contains(u"session.authenticate"_s));
    QCOMPARE(fixture.webSockets().clientLogs().size(), 1);
}

// Supplies main() with a QCoreApplication, whose event loop the awaited results need. The moc
// include below is required because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestGameClientStart)
#include "tst_game_client_start.moc"
