/*
 * Drives the announcement feature of a connected home page and checks what the player would see.
 * The tests plant announcements either in the scripted answer to the locations request or directly
 * in the client's location, then open the list through the notice screens or the settings dialog.
 * From there they check the order of fetch, read mark and dialog, and that read marks put out the
 * announcement dot and silence the startup toast on the next page. Changes written straight into
 * the client reach the page through the harness's `changed()` or a fresh `show()`. Each test
 * builds its own harness, so no read marks carry over.
 */
#include "notices_harness.h"

#include "support/await_result.h"

#include "features/game/presentation/plain_text_block.h"
#include "features/home/presentation/notices/notice_rules.h"
#include "features/home/presentation/unread_badge.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace ov;
using namespace ov::test;

namespace {

// An empty `id` is allowed, and some tests rely on it: the list entry's key is then just
// "announcement-".
Json announcementJson(const QString& id, const QString& title, const QString& body)
{
    return Json::object({{"id", json::toJsonText(id)}, {"title", json::toJsonText(title)}, {"body", json::toJsonText(body)}});
}

// The location list as the server sends it, loc-1 carrying `announcements`.
QByteArray locationsWith(const Json& announcements)
{
    // Only the first location gets an `announcements` array, so whatever a test reads back after a
    // fetch came from loc-1.
    Json first = Json::object({{"id", "loc-1"}, {"name", "始まりの村"}, {"description", ""}});
    first["announcements"] = announcements;
    Json second = Json::object({{"id", "loc-2"}, {"name", "北の森"}, {"description", ""}});
    return QByteArray::fromStdString(Json::object({{"locations", Json::array({first, second})}}).dump());
}

// The client's current location with `announcements`, as if it had been
// fetched that way.
void useAnnouncements(NoticesHarness& harness, const Json& announcements)
{
    // Works on a copy and writes it back whole. The dereference needs the client to have a
    // location, so this must not be called once a test has set it to `std::nullopt`. The write
    // emits no signal: a page already showing learns of it when the test calls `changed()`.
    LocationModel location = *harness.client->location();
    location.announcements.clear();
    for (const Json& announcement : announcements)
        location.announcements.append(AnnouncementModel::fromJson(announcement));
    GameClientProbe::location(*harness.client) = location;
}

// Counts since the fixture began recording, including fetches made before the step under test, so
// callers compare against a count taken beforehand.
int locationFetches(NoticesHarness& harness)
{
    int fetches = 0;
    for (const RecordedRequest& request : harness.fixture.http().requests())
        fetches += request.method == "GET" && request.path() == "/api/v1/locations";
    return fetches;
}

// Searches the whole canvas rather than the top dialog, so a dot in the settings dialog is still
// found while the list lies over it. A missing badge and a hidden one both give false.
bool dotLit(NoticesHarness& harness, const QString& key)
{
    auto* dot = harness.canvas()->findChild<UnreadBadge*>(key);
    return dot && dot->isVisible();
}

// Runs frames until `count` dialogs are open (the fetch and the mark first).
bool waitForDialogs(NoticesHarness& harness, int count)
{
    // The polling itself drives the frames, without which the page would not move on. The count
    // must match exactly: one dialog too many runs into the time limit just as one too few does.
    return waitFor(
        [&] {
            harness.frame();
            return harness.openDialogs() == count;
        },
        10'000);
}

// Opens the list from the settings dialog's お知らせ and waits for it.
bool openListFromSettings(NoticesHarness& harness)
{
    // The settings dialog has to be on top already, since the button is looked up there.
    if (!harness.pressInDialog(u"settings-announcement-button"_s))
        return false;
    // Waits for the list by name rather than by count, because the settings dialog stays open
    // beneath it and a dialog is therefore open from the start.
    const bool opened = waitFor(
        [&] {
            harness.frame();
            QWidget* top = harness.topDialog();
            return top && top->objectName() == u"announcement-list-dialog"_s;
        },
        10'000);
    harness.settle();
    return opened;
}

// Lights the other three dots: a report and an inquiry with an operator's
// answer not yet read, and stat points to spend.
void lightTheOtherDots(NoticesHarness& harness)
{
    // Each record names a last operator message that the client holds no read mark for, which is
    // what makes its dot light.
    harness.fixture.http().answer(
        "GET", "/api/v1/reports",
        ScriptedAnswer::json(200, R"({"reports":[{"id":"r1","last_admin_message_id":"m1","messages":[]}]})"));
    harness.fixture.http().answer(
        "GET", "/api/v1/contact-inquiries",
        ScriptedAnswer::json(200, R"({"inquiries":[{"id":"q1","last_admin_message_id":"m2","messages":[]}]})"));
    // A failing QVERIFY returns from this helper only. The calling test carries on and then fails
    // at its own checks on the dots.
    QVERIFY(awaitResult(harness.client->loadReports(true)).hasValue());
    QVERIFY(awaitResult(harness.client->loadContactInquiries(true)).hasValue());
    Json character = GameSessionFixture::characterJson();
    character["available_stat_points"] = 3;
    harness.useCharacter(character);
    harness.changed();
}

// Compared in full with both the toast on screen and the one held during a travel, so a change of
// wording in the page has to be made here too.
const QString kToast = u"お知らせがあります。設定から確認してください"_s;

} // namespace

// お知らせ over a live client: the fetch, the read marks and the list, the
// detail, the unread dots and the startup toast.
class TestAnnouncements : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theListOpensOnceFetchedAndMarked();
    void aFailedFetchListsWhatTheClientHeld();
    void withoutALocationNothingIsListedOrMarked();
    void aPageGoneAfterTheMarkLeavesThemRead();
    void theDetailShowsTheWholeBody();
    void theDotsFollowTheReadsUnderTheList();
    void eachPageChecksOnce();
    void theStartupToastOutlivesClearedClientMessages();
    void nothingUnreadAtTheCheckMeansNoToast();
    void aCheckWaitsForTheConnection();
    // Qt Test pairs this with the slot of the same name without `_data` and runs that slot once
    // per row.
    void aCheckDuringATravelIsHeld_data();
    void aCheckDuringATravelIsHeld();
    void pictures();
    void listPictures();
    void longDetailPicture();
};

// Checks the order of events: the fetch finishes, the announcements are marked read, and only then
// does the dialog open. The list is a snapshot of that moment.
void TestAnnouncements::theListOpensOnceFetchedAndMarked()
{
    NoticesHarness harness;
    harness.show();
    ScriptedAnswer answer = ScriptedAnswer::json(
        200, locationsWith(Json::array({announcementJson(u"a1"_s, u"メンテナンス"_s, u"明日の朝に行います"_s),
                                        announcementJson(u"a2"_s, u"新しい地方"_s, u"北に道が開けました"_s)})));
    // The delay leaves a gap in which the request is under way but unanswered. Without it the
    // checks that no dialog is open and nothing is read yet could run too late to mean anything.
    answer.delay = std::chrono::milliseconds(100);
    harness.fixture.http().answer("GET", "/api/v1/locations", answer);
    // Showing the page may already have fetched the locations, so only the difference is checked.
    const int before = locationFetches(harness);

    harness.notices().showAnnouncementsDialog();
    GameSessionFixture::drainEvents();
    QCOMPARE(harness.openDialogs(), 0);
    QVERIFY(GameClientProbe::readAnnouncementIds(*harness.client).isEmpty());

    QVERIFY(waitForDialogs(harness, 1));
    harness.settle();
    QCOMPARE(locationFetches(harness), before + 1);
    QCOMPARE(GameClientProbe::readAnnouncementIds(*harness.client), (QStringList{u"a1"_s, u"a2"_s}));
    // The mark must also reach the stored preferences, under a key that ends in the player's id,
    // not just the client's memory.
    QVERIFY(harness.fixture.preferences().getString(u"game_notification_read_state_v1_player-1"_s)->contains(u"a2"_s));
    QCOMPARE(harness.topDialog()->objectName(), u"announcement-list-dialog"_s);
    QVERIFY(harness.shows(u"announcement-a1"_s));
    QVERIFY(harness.shows(u"announcement-a2"_s));
    QVERIFY(!harness.client->hasUnreadAnnouncements());

    // Later changes do not reach the list.
    useAnnouncements(harness, Json::array({announcementJson(u"a3"_s, u"後から"_s, u"本文"_s)}));
    // The page is told of the new announcement, so the absence of a3 shows that the open list
    // ignores the change rather than that it never heard of it.
    harness.changed();
    QVERIFY(harness.shows(u"announcement-a1"_s));
    QVERIFY(!harness.inDialog(u"announcement-a3"_s));
    QVERIFY(harness.pressInDialog(u"announcement-list-close"_s));
    QCOMPARE(harness.openDialogs(), 0);
}

// With the fetch answered by a 500, the list falls back to the location the client already holds,
// and what it lists from there is marked read as well.
void TestAnnouncements::aFailedFetchListsWhatTheClientHeld()
{
    NoticesHarness harness;
    harness.show();
    useAnnouncements(harness, Json::array({announcementJson(u"a1"_s, u"手元の告知"_s, u"本文"_s)}));
    harness.fixture.http().answer("GET", "/api/v1/locations", ScriptedAnswer::json(500, R"({"message":"障害"})"));

    harness.notices().showAnnouncementsDialog();
    QVERIFY(waitForDialogs(harness, 1));
    harness.settle();
    QVERIFY(harness.shows(u"announcement-a1"_s));
    QCOMPARE(GameClientProbe::readAnnouncementIds(*harness.client), QStringList{u"a1"_s});
}

// The failing fetch keeps the client from getting a location back, so the empty state is shown.
// Nothing may be written either: the preference must be absent altogether, not present with an
// empty list.
void TestAnnouncements::withoutALocationNothingIsListedOrMarked()
{
    NoticesHarness harness;
    harness.show();
    harness.fixture.http().answer("GET", "/api/v1/locations", ScriptedAnswer::json(500, R"({"message":"障害"})"));
    GameClientProbe::location(*harness.client) = std::nullopt;

    harness.notices().showAnnouncementsDialog();
    QVERIFY(waitForDialogs(harness, 1));
    harness.settle();
    QCOMPARE(harness.textOf(u"announcement-list-empty"_s), u"現在、お知らせはありません。"_s);
    QVERIFY(GameClientProbe::readAnnouncementIds(*harness.client).isEmpty());
    QVERIFY(!harness.fixture.preferences().getString(u"game_notification_read_state_v1_player-1"_s));
}

void TestAnnouncements::aPageGoneAfterTheMarkLeavesThemRead()
{
    NoticesHarness harness;
    harness.show();
    harness.fixture.http().answer(
        "GET", "/api/v1/locations",
        ScriptedAnswer::json(200, locationsWith(Json::array({announcementJson(u"a1"_s, u"告知"_s, u"本文"_s)}))));
    harness.notices().showAnnouncementsDialog();
    // Waits for the mark and not for the dialog, to catch the moment between the two. The
    // predicate runs no frames of its own, unlike `waitForDialogs`.
    QVERIFY(waitFor([&] { return !GameClientProbe::readAnnouncementIds(*harness.client).isEmpty(); }, 10'000));
    harness.view->setContent(nullptr);
    GameSessionFixture::drainEvents();
    // Gives a late dialog time to appear, so that the zero count below means it was really given
    // up with its page.
    harness.fixture.advance(std::chrono::milliseconds(100));

    QVERIFY(!harness.page);
    // Asked of the view's modal layer, since the page is gone by now.
    QCOMPARE(harness.view->modalLayer()->openCount(), 0);
    QCOMPARE(GameClientProbe::readAnnouncementIds(*harness.client), QStringList{u"a1"_s});
    QVERIFY(!harness.client->hasUnreadAnnouncements());
}

// The same 10,000-character body is cut to a two-line preview in the list but shown whole, and
// scrollable, in the detail. The fetch fails on purpose so that the body planted in the client is
// the one listed.
void TestAnnouncements::theDetailShowsTheWholeBody()
{
    NoticesHarness harness;
    harness.show();
    const QString body = QString(10'000, u'長');
    useAnnouncements(harness, Json::array({announcementJson(u"a1"_s, u"長い告知"_s, body)}));
    harness.fixture.http().answer("GET", "/api/v1/locations", ScriptedAnswer::json(500, "{}"));
    harness.notices().showAnnouncementsDialog();
    QVERIFY(waitForDialogs(harness, 1));
    harness.settle();

    auto* preview = harness.inDialog<PlainTextBlock>(u"announcement-body-a1"_s);
    QVERIFY(preview);
    // Lines are worked out for the width the preview really has, so the layout must have settled
    // first. The closing U+2026 is the ellipsis that marks the cut.
    const QStringList lines = preview->visibleLines(preview->width());
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines.last().endsWith(QChar(0x2026)));

    QVERIFY(harness.tapListCard(u"announcement-a1"_s));
    QCOMPARE(harness.openDialogs(), 2);
    QCOMPARE(harness.topDialog()->objectName(), u"announcement-detail-dialog-a1"_s);
    QCOMPARE(harness.textOf(u"announcement-detail-body"_s), body);
    auto* scroll = harness.inDialog<QScrollArea>(u"announcement-detail-scroll"_s);
    QVERIFY(scroll);
    // A maximum above zero means the text is taller than its viewport, so there is something to
    // scroll.
    QVERIFY(scroll->verticalScrollBar()->maximum() > 0);

    // Closing the detail returns to the list.
    QVERIFY(harness.pressInDialog(u"announcement-detail-close"_s));
    QCOMPARE(harness.openDialogs(), 1);
    QCOMPARE(harness.topDialog()->objectName(), u"announcement-list-dialog"_s);
}

// The announcement has an empty id in both the held location and the fetched one, so the same
// unread item is there before and after the fetch.
void TestAnnouncements::theDotsFollowTheReadsUnderTheList()
{
    NoticesHarness harness;
    harness.show();
    harness.fixture.http().answer("GET", "/api/v1/locations",
                                  ScriptedAnswer::json(200, locationsWith(Json::array(
                                                                {announcementJson(u""_s, u"告知"_s, u"本文"_s)}))));
    useAnnouncements(harness, Json::array({announcementJson(u""_s, u"告知"_s, u"本文"_s)}));
    lightTheOtherDots(harness);
    HomePageStateProbe::showSettings(*harness.page);
    harness.settle();
    // The status dot comes from unspent stat points and the report and inquiry dots from support
    // answers. The settings menu dot gathers several sources, so it outlasts the reading of the
    // announcement.
    const QStringList dots{u"status-menu-unread-badge"_s, u"settings-menu-unread-badge"_s,
                           u"settings-announcement-unread-badge"_s, u"settings-report-unread-badge"_s,
                           u"settings-contact-inquiries-unread-badge"_s};
    for (const QString& dot : dots)
        QVERIFY2(dotLit(harness, dot), qPrintable(dot));

    QVERIFY(openListFromSettings(harness));
    // An announcement without an id is read too, with the settings
    // dialog still open under the list; the support answers keep the
    // settings button lit.
    QCOMPARE(harness.openDialogs(), 2);
    QVERIFY(harness.shows(u"announcement-"_s));
    // One comparison covers both outcomes: the announcement dot must be dark (false == false) and
    // the other four lit (true == true).
    for (const QString& dot : dots)
        QVERIFY2(dotLit(harness, dot) == (dot != u"settings-announcement-unread-badge"_s), qPrintable(dot));
}

// Each `show()` stands for a new page with its own check. The announcement is planted before the
// first one because the check takes what is unread when the page appears.
void TestAnnouncements::eachPageChecksOnce()
{
    NoticesHarness harness;
    useAnnouncements(harness, Json::array({announcementJson(u""_s, u"告知"_s, u"本文"_s)}));
    harness.show();
    QVERIFY(harness.toast());
    QCOMPARE(harness.toast()->message(), kToast);
    QCOMPARE(harness.toast()->severity(), GameMessageSeverity::success);

    // A later change on the same page does not bring it back.
    harness.fixture.advance(std::chrono::seconds(7));
    // Seven seconds outlast the toast's six, so the slot is empty before the next step tries to
    // bring it back.
    QVERIFY(!harness.toast());
    harness.changed();
    QVERIFY(!harness.toast());

    // A new page checks again.
    harness.show();
    QVERIFY(harness.toast());

    // Once read, the next page stays quiet.
    harness.fixture.http().answer("GET", "/api/v1/locations",
                                  ScriptedAnswer::json(200, locationsWith(Json::array(
                                                                {announcementJson(u""_s, u"告知"_s, u"本文"_s)}))));
    HomePageStateProbe::showSettings(*harness.page);
    harness.settle();
    QVERIFY(openListFromSettings(harness));
    harness.show();
    // Runs a frame first, so that a toast arriving slightly late would still be caught.
    harness.frame();
    QVERIFY(!harness.toast());
}

// The home screen's first refreshes and the player's first steps clear the
// client's message: the announcement was never the client's, so it stays its
// 6 s. A message of the client's own still replaces it.
void TestAnnouncements::theStartupToastOutlivesClearedClientMessages()
{
    NoticesHarness harness;
    useAnnouncements(harness, Json::array({announcementJson(u"a1"_s, u"告知"_s, u"本文"_s)}));
    harness.show();
    QVERIFY(harness.toast());
    QCOMPARE(harness.toast()->message(), kToast);

    // Each channel selection below is expected to raise this version by one, even though there is
    // no message to clear.
    const std::int64_t before = harness.client->lastErrorVersion();
    for (ChatChannel channel : {ChatChannel::friend_, ChatChannel::linkStone, ChatChannel::location}) {
        harness.client->selectChatChannel(channel);
        harness.fixture.advance(std::chrono::seconds(1), std::chrono::milliseconds(50));
        QVERIFY(harness.toast());
        QCOMPARE(harness.toast()->message(), kToast);
    }
    // Proves that the three selections really went through the clearing path. Otherwise a toast
    // that stayed up would show nothing.
    QCOMPARE(harness.client->lastErrorVersion(), before + 3);
    QVERIFY(!harness.client->lastError());
    // Three rounds of 1 s plus 2.8 s make 5.8 s, just short of the toast's 6 s. The next 0.3 s
    // bring it to 6.1 s, by which time it must be gone.
    harness.fixture.advance(std::chrono::milliseconds(2'800), std::chrono::milliseconds(50));
    QCOMPARE(harness.toast()->message(), kToast);
    harness.fixture.advance(std::chrono::milliseconds(300), std::chrono::milliseconds(50));
    QVERIFY(!harness.toast());

    // On the next page the client's own message takes the announcement's
    // place, and its clearing takes it away.
    harness.show();
    QCOMPARE(harness.toast()->message(), kToast);
    harness.serverMessage(u"所持金が不足しています"_s);
    harness.fixture.advance(std::chrono::milliseconds(200), std::chrono::milliseconds(20));
    QCOMPARE(harness.toast()->message(), u"所持金が不足しています"_s);
    // Selecting a channel clears the client's message, and this time the toast belongs to the
    // client, so it goes at once, with no frame in between.
    harness.client->selectChatChannel(ChatChannel::friend_);
    QVERIFY(!harness.toast());
}

// The check is spent even when it finds nothing: an announcement that turns up later on the same
// page lights the dot but brings no toast.
void TestAnnouncements::nothingUnreadAtTheCheckMeansNoToast()
{
    NoticesHarness harness;
    harness.show();
    harness.frame();
    QVERIFY(!harness.toast());

    useAnnouncements(harness, Json::array({announcementJson(u"a1"_s, u"告知"_s, u"本文"_s)}));
    harness.changed();
    harness.frame();
    QVERIFY(!harness.toast());
    // The lit dot shows that the page did take in the change, so the missing toast is a decision
    // and not a missed update.
    QVERIFY(dotLit(harness, u"settings-menu-unread-badge"_s));
}

// A page shown while reconnecting puts its check off instead of using it up, and the first change
// after the connection returns sets it off.
void TestAnnouncements::aCheckWaitsForTheConnection()
{
    NoticesHarness harness;
    useAnnouncements(harness, Json::array({announcementJson(u"a1"_s, u"告知"_s, u"本文"_s)}));
    GameClientProbe::connectionStatus(*harness.client) = ConnectionStatus::reconnecting;
    harness.show();
    harness.frame();
    QVERIFY(!harness.toast());

    GameClientProbe::connectionStatus(*harness.client) = ConnectionStatus::connected;
    harness.changed();
    harness.frame();
    QVERIFY(harness.toast());
    QCOMPARE(harness.toast()->message(), kToast);
}

// `atArrival` says what happens between the toast being held and its release, and `toast` what
// must then be on screen. The message row uses one text both as the server's message and as the
// expected toast.
void TestAnnouncements::aCheckDuringATravelIsHeld_data()
{
    QTest::addColumn<QString>("atArrival");
    QTest::addColumn<QString>("toast"); // empty: none

    QTest::newRow("destination unread") << u"unread"_s << kToast;
    QTest::newRow("destination read") << u"read"_s << QString();
    QTest::newRow("a message meanwhile") << u"message"_s << u"宿屋で休みました"_s;
}

void TestAnnouncements::aCheckDuringATravelIsHeld()
{
    QFETCH(QString, atArrival);
    QFETCH(QString, toast);

    NoticesHarness harness;
    useAnnouncements(harness, Json::array({announcementJson(u"a1"_s, u"告知"_s, u"本文"_s)}));
    // Showing the page while reconnecting holds the check back until the travel flag is set.
    // Connected from the start, the page would show the toast before the travel began.
    GameClientProbe::connectionStatus(*harness.client) = ConnectionStatus::reconnecting;
    harness.show();
    HomePageStateProbe::locationTravelInProgress(*harness.page) = true;
    GameClientProbe::connectionStatus(*harness.client) = ConnectionStatus::connected;
    harness.changed();
    QVERIFY(!harness.toast());
    // Nothing is on screen, but the toast has not been dropped: text and severity both wait in the
    // page.
    QCOMPARE(HomePageStateProbe::pendingToastMessage(*harness.page), std::optional(kToast));
    QCOMPARE(HomePageStateProbe::pendingToastSeverity(*harness.page), std::optional(GameMessageSeverity::success));

    // An empty array leaves nothing unread at the destination, so the held announcement no longer
    // applies and must be discarded on release.
    if (atArrival == u"read"_s)
        useAnnouncements(harness, Json::array());
    // A message that comes during the travel takes the place of the held announcement.
    if (atArrival == u"message"_s)
        harness.serverMessage(toast);
    // The flag has to be down before the release, as it is what holds toasts back.
    HomePageStateProbe::locationTravelInProgress(*harness.page) = false;
    HomePageStateProbe::releaseHeldToast(*harness.page);
    harness.frame();
    if (toast.isEmpty()) {
        QVERIFY(!harness.toast());
    } else {
        QVERIFY(harness.toast());
        QCOMPARE(harness.toast()->message(), toast);
    }
}

// No location and a failed fetch together give the empty list, the same state as in
// `withoutALocationNothingIsListedOrMarked`.
void TestAnnouncements::pictures()
{
    NoticesHarness harness;
    harness.show();
    harness.fixture.http().answer("GET", "/api/v1/locations", ScriptedAnswer::json(500, "{}"));
    GameClientProbe::location(*harness.client) = std::nullopt;
    harness.notices().showAnnouncementsDialog();
    QVERIFY(waitForDialogs(harness, 1));
    harness.savePicture(u"announcements_empty"_s);
}

// The fetched answer holds a1 to a3 while the client holds a9, so the dots are lit before the list
// opens and the list then shows the three fetched entries.
void TestAnnouncements::listPictures()
{
    NoticesHarness harness;
    harness.show();
    harness.fixture.http().answer(
        "GET", "/api/v1/locations",
        ScriptedAnswer::json(200, locationsWith(Json::array(
                                      {announcementJson(u"a1"_s, u"定期メンテナンスのお知らせ"_s,
                                                        u"12月20日の午前4時から午前8時まで、サーバーの点検を行います。"
                                                        u"その間はログインできません。ご不便をおかけしますが、"
                                                        u"ご理解とご協力をお願いいたします。"_s),
                                       announcementJson(u"a2"_s, u"北の森が開かれました"_s,
                                                        u"新しい狩り場へ向かう道が開けました。"_s),
                                       announcementJson(u"a3"_s, u"年末の催し"_s, u"広場で催しを行います。"_s)}))));
    // Unread where the player stands, so the dots are lit underneath.
    useAnnouncements(harness, Json::array({announcementJson(u"a9"_s, u"未読"_s, u"本文"_s)}));
    lightTheOtherDots(harness);
    HomePageStateProbe::showSettings(*harness.page);
    harness.settle();
    // Has to be saved before the list opens, because opening it marks the announcements read and
    // puts their dot out.
    harness.savePicture(u"settings_unread_dots"_s);

    QVERIFY(openListFromSettings(harness));
    harness.savePicture(u"announcements_list"_s);
    QVERIFY(harness.tapListCard(u"announcement-a1"_s));
    harness.savePicture(u"announcement_detail"_s);
}

// Opens the detail directly, with no fetch, list or read mark involved. The 18-character sentence
// repeated 200 times gives 3,600 characters.
void TestAnnouncements::longDetailPicture()
{
    NoticesHarness harness;
    harness.show();
    QString longBody;
    for (int i = 0; i < 200; ++i)
        longBody += u"長いお知らせの本文がここに続きます。"_s;
    (void)harness.notices().showAnnouncementDetailDialog(
        AnnouncementModel{u"long"_s, u"とても長いお知らせ"_s, longBody});
    harness.settle();
    harness.savePicture(u"announcement_detail_long"_s);
}

// Supplies `main` with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestAnnouncements)
#include "tst_announcements.moc"
