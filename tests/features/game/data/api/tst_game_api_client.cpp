/*
 * Drives the game API client and the request frame beneath it against a local TLS server that
 * gives scripted answers and records what it receives. A test scripts an answer for a method and
 * path, sends a call, waits for its result, and then checks the value, the exception stored in the
 * result or the recorded request. Server and HTTP client share one fake clock, so the deadline
 * test moves time by hand. The tables hold the rules: which answer ends in which exception, and
 * which options put which header on the wire.
 */
#include "core/errors/user_facing_error.h"
#include "core/json/json_errors.h"
#include "features/game/data/api/client_version_http_client.h"
#include "features/game/data/api/game_api_client.h"
#include "support/await_result.h"
#include "support/fake_clock.h"
#include "support/https_test_server.h"
#include "support/test_certificates.h"

#include <QTest>

using namespace ov;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// How a location fetch may end in the table below: a list, a GameApiException with its message, or
// one of the two JSON errors. Text that does not parse gives FormatError, and parsed JSON with a
// wrong field type gives TypeError.
enum class Outcome { Locations, ApiMessage, FormatError, TypeError };

} // namespace

// QTest keeps table cells as QVariant, so a type of our own needs this before addColumn and QFETCH
// can use it. It must stand outside any namespace.
Q_DECLARE_METATYPE(Outcome)
Q_DECLARE_METATYPE(ov::HttpHeaders)

// The REST frame and the location list against a TLS test server, with the
// 5 s deadline on virtual time.
class TestGameApiClient : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void answersFollowTheFailureRule_data();
    void answersFollowTheFailureRule();
    void requestsCarryTheFrameHeadersAndBody_data();
    void requestsCarryTheFrameHeadersAndBody();
    void versionHeaderIsAlwaysTheClients();
    void callsWithoutResultIgnoreASuccessfulBody();
    void wholeAnswerDeadlineIsFiveSeconds();
    void closedClientFailsEveryCall();

private:
    // Reads the server's address, so it may be called only between init() and cleanup().
    GameApiClientOptions options(QString version = QStringLiteral("1.0.0"))
    {
        return {std::move(version), m_server->baseUrl(), factory()};
    }
    // Clients made here run on m_clock and accept the test server's certificate. The clock is the
    // one handed to the server, so a single advance() moves both sides.
    HttpClientFactory factory() { return platformHttpClientFactory(m_clock, test::trustingSslConfiguration()); }
    // A path that starts with "/" replaces the whole path of the base URL when resolved.
    QUrl url(const char* path) const { return m_server->baseUrl().resolved(QUrl(QString::fromLatin1(path))); }

    // Lives as long as the test object and is not set back between tests, so tests may rely on how
    // far they advance it but not on its absolute time. Declared before m_server, it is also
    // destroyed after it.
    test::FakeClock m_clock;
    std::unique_ptr<test::HttpsTestServer> m_server;
};

void TestGameApiClient::init()
{
    // QTest runs this before each test and again before each data row, so scripted answers and
    // recorded requests never carry over, and a count of 1 means this row's own request.
    m_server = std::make_unique<test::HttpsTestServer>(m_clock);
}

void TestGameApiClient::cleanup()
{
    m_server.reset();
}

// On a failing status the server's own message is used if it is non-empty text; otherwise a
// fallback names the status. On a 200 the body must parse, and what went wrong decides the
// exception type.
void TestGameApiClient::answersFollowTheFailureRule_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentType"); // empty: no Content-Type
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("expected"); // the message, or the location names joined by ","

    const QByteArray json = "application/json";
    const QString status404 = u"サーバー応答エラー（404）"_s;
    const QString badShape = u"サーバー応答の形式が不正です"_s;
    const QByteArray japaneseMessage = u"{\"message\":\"見つかりません\"}"_s.toUtf8();
    const QByteArray location = R"({"id":"a","name":"A","description":""})";

    QTest::newRow("404 with a message") << 404 << json << QByteArray(R"({"message":"x"})") << Outcome::ApiMessage << u"x"_s;
    // The message is not trimmed, so the blanks around x must survive.
    QTest::newRow("404 message kept as sent")
        << 404 << json << QByteArray(R"({"message":"  x "})") << Outcome::ApiMessage << u"  x "_s;
    QTest::newRow("404 empty message") << 404 << json << QByteArray(R"({"message":""})") << Outcome::ApiMessage << status404;
    // A message that is not text counts as absent and does not raise a type error.
    QTest::newRow("404 number message") << 404 << json << QByteArray(R"({"message":3})") << Outcome::ApiMessage << status404;
    QTest::newRow("404 no message") << 404 << json << QByteArray("{}") << Outcome::ApiMessage << status404;
    QTest::newRow("404 empty body") << 404 << json << QByteArray() << Outcome::ApiMessage << status404;
    // An unreadable body on a failing status still ends in the status fallback. The same kind of
    // body on a 200 is a FormatError, as "200 not JSON" shows.
    QTest::newRow("404 HTML page")
        << 404 << QByteArray("text/html") << QByteArray("<html><body>Not Found</body></html>") << Outcome::ApiMessage
        << status404;
    QTest::newRow("503 status in the message")
        << 503 << QByteArray() << QByteArray() << Outcome::ApiMessage << u"サーバー応答エラー（503）"_s;
    QTest::newRow("404 Japanese message as JSON") << 404 << json << japaneseMessage << Outcome::ApiMessage
                                                  << u"見つかりません"_s;
    // Without a charset, text/plain is decoded as Latin-1. The seven characters take three UTF-8
    // bytes apiece and come out as 21 Latin-1 characters, while the JSON around them is ASCII and
    // still parses.
    QTest::newRow("404 Japanese message as plain text is Latin-1")
        << 404 << QByteArray("text/plain") << japaneseMessage << Outcome::ApiMessage
        << QString::fromLatin1(u"見つかりません"_s.toUtf8());
    // An array is valid JSON but not the object the frame expects. That is reported with the shape
    // message whatever the status, hence the same expectation for 500 and 200.
    QTest::newRow("500 array") << 500 << json << QByteArray("[]") << Outcome::ApiMessage << badShape;
    QTest::newRow("200 array") << 200 << json << QByteArray("[]") << Outcome::ApiMessage << badShape;
    QTest::newRow("200 not JSON") << 200 << json << QByteArray("<html>") << Outcome::FormatError << QString();
    // The byte 0xFF never occurs in valid UTF-8, so the text must be refused and not repaired with
    // a replacement character.
    QTest::newRow("200 invalid UTF-8") << 200 << json << QByteArray("{\"m\":\"\xff\"}") << Outcome::FormatError
                                       << QString();
    // An empty body is no JSON text. A success status does not help here, since fetching locations
    // needs a result.
    QTest::newRow("204 where a result is due") << 204 << QByteArray() << QByteArray() << Outcome::FormatError << QString();
    // Absent and null both read as an empty list, whose joined names are the empty string.
    QTest::newRow("locations absent") << 200 << json << QByteArray("{}") << Outcome::Locations << QString();
    QTest::newRow("locations null") << 200 << json << QByteArray(R"({"locations":null})") << Outcome::Locations
                                    << QString();
    // The ids arrive as b, a, so a client that sorted them would fail this row.
    QTest::newRow("locations in the server's order, Japanese intact")
        << 200 << json
        << u"{\"locations\":[{\"id\":\"b\",\"name\":\"森\",\"description\":\"\"},{\"id\":\"a\",\"name\":\"町\",\"description\":\"\"}]}"_s
               .toUtf8()
        << Outcome::Locations << u"森,町"_s;
    QTest::newRow("locations not a list") << 200 << json << QByteArray(R"({"locations":{}})") << Outcome::TypeError
                                          << QString();
    // One bad entry fails the whole list; the good location before it is not returned on its own.
    QTest::newRow("a location that is a number") << 200 << json << (R"({"locations":[)" + location + ",5]}")
                                                 << Outcome::TypeError << QString();
    QTest::newRow("a location without description")
        << 200 << json << (R"({"locations":[)" + location + R"(,{"id":"b","name":"B"}]})") << Outcome::TypeError
        << QString();
}

void TestGameApiClient::answersFollowTheFailureRule()
{
    QFETCH(int, status);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(Outcome, outcome);
    QFETCH(QString, expected);

    test::ScriptedAnswer answer;
    answer.status = status;
    // The header is left out altogether for an empty cell, which is a different case from sending
    // it with an empty value.
    if (!contentType.isEmpty())
        answer.headers = {{"Content-Type", contentType}};
    answer.body = body;
    m_server->answer("GET", "/api/v1/locations", answer);

    GameApiClient client(options());
    const Result<QList<LocationModel>> result = test::awaitResult(client.fetchLocations());
    // get() throws the stored failure as its own type, so the branch reached is the actual
    // outcome. Each branch first compares it with the expected one, so a success where a failure
    // was due also fails the row.
    try {
        const QList<LocationModel>& locations = result.get();
        QCOMPARE(outcome, Outcome::Locations);
        QStringList names;
        for (const LocationModel& location : locations)
            names.append(location.name);
        QCOMPARE(names.join(u','), expected);
    } catch (const GameApiException& error) {
        QCOMPARE(outcome, Outcome::ApiMessage);
        QCOMPARE(error.message(), expected);
        QCOMPARE(QString::fromUtf8(error.what()), expected); // the text form is the message alone
    } catch (const JsonFormatError&) {
        QCOMPARE(outcome, Outcome::FormatError);
    } catch (const JsonTypeError&) {
        QCOMPARE(outcome, Outcome::TypeError);
    }
}

void TestGameApiClient::requestsCarryTheFrameHeadersAndBody_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<bool>("jsonHeaders");
    QTest::addColumn<QString>("token"); // empty: unauthorised
    QTest::addColumn<bool>("withBody");
    QTest::addColumn<HttpHeaders>("expectedFields");

    const std::pair<QByteArray, QByteArray> contentType{"Content-Type", "application/json"};
    const std::pair<QByteArray, QByteArray> accept{"Accept", "application/json"};
    const std::pair<QByteArray, QByteArray> bearer{"Authorization", "Bearer tok-1"};
    const std::pair<QByteArray, QByteArray> version{"X-Client-Version", "1.0.0"};

    QTest::newRow("unauthorised GET") << QByteArray("GET") << false << QString() << false << HttpHeaders{version};
    // A body alone brings both JSON headers although the flag is off. The GET row further down
    // shows the flag doing the same without a body.
    QTest::newRow("JSON body") << QByteArray("POST") << false << QString() << true
                               << HttpHeaders{contentType, accept, version};
    QTest::newRow("authorised JSON") << QByteArray("POST") << true << u"tok-1"_s << true
                                     << HttpHeaders{contentType, accept, bearer, version};
    QTest::newRow("authorised GET with JSON headers") << QByteArray("GET") << true << u"tok-1"_s << false
                                                      << HttpHeaders{contentType, accept, bearer, version};
    // A token adds Authorization and nothing else.
    QTest::newRow("authorisation alone") << QByteArray("DELETE") << false << u"tok-1"_s << false
                                         << HttpHeaders{bearer, version};
}

void TestGameApiClient::requestsCarryTheFrameHeadersAndBody()
{
    QFETCH(QByteArray, method);
    QFETCH(bool, jsonHeaders);
    QFETCH(QString, token);
    QFETCH(bool, withBody);
    QFETCH(HttpHeaders, expectedFields);

    m_server->answer(method, "/api/v1/thing", test::ScriptedAnswer::json(200, "{}"));
    GameApiRequestFrame frame(factory(), u"1.0.0"_s);
    GameApiRequest request;
    request.method = method;
    request.url = url("/api/v1/thing");
    request.jsonHeaders = jsonHeaders;
    // With an empty cell the token stays unset, and the first row expects no Authorization field
    // then.
    if (!token.isEmpty())
        request.bearerToken = token;
    if (withBody) {
        Json body = Json::object();
        // Written out of alphabetical order, so a serializer that sorted keys would change the
        // bytes compared below.
        body["zeta"] = "ゼータ";
        body["alpha"] = 1;
        request.body = body;
    }
    QVERIFY(test::awaitResult(frame.requestWithoutResult(request)).hasValue());

    // Must come before first(): QCOMPARE leaves the function on a mismatch, so an empty list is
    // never read.
    QCOMPARE(m_server->requests().size(), 1);
    const test::RecordedRequest& received = m_server->requests().first();
    QCOMPARE(received.method, method);
    // Compares the whole set of fields, so an extra header fails the row just as a missing one
    // does.
    QCOMPARE(received.callerHeaders(), expectedFields);
    // Keys stay in the order the call wrote them; no charset is added.
    QCOMPARE(received.body, withBody ? u"{\"zeta\":\"ゼータ\",\"alpha\":1}"_s.toUtf8() : QByteArray());
}

void TestGameApiClient::versionHeaderIsAlwaysTheClients()
{
    m_server->answer("GET", "/api/v1/locations", test::ScriptedAnswer::json(200, "{}"));

    // The version is left untouched, so the first request shows the default, 1.0.0.
    GameApiClientOptions withoutVersion;
    withoutVersion.baseUrl = m_server->baseUrl();
    withoutVersion.httpClientFactory = factory();
    GameApiClient defaultVersion(withoutVersion);
    QVERIFY(test::awaitResult(defaultVersion.fetchLocations()).hasValue());
    GameApiClient packaged(options(u"2.3.4+77"_s));
    QVERIFY(test::awaitResult(packaged.fetchLocations()).hasValue());

    // A caller's own value, under any spelling, is replaced.
    ClientVersionHttpClient stamping(factory()(), u"1.0.0"_s);
    HttpRequest own;
    own.url = url("/api/v1/locations");
    // Two spellings of one field, since header names ignore case. Both must go and a single
    // stamped field must remain.
    own.headers = {{"x-client-version", "9.9.9"}, {"X-CLIENT-VERSION", "8"}};
    QVERIFY(test::awaitResult(stamping.send(own)).hasValue());

    // Each call was awaited before the next was sent, so the indexes follow the order of the calls
    // above.
    const QList<test::RecordedRequest>& requests = m_server->requests();
    QCOMPARE(requests.size(), 3);
    QCOMPARE(requests[0].callerHeaders(), (HttpHeaders{{"X-Client-Version", "1.0.0"}}));
    QCOMPARE(requests[1].callerHeaders(), (HttpHeaders{{"X-Client-Version", "2.3.4+77"}}));
    QCOMPARE(requests[2].callerHeaders(), (HttpHeaders{{"X-Client-Version", "1.0.0"}}));
    QCOMPARE(requests[0].target, QByteArray("/api/v1/locations"));
}

// The body is ignored only on success: text that is not JSON passes with a 200, yet the 409 body
// is still read for its message.
void TestGameApiClient::callsWithoutResultIgnoreASuccessfulBody()
{
    m_server->answer("DELETE", "/no-content", test::ScriptedAnswer::json(204, {}));
    m_server->answer("DELETE", "/garbage", test::ScriptedAnswer::json(200, "not json"));
    m_server->answer("DELETE", "/refused", test::ScriptedAnswer::json(409, R"({"message":"使用中です"})"));
    GameApiRequestFrame frame(factory(), u"1.0.0"_s);
    const auto deleting = [this](const char* path) {
        GameApiRequest request;
        request.method = "DELETE";
        request.url = url(path);
        return request;
    };

    QVERIFY(test::awaitResult(frame.requestWithoutResult(deleting("/no-content"))).hasValue());
    QVERIFY(test::awaitResult(frame.requestWithoutResult(deleting("/garbage"))).hasValue());
    try {
        // get() is called for its throw alone; if it returns, QFAIL ends the test.
        test::awaitResult(frame.requestWithoutResult(deleting("/refused"))).get();
        QFAIL("expected a failure");
    } catch (const GameApiException& error) {
        QCOMPARE(error.message(), u"使用中です"_s);
    }
}

// Brackets the limit from both sides: an answer after 4999 ms is accepted, and one that never
// comes fails at 4999 + 1 = 5000 ms.
void TestGameApiClient::wholeAnswerDeadlineIsFiveSeconds()
{
    test::ScriptedAnswer late = test::ScriptedAnswer::json(200, R"({"locations":[]})");
    late.delay = 4999ms;
    m_server->answer("GET", "/api/v1/locations", late);
    GameApiClient client(options());

    const auto inTime = client.fetchLocations();
    // Wait until the server has the request before moving the clock; the delay of an answer cannot
    // run for a request that has not arrived.
    QTRY_COMPARE(m_server->requests().size(), 1);
    m_clock.advance(4999ms);
    QVERIFY(test::awaitResult(inTime).hasValue());

    test::ScriptedAnswer stalled;
    stalled.stall = true;
    m_server->answer("GET", "/api/v1/locations", stalled);
    // Filled by the continuation below. It stays empty while the call is pending, which lets the
    // test look at the result without blocking on it.
    std::optional<Result<QList<LocationModel>>> outcome;
    client.fetchLocations().then(this, [&](Result<QList<LocationModel>> result) { outcome = std::move(result); });
    QTRY_COMPARE(m_server->requests().size(), 2);
    m_clock.advance(4999ms);
    // Gives a timeout that fired too early the chance to deliver its result; without this the next
    // check could pass merely because no event had run.
    QCoreApplication::processEvents();
    QVERIFY(!outcome);
    m_clock.advance(1ms);
    // The failure arrives through the event loop, so it is polled for and not expected straight
    // after advance().
    QTRY_VERIFY(outcome);
    QVERIFY(test::failedWith<HttpTimeoutError>(*outcome));
}

// close() must fail both the call already on its way and one made afterwards, with the same error
// kind.
void TestGameApiClient::closedClientFailsEveryCall()
{
    test::ScriptedAnswer stalled;
    // The answer never comes, so the first call is certain to be open when close() runs.
    stalled.stall = true;
    m_server->answer("GET", "/api/v1/locations", stalled);
    GameApiClient client(options());
    const auto inFlight = client.fetchLocations();
    QTRY_COMPARE(m_server->requests().size(), 1);
    client.close();
    const auto afterwards = client.fetchLocations();

    for (const auto& pending : {inFlight, afterwards}) {
        try {
            test::awaitResult(pending).get();
            QFAIL("expected a failure");
        } catch (const HttpError& error) {
            QCOMPARE(error.kind(), HttpError::Kind::Closed);
        }
    }
    // Still one: the call made after close() never reached the server.
    QCOMPARE(m_server->requests().size(), 1);
}

// Runs on QCoreApplication, which provides the event loop without needing a display.
QTEST_GUILESS_MAIN(TestGameApiClient)
#include "tst_game_api_client.moc"
