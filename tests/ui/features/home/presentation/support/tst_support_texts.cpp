/*
 * Checks the functions and models behind the ticket screens by calling them directly, with no
 * harness, server or dialog. Most tests are tables: a _data slot lists inputs with the expected
 * text, and the slot of the same name runs once per row. The last ones build report and inquiry
 * models and look at the ticket view made from them. Expected times are in Tokyo time, so
 * initTestCase has to set the zone before any other slot runs.
 */
#include "core/presentation/app_theme.h"
#include "features/game/data/support/contact_inquiry_models.h"
#include "features/game/data/support/report_models.h"
#include "features/home/presentation/support/support_texts.h"
#include "features/home/presentation/support/ticket_dialogs.h"
#include "features/home/presentation/support/ticket_view.h"

#include <QTest>

#include <ctime>

using namespace Qt::StringLiterals;
using namespace ov;

// The words, times and checks the ticket screens share, without widgets.
class TestSupportTexts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void statuses_data();
    void statuses();
    void times_data();
    void times();
    void authorNames_data();
    void authorNames();
    void categories_data();
    void categories();
    void incidentField_data();
    void incidentField();
    void detailCardsSideBySideFrom768();
    void aRefetchShowsOnlyVisibleChanges();
    void ticketViewsKeepServerTextAsItCame();
};

// Qt Test calls this before the other slots. tzset() makes the C library read TZ again; without
// the fixed zone the expected times would depend on the machine.
void TestSupportTexts::initTestCase()
{
    qputenv("TZ", "Asia/Tokyo");
    tzset();
}

void TestSupportTexts::statuses_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("tone"); // primary or secondary

    QTest::newRow("closed") << u"closed"_s << u"完了"_s << u"secondary"_s;
    // The theme has no tertiary colour, so in progress takes the secondary.
    QTest::newRow("in progress") << u"in_progress"_s << u"対応中"_s << u"secondary"_s;
    QTest::newRow("open") << u"open"_s << u"受付中"_s << u"primary"_s;
    // An absent or unknown status is shown as open, and so is "Closed" with a capital, because the
    // comparison is exact.
    QTest::newRow("empty") << QString() << u"受付中"_s << u"primary"_s;
    QTest::newRow("unknown") << u"x"_s << u"受付中"_s << u"primary"_s;
    QTest::newRow("case matters") << u"Closed"_s << u"受付中"_s << u"primary"_s;
}

void TestSupportTexts::statuses()
{
    QFETCH(QString, status);
    QFETCH(QString, label);
    QFETCH(QString, tone);
    const ColorScheme& colors = AppTheme::standard().colors;
    QCOMPARE(reportStatusLabel(status), label);
    // The table names the tone as text because the colours come from the theme. Any word other
    // than "primary" is read as secondary.
    QCOMPARE(reportStatusTone(status, colors), tone == u"primary"_s ? colors.primary : colors.secondary);
}

// Tokyo is nine hours ahead of UTC. Seconds are cut and not rounded, so 00:05:59 gives 09:05, and
// 15:00 on 31 December becomes midnight of the new year. In the last row, midnight at +09:00 is
// 15:00 UTC on the day before; adding 9:18:59 gives 00:18:59, shown as 00:18.
void TestSupportTexts::times_data()
{
    QTest::addColumn<QString>("utc");
    QTest::addColumn<QString>("shown");

    QTest::newRow("epoch, in Tokyo") << u"1970-01-01T00:00:00Z"_s << u"1970-01-01 09:00"_s;
    QTest::newRow("padded") << u"2024-05-01T00:05:59Z"_s << u"2024-05-01 09:05"_s;
    QTest::newRow("past midnight") << u"2024-12-31T15:00:00Z"_s << u"2025-01-01 00:00"_s;
    // Tokyo kept its local mean time then, 9:18:59 ahead of UTC.
    QTest::newRow("year unpadded") << u"0999-03-04T00:00:00+09:00"_s << u"999-03-04 00:18"_s;
}

void TestSupportTexts::times()
{
    QFETCH(QString, utc);
    QFETCH(QString, shown);
    const std::optional<Instant> time = Instant::parseIso8601(utc);
    // Stops the row if the input does not parse, before the optional is dereferenced.
    QVERIFY(time);
    // The form's prefilled value and the label on the cards must have the same format.
    QCOMPARE(reportDateInputValue(*time), shown);
    QCOMPARE(reportDateLabel(*time), shown);
}

// Names are trimmed, and an operator's name with nothing left becomes 運営. A player's blank name
// has no such substitute and comes back unchanged, spaces included.
void TestSupportTexts::authorNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("isOperator");
    QTest::addColumn<QString>("shown");

    QTest::newRow("operator named") << u"  サポート担当 "_s << true << u"サポート担当"_s;
    QTest::newRow("operator blank") << u" \u3000"_s << true << u"運営"_s;
    QTest::newRow("operator none") << QString() << true << u"運営"_s;
    QTest::newRow("player blank stays") << u"  "_s << false << u"  "_s;
    QTest::newRow("player named") << u" ミナ"_s << false << u"ミナ"_s;
}

void TestSupportTexts::authorNames()
{
    QFETCH(QString, name);
    QFETCH(bool, isOperator);
    QFETCH(QString, shown);
    QCOMPARE(playerSupportReplyAuthorName(name, isOperator), shown);
}

void TestSupportTexts::categories_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("name");

    QTest::newRow("bug") << u"bug"_s << u"不具合"_s;
    QTest::newRow("account") << u"account"_s << u"アカウント"_s;
    QTest::newRow("request") << u"request"_s << u"要望"_s;
    QTest::newRow("other") << u"other"_s << u"その他"_s;
    // Unknown and absent keys share the name of "other", so a new category from the server still
    // gets a label.
    QTest::newRow("unknown") << u"billing"_s << u"その他"_s;
    QTest::newRow("absent") << QString() << u"その他"_s;
}

void TestSupportTexts::categories()
{
    QFETCH(QString, key);
    QFETCH(QString, name);
    QCOMPARE(contactInquiryCategoryName(key), name);
    ContactInquiryModel inquiry;
    inquiry.category = key;
    // The same table also covers the inquiry's card, whose subtitle must start with the category
    // name and a separator.
    QVERIFY(contactInquiryTicketView(inquiry).cardSubtitle.startsWith(name + u" · "_s));
}

// Text without a zone is read as local time: 2024-05-01 alone is midnight in Tokyo, thus 15:00 UTC
// on 30 April. A given offset is honoured, so 10:00+02:00 is sent as 08:00 UTC. Blank text and
// text that cannot be read are both refused, each with its own message.
void TestSupportTexts::incidentField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sentUtc"); // empty: refused
    QTest::addColumn<QString>("message");

    QTest::newRow("date alone, local midnight") << u"2024-05-01"_s << u"2024-04-30T15:00:00.000Z"_s << QString();
    QTest::newRow("with zone") << u"2024-05-01T10:00:00Z"_s << u"2024-05-01T10:00:00.000Z"_s << QString();
    QTest::newRow("prefilled form, trimmed") << u" 2024-05-01 09:05\u3000"_s << u"2024-05-01T00:05:00.000Z"_s
                                             << QString();
    QTest::newRow("offset") << u"2024-05-01T10:00+02:00"_s << u"2024-05-01T08:00:00.000Z"_s << QString();
    QTest::newRow("slashes") << u"2024/05/01 10:00"_s << QString() << u"発生日時を入力してください"_s;
    QTest::newRow("month 13") << u"2024-13-01"_s << QString() << u"発生日時を入力してください"_s;
    QTest::newRow("blank") << u" \u3000 "_s << QString() << u"入力してください"_s;
    QTest::newRow("empty") << QString() << QString() << u"入力してください"_s;
}

void TestSupportTexts::incidentField()
{
    QFETCH(QString, text);
    QFETCH(QString, sentUtc);
    QFETCH(QString, message);
    const IncidentReading reading = readIncidentAt(text);
    // A refused text has no time, which is turned into a null string to match the empty column in
    // the table.
    QCOMPARE(reading.time ? reading.time->toIso8601Utc() : QString(), sentUtc);
    QCOMPARE(reading.message.value_or(QString()), message);
}

// The gap is 18 pixels. Side by side, (768 - 18) / 2 = 375, so the second card starts at 375 + 18
// = 393. One pixel narrower the cards stack at full width: (540 - 18) / 2 = 261, and the second
// starts at 279.
void TestSupportTexts::detailCardsSideBySideFrom768()
{
    const auto [wideSummary, wideMessages] = ticketDetailCardRects(QSize(768, 540));
    QCOMPARE(wideSummary, QRect(0, 0, 375, 540));
    QCOMPARE(wideMessages, QRect(393, 0, 375, 540));

    const auto [narrowSummary, narrowMessages] = ticketDetailCardRects(QSize(767, 540));
    QCOMPARE(narrowSummary, QRect(0, 0, 767, 261));
    QCOMPARE(narrowMessages, QRect(0, 279, 767, 261));
}

// Pins which changes count as visible after a ticket is fetched again. Edited text or a new
// subject does not; an added message, a new update time or a new status does, each tried alone on
// a copy of the same inquiry.
void TestSupportTexts::aRefetchShowsOnlyVisibleChanges()
{
    ContactInquiryModel inquiry;
    inquiry.id = u"c1"_s;
    inquiry.messages = {ContactInquiryMessageModel{u"m1"_s, u"admin"_s, QString(), u"確認します"_s, Instant()}};
    const TicketView shown = contactInquiryTicketView(inquiry);

    ContactInquiryModel edited = inquiry;
    edited.messages.first().text = u"確認しました"_s;
    edited.subject = u"変わった件名"_s;
    QVERIFY(!contactInquiryTicketView(edited).differsVisiblyFrom(shown));

    ContactInquiryModel answered = inquiry;
    // The new message has no name and no text, so its presence alone must make the difference.
    answered.messages.append(ContactInquiryMessageModel{u"m2"_s, u"player"_s, QString(), QString(), Instant()});
    QVERIFY(contactInquiryTicketView(answered).differsVisiblyFrom(shown));
    ContactInquiryModel updated = inquiry;
    updated.updatedAt = Instant::fromMilliseconds(1);
    QVERIFY(contactInquiryTicketView(updated).differsVisiblyFrom(shown));
    ContactInquiryModel closed = inquiry;
    closed.status = u"closed"_s;
    QVERIFY(contactInquiryTicketView(closed).differsVisiblyFrom(shown));
    QVERIFY(contactInquiryTicketView(closed).isClosed());
}

void TestSupportTexts::ticketViewsKeepServerTextAsItCame()
{
    ReportModel report;
    report.id = u"r1"_s;
    // The tags must come through as plain characters, neither escaped nor removed, so a widget
    // showing these strings has to treat them as plain text.
    report.location = u"<b>港</b>"_s;
    report.offender = u"悪い人"_s;
    report.violation = u"暴言"_s;
    report.messages = {ReportMessageModel{u"m1"_s, u"admin"_s, u" "_s, u"確認中です"_s, Instant()},
                       ReportMessageModel{u"m2"_s, u"player"_s, u"ミナ"_s, u"よろしく"_s,
                                          *Instant::parseIso8601(u"2024-05-01T00:05:00Z"_s)}};
    const TicketView view = reportTicketView(report);
    // The report's time was not set and reads as the epoch, which is 09:00 in Tokyo.
    QCOMPARE(view.cardTitle, u"1970-01-01 09:00 · <b>港</b>"_s);
    QCOMPARE(view.cardSubtitle, u"悪い人 · 暴言"_s);
    QCOMPARE(view.cardSubtitleMaxLines, 2);
    QCOMPARE(view.messages.at(0).authorLine, u"運営 · 1970-01-01 09:00"_s);
    QCOMPARE(view.messages.at(1).authorLine, u"ミナ · 2024-05-01 09:05"_s);
    QStringList summary;
    for (const TicketSummaryLine& line : view.summary)
        summary.append(line.text);
    // Violation and method each take two entries, a heading and then the text. The method was not
    // set, yet its heading and an empty entry remain.
    QCOMPARE(summary, (QStringList{u"状態：受付中"_s, u"発生日時：1970-01-01 09:00"_s, u"場所：<b>港</b>"_s,
                                   u"対象者：悪い人"_s, u"何を違反したか"_s, u"暴言"_s, u"どのように違反したか"_s,
                                   QString()}));
}

// Runs with a QCoreApplication only, so no widget may be created in these tests.
QTEST_GUILESS_MAIN(TestSupportTexts)
#include "tst_support_texts.moc"
