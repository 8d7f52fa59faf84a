/*
 * Drives the ticket, announcement and checkout calls of GameClient against a scripted HTTP server
 * and checks what is sent, what the client's lists hold afterwards and which error is shown. Most
 * tests script the answers, start the client so that it takes up its session, run one operation to
 * its end, and then compare the recorded requests with the client's state. Scripting the same
 * method and path again replaces the earlier answer, which is how a test makes the server change
 * its mind midway. Operations report failure through an empty optional and lastError(), so the
 * helpers below fold both layers of a result into one bool. GameClientProbe reaches the read marks
 * and the current location, which the tests inspect or set directly.
 */
#include "core/assets/sha256_digest.h"
#include "support/await_result.h"
#include "support/game_session_fixture.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace ov;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using test::GameClientProbe;
using test::GameSessionFixture;
using test::ScriptedAnswer;

// Runs one operation to its end; true when it yielded a value.
using Operation = std::function<bool(GameClient&)>;

// A value has to be present at two levels: the Result must have succeeded and the optional inside
// it must be filled. A refused request ends with the optional empty, so hasValue() alone would not
// tell it from success.
template <typename T>
bool yielded(const Pending<std::optional<T>>& pending)
{
    const Result<std::optional<T>> result = test::awaitResult(pending);
    return result.hasValue() && result.get().has_value();
}

// Loads have nothing to yield, so this overload only waits for the end and returns false. That
// lets them share the Operation type, and the check that nothing was yielded, with the calls that
// return a ticket.
bool yielded(const Pending<void>& pending)
{
    test::awaitResult(pending);
    return false;
}

// Keeps order and duplicates, since the tests compare both.
template <typename Ticket>
QStringList idsOf(const QList<Ticket>& tickets)
{
    QStringList ids;
    for (const Ticket& ticket : tickets)
        ids.append(ticket.id);
    return ids;
}

QList<QByteArray> targetsOf(const QList<test::RecordedRequest>& requests)
{
    QList<QByteArray> targets;
    for (const test::RecordedRequest& request : requests)
        targets.append(request.method + ' ' + request.target);
    return targets;
}

// start() resolves with a value even when it fails, so the error has to be checked as well. Tests
// that need a session call this first.
bool startedCleanly(GameClient& client)
{
    return test::awaitResult(client.start()).hasValue() && !client.lastError();
}

} // namespace

Q_DECLARE_METATYPE(Operation)

// Reports, contact inquiries and the gold checkout through the session's
// own REST client, and the unread marks they carry.
class TestGameClientTickets : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reportUnreadUntilItsLatestOperatorMessageIsMarked_data();
    void reportUnreadUntilItsLatestOperatorMessageIsMarked();
    void aNewerOperatorMessageMakesAReadInquiryUnreadAgain();
    void announcementsUnreadByTheCurrentLocation();
    void listLoadFailures_data();
    void listLoadFailures();
    void withoutASessionNothingIsAsked_data();
    void withoutASessionNothingIsAsked();
    void createdTicketsComeFirst();
    void aReplyReplacesEveryEntryOfItsTicket();
    void aPostedReplyCountsWhenTheFetchAfterItFails();
    void aTicketThatCannotBeFetchedIsNotAnswered();
    void checkout_data();
    void checkout();

private:
    // Every call the client made besides the location list carried the
    // session's token and the REST client's own version.
    static void verifyAuthorised(GameSessionFixture& fixture);
};

// A failing QCOMPARE returns from this helper only: the calling test is marked as failed but runs
// on. The tests therefore call it as their last step.
void TestGameClientTickets::verifyAuthorised(GameSessionFixture& fixture)
{
    for (const test::RecordedRequest& request : fixture.http().requests()) {
        if (request.path() == "/api/v1/locations")
            continue;
        QCOMPARE(request.header("Authorization"), std::optional<QByteArray>("Bearer tok-secret-0001"));
        QCOMPARE(request.header("X-Client-Version"), std::optional<QByteArray>("1.0.0"));
    }
}

void TestGameClientTickets::reportUnreadUntilItsLatestOperatorMessageIsMarked_data()
{
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<bool>("unread");
    QTest::addColumn<QString>("markedId");

    // The id field is empty, so the thread decides: m1 and m2 come from an operator and m3 names
    // no author, which makes m2 the latest operator message.
    QTest::newRow("operator message in the thread only")
        << QByteArray(R"({"id":"r1","last_admin_message_id":"","messages":[
               {"id":"m1","author_type":"admin"},{"id":"m2","author_type":"admin"},{"id":"m3"}]})")
        << true << u"m2"_s;
    // A given id wins over the thread: m9 is marked although the only message listed is m1.
    QTest::newRow("latest operator id given")
        << QByteArray(R"({"id":"r1","last_admin_message_id":"m9","messages":[{"id":"m1","author_type":"admin"}]})")
        << true << u"m9"_s;
    // With no operator message there is nothing to read, so marking the report stores no id
    // either.
    QTest::newRow("no operator message")
        << QByteArray(R"({"id":"r1","messages":[{"id":"m1","author_type":"player"}]})") << false << QString();
}

void TestGameClientTickets::reportUnreadUntilItsLatestOperatorMessageIsMarked()
{
    QFETCH(QByteArray, report);
    QFETCH(bool, unread);
    QFETCH(QString, markedId);

    GameSessionFixture fixture;
    fixture.http().answer("GET", "/api/v1/reports", ScriptedAnswer::json(200, R"({"reports":[)" + report + "]}"));
    const auto client = fixture.makeClient();
    QVERIFY(startedCleanly(*client));
    // Starting does not fetch reports, so nothing can count as unread before loadReports().
    QVERIFY(!client->hasUnreadReportMessages());

    QVERIFY(test::awaitResult(client->loadReports()).hasValue());
    QCOMPARE(client->hasUnreadReportMessages(), unread);
    // The support mark covers reports and contact inquiries together. No inquiries are loaded
    // here, so it has to follow the reports alone.
    QCOMPARE(client->hasUnreadSupportMessages(), unread);
    QVERIFY(!client->hasUnreadContactInquiryMessages());

    QVERIFY(test::awaitResult(client->markReportMessagesRead(client->reports().first())).hasValue());
    QVERIFY(!client->hasUnreadReportMessages());
    // The read mark is the id of a message kept under the report's id, not a flag. When no
    // operator has written, the lookup gives nullopt rather than an empty id.
    QCOMPARE(GameClientProbe::readReportMessageIds(*client).value(u"r1"_s),
             markedId.isEmpty() ? std::nullopt : std::optional(markedId));
}

void TestGameClientTickets::aNewerOperatorMessageMakesAReadInquiryUnreadAgain()
{
    GameSessionFixture fixture;
    // Scripts a list in which c2 has no operator message and c1 has the given one, so c1 alone
    // decides whether anything is unread.
    const auto answerWithLatest = [&](const QByteArray& latest) {
        fixture.http().answer("GET", "/api/v1/contact-inquiries",
                              ScriptedAnswer::json(200, R"({"inquiries":[{"id":"c2"},{"id":"c1","last_admin_message_id":")"
                                                            + latest + R"("}]})"));
    };
    answerWithLatest("m1");
    const auto client = fixture.makeClient();
    QVERIFY(startedCleanly(*client));
    QVERIFY(test::awaitResult(client->loadContactInquiries()).hasValue());
    QVERIFY(client->hasUnreadContactInquiryMessages());
    // Index 1 is c1; marking it stores m1 as the last message read.
    QVERIFY(test::awaitResult(client->markContactInquiryMessagesRead(client->contactInquiries().at(1))).hasValue());
    QVERIFY(!client->hasUnreadSupportMessages());

    // The stored m1 no longer matches the latest id m2, so the same inquiry counts as unread again
    // after the reload.
    answerWithLatest("m2");
    QVERIFY(test::awaitResult(client->loadContactInquiries()).hasValue());
    QVERIFY(client->hasUnreadContactInquiryMessages());
    QVERIFY(client->hasUnreadSupportMessages());
    QVERIFY(!client->hasUnreadReportMessages());
}

void TestGameClientTickets::announcementsUnreadByTheCurrentLocation()
{
    GameSessionFixture fixture;
    const auto client = fixture.makeClient();
    QVERIFY(startedCleanly(*client));
    // Builds the location from JSON text, so the announcements pass through the same parser as any
    // other LocationModel::fromJson() input. Every location made here is loc-1 unless a test
    // changes its id.
    const auto locationWith = [](const char* announcements) {
        const std::string text =
            std::string(R"({"id":"loc-1","name":"村","description":"","announcements":)") + announcements + "}";
        return LocationModel::fromJson(json::parse(std::string_view(text)));
    };

    // The location is set straight in the client, so each step controls exactly which
    // announcements are current without another request.
    GameClientProbe::location(*client) = std::nullopt;
    QVERIFY(!client->hasUnreadAnnouncements());
    GameClientProbe::location(*client) = locationWith("[]");
    QVERIFY(!client->hasUnreadAnnouncements());

    GameClientProbe::location(*client) = locationWith(R"([{"id":"a1"},{"id":"a2"}])");
    QVERIFY(client->hasUnreadAnnouncements());
    // Marks a1 only. One unread announcement, a2, is enough to keep the mark up.
    QVERIFY(test::awaitResult(client->markAnnouncementsRead({client->location()->announcements.first()})).hasValue());
    QVERIFY(client->hasUnreadAnnouncements());
    QVERIFY(test::awaitResult(client->markAnnouncementsRead(client->location()->announcements)).hasValue());
    QVERIFY(!client->hasUnreadAnnouncements());

    // An announcement without an id is remembered by what it says, where.
    GameClientProbe::location(*client) = locationWith(R"([{"id":"a1"},{"id":"","title":"告知","body":"本文"}])");
    QVERIFY(client->hasUnreadAnnouncements());
    QVERIFY(test::awaitResult(client->markAnnouncementsRead(client->location()->announcements)).hasValue());
    QVERIFY(!client->hasUnreadAnnouncements());
    const QStringList read = GameClientProbe::readAnnouncementIds(*client);
    // The three calls marked a1 three times, a2 once and the announcement without an id once, yet
    // three entries remain: an id already stored is not added again, and entries keep the order in
    // which they were first marked.
    QCOMPARE(read.size(), 3);
    QCOMPARE(read.mid(0, 2), (QStringList{u"a1"_s, u"a2"_s}));
    // The stored key is a tilde followed by the SHA-256 hex digest of a compact JSON array holding
    // location id, title and body, in that order. Changing the order or the spacing would change
    // the digest, and announcements already read would turn up as unread.
    QCOMPARE(read.at(2), u"~"_s + sha256Hex(QByteArrayView(R"(["loc-1","告知","本文"])")));

    // Each of the next three steps changes one part of that key, first the body, then the title,
    // then the location id, and each change alone makes the announcement unread.
    GameClientProbe::location(*client) = locationWith(R"([{"id":"","title":"告知","body":"本文を改めました"}])");
    QVERIFY(client->hasUnreadAnnouncements());
    GameClientProbe::location(*client) = locationWith(R"([{"id":"","title":"告知2","body":"本文"}])");
    QVERIFY(client->hasUnreadAnnouncements());
    auto elsewhere = locationWith(R"([{"id":"","title":"告知","body":"本文"}])");
    elsewhere.id = u"loc-2"_s;
    GameClientProbe::location(*client) = elsewhere;
    QVERIFY(client->hasUnreadAnnouncements());
}

void TestGameClientTickets::listLoadFailures_data()
{
    QTest::addColumn<bool>("withSession");
    QTest::addColumn<bool>("quiet");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("stall");
    QTest::addColumn<QString>("message"); // empty: nothing shown

    const QByteArray refused = R"({"message":"サーバーエラーです"})";
    // A quiet load fails just like the loud ones below but leaves no message, so the quiet rows
    // repeat three of those cases with an empty text.
    QTest::newRow("quiet, no session") << false << true << 200 << QByteArray() << false << QString();
    QTest::newRow("quiet, refused") << true << true << 500 << refused << false << QString();
    // The status and body of a stalled row are never sent; the time limit ends the request.
    QTest::newRow("quiet, stalled") << true << true << 200 << QByteArray() << true << QString();
    QTest::newRow("no session") << false << false << 200 << QByteArray() << false
                                << u"通報はログイン後に利用できます"_s;
    QTest::newRow("refused") << true << false << 500 << refused << false << u"サーバーエラーです"_s;
    QTest::newRow("stalled") << true << false << 200 << QByteArray() << true << u"サーバーへ接続できませんでした"_s;
    QTest::newRow("not JSON") << true << false << 200 << QByteArray("{\"reports\":[") << false
                              << u"サーバー応答の形式が不正です"_s;
    // One entry of the wrong type, here a number as id, rejects the whole answer instead of being
    // skipped.
    QTest::newRow("a malformed report") << true << false << 200 << QByteArray(R"({"reports":[{"id":7}]})") << false
                                        << u"サーバー応答の形式が不正です"_s;
}

void TestGameClientTickets::listLoadFailures()
{
    QFETCH(bool, withSession);
    QFETCH(bool, quiet);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, stall);
    QFETCH(QString, message);

    GameSessionFixture fixture;
    // A first load that works puts r1 in the list, so that a later failure has something it could
    // wrongly clear.
    fixture.http().answer("GET", "/api/v1/reports", ScriptedAnswer::json(200, R"({"reports":[{"id":"r1"}]})"));
    const auto client = fixture.makeClient();
    QStringList listed;
    if (withSession) {
        QVERIFY(startedCleanly(*client));
        QVERIFY(test::awaitResult(client->loadReports()).hasValue());
        listed = idsOf(client->reports());
        QCOMPARE(listed, QStringList{u"r1"_s});
    }
    ScriptedAnswer answer = ScriptedAnswer::json(status, body);
    answer.stall = stall;
    // Replaces the good answer above; from here on the same request fails in the way the row
    // describes.
    fixture.http().answer("GET", "/api/v1/reports", answer);
    // Without a session this is 0. With one it is 2, the location list and the first load, so the
    // counts below are taken relative to it.
    const qsizetype requestsBefore = fixture.http().requests().size();
    QSignalSpy changed(client.get(), &GameClient::changed);

    const Pending<void> loaded = client->loadReports(quiet);
    if (stall) {
        // The clock may move only after the request has reached the server. The extra millisecond
        // passes the 5 s limit.
        QTRY_COMPARE(fixture.http().requests().size(), requestsBefore + 1);
        fixture.clock().advance(5001ms);
    }
    QVERIFY(test::awaitResult(loaded).hasValue());

    // A failed load keeps the earlier list: r1 with a session, and nothing where none was ever
    // loaded.
    QCOMPARE(idsOf(client->reports()), listed);
    QCOMPARE(client->lastError(), message.isEmpty() ? std::nullopt : std::optional(message));
    // Showing the error is the only change announced, so a quiet failure emits no signal at all.
    QCOMPARE(changed.size(), message.isEmpty() ? 0 : 1);
    // Without a session the load gives up before sending anything.
    QCOMPARE(fixture.http().requests().size(), requestsBefore + (withSession ? 1 : 0));
}

void TestGameClientTickets::withoutASessionNothingIsAsked_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QString>("message"); // empty: nothing shown

    // The text depends on the kind of ticket, not on the operation, so each group of calls shares
    // one message.
    const QString reports = u"通報はログイン後に利用できます"_s;
    const QString inquiries = u"お問い合わせはログイン後に利用できます"_s;
    QTest::newRow("loadReports") << Operation([](GameClient& c) { return yielded(c.loadReports()); }) << reports;
    QTest::newRow("createReport") << Operation([](GameClient& c) {
        return yielded(c.createReport(Instant::epoch(), u"村"_s, u"誰か"_s, u"暴言"_s, u"チャット"_s));
    }) << reports;
    QTest::newRow("fetchReport") << Operation([](GameClient& c) { return yielded(c.fetchReport(u"r1"_s)); })
                                 << reports;
    QTest::newRow("replyReport") << Operation([](GameClient& c) {
        return yielded(c.replyReport(u"r1"_s, u"はい"_s));
    }) << reports;
    QTest::newRow("loadContactInquiries")
        << Operation([](GameClient& c) { return yielded(c.loadContactInquiries()); }) << inquiries;
    QTest::newRow("createContactInquiry") << Operation([](GameClient& c) {
        return yielded(c.createContactInquiry(u"bug"_s, u"件名"_s, u"本文"_s));
    }) << inquiries;
    QTest::newRow("fetchContactInquiry")
        << Operation([](GameClient& c) { return yielded(c.fetchContactInquiry(u"c1"_s)); }) << inquiries;
    // The quiet flag suppresses the message here too, while the result stays empty as in the loud
    // call.
    QTest::newRow("fetchContactInquiry quietly")
        << Operation([](GameClient& c) { return yielded(c.fetchContactInquiry(u"c1"_s, true)); }) << QString();
    QTest::newRow("replyContactInquiry") << Operation([](GameClient& c) {
        return yielded(c.replyContactInquiry(u"c1"_s, u"はい"_s));
    }) << inquiries;
    QTest::newRow("createGoldCheckoutSession")
        << Operation([](GameClient& c) { return yielded(c.createGoldCheckoutSession(500)); })
        << u"決済はログイン後に利用できます"_s;
}

void TestGameClientTickets::withoutASessionNothingIsAsked()
{
    QFETCH(Operation, operation);
    QFETCH(QString, message);

    GameSessionFixture fixture;
    // The fixture's account does have a session, but the client takes it up only in start().
    const auto client = fixture.makeClient(); // not started: no session yet

    QVERIFY(!operation(*client));

    QCOMPARE(client->lastError(), message.isEmpty() ? std::nullopt : std::optional(message));
    QVERIFY(fixture.http().requests().isEmpty());
    // Nothing may be written to the preferences either, so a refused call leaves no trace beyond
    // its message.
    QVERIFY(fixture.preferences().values.isEmpty());
}

void TestGameClientTickets::createdTicketsComeFirst()
{
    GameSessionFixture fixture;
    fixture.http().answer("GET", "/api/v1/contact-inquiries",
                          ScriptedAnswer::json(200, R"({"inquiries":[{"id":"c1"}]})"));
    fixture.http().answer("POST", "/api/v1/contact-inquiries",
                          ScriptedAnswer::json(201, R"({"inquiry":{"id":"c2","subject":"件名"}})"));
    fixture.http().answer("POST", "/api/v1/reports", ScriptedAnswer::json(201, R"({"report":{"id":"r1"}})"));
    const auto client = fixture.makeClient();
    QVERIFY(startedCleanly(*client));
    QVERIFY(test::awaitResult(client->loadContactInquiries()).hasValue());
    // Attached after the first load, so it counts only what the creation emits.
    QSignalSpy changed(client.get(), &GameClient::changed);

    const auto created = test::awaitResult(client->createContactInquiry(u"bug"_s, u"件名"_s, u" 本文 "_s));
    QCOMPARE(created.get()->id, u"c2"_s);
    // The new ticket is put in front of the loaded one without fetching the list again.
    QCOMPARE(idsOf(client->contactInquiries()), (QStringList{u"c2"_s, u"c1"_s}));
    QCOMPARE(changed.size(), 1);
    // The spaces around the body text are sent as typed; the client does not trim them.
    QCOMPARE(fixture.http().requests().last().body,
             QByteArray(R"({"category":"bug","subject":"件名","body":" 本文 "})"));

    // Each value goes to its own field.
    const Instant incident = *Instant::parseIso8601(u"2024-05-01T12:00:00Z"_s);
    QVERIFY(yielded(client->createReport(incident, u"村"_s, u"悪い人"_s, u"暴言"_s, u"チャット"_s)));
    // The incident time goes out in UTC with three decimals, so 12:00:00Z becomes 12:00:00.000Z.
    QCOMPARE(fixture.http().requests().last().body,
             QByteArray(R"({"incident_at":"2024-05-01T12:00:00.000Z","location":"村","offender":"悪い人",)"
                        R"("violation":"暴言","method":"チャット"})"));
    // Reports were never loaded here, so the created one is the only entry.
    QCOMPARE(idsOf(client->reports()), QStringList{u"r1"_s});

    fixture.http().answer("POST", "/api/v1/contact-inquiries",
                          ScriptedAnswer::json(422, R"({"message":"件名が不正です"})"));
    // The empty subject is sent all the same and the server refuses it, as its own message in
    // lastError() shows. The list keeps its two entries.
    QVERIFY(!yielded(client->createContactInquiry(u"bug"_s, QString(), u"本文"_s)));
    QCOMPARE(idsOf(client->contactInquiries()), (QStringList{u"c2"_s, u"c1"_s}));
    QCOMPARE(client->lastError(), std::optional(u"件名が不正です"_s));
    verifyAuthorised(fixture);
}

void TestGameClientTickets::aReplyReplacesEveryEntryOfItsTicket()
{
    GameSessionFixture fixture;
    // Lists c1 twice, with c2 in between, to show that a reply updates by id and not just the
    // first match.
    fixture.http().answer("GET", "/api/v1/contact-inquiries",
                          ScriptedAnswer::json(200, R"({"inquiries":[{"id":"c1"},{"id":"c2"},{"id":"c1"}]})"));
    fixture.http().answer("GET", "/api/v1/contact-inquiries/c1",
                          ScriptedAnswer::json(200, R"({"inquiry":{"id":"c1","subject":"新しい",
                              "messages":[{"id":"m1","text":"ありがとう"}]}})"));
    fixture.http().answer("POST", "/api/v1/contact-inquiries/c1/messages",
                          ScriptedAnswer::json(201, R"({"message":{"id":"m1","text":"ありがとう"}})"));
    const auto client = fixture.makeClient();
    QVERIFY(startedCleanly(*client));
    QVERIFY(test::awaitResult(client->loadContactInquiries()).hasValue());
    // Marks off the start and the first load, so that calls holds only what the reply sent.
    const qsizetype requestsBefore = fixture.http().requests().size();

    const auto replied = test::awaitResult(client->replyContactInquiry(u"c1"_s, u" ありがとう\n"_s));
    QCOMPARE(replied.get()->messages.size(), 1);

    const QList<test::RecordedRequest> calls = fixture.http().requests().mid(requestsBefore);
    // A reply takes three requests: the ticket is fetched first, and a failure there stops the
    // reply; then the message is posted; then the ticket is fetched again so the result holds the
    // thread as the server has it.
    QCOMPARE(targetsOf(calls), (QList<QByteArray>{"GET /api/v1/contact-inquiries/c1",
                                                  "POST /api/v1/contact-inquiries/c1/messages",
                                                  "GET /api/v1/contact-inquiries/c1"}));
    // The literal is raw, so the backslash and n are the JSON escape for the typed line break. The
    // leading space is kept as well.
    QCOMPARE(calls.at(1).body, QByteArray(R"({"text":" ありがとう\n"})"));
    const QList<ContactInquiryModel>& list = client->contactInquiries();
    // Entries are replaced in place: order and length stay the same, and both copies of c1 get the
    // new subject while c2 keeps its empty one.
    QCOMPARE(idsOf(list), (QStringList{u"c1"_s, u"c2"_s, u"c1"_s}));
    QCOMPARE(list.at(0).subject, u"新しい"_s);
    QCOMPARE(list.at(1).subject, QString());
    QCOMPARE(list.at(2).subject, u"新しい"_s);

    // A message the server refuses leaves the list as it was.
    fixture.http().answer("POST", "/api/v1/contact-inquiries/c2/messages",
                          ScriptedAnswer::json(422, R"({"message":"本文を入力してください"})"));
    // The fetch before the message would bring a new subject for c2. The list must not take it
    // over, because the message is then refused.
    fixture.http().answer("GET", "/api/v1/contact-inquiries/c2", ScriptedAnswer::json(200, R"({"inquiry":{"id":"c2",
                              "subject":"変わった"}})"));
    QVERIFY(!yielded(client->replyContactInquiry(u"c2"_s, QString())));
    QCOMPARE(client->lastError(), std::optional(u"本文を入力してください"_s));
    QCOMPARE(client->contactInquiries().at(1).subject, QString());
    verifyAuthorised(fixture);
}

void TestGameClientTickets::aPostedReplyCountsWhenTheFetchAfterItFails()
{
    GameSessionFixture fixture;
    fixture.http().answer("GET", "/api/v1/reports",
                          ScriptedAnswer::json(200, R"({"reports":[{"id":"r1"},{"id":"r2"}]})"));
    fixture.http().answer("GET", "/api/v1/reports/r1", ScriptedAnswer::json(200, R"({"report":{"id":"r1",
                              "location":"港","messages":[{"id":"m1","author_type":"admin","text":"確認します"}]}})"));
    fixture.http().answer("POST", "/api/v1/reports/r1/messages",
                          ScriptedAnswer::json(201, R"({"message":{"id":"m2","text":"お願いします"}})"));
    // Once the message has been posted, the report can no longer be read.
    QObject::connect(&fixture.http(), &test::HttpsTestServer::requestReceived, [&fixture] {
        if (fixture.http().requests().last().method == "POST")
            fixture.http().answer("GET", "/api/v1/reports/r1", ScriptedAnswer::json(500, R"({"message":"混雑"})"));
    });
    const auto client = fixture.makeClient();
    QVERIFY(startedCleanly(*client));
    QVERIFY(test::awaitResult(client->loadReports()).hasValue());
    QSignalSpy changes(client.get(), &GameClient::changed);

    const auto replied = test::awaitResult(client->replyReport(u"r1"_s, u"お願いします"_s));

    QVERIFY(replied.get().has_value());
    const ReportModel& report = *replied.get();
    QCOMPARE(report.location, u"港"_s);
    // With the second fetch lost, the result is put together from the first fetch, which holds m1,
    // and the message m2 returned by the POST. The location also comes from that first fetch,
    // since the list gave only ids.
    QCOMPARE(report.messages.size(), 2);
    QCOMPARE(report.messages.last().id, u"m2"_s);
    QCOMPARE(report.messages.last().text, u"お願いします"_s);
    QCOMPARE(idsOf(client->reports()), (QStringList{u"r1"_s, u"r2"_s}));
    // The combined report replaces the list entry too, so the list and the returned ticket agree.
    QCOMPARE(client->reports().first().messages.size(), 2);
    QCOMPARE(changes.size(), 1);
    // The message was delivered, so the failed fetch after it must not show the server's error.
    QVERIFY(!client->lastError());
}

void TestGameClientTickets::aTicketThatCannotBeFetchedIsNotAnswered()
{
    GameSessionFixture fixture;
    fixture.http().answer("GET", "/api/v1/reports/r1", ScriptedAnswer::json(404, R"({"message":"通報が見つかりません"})"));
    const auto client = fixture.makeClient();
    QVERIFY(startedCleanly(*client));

    // The first of the reply's requests already fails with 404, so the message must never be
    // posted.
    QVERIFY(!yielded(client->replyReport(u"r1"_s, u"まだですか"_s)));

    QCOMPARE(client->lastError(), std::optional(u"通報が見つかりません"_s));
    for (const test::RecordedRequest& request : fixture.http().requests())
        QVERIFY(request.method != "POST");
}

void TestGameClientTickets::checkout_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("address"); // empty: none yielded
    QTest::addColumn<QString>("message"); // empty: nothing shown

    // Only an https address is yielded. The http row and the row without an address end with the
    // same message.
    QTest::newRow("https page") << QByteArray(R"({"checkout_url":"https://pay.example.invalid/c/1","gold_amount":500})")
                                << u"https://pay.example.invalid/c/1"_s << QString();
    QTest::newRow("http page") << QByteArray(R"({"checkout_url":"http://pay.example.invalid/c/1"})") << QString()
                               << u"決済ページのURLが不正です"_s;
    QTest::newRow("no page") << QByteArray(R"({})") << QString() << u"決済ページのURLが不正です"_s;
}

void TestGameClientTickets::checkout()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, address);
    QFETCH(QString, message);

    GameSessionFixture fixture;
    // All rows answer with status 200, so a refused address is the client's own decision and not
    // an HTTP error.
    fixture.http().answer("POST", "/api/v1/payments/stripe/checkout-session", ScriptedAnswer::json(200, answer));
    const auto client = fixture.makeClient();
    QVERIFY(startedCleanly(*client));
    QSignalSpy changed(client.get(), &GameClient::changed);

    const auto created = test::awaitResult(client->createGoldCheckoutSession(500));

    // An unusable address leaves the Result with a value and only the optional inside it empty.
    QCOMPARE(created.get(), address.isEmpty() ? std::nullopt : std::optional(QUrl(address)));
    QCOMPARE(client->lastError(), message.isEmpty() ? std::nullopt : std::optional(message));
    // A successful checkout changes nothing that a listener has to redraw; only the error message
    // is announced.
    QCOMPARE(changed.size(), message.isEmpty() ? 0 : 1);
    QCOMPARE(fixture.http().requests().last().body, QByteArray(R"({"gold_amount":500})"));
    verifyAuthorised(fixture);
}

// This macro supplies main(), so the file has to be built as a program separate from other tests
// that use it.
QTEST_GUILESS_MAIN(TestGameClientTickets)
#include "tst_game_client_tickets.moc"
