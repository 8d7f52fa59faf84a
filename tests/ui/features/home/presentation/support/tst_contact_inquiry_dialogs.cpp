/*
 * Tests the contact inquiry dialogs from clicks and key presses, through the client and a scripted
 * server, back to the widgets shown. Each test builds its own harness, scripts the answers, opens
 * the list, form or detail, and compares the requests sent, the client's state and the dialogs.
 * The reload tests move the clock by one interval and wait for the answers before the next,
 * because a fetch still out makes the detail skip a tick. One test builds the detail dialog
 * directly, with a fetch it holds open by hand.
 */
#include "support_harness.h"

#include "core/presentation/canvas_dropdown.h"
#include "features/home/presentation/kit/keyed_list_view.h"
#include "features/home/presentation/support/new_ticket_forms.h"
#include "features/home/presentation/support/report_status_badge.h"
#include "features/home/presentation/support/ticket_dialogs.h"

#include <QSignalSpy>

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

using namespace ov;
using namespace ov::test;
using namespace Qt::StringLiterals;

namespace {

// The reload interval of both the list and the detail. With a detail open over its list, one tick
// therefore costs two requests.
constexpr std::chrono::milliseconds kTick{5000};

Json adminMessage(const QString& id, const QString& text)
{
    return ticketMessageJson(id, u"admin"_s, u"サポート"_s, text);
}

bool openForm(SupportHarness& harness)
{
    // Scripted before opening, since opening the list fetches it. The empty list also means that a
    // card seen later must come from what the form sent.
    harness.answerInquiries(Json::array());
    return harness.openInquiries() && harness.pressKit(u"contact-inquiry-new-button"_s)
           && harness.shown(u"contact-inquiry-new-dialog"_s);
}

// Opens the list holding this one inquiry and taps its card. The tap fetches the record by itself,
// so both answers are scripted up front, and the detail is waited for because it shows once that
// fetch is answered.
bool openDetail(SupportHarness& harness, const Json& inquiry)
{
    harness.answerInquiries(Json::array({inquiry}));
    harness.answerInquiry(inquiry);
    const QString id = QString::fromStdString(inquiry["id"].get<std::string>());
    return harness.openInquiries() && harness.tap(u"contact-inquiry-"_s + id)
           && harness.until([&] { return harness.shown(u"contact-inquiry-detail-dialog-"_s + id); });
}

} // namespace

class TestContactInquiryDialogs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the first test, so the theme is in place for all of them.
    void initTestCase() { applyAppTheme(*qApp); }
    void listShowsSubjectsCategoriesAndStatuses();
    void theFormSendsTheChosenCategory();
    void blankFieldsSendNothing();
    void aRefusedInquiryKeepsTheFormAsChosen();
    void bodyLimitCountsCodePoints();
    void listAndDetailReloadEveryFiveSeconds();
    void aHeldFetchIsNotOverlapped();
    void aReloadMakesAgainTheCardItChangedAlone();
    void onlyVisibleChangesRebuildTheDetail();
    void aNewMessageKeepsTheReadersPlace();
    void aDoublePressedCardOpensOneDetail();
    void closingStopsTheTimers();
    void aReplyMarksNothingRead();
    void hostileTextsKeepTheLayout();
    void pictures();
};

void TestContactInquiryDialogs::listShowsSubjectsCategoriesAndStatuses()
{
    SupportHarness harness;
    // One record per status. `billing` is not among the categories the form offers, and its card
    // must still be made: c2's badge is read below.
    harness.answerInquiries(Json::array({inquiryJson(u"c3"_s, u"open"_s, u"account"_s),
                                         inquiryJson(u"c2"_s, u"in_progress"_s, u"billing"_s),
                                         inquiryJson(u"c1"_s, u"closed"_s, u"request"_s)}));
    QVERIFY(harness.openInquiries());
    QVERIFY(harness.shown(u"contact-inquiry-list"_s));
    QCOMPARE(harness.inCanvas<ReportStatusBadge>(u"contact-inquiry-status-badge-c2"_s)->text(), u"対応中"_s);
    QCOMPARE(harness.inCanvas<ReportStatusBadge>(u"contact-inquiry-status-badge-c1"_s)->text(), u"完了"_s);
    QVERIFY(harness.shown(u"contact-inquiry-card-c3"_s));

    // Scripted before the list is opened again, as the new dialog fetches on opening.
    harness.answerInquiries(Json::array());
    QVERIFY(harness.pressKit(u"contact-inquiry-list-close"_s));
    QVERIFY(harness.openInquiries());
    // Searched from the top dialog and not from the canvas, where the list closed just before may
    // still linger.
    auto* empty = harness.topDialog()->findChild<QLabel*>(u"contact-inquiry-list-empty"_s);
    QVERIFY(empty && empty->isVisible());
    QCOMPARE(empty->text(), u"お問い合わせはありません。"_s);
}

void TestContactInquiryDialogs::theFormSendsTheChosenCategory()
{
    SupportHarness harness;
    QVERIFY(openForm(harness));
    auto* category = harness.inCanvas<CanvasDropdown>(u"contact-inquiry-category"_s);
    QVERIFY(category);
    QCOMPARE(category->shownValue(), u"bug"_s);
    QStringList names;
    for (const DropdownEntry& entry : category->entries())
        names.append(entry.text);
    // The order matters as well as the words, since the key presses below count on it.
    QCOMPARE(names, (QStringList{u"不具合"_s, u"アカウント"_s, u"要望"_s, u"その他"_s}));
    // The first Down opens the list and leaves the choice alone. The next two move from bug past
    // account to request, and Return takes it.
    QTest::keyClick(category, Qt::Key_Down);
    QVERIFY(category->isListOpen());
    QTest::keyClick(category, Qt::Key_Down);
    QTest::keyClick(category, Qt::Key_Down);
    QTest::keyClick(category, Qt::Key_Return);
    QCOMPARE(category->shownValue(), u"request"_s);

    // Plain spaces, an ideographic space (U+3000) and a line break stand at the ends of the texts;
    // the body compared below has none of them.
    harness.type(u"contact-inquiry-subject"_s, u" 要望です "_s);
    harness.type(u"contact-inquiry-body"_s, u"\u3000倉庫を広げてください\n"_s);
    harness.fixture.http().answer("POST", "/api/v1/contact-inquiries",
                                  ScriptedAnswer::json(201, wrapped("inquiry", inquiryJson(u"c9"_s, u"open"_s))));
    // Doubles as an index: the first request sent from here on is at(before), which must be the
    // POST.
    const qsizetype before = harness.fixture.http().requests().size();
    auto* submit = harness.inCanvas<KitButton>(u"contact-inquiry-submit"_s);
    // Sent back to back without pressKit(), which would draw a frame in between. The second click
    // falls while the first POST is under way and must not send another.
    sendClick(submit);
    sendClick(submit);
    QVERIFY(harness.until([&] { return !harness.shown(u"contact-inquiry-new-dialog"_s); }));

    QCOMPARE(harness.requestCount("POST", "/api/v1/contact-inquiries", before), 1);
    const RecordedRequest& post = harness.fixture.http().requests().at(before);
    // Compared as text, so the order of the keys and the absence of other fields are checked too.
    QCOMPARE(QString::fromUtf8(post.body),
             uR"({"category":"request","subject":"要望です","body":"倉庫を広げてください"})"_s);
    // The list was scripted empty and no tick has passed, so this card is made from the record in
    // the POST's answer.
    QVERIFY(harness.shown(u"contact-inquiry-card-c9"_s));
}

void TestContactInquiryDialogs::blankFieldsSendNothing()
{
    SupportHarness harness;
    QVERIFY(openForm(harness));
    // An ideographic space alone counts as blank, just like the body, which is never filled in.
    harness.type(u"contact-inquiry-subject"_s, u"\u3000"_s);
    const qsizetype before = harness.fixture.http().requests().size();
    QVERIFY(harness.pressKit(u"contact-inquiry-submit"_s));
    QCOMPARE(harness.fixture.http().requests().size(), before);
    QCOMPARE(harness.messageOf(u"contact-inquiry-subject"_s), std::optional(u"入力してください"_s));
    QCOMPARE(harness.messageOf(u"contact-inquiry-body"_s), std::optional(u"入力してください"_s));

    harness.type(u"contact-inquiry-subject"_s, u"件名"_s);
    QVERIFY(harness.pressKit(u"contact-inquiry-submit"_s));
    // The fields are judged one by one: the filled subject loses its message while the body keeps
    // its own, and still nothing is sent.
    QCOMPARE(harness.messageOf(u"contact-inquiry-subject"_s), std::nullopt);
    QCOMPARE(harness.messageOf(u"contact-inquiry-body"_s), std::optional(u"入力してください"_s));
    QCOMPARE(harness.fixture.http().requests().size(), before);
}

void TestContactInquiryDialogs::aRefusedInquiryKeepsTheFormAsChosen()
{
    SupportHarness harness;
    QVERIFY(openForm(harness));
    auto* category = harness.inCanvas<CanvasDropdown>(u"contact-inquiry-category"_s);
    // Down opens the list, the second Down moves from bug to account, and Return takes it. A
    // choice other than the default shows below whether the form was reset.
    QTest::keyClick(category, Qt::Key_Down);
    QTest::keyClick(category, Qt::Key_Down);
    QTest::keyClick(category, Qt::Key_Return);
    harness.type(u"contact-inquiry-subject"_s, u"件名"_s);
    harness.type(u"contact-inquiry-body"_s, u"本文"_s);
    harness.fixture.http().answer("POST", "/api/v1/contact-inquiries",
                                  ScriptedAnswer::json(500, R"({"message":"送信できませんでした"})"));
    QVERIFY(harness.pressKit(u"contact-inquiry-submit"_s));
    // The error is what to wait for here, as the dialog stays open and gives no other sign that
    // the answer came.
    QVERIFY(harness.until([&] { return harness.client->lastError().has_value(); }));

    QCOMPARE(harness.client->lastError(), std::optional(u"送信できませんでした"_s));
    QVERIFY(harness.shown(u"contact-inquiry-new-dialog"_s));
    QCOMPARE(harness.inCanvas<CanvasDropdown>(u"contact-inquiry-category"_s)->shownValue(), u"account"_s);
    QCOMPARE(harness.textOf(u"contact-inquiry-subject"_s), u"件名"_s);
    QCOMPARE(harness.textOf(u"contact-inquiry-body"_s), u"本文"_s);
    // Pressable again after the refusal, so the same texts can be sent once more.
    QVERIFY(harness.inCanvas<KitButton>(u"contact-inquiry-submit"_s)->isButtonEnabled());
}

void TestContactInquiryDialogs::bodyLimitCountsCodePoints()
{
    SupportHarness harness;
    QVERIFY(openForm(harness));
    auto* body = harness.inCanvas<TicketTextField>(u"contact-inquiry-body"_s);
    // One code point but two UTF-16 units. 2001 of them are 4002 units, and a limit counted in
    // units would cut at 1000 faces; counted in code points, 2000 stay and the counter agrees.
    const QString smile = QString::fromUcs4(U"😀");
    body->setText(smile.repeated(2001));
    QCOMPARE(body->text(), smile.repeated(2000));
    QCOMPARE(body->counter()->text(), u"2000 / 2000"_s);
    auto* subject = harness.inCanvas<TicketTextField>(u"contact-inquiry-subject"_s);
    // This character is a single unit, so here it is just the subject's limit of 200 that is
    // checked: 201 go in and 200 stay.
    subject->setText(u"あ"_s.repeated(201));
    QCOMPARE(subject->text(), u"あ"_s.repeated(200));
}

void TestContactInquiryDialogs::listAndDetailReloadEveryFiveSeconds()
{
    SupportHarness harness;
    const Json inquiry = inquiryJson(u"c1"_s, u"open"_s, u"bug"_s, Json::array({adminMessage(u"m1"_s, u"確認します"_s)}));
    QVERIFY(openDetail(harness, inquiry));
    QSignalSpy changes(harness.client.get(), &GameClient::changed);
    const qsizetype before = harness.fixture.http().requests().size();
    // Grows by one message a tick, on top of m1. The list's answer stays as openDetail() scripted
    // it.
    Json answered = inquiry;
    for (int tick = 1; tick <= 3; ++tick) {
        // Each answer brings a message, so the wait below covers the
        // detail's answer too: a re-fetch still out skips the next tick.
        const QString message = u"tick"_s + QString::number(tick);
        answered["messages"].push_back(adminMessage(message, u"確認中です"_s));
        harness.answerInquiry(answered);
        // Taken before the clock moves, so a change that lands during advance() is counted as
        // well.
        const qsizetype seen = changes.size();
        harness.advance(kTick);
        // A list and a detail request per tick: 2, 4 and 6 more than `before`.
        QVERIFY(harness.untilRequests(before + 2 * tick));
        QVERIFY(harness.until([&] { return changes.size() > seen; }));
        QVERIFY(harness.until([&] { return harness.shown(u"contact-inquiry-message-"_s + message); }));
    }
    QCOMPARE(harness.requestCount("GET", "/api/v1/contact-inquiries", before), 3);
    QCOMPARE(harness.requestCount("GET", "/api/v1/contact-inquiries/c1", before), 3);
    // Three and three make six, so nothing else was asked for in the meantime.
    QCOMPARE(harness.fixture.http().requests().size(), before + 6);
}

// Thousands of inquiries, one of which the reload finds answered: the list
// shown takes the new rows and makes again that card alone; nothing around
// it is built again.
void TestContactInquiryDialogs::aReloadMakesAgainTheCardItChangedAlone()
{
    constexpr int kInquiries = 3000;
    // Two calls give lists that differ in the status of c2 alone, the third row.
    const auto inquiries = [](const QString& third) {
        Json list = Json::array();
        for (int i = 0; i < kInquiries; ++i)
            list.push_back(inquiryJson(u"c"_s + QString::number(i), i == 2 ? third : u"open"_s));
        return list;
    };
    SupportHarness harness;
    harness.answerInquiries(inquiries(u"open"_s));
    QVERIFY(harness.openInquiries());
    const QPointer<KeyedListView> list = harness.inCanvas<KeyedListView>(u"contact-inquiry-list"_s);
    QVERIFY(list);
    QCOMPARE(list->count(), qsizetype(kInquiries));
    // Cards are made for a small part of the 3000 rows, not for the whole list.
    QVERIFY2(list->cardsMade() < 100, qPrintable(QString::number(list->cardsMade())));
    // QPointers turn null when their widget is deleted, so a rebuilt list or card cannot pass the
    // comparisons below by landing at the same address.
    const QPointer<QWidget> holder = list->parentWidget();
    // The row right above the one that changes; it must come through the reload as the same
    // widget.
    const QPointer<QWidget> second = list->cardAt(1);
    QVERIFY(holder && second);
    const int made = list->cardsMade();

    harness.answerInquiries(inquiries(u"in_progress"_s));
    harness.advance(kTick);
    // The answer, then the frame that shows it.
    QVERIFY(harness.until([&] {
        const QList<ContactInquiryModel>& held = harness.client->contactInquiries();
        return held.size() > 2 && held.at(2).status == u"in_progress"_s;
    }));
    QVERIFY(harness.until([&] {
        auto* badge = harness.inCanvas<ReportStatusBadge>(u"contact-inquiry-status-badge-c2"_s);
        return badge && badge->text() == u"対応中"_s;
    }));
    QCOMPARE(harness.inCanvas<KeyedListView>(u"contact-inquiry-list"_s), list.data());
    QCOMPARE(list->parentWidget(), holder.data());
    QCOMPARE(list->cardAt(1), second.data());
    // One more card than before the reload, the one for c2. A rebuild of the cards in view would
    // add more.
    QCOMPARE(list->cardsMade(), made + 1);
}

void TestContactInquiryDialogs::aHeldFetchIsNotOverlapped()
{
    SupportHarness harness;
    // Stands for an answer that does not come until the test settles it. The promise and the
    // counter are declared before the dialog because its action refers to them, and so they
    // outlive it.
    Promise<std::optional<TicketView>> held;
    int fetches = 0;
    TicketDetailDialogActions actions;
    actions.refetch = [&] {
        ++fetches;
        return held.pending();
    };
    TicketDetailDialog detail(KitServices{harness.images, harness.fixture.clock()}, TicketTexts::contactInquiries(),
                              TicketView(), actions);
    // Fifteen seconds hold three ticks. The first starts a fetch; the other two find it still out
    // and start none, so the count stays at 1.
    harness.fixture.advance(kTick * 3);
    QCOMPARE(fetches, 1);

    // Settled with no ticket, which still ends the fetch. The events are drained so that the
    // dialog has taken the answer before the next tick, which then fetches again.
    held.settle(Result<std::optional<TicketView>>::success(std::nullopt));
    GameSessionFixture::drainEvents();
    harness.fixture.advance(kTick);
    QCOMPARE(fetches, 2);
}

void TestContactInquiryDialogs::onlyVisibleChangesRebuildTheDetail()
{
    SupportHarness harness;
    const Json first = adminMessage(u"m1"_s, u"確認します"_s);
    Json inquiry = inquiryJson(u"c1"_s, u"in_progress"_s, u"bug"_s, Json::array({first}));
    QVERIFY(openDetail(harness, inquiry));
    // Turns null if the message's widget is deleted, which is how a rebuild would show in the
    // comparison after the first tick.
    QPointer<QWidget> shown = harness.inCanvas(u"contact-inquiry-message-m1"_s);
    QVERIFY(shown);
    // One tick of both reloads, waiting until the list's has landed.
    QSignalSpy changes(harness.client.get(), &GameClient::changed);
    // Both counts are taken before the clock moves. The detail's answer may still be out on
    // return, so checks that need it wait for their own widget.
    const auto tick = [&] {
        const qsizetype seen = changes.size();
        const qsizetype asked = harness.fixture.http().requests().size();
        harness.advance(kTick);
        return harness.untilRequests(asked + 2) && harness.until([&] { return changes.size() > seen; });
    };

    // An edited text alone is not shown.
    Json edited = inquiry;
    // The id and the number of messages stay the same; only the wording differs.
    edited["messages"][0]["text"] = "確認しました（編集）";
    harness.answerInquiry(edited);
    QVERIFY(tick());
    QCOMPARE(harness.inCanvas(u"contact-inquiry-message-m1"_s), shown.data());

    // A new message is.
    Json answered = inquiry;
    answered["messages"].push_back(adminMessage(u"m2"_s, u"直りました"_s));
    harness.answerInquiry(answered);
    // The list gets the new message as well, because the unread state checked below comes from its
    // reload.
    harness.answerInquiries(Json::array({answered}));
    QVERIFY(tick());
    QVERIFY(harness.until([&] { return harness.shown(u"contact-inquiry-message-m2"_s); }));
    QVERIFY(harness.shown(u"contact-inquiry-reply-button"_s));
    // Not marked read by the detail: the list's reload lights the dot.
    QVERIFY(harness.client->hasUnreadContactInquiryMessages());

    // Closed: 返信する goes.
    Json closed = answered;
    closed["status"] = "closed";
    // The list's answer still says in_progress, so it is the detail's own re-fetch that takes the
    // button away.
    harness.answerInquiry(closed);
    QVERIFY(tick());
    // Asks that the button no longer exists, which is stricter than shown() being false.
    QVERIFY(harness.until([&] { return !harness.inCanvas(u"contact-inquiry-reply-button"_s); }));

    // A failed re-fetch shows nothing and keeps what is shown.
    harness.fixture.http().answer("GET", "/api/v1/contact-inquiries/c1", ScriptedAnswer::json(500, R"({"message":"x"})"));
    harness.fixture.http().answer("GET", "/api/v1/contact-inquiries", ScriptedAnswer::json(500, R"({"message":"y"})"));
    const std::int64_t messages = harness.client->lastErrorVersion();
    const qsizetype before = harness.fixture.http().requests().size();
    harness.advance(kTick);
    QVERIFY(harness.untilRequests(before + 2));
    // Nothing is expected to change, so there is no condition to wait for beyond the two requests.
    harness.settle();
    QCOMPARE(harness.client->lastErrorVersion(), messages);
    QVERIFY(harness.shown(u"contact-inquiry-message-m2"_s));
}

void TestContactInquiryDialogs::aNewMessageKeepsTheReadersPlace()
{
    SupportHarness harness;
    Json messages = Json::array();
    // Twelve messages of four sentences each, enough for the content to run more than 200 pixels
    // past the view.
    for (int i = 1; i <= 12; ++i)
        messages.push_back(adminMessage(u"m"_s + QString::number(i), u"長いお知らせの本文です。"_s.repeated(4)));
    Json inquiry = inquiryJson(u"c1"_s, u"in_progress"_s, u"bug"_s, messages);
    QVERIFY(openDetail(harness, inquiry));
    auto* scroll = harness.inCanvas<QScrollArea>(u"contact-inquiry-detail-messages-scroll"_s);
    QVERIFY(scroll);
    // With a maximum above 200, the value set next is not clamped and lies between the top and the
    // end, so a jump to either would be noticed.
    QVERIFY(scroll->verticalScrollBar()->maximum() > 200);
    scroll->verticalScrollBar()->setValue(200);

    Json answered = inquiry;
    answered["messages"].push_back(adminMessage(u"m13"_s, u"直りました"_s));
    harness.answerInquiry(answered);
    harness.answerInquiries(Json::array({answered}));
    const qsizetype asked = harness.fixture.http().requests().size();
    harness.advance(kTick);
    QVERIFY(harness.untilRequests(asked + 2));
    QVERIFY(harness.until([&] { return harness.shown(u"contact-inquiry-message-m13"_s); }));
    harness.settle();
    // Looked up again, since the new message may have had the scroll area built anew; the old
    // pointer could dangle.
    scroll = harness.inCanvas<QScrollArea>(u"contact-inquiry-detail-messages-scroll"_s);
    QVERIFY(scroll);
    QCOMPARE(scroll->verticalScrollBar()->value(), 200);
}

void TestContactInquiryDialogs::aDoublePressedCardOpensOneDetail()
{
    SupportHarness harness;
    const Json inquiry = inquiryJson(u"c1"_s, u"in_progress"_s, u"bug"_s, Json::array({adminMessage(u"m1"_s, u"確認します"_s)}));
    harness.answerInquiries(Json::array({inquiry}));
    harness.answerInquiry(inquiry);
    QVERIFY(harness.openInquiries());
    // Counted with the list already open, so exactly one more dialog must be there at the end.
    const int listed = harness.openDialogs();
    const qsizetype before = harness.fixture.http().requests().size();
    // The second press comes while the first one's fetch is out.
    QWidget* card = harness.inCanvas(u"contact-inquiry-c1"_s);
    QVERIFY(card);
    sendClick(card);
    sendClick(card);
    QVERIFY(harness.until([&] { return harness.shown(u"contact-inquiry-detail-dialog-c1"_s); }));
    // Long enough for a second dialog to turn up, yet well short of the five-second reload, whose
    // own fetch would spoil the count of 1.
    harness.advance(std::chrono::milliseconds(500));
    QCOMPARE(harness.requestCount("GET", "/api/v1/contact-inquiries/c1", before), 1);
    QCOMPARE(harness.openDialogs(), listed + 1);
}

void TestContactInquiryDialogs::closingStopsTheTimers()
{
    SupportHarness harness;
    QVERIFY(openDetail(harness, inquiryJson(u"c1"_s, u"open"_s)));
    QVERIFY(harness.pressKit(u"contact-inquiry-detail-close"_s));
    qsizetype before = harness.fixture.http().requests().size();
    harness.advance(kTick);
    // With the detail closed, a tick brings one request and not two: the list below goes on
    // reloading, the detail does not.
    QVERIFY(harness.untilRequests(before + 1));
    QCOMPARE(harness.requestCount("GET", "/api/v1/contact-inquiries", before), 1);
    QCOMPARE(harness.requestCount("GET", "/api/v1/contact-inquiries/c1", before), 0);

    QVERIFY(harness.pressKit(u"contact-inquiry-list-close"_s));
    before = harness.fixture.http().requests().size();
    // Two intervals with both dialogs closed; a timer left running would have sent something by
    // now.
    harness.advance(kTick * 2);
    harness.settle();
    QCOMPARE(harness.fixture.http().requests().size(), before);
}

void TestContactInquiryDialogs::aReplyMarksNothingRead()
{
    SupportHarness harness;
    const Json inquiry = inquiryJson(u"c1"_s, u"open"_s, u"bug"_s, Json::array({adminMessage(u"m1"_s, u"確認します"_s)}));
    QVERIFY(openDetail(harness, inquiry));
    // m1 comes from support, yet nothing is unread: opening the detail has marked it read. This is
    // the starting point for the check at the end.
    QVERIFY(!harness.client->hasUnreadContactInquiryMessages());
    QVERIFY(harness.pressKit(u"contact-inquiry-reply-button"_s));
    QVERIFY(harness.shown(u"contact-inquiry-reply-dialog"_s));
    harness.type(u"contact-inquiry-reply-field"_s, u"ありがとうございます"_s);
    Json answered = inquiry;
    // m2 is the player's own reply. m3 is support's answer, which reaches the detail in the same
    // re-fetch.
    answered["messages"].push_back(ticketMessageJson(u"m2"_s, u"player"_s, u"ミナ"_s, u"ありがとうございます"_s));
    answered["messages"].push_back(adminMessage(u"m3"_s, u"どういたしまして"_s));
    // The POST returns m2 alone, index 1 after m1, so m3 can be learned of through a fetch and no
    // other way.
    harness.fixture.http().answer("POST", "/api/v1/contact-inquiries/c1/messages",
                                  ScriptedAnswer::json(201, wrapped("message", answered["messages"][1])));
    // The detail's answer is swapped when the POST arrives: a fetch before it still sees m1 alone,
    // the one after it sees all three. The connection lasts as long as the server does.
    QObject::connect(&harness.fixture.http(), &HttpsTestServer::requestReceived, &harness.fixture.http(), [&] {
        if (harness.fixture.http().requests().last().method == "POST")
            harness.answerInquiry(answered);
    });
    QVERIFY(harness.pressKit(u"contact-inquiry-reply-send"_s));
    QVERIFY(harness.until([&] { return !harness.shown(u"contact-inquiry-reply-dialog"_s); }));
    QVERIFY(harness.shown(u"contact-inquiry-message-m3"_s));
    // m3 is on screen but still counts as unread: the re-fetch after a reply shows messages
    // without marking them read.
    QVERIFY(harness.client->hasUnreadContactInquiryMessages());
}

void TestContactInquiryDialogs::hostileTextsKeepTheLayout()
{
    SupportHarness harness;
    Json messages = Json::array();
    for (int i = 0; i < 500; ++i)
        messages.push_back(adminMessage(u"m"_s + QString::number(i), u"返信 "_s + QString::number(i)));
    Json inquiry = inquiryJson(u"c1"_s, u"open"_s, u"bug"_s, messages);
    // Right-to-left and left-to-right override characters together with markup. The piece is 13
    // characters long, so 200 of them make 2600, cut here to 2000.
    inquiry["body"] = json::toJsonText((u"\u202Eうそ\u202D<b>太字</b>"_s).repeated(200).left(2000));
    QVERIFY(openDetail(harness, inquiry));
    QWidget* content = harness.inCanvas(u"contact-inquiry-detail-content"_s);
    // The same box as any detail, inside the canvas.
    QCOMPARE(content->width(), 960);
    // The height may be less than 540 but not more, however long the texts are.
    QVERIFY(content->height() <= 540);
    QWidget* frame = harness.inCanvas(u"contact-inquiry-detail-dialog-c1"_s);
    // The frame's corner is mapped to canvas coordinates first, so that the two rectangles can be
    // compared.
    QVERIFY(harness.canvas()->rect().contains(QRect(frame->mapTo(harness.canvas(), QPoint()), frame->size())));
    auto* messagesView = harness.inCanvas<QScrollArea>(u"contact-inquiry-detail-messages-scroll"_s);
    // Content taller than its viewport means the 500 messages scroll inside the box and do not
    // stretch it. The summary with the long body is held to the same below.
    QVERIFY(messagesView && messagesView->widget()->height() > messagesView->viewport()->height());
    auto* summaryView = harness.inCanvas<QScrollArea>(u"contact-inquiry-detail-summary-scroll"_s);
    QVERIFY(summaryView && summaryView->widget()->height() > summaryView->viewport()->height());
    QVERIFY(!savePagePicture(harness.canvas(), u"contact-inquiry-detail-long"_s).isEmpty());
}

void TestContactInquiryDialogs::pictures()
{
    SupportHarness harness;
    QVERIFY(harness.openSettings());
    // Three statuses with three categories, so one picture shows the different badges together.
    harness.answerInquiries(Json::array({inquiryJson(u"c3"_s, u"open"_s, u"account"_s),
                                         inquiryJson(u"c2"_s, u"in_progress"_s, u"request"_s),
                                         inquiryJson(u"c1"_s, u"closed"_s, u"other"_s)}));
    QVERIFY(harness.openInquiries());
    OV_VERIFY_PAINTED(grabCanvas(harness.canvas()));
    OV_VERIFY_TEXTS_FIT(harness.topDialog());
    QVERIFY(!savePagePicture(harness.canvas(), u"contact-inquiry-list"_s).isEmpty());

    QVERIFY(harness.pressKit(u"contact-inquiry-new-button"_s));
    // The body is left blank on purpose: the submit sends nothing, the form stays open, and the
    // picture includes the message under the empty field.
    harness.type(u"contact-inquiry-subject"_s, u"アイテムが消えました"_s);
    QVERIFY(harness.pressKit(u"contact-inquiry-submit"_s));
    OV_VERIFY_TEXTS_FIT(harness.topDialog());
    // Opened for the picture and closed again before the form's own close button is pressed.
    harness.inCanvas<CanvasDropdown>(u"contact-inquiry-category"_s)->openList();
    harness.settle();
    QVERIFY(!savePagePicture(harness.canvas(), u"contact-inquiry-new-form"_s).isEmpty());
    harness.inCanvas<CanvasDropdown>(u"contact-inquiry-category"_s)->closeList();
    QVERIFY(harness.pressKit(u"contact-inquiry-new-close"_s));

    // One message from support and one from the player, so both kinds are in the picture. The list
    // was scripted earlier, but c2's detail has its own path and needs its own answer.
    harness.answerInquiry(inquiryJson(u"c2"_s, u"in_progress"_s, u"request"_s,
                                      Json::array({adminMessage(u"m1"_s, u"ご連絡ありがとうございます。確認いたします。"_s),
                                                   ticketMessageJson(u"m2"_s, u"player"_s, u"ミナ"_s, u"お願いします"_s)})));
    QVERIFY(harness.tap(u"contact-inquiry-c2"_s));
    QVERIFY(harness.until([&] { return harness.shown(u"contact-inquiry-detail-dialog-c2"_s); }));
    OV_VERIFY_TEXTS_FIT(harness.topDialog());
    QVERIFY(!savePagePicture(harness.canvas(), u"contact-inquiry-detail"_s).isEmpty());
    QVERIFY(harness.pressKit(u"contact-inquiry-reply-button"_s));
    OV_VERIFY_TEXTS_FIT(harness.topDialog());
    QVERIFY(!savePagePicture(harness.canvas(), u"contact-inquiry-reply"_s).isEmpty());
    // Closed from the top down: the reply, the detail below it, then the list. The list can then
    // be opened afresh with the empty answer.
    QVERIFY(harness.pressKit(u"contact-inquiry-reply-close"_s));
    QVERIFY(harness.pressKit(u"contact-inquiry-detail-close"_s));
    QVERIFY(harness.pressKit(u"contact-inquiry-list-close"_s));

    harness.answerInquiries(Json::array());
    QVERIFY(harness.openInquiries());
    QVERIFY(!savePagePicture(harness.canvas(), u"contact-inquiry-list-empty"_s).isEmpty());
}

// The test class is declared in this source file, so the output of moc has to be included after
// it.
QTEST_MAIN(TestContactInquiryDialogs)
#include "tst_contact_inquiry_dialogs.moc"
