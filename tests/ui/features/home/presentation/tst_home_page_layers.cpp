/*
 * Checks how much of the home page is refreshed when one thing changes. A table row names an
 * event, the page layers it should refresh and how often the open status dialog should be rebuilt.
 * The test brings a fresh page to rest, notes the refresh counters, delivers the event, lets
 * animations run out and compares the growth of the counters with the row. The counters tell
 * something only if the page is quiet before they are read, so setup and settling come first.
 */
#include "features/home/presentation/character/status_dialog.h"
#include "features/home/presentation/page_layer.h"
#include "battle/battle_stage.h"
#include "chat/chat_harness.h"
#include "home_page_harness.h"

#include <QTest>

using namespace ov;
using namespace ov::test;
using namespace Qt::StringLiterals;

namespace {

// The comparison walks this list, so a layer missing here could refresh without failing a row. Its
// order also decides which mismatch is reported first.
constexpr std::array kLayers{PageLayer::statusPanel, PageLayer::menus,     PageLayer::figures,
                             PageLayer::npcWindow,   PageLayer::chatPane,  PageLayer::chatLines,
                             PageLayer::memberCount, PageLayer::overlays};

// Serves the failure message. A value without a case ends at "?" instead of leaving the function
// without a return.
const char* layerName(PageLayer layer)
{
    switch (layer) {
    case PageLayer::statusPanel:
        return "status panel";
    case PageLayer::menus:
        return "menus";
    case PageLayer::figures:
        return "figures";
    case PageLayer::npcWindow:
        return "NPC window";
    case PageLayer::chatPane:
        return "chat pane";
    case PageLayer::chatLines:
        return "chat lines";
    case PageLayer::memberCount:
        return "member count";
    case PageLayer::overlays:
        return "overlays";
    }
    return "?";
}

enum class Event { presence, chatLine, statusChange, cpRunsOut, battleFrame, nothing };

} // namespace

// The table columns store their cells by metatype. The macro has to stand at global scope, so it
// comes after the unnamed namespace is closed.
Q_DECLARE_METATYPE(Event)
Q_DECLARE_METATYPE(QList<PageLayer>)

class TestHomePageLayers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { applyAppTheme(*qApp); }
    void aChangeRefreshesOnlyTheLayersItTouches_data();
    void aChangeRefreshesOnlyTheLayersItTouches();
};

// Each event goes through the server and the client as in play, with the
// status dialog open over the page; a layer that works is one whose shown
// value changed, and the dialog is built again only when what it shows did.
void TestHomePageLayers::aChangeRefreshesOnlyTheLayersItTouches_data()
{
    QTest::addColumn<Event>("event");
    // A layer as often as it works.
    QTest::addColumn<QList<PageLayer>>("touched");
    QTest::addColumn<int>("dialogBuilds");

    QTest::newRow("presence update") << Event::presence << QList<PageLayer>{PageLayer::memberCount} << 0;
    QTest::newRow("chat line") << Event::chatLine << QList<PageLayer>{PageLayer::chatLines} << 0;
    QTest::newRow("status change") << Event::statusChange << QList<PageLayer>{PageLayer::statusPanel} << 1;
    // The chat is shut without CP: the pane changes around lines that stay.
    QTest::newRow("CP runs out") << Event::cpRunsOut << QList<PageLayer>{PageLayer::statusPanel, PageLayer::chatPane}
                                 << 1;
    // The monster's hit runs its animation over the page for many frames;
    // of the page's layers only its flash comes and goes.
    QTest::newRow("battle frame") << Event::battleFrame << QList<PageLayer>{PageLayer::overlays, PageLayer::overlays}
                                  << 0;
    QTest::newRow("nothing changed") << Event::nothing << QList<PageLayer>{} << 0;
}

void TestHomePageLayers::aChangeRefreshesOnlyTheLayersItTouches()
{
    QFETCH(Event, event);
    QFETCH(QList<PageLayer>, touched);
    QFETCH(int, dialogBuilds);

    HomePageHarness harness;
    GameClient& client = harness.connectClient();
    GameClientProbe::locationChatStartedAt(client) = Instant::epoch();
    const Json arena = world::scope(u"sublocation"_s, u"loc-1"_s, battle::kArena);
    // The room is entered and the battle state delivered before the page is shown, so that opening
    // the battle is not counted; the row measures just the later battle.action.
    if (event == Event::battleFrame) {
        QVERIFY(world::enterRoom(harness.fixture, client,
                                 world::subLocation(battle::kArena, u"loc-1"_s, u"battle"_s)));
        QVERIFY(world::deliver(harness.fixture, client, u"battle.state"_s, battle::battleJson(), arena));
    }
    HomePage* page = harness.showPage(&client);
    HomePageState& state = HomePageStateProbe::of(*page);
    HomePageStateProbe::showStatusDetails(*page);
    QVERIFY(ov::test::waitFor([&] { return harness.canvas()->findChild<StatusDialog*>() != nullptr; }, 10'000));
    // Refreshes left over from opening the page and the dialog have to finish here, or they would
    // be counted against the event.
    for (int i = 0; i < 5; ++i)
        harness.frame();

    QHash<PageLayer, int> before;
    // The counters are running totals, so only their growth from here on is compared.
    for (PageLayer layer : kLayers)
        before[layer] = state.layerRefreshes(layer);
    const int buildsBefore = state.liveDialogs().updateCount();

    switch (event) {
    case Event::presence:
        QVERIFY(world::deliver(harness.fixture, client, u"presence.updated"_s,
                               Json::object({{"members", world::members({u"p-a"_s, u"p-b"_s})}}),
                               world::scope(u"location"_s, u"loc-1"_s)));
        break;
    case Event::chatLine:
        QVERIFY(world::deliver(harness.fixture, client, u"chat.message"_s,
                               ChatHarness::line(u"m-new"_s, u"p-a"_s, u"北の森で魔物を見かけました"_s),
                               ChatHarness::locationScope()));
        QCOMPARE(client.chatMessages().size(), 1);
        break;
    case Event::statusChange:
    // Both rows send the same character update and differ just in CP: 0 for cpRunsOut, 40 for
    // statusChange. The 0 is what adds the chat pane to the expected layers.
    case Event::cpRunsOut:
        QVERIFY(world::deliver(
            harness.fixture, client, u"character.updated"_s,
            GameSessionFixture::characterJson(u"char-1"_s, u"player-1"_s, u"loc-1"_s, event == Event::cpRunsOut ? 0 : 40)));
        break;
    case Event::battleFrame:
        QVERIFY(world::deliver(harness.fixture, client, u"battle.action"_s, battle::blow().toJson(), arena));
        break;
    case Event::nothing:
        // Nothing is delivered here, so any refresh or dialog build would be work without a
        // change.
        harness.nudge();
        break;
    }
    // Long enough for every animation the event starts to run out.
    for (int i = 0; i < 60; ++i)
        harness.frame();

    // The match is exact both ways: a layer listed twice must refresh twice, as overlays does for
    // the battle frame, and a layer not listed counts 0 and must stay still. QFAIL returns from
    // the test, so the first mismatch ends the row before the dialog is checked.
    for (PageLayer layer : kLayers) {
        const int works = state.layerRefreshes(layer) - before.value(layer);
        if (works != touched.count(layer))
            QFAIL(qPrintable(u"the %1 worked %2 times"_s.arg(QString::fromLatin1(layerName(layer))).arg(works)));
    }
    QCOMPARE(state.liveDialogs().updateCount() - buildsBefore, dialogBuilds);
}

QTEST_MAIN(TestHomePageLayers)
#include "tst_home_page_layers.moc"
