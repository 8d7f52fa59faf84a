/*
 * Drives the menu that opens on another player, checking its buttons, the frames and selections
 * they lead to, the profile dialog, and the list row that draws a player. A test builds its own
 * SocialHarness, shows the page and in most menu tests calls setUp to feed friends, blocked
 * players, link stones and members into the client before the menu opens. Results are then read
 * from three places: the dialogs still open, the frames the client has sent, and the answer object
 * that receives the chosen action. Table tests pair a _data function with a test of the same name.
 * Timed steps move the fixture's clock by hand, so the order of click, advance and settle is part
 * of what is tested.
 */
#include "core/presentation/focus_visibility.h"
#include "features/game/presentation/character_icon_colors.h"
#include "features/game/presentation/character_visual.h"
#include "features/home/presentation/character/character_profile_card.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/rich_image_button.h"
#include "features/home/presentation/social/chat_character_profile_dialog.h"
#include "features/home/presentation/social/social_player_row.h"
#include "social_harness.h"
#include "support/canvas_input.h"

#include <QAccessible>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace ov;
using namespace ov::test;
using namespace Qt::StringLiterals;

namespace {

// The situation one row of the button table sets up.
struct MenuCase {
    // Equal to "player-1" in the rows where players open the menu on themselves; the other rows
    // keep this default.
    QString target = u"p2"_s;
    // Written straight into the client's character. The default only has to be above 0, because 0
    // takes away all buttons but view and block.
    std::int64_t cp = 10;
    bool isFriend = false;
    bool blocked = false;
    // True puts the target into the member list, which is what makes trade and the individual chat
    // available.
    bool present = false;
    // Handed to openMenu, not to the client's state. It turns the direct-chat button into the
    // friend chat, which is offered even when the target is absent.
    bool openFriendChat = false;
    // The stone the player holds: "" none, "free" managed and not held by
    // the target, "held" managed and held by the target, "unmanaged".
    QString stone = {};
    // Opened from the holders of a managed stone: "" not, "plain" the target
    // holds it without the right, "manager" with it.
    QString holder = {};
};

} // namespace

// QTest stores table cells as QVariant, so a type used with addColumn and QFETCH has to be a known
// metatype. These must stand at global scope, before the first use.
Q_DECLARE_METATYPE(MenuCase)
Q_DECLARE_METATYPE(ChatMessageModel)
Q_DECLARE_METATYPE(std::optional<ChatCharacterProfileModel>)

// The player action menu: which buttons it offers, what each does, the
// profile it opens, and the player row every list draws.
class TestPlayerActionMenu : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this slot once, before the first test, so every widget in the run is built
    // under the app theme.
    void initTestCase() { applyAppTheme(*qApp); }
    void buttonsFollowTheSituation_data();
    void buttonsFollowTheSituation();
    void noMenuWithoutAPlayerOrPicture_data();
    void noMenuWithoutAPlayerOrPicture();
    void commandsAreSentAfterTheClose_data();
    void commandsAreSentAfterTheClose();
    void aDoubleClickChoosesOnce();
    void directChatSelectsTheConversation();
    void friendChatClosesTheMenuAfterItsDelay();
    void aDialogOpenedDuringTheDelayStays();
    void closingChoosesNothing();
    void aPageThatGoesDropsTheChoice();
    void ownProfileIsLiveAndEditable();
    void otherProfilesAreReadOnly();
    void rowValuesFromRecordAndProfile_data();
    void rowValuesFromRecordAndProfile();
    void rowShowsItsInputs();
    void pictures();

private:
    // Kept out of the slots section because Qt Test runs private slots as tests, and this one
    // needs arguments.
    void setUp(SocialHarness& harness, const MenuCase& situation);
};

// Turns a MenuCase into client state. It must run before openMenu, and before a caller reads
// linkStones(), since the stones arrive only through the socialState call here.
void TestPlayerActionMenu::setUp(SocialHarness& harness, const MenuCase& situation)
{
    harness.show();
    Json friends = Json::array();
    Json blocked = Json::array();
    Json stones = Json::array();
    if (situation.isFriend)
        friends.push_back(socialPlayerJson(situation.target, u"ボブ"_s));
    if (situation.blocked)
        blocked.push_back(socialPlayerJson(situation.target, u"ボブ"_s));
    // The three kinds differ in two inputs: "free" is managed with only player-1 as holder, "held"
    // is managed with the target as holder, and "unmanaged" passes false for the managed flag and
    // lists no holders.
    if (situation.stone == u"free"_s)
        stones.push_back(stoneJson(u"s1"_s, u"狩り仲間"_s, true, Json::array({holderJson(u"player-1"_s, true)})));
    else if (situation.stone == u"held"_s)
        stones.push_back(stoneJson(u"s1"_s, u"狩り仲間"_s, true, Json::array({holderJson(situation.target, false)})));
    else if (situation.stone == u"unmanaged"_s)
        stones.push_back(stoneJson(u"s1"_s, u"狩り仲間"_s, false));
    // Added after s1 on purpose of order: callers take linkStones().constLast() as the stone the
    // menu was opened from, so s2 has to stay last. With stone "free" and holder "plain" the
    // client holds s1 and s2, and constLast() is s2.
    if (!situation.holder.isEmpty()) {
        stones.push_back(stoneJson(u"s2"_s, u"商人組合"_s, true,
                                   Json::array({holderJson(u"player-1"_s, true),
                                                holderJson(situation.target, situation.holder == u"manager"_s)})));
    }
    // One message carries all three lists, and empty ones are sent as empty arrays, so a default
    // MenuCase still gives the client a complete social state.
    harness.socialState(socialStateJson(friends, blocked, stones));
    if (situation.present)
        harness.useMembers({member(situation.target, u"ボブ"_s, 50), member(u"player-1"_s, u"アリス"_s, 10)});
    // Set directly on the client's character after the state has been applied, so the value of the
    // case is the one in force when the menu opens.
    GameClientProbe::character(*harness.client)->cp = situation.cp;
}

// Expected keys are compared as an ordered list, so a row fixes both which buttons appear and
// their order from top to bottom. A new button has to be added at its right place in every row it
// applies to.
void TestPlayerActionMenu::buttonsFollowTheSituation_data()
{
    QTest::addColumn<MenuCase>("situation");
    QTest::addColumn<QStringList>("expected");
    const QString own = u"player-1"_s;
    // Being present would give a stranger chat and trade; for the player's own id only view
    // remains.
    QTest::newRow("own message") << MenuCase{.target = own, .present = true} << QStringList{u"view"_s};
    // Presence and a stone to give are set so that the block has something to override: without it
    // the same inputs give the six buttons of "present with a stone to give".
    QTest::newRow("blocked") << MenuCase{.blocked = true, .present = true, .stone = u"free"_s}
                             << QStringList{u"view"_s};
    // Combines presence, a stone to give and a holder entry, each of which adds buttons at CP 10.
    // At CP 0 they all go, add-friend too, and block is the one action left beside view.
    QTest::newRow("CP 0") << MenuCase{.cp = 0, .present = true, .stone = u"free"_s, .holder = u"plain"_s}
                          << QStringList{u"view"_s, u"block"_s};
    QTest::newRow("present stranger")
        << MenuCase{.present = true}
        << QStringList{u"view"_s, u"add-friend"_s, u"direct-chat"_s, u"trade"_s, u"block"_s};
    // The baseline: all defaults, target not among the members. Compared with the row above,
    // direct chat and trade are missing, so those two depend on presence.
    QTest::newRow("absent from every list") << MenuCase{} << QStringList{u"view"_s, u"add-friend"_s, u"block"_s};
    // Friendship removes add-friend, and openFriendChat brings direct-chat back although the
    // target is not a member. Trade still needs presence and stays out.
    QTest::newRow("friend from the list, absent")
        << MenuCase{.isFriend = true, .openFriendChat = true} << QStringList{u"view"_s, u"direct-chat"_s, u"block"_s};
    // The stone is free to give and the target is present, yet no grant button is expected. The
    // next row differs in both isFriend and openFriendChat, so the pair shows the effect of the
    // two together, not which one causes it.
    QTest::newRow("friend from the list, present, with a stone to give")
        << MenuCase{.isFriend = true, .present = true, .openFriendChat = true, .stone = u"free"_s}
        << QStringList{u"view"_s, u"direct-chat"_s, u"trade"_s, u"block"_s};
    // Grant sits between trade and block. It takes a managed stone that the target does not hold
    // yet; the two rows below each break one of these conditions.
    QTest::newRow("present with a stone to give")
        << MenuCase{.present = true, .stone = u"free"_s}
        << QStringList{u"view"_s, u"add-friend"_s, u"direct-chat"_s, u"trade"_s, u"grant-link-stone"_s, u"block"_s};
    QTest::newRow("present, the stone held already")
        << MenuCase{.present = true, .stone = u"held"_s}
        << QStringList{u"view"_s, u"add-friend"_s, u"direct-chat"_s, u"trade"_s, u"block"_s};
    QTest::newRow("present, the stone not managed")
        << MenuCase{.present = true, .stone = u"unmanaged"_s}
        << QStringList{u"view"_s, u"add-friend"_s, u"direct-chat"_s, u"trade"_s, u"block"_s};
    // Opened from a holder entry, the menu gains revoke and the granting of the right, both after
    // block. There is no grant-link-stone, as the only managed stone, s2, is already held by the
    // target.
    QTest::newRow("holder without the right")
        << MenuCase{.holder = u"plain"_s}
        << QStringList{u"view"_s, u"add-friend"_s, u"block"_s, u"revoke-link-stone"_s,
                       u"grant-link-stone-permission"_s};
    // The target has the right already, so only revoke is added.
    QTest::newRow("holder with the right") << MenuCase{.holder = u"manager"_s}
                                           << QStringList{u"view"_s, u"add-friend"_s, u"block"_s,
                                                          u"revoke-link-stone"_s};
    // Here setUp lists player-1 twice among the holders of s2, with the right and without it.
    // Neither entry may let players act on themselves.
    QTest::newRow("own holder row") << MenuCase{.target = own, .holder = u"plain"_s} << QStringList{u"view"_s};
}

void TestPlayerActionMenu::buttonsFollowTheSituation()
{
    QFETCH(MenuCase, situation);
    QFETCH(QStringList, expected);
    SocialHarness harness;
    setUp(harness, situation);
    // Stays empty unless the case names a holder; an empty value means the menu was not opened
    // from a stone's holders, and then revoke and the permission button do not appear.
    std::optional<LinkStoneModel> revoke;
    if (!situation.holder.isEmpty())
        revoke = harness.client->linkStones().constLast();
    harness.openMenu(senderCard(situation.target, u"ボブ"_s), situation.openFriendChat, revoke);
    QCOMPARE(harness.menuKeys(), expected);
    // Null in the rows without a direct-chat button, so the label is checked only where the button
    // exists. Both kinds of chat share one key, and the label is what tells them apart here.
    auto* chat = harness.inDialog<RichImageButton>(u"chat-character-action-direct-chat"_s);
    if (chat)
        QCOMPARE(chat->label(), situation.openFriendChat ? u"フレンドチャットを開く"_s : u"個別チャットを開く"_s);
}

// Lists messages that must not open a menu: one with the id "admin", one with an empty player id,
// and one with neither a character image nor an icon.
void TestPlayerActionMenu::noMenuWithoutAPlayerOrPicture_data()
{
    QTest::addColumn<ChatMessageModel>("message");
    ChatMessageModel admin = senderCard(u"admin"_s, u"運営"_s);
    ChatMessageModel anonymous = senderCard(QString(), u"ボブ"_s);
    ChatMessageModel faceless = senderCard(u"p2"_s, u"ボブ"_s);
    faceless.characterImageId.clear();
    faceless.iconImageId.clear();
    // Copied after both ids were cleared, so the icon set on the next line is its only picture.
    ChatMessageModel iconOnly = faceless;
    iconOnly.iconImageId = u"male-starter-warrior"_s;
    QTest::newRow("admin") << admin;
    QTest::newRow("no player id") << anonymous;
    QTest::newRow("no picture") << faceless;
    // The counterpart to the "no picture" row: an icon alone is enough. It is checked here
    // directly, without opening a menu, so it needs no row of its own.
    QVERIFY(canOpenChatCharacterMenu(iconOnly));
}

void TestPlayerActionMenu::noMenuWithoutAPlayerOrPicture()
{
    QFETCH(ChatMessageModel, message);
    SocialHarness harness;
    harness.show();
    auto answer = harness.openMenu(message);
    QCOMPARE(harness.openDialogs(), 0);
    // A refused menu must still answer, or a caller waiting for the choice would wait forever.
    QTRY_VERIFY(answer->answered);
    // Two optionals are nested: the outer one says that a result arrived, the inner one holds the
    // chosen action. Refusal is a filled outer with an empty inner.
    QVERIFY(answer->value && !*answer->value);
}

// An empty holder means no s2 stone and no revoke argument. The frame is the whole expected text,
// so key order and spacing count. The enum travels as int and is cast back in the test.
void TestPlayerActionMenu::commandsAreSentAfterTheClose_data()
{
    QTest::addColumn<QString>("holder");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<int>("action");
    QTest::newRow("block") << QString() << u"block"_s << uR"({"type":"player.block","payload":{"player_id":"p2"}})"_s
                           << int(ChatCharacterAction::blockPlayer);
    QTest::newRow("add friend") << QString() << u"add-friend"_s
                                << uR"({"type":"friend.add","payload":{"player_id":"p2"}})"_s
                                << int(ChatCharacterAction::addFriend);
    // The frame names s2 because that is the stone passed as revoke, the last one setUp added.
    QTest::newRow("revoke") << u"plain"_s << u"revoke-link-stone"_s
                            << uR"({"type":"link_stone.kick","payload":{"link_stone_id":"s2","player_id":"p2"}})"_s
                            << int(ChatCharacterAction::revokeLinkStone);
    QTest::newRow("grant the right")
        << u"plain"_s << u"grant-link-stone-permission"_s
        << uR"({"type":"link_stone.permission.grant","payload":{"link_stone_id":"s2","player_id":"p2"}})"_s
        << int(ChatCharacterAction::grantLinkStonePermission);
}

void TestPlayerActionMenu::commandsAreSentAfterTheClose()
{
    QFETCH(QString, holder);
    QFETCH(QString, button);
    QFETCH(QString, frame);
    QFETCH(int, action);
    SocialHarness harness;
    // The target is not a member here. That is enough for all four buttons, as the "absent from
    // every list" and "holder without the right" rows show.
    setUp(harness, MenuCase{.holder = holder});
    std::optional<LinkStoneModel> revoke;
    if (!holder.isEmpty())
        revoke = harness.client->linkStones().constLast();
    auto answer = harness.openMenu(senderCard(u"p2"_s, u"ボブ"_s), false, revoke);
    QVERIFY(harness.pressInDialog(u"chat-character-action-"_s + button));
    // Checked before the frame is read: by the time the press returns, the menu has to be gone.
    QCOMPARE(harness.openDialogs(), 0);
    QCOMPARE(harness.nextFrame(), frame);
    QTRY_VERIFY(answer->answered);
    // value() takes off the outer optional; the comparison is with the inner one, so an answer
    // without a choice fails.
    QCOMPARE(answer->value.value(), std::optional(ChatCharacterAction(action)));
}

// A second click before the menu has gone must not repeat the command.
void TestPlayerActionMenu::aDoubleClickChoosesOnce()
{
    SocialHarness harness;
    setUp(harness, MenuCase{});
    harness.openMenu(senderCard(u"p2"_s, u"ボブ"_s));
    QWidget* add = harness.inDialog(u"chat-character-action-add-friend"_s);
    QVERIFY(add);
    sendClick(add);
    // No settle between the two clicks, so the second follows before the test has let the close
    // play out.
    sendClick(add);
    harness.settle();
    QCOMPARE(harness.nextFrame(), uR"({"type":"friend.add","payload":{"player_id":"p2"}})"_s);
    // nextFrame has taken the one expected frame, so anything left over would come from the second
    // click.
    QVERIFY(harness.nothingSent());
}

// Choosing the chat is a selection inside the client: it switches the channel and prepares a
// conversation with one participant, p2, and sends no frame.
void TestPlayerActionMenu::directChatSelectsTheConversation()
{
    SocialHarness harness;
    setUp(harness, MenuCase{.present = true});
    harness.openMenu(senderCard(u"p2"_s, u"ボブボブボブボブボブ"_s));
    QVERIFY(harness.pressInDialog(u"chat-character-action-direct-chat"_s));
    QCOMPARE(harness.client->selectedChatChannel(), ChatChannel::direct);
    const std::optional<DirectChatConversationModel> chat = harness.client->selectedDirectChat();
    // Must come before the lines below, which read through the optional.
    QVERIFY(chat);
    QCOMPARE(chat->participants.size(), 1);
    QCOMPARE(chat->participants.first().playerId, u"p2"_s);
    QVERIFY(harness.nothingSent());
}

// The friend chat waits 180 ms after the click before it closes the menu and switches the channel.
// The test stops at 179 ms, where nothing may have changed, then adds the last millisecond: 179 +
// 1 = 180.
void TestPlayerActionMenu::friendChatClosesTheMenuAfterItsDelay()
{
    SocialHarness harness;
    setUp(harness, MenuCase{.isFriend = true});
    auto answer = harness.openMenu(senderCard(u"p2"_s, u"ボブ"_s), true);
    QWidget* chat = harness.inDialog(u"chat-character-action-direct-chat"_s);
    QVERIFY(chat);
    sendClick(chat);
    harness.fixture.advance(std::chrono::milliseconds(179), std::chrono::milliseconds(179));
    QCOMPARE(harness.openDialogs(), 1);
    QVERIFY(harness.client->selectedChatChannel() != ChatChannel::friend_);
    harness.fixture.advance(std::chrono::milliseconds(1), std::chrono::milliseconds(1));
    // Lets the close finish once the delay has run out, before the dialogs are counted.
    harness.settle();
    QCOMPARE(harness.openDialogs(), 0);
    QTRY_VERIFY(answer->answered);
    QCOMPARE(harness.client->selectedChatChannel(), ChatChannel::friend_);
    QCOMPARE(harness.client->selectedFriendPlayerId(), std::optional(u"p2"_s));
    QCOMPARE(answer->value.value(), std::optional(ChatCharacterAction::openFriendChat));
}

// When the delay ends, the menu has to remove itself and not whatever dialog is on top. The notice
// opens at 100 ms, the delay ends at 180 ms underneath it, and the clock stops at 200 ms.
void TestPlayerActionMenu::aDialogOpenedDuringTheDelayStays()
{
    SocialHarness harness;
    setUp(harness, MenuCase{.isFriend = true});
    harness.openMenu(senderCard(u"p2"_s, u"ボブ"_s), true);
    sendClick(harness.inDialog(u"chat-character-action-direct-chat"_s));
    harness.fixture.advance(std::chrono::milliseconds(100), std::chrono::milliseconds(100));
    HomePageState& state = HomePageStateProbe::of(*harness.page);
    const KitServices& kit = state.kit();
    // The builder captures kit by reference, which holds because the kit belongs to the page state
    // and the page stays up for the whole test. The dialog's own result is not used.
    state.showGameDialog<bool>([&kit]() -> QWidget* {
        return buildClosableFrame(kit, u"notice-on-top"_s, 480, new DialogHeading(kit, u"お知らせ"_s, QString()),
                                  sizedLabel(u"売上金を受け取りました"_s, TextRole::bodySmall, 22));
    });
    harness.fixture.advance(std::chrono::milliseconds(100), std::chrono::milliseconds(20));
    harness.settle();
    // One dialog left could be either of the two, so the name check on the next line is what shows
    // that the menu went and the notice stayed.
    QCOMPARE(harness.openDialogs(), 1);
    QCOMPARE(harness.topDialog()->objectName(), u"notice-on-top"_s);
    QCOMPARE(harness.client->selectedChatChannel(), ChatChannel::friend_);
}

// Leaving through the frame's close button is an answer as well: a filled outer optional with no
// action in it, and no frame sent.
void TestPlayerActionMenu::closingChoosesNothing()
{
    SocialHarness harness;
    setUp(harness, MenuCase{.present = true});
    auto answer = harness.openMenu(senderCard(u"p2"_s, u"ボブ"_s));
    auto* frame = qobject_cast<FramedDialog*>(harness.topDialog());
    QVERIFY(frame && frame->closeButton());
    sendClick(frame->closeButton());
    GameSessionFixture::drainEvents();
    harness.settle();
    QCOMPARE(harness.openDialogs(), 0);
    QTRY_VERIFY(answer->answered);
    QVERIFY(answer->value && !*answer->value);
    QVERIFY(harness.nothingSent());
}

// The page is taken away 60 ms into the 180 ms delay. The pending choice must then neither switch
// the channel nor report an action.
void TestPlayerActionMenu::aPageThatGoesDropsTheChoice()
{
    SocialHarness harness;
    setUp(harness, MenuCase{.isFriend = true});
    auto answer = harness.openMenu(senderCard(u"p2"_s, u"ボブ"_s), true);
    sendClick(harness.inDialog(u"chat-character-action-direct-chat"_s));
    harness.fixture.advance(std::chrono::milliseconds(60), std::chrono::milliseconds(60));
    harness.view->setContent(nullptr);
    // Deferred deletes normally wait for the event loop. Sending them by hand destroys what is due
    // now, so the rest of the delay runs with the page gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // 60 + 300 = 360 ms is well past the 180 ms at which the choice would have taken effect.
    harness.fixture.advance(std::chrono::milliseconds(300), std::chrono::milliseconds(20));
    GameSessionFixture::drainEvents();
    QVERIFY(harness.client->selectedChatChannel() != ChatChannel::friend_);
    // Both outcomes are accepted: the answer never arrives, or it arrives without an action.
    QVERIFY(!answer->answered || !answer->value.value());
}

void TestPlayerActionMenu::ownProfileIsLiveAndEditable()
{
    SocialHarness harness;
    harness.show();
    // A reference into the client, so these writes are the live values the view must prefer over
    // the card.
    CharacterModel& character = *GameClientProbe::character(*harness.client);
    character.battleLevel = 23;
    character.craftLevel = 9;
    character.comment = u"今日も採掘"_s;
    // An old card of the player's own message: the dialog shows the live data.
    ChatMessageModel message = senderCard(u"player-1"_s, u"アリス"_s);
    // The card differs from the live character in its name and place, so a view that copied the
    // card would fail the checks below.
    message.characterProfile = ChatCharacterProfileModel::fromJson(profileJson(u"旧名"_s, u"見習い"_s, u"古い町"_s));
    const ChatCharacterProfileView view = chatCharacterProfileViewFor(*harness.client, message);
    QVERIFY(view.own);
    QCOMPARE(view.profile.name, u"アリス"_s);
    QCOMPARE(view.profile.battleLevel, std::int64_t(23));
    QCOMPARE(view.profile.craftLevel, std::int64_t(9));
    QCOMPARE(view.profile.comment, u"今日も採掘"_s);
    // The exception to the live data: the title is still the one on the card.
    QCOMPARE(view.profile.title, u"見習い"_s);
    // Without a location in the client the view shows an empty name and does not fall back to the
    // old town on the card.
    QCOMPARE(view.profile.currentLocationName,
             harness.client->location() ? harness.client->location()->name : QString());

    auto closed = harness.await(harness.social().showChatCharacterProfileDialog(message));
    harness.settle();
    ProfileCommentField* field = harness.inDialog<ProfileCommentField>(u"chat-character-comment-field"_s);
    QVERIFY(field);
    // Unchanged: nothing goes out, and the dialog closes all the same.
    QVERIFY(harness.pressInDialog(u"chat-character-comment-save"_s));
    QCOMPARE(harness.openDialogs(), 0);
    QVERIFY(harness.nothingSent());
    QTRY_VERIFY(closed->answered);

    harness.social().showChatCharacterProfileDialog(message);
    harness.settle();
    // The first dialog is closed, so the field has to be looked up again in the new one.
    field = harness.inDialog<ProfileCommentField>(u"chat-character-comment-field"_s);
    QVERIFY(field);
    // The surrounding spaces are trimmed before sending: the payload below holds only the word
    // itself.
    field->setText(u"  よろしく  "_s);
    QVERIFY(harness.pressInDialog(u"chat-character-comment-save"_s));
    QCOMPARE(harness.nextFrame(), uR"({"type":"character.profile.update","payload":{"comment":"よろしく"}})"_s);
    QCOMPARE(harness.openDialogs(), 0);
}

// Another player's profile shows the comment as plain text, with neither the field nor the save
// button. The second half covers a message that carries no card.
void TestPlayerActionMenu::otherProfilesAreReadOnly()
{
    SocialHarness harness;
    harness.show();
    ChatMessageModel message = senderCard(u"p2"_s, u"ボブ"_s);
    message.characterProfile = ChatCharacterProfileModel::fromJson(profileJson(u"ボブ"_s, u"剣士"_s, u"港町"_s));
    harness.social().showChatCharacterProfileDialog(message);
    harness.settle();
    // The name may sit on the top dialog itself or on a widget inside it; either passes.
    QVERIFY(harness.inDialog(u"chat-character-profile-dialog"_s) || harness.topDialog()->objectName()
                                                                        == u"chat-character-profile-dialog"_s);
    QVERIFY(!harness.inDialog(u"chat-character-comment-field"_s));
    QVERIFY(!harness.inDialog(u"chat-character-comment-save"_s));
    QCOMPARE(harness.textOf(u"chat-character-profile-comment"_s), u"よろしくお願いします"_s);

    // Without a card: one made from the message, levels 1.
    ChatMessageModel bare = senderCard(u"p3"_s, u"カイ"_s);
    // Set on the message so that the fallback's colour can be traced to it.
    bare.iconBackgroundColor = u"#1B5E20"_s;
    const ChatCharacterProfileModel fallback = chatCharacterProfileViewFor(*harness.client, bare).profile;
    QCOMPARE(fallback.name, u"カイ"_s);
    QCOMPARE(fallback.battleLevel, std::int64_t(1));
    QCOMPARE(fallback.craftLevel, std::int64_t(1));
    QCOMPARE(fallback.iconBackgroundColor, u"#1B5E20"_s);
    // Nothing in the message supplies these three, so they stay empty.
    QVERIFY(fallback.comment.isEmpty() && fallback.title.isEmpty() && fallback.currentLocationName.isEmpty());
}

// Covers a complete profile, one with blank fields, and none at all. The fallback works field by
// field: the blank profile loses its name, icon and colour but keeps its title.
void TestPlayerActionMenu::rowValuesFromRecordAndProfile_data()
{
    QTest::addColumn<std::optional<ChatCharacterProfileModel>>("profile");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("color");
    // Name and title come with spaces around them, while the expected values have none, so both
    // are trimmed.
    ChatCharacterProfileModel full = ChatCharacterProfileModel::fromJson(profileJson(u" ボブ "_s, u" 剣士 "_s, u"港町"_s));
    ChatCharacterProfileModel blank = full;
    // An ideographic space counts as blank too, so the name of the record is used.
    blank.name = u" \u3000"_s;
    blank.iconImageId.clear();
    blank.iconBackgroundColor.clear();
    QTest::newRow("profile") << std::optional(full) << u"ボブ"_s << u"剣士"_s << u"female-starter-mage"_s
                             << u"#5D4037"_s;
    QTest::newRow("blank profile name") << std::optional(blank) << u"記録の名前"_s << u"剣士"_s
                                        << u"male-starter-warrior"_s << u"#263238"_s;
    QTest::newRow("no profile") << std::optional<ChatCharacterProfileModel>() << u"記録の名前"_s << QString()
                                << u"male-starter-warrior"_s << u"#263238"_s;
}

void TestPlayerActionMenu::rowValuesFromRecordAndProfile()
{
    QFETCH(std::optional<ChatCharacterProfileModel>, profile);
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(QString, icon);
    QFETCH(QString, color);
    const SocialRowValues values = socialRowValuesFor(u"記録の名前"_s, profile);
    QCOMPARE(values.name, name);
    QCOMPARE(values.title, title);
    QCOMPARE(values.iconImageId, icon);
    // The row carries a colour already converted from its text form, so the expected text goes
    // through the same function before the comparison.
    QCOMPARE(values.iconColor, characterIconColor(color));
    QCOMPARE(values.currentLocationName, profile ? profile->currentLocationName : QString());
}

void TestPlayerActionMenu::rowShowsItsInputs()
{
    SocialHarness harness;
    harness.show();
    const KitServices& kit = HomePageStateProbe::of(*harness.page).kit();
    // A long name, with characters outside the basic plane: cut to 8 code
    // points on screen, whole to assistive technology.
    const QString longName = u"𠮷野家の🍣職人見習いです"_s;
    // No profile means no title, which is why the title line is expected to be missing further
    // down and not merely empty.
    const SocialRowValues values = socialRowValuesFor(longName, std::nullopt);
    int taps = 0;
    SocialCharacterListTile* row = buildSocialCharacterListTile(
        kit, {.currentLocationName = values.currentLocationName,
              .iconBackgroundColor = values.iconColor,
              .iconImageId = values.iconImageId,
              .iconKey = u"row-icon"_s,
              .isOnline = false,
              .rowKey = u"row"_s,
              .name = values.name,
              .onTap = [&taps] { ++taps; },
              .title = values.title});
    // Owns the row even after it gets a parent below. It is declared after harness and taps, so it
    // is destroyed first: the row leaves its parent before the canvas goes, and onTap never
    // outlives the counter it refers to.
    std::unique_ptr<QWidget> holder(row);
    // The row is in no layout yet, so it gets its size by hand.
    row->resize(600, row->sizeHint().height());
    CharacterIdentity* identity = row->identity();
    // The eighth code point is 見. Two characters take two UTF-16 units each, so these 8 code
    // points are 10 units; counting units instead would stop after 職.
    QCOMPARE(identity->nameLine()->text(), u"𠮷野家の🍣職人見"_s);
    QVERIFY(!identity->titleLine());
    QCOMPARE(identity->locationLine()->text(), u"現在地: 未接続"_s);
    QCOMPARE(identity->faceIcon()->objectName(), u"row-icon"_s);
    QAccessibleInterface* announced = QAccessible::queryAccessibleInterface(row);
    QVERIFY(announced);
    QCOMPARE(announced->role(), QAccessible::Button);
    QCOMPARE(announced->text(QAccessible::Name), longName);
    QVERIFY(!announced->state().disabled);
    auto* presence = row->findChild<SocialPresenceLabel*>();
    QVERIFY(presence);
    QCOMPARE(presence->text(), u"オフライン"_s);
    sendClick(row);
    QCOMPARE(taps, 1);
    // The press flash runs on the page's clock for 200 ms.
    QVERIFY(row->pressHighlight() > 0);
    // Advances the whole flash at once; afterwards the highlight must be back at exactly zero.
    harness.fixture.advance(std::chrono::milliseconds(200), std::chrono::milliseconds(200));
    QCOMPARE(row->pressHighlight(), 0.0);
    // Reached with the keyboard, a held key taps it once, as a held click.
    row->setParent(harness.canvas());
    // Giving a widget a new parent hides it, so it has to be shown again before it can take the
    // focus.
    row->show();
    harness.window->activateWindow();
    // Keyboard focus needs an active window, and activation is asynchronous on some platforms.
    QVERIFY(QTest::qWaitForWindowActive(harness.window.get()));
    WindowKeys keys(*harness.view);
    // The last input before this was a click. A key press comes first and the focus is then given
    // with the Tab reason, so the row counts as reached by keyboard and shows its ring.
    keys.click(Qt::Key_Tab);
    row->setFocus(Qt::TabFocusReason);
    QVERIFY(showsFocusRing(row));
    keys.hold(Qt::Key_Space, 8);
    // One tap from the earlier click and one from the whole hold, repeats included.
    QCOMPARE(taps, 2);

    // A status line of the caller's replaces the presence line.
    auto* meter = new QLabel(u"CP 700/1400"_s);
    SocialCharacterListTile* withStatus =
        buildSocialCharacterListTile(kit, {.isOnline = true, .rowKey = u"row-2"_s, .name = u"ボブ"_s,
                                           .statusContent = meter});
    // Owns the meter as well, since the tile is checked below to have taken it in as a descendant.
    std::unique_ptr<QWidget> second(withStatus);
    QVERIFY(!withStatus->findChild<SocialPresenceLabel*>());
    QVERIFY(withStatus->isAncestorOf(meter));
}

// Saves pictures of the full menu, both kinds of profile and the rows, with only a few checks that
// the right thing is on screen. A dialog is removed and settled before the next opens, so a
// picture shows one at a time.
void TestPlayerActionMenu::pictures()
{
    SocialHarness harness;
    // Every button at once: a manager's stone held by the player without
    // the right and another one to give, the player present.
    harness.show();
    harness.socialState(socialStateJson(
        Json::array(), Json::array(),
        Json::array({stoneJson(u"s1"_s, u"狩り仲間"_s, true, Json::array({holderJson(u"player-1"_s, true)})),
                     stoneJson(u"s2"_s, u"商人組合"_s, true,
                               Json::array({holderJson(u"player-1"_s, true), holderJson(u"p2"_s, false)}))})));
    harness.useMembers({member(u"p2"_s, u"ボブ"_s, 50)});
    // The last stone, s2, is the one to revoke; s1 is the one left to give.
    harness.openMenu(senderCard(u"p2"_s, u"ボブ"_s), false, harness.client->linkStones().constLast());
    // The eight are view, add-friend, direct-chat, trade, grant-link-stone, block,
    // revoke-link-stone and grant-link-stone-permission. setUp is not used here, so this also
    // relies on the harness starting the character above CP 0.
    QCOMPARE(harness.menuKeys().size(), 8);
    harness.savePicture(u"player_action_menu"_s);
    removeGameDialogRoute(harness.topDialog());
    harness.settle();

    ChatMessageModel other = senderCard(u"p2"_s, u"ボブ"_s);
    other.characterProfile = ChatCharacterProfileModel::fromJson(profileJson(u"ボブ"_s, u"剣士"_s, u"港町"_s));
    harness.social().showChatCharacterProfileDialog(other);
    harness.settle();
    QVERIFY(harness.inDialog(u"chat-character-profile-comment"_s));
    harness.savePicture(u"player_profile_read_only"_s);
    removeGameDialogRoute(harness.topDialog());
    harness.settle();

    // The message below has no card, so the comment in the picture has to come from the live
    // character.
    GameClientProbe::character(*harness.client)->comment = u"採掘と釣りが好きです。よろしく！"_s;
    harness.social().showChatCharacterProfileDialog(senderCard(u"player-1"_s, u"アリス"_s));
    harness.settle();
    harness.savePicture(u"player_profile_own"_s);
    removeGameDialogRoute(harness.topDialog());
    harness.settle();

    // Rows: online with a title and a trailing control, offline, a header,
    // a status of the caller's.
    const KitServices& kit = HomePageStateProbe::of(*harness.page).kit();
    HomePageState& state = HomePageStateProbe::of(*harness.page);
    state.showGameDialog<bool>([&kit]() -> QWidget* {
        auto* list = new QWidget;
        auto* column = new QVBoxLayout(list);
        // The profile's name wins over the record's and is longer than 8 code points, so the
        // picture shows a cut name: ボブ・ザ・ブレイ.
        const SocialRowValues bob = socialRowValuesFor(
            u"ボブ"_s, ChatCharacterProfileModel::fromJson(profileJson(u"ボブ・ザ・ブレイドマスター"_s, u"剣の達人"_s,
                                                                        u"港町エルナ"_s)));
        column->addWidget(buildSocialCharacterListTile(
            kit, {.currentLocationName = bob.currentLocationName, .iconBackgroundColor = bob.iconColor,
                  .iconImageId = bob.iconImageId, .isOnline = true, .rowKey = u"row-online"_s, .name = bob.name,
                  .title = bob.title, .trailing = sizedLabel(u"自分"_s, TextRole::bodySmall, 18)}));
        const SocialRowValues kai = socialRowValuesFor(u"カイ"_s, std::nullopt);
        column->addWidget(buildSocialCharacterListTile(
            kit, {.iconBackgroundColor = kai.iconColor, .iconImageId = kai.iconImageId, .rowKey = u"row-offline"_s,
                  .name = kai.name, .headerContent = sizedLabel(u"1位 名声 1200"_s, TextRole::bodySmall, 18)}));
        // Passes its own icon id straight to the tile, past the fallback that socialRowValuesFor
        // would apply.
        column->addWidget(buildSocialCharacterListTile(
            kit, {.iconBackgroundColor = kai.iconColor, .iconImageId = u"unknown-icon"_s, .rowKey = u"row-status"_s,
                  .name = u"ミナ"_s, .additionalSubtitle = sizedLabel(u"会話のみ"_s, TextRole::bodySmall, 18),
                  .statusContent = sizedLabel(u"継戦能力 (CP) 700/1400"_s, TextRole::bodySmall, 18)}));
        list->setFixedWidth(600);
        return buildClosableFrame(kit, u"social-rows"_s, 720, new DialogHeading(kit, u"プレイヤー"_s, QString()), list);
    });
    harness.settle();
    harness.savePicture(u"social_player_rows"_s);
}

// Supplies main with the application object that widgets need. The class is declared in this .cpp,
// so the generated moc code has to be included after it.
QTEST_MAIN(TestPlayerActionMenu)
#include "tst_player_action_menu.moc"
