/*
 * Checks the dialogs that chests and collection points open on the home page, first as bare models
 * and then on a whole page with a client. The model tests build a ResourceEntryModel from JSON and
 * read its lines. The page tests put a room in through EntryHarness, find dialog parts by object
 * name, press them and compare the frames the client sent. Sent frames are taken off a queue in
 * order, so an expected frame is read before nothingSent is asked. Each page test makes its own
 * harness, and a different character has to be set before the page is shown.
 */
#include "../social/social_harness.h"
#include "core/presentation/focus_visibility.h"
#include "features/game/application/world_test_events.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/resource_entry/resource_entry_model.h"
#include "features/home/presentation/resource_entry/resource_entry_screens.h"
#include "support/canvas_input.h"

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTest>

using namespace ov;
using namespace ov::test;
using namespace Qt::StringLiterals;

namespace {

// Compared as whole text with the frame sent, so the order of keys and the spacing count.
const QString kLeave = uR"({"type":"room.leave","payload":{"scope":"sublocation"}})"_s;

// A null chest or point leaves its key out of the room altogether, so a room can carry one, both
// or neither.
Json pointRoom(const QString& id, const Json& chest = nullptr, const Json& point = nullptr)
{
    Json room = world::subLocation(id, u"loc-1"_s, u"resource"_s);
    if (!chest.is_null())
        room["chest"] = chest;
    if (!point.is_null())
        room["collection"] = point;
    return room;
}

// The home page over a client whose character can open level 3 chests and
// mine at level 3 with a pickaxe.
class EntryHarness : public SocialHarness {
public:
    EntryHarness() { useCharacter(world::skilledCharacter()); }

    // A failed delivery ends the whole run through qFatal; a QVERIFY here would only return from
    // this helper and let the test go on without its room.
    void enter(const Json& room)
    {
        if (!world::enterRoom(fixture, *client, room))
            qFatal("the room did not arrive");
        settle();
        // What the first round schedules gets its turn in the second.
        settle();
    }
    // Plays the server's word that the character is out of the room, with or without a leave asked
    // for. It takes no frame off the queue: a test that pressed leave reads that frame itself.
    void leaveRoom()
    {
        // With no room the id is empty, and the event is still delivered.
        const QString id = client->subLocation() ? client->subLocation()->id : QString();
        if (!fixture.deliverEvent(*client, u"room.left"_s, Json::object(),
                                  world::scope(u"sublocation"_s, u"loc-1"_s, id)))
            qFatal("the server's answer did not arrive");
        settle();
        settle();
    }
    // Empty when no dialog is open, so a comparison with an expected key fails cleanly instead of
    // following a null pointer.
    QString dialogKey() const { return topDialog() ? topDialog()->objectName() : QString(); }
};

} // namespace

// Lets the test table keep a model in a QVariant. It has to stand outside any namespace and ahead
// of the addColumn and QFETCH that use the type.
Q_DECLARE_METATYPE(ResourceEntryModel)

// The entry dialogs of chests and collection points: when they are
// offered, what they say, and how the player gets out.
class TestResourceEntry : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { applyAppTheme(*qApp); }
    // Qt Test runs a slot once for each row that the slot of the same name with _data adds.
    void fields_data();
    void fields();
    void levelsAndTools();
    void offering();
    void notOfferedAtCPZero();
    void offeredWithoutACharacter();
    void offeredWhenTheHomeOpensInside();
    void openingAChest();
    void cornerCloseLeavesAtTheNextFrame();
    void movedAwayClosesWithoutLeaving();
    void pressedTwiceSendsOnce();
    void anOfferedDialogLeavesTheChatItsKeys_data();
    void anOfferedDialogLeavesTheChatItsKeys();
    void theFocusNeverFallsOntoANeighbour_data();
    void theFocusNeverFallsOntoANeighbour();
    void pictures();
};

// Each row spoils one condition of a point that would otherwise pass, so the expected line names
// the rule at work. The chest numbers are the count left and then the level; a collection point
// takes its skill, the count left and the level. A trailing false means that the point has not
// appeared.
void TestResourceEntry::fields_data()
{
    QTest::addColumn<ResourceEntryModel>("model");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("canExecute");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("image");

    const CharacterModel skilled = CharacterModel::fromJson(world::skilledCharacter());
    ChestPointModel chest = ChestPointModel::fromJson(world::chest(u"c"_s, 3, 3));
    // The edge of the level rule: level 3 asked of a character at level 3 passes. The empty string
    // stands for no error line.
    QTest::newRow("chest ready") << chestEntryModel(chest, skilled, false, std::nullopt) << QString() << true
                                 << u"宝箱を開ける"_s << u"assets/images/actions/chest.png"_s;
    // Level 1 is within reach, so the count of 0 alone gives the error.
    ChestPointModel empty = ChestPointModel::fromJson(world::chest(u"c"_s, 0, 1));
    QTest::newRow("chest opened already") << chestEntryModel(empty, skilled, false, std::nullopt)
                                          << u"宝箱は開錠済みです"_s << false << u"宝箱を開ける"_s
                                          << u"assets/images/actions/chest.png"_s;
    // One chest is left, but level 9 is asked of a character at level 3.
    ChestPointModel hard = ChestPointModel::fromJson(world::chest(u"c"_s, 1, 9));
    QTest::newRow("chest above the level") << chestEntryModel(hard, skilled, false, std::nullopt)
                                           << u"必要な技能レベルに達していません"_s << false << u"宝箱を開ける"_s
                                           << u"assets/images/actions/chest.png"_s;
    // Count and level would both pass here.
    ChestPointModel gone = ChestPointModel::fromJson(world::chest(u"c"_s, 1, 1, false));
    QTest::newRow("chest not there") << chestEntryModel(gone, skilled, false, std::nullopt)
                                     << u"宝箱が出現していません"_s << false << u"宝箱を開ける"_s
                                     << u"assets/images/actions/chest.png"_s;
    // The chest is the one above the level, yet while an opening runs the level error is not
    // shown. Executing stays refused all the same.
    QTest::newRow("chest opening") << chestEntryModel(hard, skilled, true, std::nullopt) << QString() << false
                                   << u"宝箱を開ける"_s << u"assets/images/actions/chest.png"_s;

    // With only an id given, this is a mining point at level 1 with 5 goes left, as the lines
    // compared in levelsAndTools show.
    CollectionPointModel ore = CollectionPointModel::fromJson(world::collectionPoint(u"p"_s));
    QTest::newRow("mining with the pickaxe") << collectionEntryModel(ore, skilled, false, std::nullopt) << QString()
                                             << true << u"採掘する"_s
                                             << u"assets/images/actions/collectionMining.png"_s;
    // The call passes the skill's id only; its displayed name is set on the model afterwards.
    CollectionPointModel wood = CollectionPointModel::fromJson(world::collectionPoint(u"p"_s, u"logging"_s));
    wood.skillName = u"伐採"_s;
    QTest::newRow("logging without an axe") << collectionEntryModel(wood, skilled, false, std::nullopt)
                                            << u"必要な収集道具を装備してください"_s << false << u"伐採する"_s
                                            << u"assets/images/actions/collectionLogging.png"_s;
    // The pickaxe is there and 5 goes are left, so level 8 against 3 decides.
    CollectionPointModel deep = CollectionPointModel::fromJson(world::collectionPoint(u"p"_s, u"mining"_s, 5, 8));
    QTest::newRow("mining above the level") << collectionEntryModel(deep, skilled, false, std::nullopt)
                                            << u"必要な技能レベルに達していません"_s << false << u"採掘する"_s
                                            << u"assets/images/actions/collectionMining.png"_s;
    CollectionPointModel dry = CollectionPointModel::fromJson(world::collectionPoint(u"p"_s, u"mining"_s, 0));
    QTest::newRow("mined out") << collectionEntryModel(dry, skilled, false, std::nullopt) << u"これ以上収集できません"_s
                               << false << u"採掘する"_s << u"assets/images/actions/collectionMining.png"_s;
    // 5 goes at level 1 would pass for this character, so the error comes from the point not being
    // there.
    CollectionPointModel hidden =
        CollectionPointModel::fromJson(world::collectionPoint(u"p"_s, u"mining"_s, 5, 1, false));
    QTest::newRow("point not there") << collectionEntryModel(hidden, skilled, false, std::nullopt)
                                     << u"収集地点が出現していません"_s << false << u"採掘する"_s
                                     << u"assets/images/actions/collectionMining.png"_s;
    // Without a character the skill level counts as 0, below the level 1 of the point, and there
    // is no tool either. The line shown is the tool's, so a missing tool is reported ahead of a
    // level too low.
    CollectionPointModel pond = CollectionPointModel::fromJson(world::collectionPoint(u"p"_s, u"fishing"_s));
    pond.skillName = u"釣り"_s;
    QTest::newRow("fishing") << collectionEntryModel(pond, std::nullopt, false, std::nullopt)
                             << u"必要な収集道具を装備してください"_s << false << u"釣る"_s
                             << u"assets/images/actions/collectionFishing.png"_s;
    // A skill id with no picture of its own and no name falls back to the general label 収集する and
    // the items picture.
    CollectionPointModel nameless = CollectionPointModel::fromJson(world::collectionPoint(u"p"_s, u"herbs"_s));
    nameless.skillName.clear();
    // The character holds no tool for this skill, which gives the row its error.
    nameless.requiredToolSkillId = u"gathering"_s;
    QTest::newRow("unknown skill, no name") << collectionEntryModel(nameless, skilled, false, std::nullopt)
                                            << u"必要な収集道具を装備してください"_s << false << u"収集する"_s
                                            << u"assets/images/actions/items.png"_s;
}

void TestResourceEntry::fields()
{
    QFETCH(ResourceEntryModel, model);
    QFETCH(QString, error);
    QFETCH(bool, canExecute);
    QFETCH(QString, action);
    QFETCH(QString, image);
    // errorLine is optional; its absence is compared as the empty string that the rows use for no
    // error.
    QCOMPARE(model.errorLine().value_or(QString()), error);
    QCOMPARE(model.canExecute, canExecute);
    QCOMPARE(model.actionLabel, action);
    QCOMPARE(model.imageAssetPath, image);
}

void TestResourceEntry::levelsAndTools()
{
    CharacterModel character = CharacterModel::fromJson(world::skilledCharacter());
    CollectionPointModel ore = CollectionPointModel::fromJson(world::collectionPoint(u"p"_s));
    // Several entries of one skill: the highest counts, never below 0.
    character.collectionSkills.append(CollectionSkillModel{{u"mining"_s, u"採掘"_s, 7}});
    // The order tells the rules apart: of 3, 7 and -4 the first is 3 and the last -4, so only the
    // highest gives 7.
    character.collectionSkills.append(CollectionSkillModel{{u"mining"_s, u"採掘"_s, -4}});
    QCOMPARE(collectionSkillLevelFor(character, ore), std::int64_t(7));
    // With -4 as the one entry left, the lower bound itself decides: the result is 0.
    character.collectionSkills = {CollectionSkillModel{{u"mining"_s, u"採掘"_s, -4}}};
    QCOMPARE(collectionSkillLevelFor(character, ore), std::int64_t(0));
    QCOMPARE(collectionSkillLevelFor(std::nullopt, ore), std::int64_t(0));

    const ResourceEntryModel withTool = collectionEntryModel(ore, CharacterModel::fromJson(world::skilledCharacter()),
                                                             false, std::nullopt);
    QVERIFY(withTool.collectionPower.has_value());
    // The figure after the label depends on the fixture's tool, so only the text before it is
    // compared.
    QVERIFY(withTool.toolLine().startsWith(u"必要道具：採掘道具（装備中） · 収集力："_s));
    QCOMPARE(withTool.quantityLine(), u"収集回数：5回"_s);
    QCOMPARE(withTool.requiredLevelLine(), u"必要技能レベル：採掘 Lv.1"_s);
    QCOMPARE(withTool.statusLine(), u"ここで採掘できそうだ"_s);

    // A tool of the right skill in another slot does not count.
    Json wrongSlot = world::skilledCharacter();
    // The assignment replaces the whole list; a pickaxe left in its proper slot would satisfy the
    // check and hide the case. The tool here has the right skill, mining, but sits in the logging
    // slot.
    wrongSlot["artisan_equipment"] = Json::array({world::tool(u"mining"_s, u"artisan_logging_tool"_s)});
    const ResourceEntryModel without =
        collectionEntryModel(ore, CharacterModel::fromJson(wrongSlot), false, std::nullopt);
    QCOMPARE(without.toolLine(), u"必要道具：採掘道具（未装備）"_s);
    // Without a tool that counts the power is absent, not 0.
    QVERIFY(!without.collectionPower);

    // Numbers at the edges of their range print as they are.
    ChestPointModel odd = ChestPointModel::fromJson(world::chest(u"c"_s, std::numeric_limits<std::int64_t>::max(), -3));
    // The count is the largest 64-bit signed number, 2^63 - 1. No character means level 0, and 0
    // reaches the required -3, so the chest can be opened. The result message passed in takes the
    // place of the usual status line.
    const ResourceEntryModel oddModel = chestEntryModel(odd, std::nullopt, false, u"鉄鉱石を手に入れた"_s);
    QCOMPARE(oddModel.quantityLine(), u"共有残数：9223372036854775807個"_s);
    QVERIFY(oddModel.canExecute);
    QCOMPARE(oddModel.statusLine(), u"鉄鉱石を手に入れた"_s);
}

// Follows one page through an offer, changes under the open dialog, a leave and a return to the
// same room.
void TestResourceEntry::offering()
{
    EntryHarness harness;
    harness.show();
    harness.enter(pointRoom(u"mine"_s, world::chest(u"c"_s), world::collectionPoint(u"p"_s)));
    // Both kinds: the collection point only.
    QCOMPARE(harness.openDialogs(), 1);
    QCOMPARE(harness.dialogKey(), u"collection-entry-dialog"_s);
    // Further changes while it is open: no second dialog.
    harness.changed();
    // The same room id with 4 goes left instead of 5: the quantity read below shows that the open
    // dialog takes up the new numbers.
    harness.enter(pointRoom(u"mine"_s, world::chest(u"c"_s), world::collectionPoint(u"p"_s, u"mining"_s, 4)));
    QCOMPARE(harness.openDialogs(), 1);
    QCOMPARE(harness.textOf(u"resource-entry-quantity"_s), u"収集回数：4回"_s);
    // Leaving and coming back offers it again.
    QVERIFY(harness.pressInDialog(u"resource-entry-leave"_s));
    harness.settle();
    // Taken off the queue before the server's answer is played.
    QCOMPARE(harness.nextFrame(), kLeave);
    harness.leaveRoom();
    QCOMPARE(harness.openDialogs(), 0);
    // The room and its points are those of the first visit, so having been offered once does not
    // use the offer up.
    harness.enter(pointRoom(u"mine"_s, world::chest(u"c"_s), world::collectionPoint(u"p"_s)));
    QCOMPARE(harness.openDialogs(), 1);
}

void TestResourceEntry::notOfferedAtCPZero()
{
    EntryHarness harness;
    // Only the CP differs from the harness's own character; the skills and the room would allow
    // the offer.
    harness.useCharacter(world::skilledCharacter(0));
    harness.show();
    harness.enter(pointRoom(u"vault"_s, world::chest(u"c"_s)));
    QCOMPARE(harness.openDialogs(), 0);
}

// No character at all is a different case from CP 0: the dialog is offered, and its level line
// falls back to 0.
void TestResourceEntry::offeredWithoutACharacter()
{
    EntryHarness harness;
    GameClientProbe::character(*harness.client).reset();
    harness.show();
    harness.enter(pointRoom(u"vault"_s, world::chest(u"c"_s)));
    QCOMPARE(harness.dialogKey(), u"chest-entry-dialog"_s);
    QCOMPARE(harness.textOf(u"resource-entry-current-level"_s), u"現在の技能レベル：開錠 Lv.0"_s);
}

void TestResourceEntry::offeredWhenTheHomeOpensInside()
{
    EntryHarness harness;
    // The room is entered while no page exists yet, so the page gets no change to react to and has
    // to find the chest in the client's state as it opens. The harness's enter is not used because
    // it settles the page.
    QVERIFY(world::enterRoom(harness.fixture, *harness.client, pointRoom(u"vault"_s, world::chest(u"c"_s))));
    harness.showPage(harness.client.get());
    harness.settle();
    harness.settle();
    QCOMPARE(harness.dialogKey(), u"chest-entry-dialog"_s);
}

// Takes one dialog from ready through opening to the result, and then leaves during a second
// opening. The server's events drive the state; the press only sends the request.
void TestResourceEntry::openingAChest()
{
    EntryHarness harness;
    harness.show();
    harness.enter(pointRoom(u"vault"_s, world::chest(u"c"_s, 3, 2)));
    QCOMPARE(harness.textOf(u"resource-entry-quantity"_s), u"共有残数：3個"_s);
    QCOMPARE(harness.textOf(u"resource-entry-status"_s), u"宝箱を発見した"_s);
    QVERIFY(harness.pressInDialog(u"resource-entry-execute"_s));
    QCOMPARE(harness.nextFrame(), uR"({"type":"chest.open","payload":{}})"_s);
    harness.deliver(u"chest.started"_s, Json::object());
    // Passes both when the button is gone from the dialog and when it is merely hidden.
    QVERIFY(!harness.inDialog(u"resource-entry-execute"_s) || !harness.inDialog(u"resource-entry-execute"_s)->isVisible());
    QCOMPARE(harness.textOf(u"resource-entry-status"_s), u"開錠中…"_s);
    QVERIFY(harness.inDialog<QProgressBar>(u"resource-entry-progress"_s));
    QVERIFY(!harness.inDialog(u"resource-entry-error"_s));
    harness.deliver(u"chest.completed"_s, Json::object({{"item_name", "銀貨"}, {"quantity", 3}}));
    QVERIFY(!harness.inDialog(u"resource-entry-progress"_s));
    // Needed beside the next check, which compares the dialog only with the client's own message:
    // this one shows that the status of an unopened chest has gone.
    QVERIFY(harness.textOf(u"resource-entry-status"_s) != u"宝箱を発見した"_s);
    QCOMPARE(harness.textOf(u"resource-entry-status"_s), harness.client->chestResultMessage().value_or(QString()));

    // No press comes before this one: the server's event alone puts the dialog back into the
    // opening state.
    harness.deliver(u"chest.started"_s, Json::object());
    // The leave buttons still work while the chest is being opened.
    QVERIFY(harness.pressInDialog(u"resource-entry-leave"_s));
    harness.settle();
    QCOMPARE(harness.openDialogs(), 0);
    // The request to open was read earlier, so the leave is the next frame in the queue.
    QCOMPARE(harness.nextFrame(), kLeave);
}

// The corner button works in two steps: the dialog closes at once, and the leave is sent only when
// the page's next frame runs. The second half changes the room between those steps.
void TestResourceEntry::cornerCloseLeavesAtTheNextFrame()
{
    EntryHarness harness;
    harness.show();
    harness.enter(pointRoom(u"vault"_s, world::chest(u"c"_s)));
    auto* frame = qobject_cast<FramedDialog*>(harness.topDialog());
    QVERIFY(frame && frame->closeButton());
    sendClick(frame->closeButton());
    // Runs the queued events but no frame of the page, which is why the dialog is gone while
    // nothing has been sent.
    GameSessionFixture::drainEvents();
    QCOMPARE(harness.openDialogs(), 0);
    QVERIFY(harness.nothingSent());
    harness.frame();
    QCOMPARE(harness.nextFrame(), kLeave);

    // Moved meanwhile: the close sends nothing.
    harness.leaveRoom();
    harness.enter(pointRoom(u"vault"_s, world::chest(u"c"_s)));
    frame = qobject_cast<FramedDialog*>(harness.topDialog());
    QVERIFY(frame);
    sendClick(frame->closeButton());
    GameSessionFixture::drainEvents();
    // Takes the room from the client directly, without an event, in the gap between the close and
    // the frame. The leave depends on the room the client is in at that frame, not at the click.
    GameClientProbe::subLocation(*harness.client).reset();
    harness.frame();
    QVERIFY(harness.nothingSent());
}

// The leave frame names no room, only the scope, so one sent here would take the player out of the
// plaza just entered.
void TestResourceEntry::movedAwayClosesWithoutLeaving()
{
    EntryHarness harness;
    harness.show();
    harness.enter(pointRoom(u"vault"_s, world::chest(u"c"_s)));
    QCOMPARE(harness.openDialogs(), 1);
    harness.enter(world::subLocation(u"plaza"_s, u"loc-1"_s, u"shop"_s));
    QCOMPARE(harness.openDialogs(), 0);
    QVERIFY(harness.nothingSent());
}

void TestResourceEntry::pressedTwiceSendsOnce()
{
    EntryHarness harness;
    harness.show();
    harness.enter(pointRoom(u"mine"_s, nullptr, world::collectionPoint(u"p"_s)));
    // Both clicks go to this one pointer before the page is settled, as a hurried double press
    // would.
    QWidget* execute = harness.inDialog(u"resource-entry-execute"_s);
    QVERIFY(execute);
    sendClick(execute);
    sendClick(execute);
    harness.settle();
    QCOMPARE(harness.nextFrame(), uR"({"type":"collection.start","payload":{}})"_s);
    QVERIFY(harness.nothingSent());

    // The collection has been asked for but not answered, and leaving still works.
    QWidget* leave = harness.inDialog(u"resource-entry-leave"_s);
    sendClick(leave);
    sendClick(leave);
    harness.settle();
    harness.settle();
    QCOMPARE(harness.nextFrame(), kLeave);
    QVERIFY(harness.nothingSent());
}

// Entering a chest room or a collection point while typing a chat line:
// the dialog the game offers leaves the keyboard in the chat field, so a
// Space or Enter typed for the chat presses nothing in it, whether the room
// came by itself or the player walked in through the visit list. Tab moves
// into the dialog.
void TestResourceEntry::anOfferedDialogLeavesTheChatItsKeys_data()
{
    // doubleClicked is read only on the way through the visit list, so no row sets it alone. A
    // false chest means a collection point.
    QTest::addColumn<bool>("throughTheVisitList");
    QTest::addColumn<bool>("doubleClicked");
    QTest::addColumn<bool>("chest");
    QTest::addColumn<QString>("dialog");
    QTest::newRow("a chest room arrives") << false << false << true << u"chest-entry-dialog"_s;
    QTest::newRow("a chest through the visit list") << true << false << true << u"chest-entry-dialog"_s;
    QTest::newRow("a chest, its card double clicked") << true << true << true << u"chest-entry-dialog"_s;
    QTest::newRow("a collection point through the visit list") << true << false << false << u"collection-entry-dialog"_s;
    QTest::newRow("a collection point, its card double clicked") << true << true << false << u"collection-entry-dialog"_s;
}

// The chat field's text is the witness, since a key that went into the dialog would be missing
// from it: "abc", then Space and "d", give "abc d". Sending empties the field, so "e" before the
// room goes and "f" after it give "ef".
void TestResourceEntry::anOfferedDialogLeavesTheChatItsKeys()
{
    QFETCH(bool, throughTheVisitList);
    QFETCH(bool, doubleClicked);
    QFETCH(bool, chest);
    QFETCH(QString, dialog);
    EntryHarness harness;
    // Its sub_location_id is the id of the room entered later, so choosing the card and the room's
    // arrival belong together.
    Json target = Json::object({{"id", "t-vault"}, {"name", chest ? "古びた宝箱" : "東の鉱山"},
                                {"target_type", chest ? "chest" : "collection"},
                                {"activity_type", chest ? "chest" : "collection"}, {"sub_location_id", "vault"},
                                {"available", true}});
    Json home = world::homeLocation();
    home["targets"].push_back(target);
    // Written straight into the client, so changed() has to tell the page.
    GameClientProbe::location(*harness.client) = LocationModel::fromJson(home);
    harness.changed();
    harness.show();
    // Starts well past earlier input. Each click then moves the time on by 1000, while the second
    // press of a double click comes only 120 later, so separate clicks are not paired.
    quint64 time = directInputTime() + 10'000;
    // Clicks at a place in the view instead of on the widget itself, so whatever lies on top there
    // gets the press and the focus moves as it would for a player.
    const auto click = [&](QWidget* widget) {
        QVERIFY(widget);
        clickThroughView(*harness.view, QPointF(widget->mapTo(harness.canvas(), widget->rect().center())), time += 1000);
        GameSessionFixture::drainEvents();
        harness.settle();
    };
    auto* chat = harness.find<QPlainTextEdit>(u"chat-input"_s);
    click(chat);
    QVERIFY(chat->hasFocus());
    WindowKeys keys(*harness.view);
    keys.type(u"abc"_s);
    QCOMPARE(chat->toPlainText(), u"abc"_s);

    if (throughTheVisitList) {
        click(harness.find(u"action-button-訪問する"_s));
        QCOMPARE(harness.dialogKey(), u"sub-location-selector"_s);
        QWidget* card = harness.inDialog(u"sub-location-target-t-vault"_s);
        QVERIFY(card);
        // Worked out once and kept, because the card can be gone by the second press.
        const QPointF at(card->mapTo(harness.canvas(), card->rect().center()));
        clickThroughView(*harness.view, at, time += 1000);
        // A quick player's second press lands on the page once the list
        // has gone, while the server's answer is on its way.
        if (doubleClicked)
            secondClickThroughView(*harness.view, at, time + 120);
        GameSessionFixture::drainEvents();
        harness.settle();
        // Takes the choice off the queue, so that the next frame read below is the chat line.
        const QString selected = harness.nextFrame();
        QVERIFY2(selected.contains(u"target.select"_s), qPrintable(selected));
        // The list gave the keyboard back to the chat as it closed.
        QVERIFY(chat->hasFocus());
    }
    harness.enter(chest ? pointRoom(u"vault"_s, world::chest(u"c"_s, 3, 2))
                        : pointRoom(u"vault"_s, nullptr, world::collectionPoint(u"p"_s)));
    QCOMPARE(harness.dialogKey(), dialog);
    QVERIFY(chat->hasFocus());
    // If the offer had taken the focus to one of its buttons, this Space would press it.
    keys.click(Qt::Key_Space);
    keys.type(u"d"_s);
    QCOMPARE(chat->toPlainText(), u"abc d"_s);
    keys.click(Qt::Key_Return);
    GameSessionFixture::drainEvents();
    harness.settle();
    const QString sent = harness.nextFrame();
    QVERIFY2(sent.contains(u"\"type\":\"chat.send\""_s) && sent.contains(u"abc d"_s), qPrintable(sent));
    // The chat line was the one frame: neither Space nor Return started anything in the dialog or
    // left the room.
    QVERIFY(harness.nothingSent());
    QCOMPARE(harness.dialogKey(), dialog);

    // The room goes (the server moved the character on): the chat keeps
    // the keyboard.
    keys.type(u"e"_s);
    harness.leaveRoom();
    // Holds with no dialog open as well as with another one on top.
    QVERIFY(harness.dialogKey() != dialog);
    keys.type(u"f"_s);
    QCOMPARE(chat->toPlainText(), u"ef"_s);

    // Back in a room of the kind, Tab takes the player into its dialog.
    harness.enter(chest ? pointRoom(u"vault"_s, world::chest(u"c"_s, 3, 2))
                        : pointRoom(u"vault"_s, nullptr, world::collectionPoint(u"p"_s)));
    QCOMPARE(harness.dialogKey(), dialog);
    keys.click(Qt::Key_Tab);
    // The focus inside the page is asked of the canvas, which is the window its widgets live in.
    QWidget* focused = harness.canvas()->focusWidget();
    QVERIFY(focused && harness.topDialog()->isAncestorOf(focused));
    QVERIFY(showsFocusRing(focused));
}

void TestResourceEntry::theFocusNeverFallsOntoANeighbour_data()
{
    QTest::addColumn<bool>("byKeyboard"); // else a double click
    QTest::newRow("Tab, Space") << true;
    QTest::newRow("a double click") << false;
}

// Collecting hides 採取する until the server answers. The focus never falls
// onto 退出する meanwhile: a Space after the answer never leaves the room.
// A control that comes back takes its focus back.
void TestResourceEntry::theFocusNeverFallsOntoANeighbour()
{
    QFETCH(bool, byKeyboard);
    EntryHarness harness;
    harness.show();
    harness.enter(pointRoom(u"mine"_s, nullptr, world::collectionPoint(u"p"_s)));
    WindowKeys keys(*harness.view);
    QWidget* execute = harness.inDialog(u"resource-entry-execute"_s);
    QVERIFY(execute);
    // Both ways press the same button, but only Tab puts the focus on it with the ring, so what is
    // expected after the answer differs.
    if (byKeyboard) {
        keys.click(Qt::Key_Tab);
        QCOMPARE(harness.canvas()->focusWidget(), execute);
        keys.click(Qt::Key_Space);
    } else {
        const QPointF at(execute->mapTo(harness.canvas(), execute->rect().center()));
        // Moves the shared input time itself, so later input that starts from it is later than
        // these clicks.
        const quint64 time = directInputTime() += 10'000;
        clickThroughView(*harness.view, at, time);
        // The second press lands where the button was, after the first has already asked for the
        // collection.
        secondClickThroughView(*harness.view, at, time + 120);
    }
    GameSessionFixture::drainEvents();
    harness.settle();
    QCOMPARE(harness.nextFrame(), uR"({"type":"collection.start","payload":{}})"_s);
    QVERIFY(!harness.inDialog(u"resource-entry-execute"_s));
    // Having no focus at all fails too: a widget must hold it, and not the leave button.
    QWidget* focused = harness.canvas()->focusWidget();
    QVERIFY2(focused && focused->objectName() != u"resource-entry-leave"_s, qPrintable(QDebug::toString(focused)));

    Json done = Json::object();
    done["quantity"] = 1;
    QVERIFY(harness.fixture.deliverEvent(*harness.client, u"collection.completed"_s, done));
    // The button's press guard lets it go once a double click is over.
    harness.fixture.advance(std::chrono::milliseconds(QApplication::doubleClickInterval() + 100));
    harness.settle();
    // Looked up afresh, since the button was not to be found in the dialog while the collection
    // ran.
    QWidget* back = harness.inDialog(u"resource-entry-execute"_s);
    QVERIFY(back);
    focused = harness.canvas()->focusWidget();
    QVERIFY2(focused && focused->objectName() != u"resource-entry-leave"_s, qPrintable(QDebug::toString(focused)));
    // After Tab and Space the focus returns by itself. After a double click the button may be
    // without it, and one Tab has to reach it.
    if (byKeyboard)
        QCOMPARE(focused, back);
    else
        keys.click(Qt::Key_Tab);
    QCOMPARE(harness.canvas()->focusWidget(), back);
    // Proves that the returned button works: the Space starts another collection and does not
    // leave.
    keys.click(Qt::Key_Space);
    GameSessionFixture::drainEvents();
    harness.settle();
    QCOMPARE(harness.nextFrame(), uR"({"type":"collection.start","payload":{}})"_s);
    QVERIFY(harness.nothingSent());
}

// Saves a picture for each state. The chest states reuse the room id vault, so they follow one
// another in the same room.
void TestResourceEntry::pictures()
{
    EntryHarness harness;
    harness.show();
    harness.enter(pointRoom(u"vault"_s, world::chest(u"c"_s, 3, 2)));
    harness.savePicture(u"resource_entry_chest"_s);
    // Nothing left, at a level the character does reach.
    harness.enter(pointRoom(u"vault"_s, world::chest(u"c"_s, 0, 2)));
    harness.savePicture(u"resource_entry_chest_exhausted"_s);
    harness.enter(pointRoom(u"vault"_s, world::chest(u"c"_s, 3, 2)));
    harness.pressInDialog(u"resource-entry-execute"_s);
    harness.deliver(u"chest.started"_s, Json::object());
    harness.savePicture(u"resource_entry_chest_opening"_s);

    Json logging = world::collectionPoint(u"p"_s, u"logging"_s);
    // Name and skill name go into the JSON here, before the client reads it, unlike the rows of
    // fields_data, which change the finished model.
    logging["name"] = "大樫の森";
    logging["skill_name"] = "伐採";
    harness.enter(pointRoom(u"forest"_s, nullptr, logging));
    // Moving between two rooms that both have an offer gets two rounds more than enter gives.
    harness.settle();
    harness.settle();
    harness.savePicture(u"resource_entry_collection_tool_missing"_s);
    Json fishing = world::collectionPoint(u"p"_s, u"fishing"_s);
    fishing["name"] = "静かな湖";
    fishing["skill_name"] = "釣り";
    harness.enter(pointRoom(u"lake"_s, nullptr, fishing));
    harness.settle();
    harness.settle();
    harness.savePicture(u"resource_entry_collection_fishing"_s);
}

// Makes the QApplication that widgets need. The moc file is included after it because the Q_OBJECT
// class is defined in this source file.
QTEST_MAIN(TestResourceEntry)
#include "tst_resource_entry.moc"
