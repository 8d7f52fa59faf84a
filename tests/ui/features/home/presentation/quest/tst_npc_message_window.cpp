/*
 * Drives the NPC message window of a NpcQuestScene and checks its lines, its counter buttons, the
 * commands a tap sends and the dialogs it opens. The tests write quests and an NPC into the client
 * through the harness, then compare freshly built window options, or tap and read back the
 * recorded commands, haptics and open dialogs. The scene follows the client through its change
 * signal, so state is written first and signalled by enter(), useQuests() or changed() afterwards.
 * Window options are a snapshot and have to be built again to see a later state.
 */
#include "npc_scene_harness.h"

#include "features/home/presentation/kit/rich_image_button.h"

#include <QTest>

using namespace ov;
using namespace ov::test;
using namespace Qt::StringLiterals;

namespace {

// One offer at the guide room, nothing under way.
constexpr const char* kGuideRoom = R"({
  "npc_sub_location_id": "sande-town-guide-room",
  "available": [
    {"id": "q-board", "name": "掲示板の依頼", "npc_sub_location_id": "sande-town-guide-room", "objectives": [
      {"id": "accept", "type": "accept", "dialogues": {"lines": [{"lines": ["掲示板を見て。"]}]}},
      {"id": "kill", "type": "kill_monster", "target_id": "slime", "required_count": 2}]}
  ]
})";

// An empty `lines` makes an NPC with nothing of its own to say, which the quiet-line test relies
// on. The default id is shared by the tests that do not care who speaks.
NPCModel npcWith(const QStringList& lines, const QList<NPCMenuItemModel>& menu = {},
                 const QString& id = u"npc-elder"_s)
{
    NPCModel npc;
    npc.id = id;
    npc.name = u"村長"_s;
    npc.dialogue = lines;
    npc.menu = menu;
    return npc;
}

NPCMenuItemModel menuEntry(const QString& id, bool enabled = true)
{
    NPCMenuItemModel item;
    item.id = id;
    item.enabled = enabled;
    return item;
}

// Object names in list order, so comparing the result checks the order of the buttons as well as
// their presence.
QStringList keysOf(const QList<QWidget*>& widgets)
{
    QStringList keys;
    for (QWidget* widget : widgets)
        keys.append(widget->objectName());
    return keys;
}

// The character at the guide of the guide room fixture: its window now.
MessageWindowOptions enterTheGuideRoom(NpcSceneHarness& scene)
{
    const QuestFixture guide = QuestFixture::load(u"guide_room"_s);
    // The quests go in before the character enters, so the change signalled by enter() already
    // finds the guide's quest data in the client.
    scene.useQuests(guide);
    scene.enter(u"sande-town-guide-room"_s, guide.npcs.value(u"guide"_s));
    return scene.windowNow();
}

} // namespace

// The tests talk to the scene only through the harness, reading its memory and its command record
// instead of looking at pixels.
class TestNpcMessageWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before every test function and every data row, so memory, sent commands
    // and open dialogs start fresh for each row.
    void init() { m_scene = std::make_unique<NpcSceneHarness>(); }
    void cleanup() { m_scene.reset(); }

    void quietNpcAndTheTalkEntry();
    void menuWithoutTalkIsInert();
    void answerLeavesAnEmptyLine();
    void indexPastTheEndShowsTheLastLine();
    void storeOnlyPages();
    void counterButtons_data();
    void counterButtons();
    void characterNameIsReplacedOnce_data();
    void characterNameIsReplacedOnce();
    void guideRoomTalkOpensTheBoard();
    void boardReturnsAfterTheServerAcceptsAndLinesAreRead();
    void acceptOutsideGuideRoomsReturnsNothing();
    void declineSendsDecline();
    void sceneKeyResetsTheWindow();
    void aGonePageIgnoresTheWindowAndTheBoard();

private:
    std::unique_ptr<NpcSceneHarness> m_scene;
};

void TestNpcMessageWindow::quietNpcAndTheTalkEntry()
{
    // With no lines at all the window falls back to the quiet line, and as there is nothing to
    // turn or talk about it takes no tap.
    m_scene->enter(u"room"_s, npcWith({}));
    MessageWindowOptions quiet = m_scene->windowNow();
    QCOMPARE(quiet.lines, QStringList{NpcQuestScene::kQuietLine});
    QVERIFY(!quiet.onTap);
    QVERIFY(!quiet.showNextIndicator);
    QCOMPARE(quiet.key, u"npc-message-window"_s);
    QCOMPARE(quiet.tapKey, u"npc-message-window-tap"_s);
    QCOMPARE(quiet.listKey, u"npc-message-scroll"_s);

    // The quests of the village give the elder business, reachable through
    // the menu's talk entry.
    m_scene->useQuests(QuestFixture::load(u"village"_s));
    // The NPC again has no lines, so the tap and the indicator here come from the enabled talk
    // entry together with the quest business, not from paging.
    m_scene->enter(u"village-square"_s, npcWith({}, {menuEntry(u"talk"_s)}));
    MessageWindowOptions talk = m_scene->windowNow();
    QVERIFY(talk.onTap);
    QVERIFY(talk.showNextIndicator);
}

void TestNpcMessageWindow::menuWithoutTalkIsInert()
{
    m_scene->useQuests(QuestFixture::load(u"village"_s));
    // A menu lacking the talk entry and a menu whose talk entry is disabled have to behave alike,
    // even though the village quests are loaded.
    for (const auto& menu : {QList<NPCMenuItemModel>{menuEntry(u"shop"_s)},
                             QList<NPCMenuItemModel>{menuEntry(u"talk"_s, false)}}) {
        m_scene->enter(u"village-square"_s, npcWith({u"一つ目。"_s, u"二つ目。"_s}, menu));
        const MessageWindowOptions options = m_scene->windowNow();
        QVERIFY(!options.onTap);
        // One of the NPC's two lines is shown and no tap leads to the second.
        QCOMPARE(options.lines.size(), 1);
    }
}

void TestNpcMessageWindow::answerLeavesAnEmptyLine()
{
    const QuestFixture village = QuestFixture::load(u"village"_s);
    m_scene->useQuests(village);
    m_scene->enter(u"village-square"_s, village.npcs.value(u"elder"_s));
    // The answer is given straight to the scene without opening a dialog; `false` stands for
    // declining, as the recorded quest.decline command below shows.
    m_scene->scene->handleQuestOffer(village.questState.available.front(), false);
    const MessageWindowOptions options = m_scene->windowNow();
    // The window keeps one empty line, which is different from an empty list: the expected list
    // has size 1.
    QCOMPARE(options.lines, QStringList{QString()});
    QVERIFY(!options.showNextIndicator);
    QVERIFY(!options.onTap);
    QCOMPARE(m_scene->sent, QList<QString>{u"quest.decline:q-wolves"_s});
}

void TestNpcMessageWindow::indexPastTheEndShowsTheLastLine()
{
    m_scene->enter(u"room"_s, npcWith({u"一つ目。"_s, u"二つ目。"_s, u"三つ目。"_s}));
    // Three lines have the indexes 0 to 2, so 7 is out of range and must be held to index 2. Being
    // the last line, it offers neither a tap nor the indicator.
    m_scene->memory.npcMessageIndex = 7;
    MessageWindowOptions options = m_scene->windowNow();
    QCOMPARE(options.lines, QStringList{u"「三つ目。」"_s});
    QVERIFY(!options.showNextIndicator);
    QVERIFY(!options.onTap);
}

void TestNpcMessageWindow::storeOnlyPages()
{
    // The counter's NPC has quest business, yet a tap only turns its lines.
    const QuestFixture village = QuestFixture::load(u"village"_s);
    m_scene->useQuests(village);
    m_scene->enter(u"village-square"_s, village.npcs.value(u"elder"_s), u"shop"_s);
    QCOMPARE(m_scene->windowNow().key, u"store-message-window"_s);
    int taps = 0;
    // The window is rebuilt before each tap because onTap disappears once the last line is
    // reached. The limit of 10 keeps the loop from hanging should that never happen.
    while (m_scene->windowNow().onTap && taps < 10) {
        m_scene->tapWindow();
        ++taps;
    }
    QVERIFY(taps >= 1);
    // The index started at 0 and each tap moved it by one and gave one haptic, so all three
    // numbers agree; a tap that started a talk would show up in `sent`.
    QCOMPARE(m_scene->memory.npcMessageIndex, taps);
    QVERIFY(m_scene->sent.isEmpty());
    QCOMPARE(m_scene->haptics, taps);
    QCOMPARE(m_scene->openDialogs(), 0);
}

void TestNpcMessageWindow::counterButtons_data()
{
    QTest::addColumn<QString>("activity");
    QTest::addColumn<QString>("shopKind"); // empty: no shop state
    QTest::addColumn<bool>("buyback");
    QTest::addColumn<bool>("bazaar");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("keys");

    // The shop has buy-back goods here, yet a bank shows its two own buttons and no buy-back
    // button: the shop kind decides first.
    QTest::newRow("bank, even with buy-back") << u"shop"_s << u"bank"_s << true << false << u"store-message-window"_s
                                              << QStringList{u"store-open-bank-transfer"_s, u"store-open-bank-storage"_s};
    QTest::newRow("equipment with buy-back")
        << u"shop"_s << u"equipment"_s << true << false << u"store-message-window"_s
        << QStringList{u"store-open-shop"_s, u"store-open-buyback"_s, u"store-open-repair"_s};
    QTest::newRow("general shop") << u"shop"_s << u"general"_s << false << false << u"store-message-window"_s
                                  << QStringList{u"store-open-shop"_s};
    QTest::newRow("shop without its state") << u"shop"_s << QString() << false << false
                                            << u"store-message-window"_s << QStringList{};
    QTest::newRow("market") << u"market"_s << QString() << false << true << u"bazaar-message-window"_s
                            << QStringList{u"bazaar-open-purchase"_s, u"bazaar-open-list"_s};
    QTest::newRow("market without its state")
        << u"market"_s << QString() << false << false << u"bazaar-message-window"_s << QStringList{};
    // Shop and market state are both present, but the activity type of the room picks the window,
    // so neither adds a button.
    QTest::newRow("shop state in a plain room")
        << u"dialogue"_s << u"general"_s << true << true << u"npc-message-window"_s << QStringList{};
}

void TestNpcMessageWindow::counterButtons()
{
    QFETCH(QString, activity);
    QFETCH(QString, shopKind);
    QFETCH(bool, buyback);
    QFETCH(bool, bazaar);
    QFETCH(QString, window);
    QFETCH(QStringList, keys);

    // Rows without a shop kind leave the client's shop untouched, which is how the "without its
    // state" cases arise.
    if (!shopKind.isEmpty()) {
        ShopModel shop;
        shop.kind = shopKind;
        // A single default product is enough, since the button depends on there being something to
        // buy back and not on what it is.
        if (buyback)
            shop.buyProducts.append(ShopProductModel{});
        GameClientProbe::shop(*m_scene->client) = shop;
    }
    if (bazaar)
        GameClientProbe::bazaar(*m_scene->client) = BazaarModel{};
    // Shop and market state are written above, before enter() signals the change, so the window is
    // built from the complete state.
    m_scene->enter(u"counter"_s, npcWith({u"いらっしゃい。"_s}), activity);
    MessageWindowOptions options = m_scene->windowNow();
    QCOMPARE(options.key, window);
    QCOMPARE(keysOf(options.actions), keys);
    for (QWidget* action : options.actions) {
        auto* button = qobject_cast<RichImageButton*>(action);
        QVERIFY(button);
        QVERIFY(button->options().emphasized);
        QCOMPARE(button->options().height, 46.0);
        QCOMPARE(button->assetPath(), action->objectName() == u"store-open-repair"_s
                                          ? u"assets/images/actions/craft.png"_s
                                          : u"assets/images/actions/items.png"_s);
    }
    // These buttons were built for a window that is not put on screen, so the test has to delete
    // them itself, as tapWindow() does with its own set.
    qDeleteAll(options.actions);
}

void TestNpcMessageWindow::characterNameIsReplacedOnce_data()
{
    QTest::addColumn<bool>("hasCharacter");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("named") << true << u"アリス"_s << u"「アリスさん、アリスさんですね。」"_s;
    QTest::newRow("no character") << false << QString() << u"「さん、さんですね。」"_s;
    // The inserted name is itself the placeholder. Both places must show it unchanged, which fails
    // if the text is scanned again after the replacement.
    QTest::newRow("a name holding the placeholder")
        << true << u"{{character_name}}"_s << u"「{{character_name}}さん、{{character_name}}さんですね。」"_s;
}

void TestNpcMessageWindow::characterNameIsReplacedOnce()
{
    QFETCH(bool, hasCharacter);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    // A reference into the client, so the reset below removes the character that the harness put
    // there and the assignment replaces it in place.
    std::optional<CharacterModel>& character = GameClientProbe::character(*m_scene->client);
    character.reset();
    if (hasCharacter) {
        character = GameSessionFixture::character();
        character->name = name;
    }
    m_scene->enter(u"room"_s, npcWith({u"{{character_name}}さん、{{character_name}}さんですね。"_s}));
    QCOMPARE(m_scene->windowNow().lines, QStringList{expected});
}

void TestNpcMessageWindow::guideRoomTalkOpensTheBoard()
{
    // The accepted tour has its objective here, so no offer is open.
    MessageWindowOptions options = enterTheGuideRoom(*m_scene);
    QVERIFY(options.onTap);
    // tapWindow() builds and taps its own window; the buttons of the `options` built earlier still
    // belong to this test and are deleted at its end.
    m_scene->tapWindow();
    QCOMPARE(m_scene->sent, QList<QString>{u"quest.talk"_s});
    QVERIFY(m_scene->topDialog());
    QCOMPARE(m_scene->topDialog()->objectName(), u"quest-board-dialog"_s);
    qDeleteAll(options.actions);
}

void TestNpcMessageWindow::boardReturnsAfterTheServerAcceptsAndLinesAreRead()
{
    const QuestStateModel offered = questStateFrom(kGuideRoom);
    const QString room = u"sande-town-guide-room"_s;
    m_scene->useQuests(offered);
    m_scene->enter(room, npcWith({u"クエストは掲示板へ。"_s}, {}, u"npc-guide"_s));
    // Turns whatever lines come first until a tap opens a dialog. It also stops when the window
    // takes no more taps, or after ten, and the press below then fails instead of the test
    // hanging.
    for (int i = 0; i < 10 && m_scene->openDialogs() == 0 && m_scene->windowNow().onTap; ++i)
        m_scene->tapWindow();
    QVERIFY(m_scene->press(u"quest-board-entry-q-board"_s));
    // The offer dialog carries no object name, unlike the board, so it is recognised by the accept
    // button inside it.
    QCOMPARE(m_scene->topDialog()->objectName(), QString());
    QVERIFY(m_scene->topDialog()->findChild<QWidget*>(u"quest-offer-accept-q-board"_s));

    // The offer is gone before the command goes out.
    const qsizetype before = m_scene->sent.size();
    // `before` was taken after the paging and the talk, so mid(before) leaves just the command
    // this press sends.
    QVERIFY(m_scene->press(u"quest-offer-accept-q-board"_s));
    QCOMPARE(m_scene->sent.mid(before), QList<QString>{u"quest.accept:q-board"_s});
    // The harness notes the number of open dialogs at the moment a command is sent: 0 means that
    // offer and board had both closed by then.
    QCOMPARE(m_scene->openAtSend.last(), 0);
    QCOMPARE(m_scene->memory.pendingQuestBoardQuestId, std::optional<QString>(u"q-board"_s));

    // The server reports it accepted and pushes lines for the room: the
    // board waits until they are read.
    QuestStateModel accepted = offered;
    // takeFirst() moves the quest out of the offers and into the player's definitions, and the
    // progress record below marks it accepted, so the quest is not listed in both places.
    accepted.definitions.append(accepted.available.takeFirst());
    QuestProgressModel progress;
    progress.questId = u"q-board"_s;
    progress.status = u"accepted"_s;
    accepted.progress.append(progress);
    GameClientProbe::questState(*m_scene->client) = accepted;
    // State and lines are both written before the one changed() below. A signal between them would
    // show the scene an accepted quest with no lines left to wait for.
    GameClientProbe::pushQuestObjectiveDialogue(*m_scene->client, {u"受けてくれたね。"_s, u"頼んだよ。"_s},
                                                u"q-board"_s, room);
    m_scene->changed();
    QCOMPARE(m_scene->openDialogs(), 0);
    QCOMPARE(m_scene->windowNow().lines, QStringList{u"「受けてくれたね。」"_s});

    m_scene->tapWindow(); // the next line
    QCOMPARE(m_scene->openDialogs(), 0);
    // The second tap goes beyond index 1, the last of the two lines. The harness's clear command
    // empties the pushed lines and signals a change, on which the scene checks whether the board
    // may return.
    m_scene->tapWindow(); // past the last: read
    QCOMPARE(m_scene->openDialogs(), 1);
    QCOMPARE(m_scene->topDialog()->objectName(), u"quest-board-dialog"_s);
    QVERIFY(!m_scene->memory.pendingQuestBoardQuestId);
    // The remembered line is the raw text, without the 「」 quotes that the window puts around
    // spoken lines.
    QCOMPARE(m_scene->memory.lastQuestResponseLine, std::optional<QString>(u"頼んだよ。"_s));

    // Later changes do not open it again.
    m_scene->changed();
    // changed() runs the return check again, but the pending quest id was cleared when the board
    // opened, so the count stays at 1.
    QCOMPARE(m_scene->openDialogs(), 1);
}

void TestNpcMessageWindow::aGonePageIgnoresTheWindowAndTheBoard()
{
    // A window built while the page was shown, tapped after it went.
    MessageWindowOptions options = enterTheGuideRoom(*m_scene);
    QVERIFY(options.onTap);
    // Deleting the buttons does not touch the onTap callback, which the test keeps and calls
    // below.
    qDeleteAll(options.actions);
    // The host now reports the page as gone while the scene object still lives, so the callback
    // itself has to notice it: no talk, no haptic, no dialog.
    m_scene->host->mounted = false;
    options.onTap();
    GameSessionFixture::drainEvents();
    QVERIFY(m_scene->sent.isEmpty());
    QCOMPARE(m_scene->haptics, 0);
    QCOMPARE(m_scene->openDialogs(), 0);

    // A board card pressed after the page went opens no offer.
    m_scene->host->mounted = true;
    m_scene->tapWindow();
    QCOMPARE(m_scene->topDialog()->objectName(), u"quest-board-dialog"_s);
    // Which card is found does not matter, so the first child with the entry prefix is taken and
    // the test does not depend on a quest id.
    QWidget* card = nullptr;
    for (QWidget* widget : m_scene->topDialog()->findChildren<QWidget*>()) {
        if (!card && widget->objectName().startsWith(u"quest-board-entry-"_s))
            card = widget;
    }
    QVERIFY(card && card->isVisible());
    m_scene->host->mounted = false;
    sendClick(card);
    GameSessionFixture::drainEvents();
    // Zero covers two things: the board closed on the press, and no offer opened in its place.
    QCOMPARE(m_scene->openDialogs(), 0);
}

void TestNpcMessageWindow::acceptOutsideGuideRoomsReturnsNothing()
{
    const QuestFixture village = QuestFixture::load(u"village"_s);
    m_scene->useQuests(village);
    m_scene->enter(u"village-square"_s, village.npcs.value(u"elder"_s));
    // Page through the offer's lines, then the tap talks.
    for (int i = 0; i < 10 && m_scene->openDialogs() == 0 && m_scene->windowNow().onTap; ++i)
        m_scene->tapWindow();
    // Turning the offer's lines sends nothing, so however many taps were needed the record holds
    // the one talk command.
    QCOMPARE(m_scene->sent, QList<QString>{u"quest.talk"_s});
    QVERIFY(m_scene->press(u"quest-offer-accept-q-wolves"_s));
    QCOMPARE(m_scene->sent.last(), u"quest.accept:q-wolves"_s);
    // The village square is not a guide room, so accepting leaves no quest id for the board to
    // wait on.
    QVERIFY(!m_scene->memory.pendingQuestBoardQuestId);

    QuestStateModel accepted = village.questState;
    QuestProgressModel progress;
    progress.questId = u"q-wolves"_s;
    progress.status = u"accepted"_s;
    // The progress record is added while q-wolves stays in the offers, so the handled ids are what
    // marks it as answered.
    accepted.progress.append(progress);
    GameClientProbe::questState(*m_scene->client) = accepted;
    m_scene->changed();
    QCOMPARE(m_scene->openDialogs(), 0);
    QVERIFY(m_scene->memory.handledQuestOfferIds.contains(u"q-wolves"_s));
}

void TestNpcMessageWindow::declineSendsDecline()
{
    const QuestFixture village = QuestFixture::load(u"village"_s);
    m_scene->useQuests(village);
    m_scene->enter(u"village-square"_s, village.npcs.value(u"elder"_s));
    // Opens the offer directly, skipping the lines, with events drained afterwards so that a
    // deferred opening has happened before the press.
    m_scene->scene->showQuestOfferDialog(village.questState.available.front());
    m_scene->session.drainEvents();
    QVERIFY(m_scene->press(u"quest-offer-decline-q-wolves"_s));
    QCOMPARE(m_scene->openDialogs(), 0);
    QCOMPARE(m_scene->sent, QList<QString>{u"quest.decline:q-wolves"_s});
    // The answer is remembered together with the room it was given in.
    QCOMPARE(m_scene->memory.lastQuestResponseSubLocationId, std::optional<QString>(u"village-square"_s));
}

void TestNpcMessageWindow::sceneKeyResetsTheWindow()
{
    m_scene->enter(u"room"_s, npcWith({u"一つ目。"_s, u"二つ目。"_s}));
    m_scene->tapWindow();
    QCOMPARE(m_scene->memory.npcMessageIndex, 1);
    // A change that alters nothing in the scene must not throw the reader back to the first line.
    m_scene->changed();
    QCOMPARE(m_scene->memory.npcMessageIndex, 1);
    // New server lines for the same room start over.
    GameClientProbe::pushQuestObjectiveDialogue(*m_scene->client, {u"新しい話。"_s}, {}, u"elsewhere"_s);
    m_scene->changed();
    // The pushed lines are addressed to another sub-location, yet the index falls from 1 to 0: new
    // pushed lines alone are enough to restart the window.
    QCOMPARE(m_scene->memory.npcMessageIndex, 0);
}

// The harness styles the application and creates widgets, so this needs the main that sets up a
// full QApplication.
QTEST_MAIN(TestNpcMessageWindow)
#include "tst_npc_message_window.moc"
