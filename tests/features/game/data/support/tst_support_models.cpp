/*
 * Feeds small JSON texts to the support ticket readers and checks what comes out: the defaults for
 * missing members, full records, date handling, and the wrong member types that raise
 * JsonTypeError. The failure table picks a reader through Ticket and read(), so one test body
 * serves all four ticket models. The last pair of tests passes payment addresses to the checkout
 * session model and expects either a usable URL or one fixed message. The tests share no state;
 * each builds its own input.
 */
#include "core/errors/user_facing_error.h"
#include "features/game/data/support/contact_inquiry_models.h"
#include "features/game/data/support/gold_checkout_session_model.h"
#include "features/game/data/support/report_models.h"

#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

// The view only borrows `text`, which outlives the call to parse().
Json object(const QByteArray& text) { return json::parse(QByteArrayView(text)); }

// Dereferences the parse result unchecked, so `iso` must be a time that parses. The bad dates
// under test go through the JSON readers instead.
Instant at(const char16_t* iso) { return *Instant::parseIso8601(QString::fromUtf16(iso)); }

// A new value needs its own case in read(); without one, read() would return quietly and the rows
// using it would fail for want of an exception.
enum class Ticket { Report, ReportMessage, Inquiry, InquiryMessage };

// Reads the ticket record of the given kind and throws its reader's error.
void read(Ticket kind, const Json& value)
{
    // The models are dropped, since the callers only care whether the reader throws.
    switch (kind) {
    case Ticket::Report:
        ReportModel::fromJson(value);
        return;
    case Ticket::ReportMessage:
        ReportMessageModel::fromJson(value);
        return;
    case Ticket::Inquiry:
        ContactInquiryModel::fromJson(value);
        return;
    case Ticket::InquiryMessage:
        ContactInquiryMessageModel::fromJson(value);
        return;
    }
}

} // namespace

// Both types are columns of the test tables, which carry values by meta type. The macro
// specializes a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Ticket)
Q_DECLARE_METATYPE(Instant)

class TestSupportModels : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void defaults();
    void fullReport();
    void fullInquiry();
    // Qt Test pairs a slot with the one of the same name ending in _data, and runs dates() once
    // for each row that dates_data() adds.
    void dates_data();
    void dates();
    void readFailures_data();
    void readFailures();
    void checkoutAddresses_data();
    void checkoutAddresses();
};

void TestSupportModels::defaults()
{
    // An empty object is a readable report: missing members take defaults instead of failing.
    const ReportModel report = ReportModel::fromJson(Json::object());
    QCOMPARE(report.id, QString());
    QCOMPARE(report.status, u"open"_s);
    // A missing date becomes the epoch, so the epoch has to be read as "no date given" and not as
    // a real time.
    QCOMPARE(report.incidentAt, Instant::epoch());
    QVERIFY(report.messages.isEmpty());
    QCOMPARE(report.lastAdminMessageId, QString());

    const ContactInquiryModel inquiry = ContactInquiryModel::fromJson(Json::object());
    QCOMPARE(inquiry.status, u"open"_s);
    QCOMPARE(inquiry.category, u"other"_s);
    QCOMPARE(inquiry.createdAt, Instant::epoch());
    QCOMPARE(inquiry.updatedAt, Instant::epoch());

    QCOMPARE(ReportMessageModel::fromJson(Json::object()).authorType, u"player"_s);
    // An explicit null counts as a missing member and gives the same default as the line above.
    QCOMPARE(ContactInquiryMessageModel::fromJson(object(R"({"author_type": null})")).authorType, u"player"_s);
}

void TestSupportModels::fullReport()
{
    // Mixes good values with ones the reader must tolerate: a null name, an unparsable updated_at
    // and a bare text among the messages. None of them may make the read fail.
    const ReportModel report = ReportModel::fromJson(object(R"({
        "id": "r1", "status": "in_progress", "incident_at": "2024-05-01T12:30:00.250+09:00",
        "location": "港町", "offender": "ボブ", "violation": "暴言", "method": "チャット",
        "reporter_player_id": "p1", "reporter_display_name": null,
        "created_at": "2024-05-01T04:00:00Z", "updated_at": "bad",
        "messages": [
            {"id": "m1", "report_id": "r1", "author_type": "player", "author_id": "p1",
             "author_name": "アリス", "text": "よろしく", "created_at": "2024-05-01T04:00:00Z"},
            "stray",
            {"id": "m2", "author_type": "admin", "author_name": "運営", "text": "確認中です"}],
        "last_admin_message_id": "m2"})"));

    QCOMPARE(report.id, u"r1"_s);
    QCOMPARE(report.status, u"in_progress"_s);
    // 12:30:00.250 at +09:00 is 03:30:00.250 in UTC, so this checks both the offset and the
    // milliseconds.
    QCOMPARE(report.incidentAt, at(u"2024-05-01T03:30:00.250Z"));
    QCOMPARE(report.location, u"港町"_s);
    QCOMPARE(report.offender, u"ボブ"_s);
    QCOMPARE(report.violation, u"暴言"_s);
    QCOMPARE(report.method, u"チャット"_s);
    // The list has three entries, but "stray" is not an object and is skipped. The later message
    // moves up to index 1.
    QCOMPARE(report.messages.size(), 2);
    QCOMPARE(report.messages.at(0).authorName, u"アリス"_s);
    QCOMPARE(report.messages.at(0).text, u"よろしく"_s);
    QCOMPARE(report.messages.at(1).authorType, u"admin"_s);
    // The second message carries no created_at, so it gets the epoch while its other members are
    // read as usual.
    QCOMPARE(report.messages.at(1).createdAt, Instant::epoch());
    QCOMPARE(report.lastAdminMessageId, u"m2"_s);
}

void TestSupportModels::fullInquiry()
{
    const ContactInquiryModel inquiry = ContactInquiryModel::fromJson(object(R"({
        "id": "q1", "status": "closed", "category": "bug", "subject": "表示", "body": "文字が重なる",
        "messages": [{"id": "m1", "inquiry_id": "q1", "author_type": "admin", "text": "修正しました"}],
        "last_admin_message_id": "m1",
        "created_at": "2024-05-01T04:00:00Z", "updated_at": "2024-05-02T04:00:00.000001Z"})"));

    QCOMPARE(inquiry.status, u"closed"_s);
    QCOMPARE(inquiry.category, u"bug"_s);
    QCOMPARE(inquiry.subject, u"表示"_s);
    QCOMPARE(inquiry.body, u"文字が重なる"_s);
    QCOMPARE(inquiry.messages.size(), 1);
    QCOMPARE(inquiry.messages.at(0).text, u"修正しました"_s);
    QCOMPARE(inquiry.createdAt, at(u"2024-05-01T04:00:00Z"));
    // The expected time is a whole second plus one microsecond, so the comparison fails if the
    // reader cuts .000001 down to milliseconds.
    QCOMPARE(inquiry.updatedAt, at(u"2024-05-02T04:00:00Z").plusMicroseconds(1));
}

void TestSupportModels::dates_data()
{
    // Holds raw JSON, quotes included, so that a row can tell null from a text. An empty byte
    // array means that the member is left out.
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<Instant>("expected");

    QTest::newRow("absent") << QByteArray() << Instant::epoch();
    QTest::newRow("null") << QByteArray("null") << Instant::epoch();
    QTest::newRow("unparsable") << QByteArray(R"("yesterday")") << Instant::epoch();
    // The value here is the two quote characters, so it is not empty to dates() and the member is
    // present with an empty text.
    QTest::newRow("empty") << QByteArray(R"("")") << Instant::epoch();
    QTest::newRow("utc") << QByteArray(R"("2024-05-01T04:00:00Z")") << at(u"2024-05-01T04:00:00Z");
    // 13:00 at +09:00 is 04:00 in UTC, the same instant as the row before.
    QTest::newRow("offset") << QByteArray(R"("2024-05-01T13:00:00+09:00")") << at(u"2024-05-01T04:00:00Z");
}

void TestSupportModels::dates()
{
    QFETCH(QByteArray, value);
    QFETCH(Instant, expected);

    // For the key "created_at" and the value null this gives {"created_at": null}; for an empty
    // value it gives {}.
    const auto withDate = [&](const char* key) {
        return object(value.isEmpty() ? QByteArray("{}") : "{\"" + QByteArray(key) + "\": " + value + "}");
    };
    // One date member of each model goes through the same rows, so the four readers must agree on
    // how they treat a date.
    QCOMPARE(ReportModel::fromJson(withDate("incident_at")).incidentAt, expected);
    QCOMPARE(ReportMessageModel::fromJson(withDate("created_at")).createdAt, expected);
    QCOMPARE(ContactInquiryModel::fromJson(withDate("updated_at")).updatedAt, expected);
    QCOMPARE(ContactInquiryMessageModel::fromJson(withDate("created_at")).createdAt, expected);
}

void TestSupportModels::readFailures_data()
{
    QTest::addColumn<Ticket>("kind");
    QTest::addColumn<QByteArray>("text");

    // A date of the wrong JSON type throws, while a text that is no date falls back to the epoch
    // as in dates_data().
    QTest::newRow("report: numeric incident_at") << Ticket::Report << QByteArray(R"({"incident_at": 1714536000})");
    QTest::newRow("report: object created_at") << Ticket::Report << QByteArray(R"({"created_at": {}})");
    // Zero is not taken for a missing date.
    QTest::newRow("report: numeric updated_at") << Ticket::Report << QByteArray(R"({"updated_at": 0})");
    QTest::newRow("report: numeric status") << Ticket::Report << QByteArray(R"({"status": 1})");
    QTest::newRow("report: numeric reporter") << Ticket::Report << QByteArray(R"({"reporter_player_id": 7})");
    QTest::newRow("report: messages not a list") << Ticket::Report << QByteArray(R"({"messages": {}})");
    // An error inside one message leaves the report's reader too, so the whole report is refused.
    // Only entries that are not objects are skipped.
    QTest::newRow("report: a broken message") << Ticket::Report << QByteArray(R"({"messages": [{"text": 5}]})");
    QTest::newRow("report message: numeric created_at")
        << Ticket::ReportMessage << QByteArray(R"({"created_at": 1})");
    // fullReport() does not compare report_id or author_id; this row and the next show that their
    // types are checked all the same.
    QTest::newRow("report message: numeric report_id") << Ticket::ReportMessage << QByteArray(R"({"report_id": 1})");
    QTest::newRow("report message: numeric author_id") << Ticket::ReportMessage << QByteArray(R"({"author_id": 1})");
    QTest::newRow("inquiry: numeric created_at") << Ticket::Inquiry << QByteArray(R"({"created_at": 1})");
    QTest::newRow("inquiry: boolean category") << Ticket::Inquiry << QByteArray(R"({"category": true})");
    QTest::newRow("inquiry: numeric reporter name")
        << Ticket::Inquiry << QByteArray(R"({"reporter_display_name": 1})");
    QTest::newRow("inquiry message: numeric inquiry_id")
        << Ticket::InquiryMessage << QByteArray(R"({"inquiry_id": 1})");
    QTest::newRow("inquiry message: numeric text") << Ticket::InquiryMessage << QByteArray(R"({"text": 1})");
}

void TestSupportModels::readFailures()
{
    QFETCH(Ticket, kind);
    QFETCH(QByteArray, text);
    // An exception of another type fails the row as well, so the texts must be well-formed JSON
    // for the error to come from the reader.
    QVERIFY_THROWS_EXCEPTION(JsonTypeError, read(kind, object(text)));
}

void TestSupportModels::checkoutAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("https") << u"https://pay.example.invalid/c/s_1?x=1#frag"_s << true;
    // The space and braces stand in the fragment, where they are tolerated. The last row has a
    // space in the host and is refused.
    QTest::newRow("characters a browser would escape") << u"https://pay.example.invalid/c/pay#fid{a b}"_s << true;
    QTest::newRow("upper-case scheme") << u"HTTPS://pay.example.invalid/c"_s << true;
    // Payment details never travel in the clear.
    QTest::newRow("http") << u"http://pay.example.invalid/c"_s << false;
    QTest::newRow("ftp") << u"ftp://pay.example.invalid/c"_s << false;
    QTest::newRow("javascript") << u"javascript:alert(1)"_s << false;
    QTest::newRow("empty") << QString() << false;
    // Without a scheme the text parses as a relative path, so a successful parse alone is not
    // enough to accept an address.
    QTest::newRow("no scheme") << u"pay.example.invalid/c"_s << false;
    QTest::newRow("does not parse") << u"https://pay example.invalid/c"_s << false;
}

void TestSupportModels::checkoutAddresses()
{
    QFETCH(QString, address);
    QFETCH(bool, accepted);

    if (!accepted) {
        // Each refused address must give the same message, whichever rule it breaks. An exception
        // of another type is not caught here and fails the row.
        try {
            GoldCheckoutSessionModel::fromCheckoutAddress(address);
            QFAIL("accepted");
        } catch (const GameApiException& failure) {
            QCOMPARE(failure.message(), u"決済ページのURLが不正です"_s);
        }
        return;
    }
    const GoldCheckoutSessionModel session = GoldCheckoutSessionModel::fromCheckoutAddress(address);
    QCOMPARE(session.checkoutUrl.scheme(), u"https"_s);
    QCOMPARE(session.checkoutUrl.host(), u"pay.example.invalid"_s);
}

// Makes no application object, so tests added here cannot rely on one, such as for widgets or an
// event loop.
QTEST_APPLESS_MAIN(TestSupportModels)
#include "tst_support_models.moc"
