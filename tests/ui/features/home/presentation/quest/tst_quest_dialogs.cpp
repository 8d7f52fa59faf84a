/*
 * Checks the quest board, the quest offer and the quest status dialog, along with the NPC message
 * window, by feeding quest states to a client and reading back the widgets that result. Small
 * builders make JSON for quests and progress, stateOf parses it into one model, and the tests hand
 * that to the scene harness or write it straight into the client. A test then opens a dialog,
 * drains events and looks widgets up by object name, often changing the state afterwards to see
 * what the open dialog keeps and what it updates. The picture tests at the end render the same
 * dialogs and check how their text is laid out.
 */
#include "core/presentation/focus_visibility.h"
#include "features/game/presentation/plain_text_block.h"
#include "features/home/presentation/items/item_display.h"
#include "features/home/presentation/kit/collapsible_tile.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/dialog_tab_bar.h"
#include "features/home/presentation/kit/list_cards.h"
#include "features/home/presentation/kit/message_window.h"
#include "features/home/presentation/kit/two_column_list.h"
#include "features/home/presentation/quest/quest_offer_dialog.h"
#include "features/home/presentation/quest/quest_status_dialog.h"
#include "features/home/presentation/quest/styled_text_view.h"
#include "npc_scene_harness.h"
#include "support/canvas_input.h"
#include "support/canvas_picture.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace ov;
using namespace ov::test;
using namespace Qt::StringLiterals;

namespace {

// Serves both as the room of the whole quest state and as the default room of each quest, so
// offers built without a room argument match the board the tests open.
const QString kRoom = u"sande-town-guide-room"_s;

// Builds a quest with a single objective, "kill", that needs 3 slimes. progressJson files its
// count under that same objective id, so the two must stay in step: a count of 2 shows as 2/3. A
// serial of 0 stands for a quest without a number, which the order tests expect after the numbered
// ones.
Json questJson(const QString& id, std::int64_t serial, const QString& room = kRoom)
{
    Json quest = Json::object();
    quest["id"] = json::toJsonText(id);
    quest["name"] = json::toJsonText(u"依頼 "_s + id);
    quest["serial_number"] = serial;
    quest["description"] = json::toJsonText(u"北の森で増えた魔物を退治してほしい。"_s);
    quest["npc_sub_location_id"] = json::toJsonText(room);
    Json objective = Json::object();
    objective["id"] = "kill";
    objective["type"] = "kill_monster";
    objective["target_id"] = "slime";
    objective["description"] = json::toJsonText(u"スライム"_s);
    objective["required_count"] = 3;
    quest["objectives"] = Json::array({objective});
    Json reward = Json::object();
    reward["silver"] = 120;
    quest["reward"] = reward;
    return quest;
}

// Completed objective ids and the raw count are set independently, because the code under test
// reads them apart: a count of 2 with no completed id gives a 2/3 line but no progress summary. A
// caller that wants a finished quest passes both {"kill"} and 3.
Json progressJson(const QString& id, const QString& status, const QStringList& completed = {},
                  std::int64_t count = 0)
{
    Json progress = Json::object();
    progress["quest_id"] = json::toJsonText(id);
    progress["status"] = json::toJsonText(status);
    Json ids = Json::array();
    for (const QString& done : completed)
        ids.push_back(json::toJsonText(done));
    progress["completed_objective_ids"] = ids;
    Json counts = Json::object();
    counts["kill"] = count;
    progress["objective_counts"] = counts;
    // Only completed records carry a completion count; the status test finds this 2 again in the
    // text of the completed card.
    if (status == u"completed"_s)
        progress["completion_count"] = 2;
    return progress;
}

// Offers go in `available`; accepted and completed quests need an entry in `progress` and, to show
// their details, one with the same id in `definitions`. A progress record without its definition
// is legal input, and statusOrderAndCards uses one to reach the fallback texts.
QuestStateModel stateOf(const Json& available, const Json& definitions, const Json& progress)
{
    Json state = Json::object();
    state["npc_sub_location_id"] = json::toJsonText(kRoom);
    state["available"] = available;
    state["definitions"] = definitions;
    state["progress"] = progress;
    return QuestStateModel::fromJson(state);
}

NPCModel guide()
{
    NPCModel npc;
    npc.id = u"npc-guide"_s;
    npc.name = u"案内係"_s;
    npc.dialogue = {u"ようこそ。"_s};
    return npc;
}

// Flattens board entries to ids in board order and marks accepted ones with a star, so one list
// comparison checks the order and the offer/accepted split together: "a0*" is an accepted quest,
// "q0" an offer.
QStringList idsOf(const QList<QuestBoardEntry>& entries)
{
    QStringList ids;
    for (const QuestBoardEntry& entry : entries)
        ids.append(entry.quest.id + (entry.accepted ? u"*"_s : QString()));
    return ids;
}

} // namespace

// Qt Test runs init and cleanup around each test function and each data row, so a row starts with
// a new harness and no dialog, sent message or client change leaks into the next. Widget pointers
// taken from the harness are good only within that one run.
class TestQuestDialogs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { m_scene = std::make_unique<NpcSceneHarness>(); }
    void cleanup() { m_scene.reset(); }

    void boardOrder_data();
    void boardOrder();
    void emptyBoard();
    void boardCardOpensTheOffer();
    void offerButtons_data();
    void offerButtons();
    void resolveEnablesWhenTheBagAllows();
    void resolveClosesBeforeItSends();
    void offerKeepsARecordGoneFromTheState();
    void offerModelFollowsTheSession_data();
    void offerModelFollowsTheSession();
    void statusNeedsACharacter();
    void statusFillsWhenTheStateArrives();
    void statusOrderAndCards();
    void statusTabSurvivesAChange();
    void statusKeepsItsShapeAcrossAChange();
    void statusTileTakesKeysOnlyWithItsRing_data();
    void statusTileTakesKeysOnlyWithItsRing();
    void windowPictures();
    void dialogPictures();

private:
    // Gives null both when no dialog is open and when the top one is not a FramedDialog, so tests
    // verify the result before they rely on it.
    FramedDialog* topFrame() const { return qobject_cast<FramedDialog*>(m_scene->topDialog()); }
    void openStatus(const std::optional<QuestStateModel>& state);
    void picture(const QString& name);

    std::unique_ptr<NpcSceneHarness> m_scene;
};

// In the first row q0..q3 get serials 3, 1, 0, 2: the numbered ones sort as q1 (1), q3 (2), q0
// (3), and q2 with 0 comes last. In the third row the offer q0 has 2 while the accepted a0 and a1
// have 1 and 0, so accepted quests fall between and after offers by serial instead of forming a
// group of their own.
void TestQuestDialogs::boardOrder_data()
{
    QTest::addColumn<QList<int>>("offerSerials");
    QTest::addColumn<QList<int>>("acceptedSerials");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("numbered first") << QList<int>{3, 1, 0, 2} << QList<int>{} << QStringList{u"q1"_s, u"q3"_s, u"q0"_s, u"q2"_s};
    QTest::newRow("unnumbered by id") << QList<int>{0, 0} << QList<int>{} << QStringList{u"q0"_s, u"q1"_s};
    QTest::newRow("reports join the order") << QList<int>{2} << QList<int>{1, 0} << QStringList{u"a0*"_s, u"q0"_s, u"a1*"_s};
}

void TestQuestDialogs::boardOrder()
{
    QFETCH(QList<int>, offerSerials);
    QFETCH(QList<int>, acceptedSerials);
    QFETCH(QStringList, expected);
    Json available = Json::array();
    for (qsizetype i = 0; i < offerSerials.size(); ++i)
        available.push_back(questJson(u"q"_s + QString::number(i), offerSerials[i]));
    Json definitions = Json::array();
    Json progress = Json::array();
    // An accepted quest takes two records with the same id: the definition supplies the serial to
    // sort by, the progress entry makes it accepted.
    for (qsizetype i = 0; i < acceptedSerials.size(); ++i) {
        definitions.push_back(questJson(u"a"_s + QString::number(i), acceptedSerials[i]));
        progress.push_back(progressJson(u"a"_s + QString::number(i), u"accepted"_s));
    }
    m_scene->useQuests(stateOf(available, definitions, progress));
    // Quest qN carries the Nth serial of the row.
    QCOMPARE(idsOf(m_scene->scene->questBoardEntries(guide(), kRoom)), expected);
}

// With nothing to list, the frame's content is the message label itself and there are no row
// actions, which leaves the close button as the way out. Pressing it must bring the dialog count
// back to 0.
void TestQuestDialogs::emptyBoard()
{
    m_scene->useQuests(stateOf(Json::array(), Json::array(), Json::array()));
    m_scene->enter(kRoom, guide());
    m_scene->scene->showQuestBoardDialog(guide(), kRoom);
    GameSessionFixture::drainEvents();
    FramedDialog* frame = topFrame();
    QVERIFY(frame);
    QCOMPARE(frame->objectName(), u"quest-board-dialog"_s);
    auto* empty = qobject_cast<QLabel*>(frame->content());
    QVERIFY(empty);
    QCOMPARE(empty->text(), u"現在、選べる討伐依頼はありません。"_s);
    QVERIFY(frame->rowActions().isEmpty());
    QVERIFY(frame->closeButton());
    QCOMPARE(frame->closeButton()->objectName(), u"quest-board-dialog-close"_s);
    QVERIFY(m_scene->press(u"quest-board-dialog-close"_s));
    QCOMPARE(m_scene->openDialogs(), 0);
}

// The quest sits in `available`, `definitions` and `progress` at once. The board must give "q-a"
// without the star, and pressing its entry must lead to the accept button, even though a progress
// record says accepted.
void TestQuestDialogs::boardCardOpensTheOffer()
{
    // An accepted quest that is offered too is listed once, as an offer.
    m_scene->useQuests(stateOf(Json::array({questJson(u"q-a"_s, 1)}), Json::array({questJson(u"q-a"_s, 1)}),
                               Json::array({progressJson(u"q-a"_s, u"accepted"_s)})));
    m_scene->enter(kRoom, guide());
    QCOMPARE(idsOf(m_scene->scene->questBoardEntries(guide(), kRoom)), QStringList{u"q-a"_s});
    m_scene->scene->showQuestBoardDialog(guide(), kRoom);
    GameSessionFixture::drainEvents();
    QVERIFY(m_scene->topDialog()->findChild<QWidget*>(u"quest-board-card-q-a"_s));
    QVERIFY(m_scene->press(u"quest-board-entry-q-a"_s));
    // Still one dialog after the press: the offer takes the board's place instead of stacking on
    // top of it.
    QCOMPARE(m_scene->openDialogs(), 1);
    QVERIFY(m_scene->topDialog()->findChild<QWidget*>(u"quest-offer-accept-q-a"_s));
}

// `row` lists the action buttons in order and `corner` tells whether the frame has a close button.
// A declinable offer has accept, decline and the corner; an accepted quest has resolve and the
// corner although it cannot be declined; an offer that cannot be declined leaves accept alone,
// with no corner.
void TestQuestDialogs::offerButtons_data()
{
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("canDecline");
    QTest::addColumn<QStringList>("row");
    QTest::addColumn<bool>("corner");
    QTest::newRow("declinable") << false << true
                                << QStringList{u"quest-offer-accept-q-a"_s, u"quest-offer-decline-q-a"_s} << true;
    QTest::newRow("accepted") << true << false << QStringList{u"quest-offer-resolve-q-a"_s} << true;
    QTest::newRow("neither") << false << false << QStringList{u"quest-offer-accept-q-a"_s} << false;
}

void TestQuestDialogs::offerButtons()
{
    QFETCH(bool, accepted);
    QFETCH(bool, canDecline);
    QFETCH(QStringList, row);
    QFETCH(bool, corner);
    Json quest = questJson(u"q-a"_s, 1);
    quest["can_decline"] = canDecline;
    // The state holds the quest as an offer in every row, with no progress record, so the
    // `accepted` argument passed to showQuestOfferDialog is what switches the buttons from accept
    // to resolve.
    m_scene->useQuests(stateOf(Json::array({quest}), Json::array(), Json::array()));
    m_scene->scene->showQuestOfferDialog(QuestDefinitionModel::fromJson(quest), accepted);
    GameSessionFixture::drainEvents();
    FramedDialog* frame = topFrame();
    QVERIFY(frame);
    QStringList keys;
    for (QWidget* action : frame->rowActions())
        keys.append(action->objectName());
    QCOMPARE(keys, row);
    QCOMPARE(bool(frame->closeButton()), corner);
    // A missing closeButton() alone would not rule out an image button still drawn somewhere in
    // the frame, so each one found must also be invisible.
    if (!corner) {
        for (auto* button : frame->findChildren<DialogImageButton*>())
            QVERIFY(!button->isVisible());
    }
    auto* title = frame->findChild<StyledTextView*>(u"quest-offer-title-q-a"_s);
    QVERIFY(title);
    QCOMPARE(title->text(), u"依頼: 1. 依頼 q-a"_s);
}

// The delivery needs 2 herbs. Nothing in the bag leaves resolve disabled; after the bag becomes
// "herb:2" the same open dialog must enable it, with no change to the quest's progress record.
void TestQuestDialogs::resolveEnablesWhenTheBagAllows()
{
    // A delivery counts what the bag holds; a bag update makes it completable.
    Json quest = questJson(u"q-d"_s, 1);
    Json objective = Json::object();
    objective["id"] = "herbs";
    objective["type"] = "deliver_item";
    objective["target_id"] = "herb";
    objective["required_count"] = 2;
    quest["objectives"] = Json::array({objective});
    m_scene->useQuests(stateOf(Json::array(), Json::array({quest}),
                               Json::array({progressJson(u"q-d"_s, u"accepted"_s)})));
    m_scene->scene->showQuestOfferDialog(QuestDefinitionModel::fromJson(quest), true);
    GameSessionFixture::drainEvents();
    FramedDialog* frame = topFrame();
    // Looks the button up anew on each call, so the check after the update does not depend on the
    // button widget surviving it. Only the frame is required to stay the same object.
    auto resolve = [this] { return m_scene->topDialog()->findChild<QWidget*>(u"quest-offer-resolve-q-d"_s); };
    QVERIFY(resolve() && !resolve()->isEnabled());
    // The bag is written directly into the client, so changed() has to follow before the dialog is
    // expected to show the new count.
    GameClientProbe::inventoryItems(*m_scene->client) = bagOf(u"herb:2"_s);
    m_scene->changed();
    QCOMPARE(topFrame(), frame);
    QVERIFY(resolve()->isEnabled());
}

// openAtSend holds the number of open dialogs at the moment of each send. The single 0 proves that
// the offer had closed before "quest.complete:q-done" went out; checking only the final dialog
// count would also pass if the order were reversed.
void TestQuestDialogs::resolveClosesBeforeItSends()
{
    Json quest = questJson(u"q-done"_s, 1);
    m_scene->useQuests(stateOf(Json::array(), Json::array({quest}),
                               Json::array({progressJson(u"q-done"_s, u"accepted"_s, {u"kill"_s}, 3)})));
    m_scene->scene->showQuestOfferDialog(QuestDefinitionModel::fromJson(quest), true);
    GameSessionFixture::drainEvents();
    QVERIFY(m_scene->press(u"quest-offer-resolve-q-done"_s));
    QCOMPARE(m_scene->openDialogs(), 0);
    QCOMPARE(m_scene->sent, QList<QString>{u"quest.complete:q-done"_s});
    QCOMPARE(m_scene->openAtSend, QList<int>{0});
}

// Emptying the state under an open offer must not blank it: the dialog falls back to the record it
// was opened with, so the title still shows serial 4.
void TestQuestDialogs::offerKeepsARecordGoneFromTheState()
{
    const Json quest = questJson(u"q-a"_s, 4);
    m_scene->useQuests(stateOf(Json::array({quest}), Json::array(), Json::array()));
    m_scene->scene->showQuestOfferDialog(QuestDefinitionModel::fromJson(quest));
    GameSessionFixture::drainEvents();
    m_scene->useQuests(stateOf(Json::array(), Json::array(), Json::array()));
    auto* title = m_scene->topDialog()->findChild<StyledTextView*>(u"quest-offer-title-q-a"_s);
    QVERIFY(title);
    QCOMPARE(title->text(), u"依頼: 4. 依頼 q-a"_s);
}

// Each row is a session state seen by an offer opened on serial 4. A session that knows q-a,
// whether as an offer or as a definition, wins with serial 5; an empty one leaves 4. Only the last
// row is completable, since its progress lists "kill" as completed with 3 of 3.
void TestQuestDialogs::offerModelFollowsTheSession_data()
{
    QTest::addColumn<QuestStateModel>("session");
    QTest::addColumn<std::int64_t>("serial");
    QTest::addColumn<bool>("completable");
    // The offer opened on serial 4 of q-a.
    const Json newer = questJson(u"q-a"_s, 5);
    QTest::newRow("the session's newer record") << stateOf(Json::array({newer}), Json::array(), Json::array())
                                                 << std::int64_t(5) << false;
    QTest::newRow("gone from the session: the opening record")
        << stateOf(Json::array(), Json::array(), Json::array()) << std::int64_t(4) << false;
    QTest::newRow("every objective met")
        << stateOf(Json::array(), Json::array({newer}),
                   Json::array({progressJson(u"q-a"_s, u"accepted"_s, {u"kill"_s}, 3)}))
        << std::int64_t(5) << true;
}

// Tests the model function directly, with no dialog open. `accepted` comes from the opening state
// and stays true even where the session has no progress for the quest, while the messages must be
// built from the refreshed record in model.quest, ending with the reward line.
void TestQuestDialogs::offerModelFollowsTheSession()
{
    QFETCH(QuestStateModel, session);
    QFETCH(std::int64_t, serial);
    QFETCH(bool, completable);
    GameClientProbe::questState(*m_scene->client) = session;
    const QuestOfferDialogState opening{QuestDefinitionModel::fromJson(questJson(u"q-a"_s, 4)), true};
    const QuestOfferDialogModel model = questOfferDialogModel(*m_scene->client, opening);
    QCOMPARE(model.quest.serialNumber, serial);
    QCOMPARE(model.accepted, true);
    QCOMPARE(model.completable, completable);
    QCOMPARE(model.messages, questOfferMessages(*m_scene->client, model.quest));
    QVERIFY(model.messages.last().startsWith(u"報酬: "_s));
}

// The state is in the client before the dialog is built, so the first build already sees it. Pass
// nullopt for a session whose quest state has not arrived.
void TestQuestDialogs::openStatus(const std::optional<QuestStateModel>& state)
{
    GameClientProbe::questState(*m_scene->client) = state;
    m_scene->scene->showQuestDialog();
    GameSessionFixture::drainEvents();
}

// The missing state would normally cause a "quest.sync" message, as the next test shows. Without a
// character neither the dialog nor that request may appear.
void TestQuestDialogs::statusNeedsACharacter()
{
    GameClientProbe::character(*m_scene->client).reset();
    openStatus(std::nullopt);
    QCOMPARE(m_scene->openDialogs(), 0);
    QVERIFY(m_scene->sent.isEmpty());
}

// Opening without a state sends one sync request and shows the empty texts meanwhile. When the
// state arrives, the card must appear in the same frame and body, not in a reopened dialog.
void TestQuestDialogs::statusFillsWhenTheStateArrives()
{
    openStatus(std::nullopt);
    QCOMPARE(m_scene->sent, QList<QString>{u"quest.sync"_s});
    FramedDialog* frame = topFrame();
    QVERIFY(frame);
    auto* body = qobject_cast<QuestStatusDialog*>(frame->content());
    QVERIFY(body);
    // Collects labels from the whole body, hidden ones included, which is why the empty texts of
    // both the accepted and the completed tab are found while only one tab is selected.
    auto emptyTexts = [body] {
        QStringList texts;
        for (auto* label : body->findChildren<QLabel*>())
            texts.append(label->text());
        return texts;
    };
    QVERIFY(emptyTexts().contains(u"受注済みのクエストはありません。"_s));
    QVERIFY(emptyTexts().contains(u"解決済みのクエストはありません。"_s));

    m_scene->useQuests(stateOf(Json::array(), Json::array({questJson(u"q-a"_s, 1)}),
                               Json::array({progressJson(u"q-a"_s, u"accepted"_s)})));
    QCOMPARE(topFrame(), frame);
    QVERIFY(body->findChild<QWidget*>(u"quest-progress-q-a"_s));
    QVERIFY(!emptyTexts().contains(u"受注済みのクエストはありません。"_s));
}

void TestQuestDialogs::statusOrderAndCards()
{
    const QuestStateModel state =
        stateOf(Json::array(), Json::array({questJson(u"q5"_s, 5), questJson(u"q0"_s, 0), questJson(u"q2"_s, 2)}),
                Json::array({progressJson(u"q5"_s, u"accepted"_s, {}, 2), progressJson(u"q0"_s, u"accepted"_s),
                             progressJson(u"q2"_s, u"accepted"_s, {u"kill"_s}, 3),
                             progressJson(u"q-lost"_s, u"completed"_s)}));
    // Builds the dialog straight from the kit and a state, so neither the scene nor the client's
    // quest state plays a part here.
    QuestStatusDialog dialog(m_scene->kit, {state});
    QStringList order;
    for (const QuestProgressModel& record : dialog.progressWithStatus(u"accepted"_s))
        order.append(record.questId);
    // Serials 5, 0 and 2 come out as 2, 5, 0: the status list follows the same rule as the board,
    // with unnumbered quests last.
    QCOMPARE(order, (QStringList{u"q2"_s, u"q5"_s, u"q0"_s}));

    auto texts = [&dialog](const QString& questId) {
        QStringList shown;
        for (auto* block : dialog.findChild<QWidget*>(u"quest-progress-"_s + questId)->findChildren<PlainTextBlock*>())
            shown.append(block->text());
        return shown;
    };
    // 進行項目 waits for a completed objective, whatever the counts.
    QVERIFY(texts(u"q5"_s).contains(u"討伐: スライム 2/3"_s));
    QVERIFY(!texts(u"q5"_s).join(u"\n"_s).contains(u"進行項目"_s));
    QVERIFY(texts(u"q2"_s).contains(u"進行項目: 1/1"_s));
    QVERIFY(dialog.findChild<CollapsibleTile*>(u"quest-progress-tile-q5"_s)->isExpanded());

    // q-lost is completed, so its card belongs to tab 1. It has progress but no definition: the
    // title and body fall back to fixed messages, while the count of 2 from the progress record is
    // still shown. Completed tiles start collapsed, accepted ones expanded.
    dialog.selectTab(1);
    auto* lost = dialog.findChild<CollapsibleTile*>(u"quest-progress-tile-q-lost"_s);
    QVERIFY(lost);
    QVERIFY(!lost->isExpanded());
    QCOMPARE(qobject_cast<StyledTextView*>(lost->title())->text(), u"クエスト情報を取得できません"_s);
    QCOMPARE(texts(u"q-lost"_s),
             (QStringList{u"このクエストの詳細を表示できません。"_s, u"解決回数 2"_s}));
}

// The selection is checked in the body, in the tab bar and in the visible list, since an update
// that rebuilt only some of them could leave the three disagreeing.
void TestQuestDialogs::statusTabSurvivesAChange()
{
    openStatus(stateOf(Json::array(), Json::array(), Json::array()));
    auto* body = qobject_cast<QuestStatusDialog*>(topFrame()->content());
    sendClick(body->tabBar()->tabButton(1));
    QCOMPARE(body->selectedTab(), 1);
    QVERIFY(body->findChild<QWidget*>(u"quest-tab-content-1"_s));
    m_scene->useQuests(stateOf(Json::array(), Json::array({questJson(u"q-a"_s, 1)}),
                               Json::array({progressJson(u"q-a"_s, u"completed"_s)})));
    QCOMPARE(body->selectedTab(), 1);
    QCOMPARE(body->tabBar()->selectedIndex(), 1);
    QVERIFY(body->findChild<QWidget*>(u"quest-progress-list-completed"_s)->isVisible());
}

void TestQuestDialogs::statusKeepsItsShapeAcrossAChange()
{
    Json quests = Json::array({questJson(u"q-a"_s, 1), questJson(u"q-b"_s, 2)});
    // Rewrites the description of both quests in the captured array before building each state, so
    // the calls differ just in the text and the count passed.
    const auto state = [&](const QString& description, std::int64_t count) {
        for (Json& quest : quests)
            quest["description"] = json::toJsonText(description);
        return stateOf(Json::array(), quests,
                       Json::array({progressJson(u"q-a"_s, u"accepted"_s, {}, count),
                                    progressJson(u"q-b"_s, u"accepted"_s, {}, count)}));
    };
    const QString longer = u"北の森で増えた魔物を退治してほしい。村の畑が荒らされて困っている。報酬は村長から渡される。"_s;
    openStatus(state(longer, 0));
    FramedDialog* frame = topFrame();
    QVERIFY(frame);
    // Returns the frame width, then the height of the first text block, the description, in q-a
    // and in q-b. The cards are looked up again on each call, so the measurement still works if an
    // update replaces them.
    const auto shape = [&] {
        QList<int> shown{frame->width()};
        for (const QString& id : {u"q-a"_s, u"q-b"_s})
            shown.append(frame->findChild<QWidget*>(u"quest-progress-"_s + id)->findChild<PlainTextBlock*>()->height());
        return shown;
    };
    // A description takes the lines it needs, before a change and after.
    const QList<int> opened = shape();
    auto* description = frame->findChild<QWidget*>(u"quest-progress-q-a"_s)->findChild<PlainTextBlock*>();
    // More than 1.5 line heights means the long description wrapped to at least two lines. Without
    // that, the comparisons below would hold even for a block stuck at one line.
    QVERIFY(opened[1] > 1.5 * QFontMetrics(description->font()).height());
    QCOMPARE(opened[1], description->heightForWidth(description->width()));
    m_scene->useQuests(state(longer, 1));
    // Delivers pending posted events, layout requests among them, so that the sizes are read after
    // the layout has caught up with the new state.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(shape(), opened);

    // A narrower state leaves the frame as wide as it was.
    m_scene->useQuests(state(u"短い。"_s, 1));
    QCoreApplication::sendPostedEvents();
    QCOMPARE(frame->width(), opened[0]);
}

void TestQuestDialogs::statusTileTakesKeysOnlyWithItsRing_data()
{
    QTest::addColumn<bool>("byTab"); // else a click through the view focused it
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("repeats"); // auto-repeats while held
    QTest::addColumn<int>("toggles");
    QTest::newRow("clicked: Space passes") << false << int(Qt::Key_Space) << 0 << 0;
    QTest::newRow("clicked: Enter passes") << false << int(Qt::Key_Return) << 0 << 0;
    QTest::newRow("clicked: a held Space passes") << false << int(Qt::Key_Space) << 8 << 0;
    QTest::newRow("Tab: Space") << true << int(Qt::Key_Space) << 0 << 1;
    QTest::newRow("Tab: Enter") << true << int(Qt::Key_Return) << 0 << 1;
    QTest::newRow("Tab: a held Space toggles once") << true << int(Qt::Key_Space) << 8 << 1;
    QTest::newRow("Tab: a held Enter toggles once") << true << int(Qt::Key_Return) << 8 << 1;
}

// A quest's tile opens and closes by the keyboard only while it shows its
// ring, and once however long the key is held.
void TestQuestDialogs::statusTileTakesKeysOnlyWithItsRing()
{
    QFETCH(bool, byTab);
    QFETCH(int, key);
    QFETCH(int, repeats);
    QFETCH(int, toggles);
    openStatus(stateOf(Json::array(), Json::array({questJson(u"q-a"_s, 1), questJson(u"q-b"_s, 2)}),
                       Json::array({progressJson(u"q-a"_s, u"accepted"_s), progressJson(u"q-b"_s, u"accepted"_s)})));
    // Qt gives keyboard focus within the active window, so the window must be active before the
    // focus checks and key presses mean anything.
    m_scene->window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_scene->window.get()));
    auto* tile = topFrame()->findChild<CollapsibleTile*>(u"quest-progress-tile-q-a"_s);
    QVERIFY(tile);
    QWidget* canvas = m_scene->view->canvas();
    WindowKeys keys(*m_scene->view);
    if (byTab) {
        // Tabs forward until the tile has the focus, at most 8 steps so that a tile left out of
        // the tab order ends the loop; the focus check below then fails.
        for (int step = 0; step < 8 && canvas->focusWidget() != tile; ++step)
            keys.click(Qt::Key_Tab);
    } else {
        const QPoint title = tile->mapTo(canvas, tile->titleRowRect().center());
        // The compound assignment moves the shared input time on by 10'000 and hands the new value
        // to the click as its time.
        clickThroughView(*m_scene->view, QPointF(title), directInputTime() += 10'000);
    }
    QVERIFY(tile->hasFocus());
    // Both routes give the tile the focus; only Tab also gives it the ring. That difference
    // decides whether the keys below act on it.
    QCOMPARE(showsFocusRing(tile), byTab);

    const bool expanded = tile->isExpanded();
    QSignalSpy toggled(tile, &CollapsibleTile::expandedChanged);
    if (repeats > 0)
        keys.hold(Qt::Key(key), repeats);
    else
        keys.click(Qt::Key(key));
    // The count is needed besides the final state: two toggles from a held key would leave the
    // tile as it began and look like none.
    QCOMPARE(toggled.count(), toggles);
    QCOMPARE(tile->isExpanded(), toggles == 1 ? !expanded : expanded);
}

// Events are drained, the scene's clock moves one second, and events are drained again, so
// whatever is timed by that clock can advance before the capture. A failing check returns from
// this helper alone; the caller goes on to its next step.
void TestQuestDialogs::picture(const QString& name)
{
    GameSessionFixture::drainEvents();
    m_scene->clock.advance(std::chrono::seconds(1));
    GameSessionFixture::drainEvents();
    QVERIFY(!savePagePicture(m_scene->view, name).isEmpty());
    OV_VERIFY_PAINTED(grabCanvas(m_scene->view));
    OV_VERIFY_TEXTS_FIT(m_scene->view);
    OV_VERIFY_WRAPS_BALANCED(m_scene->view);
}

void TestQuestDialogs::windowPictures()
{
    struct Case {
        QString name;
        QString activity;
        QStringList lines;
        bool shop;
    };
    // Covers a window with no lines, one with a 300-character first line followed by a second, and
    // a shop. The shop case stays last because its shop is written to the client and not removed,
    // so a case after it would see it too.
    const QList<Case> cases{
        {u"quest-npc-window-quiet"_s, u"dialogue"_s, {}, false},
        {u"quest-npc-window-paging"_s, u"dialogue"_s,
         {QString(300, u'長') + u"。"_s, u"二つ目。"_s}, false},
        {u"quest-npc-window-shop"_s, u"shop"_s, {u"いらっしゃい。装備の修理も承ります。"_s}, true},
    };
    for (const Case& c : cases) {
        if (c.shop) {
            ShopModel shop;
            shop.kind = u"equipment"_s;
            shop.buyProducts.append(ShopProductModel{});
            GameClientProbe::shop(*m_scene->client) = shop;
        }
        NPCModel npc = guide();
        // A 60-character name puts the name's layout under the same text checks as the dialogue.
        npc.name = QString(60, u'名');
        npc.dialogue = c.lines;
        m_scene->enter(u"room"_s, npc, c.activity);
        QWidget* window = m_scene->scene->buildNpcMessageWindow();
        window->setParent(m_scene->page);
        // The scene pane of a 1280-wide screen, left of the chat pane.
        const QSize pane(1280 * 7 / 11 - 2, 720);
        // The pane works out to 812 by 720: 1280 * 7 / 11 is 814 in integer division, less 2. The
        // shop flag takes part in the choice of rectangle.
        window->setGeometry(npcMessageWindowRect(pane, c.shop));
        // setParent hides a widget, so it has to be shown again before it can appear in the
        // picture.
        window->show();
        picture(c.name);
        // The page is now the window's parent and would keep it until the harness goes, so it is
        // deleted here to stay out of the next case's picture.
        delete window;
    }
}

// Each route is removed before the next dialog opens, so a picture holds one dialog only. The two
// status pictures share one dialog, switched by a click on its second tab. The last dialog is left
// to the harness's teardown.
void TestQuestDialogs::dialogPictures()
{
    Json available = Json::array();
    for (int i = 1; i <= 5; ++i) {
        Json quest = questJson(u"q"_s + QString::number(i), i);
        // One quest among the five gets an 80-character name, to check that a long title fits on
        // the board beside short ones.
        if (i == 2)
            quest["name"] = json::toJsonText(QString(80, u'長'));
        available.push_back(quest);
    }
    Json accepted = questJson(u"q-r"_s, 7);
    m_scene->useQuests(stateOf(available, Json::array({accepted, questJson(u"q-c"_s, 3)}),
                               Json::array({progressJson(u"q-r"_s, u"accepted"_s, {}, 1),
                                            progressJson(u"q-c"_s, u"completed"_s, {u"kill"_s}, 3)})));
    m_scene->enter(kRoom, guide());

    m_scene->scene->showQuestBoardDialog(guide(), kRoom);
    picture(u"quest-board"_s);
    removeGameDialogRoute(m_scene->topDialog());

    m_scene->scene->showQuestOfferDialog(QuestDefinitionModel::fromJson(available[0]));
    picture(u"quest-offer"_s);
    removeGameDialogRoute(m_scene->topDialog());

    m_scene->scene->showQuestOfferDialog(QuestDefinitionModel::fromJson(accepted), true);
    picture(u"quest-offer-accepted"_s);
    removeGameDialogRoute(m_scene->topDialog());

    m_scene->scene->showQuestDialog();
    picture(u"quest-status-accepted"_s);
    sendClick(qobject_cast<QuestStatusDialog*>(topFrame()->content())->tabBar()->tabButton(1));
    picture(u"quest-status-completed"_s);
    removeGameDialogRoute(m_scene->topDialog());

    m_scene->useQuests(stateOf(Json::array(), Json::array(), Json::array()));
    m_scene->scene->showQuestBoardDialog(guide(), kRoom);
    picture(u"quest-board-empty"_s);
}

// The test class has Q_OBJECT inside a .cpp, so its generated moc code must be included here,
// after the class definition.
QTEST_MAIN(TestQuestDialogs)
#include "tst_quest_dialogs.moc"
