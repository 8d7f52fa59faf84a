/*
 * Opens the battle-logic list, editor and delete confirmation in a harness, brings each into a
 * chosen state, and saves a picture of it after checking the painted result. Each test gives the
 * harness its sets and character data first, then shows it, navigates, and ends in the shared
 * picture step. The editor tests share one written set whose rule order is tied to the row numbers
 * in the data tables.
 */
#include "battle_logic_harness.h"
#include "support/canvas_picture.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace ov;
using namespace ov::test;
using namespace Qt::StringLiterals;

namespace {

// The checks are Qt Test macros, and a failing one returns from this function only, not from the
// caller. The tests therefore call it as their last step. The painted check looks at the grabbed
// image, while the text checks and the saved picture work on the canvas itself.
void picture(BattleLogicHarness& harness, const QString& name)
{
    harness.frame();
    const QImage image = grabCanvas(harness.canvas());
    OV_VERIFY_PAINTED(image);
    OV_VERIFY_TEXTS_FIT(harness.canvas());
    OV_VERIFY_WRAPS_BALANCED(harness.canvas());
    QVERIFY(!savePagePicture(harness.canvas(), name).isEmpty());
}

// A set as a player might have written it: a rule of each kind.
BattleLogicModel writtenSet()
{
    // The rules assigned below replace whatever the set was created with. Their order matters:
    // editorPerConditionKind opens them by index, 0 for percent, 1 for CP, 2 for item count, 3 for
    // element, 4 for effect and 5 for the rule without a condition. Inserting a rule in the middle
    // would shift the pictures to the wrong card.
    BattleLogicModel set = logicSetWith(u"l-1"_s, 0, u"ボス戦用"_s);
    set.rules = {
        ruleFrom(R"({"condition":{"type":"self_cp","target":"self_cp","comparison":"below","value":30},)"
                 R"("action":{"action_id":"use_item","action_name":"アイテムを使う","item_id":"potion",)"
                 R"("target_policy":"self"},"target_policy":"self"})"),
        ruleFrom(R"({"activation_timing":"probability_50","condition":{"type":"enemy_max_cp",)"
                 R"("comparison":"at_least","value":1200},"action":{"action_id":"magic","action_name":"魔法",)"
                 R"("ability_id":"fire","target_policy":"enemy"}})"),
        ruleFrom(R"({"condition":{"type":"item_count","comparison":"at_most","value":2,"item_id":"potion"},)"
                 R"("action":{"action_id":"skill","action_name":"必殺技","ability_id":"slash"}})"),
        ruleFrom(R"({"enabled":false,"condition":{"type":"enemy_defense_element","element":"fire","negate":true},)"
                 R"("action":{"action_id":"basic_attack","action_name":"通常攻撃"}})"),
        ruleFrom(R"({"condition":{"type":"participant_effect","effect":"paralysis"},)"
                 R"("action":{"action_id":"wait","action_name":"待機"}})"),
        ruleFrom(R"({"action":{"action_id":"leave","action_name":"離脱する"}})"),
    };
    set.fallbackAction = BattleLogicActionModel::fromJson(
        parseJson(R"({"action_id":"basic_attack","action_name":"通常攻撃","target_policy":"current_target"})"));
    return set;
}

// The ids slash, fire and potion are the ones the rules of writtenSet refer to, so they must stay
// in step with its JSON. The ore is held as well, though no rule uses it. Callers run this before
// show().
void useCharacterThings(BattleLogicHarness& harness)
{
    harness.character().learnedAbilities = {ability(u"slash"_s, u"疾風斬り"_s, u"skill"_s),
                                             ability(u"fire"_s, u"ファイアボール"_s, u"magic"_s)};
    GameClientProbe::inventoryItems(*harness.client) = {battleItem(u"potion"_s, u"回復ポーション"_s, 5, u"self"_s),
                                                         material(u"ore"_s, u"鉄鉱石"_s, 12)};
}

} // namespace

// Every battle-logic screen as the player sees it, saved under
// build/screenshots.
class TestBattleLogicPictures : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { applyAppTheme(*qApp); }
    void lists_data();
    void lists();
    void editorCollapsed();
    void editorPerConditionKind_data();
    void editorPerConditionKind();
    void editorMessages_data();
    void editorMessages();
    void deleteConfirmation();
};

void TestBattleLogicPictures::lists_data()
{
    QTest::addColumn<int>("sets");
    QTest::addColumn<bool>("battle");
    QTest::addColumn<QString>("name");
    QTest::newRow("one set") << 1 << false << u"battle_logic_list_one"_s;
    QTest::newRow("four sets") << 4 << false << u"battle_logic_list_four"_s;
    // The battle is started before the harness is shown, so the list is opened with the battle
    // already running.
    QTest::newRow("in battle") << 3 << true << u"battle_logic_list_battle"_s;
}

void TestBattleLogicPictures::lists()
{
    QFETCH(int, sets);
    QFETCH(bool, battle);
    QFETCH(QString, name);
    BattleLogicHarness harness;
    const QStringList names{u"基本ロジック"_s, u"ボス戦用"_s, u"回復重視・長めの名前をつけたロジックセットの例"_s,
                            u"素材集め"_s};
    QList<BattleLogicModel> list;
    // The second argument grows by three per set: 2, 5, 8, 11. There are four names, so a row may
    // ask for at most four sets.
    for (int i = 0; i < sets; ++i)
        list.append(logicSetWith(u"l-"_s + QString::number(i + 1), 2 + 3 * i, names[i]));
    harness.useSets(list);
    if (battle)
        harness.startBattle();
    harness.show();
    QVERIFY(harness.openList());
    picture(harness, name);
}

void TestBattleLogicPictures::editorCollapsed()
{
    BattleLogicHarness harness;
    harness.useSets({writtenSet(), logicSetWith(u"l-2"_s, 1)});
    useCharacterThings(harness);
    harness.show();
    QVERIFY(harness.openList());
    // No rule is expanded after this, so the picture shows the cards closed.
    QVERIFY(harness.openEditor(u"l-1"_s));
    picture(harness, u"battle_logic_editor"_s);
}

void TestBattleLogicPictures::editorPerConditionKind_data()
{
    QTest::addColumn<int>("rule");
    QTest::addColumn<QString>("name");
    QTest::newRow("percent") << 0 << u"battle_logic_editor_percent"_s;
    QTest::newRow("CP") << 1 << u"battle_logic_editor_cp"_s;
    QTest::newRow("item count") << 2 << u"battle_logic_editor_item_count"_s;
    QTest::newRow("element") << 3 << u"battle_logic_editor_element"_s;
    QTest::newRow("effect") << 4 << u"battle_logic_editor_effect"_s;
    QTest::newRow("always") << 5 << u"battle_logic_editor_always"_s;
}

void TestBattleLogicPictures::editorPerConditionKind()
{
    QFETCH(int, rule);
    QFETCH(QString, name);
    BattleLogicHarness harness;
    harness.useSets({writtenSet(), logicSetWith(u"l-2"_s, 1)});
    useCharacterThings(harness);
    harness.show();
    QVERIFY(harness.openEditor(u"l-1"_s));
    QVERIFY(harness.expand(rule));
    // The open card at the top of the list.
    auto* scroll = harness.inDialog<QScrollArea>(u"battle-logic-rules-scroll"_s);
    QWidget* tile = harness.inDialog(u"battle-logic-rule-tile-"_s + QString::number(rule));
    QVERIFY(scroll && tile);
    scroll->ensureWidgetVisible(tile, 0, 0);
    // ensureWidgetVisible only brings the tile into view; this line then sets the position from
    // the top of the tile's parent. A scroll bar keeps its value within its range, so a card near
    // the end of the list may stay below the top edge.
    scroll->verticalScrollBar()->setValue(tile->parentWidget()->y());
    picture(harness, name);
}

void TestBattleLogicPictures::editorMessages_data()
{
    QTest::addColumn<bool>("blankName");
    QTest::addColumn<QString>("name");
    QTest::newRow("no name") << true << u"battle_logic_editor_name_error"_s;
    QTest::newRow("not sent") << false << u"battle_logic_editor_not_sent"_s;
}

void TestBattleLogicPictures::editorMessages()
{
    QFETCH(bool, blankName);
    QFETCH(QString, name);
    BattleLogicHarness harness;
    harness.useSets({writtenSet(), logicSetWith(u"l-2"_s, 1)});
    useCharacterThings(harness);
    // The two rows differ in what stands in the way of saving: either the name is blank, or the
    // character's cp is 0, which is set before the harness is shown.
    if (!blankName)
        harness.character().cp = 0;
    harness.show();
    QVERIFY(harness.openEditor(u"l-1"_s));
    QVERIFY(harness.expand(0));
    // Two spaces rather than an empty text, so the name error has to cover names that are blank
    // without being empty.
    if (blankName)
        harness.inDialog<QLineEdit>(u"battle-logic-name-input"_s)->setText(u"  "_s);
    QVERIFY(harness.pressInDialog(u"battle-logic-save"_s));
    // The editor must still be open after save was pressed, since the picture is of the message
    // inside it.
    QVERIFY(harness.editor());
    picture(harness, name);
}

void TestBattleLogicPictures::deleteConfirmation()
{
    BattleLogicHarness harness;
    harness.useSets({writtenSet(), logicSetWith(u"l-2"_s, 1)});
    harness.show();
    QVERIFY(harness.openEditor(u"l-1"_s));
    // Pressing delete must only put the confirmation on top. The test stops there and does not
    // confirm.
    QVERIFY(harness.pressInDialog(u"battle-logic-delete"_s));
    QCOMPARE(harness.topDialog()->objectName(), u"battle-logic-delete-confirmation"_s);
    picture(harness, u"battle_logic_delete_confirmation"_s);
}

QTEST_MAIN(TestBattleLogicPictures)
#include "tst_battle_logic_pictures.moc"
