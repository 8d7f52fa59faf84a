/*
 * Drives a home page inside a test harness and checks what it shows, what it keeps and what it
 * lets go of. A typical case connects a client, shows the page, writes new state straight into the
 * client through a probe, calls nudge() to announce the change and then frame() to let the page
 * catch up. Without the nudge the page is not told of the change, and without the frame its
 * widgets still show the old state. Setting the view's content to null ends the page; objects
 * released through deferred deletion stay alive until the posted deletes are sent by hand. Time
 * moves by the fixture's clock, except where real painting or connecting has to be waited for.
 */
#include "core/presentation/modal_layer.h"
#include "features/home/presentation/action_button_strip.h"
#include "features/home/presentation/kit/action_image_button.h"
#include "features/home/presentation/kit/collapsible_tile.h"
#include "features/home/presentation/kit/compact_status_meter.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/framed_surface.h"
#include "features/home/presentation/kit/list_cards.h"
#include "features/home/presentation/kit/message_window.h"
#include "features/home/presentation/kit/one_line_text.h"
#include "features/home/presentation/status_window.h"
#include "features/home/presentation/unread_badge.h"
#include "battle/battle_stage.h"
#include "core/audio/battle_sound_effects_controller.h"
#include "home_page_harness.h"
#include "support/direct_input.h"
#include "support/event_counter.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace ov;
using namespace ov::test;
using namespace Qt::StringLiterals;

namespace {

// A load the test settles when it likes.
struct HeldLoads {
    // One promise per call, in call order: the size tells how many loads began, and first() is the
    // one to settle or fail for the earliest.
    QList<Promise<void>> started;
    // The returned function holds this, so the object must stay in place for as long as the
    // function can be called. Its promise remains open until a test settles it, which is how a
    // load is kept under way.
    std::function<Pending<void>()> load()
    {
        return [this] {
            started.append(Promise<void>());
            return started.last().pending();
        };
    }
};

// A quest state with one quest on offer in the square and one under way.
QuestStateModel questsInTheSquare(int count = 1, const QString& offer = u"森の様子を見てきてほしい。"_s)
{
    // The two JSON arrays are written side by side, so that each definition has a progress entry
    // with the same id. With a count of 2 they hold q-0 and q-1, with serial numbers 1 and 2, both
    // accepted; the comma goes in front of the entries after the first.
    QString definitions;
    QString progress;
    for (int i = 0; i < count; ++i) {
        const QString id = u"q-%1"_s.arg(i);
        // The id replaces both places marked %1, in "id" and in "name"; the second arg() then
        // fills %2, the lowest marker left.
        definitions += (i ? u","_s : QString())
                       + uR"({"id": "%1", "name": "依頼 %1", "serial_number": %2, "npc_sub_location_id": "sub-square",
                             "description": "北の森で増えた魔物を退治してほしい。討伐の証を持ち帰ること。"})"_s.arg(id).arg(i + 1);
        progress += (i ? u","_s : QString()) + uR"({"quest_id": "%1", "status": "accepted"})"_s.arg(id);
    }
    // The three texts go in through one arg() call, so a percent sign inside an inserted text is
    // not taken for a marker. The offer is inserted without escaping and must not contain quotes,
    // backslashes or line breaks, or the JSON no longer parses.
    const QString text = uR"({"npc_sub_location_id": "sub-square",
        "available": [{"id": "q-offer", "name": "新しい依頼", "serial_number": 99, "npc_sub_location_id": "sub-square",
                       "description": "%3"}],
        "definitions": [%1], "progress": [%2]})"_s.arg(definitions, progress, offer);
    // The view points into a temporary byte array, which lives until the end of this statement;
    // the parse has to finish within it.
    return QuestStateModel::fromJson(json::parse(QByteArrayView(text.toUtf8())));
}

NPCModel squareGuide()
{
    // Fields not set here keep their defaults; a name and one line of speech are enough to open
    // the quest board.
    NPCModel npc;
    npc.id = u"npc-square"_s;
    npc.name = u"案内係"_s;
    npc.dialogue = {u"ようこそ。"_s};
    return npc;
}

// Opens one kind of game dialog of the page.
void openDialog(HomePageHarness& harness, HomePage& page, const QString& kind)
{
    // The harness must already have a client, so connectClient() comes before this helper.
    GameClient& client = *harness.client;
    if (kind == u"quest board"_s || kind == u"quest offer"_s) {
        // The state goes in before the dialog opens, because the offer dialog is given the first
        // available quest and first() needs a list that is not empty.
        GameClientProbe::questState(client) = questsInTheSquare();
        if (kind == u"quest board"_s)
            HomePageStateProbe::npcQuestScene(page).showQuestBoardDialog(squareGuide(), u"sub-square"_s);
        else
            HomePageStateProbe::npcQuestScene(page).showQuestOfferDialog(client.questState()->available.first());
    } else if (kind == u"skills"_s) {
        HomePageStateProbe::showSkillsDialog(page);
    } else if (kind == u"status"_s) {
        HomePageStateProbe::showStatusDetails(page);
        // These details may open some time after the call, hence the wait of up to ten seconds. A
        // failed check here returns from this helper alone; the calling test goes on, and so
        // checks for itself that a dialog is open.
        QVERIFY(ov::test::waitFor([&] { return !HomePageStateProbe::openGameDialogs(page).isEmpty(); }, 10'000));
    } else if (kind == u"settings"_s) {
        HomePageStateProbe::showSettings(page);
        harness.frame();
        // The logout's question, stacked over the settings.
        auto* logout = harness.canvas()->findChild<KitButton*>(u"settings-logout-button"_s);
        // The button is looked up after a frame, once the settings have been built. Its callback
        // is then called directly, without a mouse click.
        QVERIFY(logout);
        logout->onPressed()();
    }
    harness.frame();
    harness.frame();
}

// Labels of the buttons that must be disabled while there is no character. Three of them are found
// by object names of their own, the others by a name made from the label.
const QStringList kNeedCharacter{u"スキル"_s, u"ロジック"_s, u"クラフト"_s, u"クエスト"_s, u"状態"_s, u"評判"_s};
// Labels of the buttons that must work with or without a character; the test finds them by
// comparing label().
const QStringList kAlways{u"移動する"_s, u"訪問する"_s, u"所持品"_s, u"G購入"_s, u"交流"_s, u"設定"_s};

} // namespace

// Qt Test runs the private slots as test cases. A slot ending in _data fills the table for the
// slot of the same name, which then runs once per row, and initTestCase() runs once before them
// all. Cases share no state through this class, as they build their own harness.
class TestHomePage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The theme is applied to the application itself, so it holds for the pages of all the cases
    // that follow.
    void initTestCase() { applyAppTheme(*qApp); }
    void ownedClientIsNeverStartedAndGoesWithThePage();
    void lentClientOutlivesThePage();
    void pageEndedBySessionLossInsideANotification();
    void workAfterTheFrameSkipsAnEndedPage();
    void beforeTheCharacterOnlyTheLoadingLineShows();
    void statusFollowsTheCharacterInPlace();
    void unspentPointsLightTheStatusDot();
    void npcFigures_data();
    void npcFigures();
    void rebuildsAreCoalescedPerFrame();
    void npcWindowStandsInTheSceneAndPagesInPlace();
    void questDialogsFollowTheClientThroughThePage();
    void dialogsGoWithThePage_data();
    void dialogsGoWithThePage();
    void liveDialogsKeepThePlayersPlace_data();
    void liveDialogsKeepThePlayersPlace();
    void supportInboxWaitsForAChangeOrTheTick();
    void supportInboxReloadsOnceAfterAReconnect();
    void supportInboxReloadsOneAtATime();
    void screenShakesOnlyInBattleOrChestTrap();
    void hiddenPageStillEndsItsBattle();
};

// Covers a page that is given no client and has one made for it: the page must not start that
// client, and must dispose of it when it ends.
void TestHomePage::ownedClientIsNeverStartedAndGoesWithThePage()
{
    HomePageHarness harness;
    HomePage* page = harness.showPage(nullptr);
    QVERIFY(harness.made);
    // A plain copy of the pointer, usable until the deferred delete below has run. The harness's
    // own pointer turns null at that moment, which the last check relies on.
    GameClient* made = harness.made;
    QCOMPARE(&HomePageStateProbe::of(*page).client(), made);
    // Two seconds on the clock would also bring out a start that was merely postponed.
    harness.fixture.advance(std::chrono::seconds(2));
    QCOMPARE(made->connectionStatus(), ConnectionStatus::disconnected);
    QVERIFY(!made->session());
    // The page's logout is the client's session-lost action.
    made->onSessionLost()();
    QCOMPARE(harness.logouts, 1);

    // The page ends here, but its client is only marked for deletion, so it can still be called on
    // the next lines.
    harness.view->setContent(nullptr);
    // Disposed: a start does nothing any more.
    made->start();
    QCOMPARE(made->connectionStatus(), ConnectionStatus::disconnected);
    // Deferred deletes are not carried out while the test function runs without returning to the
    // event loop, so they are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!harness.made);
}

// The counterpart for a client handed in from outside: ending the page must neither disconnect nor
// delete it.
void TestHomePage::lentClientOutlivesThePage()
{
    HomePageHarness harness;
    GameClient& client = harness.connectClient();
    harness.showPage(&client);
    harness.view->setContent(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(client.connectionStatus(), ConnectionStatus::connected);
    int changes = 0;
    connect(&client, &GameClient::changed, [&] { ++changes; });
    // The message still reaches the client, which reports one change. No toast appears, since the
    // page that would have shown it is gone.
    harness.serverMessage(u"購入しました"_s);
    QCOMPARE(changes, 1);
    QVERIFY(!harness.toast());
}

void TestHomePage::pageEndedBySessionLossInsideANotification()
{
    HomePageHarness harness;
    // Null means that the page gets its client from the factory below, and so owns the client
    // whose callback is about to end it.
    HomePageFields fields = harness.fields(nullptr);
    // As the stage controller does: the session is lost, another page replaces
    // this one at once.
    fields.onLogout = [&harness] { harness.view->setContent(nullptr); };
    GameClient* made = nullptr;
    // The factory gives ownership away and keeps a plain pointer aside. The page must call it
    // while it is being constructed, because the pointer is used right after the page is set.
    HomePageServices services{harness.fixture.clock(), harness.images, [&](std::function<void()> onSessionLost) {
                                  auto client = std::make_unique<GameClient>(
                                      std::move(onSessionLost), harness.fixture.services(), u"1.0.0"_s,
                                      GameSessionFixture::session(), std::nullopt);
                                  made = client.get();
                                  return client;
                              }};
    harness.view->setContent(new HomePage(fields, services));
    // Becomes null when the client is deleted, so the end of the test can tell without touching
    // freed memory.
    QPointer<GameClient> watched(made);
    QVERIFY(harness.fixture.connect(*made));
    harness.frame();

    Json payload = Json::object();
    payload["code"] = "session_idle_timeout";
    payload["message"] = "セッションの有効期限が切れました";
    // The page is removed while the client is still in the middle of delivering this event.
    // Deleting the client on the spot would pull it away from under its own running code.
    harness.fixture.sendEvent(u"error"_s, payload);
    QVERIFY(ov::test::waitFor([&] { return !harness.view->content(); }, 10'000));
    harness.frame();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The client must be gone in the end, and the error's message must not have surfaced as a
    // toast on the way.
    QVERIFY(!watched);
    QVERIFY(!harness.toast());
}

void TestHomePage::workAfterTheFrameSkipsAnEndedPage()
{
    HomePageHarness harness;
    GameClient& client = harness.connectClient();
    HomePage* page = harness.showPage(&client);
    int runs = 0;
    // Queued work runs once, after the next frame. The second piece is queued the same way, but
    // its page ends before that frame, so the count has to stay at 1.
    HomePageStateProbe::of(*page).afterFrame([&] { ++runs; });
    harness.frame();
    QCOMPARE(runs, 1);
    HomePageStateProbe::of(*page).afterFrame([&] { ++runs; });
    harness.view->setContent(nullptr);
    harness.frame();
    QCOMPARE(runs, 1);
}

void TestHomePage::beforeTheCharacterOnlyTheLoadingLineShows()
{
    HomePageHarness harness;
    // The client is made but not connected, which leaves it without a character.
    harness.client = harness.fixture.makeClient();
    harness.showPage(harness.client.get());
    auto* window = harness.find<StatusWindow>(u"status-window"_s);
    QVERIFY(window);
    // isVisibleTo() asks whether the text would show if its window did, so the answer does not
    // depend on the window being on screen.
    QVERIFY(window->loadingText()->isVisibleTo(window));
    QCOMPARE(window->loadingText()->text(), u"キャラクターを読み込んでいます"_s);
    QVERIFY(!window->status()->isVisibleTo(window));
    for (const QString& label : kNeedCharacter) {
        // The plus binds tighter than the conditional, so the prefix is joined in the last branch
        // alone: ロジック is looked up as action-button-ロジック, while スキル uses skills-menu-button.
        auto* button = harness.page->findChild<ActionImageButton*>(label == u"スキル"_s   ? u"skills-menu-button"_s
                                                                   : label == u"状態"_s   ? u"status-menu-button"_s
                                                                   : label == u"評判"_s   ? u"reputation-menu-button"_s
                                                                                         : u"action-button-"_s + label);
        // The label is passed as the failure message, since otherwise the loop would not show
        // which button failed.
        QVERIFY2(button && !button->isButtonEnabled(), qPrintable(label));
    }
    for (const QString& label : kAlways) {
        const auto buttons = harness.page->findChildren<ActionImageButton*>();
        const auto found = std::find_if(buttons.begin(), buttons.end(),
                                        [&](const ActionImageButton* b) { return b->label() == label; });
        QVERIFY2(found != buttons.end() && (*found)->isButtonEnabled(), qPrintable(label));
    }

    // Connecting brings the character. The window pointer taken before is used again below, so the
    // window has to change in place and not be replaced.
    QVERIFY(harness.fixture.connect(*harness.client));
    harness.frame();
    QVERIFY(!window->loadingText()->isVisibleTo(window));
    QVERIFY(window->status()->isVisibleTo(window));
    QCOMPARE(window->status()->nameText()->text(), u"アリス"_s);
    QVERIFY(harness.find<ActionImageButton>(u"skills-menu-button"_s)->isButtonEnabled());
    QVERIFY(harness.find<ActionImageButton>(u"reputation-menu-button"_s)->isButtonEnabled());
}

void TestHomePage::statusFollowsTheCharacterInPlace()
{
    HomePageHarness harness;
    GameClient& client = harness.connectClient();
    harness.showPage(&client);
    auto* window = harness.find<StatusWindow>(u"status-window"_s);
    // These pointers are kept to compare with later: the same address after a change means that
    // the widget was updated and not made anew.
    CharacterStatus* status = window->status();
    CompactStatusMeter* meter = status->meter();
    QCOMPARE(meter->valueText()->text(), u"10/100"_s);
    auto* bar = harness.page->findChild<ActionButtonStrip*>();
    EventCounter meterPaints(meter, QEvent::Paint);
    EventCounter barPaints(harness.find<QWidget>(u"bottom-menu-card"_s), QEvent::Paint);
    // Paints still outstanding from the first showing are let through before the counters go back
    // to zero; they would otherwise be counted as repaints.
    QTest::qWait(50);
    meterPaints.count = 0;
    barPaints.count = 0;

    // Nothing changed: nothing is made again or painted.
    harness.nudge();
    // Paint events arrive through the event loop, so a repaint would not show up until the wait
    // below has passed.
    harness.frame();
    QTest::qWait(50);
    QCOMPARE(window->status(), status);
    QCOMPARE(meterPaints.count, 0);
    QCOMPARE(barPaints.count, 0);

    // The CP changes: the meter repaints, the same widgets show it.
    GameClientProbe::character(client) = GameSessionFixture::character(u"char-1"_s, u"player-1"_s, u"loc-1"_s, 0);
    harness.nudge();
    harness.frame();
    QTest::qWait(50);
    QCOMPARE(status->meter(), meter);
    QCOMPARE(meter->valueText()->text(), u"0/100"_s);
    QCOMPARE(meter->shownFraction(), 0.0);
    QVERIFY(meterPaints.count > 0);
    QVERIFY(bar);
}

void TestHomePage::unspentPointsLightTheStatusDot()
{
    HomePageHarness harness;
    GameClient& client = harness.connectClient();
    harness.showPage(&client);
    auto* statusButton = harness.find<ActionImageButton>(u"status-menu-button"_s);
    // dotOf() gives null when the button carries no dot. The settings button is checked too, so
    // that a dot on the wrong button would be noticed.
    QVERIFY(!UnreadBadge::dotOf(statusButton, u"status-menu-unread-badge"_s));
    QVERIFY(!UnreadBadge::dotOf(harness.find(u"settings-menu-button"_s), u"settings-menu-unread-badge"_s));

    // A copy is changed, so the points are the one difference between the two characters: 2 lights
    // the dot, and 0 must put it out again.
    CharacterModel character = *client.character();
    character.availableStatPoints = 2;
    GameClientProbe::character(client) = character;
    harness.nudge();
    harness.frame();
    QVERIFY(UnreadBadge::dotOf(statusButton, u"status-menu-unread-badge"_s));

    character.availableStatPoints = 0;
    GameClientProbe::character(client) = character;
    harness.nudge();
    harness.frame();
    QVERIFY(!UnreadBadge::dotOf(statusButton, u"status-menu-unread-badge"_s));
}

void TestHomePage::npcFigures_data()
{
    // An empty figureKey stands for a row in which no figure may appear.
    QTest::addColumn<QString>("activity");
    QTest::addColumn<bool>("mapped");
    QTest::addColumn<QString>("figureKey");
    QTest::newRow("a store's NPC") << u"shop"_s << true << u"store-npc-image"_s;
    QTest::newRow("another room's NPC") << u"dialogue"_s << true << u"npc-scene-image"_s;
    QTest::newRow("an NPC without a picture") << u"shop"_s << false << QString();
}

void TestHomePage::npcFigures()
{
    QFETCH(QString, activity);
    QFETCH(bool, mapped);
    QFETCH(QString, figureKey);
    HomePageHarness harness;
    GameClient& client = harness.connectClient();
    // The picture is registered under the same name, merchant, that the NPC below carries; without
    // the mapping the page has no picture to show for that NPC.
    if (mapped)
        harness.images.map(u"npcs"_s, u"merchant"_s, u"assets/images/npcs/merchant.png"_s, standInFigure(Qt::darkRed));
    harness.showPage(&client);
    QVERIFY(harness.find(u"location-character-visual"_s) == nullptr); // no character picture mapped

    SubLocationModel room;
    room.id = u"sub-1"_s;
    room.activityType = activity;
    room.npc = NPCModel{u"npc-1"_s, u"商人"_s, u"merchant"_s, {}, {}, {}};
    GameClientProbe::subLocation(client) = room;
    harness.nudge();
    harness.frame();

    // Both names are tried, so a figure standing under the wrong one fails with a comparison of
    // names and not merely as missing.
    QWidget* figure = harness.find(u"store-npc-image"_s);
    if (!figure)
        figure = harness.find(u"npc-scene-image"_s);
    if (figureKey.isEmpty()) {
        QVERIFY(!figure);
        QVERIFY(!harness.find(u"npc-scene-image-scale"_s));
        return;
    }
    QVERIFY(figure);
    QCOMPARE(figure->objectName(), figureKey);
    // The figure and its scaling box lie over the scene and must let clicks through to what is
    // beneath them.
    QVERIFY(figure->testAttribute(Qt::WA_TransparentForMouseEvents));
    QWidget* scale = harness.find(u"npc-scene-image-scale"_s);
    QVERIFY(scale && scale->testAttribute(Qt::WA_TransparentForMouseEvents));
    // 1.35 times the box above the pane's bottom, standing on that bottom.
    QWidget* pane = harness.find(u"battle-scene-pane"_s);
    // QRect::bottom() is the last row inside the rectangle, one less than top plus height, hence
    // the 1 added before comparing with the height.
    QCOMPARE(scale->geometry().bottom() + 1, pane->height());
    // With a pane 680 high this is (680 - 280) * 1.35 = 540.
    QCOMPARE(scale->height(), qRound((pane->height() - 280) * 1.35));
}

void TestHomePage::rebuildsAreCoalescedPerFrame()
{
    HomePageHarness harness;
    GameClient& client = harness.connectClient();
    HomePage* page = harness.showPage(&client);
    // A model that differs at every computation, so that each refresh
    // updates the dialog.
    int computed = 0;
    // Computing the model and refreshing the widget are counted apart, so a needless computation
    // shows even when no refresh follows it.
    int refreshes = 0;
    QPointer<QWidget> content;
    // The three functions compute the model, build the widget from it and refresh that widget.
    // Opening calls the first two once; the third is for later changes.
    HomePageStateProbe::of(*page).showLiveGameDialog<int>(
        [&] { return ++computed; }, [&](int) -> QWidget* { return content = new QLabel(u"live"_s); },
        [&](QWidget*, int) { ++refreshes; });
    QVERIFY(content);
    QCOMPARE(computed, 1);
    // Three notifications before one frame must cost a single computation, taking computed from 1
    // to 2. The frame after that, with nothing announced, must cost none.
    harness.nudge();
    harness.nudge();
    harness.nudge();
    QCOMPARE(refreshes, 0);
    harness.frame();
    QCOMPARE(computed, 2);
    QCOMPARE(refreshes, 1);
    harness.frame();
    QCOMPARE(computed, 2);
    QCOMPARE(refreshes, 1);

    // Closed: no more refreshes.
    removeGameDialogRoute(content);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    harness.nudge();
    harness.frame();
    QCOMPARE(computed, 2);
    QCOMPARE(refreshes, 1);
}

void TestHomePage::npcWindowStandsInTheSceneAndPagesInPlace()
{
    HomePageHarness harness;
    GameClient& client = harness.connectClient();
    HomePage* page = harness.showPage(&client);
    QVERIFY(!harness.find(u"npc-message-window"_s));

    SubLocationModel room;
    room.id = u"sub-square"_s;
    room.name = u"広場"_s;
    room.activityType = u"dialogue"_s;
    // Two lines of speech are needed: the first to stand there at the start, the second to page
    // to.
    room.npc = NPCModel{u"npc-1"_s, u"長老"_s, u"elder"_s, {u"一つ目。"_s, u"二つ目。"_s}, {}, {}};
    GameClientProbe::subLocation(client) = room;
    harness.nudge();
    harness.frame();
    auto* window = harness.find<MessageWindow>(u"npc-message-window"_s);
    QVERIFY(window);
    QWidget* pane = harness.find(u"battle-scene-pane"_s);
    QCOMPARE(window->geometry(), npcMessageWindowRect(pane->size(), false));
    // The window shows one line at a time, with the quotation marks put around it.
    QCOMPARE(window->options().lines, QStringList{u"「一つ目。」"_s});

    // A change that leaves the window as it was neither remakes nor repaints it
    // (once the fade into the room is over).
    harness.fixture.advance(std::chrono::milliseconds(200), std::chrono::milliseconds(20));
    EventCounter paints(window->panel(), QEvent::Paint);
    QTest::qWait(50);
    paints.count = 0;
    harness.nudge();
    harness.frame();
    QTest::qWait(50);
    QCOMPARE(harness.find<MessageWindow>(u"npc-message-window"_s), window);
    QCOMPARE(paints.count, 0);

    // A click pages through the page's own memory; the window is refreshed in place.
    sendClick(window->tapArea());
    QCOMPARE(HomePageStateProbe::npcSceneMemory(*page).npcMessageIndex, 1);
    harness.frame();
    QCOMPARE(harness.find<MessageWindow>(u"npc-message-window"_s), window);
    QCOMPARE(window->options().lines, QStringList{u"「二つ目。」"_s});
    // The second line is the last, so there is nothing left for a tap to do and the callback must
    // be empty.
    QVERIFY(!window->options().onTap);

    // Leaving the room forgets the line and removes the window.
    GameClientProbe::subLocation(client).reset();
    harness.nudge();
    harness.frame();
    QVERIFY(!harness.find(u"npc-message-window"_s));
    QCOMPARE(HomePageStateProbe::npcSceneMemory(*page).npcMessageIndex, 0);
}

void TestHomePage::questDialogsFollowTheClientThroughThePage()
{
    HomePageHarness harness;
    GameClient& client = harness.connectClient();
    HomePage* page = harness.showPage(&client);
    // The dialog is opened before there is any quest, so that the entry found later can only have
    // come from the change.
    HomePageStateProbe::npcQuestScene(*page).showQuestDialog();
    harness.frame();
    auto* frame = qobject_cast<FramedDialog*>(harness.view->modalLayer()->topContent());
    QVERIFY(frame);
    QVERIFY(!frame->findChild<QWidget*>(u"quest-progress-q-a"_s));

    // The entry's object name ends in the quest's id, so q-a is found as quest-progress-q-a.
    GameClientProbe::questState(client) = QuestStateModel::fromJson(json::parse(QByteArrayView(R"({
        "npc_sub_location_id": "sub-square", "available": [],
        "definitions": [{"id": "q-a", "name": "依頼", "serial_number": 1, "npc_sub_location_id": "sub-square"}],
        "progress": [{"quest_id": "q-a", "status": "accepted"}]})")));
    harness.nudge();
    // The dialog follows at the page's next frame, not inside the notification.
    QVERIFY(!frame->findChild<QWidget*>(u"quest-progress-q-a"_s));
    harness.frame();
    // The same frame must still be on top: the dialog was filled in place, not closed and opened
    // again.
    QCOMPARE(harness.view->modalLayer()->topContent(), frame);
    QVERIFY(frame->findChild<QWidget*>(u"quest-progress-q-a"_s));
}

void TestHomePage::dialogsGoWithThePage_data()
{
    QTest::addColumn<QString>("kind");
    for (const char* kind : {"quest board", "quest offer", "skills", "status", "settings"})
        QTest::newRow(kind) << QString::fromUtf8(kind);
}

// The session ends under an open dialog (the server ends it, the connection
// gives up, the player logs out): the page takes its dialogs with it, and a
// control still held anywhere runs nothing of the page it belonged to.
void TestHomePage::dialogsGoWithThePage()
{
    QFETCH(QString, kind);
    HomePageHarness harness;
    GameClient& client = harness.connectClient();
    HomePage* page = harness.showPage(&client);
    openDialog(harness, *page, kind);
    // The dialogs and their controls are gathered while the page is alive, because it cannot be
    // asked for them once it has ended.
    const QList<QWidget*> open = HomePageStateProbe::openGameDialogs(*page);
    QVERIFY(!open.isEmpty());
    // Guarded pointers, as some of the controls may be destroyed together with the page; those
    // turn null and are passed over below.
    QList<QPointer<KitButton>> buttons;
    QList<QPointer<ContentSizedCardTile>> rows;
    for (QWidget* dialog : open) {
        for (KitButton* button : dialog->findChildren<KitButton*>())
            buttons.append(button);
        for (ContentSizedCardTile* row : dialog->findChildren<ContentSizedCardTile*>())
            rows.append(row);
    }
    QVERIFY(!buttons.isEmpty());
    if (kind == u"quest board"_s)
        QVERIFY(!rows.isEmpty());
    // What opening the dialog sent (a quest sync) is read.
    while (!harness.fixture.nextFrameIsMarker(client)) {
    }

    harness.view->setContent(nullptr);
    // The layer must be empty straight away, before the deferred deletes have run.
    QCOMPARE(harness.view->modalLayer()->openCount(), 0);
    // What is still alive until the deferred deletes ran does nothing.
    for (const QPointer<KitButton>& button : buttons) {
        // A control may have no callback at all, so both the pointer and the callback are tested
        // before the call.
        if (button && button->onPressed())
            button->onPressed()();
    }
    for (const QPointer<ContentSizedCardTile>& row : rows) {
        if (row && row->row().onTap)
            row->row().onTap();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The clock moves on a little so that work already scheduled gets its chance to bring a dialog
    // back.
    harness.fixture.advance(std::chrono::milliseconds(100), std::chrono::milliseconds(20));
    QCOMPARE(harness.view->modalLayer()->openCount(), 0);
    QVERIFY(harness.canvas()->findChildren<FramedDialog*>().isEmpty());
    QCOMPARE(harness.logouts, 0);
    // The next frame read is the marker itself, so none of the callbacks run above has sent
    // anything ahead of it.
    QVERIFY(harness.fixture.nextFrameIsMarker(client));
}

void TestHomePage::liveDialogsKeepThePlayersPlace_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("listKey");
    // listKey names the scroll area of the dialog in question, whose position is compared before
    // and after the change.
    QTest::newRow("quest status") << u"quest status"_s << u"quest-progress-list-accepted"_s;
    QTest::newRow("quest offer") << u"quest offer"_s << u"quest-offer-scroll"_s;
}

// In a busy room the client changes every few hundred milliseconds; a live
// dialog follows it without throwing the player back to the top or opening
// what they closed.
void TestHomePage::liveDialogsKeepThePlayersPlace()
{
    QFETCH(QString, kind);
    QFETCH(QString, listKey);
    HomePageHarness harness;
    GameClient& client = harness.connectClient();
    HomePage* page = harness.showPage(&client);
    // Twelve quests and an offer text repeated forty times make either dialog taller than its
    // view; without an overflow there would be no position to lose.
    GameClientProbe::questState(client) = questsInTheSquare(12, u"森の様子を見てきてほしい。"_s.repeated(40));
    if (kind == u"quest status"_s)
        HomePageStateProbe::npcQuestScene(*page).showQuestDialog();
    else
        HomePageStateProbe::npcQuestScene(*page).showQuestOfferDialog(client.questState()->available.first());
    harness.frame();
    harness.frame();
    auto list = QPointer(harness.canvas()->findChild<QScrollArea*>(listKey));
    QVERIFY(list);
    auto* tile = harness.canvas()->findChild<CollapsibleTile*>(u"quest-progress-tile-q-0"_s);
    if (kind == u"quest status"_s) {
        // The tile starts open, so closing it is the state that a careless rebuild would undo. It
        // is closed before scrolling, because that changes the height of the list.
        QVERIFY(tile && tile->isExpanded());
        tile->setExpanded(false);
        harness.frame();
    }
    QScrollBar* bar = list->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    // The middle is neither the top, where a reset would land, nor the end. A maximum of 300 gives
    // 150.
    bar->setValue(bar->maximum() / 2);
    const int scrolled = bar->value();

    harness.nudge();
    harness.frame();
    harness.frame();
    // The list is looked up again, since the dialog may have rebuilt it; what counts is the
    // position, not the widget.
    auto* after = harness.canvas()->findChild<QScrollArea*>(listKey);
    QVERIFY(after);
    QCOMPARE(after->verticalScrollBar()->value(), scrolled);
    if (kind == u"quest status"_s) {
        auto* rebuilt = harness.canvas()->findChild<CollapsibleTile*>(u"quest-progress-tile-q-0"_s);
        QVERIFY(rebuilt);
        QVERIFY(!rebuilt->isExpanded());
    }
}

void TestHomePage::supportInboxWaitsForAChangeOrTheTick()
{
    // The two triggers get a harness each, so a load started by one cannot be counted for the
    // other.
    for (const bool byTick : {false, true}) {
        HomePageHarness harness;
        GameClient& client = harness.connectClient();
        HomePage* page = harness.showPage(&client);
        HeldLoads reports;
        HeldLoads inquiries;
        HomePageStateProbe::setSupportInboxLoads(*page, reports.load(), inquiries.load());
        // One second short of the tick at 30 seconds, nothing may have been loaded. Then either
        // the missing second passes or a change is announced, and that alone must start both
        // loads.
        harness.fixture.advance(std::chrono::seconds(29));
        QCOMPARE(reports.started.size(), 0);
        if (byTick)
            harness.fixture.advance(std::chrono::seconds(1));
        else
            harness.nudge();
        QCOMPARE(reports.started.size(), 1);
        QCOMPARE(inquiries.started.size(), 1);
    }
}

void TestHomePage::supportInboxReloadsOnceAfterAReconnect()
{
    HomePageHarness harness;
    GameClient& client = harness.connectClient();
    HomePage* page = harness.showPage(&client);
    int loads = 0;
    const auto load = [&loads] {
        ++loads;
        return Pending<void>::settled(Result<void>::success());
    };
    // The same function serves for reports and inquiries, so one reload adds 2 to the count. It
    // settles at once, which leaves no load open to hold back the next.
    HomePageStateProbe::setSupportInboxLoads(*page, load, load);
    harness.nudge();
    QCOMPARE(loads, 2);
    harness.frame();

    // The new connection brings one more reload, from 2 to 4. The ordinary change after it must
    // leave the count at 4.
    GameClientProbe::connectAgain(client);
    QVERIFY(ov::test::waitFor([&] { return client.connectionStatus() == ConnectionStatus::connected; }, 10'000));
    harness.frame();
    QCOMPARE(loads, 4);
    harness.nudge();
    harness.frame();
    QCOMPARE(loads, 4);
}

void TestHomePage::supportInboxReloadsOneAtATime()
{
    HomePageHarness harness;
    GameClient& client = harness.connectClient();
    HomePage* page = harness.showPage(&client);
    HeldLoads reports;
    HeldLoads inquiries;
    HomePageStateProbe::setSupportInboxLoads(*page, reports.load(), inquiries.load());
    harness.nudge();
    QCOMPARE(reports.started.size(), 1);
    QVERIFY(HomePageStateProbe::refreshing(*page));

    // A tick while both are held does nothing; so does one while one is held.
    harness.fixture.advance(std::chrono::seconds(30));
    QCOMPARE(reports.started.size(), 1);
    reports.started.first().settle(Result<void>::success());
    harness.frame();
    harness.fixture.advance(std::chrono::seconds(30));
    QCOMPARE(reports.started.size(), 1);

    // A failure ends the wait as well, and shows nothing.
    inquiries.started.first().fail(std::make_exception_ptr(std::runtime_error("offline")));
    harness.frame();
    QVERIFY(!HomePageStateProbe::refreshing(*page));
    QVERIFY(!harness.toast());
    harness.fixture.advance(std::chrono::seconds(30));
    // The first tick after both have ended starts the second round, one further load of each kind.
    QCOMPARE(reports.started.size(), 2);
    QCOMPARE(inquiries.started.size(), 2);
}

void TestHomePage::screenShakesOnlyInBattleOrChestTrap()
{
    HomePageHarness harness;
    GameClient& client = harness.connectClient();
    HomePage* page = harness.showPage(&client);
    QWidget* shake = harness.find(u"battle-screen-shake"_s);
    QVERIFY(shake);
    // The shaking layer covers the whole page, so its position alone tells the offset.
    QCOMPARE(shake->geometry(), page->rect());

    // A tenth of the way through, the curve stands at its first corner.
    HomePageStateProbe::screenShake(*page).forward(0.0);
    harness.fixture.clock().advance(std::chrono::milliseconds(18));
    // The value is set outright, so the check does not hang on how far the clock has carried the
    // animation. There is neither a battle nor a trap here, so the layer must not move.
    HomePageStateProbe::screenShake(*page).setValue(0.1);
    QCOMPARE(shake->pos(), QPoint(0, 0));

    HomePageStateProbe::chestTrapShakeActive(*page) = true;
    // The same value is set again so that the offset is worked out with the flag on: now 7 pixels
    // to the left. At 1.0 the layer is back in its place.
    HomePageStateProbe::screenShake(*page).setValue(0.1);
    QCOMPARE(shake->pos(), QPoint(-7, 0));
    HomePageStateProbe::screenShake(*page).setValue(1.0);
    QCOMPARE(shake->pos(), QPoint(0, 0));
}

// Nothing of a battle's end waits for painting: with the page hidden the
// last hit still runs out on the clock, the victory shows and its fanfare
// plays, and the music is told the battle is over.
void TestHomePage::hiddenPageStillEndsItsBattle()
{
    HomePageHarness harness;
    FakeAudioPlayerFactory audio;
    NothingDownloaded assets;
    BattleSoundEffectsController sounds(audio, assets.assets(), harness.fixture.clock());
    // The sounds have to be ready before the battle, or the log compared at the end could lack
    // some.
    QVERIFY(awaitResult(sounds.prepare()).hasValue());
    QStringList music;
    // Has to be set before showPage(), as it alters the fields that the page is built from.
    harness.adjustFields = [&](HomePageFields& fields) {
        fields.battleSoundEffectsController = &sounds;
        fields.onBattlePresentationChanged = [&](const std::optional<QString>& battleId) {
            // Repeated reports of the same state are folded into one: b-1, b-1 and then no battle
            // are kept as b-1, none.
            if (music.isEmpty() || music.last() != battleId.value_or(u"none"_s))
                music.append(battleId.value_or(u"none"_s));
        };
    };
    GameClient& client = harness.connectClient();
    const Json arena = world::scope(u"sublocation"_s, u"loc-1"_s, battle::kArena);
    // The room comes first and the battle second, both before the page exists, so the page finds a
    // battle already running when it is made.
    QVERIFY(world::enterRoom(harness.fixture, client, world::subLocation(battle::kArena, u"loc-1"_s, u"battle"_s)));
    QVERIFY(world::deliver(harness.fixture, client, u"battle.state"_s, battle::battleJson(), arena));
    HomePage* page = harness.showPage(&client);
    QCOMPARE(music, QStringList{u"b-1"_s});
    // From here on no frame is asked for; what follows must come from the messages and the clock
    // alone.
    harness.window->hide();
    page->hide();
    QVERIFY(!page->isVisible());

    // Sounds from the start of the battle are dropped, so the log below holds just those of the
    // hit and the ending.
    audio.log.clear();
    QVERIFY(world::deliver(harness.fixture, client, u"battle.action"_s, battle::hit().toJson(), arena));
    QVERIFY(world::deliver(harness.fixture, client, u"battle.completed"_s,
                           battle::completedJson(battle::battleJson(u"b-1"_s, u"victory"_s, 0, {battle::hit()})),
                           arena));
    BattlePresentation& presentation = HomePageStateProbe::of(*page).battlePresentation();
    // The server has already ended the battle, but the page is still showing the last hit and must
    // go on reporting it as active.
    QCOMPARE(presentation.presentationStatus(), u"active"_s);
    // The hit runs for 240 milliseconds: after 239 the battle still counts as active, and one more
    // brings the victory.
    harness.fixture.clock().advance(std::chrono::milliseconds(239));
    QCOMPARE(presentation.presentationStatus(), u"active"_s);
    harness.fixture.clock().advance(std::chrono::milliseconds(1));
    QCOMPARE(presentation.presentationStatus(), u"victory"_s);
    // The order matters as well: the attack is heard first, the fanfare when the victory shows.
    QCOMPARE(audio.log, (QStringList{u"start effect-attack.mp3"_s, u"start effect-fanfare.mp3"_s}));
    QCOMPARE(music, (QStringList{u"b-1"_s, u"none"_s}));
    // The controller is shut down by hand while the audio and assets it was built on still exist.
    sounds.dispose();
}

// Supplies main() with the application object that initTestCase() needs. The include after it
// brings in the code moc generates for the class, which Q_OBJECT in a source file requires.
QTEST_MAIN(TestHomePage)
#include "tst_home_page.moc"
