/*
 * Runs the HTTP client through whole requests and streamed transfers, and checks what reaches the
 * server and what comes back. A test scripts an answer on the server, builds a client through the
 * factory, sends, and then inspects the result and the server's recorded requests. Time moves only
 * when a test advances the fake clock, while socket traffic needs the event loop; so tests first
 * wait until the server has seen a request and only then advance the clock.
 */
#include "core/net/http_client.h"
#include "support/await_result.h"
#include "support/fake_clock.h"
#include "support/https_test_server.h"
#include "support/test_certificates.h"

#include <QTcpServer>
#include <QTest>

using namespace ov;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(ov::HttpHeaders)
Q_DECLARE_METATYPE(ov::test::ScriptedAnswer)

// The platform HTTP client against a real TLS server on the loopback, with
// its deadlines on virtual time shared by client and server.
class TestHttpClient : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sendsTheRequestAsGiven_data();
    void sendsTheRequestAsGiven();
    void neverSendsCookies();
    void answersOfAnyStatusAreAnswers();
    void deadlineCoversTheWholeAnswer_data();
    void deadlineCoversTheWholeAnswer();
    void failuresWithoutAnAnswer();
    void wholeAnswersAreBounded_data();
    void wholeAnswersAreBounded();
    void closeFailsWhatIsInFlightAndWhatComesLater();
    void streamReportsHeadThenChunks();
    void streamDeadlineCoversOnlyTheHead();
    void destroyedStreamHandleStopsTheHandlers();

private:
    // Lives as long as the test object, so time runs on from one test function to the next. Tests
    // should count from their own start and not from a fixed time.
    test::FakeClock m_clock;
    HttpClientFactory factory() { return platformHttpClientFactory(m_clock, test::trustingSslConfiguration()); }
};

namespace {

// Resolves the path against the server's base URL, whose port is known only at run time. Headers,
// body and deadline keep their defaults unless the caller sets them.
HttpRequest request(const QUrl& base, const char* path, QByteArray method = "GET")
{
    HttpRequest result;
    result.method = std::move(method);
    result.url = base.resolved(QUrl(QString::fromLatin1(path)));
    return result;
}

// Records what a stream reports, both as an ordered list of events and as the joined body. The
// outcome stays empty until the end is reported, which tells "still running" from "finished".
struct StreamLog {
    QStringList events;
    QByteArray body;
    std::optional<Result<void>> outcome;
    int status = 0;

    // The handlers capture this, so the log must stay in place and outlive the transfer. The tests
    // declare the log before the transfer, which is therefore destroyed first.
    HttpStreamHandlers handlers()
    {
        return {[this](const HttpResponseHead& head) {
                    events.append(u"head"_s);
                    status = head.status;
                },
                [this](const QByteArray& chunk) {
                    events.append(u"chunk"_s);
                    body += chunk;
                },
                [this](Result<void> result) {
                    events.append(u"end"_s);
                    outcome = std::move(result);
                }};
    }
};

} // namespace

void TestHttpClient::sendsTheRequestAsGiven_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<HttpHeaders>("headers");
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("GET without fields") << QByteArray("GET") << HttpHeaders{} << QByteArray();
    // The keys are out of alphabetical order and the text is not ASCII, so a client that parsed
    // and rewrote the JSON instead of passing the bytes on would be likely to show here.
    QTest::newRow("POST with JSON")
        << QByteArray("POST")
        << HttpHeaders{{"Content-Type", "application/json"}, {"Accept", "application/json"}, {"X-Client-Version", "1.0.0"}}
        << QByteArray(R"({"b":1,"a":"日本"})");
    QTest::newRow("POST without Content-Type gets none")
        << QByteArray("POST") << HttpHeaders{{"Authorization", "Bearer t"}} << QByteArray("x");
    QTest::newRow("DELETE with a body")
        << QByteArray("DELETE") << HttpHeaders{{"Content-Type", "application/json"}} << QByteArray(R"({"p":"q"})");
}

void TestHttpClient::sendsTheRequestAsGiven()
{
    QFETCH(QByteArray, method);
    QFETCH(HttpHeaders, headers);
    QFETCH(QByteArray, body);

    test::HttpsTestServer server(m_clock);
    server.answer(method, "/api/v1/thing", test::ScriptedAnswer::json(200, "{}"));
    const auto client = factory()();
    // The answer is registered by path alone, while the request adds a query. The escaped blank
    // must arrive as %20, neither decoded nor escaped a second time.
    HttpRequest sent = request(server.baseUrl(), "/api/v1/thing?q=%20x", method);
    sent.headers = headers;
    sent.body = body;
    const Result<HttpResponse> result = test::awaitResult(client->send(sent));
    QCOMPARE(result.get().status, 200);

    QCOMPARE(server.requests().size(), 1);
    const test::RecordedRequest& received = server.requests().first();
    QCOMPARE(received.method, method);
    QCOMPARE(received.target, QByteArray("/api/v1/thing?q=%20x"));
    // Compares the whole list, so a field that was dropped, changed or moved fails the row.
    QCOMPARE(received.callerHeaders(), headers);
    QCOMPARE(received.body, body);
}

void TestHttpClient::neverSendsCookies()
{
    test::HttpsTestServer server(m_clock);
    test::ScriptedAnswer withCookie = test::ScriptedAnswer::json(200, "{}");
    withCookie.headers.append(std::pair<QByteArray, QByteArray>("Set-Cookie", "session=abc; Path=/"));
    server.answer("GET", "/a", withCookie);
    const auto client = factory()();
    QVERIFY(test::awaitResult(client->send(request(server.baseUrl(), "/a"))).hasValue());
    // The first request only plants the cookie. It takes a second one to the same host, within the
    // cookie's path, to show whether the client would send it back.
    QVERIFY(test::awaitResult(client->send(request(server.baseUrl(), "/a"))).hasValue());
    QCOMPARE(server.requests().size(), 2);
    QVERIFY(!server.requests().last().hasHeader("Cookie"));
}

void TestHttpClient::answersOfAnyStatusAreAnswers()
{
    test::HttpsTestServer server(m_clock);
    server.answer("GET", "/missing",
                  test::ScriptedAnswer::withContentType(404, "text/html", "<html>not here</html>"));
    // The empty body is replaced by two chunks that split the JSON in the middle, so the client
    // has to join them.
    test::ScriptedAnswer chunked = test::ScriptedAnswer::json(500, {});
    chunked.chunks = {"{\"message\":", "\"down\"}"};
    server.answer("GET", "/broken", chunked);
    // Qt files a 400 under its protocol errors rather than its content ones.
    server.answer("GET", "/refused", test::ScriptedAnswer::json(400, R"({"message":"名前が不正です"})"));
    const auto client = factory()();

    const HttpResponse missing = test::awaitResult(client->send(request(server.baseUrl(), "/missing"))).get();
    QCOMPARE(missing.status, 404);
    QVERIFY(!missing.isSuccess());
    QCOMPARE(missing.header("content-type"), std::optional<QByteArray>("text/html"));
    QCOMPARE(missing.body, QByteArray("<html>not here</html>"));

    const HttpResponse broken = test::awaitResult(client->send(request(server.baseUrl(), "/broken"))).get();
    QCOMPARE(broken.status, 500);
    QCOMPARE(broken.body, QByteArray("{\"message\":\"down\"}"));

    const HttpResponse refused = test::awaitResult(client->send(request(server.baseUrl(), "/refused"))).get();
    QCOMPARE(refused.status, 400);
    QVERIFY(refused.body.contains("名前が不正です"));
}

void TestHttpClient::deadlineCoversTheWholeAnswer_data()
{
    QTest::addColumn<int>("answerAfterMs"); // -1: never
    QTest::addColumn<int>("chunkIntervalMs");
    QTest::addColumn<bool>("timesOut");

    QTest::newRow("answer just in time") << 4999 << 0 << false;
    QTest::newRow("answer too late") << 5001 << 0 << true;
    QTest::newRow("stalled") << -1 << 0 << true;
    // The head comes at once and the chunks at 3 s and 6 s. The 5 s deadline falls between them,
    // so a client that stopped counting at the head would wrongly succeed.
    QTest::newRow("head in time, body too late") << 0 << 3000 << true;
}

void TestHttpClient::deadlineCoversTheWholeAnswer()
{
    QFETCH(int, answerAfterMs);
    QFETCH(int, chunkIntervalMs);
    QFETCH(bool, timesOut);

    test::HttpsTestServer server(m_clock);
    test::ScriptedAnswer answer = test::ScriptedAnswer::json(200, "{}");
    // The -1 of the stalled row becomes a flag, and its delay is clamped to 0 because a negative
    // wait has no meaning.
    answer.stall = answerAfterMs < 0;
    answer.delay = std::chrono::milliseconds(std::max(answerAfterMs, 0));
    if (chunkIntervalMs > 0) {
        answer.chunks = {"{", "}"};
        answer.chunkInterval = std::chrono::milliseconds(chunkIntervalMs);
    }
    server.answer("GET", "/slow", answer);
    const auto client = factory()();
    HttpRequest sent = request(server.baseUrl(), "/slow");
    sent.deadline = 5s;

    const Pending<HttpResponse> pending = client->send(sent);
    // The clock may move only once the request has arrived. Advancing earlier could use up the
    // deadline while the connection was still being set up.
    QTRY_COMPARE(server.requests().size(), 1);
    // Moves to the moment the first part is due: 4999 ms lies just inside the 5 s deadline, 5001
    // ms just past it, and the stalled row moves by 0.
    m_clock.advance(std::chrono::milliseconds(std::max(answerAfterMs, chunkIntervalMs)));
    if (!timesOut) {
        QCOMPARE(test::awaitResult(pending).get().body, QByteArray("{}"));
        return;
    }
    // Goes well past the deadline for each late row, including the stalled one, where no time has
    // passed so far.
    m_clock.advance(10s);
    const Result<HttpResponse> result = test::awaitResult(pending);
    QVERIFY(test::failedWith<HttpTimeoutError>(result));
}

void TestHttpClient::wholeAnswersAreBounded_data()
{
    QTest::addColumn<test::ScriptedAnswer>("answer");
    QTest::addColumn<bool>("tooLarge");

    QTest::newRow("at the cap") << test::ScriptedAnswer::json(200, QByteArray(kMaxAnswerBytes, ' ')) << false;
    // Neither waits for the end: the answer never ends.
    test::ScriptedAnswer declared = test::ScriptedAnswer::json(200, "{}");
    // The body sent is only two bytes long, so nothing but the declared length can trigger the
    // failure.
    declared.headers.append({"Content-Length", QByteArray::number(kMaxAnswerBytes + 1)});
    declared.holdOpen = true;
    QTest::newRow("declared over the cap") << declared << true;
    test::ScriptedAnswer streamed = test::ScriptedAnswer::json(500, {});
    // 17 chunks of 1 MiB pass the 16 MiB cap with the last one. No length is declared, so the
    // client has to count what it receives; the 500 status shows that error answers are bounded
    // too.
    streamed.chunks = QList<QByteArray>(17, QByteArray(1024 * 1024, ' '));
    streamed.holdOpen = true;
    QTest::newRow("undeclared, growing past the cap") << streamed << true;
}

void TestHttpClient::wholeAnswersAreBounded()
{
    QFETCH(test::ScriptedAnswer, answer);
    QFETCH(bool, tooLarge);

    test::HttpsTestServer server(m_clock);
    server.answer("GET", "/big", answer);
    const auto client = factory()();
    const Result<HttpResponse> result = test::awaitResult(client->send(request(server.baseUrl(), "/big")));
    if (!tooLarge) {
        QCOMPARE(result.get().body.size(), kMaxAnswerBytes);
        return;
    }
    QVERIFY(test::failedWith<HttpAnswerTooLargeError>(result));
    // The check above has established the failure, so get() throws here and the kind and message
    // can be read.
    try {
        result.get();
    } catch (const HttpError& error) {
        QCOMPARE(error.kind(), HttpError::Kind::TooLarge);
        QCOMPARE(QByteArray(error.what()), QByteArray("the answer is larger than 16 MiB"));
    }
}

void TestHttpClient::failuresWithoutAnAnswer()
{
    test::HttpsTestServer server(m_clock);
    server.answer("GET", "/", test::ScriptedAnswer::json(200, "{}"));

    // A client that does not trust the test authority.
    const auto untrusting = platformHttpClientFactory(m_clock)();
    const Result<HttpResponse> untrusted = test::awaitResult(untrusting->send(request(server.baseUrl(), "/")));
    QVERIFY(test::failedWith<HttpError>(untrusted));
    try {
        untrusted.get();
    } catch (const HttpError& error) {
        QCOMPARE(error.kind(), HttpError::Kind::Tls);
    }
    // The handshake fails before any HTTP is sent, so the server must not have recorded a request.
    QVERIFY(server.requests().isEmpty());

    // Nobody listens on a port that was just released.
    QTcpServer closedPort;
    // Without a port argument the system picks a free one, which the URL below reuses after the
    // socket is closed.
    QVERIFY(closedPort.listen(QHostAddress::LocalHost));
    const QUrl nowhere(u"https://127.0.0.1:"_s + QString::number(closedPort.serverPort()) + u"/"_s);
    closedPort.close();
    const Result<HttpResponse> refused = test::awaitResult(factory()()->send(request(nowhere, "/")));
    try {
        refused.get();
        QFAIL("expected a failure");
    } catch (const HttpError& error) {
        QCOMPARE(error.kind(), HttpError::Kind::Transport);
    }
}

void TestHttpClient::closeFailsWhatIsInFlightAndWhatComesLater()
{
    test::HttpsTestServer server(m_clock);
    test::ScriptedAnswer stalled;
    stalled.stall = true;
    server.answer("GET", "/stall", stalled);
    const auto client = factory()();

    const Pending<HttpResponse> inFlight = client->send(request(server.baseUrl(), "/stall"));
    StreamLog streamed;
    const auto transfer = client->stream(request(server.baseUrl(), "/stall"), streamed.handlers());
    // Both requests must have reached the server before close(), or the test would cover requests
    // still waiting to be sent instead of ones in flight.
    QTRY_COMPARE(server.requests().size(), 2);
    client->close();
    QVERIFY(streamed.events.isEmpty()); // reported on a later turn, not inside close()
    const Pending<HttpResponse> later = client->send(request(server.baseUrl(), "/stall"));

    // The request cut off by close() and the one sent after it must fail alike, with the kind
    // Closed.
    for (const Pending<HttpResponse>& pending : {inFlight, later}) {
        try {
            test::awaitResult(pending).get();
            QFAIL("expected a failure");
        } catch (const HttpError& error) {
            QCOMPARE(error.kind(), HttpError::Kind::Closed);
        }
    }
    // Only the end is reported: no head ever came, and close() must not produce a second end.
    QTRY_COMPARE(streamed.events, QStringList{u"end"_s});
    QVERIFY(test::failedWith<HttpError>(*streamed.outcome));
    // Still two, so the request made after close() never reached the server.
    QCOMPARE(server.requests().size(), 2);
}

void TestHttpClient::streamReportsHeadThenChunks()
{
    test::HttpsTestServer server(m_clock);
    test::ScriptedAnswer answer;
    answer.status = 200;
    answer.chunks = {"first-", "second-", "third"};
    answer.chunkInterval = 40s; // longer than the deadline: only the head counts
    server.answer("GET", "/file.png", answer);
    const auto client = factory()();
    HttpRequest sent = request(server.baseUrl(), "/file.png");
    sent.deadline = 30s;

    StreamLog log;
    const auto transfer = client->stream(sent, log.handlers());
    QTRY_COMPARE(log.events, QStringList{u"head"_s});
    QCOMPARE(log.status, 200);
    // Each step waits for its chunk before the clock moves again. It compares the joined body and
    // not the number of chunk events, since the network may deliver one chunk in several pieces.
    for (const QByteArray& soFar : {QByteArray("first-"), QByteArray("first-second-")}) {
        m_clock.advance(40s);
        QTRY_COMPARE(log.body, soFar);
    }
    m_clock.advance(40s);
    QTRY_VERIFY(log.outcome.has_value());
    // Throws if the stream ended in a failure, so the test cannot pass on a body that arrived
    // before an error.
    log.outcome->get();
    QCOMPARE(log.body, QByteArray("first-second-third"));
    QCOMPARE(log.events.first(), u"head"_s);
    QCOMPARE(log.events.last(), u"end"_s);
}

void TestHttpClient::streamDeadlineCoversOnlyTheHead()
{
    test::HttpsTestServer server(m_clock);
    test::ScriptedAnswer stalled;
    stalled.stall = true;
    server.answer("GET", "/never", stalled);
    const auto client = factory()();
    HttpRequest sent = request(server.baseUrl(), "/never");
    sent.deadline = 30s;

    StreamLog log;
    const auto transfer = client->stream(sent, log.handlers());
    QTRY_COMPARE(server.requests().size(), 1);
    // 29,999 ms is one short of the 30 s deadline. The event loop then runs once, so that an end
    // reported too early would show up.
    m_clock.advance(29'999ms);
    QCoreApplication::processEvents();
    QVERIFY(log.events.isEmpty());
    m_clock.advance(1ms);
    // A plain compare without waiting: the timeout has to be reported by the time advance()
    // returns.
    QCOMPARE(log.events, QStringList{u"end"_s});
    QVERIFY(test::failedWith<HttpTimeoutError>(*log.outcome));
}

void TestHttpClient::destroyedStreamHandleStopsTheHandlers()
{
    test::HttpsTestServer server(m_clock);
    test::ScriptedAnswer answer;
    answer.chunks = {"a", "b"};
    answer.chunkInterval = 1s;
    server.answer("GET", "/f", answer);
    const auto client = factory()();

    StreamLog log;
    std::unique_ptr<HttpTransfer> transfer;
    HttpStreamHandlers handlers = log.handlers();
    // The owner lets go from inside its own handler, as a failed file write would.
    handlers.onHead = [&](const HttpResponseHead&) {
        log.events.append(u"head"_s);
        transfer.reset();
    };
    transfer = client->stream(request(server.baseUrl(), "/f"), handlers);
    QTRY_COMPARE(log.events, QStringList{u"head"_s});
    // Chunks come 1 s apart, so 5 s is enough for both. Without this step the missing events would
    // prove nothing; not even an end may be reported.
    m_clock.advance(5s);
    QCoreApplication::processEvents();
    QCOMPARE(log.events, QStringList{u"head"_s});
}

QTEST_GUILESS_MAIN(TestHttpClient)
#include "tst_http_client.moc"
