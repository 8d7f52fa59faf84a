/*
 * Fills the client with waiting friend requests, link stone requests and an incoming trade, opens
 * the dialog that lists them and checks what is drawn, sent and left open. Friend and stone
 * requests come in a social state or by an event of their own, a trade only by trade.opened. A
 * press on accept or ignore just sends a frame, and the card leaves when the server's event
 * arrives. Starting a trade sends nothing: the client's incoming session becomes its running one
 * and the trade window replaces the dialog. Members and character are set before show(), and the
 * requests are delivered after it.
 */
#include "notices_harness.h"

#include "features/game/presentation/character_visual.h"
#include "features/game/presentation/plain_text_block.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/notices/friend_request_dialog.h"
#include "features/home/presentation/notices/notice_rules.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace ov;
using namespace ov::test;

namespace {

// Presses `key` in the top dialog even while the press guard holds it.
void clickEvenIfHeld(NoticesHarness& harness, const QString& key)
{
    // If the button is missing, QVERIFY2 records the failure and returns from this helper only;
    // the calling test runs on.
    QWidget* button = harness.inDialog(key);
    QVERIFY2(button, qPrintable(key));
    // The click goes straight to the widget and not through the harness's own press functions. The
    // events are drained afterwards so that its effects are in place when the caller looks.
    sendClick(button);
    GameSessionFixture::drainEvents();
}

// Starts from the common social state and replaces only the two request lists. A trade has no
// place in this payload and is delivered separately.
Json requestsState(const Json& friends, const Json& stones)
{
    Json payload = socialStateJson();
    payload["friend_requests"] = friends;
    payload["link_stone_requests"] = stones;
    return payload;
}

} // namespace

// The 申請を確認 dialog over a live client: its sections, its cards, what
// its buttons send and how an incoming trade is taken over.
class TestRequestsInbox : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sectionsAndDividers_data();
    void sectionsAndDividers();
    void requesterWithoutProfile();
    void anOverrideInTheNameStaysInIt();
    void narrowCardsPutTheButtonsUnderTheName_data();
    void narrowCardsPutTheButtonsUnderTheName();
    void aDoublePressSendsOnce_data();
    void aDoublePressSendsOnce();
    void cardsLeaveOnTheServersEvents();
    void startingTheTradeTakesItOver();
    void aTradeThatCannotOpenStaysWaiting_data();
    void aTradeThatCannotOpenStaysWaiting();
    void pictures();
};

// A divider belongs to a section that has another one above it, so the topmost section never has
// one. With friends and a trade but no stones, the trade gets the only divider and the missing
// section leaves none behind.
void TestRequestsInbox::sectionsAndDividers_data()
{
    QTest::addColumn<bool>("friends");
    QTest::addColumn<bool>("stones");
    QTest::addColumn<bool>("trade");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("dividers");

    const QString friendSection = u"friend-request-section"_s;
    const QString stoneSection = u"link-stone-request-section"_s;
    const QString tradeSection = u"trade-request-section"_s;
    QTest::newRow("only a trade") << false << false << true << QStringList{tradeSection} << QStringList{};
    // The stone section is the topmost here, so it has a title and no divider, unlike in the row
    // with all three.
    QTest::newRow("stones without friends") << false << true << false << QStringList{stoneSection} << QStringList{};
    QTest::newRow("friends and a trade") << true << false << true << QStringList{friendSection, tradeSection}
                                         << QStringList{tradeSection};
    QTest::newRow("all three") << true << true << true << QStringList{friendSection, stoneSection, tradeSection}
                               << QStringList{stoneSection, tradeSection};
}

void TestRequestsInbox::sectionsAndDividers()
{
    QFETCH(bool, friends);
    QFETCH(bool, stones);
    QFETCH(bool, trade);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, dividers);

    NoticesHarness harness;
    harness.show();
    Json friendList = Json::array();
    if (friends)
        friendList.push_back(friendRequestJson(u"f1"_s, u"カイ"_s));
    Json stoneList = Json::array();
    if (stones) {
        // Two stones that differ in the last argument, the manage right: s1 has it and s2 does
        // not.
        stoneList.push_back(linkStoneRequestJson(u"s1"_s, u"狩りの石"_s, u"ミナ"_s, true));
        stoneList.push_back(linkStoneRequestJson(u"s2"_s, u"釣りの石"_s, u"ミナ"_s, false));
    }
    harness.socialState(requestsState(friendList, stoneList));
    if (trade)
        harness.deliver(u"trade.opened"_s, incomingTradeJson(u"t1"_s));
    // The scene's button opens it.
    QVERIFY(harness.press(harness.page, u"friend-request-button"_s));

    QVERIFY(harness.topDialog());
    QCOMPARE(harness.topDialog()->objectName(), u"friend-request-dialog"_s);
    // All three sections are checked in every row, so a title or divider that should be absent
    // fails the test as much as one that is missing.
    for (const QString& section : {u"friend-request-section"_s, u"link-stone-request-section"_s,
                                   u"trade-request-section"_s}) {
        QCOMPARE(harness.inDialog(section + u"-title"_s) != nullptr, titles.contains(section));
        QCOMPARE(harness.inDialog(section + u"-divider"_s) != nullptr, dividers.contains(section));
    }
    // Only the stone with the manage right says so.
    QCOMPARE(harness.inDialog(u"link-stone-request-manage-s1"_s) != nullptr, stones);
    // This holds in every row: s2 either lacks the manage right or is not there at all.
    QVERIFY(!harness.inDialog(u"link-stone-request-manage-s2"_s));
    if (stones)
        QCOMPARE(harness.textOf(u"link-stone-request-from-s1"_s), u"ミナからの申請"_s);
    if (trade)
        QCOMPARE(harness.textOf(u"trade-request-name-t1"_s), u"ボブ"_s);
    // Each row has at least one request, so the text for an empty inbox must not appear.
    QVERIFY(!harness.inDialog(u"friend-request-empty"_s));
}

// The request comes in as a single event with no profile, so icon, colour and levels have to be
// filled in from defaults.
void TestRequestsInbox::requesterWithoutProfile()
{
    NoticesHarness harness;
    harness.show();
    harness.deliver(u"friend.requested"_s, friendRequestJson(u"f1"_s, u"アレクサンドリアの剣士"_s));
    harness.notices().showFriendRequestDialog();
    harness.settle();

    auto* icon = harness.inDialog<CharacterFaceIcon>(u"friend-request-icon-f1"_s);
    QVERIFY(icon);
    QCOMPARE(icon->iconId(), u"male-starter-warrior"_s);
    // The card shows only the first 8 of the name's 11 characters. The profile checked below keeps
    // the whole name, so the cut is made for display only.
    QCOMPARE(harness.textOf(u"friend-request-name-f1"_s), u"アレクサンドリア"_s);
    // Calls the rule directly on the request the client holds, to see the values that the card
    // does not show, such as both levels starting at 1.
    const ChatCharacterProfileModel fallback = friendRequestProfile(harness.client->friendRequests().first());
    QCOMPARE(fallback.name, u"アレクサンドリアの剣士"_s);
    QCOMPARE(fallback.iconBackgroundColor, u"#263238"_s);
    QCOMPARE(fallback.battleLevel, std::int64_t(1));
    QCOMPARE(fallback.craftLevel, std::int64_t(1));

    // 詳細 opens the card over the inbox, read-only.
    QVERIFY(harness.pressInDialog(u"friend-request-detail-f1"_s));
    QCOMPARE(harness.openDialogs(), 2);
    QVERIFY(harness.inDialog(u"chat-character-profile-body"_s));
    // The missing comment field is how the test recognises the read-only form of the card.
    QVERIFY(!harness.inDialog(u"chat-character-comment-field"_s));
}

// A right-to-left override in the requester's name turned "ミナabcからの申請"
// into "請申のらかcbaナミ".
void TestRequestsInbox::anOverrideInTheNameStaysInIt()
{
    NoticesHarness harness;
    harness.show();
    Json stones = Json::array();
    stones.push_back(linkStoneRequestJson(u"s1"_s, u"狩りの石"_s, u"ミナ\u202Eabc"_s, true));
    harness.socialState(requestsState(Json::array(), stones));
    harness.notices().showFriendRequestDialog();
    harness.settle();

    // The name is wrapped in U+2068 and U+2069, a first strong isolate and its end. The override
    // inside it stops at the closing mark, so からの申請 keeps its own direction. A plain name gets no
    // such marks, as sectionsAndDividers shows with ミナからの申請.
    QCOMPARE(harness.textOf(u"link-stone-request-from-s1"_s), u"\u2068ミナ\u202Eabc\u2069からの申請"_s);
}

// The limit is 500 and belongs to the wide layout: at 500 the buttons stand beside the name, at
// 499 below it.
void TestRequestsInbox::narrowCardsPutTheButtonsUnderTheName_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("beside");

    QTest::newRow("499") << 499 << false;
    QTest::newRow("500") << 500 << true;
}

void TestRequestsInbox::narrowCardsPutTheButtonsUnderTheName()
{
    QFETCH(int, width);
    QFETCH(bool, beside);

    // Plain widgets of known size take the place of the icon, name and buttons, so the positions
    // below depend on the layout alone and not on fonts or images.
    auto* identity = new QWidget;
    identity->setFixedHeight(56);
    QList<QWidget*> buttons;
    for (int i = 0; i < 3; ++i) {
        auto* button = new QWidget;
        button->setMinimumSize(90, 38);
        buttons.append(button);
    }
    QWidget host;
    host.resize(800, 400);
    auto* body = new FriendRequestCardBody(identity, buttons, &host);
    // The height is asked for the same width that is set, since the layout with a row of buttons
    // underneath needs another height than the one beside the name.
    body->setGeometry(0, 0, width, body->heightForWidth(width));
    host.show();
    // Delivers the posted layout events now; the positions read below could otherwise still be the
    // ones from before the layout.
    QCoreApplication::sendPostedEvents();

    if (beside) {
        // QRect::right() is the last pixel inside the rectangle, so 1 is added to reach the first
        // one after it, and then the gap.
        QCOMPARE(buttons.first()->x(), identity->geometry().right() + 1 + FriendRequestCardBody::kGap);
        // For the same reason the right edge of a button that ends flush with the card is width -
        // 1, which is 499 for a card of 500.
        QCOMPARE(buttons.last()->geometry().right(), width - 1);
    } else {
        QCOMPARE(identity->width(), width);
        // All three buttons share one y, so they form a single row under the name and are not
        // stacked.
        for (QWidget* button : buttons)
            QCOMPARE(button->y(), identity->geometry().bottom() + 1 + FriendRequestCardBody::kGap);
        // Stretched across the card.
        QCOMPARE(buttons.first()->x(), 0);
        QCOMPARE(buttons.last()->geometry().right(), width - 1);
        // At their minimum the three take 3 * 90 = 270 of the 499 pixels, so reaching both edges
        // of the card means each has grown beyond 90.
        QVERIFY(buttons.first()->width() > 90);
    }
}

// Each row names a button and the exact frame it must send. The id in the payload is the one at
// the end of the button's key.
void TestRequestsInbox::aDoublePressSendsOnce_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("frame");

    QTest::newRow("承認") << u"friend-request-accept-f1"_s
                        << uR"({"type":"friend.request.accept","payload":{"request_id":"f1"}})"_s;
    QTest::newRow("無視") << u"friend-request-ignore-f1"_s
                        << uR"({"type":"friend.request.ignore","payload":{"request_id":"f1"}})"_s;
    QTest::newRow("受け取る") << u"link-stone-request-accept-s1"_s
                          << uR"({"type":"link_stone.request.accept","payload":{"request_id":"s1"}})"_s;
    QTest::newRow("石を無視") << u"link-stone-request-ignore-s1"_s
                          << uR"({"type":"link_stone.request.ignore","payload":{"request_id":"s1"}})"_s;
}

void TestRequestsInbox::aDoublePressSendsOnce()
{
    QFETCH(QString, button);
    QFETCH(QString, frame);

    NoticesHarness harness;
    harness.show();
    harness.socialState(requestsState(Json::array({friendRequestJson(u"f1"_s, u"カイ"_s)}),
                                      Json::array({linkStoneRequestJson(u"s1"_s, u"石"_s, u"ミナ"_s, false)})));
    harness.notices().showFriendRequestDialog();
    harness.settle();

    // Both clicks reach the button, so it is the dialog and not the test that has to drop the
    // second one.
    clickEvenIfHeld(harness, button);
    clickEvenIfHeld(harness, button);
    // The first frame is taken off here, so the check after it speaks of a second one.
    QCOMPARE(harness.nextFrame(), frame);
    QVERIFY(harness.nothingSent());
    // Sending changes nothing here: the dialog and its card stay.
    QCOMPARE(harness.openDialogs(), 1);
    // The button is still there because its card waits for the server's event, which
    // cardsLeaveOnTheServersEvents delivers.
    QVERIFY(harness.inDialog(button));
}

// Starts with one request of each kind and takes them away from the top down, with the dialog open
// all the while.
void TestRequestsInbox::cardsLeaveOnTheServersEvents()
{
    NoticesHarness harness;
    harness.show();
    harness.socialState(requestsState(Json::array({friendRequestJson(u"f1"_s, u"カイ"_s)}),
                                      Json::array({linkStoneRequestJson(u"s1"_s, u"石"_s, u"ミナ"_s, false)})));
    harness.deliver(u"trade.opened"_s, incomingTradeJson(u"t1"_s));
    harness.notices().showFriendRequestDialog();
    harness.settle();
    QVERIFY(harness.shows(u"friend-request-f1"_s));

    harness.deliver(u"friend.request.ignored"_s,
                    Json::object({{"id", "f1"}, {"requester_player_id", "from-f1"}, {"target_player_id", "player-1"}}));
    QVERIFY(!harness.inDialog(u"friend-request-f1"_s));
    // With the friend request gone the stone section is the topmost, so it has to lose its divider
    // as well as move up.
    QVERIFY(!harness.inDialog(u"link-stone-request-section-divider"_s));
    // This event carries the whole request, whereas trade.cancelled below names nothing but the
    // trade's id.
    harness.deliver(u"link_stone.request.accepted"_s, linkStoneRequestJson(u"s1"_s, u"石"_s, u"ミナ"_s, false));
    QVERIFY(!harness.inDialog(u"link-stone-request-s1"_s));
    QVERIFY(harness.shows(u"trade-request-t1"_s));
    harness.deliver(u"trade.cancelled"_s, Json::object({{"trade_id", "t1"}}));

    QVERIFY(!harness.inDialog(u"trade-request-t1"_s));
    // After the last card leaves the dialog stays open and shows the text for an empty inbox; it
    // does not close by itself.
    QCOMPARE(harness.textOf(u"friend-request-empty"_s), u"新しい申請はありません。"_s);
    QCOMPARE(harness.openDialogs(), 1);
}

void TestRequestsInbox::startingTheTradeTakesItOver()
{
    NoticesHarness harness;
    // Both traders are at the location. The row for a partner who has gone, in the next test,
    // shows that the trade does not open without this.
    harness.useMembers({member(u"player-1"_s, u"アリス"_s, 10), member(u"player-2"_s, u"ボブ"_s, 10)});
    harness.show();
    harness.deliver(u"trade.opened"_s, incomingTradeJson(u"t1"_s));
    harness.notices().showFriendRequestDialog();
    harness.settle();

    QVERIFY(harness.pressInDialog(u"trade-request-start-t1"_s));
    // The inbox gives way to the trade window.
    QCOMPARE(harness.openDialogs(), 1);
    QVERIFY(harness.inDialog(u"trade-offers"_s));
    QVERIFY(!harness.inDialog(u"trade-request-t1"_s));
    // The session moves from the incoming place to the running one. If it stayed in both, the
    // inbox would go on offering a trade that is already open.
    QVERIFY(!harness.client->incomingTradeSession());
    QVERIFY(harness.client->tradeSession());
    QCOMPARE(harness.client->tradeSession()->tradeId, u"t1"_s);
    // The trade is already running: nothing asks for it again.
    QVERIFY(harness.nothingSent());
}

// In each row the press must not open a trade. The column stillHeld says whether the client keeps
// the incoming session: only the cancelled one is gone, the other two can be tried again.
void TestRequestsInbox::aTradeThatCannotOpenStaysWaiting_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<bool>("stillHeld");
    QTest::addColumn<QString>("toast"); // empty: none

    QTest::newRow("cancelled before the close") << u"cancelled"_s << false << QString();
    QTest::newRow("no CP") << u"depleted"_s << true << QString();
    QTest::newRow("partner gone") << u"gone"_s << true << u"取り引き相手が同じLocationにいません"_s;
}

void TestRequestsInbox::aTradeThatCannotOpenStaysWaiting()
{
    QFETCH(QString, scenario);
    QFETCH(bool, stillHeld);
    QFETCH(QString, toast);

    NoticesHarness harness;
    // For the partner who has gone, a player with another id but the same name ボブ is present, so a
    // check by name would wrongly find the partner.
    harness.useMembers({member(u"player-1"_s, u"アリス"_s, 10),
                        member(scenario == u"gone"_s ? u"player-3"_s : u"player-2"_s, u"ボブ"_s, 10)});
    if (scenario == u"depleted"_s)
        harness.useCharacter(characterWith(0, Json::array()));
    harness.show();
    harness.deliver(u"trade.opened"_s, incomingTradeJson(u"t1"_s));
    harness.notices().showFriendRequestDialog();
    harness.settle();
    // The event goes to the client through the fixture and not through harness.deliver, after
    // which the other tests find the dialog already redrawn. The press therefore meets a card
    // whose trade no longer exists.
    if (scenario == u"cancelled"_s) {
        // The card is still drawn when the press comes.
        QVERIFY(harness.fixture.deliverEvent(*harness.client, u"trade.cancelled"_s,
                                             Json::object({{"trade_id", "t1"}})));
    }
    clickEvenIfHeld(harness, u"trade-request-start-t1"_s);
    harness.settle();

    // The inbox closes in all three cases, even though no trade window takes its place.
    QCOMPARE(harness.openDialogs(), 0);
    QVERIFY(!harness.client->tradeSession());
    // A press that fails must not use the request up: with no CP or no partner the session is
    // still there afterwards.
    QCOMPARE(harness.client->incomingTradeSession().has_value(), stillHeld);
    QVERIFY(harness.nothingSent());
    harness.frame();
    if (!toast.isEmpty()) {
        QVERIFY(harness.toast());
        QCOMPARE(harness.toast()->message(), toast);
    } else if (scenario == u"depleted"_s) {
        QVERIFY(!harness.toast());
    }
    if (stillHeld) {
        // The request waits in the inbox as before.
        harness.notices().showFriendRequestDialog();
        // Opening the inbox again is the proof for the player's side: the kept session is drawn as
        // a card once more.
        harness.settle();
        QVERIFY(harness.shows(u"trade-request-t1"_s));
    }
}

// Saves three pictures: the empty inbox, all sections at the dialog's usual width, and the friend
// cards in their narrow layout.
void TestRequestsInbox::pictures()
{
    NoticesHarness harness;
    harness.show();
    harness.notices().showFriendRequestDialog();
    harness.settle();
    harness.savePicture(u"requests_inbox_empty"_s);
    harness.pressInDialog(u"friend-request-dialog-close"_s);

    Json profile = profileJson(u"セレスティーナ"_s, u"森の番人"_s);
    // The requests are picked for their extremes: f1 has a profile and f2 has none, and the stone
    // comes from a name of 200 characters that cannot fit on a card.
    harness.socialState(requestsState(
        Json::array({friendRequestJson(u"f1"_s, u"カイ"_s, profile), friendRequestJson(u"f2"_s, u"リオ"_s)}),
        Json::array({linkStoneRequestJson(u"s1"_s, u"狩りの石"_s, QString(200, u'名'), true)})));
    harness.deliver(u"trade.opened"_s, incomingTradeJson(u"t1"_s));
    harness.notices().showFriendRequestDialog();
    harness.settle();
    harness.savePicture(u"requests_inbox_sections"_s);

    // Narrow cards: the same requests drawn at 480.
    harness.pressInDialog(u"friend-request-dialog-close"_s);
    // The actions do nothing because no button is pressed here; the dialog is built for its looks
    // only.
    FriendRequestDialogActions actions;
    actions.showProfile = [](const FriendRequestModel&) {};
    actions.acceptFriendRequest = [](const FriendRequestModel&) {};
    actions.ignoreFriendRequest = [](const FriendRequestModel&) {};
    HomePageState& pageState = HomePageStateProbe::of(*harness.page);
    // Takes only the friend requests from the client; the empty list and nullopt leave out the
    // stone and trade sections. The object itself is never opened, only the content it builds is
    // placed on the canvas.
    FriendRequestDialog narrow(pageState.kit(), pageState.pressGuard(),
                               {friendRequestRows(harness.client->friendRequests(), {}, std::nullopt)}, actions);
    QWidget* content = narrow.buildContent();
    content->setParent(harness.canvas());
    // There is no dialog frame behind this content, so it has to paint its own ground. With auto
    // fill on, Qt fills a widget with the Window colour of its palette.
    QPalette ground = content->palette();
    ground.setColor(QPalette::Window, AppTheme::standard().colors.surface);
    content->setPalette(ground);
    content->setAutoFillBackground(true);
    // A content of 480 keeps the card bodies below the limit of 500, so the buttons go under the
    // name.
    content->setGeometry(400, 150, 480, 420);
    content->show();
    harness.frame();
    auto* body = content->findChild<FriendRequestCardBody*>(u"friend-request-body-f1"_s);
    QVERIFY(body);
    // Makes sure the picture really shows the narrow layout; if the limit changed, the test would
    // fail instead of saving a wide card under this name.
    QVERIFY(!body->isWide());
    harness.savePicture(u"requests_inbox_narrow"_s);
    // As a child of the canvas the content could outlive narrow, which is destroyed before the
    // harness because it was declared later. Deleting it here ends it while the dialog object that
    // built it still exists.
    delete content;
}

QTEST_MAIN(TestRequestsInbox)
#include "tst_requests_inbox.moc"
