/*
 * Checks the calls for reports, contact inquiries and the gold checkout by running a client
 * against a scripted HTTPS server. A row carries a Call, a function that takes a client and
 * reduces the result to one text, and the fixture runs it and compares what was sent or what came
 * back. The _data slots run before init(), while no fixture exists, so they may only build values
 * and functions, never use m_api. Each row then gets its own fixture, which keeps the recorded
 * requests of different rows apart. The time zone is fixed once before all of this, because some
 * rows parse local times.
 */
#include "features/game/data/account/game_api_call_fixture.h"

#include <QTest>

#include <ctime>
#include <functional>
#include <optional>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

using Call = test::GameApiCall;
using test::outcome;

// Turns a list into one text that a row can compare, for example "r1" or "r1,r2". Skipped entries
// show up as missing ids, and an empty list gives an empty text.
template <typename Ticket>
QString idsOf(const QList<Ticket>& tickets)
{
    QStringList ids;
    for (const Ticket& ticket : tickets)
        ids.append(ticket.id);
    return ids.join(u',');
}

// Dereferences the parse result without a check, so it is only for literals known to be valid ISO
// 8601. A literal without a zone is read in the zone set by initTestCase().
Instant at(const char16_t* iso) { return *Instant::parseIso8601(QString::fromUtf16(iso)); }

} // namespace

// Makes Instant usable as a column of the incident time table.
Q_DECLARE_METATYPE(ov::Instant)

// Reports, contact inquiries and the gold checkout against a TLS test server.
class TestSupportCalls : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void requestsAsDocumented_data();
    void requestsAsDocumented();
    void answersAreRead_data();
    void answersAreRead();
    void incidentTimeGoesOutInUtc_data();
    void incidentTimeGoesOutInUtc();
    void ticketIdsStayOneSegment_data();
    void ticketIdsStayOneSegment();

private:
    // Filled by init() and emptied by cleanup() around every row. Optional, because the fixture
    // has to be built and destroyed many times within the life of one test object.
    std::optional<test::GameApiCallFixture> m_api;
};

void TestSupportCalls::initTestCase()
{
    // Zone-less incident times are local: fix the zone (Tokyo, no daylight saving).
    qputenv("TZ", "Asia/Tokyo");
    // Makes the C library read the changed TZ. It has to happen before the first local time is
    // parsed; initTestCase() runs before the _data slots, so their literals already see Tokyo
    // time.
    tzset();
}

void TestSupportCalls::init()
{
    // A new fixture for each row means an empty request list. The tests that count requests depend
    // on that.
    m_api.emplace();
}

void TestSupportCalls::cleanup()
{
    // Runs after a failed row as well, so nothing of it reaches the next one.
    m_api.reset();
}

void TestSupportCalls::requestsAsDocumented_data()
{
    // The fixture defines the columns, and the rows below must stream their values in the same
    // order: call, method, path, answer, headers, sent body, expected text.
    test::GameApiCallFixture::addRequestColumns();

    const test::GameApiHeaderSets sets;
    // The calls without a body expect this set and an empty body; those that post JSON expect
    // jsonBearer.
    const HttpHeaders bearerOnly = sets.bearerOnly();
    const HttpHeaders jsonBearer = sets.jsonBearer();
    // An id is enough for a readable record, since the other fields have defaults. The answers
    // stay small because these rows are about the request.
    const QByteArray report = R"({"report": {"id": "r1"}})";
    const QByteArray inquiry = R"({"inquiry": {"id": "q1"}})";
    const QByteArray message = R"({"message": {"id": "m1"}})";

    QTest::newRow("fetchReports")
        << Call([](GameApiClient& c) { return idsOf(outcome(c.fetchReports(u"tok-1"_s))); }) << QByteArray("GET")
        << QByteArray("/api/v1/reports") << QByteArray(R"({"reports": [{"id": "r1"}]})") << bearerOnly << QByteArray()
        << u"r1"_s;
    QTest::newRow("fetchReport")
        << Call([](GameApiClient& c) { return outcome(c.fetchReport(u"r1"_s, u"tok-1"_s)).id; }) << QByteArray("GET")
        << QByteArray("/api/v1/reports/r1") << report << bearerOnly << QByteArray()
        << u"r1"_s;
    QTest::newRow("createReport")
        << Call([](GameApiClient& c) {
               // The arguments and the body order the texts differently: method is the second text
               // here but the last member sent. All four are strings, so a mix-up would compile,
               // and the different values in this row reveal it. The time 12:30 at +09:00 goes out
               // as 03:30 UTC.
               return outcome(c.createReport(at(u"2024-05-01T12:30:00+09:00"), u"港町"_s, u"チャット"_s, u"ボブ"_s,
                                             u"暴言"_s, u"tok-1"_s))
                   .id;
           })
        << QByteArray("POST") << QByteArray("/api/v1/reports") << report << jsonBearer
        << u"{\"incident_at\":\"2024-05-01T03:30:00.000Z\",\"location\":\"港町\",\"offender\":\"ボブ\","
           "\"violation\":\"暴言\",\"method\":\"チャット\"}"_s.toUtf8()
        << u"r1"_s;
    // The report id travels in the path and only the text in the body. The answer is the new
    // message, hence the id m1 and not r1.
    QTest::newRow("addReportMessage")
        << Call([](GameApiClient& c) { return outcome(c.addReportMessage(u"r1"_s, u"追記"_s, u"tok-1"_s)).id; })
        << QByteArray("POST") << QByteArray("/api/v1/reports/r1/messages") << message << jsonBearer
        << u"{\"text\":\"追記\"}"_s.toUtf8()
        << u"m1"_s;
    // An empty list is a valid answer and gives an empty text.
    QTest::newRow("fetchContactInquiries")
        << Call([](GameApiClient& c) { return idsOf(outcome(c.fetchContactInquiries(u"tok-1"_s))); })
        << QByteArray("GET") << QByteArray("/api/v1/contact-inquiries") << QByteArray(R"({"inquiries": []})")
        << bearerOnly << QByteArray()
        << QString();
    QTest::newRow("fetchContactInquiry")
        << Call([](GameApiClient& c) { return outcome(c.fetchContactInquiry(u"q1"_s, u"tok-1"_s)).id; })
        << QByteArray("GET") << QByteArray("/api/v1/contact-inquiries/q1") << inquiry << bearerOnly << QByteArray()
        << u"q1"_s;
    QTest::newRow("createContactInquiry")
        << Call([](GameApiClient& c) {
               // Category, subject and body are three strings in a row; the distinct values show
               // whether each lands under its own key.
               return outcome(c.createContactInquiry(u"bug"_s, u"表示"_s, u"文字が重なる"_s, u"tok-1"_s)).id;
           })
        << QByteArray("POST") << QByteArray("/api/v1/contact-inquiries") << inquiry << jsonBearer
        << u"{\"category\":\"bug\",\"subject\":\"表示\",\"body\":\"文字が重なる\"}"_s.toUtf8()
        << u"q1"_s;
    QTest::newRow("addContactInquiryMessage")
        << Call([](GameApiClient& c) {
               return outcome(c.addContactInquiryMessage(u"q1"_s, u"ありがとう"_s, u"tok-1"_s)).id;
           })
        << QByteArray("POST") << QByteArray("/api/v1/contact-inquiries/q1/messages") << message << jsonBearer
        << u"{\"text\":\"ありがとう\"}"_s.toUtf8()
        << u"m1"_s;
    QTest::newRow("createGoldCheckoutSession")
        << Call([](GameApiClient& c) {
               // The amount is sent as a JSON number, not as a text. The address is turned back
               // into a text so that the row can compare it.
               return outcome(c.createGoldCheckoutSession(500, u"tok-1"_s)).checkoutUrl.toString();
           })
        << QByteArray("POST") << QByteArray("/api/v1/payments/stripe/checkout-session")
        << QByteArray(R"({"checkout_url": "https://pay.example.invalid/c/1"})") << jsonBearer
        << QByteArray(R"({"gold_amount":500})")
        << u"https://pay.example.invalid/c/1"_s;
}

void TestSupportCalls::requestsAsDocumented()
{
    // Takes no arguments, because the fixture added the columns and fetches the current row
    // itself.
    m_api->checkRequestRow();
}

void TestSupportCalls::answersAreRead_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("expected"); // the description, or the failure

    // Each function reduces its answer to the field that the rows want to see. Status, category
    // and author type are chosen because they have defaults that show when the answer leaves them
    // out.
    const Call reports = [](GameApiClient& c) { return idsOf(outcome(c.fetchReports(u"t"_s))); };
    const Call inquiries = [](GameApiClient& c) { return idsOf(outcome(c.fetchContactInquiries(u"t"_s))); };
    const Call report = [](GameApiClient& c) { return outcome(c.fetchReport(u"r1"_s, u"t"_s)).status; };
    const Call inquiry = [](GameApiClient& c) { return outcome(c.fetchContactInquiry(u"q1"_s, u"t"_s)).category; };
    const Call message = [](GameApiClient& c) {
        return outcome(c.addReportMessage(u"r1"_s, u"x"_s, u"t"_s)).authorType;
    };
    const Call checkout = [](GameApiClient& c) {
        return outcome(c.createGoldCheckoutSession(100, u"t"_s)).checkoutUrl.toString();
    };
    const QByteArray get = "GET";
    const QByteArray post = "POST";
    const QByteArray checkoutPath = "/api/v1/payments/stripe/checkout-session";
    // The same message is expected for an http, ftp, empty or missing address, so a caller need
    // not tell these cases apart.
    const QString badPage = u"決済ページのURLが不正です"_s;

    // A missing list reads as an empty one, and so does null in the inquiries row below. A value
    // of another kind is an error.
    QTest::newRow("reports absent") << reports << get << QByteArray("/api/v1/reports") << QByteArray("{}") << QString();
    // The text "r0" is skipped instead of failing the whole list.
    QTest::newRow("reports: a text and an object")
        << reports << get << QByteArray("/api/v1/reports") << QByteArray(R"({"reports": ["r0", {"id": "r1"}]})")
        << u"r1"_s;
    QTest::newRow("reports not a list") << reports << get << QByteArray("/api/v1/reports")
                                        << QByteArray(R"({"reports": {"id": "r1"}})") << u"JsonTypeError"_s;
    QTest::newRow("inquiries null") << inquiries << get << QByteArray("/api/v1/contact-inquiries")
                                    << QByteArray(R"({"inquiries": null})") << QString();
    QTest::newRow("inquiries: a number and an object")
        << inquiries << get << QByteArray("/api/v1/contact-inquiries")
        << QByteArray(R"({"inquiries": [1, {"id": "q1"}]})") << u"q1"_s;
    // An empty record is readable and shows the default status.
    QTest::newRow("a report without status is open")
        << report << get << QByteArray("/api/v1/reports/r1") << QByteArray(R"({"report": {}})") << u"open"_s;
    // A single record is required, unlike a list: without it there is nothing to return, so the
    // call fails instead of giving a blank report.
    QTest::newRow("report absent") << report << get << QByteArray("/api/v1/reports/r1") << QByteArray("{}")
                                   << u"JsonTypeError"_s;
    QTest::newRow("report a list") << report << get << QByteArray("/api/v1/reports/r1")
                                   << QByteArray(R"({"report": []})") << u"JsonTypeError"_s;
    // A zero is not taken as a time stamp, and the wrong kind costs the whole report.
    QTest::newRow("a numeric incident time fails")
        << report << get << QByteArray("/api/v1/reports/r1") << QByteArray(R"({"report": {"incident_at": 0}})")
        << u"JsonTypeError"_s;
    QTest::newRow("an inquiry without category is other")
        << inquiry << get << QByteArray("/api/v1/contact-inquiries/q1") << QByteArray(R"({"inquiry": {}})")
        << u"other"_s;
    QTest::newRow("inquiry a text") << inquiry << get << QByteArray("/api/v1/contact-inquiries/q1")
                                    << QByteArray(R"({"inquiry": "q1"})") << u"JsonTypeError"_s;
    QTest::newRow("a message without author type is the player's")
        << message << post << QByteArray("/api/v1/reports/r1/messages") << QByteArray(R"({"message": {}})")
        << u"player"_s;
    QTest::newRow("message null") << message << post << QByteArray("/api/v1/reports/r1/messages")
                                  << QByteArray(R"({"message": null})") << u"JsonTypeError"_s;
    // A gold_amount may come along in the answer and does not change the result.
    QTest::newRow("checkout https") << checkout << post << checkoutPath
                                    << QByteArray(R"({"checkout_url": "https://pay.example.invalid/c/1", "gold_amount": 100})")
                                    << u"https://pay.example.invalid/c/1"_s;
    // Only the scheme differs from the row above, which shows that it alone decides the refusal.
    QTest::newRow("checkout http") << checkout << post << checkoutPath
                                   << QByteArray(R"({"checkout_url": "http://pay.example.invalid/c/1"})") << badPage;
    QTest::newRow("checkout ftp") << checkout << post << checkoutPath
                                  << QByteArray(R"({"checkout_url": "ftp://pay.example.invalid/c/1"})") << badPage;
    QTest::newRow("checkout empty") << checkout << post << checkoutPath << QByteArray(R"({"checkout_url": ""})")
                                    << badPage;
    // A missing address is handled like an empty one, while a number in its place is a wrong kind
    // and ends in JsonTypeError.
    QTest::newRow("checkout missing") << checkout << post << checkoutPath << QByteArray("{}") << badPage;
    QTest::newRow("checkout numeric") << checkout << post << checkoutPath << QByteArray(R"({"checkout_url": 5})")
                                      << u"JsonTypeError"_s;
    // The address is fine here. The amount is checked as well, so its wrong kind fails the answer.
    QTest::newRow("checkout gold amount as text")
        << checkout << post << checkoutPath
        << QByteArray(R"({"checkout_url": "https://pay.example.invalid/c/1", "gold_amount": "100"})")
        << u"JsonTypeError"_s;
}

void TestSupportCalls::answersAreRead()
{
    QFETCH(Call, call);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, answer);
    QFETCH(QString, expected);

    // Gives back either the text of the Call or a text for the failure, so successes and failures
    // fit in the same column.
    QCOMPARE(m_api->describeCall(method, path, answer, call), expected);
}

void TestSupportCalls::incidentTimeGoesOutInUtc_data()
{
    QTest::addColumn<Instant>("incidentAt");
    QTest::addColumn<QString>("sent");

    // 09:00 in Tokyo is 00:00 UTC. Whole seconds still go out with three decimals.
    QTest::newRow("local time, whole seconds") << at(u"2024-05-01T09:00:00") << u"2024-05-01T00:00:00.000Z"_s;
    // An offset of -02:00 means two hours are added, and .12 is filled up to .120.
    QTest::newRow("offset, milliseconds") << at(u"2024-05-01T00:00:00.12-02:00") << u"2024-05-01T02:00:00.120Z"_s;
    // Six decimals are written when three would lose the 456 microseconds.
    QTest::newRow("microseconds") << at(u"2024-05-01T00:00:00.123456Z") << u"2024-05-01T00:00:00.123456Z"_s;
    // Subtracting nine hours from 08:59:59.999 moves the day, the month and the year back.
    QTest::newRow("across midnight") << at(u"2024-01-01T08:59:59.999+09:00") << u"2023-12-31T23:59:59.999Z"_s;
}

void TestSupportCalls::incidentTimeGoesOutInUtc()
{
    QFETCH(Instant, incidentAt);
    QFETCH(QString, sent);

    // Captures the row's time by reference, which holds because the function is used only within
    // this test.
    const Call report = [&](GameApiClient& c) {
        return outcome(c.createReport(incidentAt, u"l"_s, u"m"_s, u"o"_s, u"v"_s, u"t"_s)).status;
    };
    // The empty report in the answer gives the default status, so "open" shows that the call
    // succeeded before the sent body is examined.
    QCOMPARE(m_api->describeCall("POST", "/api/v1/reports", R"({"report": {}})", report), u"open"_s);

    // Ensures that a request exists before first() is used on the list; a failed comparison leaves
    // the test here.
    QCOMPARE(m_api->server().requests().size(), 1);
    const Json body = json::parse(QByteArrayView(m_api->server().requests().first().body));
    QCOMPARE(json::readText(body, "incident_at"), sent);
}

void TestSupportCalls::ticketIdsStayOneSegment_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QByteArray>("segment"); // empty: refused before any request

    // An escaped slash keeps the id one path segment. Sent plainly, a/b would address a different
    // resource.
    QTest::newRow("slash") << u"a/b"_s << QByteArray("a%2Fb");
    QTest::newRow("dot-dot with slash") << u"../r2"_s << QByteArray("..%2Fr2");
    // The percent sign itself must be escaped, otherwise it would read as the start of an escape
    // sequence.
    QTest::newRow("percent") << u"50%"_s << QByteArray("50%25");
    // A segment of one or two dots is resolved as a relative step in a URL, so /reports/.. would
    // lead to the parent path. In "../r2" the escaped slash prevents that, and the id may be sent.
    QTest::newRow("dot-dot") << u".."_s << QByteArray();
    QTest::newRow("dot") << u"."_s << QByteArray();
    // An empty id would leave a path ending in a slash, which names no single ticket.
    QTest::newRow("empty") << QString() << QByteArray();
}

void TestSupportCalls::ticketIdsStayOneSegment()
{
    QFETCH(QString, id);
    QFETCH(QByteArray, segment);

    const QByteArray reportPath = "/api/v1/reports/" + segment;
    const QByteArray inquiryPath = "/api/v1/contact-inquiries/" + segment;
    // The order must match that of the calls below, because the final loop pairs requests and
    // targets by index.
    const QList<QByteArray> targets{reportPath, reportPath + "/messages", inquiryPath, inquiryPath + "/messages"};
    test::HttpsTestServer& server = m_api->server();
    server.answer("GET", targets[0], test::ScriptedAnswer::json(200, R"({"report": {}})"));
    server.answer("POST", targets[1], test::ScriptedAnswer::json(200, R"({"message": {}})"));
    server.answer("GET", targets[2], test::ScriptedAnswer::json(200, R"({"inquiry": {}})"));
    server.answer("POST", targets[3], test::ScriptedAnswer::json(200, R"({"message": {}})"));

    GameApiClient client(m_api->options());
    // Wrapped so that the results are dropped and four different return types fit in one list. The
    // captures are references to locals that outlive the list's use.
    const QList<std::function<void()>> calls{
        [&] { outcome(client.fetchReport(id, u"t"_s)); },
        [&] { outcome(client.addReportMessage(id, u"x"_s, u"t"_s)); },
        [&] { outcome(client.fetchContactInquiry(id, u"t"_s)); },
        [&] { outcome(client.addContactInquiryMessage(id, u"x"_s, u"t"_s)); },
    };
    for (const auto& call : calls) {
        // For a usable id an exception is not caught here, so a refused call fails the test.
        if (!segment.isEmpty()) {
            call();
            continue;
        }
        try {
            call();
            // Reached only when the call did not throw. Other exception types are not caught below
            // and fail the test as well.
            QFAIL("an unusable id was sent");
        } catch (const GameApiException& error) {
            QCOMPARE(error.message(), u"IDが不正です"_s);
        }
    }

    if (segment.isEmpty()) {
        // The message alone does not show when the id was refused; the empty request list shows
        // that it happened before anything was sent.
        QCOMPARE(server.requests().size(), 0);
        return;
    }
    // Checked first so that at(i) stays within the list in the loop. The loop relies on the calls
    // having run one after another.
    QCOMPARE(server.requests().size(), 4);
    for (qsizetype i = 0; i < targets.size(); ++i)
        QCOMPARE(server.requests().at(i).target, targets.at(i));
}

// Provides a core application without a GUI, since the network traffic with the server needs an
// event loop.
QTEST_GUILESS_MAIN(TestSupportCalls)
#include "tst_support_calls.moc"
