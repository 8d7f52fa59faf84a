/*
 * Drives the dialogs for listing, filing, reading and answering reports through a canvas, against
 * a scripted HTTP server. Each test builds its own SupportHarness, so answers, client state and
 * open dialogs do not carry over from one test to the next. A step's answer has to be scripted
 * before the press or tap that sends the request; the test then waits for a dialog or an error and
 * looks at the widgets, the recorded requests and the client. openForm and openDetail take a fresh
 * harness to the dialog under test, and fillForm supplies padded text that later checks compare
 * both trimmed and untouched.
 */
#include "support_harness.h"

#include "core/presentation/app_theme.h"
#include "features/game/presentation/plain_text_block.h"
#include "features/home/presentation/kit/keyed_list_view.h"
#include "features/home/presentation/support/report_status_badge.h"
#include "features/home/presentation/support/support_texts.h"
#include "support/canvas_input.h"
#include "support/caret.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QLabel>

using namespace ov;
using namespace ov::test;
using namespace Qt::StringLiterals;

namespace {

// One report per status, in the order the list is expected to keep: r3, r2, r1. Tests tap or look
// up r2 by its id, so renaming it breaks them.
Json threeReports()
{
    Json reports = Json::array();
    reports.push_back(reportJson(u"r3"_s, u"open"_s, u"酒場"_s));
    // The only one of the three with a message, which comes from an operator without a name.
    reports.push_back(reportJson(u"r2"_s, u"in_progress"_s, u"港町"_s,
                                 Json::array({ticketMessageJson(u"m1"_s, u"admin"_s, QString(), u"確認しています"_s)})));
    reports.push_back(reportJson(u"r1"_s, u"closed"_s, u"王都"_s));
    return reports;
}

QString badgeText(SupportHarness& harness, const QString& id)
{
    auto* badge = harness.inCanvas<ReportStatusBadge>(u"report-status-badge-"_s + id);
    return badge ? badge->text() : u"<none>"_s;
}

// Fills every field of the open form.
void fillForm(SupportHarness& harness, const QString& incident = u"2024-05-01T10:00:00Z"_s)
{
    harness.type(u"report-incident-at"_s, incident);
    // The spaces, the ideographic space U+3000 and the newline around these texts matter: one test
    // expects them gone from the request, others expect them still in the fields. Change a value
    // here and both kinds of check must follow.
    harness.type(u"report-location"_s, u" 港町の酒場 "_s);
    harness.type(u"report-offender"_s, u"\u3000アクタ"_s);
    harness.type(u"report-violation"_s, u"暴言\n"_s);
    harness.type(u"report-method"_s, u" 全体チャットで何度も "_s);
}

// Opening the list fetches it, so the empty answer is scripted first. The steps are chained with
// &&, so the first one that fails stops the rest and the caller's QVERIFY sees false.
bool openForm(SupportHarness& harness)
{
    harness.answerReports(Json::array());
    return harness.openReports() && harness.pressKit(u"report-new-button"_s) && harness.shown(u"report-new-dialog"_s);
}

// Needs two answers in place before anything is pressed: the list holding this one report, and the
// report itself, which is fetched again when its card is tapped. The report must carry an "id",
// since the object names are built from it.
bool openDetail(SupportHarness& harness, const Json& report)
{
    harness.answerReports(Json::array({report}));
    harness.answerReport(report);
    const QString id = QString::fromStdString(report["id"].get<std::string>());
    // The detail dialog appears only once the fetch has been answered, so it is waited for and not
    // checked right after the tap.
    return harness.openReports() && harness.tap(u"report-"_s + id)
           && harness.until([&] { return harness.shown(u"report-detail-dialog-"_s + id); });
}

} // namespace

// Qt Test runs the private slots as tests in the order of declaration. A slot ending in _data
// fills the table for the slot of the same name, which then runs once per row.
class TestReportDialogs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests. The theme sits on the application, so every harness built later
    // shares it.
    void initTestCase() { applyAppTheme(*qApp); }
    void listShowsEveryReportAndOpensAfterAFailedLoad();
    void withoutReportsTheListSaysSo();
    void aNewReportIsSentOnceTrimmedAndListedFirst();
    void formChecks_data();
    void formChecks();
    void aRefusedReportKeepsTheForm_data();
    void aRefusedReportKeepsTheForm();
    void theFormKeepsWhatWasTypedWhileTheListReloads();
    void fieldLimitsCountCodePoints_data();
    void fieldLimitsCountCodePoints();
    void openingADetailMarksItRead();
    void aFailedFetchOpensNothing();
    void aClosedReportCannotBeAnswered();
    void detailCardsFollowTheWidth();
    void replies();
    void aReplyPostedButNotFetchedAgainCountsAsSent();
    void pressingSendTakesTheCaretFromTheField();
    void pictures();
};

// Checks the cards, their order, the line between them and their badges, then that a failed reload
// still leaves a usable list.
void TestReportDialogs::listShowsEveryReportAndOpensAfterAFailedLoad()
{
    SupportHarness harness;
    Json reports = threeReports();
    // A report without an id must still get a card; its object name then ends at the dash,
    // "report-card-".
    reports.push_back(reportJson(QString(), u"open"_s, u"名無し"_s));
    harness.answerReports(reports);
    QVERIFY(harness.openReports());

    auto* list = harness.inCanvas<KeyedListView>(u"report-list"_s);
    QVERIFY(list);
    // A row without a card adds an empty name, so the comparison below shows the gap at its
    // position and nothing is dereferenced.
    QStringList cards;
    for (qsizetype row = 0; row < list->count(); ++row)
        cards.append(list->cardAt(row) ? list->cardAt(row)->objectName() : QString());
    QCOMPARE(cards, (QStringList{u"report-card-r3"_s, u"report-card-r2"_s, u"report-card-r1"_s, u"report-card-"_s}));
    // Between two cards a line in the outline's colour, wherever the list
    // puts it.
    const QImage shown = list->viewport()->grab().toImage();
    const QColor outline = AppTheme::standard().colors.outlineVariant;
    // Looks down the middle column, from the first pixel under row 0 to the last one above row 1.
    // QRect::bottom() is top + height - 1, so a row at 0 with height 100 ends at 99 and the scan
    // starts at 100. If the rows touched, the loop would not run and the check would fail.
    bool lined = false;
    for (int y = list->rowRect(0).bottom() + 1; y < list->rowRect(1).top(); ++y)
        lined = lined || QColor(shown.pixel(shown.width() / 2, y)) == outline;
    QVERIFY(lined);
    QCOMPARE(badgeText(harness, u"r3"_s), u"受付中"_s);
    QCOMPARE(badgeText(harness, u"r2"_s), u"対応中"_s);
    QCOMPARE(badgeText(harness, u"r1"_s), u"完了"_s);
    QVERIFY(harness.shown(u"report-r2"_s));
    QVERIFY(harness.shown(u"report-new-button"_s));

    // Closed, then opened again while the server fails: what the client held.
    QVERIFY(harness.pressKit(u"report-list-close"_s));
    QVERIFY(!harness.shown(u"report-list-dialog"_s));
    // Replaces the list answer with an error. openReports must still succeed, the server's message
    // must reach lastError, and the r2 card can then come only from the earlier load.
    harness.fixture.http().answer("GET", "/api/v1/reports", ScriptedAnswer::json(500, R"({"message":"混雑しています"})"));
    QVERIFY(harness.openReports());
    QCOMPARE(harness.client->lastError(), std::optional(u"混雑しています"_s));
    QVERIFY(harness.inCanvas(u"report-card-r2"_s));
}

void TestReportDialogs::withoutReportsTheListSaysSo()
{
    SupportHarness harness;
    harness.answerReports(Json::array());
    QVERIFY(harness.openReports());
    auto* empty = harness.inCanvas<QLabel>(u"report-list-empty"_s);
    QVERIFY(empty && empty->isVisible());
    QCOMPARE(empty->text(), u"過去の通報はありません。"_s);
    // The list widget must be absent, not just empty, when the label takes its place.
    QVERIFY(!harness.inCanvas(u"report-list"_s));
}

// Two quick clicks must yield one POST with trimmed texts, after which the form closes and the new
// report shows in the list beneath.
void TestReportDialogs::aNewReportIsSentOnceTrimmedAndListedFirst()
{
    SupportHarness harness;
    QVERIFY(openForm(harness));
    // Filed at once, it carries the present minute.
    QCOMPARE(harness.textOf(u"report-incident-at"_s), reportDateInputValue(harness.fixture.clock().now()));

    fillForm(harness);
    harness.fixture.http().answer("POST", "/api/v1/reports",
                                  ScriptedAnswer::json(201, wrapped("report", reportJson(u"r9"_s, u"open"_s))));
    // The scripted list stays empty, so the r9 card checked at the end cannot come from a list
    // fetch; it has to be built from the answer to the POST.
    harness.answerReports(Json::array());
    // Opening the list has already recorded requests; counting from here leaves them out.
    const qsizetype before = harness.fixture.http().requests().size();
    auto* submit = harness.inCanvas<KitButton>(u"report-submit"_s);
    // Both clicks are sent before the test waits for an answer, so the second one must not start
    // another request.
    sendClick(submit);
    sendClick(submit);
    QVERIFY(harness.until([&] { return !harness.shown(u"report-new-dialog"_s); }));

    QCOMPARE(harness.requestCount("POST", "/api/v1/reports", before), 1);
    const RecordedRequest* post = nullptr;
    // Keeps the last POST found, since list fetches are recorded in the same sequence.
    for (const RecordedRequest& request : harness.fixture.http().requests()) {
        if (request.method == "POST")
            post = &request;
    }
    QVERIFY(post);
    const Json sent = json::parse(post->body);
    // The time is parsed and written anew, not passed on as typed: "10:00:00Z" in the field leaves
    // as "10:00:00.000Z".
    QCOMPARE(sent["incident_at"].get<std::string>(), "2024-05-01T10:00:00.000Z");
    QCOMPARE(QString::fromStdString(sent["location"].get<std::string>()), u"港町の酒場"_s);
    QCOMPARE(QString::fromStdString(sent["offender"].get<std::string>()), u"アクタ"_s);
    QCOMPARE(QString::fromStdString(sent["violation"].get<std::string>()), u"暴言"_s);
    QCOMPARE(QString::fromStdString(sent["method"].get<std::string>()), u"全体チャットで何度も"_s);
    QVERIFY(harness.shown(u"report-card-r9"_s));
    QVERIFY(harness.shown(u"report-list-dialog"_s));
}

// A null incidentMessage means the time itself is accepted, so in the last two rows the refusal
// has to come from the blanked field alone. The first two rows blank nothing and fail on the time.
void TestReportDialogs::formChecks_data()
{
    QTest::addColumn<QString>("incident");
    QTest::addColumn<QString>("blanked"); // a field left blank, or none
    QTest::addColumn<QString>("incidentMessage");

    QTest::newRow("slashes") << u"2024/05/01 10:00"_s << QString() << u"発生日時を入力してください"_s;
    QTest::newRow("blank incident") << u"  "_s << QString() << u"入力してください"_s;
    QTest::newRow("date alone, blank offender") << u"2024-05-01"_s << u"report-offender"_s << QString();
    QTest::newRow("blank method") << u"2024-05-01 09:05"_s << u"report-method"_s << QString();
}

void TestReportDialogs::formChecks()
{
    QFETCH(QString, incident);
    QFETCH(QString, blanked);
    QFETCH(QString, incidentMessage);

    SupportHarness harness;
    QVERIFY(openForm(harness));
    fillForm(harness, incident);
    // Space, U+3000 and newline together: text that is not empty but has nothing left after
    // trimming, so it must count as blank.
    if (!blanked.isEmpty())
        harness.type(blanked, u" \u3000\n"_s);
    const qsizetype before = harness.fixture.http().requests().size();
    QVERIFY(harness.pressKit(u"report-submit"_s));
    harness.settle();

    // The checks run before anything is sent, so a refused form leaves the request count where it
    // was.
    QCOMPARE(harness.fixture.http().requests().size(), before);
    QVERIFY(harness.shown(u"report-new-dialog"_s));
    QCOMPARE(harness.messageOf(u"report-incident-at"_s).value_or(QString()), incidentMessage);
    // The message must stand at the blanked field and at no other. A field without a message is
    // read as a null string, which Qt compares equal to an empty one.
    for (const QString& key : {u"report-location"_s, u"report-offender"_s, u"report-violation"_s, u"report-method"_s})
        QCOMPARE(harness.messageOf(key).value_or(QString()), key == blanked ? u"入力してください"_s : QString());
    QVERIFY(harness.inCanvas<KitButton>(u"report-submit"_s)->isButtonEnabled());
}

// The two ways a report can fail: the server answers with an error, or it does not answer at all.
void TestReportDialogs::aRefusedReportKeepsTheForm_data()
{
    QTest::addColumn<bool>("stalled");
    QTest::newRow("server error") << false;
    QTest::newRow("no answer") << true;
}

// After either failure the form must still be open, with its button enabled again and its text as
// typed.
void TestReportDialogs::aRefusedReportKeepsTheForm()
{
    QFETCH(bool, stalled);
    SupportHarness harness;
    QVERIFY(openForm(harness));
    fillForm(harness);
    ScriptedAnswer answer = ScriptedAnswer::json(500, R"({"message":"通報を受け付けられませんでした"})");
    answer.stall = stalled;
    harness.fixture.http().answer("POST", "/api/v1/reports", answer);
    const qsizetype before = harness.fixture.http().requests().size();
    QVERIFY(harness.pressKit(u"report-submit"_s));
    // Waits until the request has reached the server; checked earlier, the button's state would
    // say nothing about a report under way.
    QVERIFY(harness.untilRequests(before + 1));
    if (stalled) {
        QVERIFY(!harness.inCanvas<KitButton>(u"report-submit"_s)->isButtonEnabled());
        // Time moves on by 5200 ms, after which the unanswered request must have ended as an
        // error.
        harness.advance(std::chrono::milliseconds(5200));
    }
    QVERIFY(harness.until([&] { return harness.client->lastError().has_value(); }));

    // Only the error answer carries a known message. For the stalled request it is enough that
    // some error is set.
    if (!stalled)
        QCOMPARE(harness.client->lastError(), std::optional(u"通報を受け付けられませんでした"_s));
    QVERIFY(harness.shown(u"report-new-dialog"_s));
    QVERIFY(harness.inCanvas<KitButton>(u"report-submit"_s)->isButtonEnabled());
    // Trimming applies to what is sent, not to the fields, so the padding from fillForm must still
    // be there.
    QCOMPARE(harness.textOf(u"report-incident-at"_s), u"2024-05-01T10:00:00Z"_s);
    QCOMPARE(harness.textOf(u"report-location"_s), u" 港町の酒場 "_s);
    QCOMPARE(harness.textOf(u"report-offender"_s), u"\u3000アクタ"_s);
    QCOMPARE(harness.textOf(u"report-violation"_s), u"暴言\n"_s);
    QCOMPARE(harness.textOf(u"report-method"_s), u" 全体チャットで何度も "_s);
}

void TestReportDialogs::theFormKeepsWhatWasTypedWhileTheListReloads()
{
    SupportHarness harness;
    QVERIFY(openForm(harness));
    fillForm(harness);
    harness.answerReports(threeReports());
    // The list under the form was loaded empty by openForm, so the r2 card below proves that this
    // reload reached it while the form stayed open.
    QVERIFY(awaitResult(harness.client->loadReports(true)).hasValue());
    harness.settle();

    QVERIFY(harness.inCanvas(u"report-card-r2"_s));
    QVERIFY(harness.shown(u"report-new-dialog"_s));
    QCOMPARE(harness.textOf(u"report-location"_s), u" 港町の酒場 "_s);
    QCOMPARE(harness.textOf(u"report-method"_s), u" 全体チャットで何度も "_s);
}

void TestReportDialogs::fieldLimitsCountCodePoints_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("limit");
    QTest::newRow("location") << u"report-location"_s << 200;
    QTest::newRow("offender") << u"report-offender"_s << 200;
    QTest::newRow("violation") << u"report-violation"_s << 1000;
    QTest::newRow("method") << u"report-method"_s << 1000;
}

// The limit counts code points, not the UTF-16 units of QString::size(). With a limit of 200, 199
// emoji and one kana make 200 code points but 399 units, and must fit; the second kana is the
// 201st and is cut. A limit applied to size() would drop about half of the emoji.
void TestReportDialogs::fieldLimitsCountCodePoints()
{
    QFETCH(QString, key);
    QFETCH(int, limit);
    SupportHarness harness;
    QVERIFY(openForm(harness));
    auto* field = harness.inCanvas<TicketTextField>(key);
    QVERIFY(field);
    // Lies outside the Basic Multilingual Plane, so QString stores it as a surrogate pair.
    const QString smile = QString::fromUcs4(U"😀");

    // Pasted: the emoji count once each, and what is past the limit is dropped.
    field->setText(smile.repeated(limit - 1) + u"あい"_s);
    QCOMPARE(field->text(), smile.repeated(limit - 1) + u"あ"_s);
    QCOMPARE(field->counter()->text(), QString::number(limit) + u" / "_s + QString::number(limit));

    // Typed and composed: refused at the limit.
    QWidget* editor = field->editor();
    editor->setFocus();
    QTest::keyClicks(editor, u"x"_s);
    // Composed text arrives as an input method event and not as key presses, so the limit has to
    // hold on this path as well.
    QInputMethodEvent commit;
    commit.setCommitString(u"漢"_s);
    QCoreApplication::sendEvent(editor, &commit);
    QCOMPARE(field->text(), smile.repeated(limit - 1) + u"あ"_s);
}

void TestReportDialogs::openingADetailMarksItRead()
{
    SupportHarness harness;
    const Json report = reportJson(u"r2"_s, u"in_progress"_s, u"港町"_s,
                                   Json::array({ticketMessageJson(u"m1"_s, u"admin"_s, u" "_s, u"確認しています"_s),
                                                ticketMessageJson(u"m2"_s, u"player"_s, u"ミナ"_s, u"お願いします"_s)}));
    harness.answerReports(Json::array({report}));
    // Loads through the client first, so the unread dot can be seen lit in the settings before any
    // report is opened.
    QVERIFY(awaitResult(harness.client->loadReports(true)).hasValue());
    QVERIFY(harness.openSettings());
    QVERIFY(harness.dotLit(u"settings-report-button"_s, u"settings-report-unread-badge"_s));

    QVERIFY(openDetail(harness, report));
    QVERIFY(harness.shown(u"report-detail-summary"_s));
    QVERIFY(harness.shown(u"report-detail-messages"_s));
    QVERIFY(harness.inCanvas(u"report-message-m1"_s));
    QVERIFY(harness.inCanvas(u"report-message-m2"_s));
    QVERIFY(harness.shown(u"report-reply-button"_s));
    QVERIFY(harness.pressKit(u"report-detail-close"_s));
    QVERIFY(!harness.shown(u"report-detail-dialog-r2"_s));

    // Both the client's state and the dot drawn from it must have changed, and must stay so after
    // the detail is closed.
    QVERIFY(!harness.client->hasUnreadReportMessages());
    QVERIFY(!harness.dotLit(u"settings-report-button"_s, u"settings-report-unread-badge"_s));
}

void TestReportDialogs::aFailedFetchOpensNothing()
{
    SupportHarness harness;
    harness.answerReports(threeReports());
    // Only the address of r2 gets the error; the list itself still loads, so there is a card to
    // tap.
    harness.fixture.http().answer("GET", "/api/v1/reports/r2", ScriptedAnswer::json(404, R"({"message":"通報が見つかりません"})"));
    QVERIFY(harness.openReports());
    // Taken with the list already open, so an equal count later means that the tap added no dialog
    // of any kind.
    const int dialogs = harness.openDialogs();
    QVERIFY(harness.tap(u"report-r2"_s));
    // The error must arrive before the checks for absence; while the fetch is still under way they
    // would pass without proving anything.
    QVERIFY(harness.until([&] { return harness.client->lastError().has_value(); }));
    QCOMPARE(harness.client->lastError(), std::optional(u"通報が見つかりません"_s));
    QCOMPARE(harness.openDialogs(), dialogs);
    QVERIFY(!harness.inCanvas(u"report-detail-dialog-r2"_s));
}

void TestReportDialogs::aClosedReportCannotBeAnswered()
{
    SupportHarness harness;
    QVERIFY(openDetail(harness, reportJson(u"r1"_s, u"closed"_s)));
    // The reply button must not exist at all for a closed report, which is stricter than being
    // hidden or disabled.
    QVERIFY(!harness.inCanvas(u"report-reply-button"_s));
    QVERIFY(harness.shown(u"report-detail-close"_s));
    auto* none = harness.inCanvas<QLabel>(u"report-detail-no-messages"_s);
    QVERIFY(none && none->isVisible());
    QCOMPARE(none->text(), u"まだ返信はありません。"_s);
}

void TestReportDialogs::detailCardsFollowTheWidth()
{
    SupportHarness harness;
    QVERIFY(openDetail(harness, reportJson(u"r1"_s, u"open"_s)));
    QWidget* content = harness.inCanvas(u"report-detail-content"_s);
    QWidget* summary = harness.inCanvas(u"report-detail-summary"_s);
    QWidget* messages = harness.inCanvas(u"report-detail-messages"_s);
    QVERIFY(content && summary && messages);
    // Shown at its full width: side by side.
    QCOMPARE(summary->y(), messages->y());
    QVERIFY(summary->geometry().right() < messages->x());

    // The content widget is resized directly, which leaves the window as it is. A visible widget
    // gets its resize event at once, so the cards can be read on the next line without running the
    // event loop.
    content->resize(767, content->height());
    QCOMPARE(summary->x(), messages->x());
    // bottom() and right() name the last pixel inside a rectangle, hence the - 1. A summary 261
    // high at 0 ends at 260, and messages at 279 leave 279 - 260 - 1 = 18 pixels between them.
    QCOMPARE(messages->y() - summary->geometry().bottom() - 1, 18);
    content->resize(768, content->height());
    QCOMPARE(summary->y(), messages->y());
    QCOMPARE(messages->x() - summary->geometry().right() - 1, 18);
}

// Tries three replies in the same open dialog: a blank one, one the server refuses, and one it
// accepts. The order matters, since the accepted reply reuses the text left over from the refused
// one.
void TestReportDialogs::replies()
{
    SupportHarness harness;
    const Json admin = ticketMessageJson(u"m1"_s, u"admin"_s, u"担当"_s, u"詳しく教えてください"_s);
    const Json report = reportJson(u"r2"_s, u"in_progress"_s, u"港町"_s, Json::array({admin}));
    QVERIFY(openDetail(harness, report));
    QVERIFY(harness.pressKit(u"report-reply-button"_s));
    QVERIFY(harness.shown(u"report-reply-dialog"_s));
    // The field takes the frame's whole width, not its own narrow hint.
    auto* field = harness.topDialog()->findChild<QWidget*>(u"report-reply-field"_s);
    QVERIFY(field);
    QVERIFY2(field->width() >= 560, QByteArray::number(field->width()).constData());

    // A blank reply sends nothing.
    harness.type(u"report-reply-field"_s, u" \n "_s);
    qsizetype before = harness.fixture.http().requests().size();
    QVERIFY(harness.pressKit(u"report-reply-send"_s));
    harness.settle();
    QCOMPARE(harness.fixture.http().requests().size(), before);

    // Refused: the text stays for another try.
    harness.type(u"report-reply-field"_s, u" 昨夜の件です "_s);
    harness.fixture.http().answer("POST", "/api/v1/reports/r2/messages",
                                  ScriptedAnswer::json(500, R"({"message":"送信できませんでした"})"));
    QVERIFY(harness.pressKit(u"report-reply-send"_s));
    QVERIFY(harness.until([&] { return harness.client->lastError().has_value(); }));
    QVERIFY(harness.shown(u"report-reply-dialog"_s));
    QCOMPARE(harness.textOf(u"report-reply-field"_s), u" 昨夜の件です "_s);
    QVERIFY(harness.inCanvas<KitButton>(u"report-reply-send"_s)->isButtonEnabled());

    // Sent: the reply closes and the detail shows the thread the server
    // holds now, an operator's new answer left unread.
    Json answered = report;
    // The thread as the server will hold it after the reply: the player's own m2 at index 1, then
    // the operator's m3, which the client has not seen yet.
    answered["messages"].push_back(ticketMessageJson(u"m2"_s, u"player"_s, u"ミナ"_s, u"昨夜の件です"_s));
    answered["messages"].push_back(ticketMessageJson(u"m3"_s, u"admin"_s, u"担当"_s, u"承知しました"_s));
    harness.fixture.http().answer("POST", "/api/v1/reports/r2/messages",
                                  ScriptedAnswer::json(201, wrapped("message", answered["messages"][1])));
    // Swaps the detail answer when the POST arrives. A detail fetch before that still gets the old
    // thread, one after it gets m2 and m3, so m3 on screen proves that the thread was fetched
    // again after sending.
    QObject::connect(&harness.fixture.http(), &HttpsTestServer::requestReceived, &harness.fixture.http(), [&] {
        if (harness.fixture.http().requests().last().method == "POST")
            harness.answerReport(answered);
    });
    before = harness.fixture.http().requests().size();
    QVERIFY(harness.pressKit(u"report-reply-send"_s));
    QVERIFY(harness.until([&] { return !harness.shown(u"report-reply-dialog"_s); }));
    QCOMPARE(harness.requestCount("POST", "/api/v1/reports/r2/messages", before), 1);
    // Reads the body at index before + 1, so exactly one other request has to come ahead of the
    // POST.
    const RecordedRequest& post = harness.fixture.http().requests().at(before + 1);
    // The body holds only the text, trimmed, although the field still had spaces around it.
    QCOMPARE(post.body, QByteArray(R"({"text":"昨夜の件です"})"));
    QVERIFY(harness.shown(u"report-message-m2"_s));
    QVERIFY(harness.shown(u"report-message-m3"_s));
    QVERIFY(harness.client->hasUnreadReportMessages());
}

// The server takes the reply but fails the fetch that follows. The reply must count as sent: its
// dialog closes, no error is reported, and the message appears from the answer to the POST.
void TestReportDialogs::aReplyPostedButNotFetchedAgainCountsAsSent()
{
    SupportHarness harness;
    const Json report = reportJson(u"r2"_s, u"open"_s);
    QVERIFY(openDetail(harness, report));
    QVERIFY(harness.pressKit(u"report-reply-button"_s));
    harness.type(u"report-reply-field"_s, u"追記です"_s);
    harness.fixture.http().answer("POST", "/api/v1/reports/r2/messages",
                                  ScriptedAnswer::json(201, wrapped("message", ticketMessageJson(u"m5"_s, u"player"_s,
                                                                                         u"ミナ"_s, u"追記です"_s))));
    // The detail fetch starts to fail only when the POST arrives; set earlier, the error could
    // also hit the fetch that opens the detail.
    QObject::connect(&harness.fixture.http(), &HttpsTestServer::requestReceived, &harness.fixture.http(), [&] {
        if (harness.fixture.http().requests().last().method == "POST")
            harness.fixture.http().answer("GET", "/api/v1/reports/r2", ScriptedAnswer::json(500, "{}"));
    });
    const qsizetype before = harness.fixture.http().requests().size();
    auto* send = harness.inCanvas<KitButton>(u"report-reply-send"_s);
    sendClick(send);
    sendClick(send);
    QVERIFY(harness.until([&] { return !harness.shown(u"report-reply-dialog"_s); }));

    QCOMPARE(harness.requestCount("POST", "/api/v1/reports/r2/messages", before), 1);
    QVERIFY(!harness.client->lastError());
    QVERIFY(harness.shown(u"report-message-m5"_s));
    // Exactly one widget, so the double click and the failed fetch must not add the message twice.
    QCOMPARE(harness.inCanvas(u"report-detail-messages"_s)->findChildren<QWidget*>(u"report-message-m5"_s).size(), 1);
}

// A press on 通報を送信 beside どのように違反したか takes the keyboard from
// the field, and its caret with it: the field draws none and takes no key.
void TestReportDialogs::pressingSendTakesTheCaretFromTheField()
{
    // A flash time of 0 stops the caret from blinking. Otherwise a check could fall in the phase
    // where it is not drawn.
    QApplication::setCursorFlashTime(0);
    SupportHarness harness;
    QVERIFY(openForm(harness));
    auto* method = harness.inCanvas<QPlainTextEdit>(u"report-method-input"_s);
    QVERIFY(method);
    // Clicks at the widget's centre, mapped to canvas coordinates, by way of the view, so focus
    // moves as it does for a press in the window. The input time jumps ahead on each call, which
    // keeps two clicks from counting as a double click.
    const auto click = [&](QWidget* widget) {
        QVERIFY(widget);
        clickThroughView(*harness.view, QPointF(widget->mapTo(harness.canvas(), widget->rect().center())),
                         directInputTime() += 10'000);
        GameSessionFixture::drainEvents();
        harness.settle();
    };
    click(method);
    // Keys go in at the view and not at a chosen widget, so whichever widget has the focus
    // receives them. Sent straight to the field, the "d" below would say nothing about focus.
    WindowKeys keys(*harness.view);
    keys.type(u"abc"_s);
    harness.settle();
    QCOMPARE(method->toPlainText(), u"abc"_s);
    QVERIFY(caretOnWindow(*harness.view, *method));

    click(harness.inCanvas(u"report-submit"_s));
    // The form is not filled: it stays, saying what is missing.
    QVERIFY(harness.shown(u"report-new-dialog"_s));
    QVERIFY(!method->hasFocus());
    QVERIFY2(!caretOnWindow(*harness.view, *method), "a caret where no key goes");
    keys.type(u"d"_s);
    QCOMPARE(method->toPlainText(), u"abc"_s);
    // The flash time belongs to the application, so the value set above would otherwise last into
    // later tests.
    QApplication::setCursorFlashTime(1000);
}

// Walks through the dialogs on one canvas and saves a picture of each state. The steps depend on
// each other: every dialog is closed before the one under it is used, and each answer is scripted
// before the tap that needs it.
void TestReportDialogs::pictures()
{
    SupportHarness harness;
    QVERIFY(harness.openSettings());
    harness.answerReports(threeReports());
    QVERIFY(harness.openReports());
    QImage picture = grabCanvas(harness.canvas());
    OV_VERIFY_PAINTED(picture);
    OV_VERIFY_TEXTS_FIT(harness.topDialog());
    QVERIFY(!savePagePicture(harness.canvas(), u"report-list"_s).isEmpty());

    QVERIFY(harness.pressKit(u"report-new-button"_s));
    // The slashes make the time invalid and the offender is emptied next, so the picture shows the
    // form with its messages.
    fillForm(harness, u"2024/05/01"_s);
    harness.type(u"report-offender"_s, QString());
    QVERIFY(harness.pressKit(u"report-submit"_s));
    harness.settle();
    OV_VERIFY_TEXTS_FIT(harness.topDialog());
    QVERIFY(!savePagePicture(harness.canvas(), u"report-new-form"_s).isEmpty());
    QVERIFY(harness.pressKit(u"report-new-close"_s));

    Json long_ = reportJson(u"r2"_s, u"in_progress"_s, u"港町"_s,
                            Json::array({ticketMessageJson(u"m1"_s, u"admin"_s, QString(), u"確認しています。少々お待ちください。"_s),
                                         ticketMessageJson(u"m2"_s, u"player"_s, u"ミナ"_s, u"よろしくお願いします"_s)}));
    // Long but within the form's limit of 1000: 9 characters 60 times make 540, and 12 characters
    // 80 times make 960.
    long_["violation"] = json::toJsonText(u"チャットでの暴言。"_s.repeated(60));
    long_["method"] = json::toJsonText(u"全体チャットで繰り返し。"_s.repeated(80));
    harness.answerReport(long_);
    QVERIFY(harness.tap(u"report-r2"_s));
    QVERIFY(harness.until([&] { return harness.shown(u"report-detail-dialog-r2"_s); }));
    OV_VERIFY_TEXTS_FIT(harness.topDialog());
    QVERIFY(!savePagePicture(harness.canvas(), u"report-detail"_s).isEmpty());

    QVERIFY(harness.pressKit(u"report-reply-button"_s));
    harness.type(u"report-reply-field"_s, u"昨夜の件の続きです。"_s);
    harness.settle();
    OV_VERIFY_TEXTS_FIT(harness.topDialog());
    QVERIFY(!savePagePicture(harness.canvas(), u"report-reply"_s).isEmpty());
    QVERIFY(harness.pressKit(u"report-reply-close"_s));
    QVERIFY(harness.pressKit(u"report-detail-close"_s));

    // The list still holds the three reports from the start, so r1 can be tapped once its own
    // answer is in place.
    harness.answerReport(reportJson(u"r1"_s, u"closed"_s));
    QVERIFY(harness.tap(u"report-r1"_s));
    QVERIFY(harness.until([&] { return harness.shown(u"report-detail-dialog-r1"_s); }));
    QVERIFY(!savePagePicture(harness.canvas(), u"report-detail-closed"_s).isEmpty());
    QVERIFY(harness.pressKit(u"report-detail-close"_s));
    QVERIFY(harness.pressKit(u"report-list-close"_s));

    harness.answerReports(Json::array());
    QVERIFY(harness.openReports());
    QVERIFY(!savePagePicture(harness.canvas(), u"report-list-empty"_s).isEmpty());
}

// Creates a QApplication, which widgets need. The class is declared in a .cpp file, so its moc
// output has to be included below.
QTEST_MAIN(TestReportDialogs)
#include "tst_report_dialogs.moc"
