/*
 * Presses the controls of the battle-logic set list and the rule editor and checks both what they
 * show and which JSON frames go out. A test builds its own BattleLogicHarness, prepares the
 * client's character, shows the page, opens the list or the editor and then acts by object name.
 * Sent commands are read back in order with nextFrame(), and nextFrameIsMarker() closes a sequence
 * by showing that nothing else was sent before it. Server answers are played in with
 * deliverEvent() followed by settle(). Rules made by logicSetWith() carry their starting index as
 * condition value, so the values tell which rule stands where after an edit.
 */
#include "battle_logic_harness.h"
#include "features/game/application/game_client_payload.h"
#include "features/home/presentation/battle_logic/battle_logic_controls.h"
#include "features/home/presentation/battle_logic/battle_logic_edits.h"
#include "features/home/presentation/battle_logic/battle_logic_value_inputs.h"
#include "features/home/presentation/kit/collapsible_tile.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/kit_button.h"
#include "features/home/presentation/kit/one_line_text.h"
#include "features/home/presentation/kit/rich_image_button.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace ov;
using namespace ov::test;
using namespace Qt::StringLiterals;

namespace {

// Finds cards by their object name and cuts the prefix, so "battle-logic-entry-l-2" gives "l-2".
// The ids come in the order of the widget tree, which the tests compare too. isVisibleTo(dialog)
// leaves out cards hidden inside the dialog without asking whether the dialog itself is on screen.
QStringList cardIds(QWidget* dialog)
{
    QStringList ids;
    const QString prefix = u"battle-logic-entry-"_s;
    for (QWidget* widget : dialog->findChildren<QWidget*>()) {
        if (widget->objectName().startsWith(prefix) && widget->isVisibleTo(dialog))
            ids.append(widget->objectName().mid(prefix.size()));
    }
    return ids;
}

// The set that is shown as in use.
QString shownInUse(QWidget* dialog)
{
    // The ids of the selected radios are joined, not just the first one taken: two selected at
    // once would give "l-1l-2" and match no single id, and none selected gives an empty string.
    QString inUse;
    for (auto* radio : dialog->findChildren<LogicRadio*>()) {
        if (radio->isSelected())
            inUse += radio->objectName().mid(QStringView(u"battle-logic-select-").size());
    }
    return inUse;
}

// Builds the payload of a logic event: the complete list under "battle_logics" and the set whose
// id equals `inUse` under "battle_logic". When no id matches, "battle_logic" is left out.
Json setsPayload(const QList<BattleLogicModel>& sets, const QString& inUse)
{
    Json payload = Json::object();
    Json list = Json::array();
    for (const BattleLogicModel& set : sets) {
        list.push_back(set.toJson());
        if (set.logicId == inUse)
            payload["battle_logic"] = set.toJson();
    }
    payload["battle_logics"] = list;
    return payload;
}

// The sets have 1, 2 and 3 rules. The tests that load them count on l-1, the first, being the set
// in use.
QList<BattleLogicModel> threeSets()
{
    return {logicSetWith(u"l-1"_s, 1), logicSetWith(u"l-2"_s, 2), logicSetWith(u"l-3"_s, 3)};
}

// The editor over the page, its one rule (written as `rule`) opened.
bool openWithOneRule(BattleLogicHarness& harness, const char* rule)
{
    // The set starts with no rules and gets the parsed one, so the rule stands at index 0 and its
    // controls are named "battle-logic-rule-0-...". The rule is expanded only if the editor did
    // open.
    BattleLogicModel set = logicSetWith(u"l-1"_s, 0);
    set.rules = {ruleFrom(rule)};
    harness.useSets({set});
    harness.show();
    return harness.openEditor(u"l-1"_s) && harness.expand(0);
}

// False for a disabled button and also for a key under which no KitButton is found.
bool buttonEnabled(BattleLogicHarness& harness, const QString& key)
{
    auto* button = harness.inDialog<KitButton>(key);
    return button && button->isButtonEnabled();
}

} // namespace

// The set list and the editor over a live session: what they show, and the
// commands they send, read from the frames the server gets.
class TestBattleLogicDialogs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the first test, so the theme is set before a harness builds
    // its widgets.
    void initTestCase() { applyAppTheme(*qApp); }
    void listWithoutASetListShowsTheSetInUse();
    // Qt Test calls a slot ending in _data first and then runs the slot of the same name once for
    // each row it added.
    void addAndDuplicate_data();
    void addAndDuplicate();
    void duringABattle();
    void choosingASet();
    void aRefusedChoiceShowsTheSessionsSelection();
    void aDoublePressSendsOnce_data();
    void aDoublePressSendsOnce();
    void aDoubleClickChangesOneRule_data();
    void aDoubleClickChangesOneRule();
    void followsTheSessionWhileOpen();
    void keepsTheOpenedSetsWithoutACharacter();
    void nothingWithoutACharacter();

    void editorOpensTheCurrentSetForAnUnknownId();
    void sixteenRulesHideTheAddButton();
    void arrows_data();
    void arrows();
    void movingARuleTakesItsCardAlong();
    void deletedRulesAreNotSentOnBack();
    void savesAnEmptyRuleList();
    void theNameIsRequiredAndTrimmed();
    void savedRulesAreTheWrittenRules();
    void anUnsentSaveKeepsTheEdits();
    void deletingTheSet();
    void valueInputsWriteTheCondition();
    void tabReadsARuleLineByLine();
    void theEditorKeepsWhatItWasOpenedWith();
    void badInputFromTheServer();
    void theHoverFollowsWhatMovesUnderAStillPointer();
};

// With an empty set list the dialog still has one card, under the id "character" instead of a set
// id. It is counted as one set, marked as in use and has no rules.
void TestBattleLogicDialogs::listWithoutASetListShowsTheSetInUse()
{
    BattleLogicHarness harness;
    harness.useSets({});
    harness.show();
    QVERIFY(harness.openList());
    QCOMPARE(cardIds(harness.topDialog()), QStringList{u"character"_s});
    QVERIFY(harness.inDialog(u"battle-logic-in-use-character"_s));
    QCOMPARE(harness.textOf(u"battle-logic-count"_s), u"1件"_s);
    QCOMPARE(harness.textOf(u"battle-logic-hint"_s),
             u"登録済みのロジックセットを選択し、タップすると詳細を確認できます。"_s);
    auto* subtitle = harness.inDialog<OneLineText>(u"battle-logic-rule-count-character"_s);
    QVERIFY(subtitle);
    QCOMPARE(subtitle->text(), u"ロジック 0件"_s);
}

// The two rows stand on either side of the limit: with 3 sets another can be made, with 4 it
// can't.
void TestBattleLogicDialogs::addAndDuplicate_data()
{
    QTest::addColumn<int>("sets");
    QTest::addColumn<bool>("available");
    QTest::newRow("3 sets") << 3 << true;
    QTest::newRow("4 sets") << 4 << false;
}

// Checks both ways of making a set against the limit, and the frames they send when there is room.
void TestBattleLogicDialogs::addAndDuplicate()
{
    QFETCH(int, sets);
    QFETCH(bool, available);
    BattleLogicHarness harness;
    QStringList ids;
    for (int i = 1; i <= sets; ++i)
        ids.append(u"l-"_s + QString::number(i));
    harness.useSetIds(ids);
    harness.show();
    QVERIFY(harness.openList());
    QCOMPARE(harness.textOf(u"battle-logic-count"_s), QString::number(sets) + u"件"_s);
    // At the limit the add button is gone from the dialog, while the duplicate buttons below stay
    // on their cards and are disabled.
    QCOMPARE(harness.inDialog(u"battle-logic-add"_s) != nullptr, available);
    for (const QString& id : ids)
        QCOMPARE(buttonEnabled(harness, u"battle-logic-duplicate-"_s + id), available);
    // At the limit there is nothing left to press.
    if (!available)
        return;

    QVERIFY(harness.pressInDialog(u"battle-logic-add"_s));
    // An empty payload asks for a new set; a duplicate differs only by naming its source in
    // source_logic_id.
    QCOMPARE(harness.fixture.nextFrame(), uR"({"type":"logic.create","payload":{}})"_s);
    QVERIFY(harness.pressInDialog(u"battle-logic-duplicate-l-2"_s));
    QCOMPARE(harness.fixture.nextFrame(), uR"({"type":"logic.create","payload":{"source_logic_id":"l-2"}})"_s);
    // No server event was delivered between the two presses, yet both commands went out, one frame
    // for each press.
    QVERIFY(harness.fixture.nextFrameIsMarker(*harness.client));
}

// A battle blocks only the switch to another set. Duplicating, adding and opening a set's editor
// go on working.
void TestBattleLogicDialogs::duringABattle()
{
    BattleLogicHarness harness;
    harness.useSets(threeSets());
    harness.startBattle();
    harness.show();
    QVERIFY(harness.openList());
    QCOMPARE(harness.textOf(u"battle-logic-hint"_s), u"戦闘中は切り替えできません"_s);
    for (const QString& id : {u"l-1"_s, u"l-2"_s, u"l-3"_s})
        QVERIFY(!harness.inDialog(u"battle-logic-select-"_s + id)->isEnabled());
    // The press reports failure on a disabled radio, and the selection stays on l-1. The first
    // frame read below is the duplicate command, so this press sent nothing.
    QVERIFY(!harness.pressInDialog(u"battle-logic-select-l-2"_s));
    QCOMPARE(shownInUse(harness.topDialog()), u"l-1"_s);

    QVERIFY(harness.pressInDialog(u"battle-logic-duplicate-l-3"_s));
    QCOMPARE(harness.fixture.nextFrame(), uR"({"type":"logic.create","payload":{"source_logic_id":"l-3"}})"_s);
    QVERIFY(harness.pressInDialog(u"battle-logic-add"_s));
    QCOMPARE(harness.fixture.nextFrame(), uR"({"type":"logic.create","payload":{}})"_s);
    QVERIFY(harness.fixture.nextFrameIsMarker(*harness.client));

    // A card still opens its set.
    QWidget* card = harness.inDialog(u"battle-logic-entry-l-2"_s);
    sendClickAt(card, QPoint(card->width() / 2, card->height() / 2));
    harness.settle();
    // The editor opens on top of the list, which stays open beneath it.
    QCOMPARE(harness.openDialogs(), 2);
    QVERIFY(harness.editor());
    QCOMPARE(harness.editor()->name(), u"セット l-2"_s);
}

// Follows a choice through its stages: pressing the set in use, choosing another, showing it
// before the answer, and taking over what the server then says.
void TestBattleLogicDialogs::choosingASet()
{
    BattleLogicHarness harness;
    harness.useSets(threeSets());
    harness.show();
    QVERIFY(harness.openList());
    QCOMPARE(shownInUse(harness.topDialog()), u"l-1"_s);
    QVERIFY(harness.inDialog(u"battle-logic-in-use-l-1"_s));

    // The set in use: nothing to send.
    QVERIFY(harness.pressInDialog(u"battle-logic-select-l-1"_s));
    QVERIFY(harness.fixture.nextFrameIsMarker(*harness.client));

    QVERIFY(harness.pressInDialog(u"battle-logic-select-l-2"_s));
    QCOMPARE(harness.fixture.nextFrame(), uR"({"type":"logic.select","payload":{"logic_id":"l-2"}})"_s);
    // Shown as chosen before the server answers.
    QCOMPARE(shownInUse(harness.topDialog()), u"l-2"_s);
    QVERIFY(harness.inDialog(u"battle-logic-in-use-l-2"_s));
    // The mark moves with the choice: l-2 gets it and l-1 loses it, so two cards are not marked at
    // once.
    QVERIFY(!harness.inDialog(u"battle-logic-in-use-l-1"_s));
    // A refresh while the command is still unanswered must not throw the selection back to l-1.
    harness.changed();
    QCOMPARE(shownInUse(harness.topDialog()), u"l-2"_s);

    // The server put another set in use: its word wins.
    QVERIFY(harness.fixture.deliverEvent(*harness.client, u"logic.selected"_s, setsPayload(threeSets(), u"l-3"_s)));
    harness.settle();
    QCOMPARE(shownInUse(harness.topDialog()), u"l-3"_s);
    // The event updates the open list in place; it neither closes it nor opens another dialog.
    QCOMPARE(harness.openDialogs(), 1);
}

// With 0 CP the command isn't sent. The radio can still be pressed, but after the next refresh the
// list shows l-1 again, the set the session has in use.
void TestBattleLogicDialogs::aRefusedChoiceShowsTheSessionsSelection()
{
    BattleLogicHarness harness;
    harness.useSets(threeSets());
    harness.character().cp = 0;
    harness.show();
    QVERIFY(harness.openList());
    QVERIFY(harness.pressInDialog(u"battle-logic-select-l-2"_s));
    harness.changed();
    QCOMPARE(shownInUse(harness.topDialog()), u"l-1"_s);
    QVERIFY(harness.fixture.nextFrameIsMarker(*harness.client));
}

// The rows use l-2 and l-3 because l-1 is in use: choosing it would send nothing, and the test
// expects exactly one frame.
void TestBattleLogicDialogs::aDoublePressSendsOnce_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("sent");
    QTest::newRow("複製") << u"battle-logic-duplicate-l-2"_s
                          << uR"({"type":"logic.create","payload":{"source_logic_id":"l-2"}})"_s;
    QTest::newRow("追加") << u"battle-logic-add"_s << uR"({"type":"logic.create","payload":{}})"_s;
    QTest::newRow("radio") << u"battle-logic-select-l-3"_s << uR"({"type":"logic.select","payload":{"logic_id":"l-3"}})"_s;
}

// The radio and 複製 sit in a card whose tap opens the set's editor: the
// second press on the control, held while its command is out, opens nothing.
void TestBattleLogicDialogs::aDoublePressSendsOnce()
{
    QFETCH(QString, key);
    QFETCH(QString, sent);
    BattleLogicHarness harness;
    harness.useSets(threeSets());
    harness.show();
    QVERIFY(harness.openList());
    harness.doublePress(key);
    QCOMPARE(harness.fixture.nextFrame(), sent);
    // The marker directly after the one command shows that the second press sent nothing.
    QVERIFY(harness.fixture.nextFrameIsMarker(*harness.client));
    // One dialog and no editor: the second press didn't fall through to the card either.
    QCOMPARE(harness.openDialogs(), 1);
    QVERIFY(!harness.editor());
}

// 削除, ↑ and ↓ of a rule are keyed by its place: the rule that moves into
// that place under the pointer is another rule, and a double click changes
// one rule only.
void TestBattleLogicDialogs::aDoubleClickChangesOneRule_data()
{
    // The rules start as 0, 1, 2. Deleting the first leaves 1, 2, and a second delete at the same
    // place would leave only 2. Moving the second up gives 1, 0, 2, and a second ↑ at that place
    // would swap them back to 0, 1, 2. The row for ↓ works the same way.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QList<int>>("rules"); // the rules' values after, in order
    QTest::newRow("削除 of the first") << u"battle-logic-rule-0-delete"_s << QList<int>{1, 2};
    QTest::newRow("↑ of the second") << u"battle-logic-rule-1-up"_s << QList<int>{1, 0, 2};
    QTest::newRow("↓ of the first") << u"battle-logic-rule-0-down"_s << QList<int>{1, 0, 2};
}

// Presses twice at a control named by place, then reads the rules from the editor instead of the
// cards, so the check is on the data that would be saved.
void TestBattleLogicDialogs::aDoubleClickChangesOneRule()
{
    QFETCH(QString, key);
    QFETCH(QList<int>, rules);
    BattleLogicHarness harness;
    harness.useSets({logicSetWith(u"l-1"_s, 3)});
    harness.show();
    QVERIFY(harness.openEditor(u"l-1"_s));
    harness.doublePress(key);
    QList<int> shown;
    for (const BattleLogicRuleModel& rule : harness.editor()->rules())
        shown.append(int(rule.condition.value));
    QCOMPARE(shown, rules);
    // Deleting and moving change only the editor's own rules; nothing is sent before saving.
    QVERIFY(harness.fixture.nextFrameIsMarker(*harness.client));
}

// An event that arrives while the list is open must bring the new card, the new count and the new
// limits without the list being reopened.
void TestBattleLogicDialogs::followsTheSessionWhileOpen()
{
    BattleLogicHarness harness;
    harness.useSets(threeSets());
    harness.show();
    QVERIFY(harness.openList());
    QList<BattleLogicModel> four = threeSets();
    four.append(logicSetWith(u"l-new"_s, 5, u"新しいセット"_s));
    // The event carries the complete list of four, not just the new set, and leaves l-1 in use.
    QVERIFY(harness.fixture.deliverEvent(*harness.client, u"logic.created"_s, setsPayload(four, u"l-1"_s)));
    harness.settle();
    QCOMPARE(harness.openDialogs(), 1);
    QCOMPARE(cardIds(harness.topDialog()), (QStringList{u"l-1"_s, u"l-2"_s, u"l-3"_s, u"l-new"_s}));
    QCOMPARE(harness.textOf(u"battle-logic-count"_s), u"4件"_s);
    // The fourth set reaches the limit, so the add button goes away and duplicating is disabled in
    // the list that is already open.
    QVERIFY(!harness.inDialog(u"battle-logic-add"_s));
    QVERIFY(!buttonEnabled(harness, u"battle-logic-duplicate-l-1"_s));
}

// Losing the character while the list is open leaves the cards and the selection as they were last
// shown. Opening a set from them is refused.
void TestBattleLogicDialogs::keepsTheOpenedSetsWithoutACharacter()
{
    BattleLogicHarness harness;
    harness.useSets(threeSets());
    harness.show();
    QVERIFY(harness.openList());
    // The character is taken straight out of the client, so the refresh has to follow by hand for
    // the list to notice.
    GameClientProbe::character(*harness.client).reset();
    harness.changed();
    QCOMPARE(harness.openDialogs(), 1);
    QCOMPARE(cardIds(harness.topDialog()), (QStringList{u"l-1"_s, u"l-2"_s, u"l-3"_s}));
    QCOMPARE(shownInUse(harness.topDialog()), u"l-1"_s);
    // Without a character no editor opens.
    QWidget* card = harness.inDialog(u"battle-logic-entry-l-2"_s);
    sendClickAt(card, QPoint(card->width() / 2, card->height() / 2));
    harness.settle();
    QCOMPARE(harness.openDialogs(), 1);
}

// The character is dropped after the page is shown and before anything is opened, so both dialogs
// have to refuse at the moment they are asked.
void TestBattleLogicDialogs::nothingWithoutACharacter()
{
    BattleLogicHarness harness;
    harness.show();
    GameClientProbe::character(*harness.client).reset();
    QVERIFY(!harness.openList());
    QCOMPARE(harness.openDialogs(), 0);
    QVERIFY(!harness.openEditor(u"l-1"_s));
    // A refused editor still reports its result once, so a caller isn't left waiting.
    QCOMPARE(harness.editorResults, 1);
}

// An id that isn't among the sets opens the set in use, here l-1, instead of failing.
void TestBattleLogicDialogs::editorOpensTheCurrentSetForAnUnknownId()
{
    BattleLogicHarness harness;
    harness.useSets(threeSets());
    harness.show();
    QVERIFY(harness.openEditor(u"l-gone"_s));
    QCOMPARE(harness.editor()->name(), u"セット l-1"_s);
    auto* field = harness.inDialog<QLineEdit>(u"battle-logic-name-input"_s);
    QVERIFY(field);
    QCOMPARE(field->text(), u"セット l-1"_s);
    // Deleting is allowed because there are three sets; with a single set the button is disabled.
    QVERIFY(buttonEnabled(harness, u"battle-logic-delete"_s));
}

// Sixteen is the limit for adding rules. Deleting one makes room again, and adding one reaches the
// limit once more.
void TestBattleLogicDialogs::sixteenRulesHideTheAddButton()
{
    BattleLogicHarness harness;
    harness.useSets({logicSetWith(u"l-1"_s, 16)});
    harness.show();
    QVERIFY(harness.openEditor(u"l-1"_s));
    // Unlike the add button of the set list, this one stays in the dialog and is hidden, so the
    // check is on isVisible() and not on whether it is found.
    QVERIFY(!harness.inDialog(u"battle-logic-add-rule"_s)->isVisible());
    // Indexes start at 0, so the sixteenth rule is rule 15.
    QVERIFY(harness.pressInDialog(u"battle-logic-rule-15-delete"_s));
    QCOMPARE(harness.editor()->rules().size(), 15);
    QVERIFY(harness.inDialog(u"battle-logic-add-rule"_s)->isVisible());
    // An added rule comes open.
    QVERIFY(harness.pressInDialog(u"battle-logic-add-rule"_s));
    QCOMPARE(harness.editor()->rules().size(), 16);
    QVERIFY(harness.inDialog<CollapsibleTile>(u"battle-logic-rule-tile-15"_s)->isExpanded());
    // The rule before the new one stays closed: adding opens the added card only.
    QVERIFY(!harness.inDialog<CollapsibleTile>(u"battle-logic-rule-tile-14"_s)->isExpanded());
    // A new rule starts with the basic attack as its action.
    QCOMPARE(harness.shownIn(u"battle-logic-rule-15-action"_s), u"basic_attack"_s);
    QVERIFY(!harness.inDialog(u"battle-logic-add-rule"_s)->isVisible());
}

// ↑ is off for index 0 and ↓ is off for the last index, so a single rule, being both first and
// last, has neither.
void TestBattleLogicDialogs::arrows_data()
{
    QTest::addColumn<int>("rules");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("up");
    QTest::addColumn<bool>("down");
    QTest::newRow("a single rule") << 1 << 0 << false << false;
    QTest::newRow("the first") << 3 << 0 << false << true;
    QTest::newRow("the middle") << 3 << 1 << true << true;
    QTest::newRow("the last") << 3 << 2 << true << false;
}

// Reads the state of the buttons of one rule; the names are built from its index, such as
// "battle-logic-rule-2-up".
void TestBattleLogicDialogs::arrows()
{
    QFETCH(int, rules);
    QFETCH(int, index);
    QFETCH(bool, up);
    QFETCH(bool, down);
    BattleLogicHarness harness;
    harness.useSets({logicSetWith(u"l-1"_s, rules)});
    harness.show();
    QVERIFY(harness.openEditor(u"l-1"_s));
    const QString prefix = u"battle-logic-rule-"_s + QString::number(index);
    QCOMPARE(buttonEnabled(harness, prefix + u"-up"_s), up);
    QCOMPARE(buttonEnabled(harness, prefix + u"-down"_s), down);
    // Deleting doesn't depend on the place and is allowed for a single rule too, since a set may
    // be saved with no rules.
    QVERIFY(buttonEnabled(harness, prefix + u"-delete"_s));
    QCOMPARE(harness.inDialog(prefix + u"-delete"_s)->toolTip(), u"削除"_s);
    QCOMPARE(harness.inDialog(prefix + u"-up"_s)->toolTip(), u"上へ"_s);
    QCOMPARE(harness.inDialog(prefix + u"-down"_s)->toolTip(), u"下へ"_s);
}

// A rule has two identities: its key, which stays with it when it moves, and its index, from which
// the names of its controls are made. The expanded state has to go with the key.
void TestBattleLogicDialogs::movingARuleTakesItsCardAlong()
{
    BattleLogicHarness harness;
    harness.useSets({logicSetWith(u"l-1"_s, 3)});
    harness.show();
    QVERIFY(harness.openEditor(u"l-1"_s));
    QVERIFY(harness.expand(1));
    // The key is taken before the move, because index 1 belongs to another rule afterwards.
    const QString movedKey = harness.editor()->ruleKeys()[1];
    QVERIFY(harness.pressInDialog(u"battle-logic-rule-1-up"_s));
    QCOMPARE(harness.editor()->rules()[0].condition.value, 1);
    QCOMPARE(harness.editor()->ruleKeys()[0], movedKey);
    // The title comes from the place, counted from 1: the rule that was second is now 優先度 1.
    QCOMPARE(harness.textOf(u"battle-logic-rule-0-title"_s), u"優先度 1"_s);
    QVERIFY(harness.inDialog<CollapsibleTile>(u"battle-logic-rule-tile-0"_s)->isExpanded());
    QVERIFY(!harness.inDialog<CollapsibleTile>(u"battle-logic-rule-tile-1"_s)->isExpanded());
    QVERIFY(harness.editor()->isRuleExpanded(movedKey));
    // Its controls follow its place.
    QVERIFY(harness.inDialog(u"battle-logic-rule-0-condition-column"_s));
    QVERIFY(!buttonEnabled(harness, u"battle-logic-rule-0-up"_s));
    // The former first rule is now in the middle, so its ↑, off before the move, must be on.
    QVERIFY(buttonEnabled(harness, u"battle-logic-rule-1-up"_s));
    QVERIFY(harness.fixture.nextFrameIsMarker(*harness.client));
}

// Going back drops the edits without asking.
void TestBattleLogicDialogs::deletedRulesAreNotSentOnBack()
{
    BattleLogicHarness harness;
    harness.useSets({logicSetWith(u"l-1"_s, 2)});
    harness.show();
    QVERIFY(harness.openEditor(u"l-1"_s));
    QVERIFY(harness.pressInDialog(u"battle-logic-rule-0-delete"_s));
    QCOMPARE(harness.editor()->rules().size(), 1);
    QCOMPARE(harness.openDialogs(), 1); // no confirmation
    QVERIFY(harness.pressInDialog(u"battle-logic-back"_s));
    QCOMPARE(harness.openDialogs(), 0);
    // Leaving by back reports a result too, but with no saved set in it.
    QCOMPARE(harness.editorResults, 1);
    QVERIFY(!harness.saved);
    QVERIFY(harness.fixture.nextFrameIsMarker(*harness.client));
    // The character still has both rules, because the editor works on a copy of its own.
    QCOMPARE(harness.character().battleLogic.rules.size(), 2);
}

void TestBattleLogicDialogs::savesAnEmptyRuleList()
{
    BattleLogicHarness harness;
    harness.useSets({logicSetWith(u"l-1"_s, 2)});
    harness.show();
    QVERIFY(harness.openEditor(u"l-1"_s));
    // The last rule is deleted first: after deleting rule 0 the other would move to index 0 and no
    // rule 1 would be left to press.
    QVERIFY(harness.pressInDialog(u"battle-logic-rule-1-delete"_s));
    QVERIFY(harness.pressInDialog(u"battle-logic-rule-0-delete"_s));
    QVERIFY(harness.pressInDialog(u"battle-logic-save"_s));
    const Json frame = harness.fixture.nextFrameJson();
    QCOMPARE(frame.at("type").get<std::string>(), "logic.update");
    // An empty rule list is sent as an empty array; the field isn't left out.
    QCOMPARE(jsonText(frame.at("payload").at("rules")), u"[]"_s);
    QCOMPARE(frame.at("payload").at("expected_version").get<std::int64_t>(), 3);
    // The editor closes as soon as the command is out, without waiting for an answer: no event is
    // delivered here.
    QCOMPARE(harness.openDialogs(), 0);
    QVERIFY(harness.saved);
    QVERIFY(harness.saved->rules.isEmpty());
}

void TestBattleLogicDialogs::theNameIsRequiredAndTrimmed()
{
    BattleLogicHarness harness;
    harness.useSets({logicSetWith(u"l-1"_s, 1)});
    harness.show();
    QVERIFY(harness.openEditor(u"l-1"_s));
    auto* field = harness.inDialog<QLineEdit>(u"battle-logic-name-input"_s);
    // Plain spaces and the ideographic space U+3000 both count as blank, so this name is empty
    // after trimming, and nothing is sent.
    field->setText(u" \u3000 "_s);
    QVERIFY(harness.pressInDialog(u"battle-logic-save"_s));
    QCOMPARE(harness.textOf(u"battle-logic-error"_s), u"ロジックセット名を入力してください"_s);
    QVERIFY(harness.inDialog(u"battle-logic-error"_s)->isVisible());
    QVERIFY(harness.fixture.nextFrameIsMarker(*harness.client));
    QCOMPARE(harness.openDialogs(), 1);

    // Typing leaves the message; the name goes out trimmed.
    field->setText(u"\u3000守り "_s);
    // The message is still there although the name is valid by now; typing alone doesn't clear it.
    QCOMPARE(harness.textOf(u"battle-logic-error"_s), u"ロジックセット名を入力してください"_s);
    QVERIFY(harness.pressInDialog(u"battle-logic-save"_s));
    QCOMPARE(harness.fixture.nextFrameJson().at("payload").at("name").get<std::string>(), "守り");
    // The set handed back to the caller has the trimmed name as well, the same as in the frame.
    QCOMPARE(harness.saved->name, u"守り"_s);
}

// Checks that showing a rule never rewrites it. Unknown values appear as defaults in the
// dropdowns, but saving sends the stored rule, changed only where the user made a choice.
void TestBattleLogicDialogs::savedRulesAreTheWrittenRules()
{
    BattleLogicHarness harness;
    BattleLogicModel set = logicSetWith(u"l-1"_s, 0);
    // Values outside the tables are shown by their defaults and kept.
    set.rules = {
        ruleFrom(R"({"enabled":false,"target_policy":"lowest_cp_ally","activation_timing":"probability_50",)"
                 R"("condition":{"type":"self_cp_ratio_at_most","value":30},)"
                 R"("action":{"action_id":"magic","action_name":"魔法","ability_id":"fire","target_policy":"enemy",)"
                 R"("power_rate":120,"interval_ms":500,"cp_cost":4}})"),
        ruleFrom(R"({"target_policy":"moon","activation_timing":"full_moon",)"
                 R"("condition":{"type":"weather","comparison":"wet","value":9223372036854775807,"status":"rain"},)"
                 R"("action":{"action_id":"dance","action_name":"踊る","target_policy":"stars","power_rate":1}})"),
        ruleFrom(R"({"condition":{"type":"item_count","comparison":"at_least","value":2,"item_id":"herb"},)"
                 R"("action":{"action_id":"use_item","action_name":"アイテムを使う","item_id":"salve"}})"),
    };
    // The fallback action has unknown values too, so it is shown by its defaults and must go back
    // as it came.
    set.fallbackAction = BattleLogicActionModel::fromJson(parseJson(R"({"action_id":"sing","target_policy":"x"})"));
    harness.useSets({set, logicSetWith(u"l-2"_s, 0)});
    harness.show();
    QVERIFY(harness.openEditor(u"l-1"_s));
    for (int i = 0; i < 3; ++i)
        QVERIFY(harness.expand(i));
    // The first rule's condition type has no comparison of its own; it is shown as self_cp with
    // "below".
    QCOMPARE(harness.shownIn(u"battle-logic-rule-0-condition"_s), u"self_cp"_s);
    QCOMPARE(harness.shownIn(u"battle-logic-rule-0-comparison"_s), u"below"_s);
    // Every choice of the second rule is unknown, so each dropdown falls back to its own default:
    // always for the condition and the timing, basic_attack for the action, current_target for the
    // target.
    QCOMPARE(harness.shownIn(u"battle-logic-rule-1-condition"_s), u"always"_s);
    QCOMPARE(harness.shownIn(u"battle-logic-rule-1-action"_s), u"basic_attack"_s);
    QCOMPARE(harness.shownIn(u"battle-logic-rule-1-activation"_s), u"always"_s);
    QCOMPARE(harness.shownIn(u"battle-logic-rule-1-target"_s), u"current_target"_s);
    QCOMPARE(harness.shownIn(u"battle-logic-fallback-action"_s), u"basic_attack"_s);
    QCOMPARE(harness.shownIn(u"battle-logic-fallback-target"_s), u"current_target"_s);
    QCOMPARE(harness.textOf(u"battle-logic-rule-0-state"_s), u"無効"_s);

    // Two edits: rule 3's action and rule 1's switch.
    QVERIFY(harness.choose(u"battle-logic-rule-2-action"_s, u"wait"_s));
    QVERIFY(harness.pressInDialog(u"battle-logic-rule-0-enabled"_s));
    QCOMPARE(harness.textOf(u"battle-logic-rule-0-state"_s), u"有効"_s);
    QVERIFY(harness.pressInDialog(u"battle-logic-save"_s));

    // The expected rules start from the loaded models, not from the dropdowns, and get just the
    // two edits made above.
    QList<BattleLogicRuleModel> expected = set.rules;
    expected[0].enabled = true;
    // The action choice is applied with ruleWith(), so whatever else that function changes along
    // with the action is expected in the frame as well.
    expected[2] = battle_logic::ruleWith(expected[2], {LogicPart::action, u"wait"_s}, {});
    Json rules = Json::array();
    for (const BattleLogicRuleModel& rule : expected)
        rules.push_back(rule.toJson());
    const Json frame = harness.fixture.nextFrameJson();
    // Comparing the serialized text catches a field that was dropped, added or changed, not only
    // the ones edited here.
    QCOMPARE(jsonText(frame.at("payload").at("rules")), jsonText(rules));
    QCOMPARE(jsonText(frame.at("payload").at("fallback_action")), jsonText(set.fallbackAction.toJson()));
    // The untouched rule goes back as it came.
    QCOMPARE(jsonText(frame.at("payload").at("rules").at(1)), jsonText(set.rules[1].toJson()));
}

// A save that can't be sent must leave the editor open with its edits and explain why, so that
// saving can be tried again.
void TestBattleLogicDialogs::anUnsentSaveKeepsTheEdits()
{
    BattleLogicHarness harness;
    harness.useSets({logicSetWith(u"l-1"_s, 3)});
    harness.character().cp = 0;
    harness.show();
    QVERIFY(harness.openEditor(u"l-1"_s));
    QVERIFY(harness.pressInDialog(u"battle-logic-rule-2-delete"_s));
    QVERIFY(harness.pressInDialog(u"battle-logic-save"_s));
    QCOMPARE(harness.openDialogs(), 1);
    QCOMPARE(harness.editor()->rules().size(), 2);
    QCOMPARE(harness.textOf(u"battle-logic-error"_s), u"保存できませんでした。接続状態とCPを確認してください"_s);
    QVERIFY(harness.fixture.nextFrameIsMarker(*harness.client));
    // No result is reported while the editor is still open.
    QCOMPARE(harness.editorResults, 0);

    // With CP again the same edits go out.
    harness.character().cp = 5;
    // No refresh was triggered after the CP was raised, so the save has to read the CP at the
    // moment it is pressed.
    QVERIFY(harness.pressInDialog(u"battle-logic-save"_s));
    QCOMPARE(harness.fixture.nextFrameJson().at("payload").at("rules").size(), 2u);
    QCOMPARE(harness.openDialogs(), 0);
}

void TestBattleLogicDialogs::deletingTheSet()
{
    {
        // The only set can't be deleted. The braces end this harness before the next one is built,
        // so the two sessions don't exist side by side.
        BattleLogicHarness harness;
        harness.useSets({logicSetWith(u"l-1"_s, 1)});
        harness.show();
        QVERIFY(harness.openEditor(u"l-1"_s));
        QVERIFY(!buttonEnabled(harness, u"battle-logic-delete"_s));
    }
    BattleLogicHarness harness;
    harness.useSets({logicSetWith(u"l-1"_s, 1), logicSetWith(u"l-2"_s, 1)});
    harness.show();
    QVERIFY(harness.openEditor(u"l-2"_s));
    QVERIFY(harness.pressInDialog(u"battle-logic-delete"_s));
    // The confirmation stands on top of the editor, which is why cancelling returns to one open
    // dialog.
    QCOMPARE(harness.openDialogs(), 2);
    auto* confirmation = qobject_cast<FramedDialog*>(harness.topDialog());
    QVERIFY(confirmation);
    QCOMPARE(confirmation->objectName(), u"battle-logic-delete-confirmation"_s);
    QCOMPARE(confirmation->options().maxWidth, std::optional<double>(720));
    QCOMPARE(confirmation->options().actionSpacing, 24.0);
    QVERIFY(harness.pressInDialog(u"battle-logic-delete-cancel"_s));
    QCOMPARE(harness.openDialogs(), 1);
    QVERIFY(harness.editor());
    // Neither opening the confirmation nor cancelling it sends anything.
    QVERIFY(harness.fixture.nextFrameIsMarker(*harness.client));

    QVERIFY(harness.pressInDialog(u"battle-logic-delete"_s));
    QVERIFY(harness.pressInDialog(u"battle-logic-delete-confirm"_s));
    QCOMPARE(harness.fixture.nextFrame(), uR"({"type":"logic.delete","payload":{"logic_id":"l-2"}})"_s);
    // Confirming closes the confirmation and the editor together, and the result has no saved set.
    QCOMPARE(harness.openDialogs(), 0);
    QVERIFY(!harness.saved);
}

// Walks one rule through three kinds of condition, each with its own input, and checks after each
// step what was written into the rule.
void TestBattleLogicDialogs::valueInputsWriteTheCondition()
{
    BattleLogicHarness harness;
    QVERIFY(openWithOneRule(harness, R"({"condition":{"type":"self_cp","comparison":"above","value":95}})"));
    auto* stepper = harness.inDialog<PercentStepper>(u"battle-logic-rule-0-condition-value"_s);
    QVERIFY(stepper);
    QVERIFY(harness.pressInDialog(u"battle-logic-rule-0-condition-value-plus"_s));
    // One press takes 95 to 100, the top of the range, where the plus button is then disabled.
    QCOMPARE(harness.editor()->rules()[0].condition.value, 100);
    QCOMPARE(stepper->shownText(), u"100%"_s);
    QVERIFY(!buttonEnabled(harness, u"battle-logic-rule-0-condition-value-plus"_s));

    // Another kind of condition brings its own input.
    QVERIFY(harness.choose(u"battle-logic-rule-0-condition"_s, u"enemy_max_cp"_s));
    // The same key now names another type of widget, so the input is looked up again and `stepper`
    // is no longer used.
    auto* cp = harness.inDialog<CPValueInput>(u"battle-logic-rule-0-condition-value"_s);
    QVERIFY(cp);
    QCOMPARE(cp->text(), u"0"_s);
    // The field shows 0 when the typing starts, and the result must be 25 and not 250.
    QTest::keyClicks(cp->field()->lineEdit(), u"25"_s);
    QCOMPARE(harness.editor()->rules()[0].condition.value, 25);
    // The comparison "above" of the earlier kind isn't kept; the new kind brings its own.
    QCOMPARE(harness.editor()->rules()[0].condition.comparison, u"at_least"_s);
    QVERIFY(harness.choose(u"battle-logic-rule-0-condition"_s, u"enemy_defense_element"_s));
    QCOMPARE(harness.shownIn(u"battle-logic-rule-0-condition-element-presence"_s), u"present"_s);
    QVERIFY(harness.choose(u"battle-logic-rule-0-condition-element"_s, u"water"_s));
    QVERIFY(harness.choose(u"battle-logic-rule-0-condition-element-presence"_s, u"absent"_s));
    // "absent" is written as negate. The 25 and the comparison of the earlier kind are gone: value
    // is back to 0 and comparison isn't written.
    QCOMPARE(jsonText(harness.editor()->rules()[0].condition.toJson()),
             uR"({"type":"enemy_defense_element","value":0,"element":"water","negate":true})"_s);
    // A condition on an element has no amount, so no value input is left in the dialog.
    QVERIFY(!harness.inDialog(u"battle-logic-rule-0-condition-value"_s));
}

// A rule's controls stand in three columns, their first line together: Tab
// reads them as every dialog is read, line by line across the columns, as
// the keys go from the window.
void TestBattleLogicDialogs::tabReadsARuleLineByLine()
{
    BattleLogicHarness harness;
    QVERIFY(openWithOneRule(harness, R"({"condition":{"type":"self_cp","comparison":"above","value":95}})"));
    WindowKeys keys(*harness.view);
    const QString prefix = u"battle-logic-rule-0-"_s;
    // Gives the name of the focused widget, or an empty string when nothing has focus, which ends
    // the reading loop below.
    const auto focusedKey = [&harness] {
        const QWidget* focused = harness.canvas()->focusWidget();
        return focused ? focused->objectName() : QString();
    };
    // Tab is pressed until the rule's first control has focus. The limit of 40 keeps the test from
    // running forever if it is never reached; the comparison at the end then fails.
    for (int press = 0; press < 40 && focusedKey() != prefix + u"condition"_s; ++press)
        keys.click(Qt::Key_Tab);
    QStringList read{focusedKey()};
    // Reading stops at the first control outside the rule. The limit covers a focus that never
    // leaves it.
    for (int press = 0; press < 12; ++press) {
        keys.click(Qt::Key_Tab);
        if (!focusedKey().startsWith(prefix))
            break;
        read.append(focusedKey().mid(prefix.size()));
    }
    // The first name was stored whole, while the later ones had the prefix cut when they were
    // added.
    read.first() = read.first().mid(prefix.size());
    // The first line across the three columns is condition, activation and target, the second is
    // comparison and action, and the last holds the two buttons of the value.
    QCOMPARE(read, (QStringList{u"condition"_s, u"activation"_s, u"target"_s, u"comparison"_s, u"action"_s,
                                u"condition-value-minus"_s, u"condition-value-plus"_s}));
}

// The ability rows are fixed when the editor opens: an ability learned later doesn't change a list
// the user may be choosing from.
void TestBattleLogicDialogs::theEditorKeepsWhatItWasOpenedWith()
{
    BattleLogicHarness harness;
    BattleLogicModel set = logicSetWith(u"l-1"_s, 0);
    set.rules = {ruleFrom(R"({"action":{"action_id":"skill","action_name":"必殺技"}})")};
    harness.useSets({set});
    harness.character().learnedAbilities = {ability(u"slash"_s, u"斬撃"_s, u"skill"_s)};
    harness.show();
    QVERIFY(harness.openEditor(u"l-1"_s));
    QVERIFY(harness.expand(0));
    const auto rows = [&harness] { return harness.inDialog<CanvasDropdown>(u"battle-logic-rule-0-ability"_s)->entries().size(); };
    // There is one learned skill and two rows, so the dropdown holds one row besides the learned
    // ones.
    QCOMPARE(rows(), 2);
    harness.character().learnedAbilities.append(ability(u"thrust"_s, u"突き"_s, u"skill"_s));
    harness.changed();
    // The second skill and the refresh would make it three rows if the editor read the character
    // again.
    QCOMPARE(rows(), 2);
    QVERIFY(harness.choose(u"battle-logic-rule-0-ability"_s, u"slash"_s));
    QCOMPARE(harness.editor()->rules()[0].action.abilityId, u"slash"_s);
}

// Feeds the dialogs a set beyond their own limits: a name of 200 characters, 40 rules and the
// extreme 64-bit numbers. They must open, show something sensible and leave the stored data alone.
void TestBattleLogicDialogs::badInputFromTheServer()
{
    BattleLogicHarness harness;
    BattleLogicModel set = logicSetWith(u"l-1"_s, 40, QString(200, u'長'));
    set.rules[0].condition = conditionFrom(R"({"type":"enemy_max_cp","value":-9223372036854775808})");
    set.rules[1].condition = conditionFrom(R"({"type":"item_count","value":9223372036854775807})");
    set.rules[2].condition = conditionFrom(R"({"type":"enemy_cp","value":-9223372036854775808})");
    set.rules[3].activationTiming = u"never"_s;
    harness.useSets({set});
    harness.show();
    QVERIFY(harness.openList());
    auto* name = harness.inDialog<OneLineText>(u"battle-logic-name-l-1"_s);
    QVERIFY(name);
    QVERIFY(name->shownText().endsWith(u"…"_s));
    // Only the drawn text is shortened; the widget still holds the whole name.
    QCOMPARE(name->text(), set.name);

    QWidget* card = harness.inDialog(u"battle-logic-entry-l-1"_s);
    sendClickAt(card, QPoint(card->width() / 2, card->height() / 2));
    harness.settle();
    QVERIFY(harness.editor());
    // The limit of 16 stops adding, but the rules that are already there are all loaded and shown.
    QCOMPARE(harness.editor()->rules().size(), 40);
    QVERIFY(harness.inDialog(u"battle-logic-rule-tile-39"_s));
    QVERIFY(!harness.inDialog(u"battle-logic-add-rule"_s)->isVisible());
    for (int i = 0; i < 4; ++i)
        QVERIFY(harness.expand(i));
    // Each input treats a number out of range in its own way: the CP field shows it in full, the
    // item count stops at 9999 and the percentage at 0%.
    QCOMPARE(harness.inDialog<CPValueInput>(u"battle-logic-rule-0-condition-value"_s)->text(),
             u"-9223372036854775808"_s);
    QCOMPARE(harness.inDialog<ItemCountStepper>(u"battle-logic-rule-1-condition-value"_s)->shownText(), u"9999"_s);
    QCOMPARE(harness.inDialog<PercentStepper>(u"battle-logic-rule-2-condition-value"_s)->shownText(), u"0%"_s);
    QCOMPARE(harness.shownIn(u"battle-logic-rule-3-activation"_s), u"always"_s);
    // Shown, not written: the stored values go back untouched.
    QVERIFY(harness.pressInDialog(u"battle-logic-save"_s));
    const Json rules = harness.fixture.nextFrameJson().at("payload").at("rules");
    QCOMPARE(rules.size(), 40u);
    // These would be 9999 or similar limits if the inputs wrote back what they show, so the ends
    // of the 64-bit range prove that expanding a rule doesn't edit it.
    QCOMPARE(rules.at(0).at("condition").at("value").get<std::int64_t>(), std::numeric_limits<std::int64_t>::min());
    QCOMPARE(rules.at(1).at("condition").at("value").get<std::int64_t>(), std::numeric_limits<std::int64_t>::max());
    QCOMPARE(rules.at(3).at("activation_timing").get<std::string>(), "never");
}

// ↓ moves the rule down, and the rule below comes up under the pointer,
// which does not move: the ↓ now under it is the hovered one, and the one
// that moved away is not.
void TestBattleLogicDialogs::theHoverFollowsWhatMovesUnderAStillPointer()
{
    BattleLogicHarness harness;
    harness.useSets({logicSetWith(u"l-1"_s, 3)});
    harness.show();
    QVERIFY(harness.openEditor(u"l-1"_s));
    auto* down = harness.inDialog<KitButton>(u"battle-logic-rule-0-down"_s);
    QVERIFY(down);
    // The position is taken in canvas coordinates before the click, since the button may belong to
    // another place afterwards.
    const QPoint at = down->mapTo(harness.canvas(), down->rect().center());
    CanvasPointer pointer(*harness.view);
    // The pointer arrives 4 pixels off and then moves to the center, so the hover comes from a
    // real move over the button.
    pointer.moveTo(at + QPoint(0, 4));
    pointer.moveTo(at);
    QVERIFY(down->isHovered());
    pointer.press(at);
    pointer.release(at);
    // Pending events are handled before the layout settles; from here on the pointer isn't moved
    // again.
    GameSessionFixture::drainEvents();
    harness.settle();

    QList<int> shown;
    for (const BattleLogicRuleModel& rule : harness.editor()->rules())
        shown.append(int(rule.condition.value));
    // ↓ on the first of 0, 1, 2 gives 1, 0, 2.
    QCOMPARE(shown, (QList<int>{1, 0, 2}));
    // Looked up again by name, because the name belongs to the place and the button there may now
    // be another one than `down`.
    auto* under = harness.inDialog<KitButton>(u"battle-logic-rule-0-down"_s);
    QVERIFY(under);
    // The check on hover means something only if the new button is centered exactly where the
    // pointer rests.
    QCOMPARE(under->mapTo(harness.canvas(), under->rect().center()), at);
    QVERIFY(under->isHovered());
    // Goes through the other buttons of the dialog, so a hover left behind on the one that moved
    // away is caught and named.
    for (KitButton* button : harness.topDialog()->findChildren<KitButton*>()) {
        if (button != under)
            QVERIFY2(!button->isHovered(), qPrintable(button->objectName()));
    }
}

QTEST_MAIN(TestBattleLogicDialogs)
#include "tst_battle_logic_dialogs.moc"
