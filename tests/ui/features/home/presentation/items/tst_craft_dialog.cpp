/*
 * Drives the craft dialogs of the home page over a connected client and checks the texts they
 * show, the commands they send and how they follow the server's events. The Json builders at the
 * top make the records, CraftHarness::prepare delivers them as events, and openList opens the card
 * list and reads off the sync it sends. From there a test taps a card, presses buttons by key,
 * delivers craft or bag events and compares what the top dialog shows. Sent frames are read one by
 * one in order, so a command left unread would turn up in a later check. Two tests skip the
 * widgets and compare the dialog's model directly, with a state opened by hand.
 */
#include "features/game/application/game_client.h"
#include "features/home/presentation/items/craft_dialog.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/keyed_list_view.h"
#include "features/home/presentation/kit/rich_image_button.h"
#include "item_harness.h"
#include "support/canvas_input.h"
#include "support/canvas_picture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTest>

#include <algorithm>

using namespace ov;
using namespace ov::test;
using namespace Qt::StringLiterals;

namespace {

// Compared as text with the dumped frame, so key order and spacing count as well as the values.
const QString kSync = uR"({"type":"craft.sync","payload":{}})"_s;
// Card keys are built from ids: recipe "r1" with option "o1" here, recipe "al" without an option
// below. Changing an id in the recipe builders means changing these too.
const QString kItemCard = u"craftable-item-r1-o1"_s;
const QString kAlchemyCard = u"craftable-alchemy-al"_s;

// One line of a recipe's materials. An empty name leaves the `item_name` key out altogether rather
// than sending an empty text; the flame recipe's ember is built that way.
Json materialJson(const QString& itemId, std::int64_t quantity, const QString& name = {})
{
    Json line = Json::object();
    line["item_id"] = json::toJsonText(itemId);
    if (!name.isEmpty())
        line["item_name"] = json::toJsonText(name);
    line["quantity"] = quantity;
    return line;
}

// A work recipe with one option: the iron sword from 5 ore.
Json swordRecipe()
{
    // The materials sit on the option, not on the recipe, unlike in flameRecipe, where there is no
    // option to carry them.
    Json option = Json::object();
    option["id"] = "o1";
    option["item_id"] = "iron-sword";
    option["item_name"] = "鉄の剣";
    option["quantity"] = 1;
    // Five is more than the standard bag's stack A holds (3) and less than A and B together (3 +
    // 4), so the first filling has to span both stacks: 3 from A and 2 from B.
    option["materials"] = Json::array({materialJson(u"ore"_s, 5, u"鉄鉱石"_s)});
    Json recipe = Json::object();
    recipe["id"] = "r1";
    recipe["name"] = "鉄の剣のレシピ";
    recipe["description"] = "鉄鉱石を鍛えて剣にする";
    recipe["difficulty"] = 3;
    recipe["category"] = "work";
    recipe["discipline"] = "ironworking";
    recipe["craft_options"] = Json::array({option});
    return recipe;
}

// An alchemy recipe that puts an effect of `turns` turns on a piece.
Json flameRecipe(std::int64_t turns = 0)
{
    Json effect = Json::object();
    effect["name"] = "炎の加護";
    effect["power"] = 5;
    // With the default 0 the dialog's effect line is expected to name the effect and its power of
    // 5 and to say nothing about turns.
    effect["duration_turns"] = turns;
    Json recipe = Json::object();
    recipe["id"] = "al";
    recipe["name"] = "炎の付与";
    recipe["category"] = "alchemy";
    recipe["discipline"] = "equipment_effect";
    recipe["alchemy_effect"] = effect;
    recipe["materials"] = Json::array({materialJson(u"ember"_s, 1)});
    return recipe;
}

// The payload of `craft.state`. It stands for the whole list: a recipe missing from a later one is
// gone for the dialogs, which goneRecipeOrTargetSendsBack relies on.
Json recipesJson(const Json& recipes)
{
    Json payload = Json::object();
    payload["recipes"] = recipes;
    return payload;
}

// The character the tests craft with. A `cp` of 0 makes one whose start press sends nothing, as
// refusedStartLeavesTheDialogLive needs.
Json crafter(std::int64_t cp = 10)
{
    Json character = GameSessionFixture::characterJson(u"char-1"_s, u"player-1"_s, u"loc-1"_s, cp);
    // The order matters: cards are listed from the last learned back, so "r1" at the end puts the
    // sword card first.
    character["learned_recipe_ids"] = Json::array({"al", "r1"});
    character["artisan_technique"] = 12;
    character["artisan_stability"] = 8;
    return character;
}

// Stacks made here share the item id "ore" and differ by instance id, so several of them can fill
// the same material line.
Json ore(const QString& instanceId, std::int64_t quantity)
{
    return itemJson(instanceId, u"ore"_s, u"鉄鉱石"_s, u"material"_s, quantity);
}

// A combat piece lying in the bag as a stack. The name and category are the same for each call, so
// tests tell the swords apart by instance id.
Json swordPiece(const QString& instanceId, bool worn = false)
{
    Json piece = equipmentItemJson(instanceId, pieceJson(u"short-sword"_s, u"ショートソード"_s, u"right_hand"_s,
                                                         u"weapon"_s));
    // The mark goes on the stack's own record, beside its `equipment` object and not inside it. A
    // worn piece stays in the bag list.
    if (worn)
        piece["equipped_slot"] = "right_hand";
    return piece;
}

// The positions are part of the contract: ore A, ore B, ember, sword-1, sword-2 (worn), hammer.
// goneRecipeOrTargetSendsBack removes sword-1 by its index 3, so a new entry belongs at the end.
Json standardBag()
{
    return Json::array({ore(u"A"_s, 3), ore(u"B"_s, 4), itemJson(u"E"_s, u"ember"_s, u"火の粉"_s, u"material"_s, 2),
                        swordPiece(u"sword-1"_s), swordPiece(u"sword-2"_s, true),
                        equipmentItemJson(u"hammer-1"_s, toolJson(u"hammer"_s, u"金槌"_s, u"tool"_s))});
}

// Adds the craft steps to the item harness. The helpers that check for themselves return void
// because QVERIFY and QCOMPARE leave a function with a plain return; the ones that yield a value
// leave the checking to the test.
class CraftHarness : public ItemHarness {
public:
    // The page with a crafter who knows both recipes and a bag of ore,
    // embers and equipment.
    void prepare(std::int64_t cp = 10)
    {
        show();
        wear(crafter(cp));
        deliver(u"craft.state"_s, recipesJson(Json::array({swordRecipe(), flameRecipe()})));
        holdInBag(standardBag());
        // Shows that the setup left no command behind, so the first frame a test reads comes from
        // its own steps.
        QVERIFY(nothingSent());
    }
    // クラフト, and the sync it sends.
    void openList()
    {
        // Works without prepare as well: the page's character is enough, and the sync goes out
        // even when no recipe is known yet.
        items().showCraftDialog();
        settle();
        QCOMPARE(nextFrame(), kSync);
    }
    // The suffix is the index of the material line and the stack's instance id: "0-A" is what
    // stack A gives to the first line.
    QString count(const QString& suffix) const { return textOf(u"craft-material-count-"_s + suffix); }
    RichImageButton* start() const { return inDialog<RichImageButton>(u"craft-start-button"_s); }
    // False both for a disabled button and for one that is not there, so a negated check alone
    // does not prove that the button exists.
    bool live(const QString& key) const
    {
        auto* button = inDialog<QAbstractButton>(key);
        return button && button->isEnabled();
    }
    // A click whether or not the button takes it.
    void click(const QString& key)
    {
        QWidget* target = inDialog(key);
        QVERIFY2(target, qPrintable(key));
        sendClick(target);
        // Does not settle, unlike tapCard. The caller settles, which lets the double click test
        // send its second click before that.
        GameSessionFixture::drainEvents();
    }
    // Asks for visibility relative to the top dialog, so a widget hidden by itself or by a parent
    // inside the dialog counts as not shown.
    bool shows(const QString& key) const
    {
        QWidget* widget = inDialog(key);
        return widget && widget->isVisibleTo(topDialog());
    }
};

} // namespace

// The workbench over a live client: the list, the execution dialog, what a
// start sends and how the dialog follows the session's craft.
class TestCraftDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the tests, so the theme is in place before a page is built.
    void initTestCase() { applyAppTheme(*qApp); }
    void listCards();
    void itemCraftRunsAndRefills();
    void alchemySendsTheTargetAndNoOption();
    void failureShowsInTheErrorColour();
    void aResultFromBeforeTheOpeningIsNotItsOwn();
    void countsResetAtTheBagAfterAResult();
    void manyStacksKeepTheRowsThatStay();
    // Qt Test pairs this with the slot of the same name without `_data`, and runs that slot once
    // per row added here.
    void theModelFollowsItsLinesNotTheBag_data();
    void theModelFollowsItsLinesNotTheBag();
    void goneRecipeOrTargetSendsBack();
    void anotherCraftsResultLeavesTheTargetChoice();
    void openedAndClosedWhileCrafting();
    void refusedStartLeavesTheDialogLive();
    void noCharacterNoWorkbench();
    void pictures();
};

// The sword card takes its name from the option's product and the alchemy card from its effect,
// not from the recipes' own names.
void TestCraftDialog::listCards()
{
    CraftHarness harness;
    harness.prepare();
    harness.openList();
    QCOMPARE(harness.textOf(u"craftable-selection"_s), u"作れるものを選択"_s);
    // The newest learned first: r1, then the alchemy card.
    QCOMPARE(harness.textOf(kItemCard + u"-name"_s), u"鉄の剣"_s);
    QCOMPARE(harness.textOf(kAlchemyCard + u"-name"_s), u"炎の加護"_s);
    QVERIFY(harness.inDialog(kItemCard + u"-card"_s));
    QVERIFY(harness.inDialog(kAlchemyCard + u"-card"_s));
    const QList<ContentSizedCardTile*> tiles = harness.inDialog<QWidget>(u"craftable-item-list"_s)
                                                   ->findChildren<ContentSizedCardTile*>();
    // Two tiles in all: a recipe with a single option gives one card, and the alchemy recipe gives
    // one.
    QCOMPARE(tiles.size(), 2);
    QCOMPARE(tiles.at(0)->objectName(), kItemCard);
}

// Follows one item craft from the first filling through start, progress and completion to a second
// craft, with the order of the chosen stacks checked in both commands.
void TestCraftDialog::itemCraftRunsAndRefills()
{
    CraftHarness harness;
    harness.prepare();
    harness.openList();
    QVERIFY(harness.tapCard(kItemCard));
    // The list stays open beneath the execution dialog.
    QCOMPARE(harness.openDialogs(), 2);
    QVERIFY(harness.inDialog(u"craft-execution-dialog-r1-o1"_s));
    QCOMPARE(harness.textOf(u"craft-overview-technique"_s), u"技術力：12"_s);
    QCOMPARE(harness.textOf(u"craft-overview-category"_s), u"工作・鉄工"_s);
    QCOMPARE(harness.textOf(u"craft-overview-product"_s), u"鉄の剣 ×1"_s);
    // Chosen against needed: 3 from A and 2 from B make 5 of 5.
    QCOMPARE(harness.textOf(u"craft-material-total-0"_s), u"5/5"_s);
    QCOMPARE(harness.count(u"0-A"_s), u"3"_s);
    QCOMPARE(harness.count(u"0-B"_s), u"2"_s);
    // A gives all 3 it holds and the line already has its 5, so there is nothing to add, while
    // lowering is still possible.
    QVERIFY(!harness.live(u"craft-material-plus-0-A"_s));
    QVERIFY(harness.live(u"craft-material-minus-0-A"_s));
    QVERIFY(!harness.inDialog(u"craft-result-message"_s));

    // Lowered to 0 and raised again: A goes after B.
    for (int i = 0; i < 3; ++i)
        QVERIFY(harness.pressInDialog(u"craft-material-minus-0-A"_s));
    // A is at 0 and B still gives 2, so the line has 2 of 5: the hint appears and the start button
    // is dead.
    QVERIFY(!harness.live(u"craft-material-minus-0-A"_s));
    QVERIFY(harness.shows(u"craft-material-hint"_s));
    QVERIFY(!harness.start()->isButtonEnabled());
    // B goes from 2 to 4, its whole stack, and A from 0 to 1. That makes 5 again, so the hint goes
    // and the start comes back.
    QVERIFY(harness.pressInDialog(u"craft-material-plus-0-B"_s));
    QVERIFY(harness.pressInDialog(u"craft-material-plus-0-B"_s));
    QVERIFY(harness.pressInDialog(u"craft-material-plus-0-A"_s));
    QVERIFY(!harness.inDialog(u"craft-material-hint"_s));
    QCOMPARE(harness.start()->label(), u"クラフトする"_s);

    // A double click sends once.
    harness.click(u"craft-start-button"_s);
    harness.click(u"craft-start-button"_s);
    harness.settle();
    QCOMPARE(harness.nextFrame(),
             uR"({"type":"craft.start","payload":{"recipe_id":"r1","option_id":"o1","material_items":[)"
             uR"({"instance_id":"B","quantity":4},{"instance_id":"A","quantity":1}]}})"_s);
    QVERIFY(harness.nothingSent());
    // No answer has come from the server yet: the progress, the message and the locked buttons
    // follow from the sent start alone.
    QVERIFY(harness.shows(u"craft-progress"_s));
    QCOMPARE(harness.textOf(u"craft-waiting"_s), u"完成を待っています。"_s);
    QCOMPARE(harness.textOf(u"craft-result-message"_s), u"クラフトを開始しました"_s);
    QCOMPARE(harness.start()->label(), u"クラフト中…"_s);
    QVERIFY(!harness.live(u"craft-material-minus-0-B"_s));

    Json started = Json::object();
    started["craft_time_ms"] = 3000;
    harness.deliver(u"craft.started"_s, started);
    QVERIFY(harness.shows(u"craft-progress"_s));

    Json result = Json::object();
    result["name"] = "鉄の剣";
    result["quantity"] = 1;
    Json completed = Json::object();
    completed["result"] = result;
    harness.deliver(u"craft.completed"_s, completed);
    // Completion takes the progress away but keeps the execution view, so the same item can be
    // crafted again without going back to the list.
    QVERIFY(!harness.inDialog(u"craft-progress"_s));
    QCOMPARE(harness.textOf(u"craft-result-message"_s), u"完成しました：鉄の剣 ×1"_s);
    QVERIFY(harness.inDialog(u"craft-execution-columns"_s));

    // The bag that follows refills the counts, and a second craft can go.
    harness.holdInBag(Json::array({ore(u"A"_s, 2), ore(u"B"_s, 9)}));
    // Filled afresh in the bag's order: A gives all its 2 and B the remaining 3 of its 9. The
    // result message outlives this refill.
    QCOMPARE(harness.count(u"0-A"_s), u"2"_s);
    QCOMPARE(harness.count(u"0-B"_s), u"3"_s);
    QCOMPARE(harness.textOf(u"craft-result-message"_s), u"完成しました：鉄の剣 ×1"_s);
    QVERIFY(harness.pressInDialog(u"craft-start-button"_s));
    // A comes before B again: the refill has dropped the order made by hand before the first
    // craft.
    QCOMPARE(harness.nextFrame(),
             uR"({"type":"craft.start","payload":{"recipe_id":"r1","option_id":"o1","material_items":[)"
             uR"({"instance_id":"A","quantity":2},{"instance_id":"B","quantity":3}]}})"_s);
}

// An alchemy craft has one step more than an item craft: the piece to work on is chosen before the
// materials are shown.
void TestCraftDialog::alchemySendsTheTargetAndNoOption()
{
    CraftHarness harness;
    harness.prepare();
    harness.openList();
    QVERIFY(harness.tapCard(kAlchemyCard));
    QVERIFY(harness.inDialog(u"craft-execution-dialog-al-alchemy"_s));
    QCOMPARE(harness.textOf(u"craft-alchemy-equipment-selection"_s), u"錬金対象の装備を選択"_s);
    // Combat pieces, worn ones too; the artisan tool is not offered.
    QVERIFY(harness.inDialog(u"craft-alchemy-target-card-sword-1"_s));
    QVERIFY(harness.inDialog(u"craft-alchemy-target-card-sword-2"_s));
    QVERIFY(!harness.inDialog(u"craft-alchemy-target-card-hammer-1"_s));
    const auto* worn = harness.inDialog<ContentSizedCardTile>(u"craft-alchemy-target-sword-2"_s);
    // The worn sword is told apart by its subtitle, which says that it has no added effect and
    // that it is worn.
    QCOMPARE(qobject_cast<PlainTextBlock*>(worn->row().subtitle)->text(), u"追加効果なし · 装備中"_s);

    QVERIFY(harness.tapCard(u"craft-alchemy-target-sword-1"_s));
    QCOMPARE(harness.textOf(u"craft-overview-effect"_s), u"付与する効果：炎の加護 · 効果値 5"_s);
    QCOMPARE(harness.textOf(u"craft-overview-target"_s), u"対象装備：ショートソード"_s);
    // The recipe asks for 1 ember, so 1 of the stack of 2 is taken.
    QCOMPARE(harness.count(u"0-E"_s), u"1"_s);
    QVERIFY(harness.pressInDialog(u"craft-start-button"_s));
    // `option_id` is absent, not empty, and the target is named by the instance id of the piece
    // rather than by its item id.
    QCOMPARE(harness.nextFrame(),
             uR"({"type":"craft.start","payload":{"recipe_id":"al","material_items":[{"instance_id":"E","quantity":1}],)"
             uR"("target_equipment_instance_id":"sword-1"}})"_s);
}

void TestCraftDialog::failureShowsInTheErrorColour()
{
    CraftHarness harness;
    harness.prepare();
    harness.openList();
    QVERIFY(harness.tapCard(kItemCard));
    QVERIFY(harness.pressInDialog(u"craft-start-button"_s));
    QVERIFY(harness.nextFrame().contains(u"craft.start"_s));
    Json failed = Json::object();
    failed["message"] = "失敗しました";
    // This flag adds the note in brackets, which says that the materials were not lost, after the
    // server's own message.
    failed["materials_preserved"] = true;
    harness.deliver(u"craft.failed"_s, failed);
    auto* message = harness.inDialog<QLabel>(u"craft-result-message"_s);
    QVERIFY(message);
    QCOMPARE(message->text(), u"失敗しました（材料は失われませんでした）"_s);
    // The message contains text from the server, so the label must show it as it is and not read
    // markup in it.
    QCOMPARE(message->textFormat(), Qt::PlainText);
    QCOMPARE(message->palette().color(QPalette::WindowText), AppTheme::standard().colors.error);
    QVERIFY(!harness.inDialog(u"craft-progress"_s));
    QCOMPARE(harness.start()->label(), u"クラフトする"_s);
}

// An execution dialog opened while the session still holds an earlier
// result (a card of a list that went back, which does not clear it) shows
// only a result that comes after it opened, even one with the same text.
void TestCraftDialog::aResultFromBeforeTheOpeningIsNotItsOwn()
{
    CraftHarness harness;
    harness.prepare();
    Json failed = Json::object();
    failed["message"] = "失敗しました";
    harness.deliver(u"craft.failed"_s, failed);
    const GameClient& client = *harness.client;
    const std::optional<QString> earlier = client.craftResultMessage();
    QVERIFY(earlier);
    // From here the model is computed straight from the client and a state, with no dialog open,
    // so the moment of opening is exactly where the state is made.
    const CraftDialogInputs inputs = craftDialogInputs(client);
    const QList<CraftableSelection> cards = craftableSelections(inputs.recipes);
    const auto sword = std::find_if(cards.cbegin(), cards.cend(),
                                    [](const CraftableSelection& card) { return card.recipe.id == u"r1"; });
    QVERIFY(sword != cards.cend());
    // The state is given the message that was already there, which is how the model can leave it
    // out.
    const CraftDialogState opened(inputs, *sword, earlier);
    QCOMPARE(craftDialogModel(client, opened).resultMessage, std::nullopt);
    // The same text arrives a second time, so comparing texts could not tell the new result from
    // the old one.
    harness.deliver(u"craft.failed"_s, failed);
    QCOMPARE(craftDialogModel(client, opened).resultMessage, earlier);
    QVERIFY(craftDialogModel(client, opened).resultIsError);
}

void TestCraftDialog::countsResetAtTheBagAfterAResult()
{
    CraftHarness harness;
    harness.prepare();
    harness.openList();
    QVERIFY(harness.tapCard(kItemCard));
    QVERIFY(harness.pressInDialog(u"craft-material-minus-0-A"_s));
    QCOMPARE(harness.count(u"0-A"_s), u"2"_s);
    // A result refills at once ...
    harness.deliver(u"craft.failed"_s, Json::object());
    // No start was sent and the payload is empty: the result event by itself brings A from 2 back
    // to 3.
    QCOMPARE(harness.count(u"0-A"_s), u"3"_s);
    // ... and once more at the next bag, even an equal one ...
    QVERIFY(harness.pressInDialog(u"craft-material-minus-0-A"_s));
    harness.holdInBag(standardBag());
    QCOMPARE(harness.count(u"0-A"_s), u"3"_s);
    // ... but not at the one after.
    QVERIFY(harness.pressInDialog(u"craft-material-minus-0-A"_s));
    harness.holdInBag(standardBag());
    // The single refill was used up by the bag before, so the 2 set by hand stays. Otherwise each
    // bag update would undo the player's choice.
    QCOMPARE(harness.count(u"0-A"_s), u"2"_s);
}

// Thousands of ore stacks: the rows in view are made; a count changed by
// the keyboard makes again the rows it changes, its − keeping the keyboard,
// and a server change of one stack goes to the list alone, which makes
// again that row alone: nothing around it is built again.
void TestCraftDialog::manyStacksKeepTheRowsThatStay()
{
    constexpr int kStacks = 3000;
    // Gives each stack 9 ore, except the one at index `changed`, which gets 7. With -1 no index
    // matches and all stay at 9.
    const auto bag = [](int changed) {
        Json stacks = Json::array();
        for (int i = 0; i < kStacks; ++i)
            stacks.push_back(ore(u"C"_s + QString::number(i), i == changed ? 7 : 9));
        return stacks;
    };
    CraftHarness harness;
    harness.prepare();
    harness.holdInBag(bag(-1), kStacks + 10);
    harness.openList();
    QVERIFY(harness.tapCard(kItemCard));
    // The widgets are held in QPointers, which turn null when a widget is deleted. Comparing them
    // later with what the dialog finds by key therefore shows whether it was kept or built again.
    const QPointer<KeyedListView> list = harness.inDialog<KeyedListView>(u"craft-material-list"_s);
    QVERIFY(list);
    // The heading, the line's header, then a row a stack.
    QCOMPARE(list->count(), qsizetype(2 + kStacks));
    // Some 3000 rows but fewer than 100 cards: the list builds cards for the rows near the view,
    // not for its whole length.
    QVERIFY2(list->cardsMade() < 100, qPrintable(QString::number(list->cardsMade())));

    // The first stack is chosen whole: its − by the keyboard.
    QCOMPARE(harness.count(u"0-C0"_s), u"5"_s);
    const QPointer<QWidget> minus = harness.inDialog(u"craft-material-minus-0-C0"_s);
    QVERIFY(minus);
    WindowKeys keys(*harness.view);
    // Tab is pressed until the button has the focus; the limit of 40 keeps the loop from running
    // on if it never gets there.
    for (int step = 0; step < 40 && !minus->hasFocus(); ++step)
        keys.click(Qt::Key_Tab);
    QVERIFY(minus->hasFocus());
    keys.click(Qt::Key_Space);
    harness.settle();
    QCOMPARE(harness.count(u"0-C0"_s), u"4"_s);
    QCOMPARE(harness.inDialog<KeyedListView>(u"craft-material-list"_s), list.data());
    QCOMPARE(harness.inDialog(u"craft-material-minus-0-C0"_s), minus.data());
    QVERIFY(minus->hasFocus());
    // One short now: every other + comes alive, and the hint comes under
    // the stacks.
    QVERIFY(harness.live(u"craft-material-plus-0-C1"_s));
    // The hint is a row of the same list, placed last, so its coming must not disturb the rows
    // above it.
    QCOMPARE(list->indexOfKey(u"craft-material-hint"_s), list->count() - 1);

    // The server changes the third stack.
    const QPointer<QWidget> overview = harness.inDialog(u"craft-overview-name"_s);
    QVERIFY(overview);
    const QPointer<QWidget> holder = list->parentWidget();
    const QPointer<QWidget> second = list->cardAt(list->indexOfKey(u"craft-material-row-0-C1"_s));
    QVERIFY(second);
    // Taken after the keyboard step has settled, so the difference below counts the cards made for
    // the server's change alone.
    const int made = list->cardsMade();
    harness.holdInBag(bag(2), kStacks + 10);
    QCOMPARE(harness.textOf(u"craft-material-name-0-C2"_s), u"鉄鉱石（所持 7）"_s);
    QCOMPARE(harness.inDialog<KeyedListView>(u"craft-material-list"_s), list.data());
    QCOMPARE(list->parentWidget(), holder.data());
    QCOMPARE(harness.inDialog(u"craft-overview-name"_s), overview.data());
    QCOMPARE(list->cardAt(list->indexOfKey(u"craft-material-row-0-C1"_s)), second.data());
    // Exactly one more card, the row of C2. A higher number would mean that unchanged rows were
    // made again too.
    QCOMPARE(list->cardsMade(), made + 1);
    QVERIFY(minus->hasFocus());
}

// The material lines hold the session's bag, not copies of their stacks:
// what else the bag holds, and where a stack lies in it, change nothing the
// dialog shows, so they must not make it build again.
void TestCraftDialog::theModelFollowsItsLinesNotTheBag_data()
{
    QTest::addColumn<Json>("bag");
    // Whether the model after the new bag must equal the one before it.
    QTest::addColumn<bool>("same");

    // The standard bag's materials as given, then its equipment.
    const auto bagOf = [](const Json& materials) {
        // Copies the materials first, then appends the equipment of standardBag, so a row differs
        // from the standard bag in its materials alone.
        Json bag = materials;
        for (const Json& piece : {swordPiece(u"sword-1"_s), swordPiece(u"sword-2"_s, true),
                                  equipmentItemJson(u"hammer-1"_s, toolJson(u"hammer"_s, u"金槌"_s, u"tool"_s))})
            bag.push_back(piece);
        return bag;
    };
    const auto ember = [](std::int64_t quantity) {
        return itemJson(u"E"_s, u"ember"_s, u"火の粉"_s, u"material"_s, quantity);
    };
    QTest::newRow("the same bag again") << standardBag() << true;
    QTest::newRow("a stack of no line changes") << bagOf(Json::array({ore(u"A"_s, 3), ore(u"B"_s, 4), ember(9)})) << true;
    QTest::newRow("the ore lies elsewhere in the bag")
        << bagOf(Json::array({ember(2), ore(u"A"_s, 3), ore(u"B"_s, 4)})) << true;
    // With B at 5 instead of 4 the choice of 3 and 2 still holds, but a row also shows how much
    // its stack holds, so the model must differ.
    QTest::newRow("a stack of the line changes") << bagOf(Json::array({ore(u"A"_s, 3), ore(u"B"_s, 5), ember(2)})) << false;
    QTest::newRow("a stack of the line goes") << bagOf(Json::array({ore(u"A"_s, 3), ember(2)})) << false;
}

void TestCraftDialog::theModelFollowsItsLinesNotTheBag()
{
    QFETCH(Json, bag);
    QFETCH(bool, same);
    CraftHarness harness;
    harness.prepare();
    const GameClient& client = *harness.client;
    const CraftDialogInputs inputs = craftDialogInputs(client);
    const QList<CraftableSelection> cards = craftableSelections(inputs.recipes);
    const auto sword = std::find_if(cards.cbegin(), cards.cend(),
                                    [](const CraftableSelection& card) { return card.recipe.id == u"r1"; });
    QVERIFY(sword != cards.cend());
    // One state serves both models, so a difference between them can come from the client's bag
    // alone.
    const CraftDialogState opened(inputs, *sword, std::nullopt);
    const CraftDialogModel before = craftDialogModel(client, opened);
    const QList<CraftMaterialRow>& rows = before.materials.values();
    // Stacks A and B. Without this check two models with no stack rows could compare equal and
    // prove nothing.
    QCOMPARE(std::count_if(rows.cbegin(), rows.cend(),
                           [](const CraftMaterialRow& row) { return row.kind == CraftMaterialRow::Kind::stack; }),
             2);
    harness.holdInBag(bag);
    // `before` has to go on seeing the bag it was made from; if it saw the new one, the rows
    // expecting a difference would compare equal.
    QCOMPARE(craftDialogModel(client, opened) == before, same);
}

void TestCraftDialog::goneRecipeOrTargetSendsBack()
{
    CraftHarness harness;
    harness.prepare();
    harness.openList();
    QVERIFY(harness.tapCard(kAlchemyCard));
    QVERIFY(harness.tapCard(u"craft-alchemy-target-sword-1"_s));
    QVERIFY(harness.inDialog(u"craft-execution-columns"_s));
    // The chosen piece leaves the bag: back to the choice of equipment.
    Json bag = standardBag();
    // Index 3 is sword-1, the chosen target. sword-2 stays, so there is still a piece to choose.
    bag.erase(3);
    harness.holdInBag(bag);
    QVERIFY(harness.inDialog(u"craft-alchemy-equipment-selection"_s));

    // The recipe leaves the server's list: the card list, titled as the list.
    QVERIFY(harness.tapCard(u"craft-alchemy-target-sword-2"_s));
    harness.deliver(u"craft.state"_s, recipesJson(Json::array({swordRecipe()})));
    // The execution dialog is not closed but turns into a card list in place.
    QCOMPARE(harness.textOf(u"craftable-selection"_s), u"作れるものを選択"_s);
    QVERIFY(!harness.inDialog(u"craft-execution-columns"_s));
    // Its cards open a further dialog on top.
    QVERIFY(harness.tapCard(kItemCard));
    // Three layers: the first list, the dialog that went back to a list, and the one just opened
    // from its card.
    QCOMPARE(harness.openDialogs(), 3);
}

void TestCraftDialog::anotherCraftsResultLeavesTheTargetChoice()
{
    CraftHarness harness;
    harness.prepare();
    harness.openList();
    QVERIFY(harness.tapCard(kAlchemyCard));
    QVERIFY(harness.inDialog(u"craft-alchemy-equipment-selection"_s));
    // A craft this dialog did not start ends: it still waits for its piece,
    // and the piece can still be chosen.
    harness.deliver(u"craft.failed"_s, Json::object());
    QVERIFY(harness.inDialog(u"craft-alchemy-equipment-selection"_s));
    QVERIFY(!harness.inDialog(u"craft-execution-columns"_s));
    QVERIFY(harness.tapCard(u"craft-alchemy-target-sword-1"_s));
    // The result that came in between has not spoiled the choice: the dialog moves on to the
    // materials as usual.
    QVERIFY(harness.inDialog(u"craft-execution-columns"_s));
}

void TestCraftDialog::openedAndClosedWhileCrafting()
{
    CraftHarness harness;
    harness.prepare();
    harness.openList();
    QVERIFY(harness.tapCard(kItemCard));
    QVERIFY(harness.pressInDialog(u"craft-start-button"_s));
    QVERIFY(harness.nextFrame().contains(u"craft.start"_s));
    // Closing the dialog does not cancel the craft: the client goes on crafting, and the list
    // beneath shows neither progress nor message.
    QVERIFY(harness.pressInDialog(u"craft-execution-dialog-close"_s));
    QCOMPARE(harness.openDialogs(), 1);
    QVERIFY(harness.client->isCrafting());
    QVERIFY(!harness.inDialog(u"craft-result-message"_s));
    QVERIFY(!harness.inDialog(u"craft-progress"_s));

    // Opened again while the craft runs: waiting, without the old message.
    QVERIFY(harness.tapCard(kItemCard));
    QVERIFY(harness.shows(u"craft-progress"_s));
    QVERIFY(!harness.inDialog(u"craft-result-message"_s));
    QCOMPARE(harness.start()->label(), u"クラフト中…"_s);
    QVERIFY(!harness.start()->isButtonEnabled());
    // The start was read above, so this proves that closing and opening again sent no second one.
    QVERIFY(harness.nothingSent());
}

void TestCraftDialog::refusedStartLeavesTheDialogLive()
{
    CraftHarness harness;
    // With a `cp` of 0 the start button can still be pressed, but the client sends nothing.
    harness.prepare(0);
    harness.openList();
    QVERIFY(harness.tapCard(kItemCard));
    QVERIFY(harness.pressInDialog(u"craft-start-button"_s));
    QVERIFY(harness.nothingSent());
    // The dialog must not go into its waiting state on the press alone: with no craft begun, no
    // result would come to end it.
    QCOMPARE(harness.start()->label(), u"クラフトする"_s);
    QVERIFY(harness.start()->isButtonEnabled());
    QVERIFY(harness.live(u"craft-material-minus-0-A"_s));
    QVERIFY(!harness.inDialog(u"craft-progress"_s));
}

void TestCraftDialog::noCharacterNoWorkbench()
{
    CraftHarness harness;
    harness.show();
    // The page is up before the character is taken away, so it is the opening of the workbench
    // that has to notice.
    GameClientProbe::character(*harness.client).reset();
    // Called directly rather than through openList, which would expect a sync; here neither a
    // dialog nor a frame may come.
    harness.items().showCraftDialog();
    harness.settle();
    QCOMPARE(harness.openDialogs(), 0);
    QVERIFY(harness.nothingSent());
}

// Saves a picture of each state of the dialogs; savePicture also checks that the canvas is painted
// and that its texts fit.
void TestCraftDialog::pictures()
{
    {
        // The block ends the first harness before the second one is made, so two pages never exist
        // side by side.
        CraftHarness harness;
        harness.prepare();
        harness.openList();
        harness.savePicture(u"craft-list"_s);
        QVERIFY(harness.tapCard(kItemCard));
        harness.savePicture(u"craft-execution-item"_s);
        QVERIFY(harness.pressInDialog(u"craft-start-button"_s));
        harness.savePicture(u"craft-execution-waiting"_s);
        Json failed = Json::object();
        failed["message"] = "素材が足りませんでした";
        failed["materials_preserved"] = true;
        harness.deliver(u"craft.failed"_s, failed);
        harness.savePicture(u"craft-execution-error"_s);
        // Lowers A from 3 to 2, leaving 4 of 5, so that the hint is in the picture.
        QVERIFY(harness.pressInDialog(u"craft-material-minus-0-A"_s));
        harness.savePicture(u"craft-execution-hint"_s);
        QVERIFY(harness.pressInDialog(u"craft-execution-dialog-close"_s));
        QVERIFY(harness.tapCard(kAlchemyCard));
        harness.savePicture(u"craft-execution-alchemy-targets"_s);
    }
    // Skips prepare, so no recipes arrive and the list shows its empty state.
    CraftHarness empty;
    empty.show();
    empty.openList();
    empty.savePicture(u"craft-list-empty"_s);
    QVERIFY(empty.inDialog(u"craftable-empty"_s));
}

// Supplies `main` with the application object that initTestCase themes. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestCraftDialog)
#include "tst_craft_dialog.moc"
