/*
 * Drives the social menu, the friend list and the block list the way a player would, then checks
 * the dialogs left open and the frames the client sent. A widget test builds its own
 * SocialHarness, shows the page, feeds it a social state as JSON, opens a list and taps inside it,
 * so tests share no state. Opening a list sends a sync frame that has to be read first, because
 * frames come back in the order they were sent. The sender card tests need no page and compare
 * plain models instead.
 */
#include "features/home/presentation/character/character_profile_card.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/keyed_list_view.h"
#include "features/home/presentation/kit/two_column_list.h"
#include "features/home/presentation/social/social_player_lists.h"
#include "features/home/presentation/social/social_player_row.h"
#include "features/home/presentation/social/social_sender_cards.h"
#include "social_harness.h"

#include <QPointer>
#include <QScrollBar>
#include <QTest>

using namespace ov;
using namespace ov::test;
using namespace Qt::StringLiterals;

namespace {

// Taken from the screens' own constant, so the waits below keep in step when the delay changes.
constexpr std::chrono::milliseconds kDelay = SocialScreens::kFriendChatCloseDelay;

QString repeated(const QString& unit, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += unit;
    return text;
}

// The profile name is the player name plus a suffix, so a check can tell which of the two is
// shown: ボブ is the player, ボブ（冒険者） the profile. Without a profile only the player name can appear.
Json friendJson(const QString& playerId, const QString& name, bool online, bool withProfile = true)
{
    Json player = socialPlayerJson(playerId, name, online);
    if (withProfile)
        player["character_profile"] = profileJson(name + u"（冒険者）"_s, u"見習い"_s, u"王都"_s);
    return player;
}

// The page shown with `state` as the server's social state.
void showWith(SocialHarness& harness, const Json& state)
{
    harness.show();
    harness.socialState(state);
}

// Opens a list as its opener does; its first frame must be the sync.
void openList(SocialHarness& harness, bool friends)
{
    if (friends)
        (void)harness.social().showFriendDialog();
    else
        (void)harness.social().showBlockListDialog();
    harness.settle();
    // Reading the frame also takes it off the queue. Later calls to nextFrame and nothingSent then
    // speak only of what the test did after the list opened.
    QCOMPARE(harness.nextFrame(), uR"({"type":"social.sync","payload":{}})"_s);
}

// Returns false when the row is absent or hidden, so callers wrap it in QVERIFY and stop there
// instead of looking for a menu that never opened.
bool tapRow(SocialHarness& harness, const QString& key)
{
    auto* row = harness.inDialog<SocialCharacterListTile>(key);
    if (!row || !row->isVisible())
        return false;
    sendClick(row);
    // What the click queued has to run before the harness settles, as callers look inside the
    // newly opened menu straight away.
    GameSessionFixture::drainEvents();
    harness.settle();
    return true;
}

} // namespace

// Lets addColumn and QFETCH carry a whole card in a data row.
Q_DECLARE_METATYPE(ChatMessageModel)

// The 交流 menu, the friend list and the block list.
class TestSocialLists : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QTest calls this once before the first test, so the pages are all built with the theme
    // already applied.
    void initTestCase() { applyAppTheme(*qApp); }
    // QTest pairs a slot with its data by name: the _data slot fills the table, and the slot
    // without the suffix runs once for each row.
    void senderCards_data();
    void senderCards();
    void theMenuOpensEachDialogOverItself_data();
    void theMenuOpensEachDialogOverItself();
    void listsFollowTheSocialState_data();
    void listsFollowTheSocialState();
    void aKeptRowActsOnTheCurrentRecord();
    void aRowWhosePlayerLeftOpensNothing_data();
    void aRowWhosePlayerLeftOpensNothing();
    void theChatPaneOpensTheFriendList();
    void aSingleFriendKeepsToTheLeftHalf();
    void friendChatClosesTheListAfterTheMenu();
    void aDialogOpenedDuringTheWaitStays();
    void anotherChoiceLeavesTheListOpen();
    void unblockSendsAtOnce();
    void aBlockedPlayerWithoutProfileShowsTheStarterFace();
    void closingTheBlockedMenuDoesNothing();
    void manyLongNamesLayOutAndScroll();
    void pictures();
};

void TestSocialLists::senderCards_data()
{
    QTest::addColumn<ChatMessageModel>("card");
    QTest::addColumn<QString>("messageId");
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<qint64>("occurredAt"); // microseconds
    QTest::addColumn<QString>("characterImageId");
    QTest::addColumn<QString>("iconImageId");
    QTest::addColumn<QString>("iconColor");
    QTest::addColumn<QString>("profileName"); // "-": no profile
    QTest::addColumn<QString>("channel");

    // The odd 123 ms are there to be kept: the expected value is 1'765'000'000'123'000
    // microseconds, so a card that rounded its time to whole seconds would fail.
    const Instant at = Instant::fromMilliseconds(1'765'000'000'123);
    const qint64 now = at.microsecondsSinceEpoch();
    // Friend and link stone member cards are built without a time and are expected to sit at zero;
    // blocked player cards carry the time passed in.
    const qint64 epoch = 0;
    const SocialPlayerModel withProfile = SocialPlayerModel::fromJson(friendJson(u"p2"_s, u"ボブ"_s, true));
    const SocialPlayerModel bare = SocialPlayerModel::fromJson(socialPlayerJson(u"p3"_s, u"キャロル"_s, false));
    // A copy, since the blocked row further down still expects withProfile to have its own name.
    SocialPlayerModel unnamed = withProfile;
    unnamed.characterProfile->name.clear();

    // A friend card is titled with the profile name, not the player name.
    QTest::newRow("friend with profile")
        << friendSenderCard(withProfile) << u"friend-profile-p2"_s << u"ボブ（冒険者）"_s << epoch
        << u"female-starter-mage"_s << u"female-starter-mage"_s << u"#5D4037"_s << u"ボブ（冒険者）"_s << u"friend"_s;
    // An empty profile name falls back to the player name for the title, while the profile inside
    // the card keeps its empty name.
    QTest::newRow("friend whose profile has no name")
        << friendSenderCard(unnamed) << u"friend-profile-p2"_s << u"ボブ"_s << epoch
        << u"female-starter-mage"_s << u"female-starter-mage"_s << u"#5D4037"_s << QString() << u"friend"_s;
    // A friend without a profile still gets one on the card, made from the player name and the
    // starter warrior face.
    QTest::newRow("friend without profile")
        << friendSenderCard(bare) << u"friend-profile-p3"_s << u"キャロル"_s << epoch
        << u"male-starter-warrior"_s << u"male-starter-warrior"_s << u"#263238"_s << u"キャロル"_s << u"friend"_s;
    // Unlike a friend card, this one is titled with the player name even though a profile is
    // there.
    QTest::newRow("blocked with profile")
        << blockedPlayerSenderCard(withProfile, at) << u"blocked-player-p2"_s << u"ボブ"_s << now
        << u"female-starter-mage"_s << u"female-starter-mage"_s << u"#5D4037"_s << u"ボブ（冒険者）"_s << u"location"_s;
    // Here no profile is made up: the character image stays empty and only the icon falls back to
    // the starter face. The "-" marks this case, because an empty string already means a profile
    // with an empty name.
    QTest::newRow("blocked without profile")
        << blockedPlayerSenderCard(bare, at) << u"blocked-player-p3"_s << u"キャロル"_s << now << QString()
        << u"male-starter-warrior"_s << u"#263238"_s << u"-"_s << u"location"_s;

    const LinkStoneModel stone = LinkStoneModel::fromJson(stoneJson(u"s1"_s, u"狩り仲間"_s, true));
    LinkStoneHolderModel holder = LinkStoneHolderModel::fromJson(holderJson(u"p4"_s, false));
    // The holder is known only by id, so p4 serves as both the title and the name of the made-up
    // profile.
    QTest::newRow("member without profile")
        << linkStoneMemberSenderCard(stone, holder) << u"link-stone-member-s1-p4"_s << u"p4"_s << epoch
        << u"male-starter-warrior"_s << u"male-starter-warrior"_s << u"#263238"_s << u"p4"_s << u"location"_s;
    // The row above already holds its finished card, so the holder can be changed and used again.
    // With Bob's profile the images and profile name change, but the title stays p4.
    holder.characterProfile = withProfile.characterProfile;
    QTest::newRow("member with profile")
        << linkStoneMemberSenderCard(stone, holder) << u"link-stone-member-s1-p4"_s << u"p4"_s << epoch
        << u"female-starter-mage"_s << u"female-starter-mage"_s << u"#5D4037"_s << u"ボブ（冒険者）"_s
        << u"location"_s;
}

void TestSocialLists::senderCards()
{
    QFETCH(ChatMessageModel, card);
    QFETCH(QString, messageId);
    QFETCH(QString, displayName);
    QFETCH(qint64, occurredAt);
    QFETCH(QString, characterImageId);
    QFETCH(QString, iconImageId);
    QFETCH(QString, iconColor);
    QFETCH(QString, profileName);
    QFETCH(QString, channel);
    QCOMPARE(card.messageId, messageId);
    // The player id is the last piece after a dash: link-stone-member-s1-p4 gives p4. This works
    // only while the ids in the table contain no dash themselves.
    QCOMPARE(card.playerId, messageId.section(u'-', -1));
    QCOMPARE(card.displayName, displayName);
    QVERIFY(card.text.isEmpty());
    QCOMPARE(card.occurredAt.microsecondsSinceEpoch(), occurredAt);
    QVERIFY(!card.isSubLocation);
    QCOMPARE(card.characterImageId, characterImageId);
    QCOMPARE(card.iconImageId, iconImageId);
    QCOMPARE(card.iconBackgroundColor, iconColor);
    QCOMPARE(card.channel, channel);
    // Cards without a profile end here, since the checks below read through it.
    if (profileName == u"-"_s) {
        QVERIFY(!card.characterProfile);
        return;
    }
    QVERIFY(card.characterProfile);
    QCOMPARE(card.characterProfile->name, profileName);
    QCOMPARE(card.characterProfile->iconImageId, iconImageId);
    // The icon colour tells the two kinds of profile apart: #263238 belongs to the made-up
    // starter, expected at level 1, and the other rows carry the profile from the JSON at level
    // 12. A new row with another colour is therefore expected at level 12.
    QCOMPARE(card.characterProfile->battleLevel, iconColor == u"#263238"_s ? 1 : 12);
}

void TestSocialLists::theMenuOpensEachDialogOverItself_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("dialog");
    QTest::newRow("friends") << u"social-menu-friend-card"_s << u"friend-list-dialog"_s;
    QTest::newRow("link stones") << u"social-menu-link-stone-card"_s << u"link-stone-management-dialog"_s;
    QTest::newRow("blocks") << u"social-menu-block-list-card"_s << u"block-list-dialog"_s;
}

void TestSocialLists::theMenuOpensEachDialogOverItself()
{
    QFETCH(QString, card);
    QFETCH(QString, dialog);
    SocialHarness harness;
    harness.show();
    QVERIFY(harness.press(harness.page, u"social-menu-button"_s));
    QCOMPARE(harness.topDialog()->objectName(), u"social-menu-dialog"_s);
    QVERIFY(harness.tapCard(card + u"-row"_s));
    // The menu stays open beneath the dialog it opened, which is why two are counted and why the
    // menu is on top again once the upper one is removed.
    QCOMPARE(harness.openDialogs(), 2);
    QCOMPARE(harness.topDialog()->objectName(), dialog);
    QCOMPARE(harness.nextFrame(), uR"({"type":"social.sync","payload":{}})"_s);
    removeGameDialogRoute(harness.topDialog());
    harness.settle();
    QCOMPARE(harness.topDialog()->objectName(), u"social-menu-dialog"_s);
}

void TestSocialLists::listsFollowTheSocialState_data()
{
    QTest::addColumn<bool>("friends");
    QTest::newRow("friends") << true;
    QTest::newRow("blocks") << false;
}

void TestSocialLists::listsFollowTheSocialState()
{
    QFETCH(bool, friends);
    SocialHarness harness;
    harness.show();
    openList(harness, friends);
    const QString prefix = friends ? u"friend-list-"_s : u"blocked-player-"_s;
    const QString dialog = friends ? u"friend-list-dialog"_s : u"block-list-dialog"_s;
    // No state has been sent yet, so this is the text a list shows before its first sync is
    // answered.
    QCOMPARE(harness.textOf(dialog + u"-empty"_s),
             friends ? u"フレンドはまだ登録されていません"_s : u"ブロックしたキャラクターはいません"_s);
    if (friends)
        QCOMPARE(harness.textOf(u"friend-list-dialog-count"_s), u"現在人数 0人 / 上限 100人"_s);
    else
        QVERIFY(!harness.inDialog(u"block-list-dialog-count"_s));

    // One online player with a profile and one offline player without, so both ways of naming a
    // row are covered.
    const Json players = Json::array({friendJson(u"p2"_s, u"ボブ"_s, true), friendJson(u"p3"_s, u"キャロル"_s, false, false)});
    harness.socialState(friends ? socialStateJson(players) : socialStateJson(Json::array(), players));
    QVERIFY(!harness.inDialog(dialog + u"-empty"_s));
    if (friends)
        QCOMPARE(harness.textOf(u"friend-list-dialog-count"_s), u"現在人数 2人 / 上限 100人"_s);
    // QPointer turns null when the row is deleted, which is how the steps below tell a kept row
    // from a rebuilt one. Carol's plain pointer must not be read after the rebuild.
    const QPointer<SocialCharacterListTile> bob = harness.inDialog<SocialCharacterListTile>(prefix + u"p2"_s);
    auto* carol = harness.inDialog<SocialCharacterListTile>(prefix + u"p3"_s);
    QVERIFY(bob && carol);
    QCOMPARE(bob->fullName(), u"ボブ（冒険者）"_s);
    QCOMPARE(carol->fullName(), u"キャロル"_s);
    QVERIFY(harness.inDialog((friends ? u"friend-list-card-"_s : u"blocked-player-card-"_s) + u"p2"_s));
    QVERIFY(harness.inDialog((friends ? u"friend-list-icon-"_s : u"blocked-player-icon-"_s) + u"p2"_s));

    // Nothing the rows show changed: the very same rows stay.
    harness.socialState(friends ? socialStateJson(players, Json::array(), Json::array({stoneJson(u"s1"_s, u"石"_s, true)}))
                                : socialStateJson(Json::array({friendJson(u"p9"_s, u"デイブ"_s, true)}), players));
    // The new state differs only outside the list on show: a link stone is added under the
    // friends, or a friend while the blocks are open. Bob's row must be neither deleted nor
    // replaced under its key.
    QVERIFY(bob);
    QCOMPARE(harness.inDialog<SocialCharacterListTile>(prefix + u"p2"_s), bob.data());

    // Bob went offline: the rows are built again.
    const Json changed = Json::array({friendJson(u"p2"_s, u"ボブ"_s, false)});
    harness.socialState(friends ? socialStateJson(changed) : socialStateJson(Json::array(), changed));
    // A null pointer proves the old row was deleted, not just updated. Carol is missing from the
    // new state, so her row goes as well.
    QVERIFY(!bob);
    QVERIFY(harness.inDialog<SocialCharacterListTile>(prefix + u"p2"_s));
    QVERIFY(!harness.inDialog<SocialCharacterListTile>(prefix + u"p3"_s));
}

// A row does not show the profile comment, so a new comment leaves the widget in place. The
// profile opened from it must still carry the new text, which means the player has to be looked up
// at the tap and not remembered from when the row was built.
void TestSocialLists::aKeptRowActsOnTheCurrentRecord()
{
    SocialHarness harness;
    const Json before = Json::array({friendJson(u"p2"_s, u"ボブ"_s, true)});
    showWith(harness, socialStateJson(Json::array(), before));
    openList(harness, false);
    const QPointer<QWidget> row = harness.inDialog(u"blocked-player-p2"_s);
    Json after = before;
    after[0]["character_profile"]["comment"] = "新しいひとこと";
    harness.socialState(socialStateJson(Json::array(), after));
    // Without this check a rebuilt row would also pass, and the test would no longer cover a kept
    // one.
    QCOMPARE(harness.inDialog(u"blocked-player-p2"_s), row.data());
    QVERIFY(tapRow(harness, u"blocked-player-p2"_s));
    QVERIFY(harness.pressInDialog(u"blocked-player-action-profile"_s));
    GameSessionFixture::drainEvents();
    harness.settle();
    auto* card = harness.inDialog<CharacterProfileCard>(QString());
    QVERIFY(card);
    QCOMPARE(card->profile().comment, u"新しいひとこと"_s);
}

void TestSocialLists::aRowWhosePlayerLeftOpensNothing_data()
{
    // Same two cases, friends and blocks, so the table is shared.
    listsFollowTheSocialState_data();
}

// The player leaves the list while the row is held (the list waits for the
// release to follow): the release opens no menu for a player no longer
// there.
void TestSocialLists::aRowWhosePlayerLeftOpensNothing()
{
    QFETCH(bool, friends);
    SocialHarness harness;
    const Json players = Json::array({friendJson(u"p2"_s, u"ボブ"_s, true)});
    showWith(harness, friends ? socialStateJson(players) : socialStateJson(Json::array(), players));
    openList(harness, friends);
    const QString key = (friends ? u"friend-list-"_s : u"blocked-player-"_s) + u"p2"_s;
    auto* row = harness.inDialog<SocialCharacterListTile>(key);
    QVERIFY(row);
    // Press and release are sent apart so that the new state arrives in between.
    sendMouse(row, QEvent::MouseButtonPress, row->rect().center());
    harness.socialState(socialStateJson(Json::array(), Json::array()));
    // While the button is down the list keeps the very same row, although its player has already
    // left the state.
    QCOMPARE(harness.inDialog<SocialCharacterListTile>(key), row);
    sendMouse(row, QEvent::MouseButtonRelease, row->rect().center());
    GameSessionFixture::drainEvents();
    harness.settle();
    // Only the list itself is open: the release raised no menu. The row then goes, as the list
    // catches up after the release.
    QCOMPARE(harness.openDialogs(), 1);
    QVERIFY(!harness.inDialog(key));
}

void TestSocialLists::theChatPaneOpensTheFriendList()
{
    SocialHarness harness;
    harness.show();
    // The probe writes the channel straight into the client, so changed() has to follow before the
    // page shows the button for it.
    GameClientProbe::selectedChatChannel(*harness.client) = ChatChannel::friend_;
    harness.changed();
    QVERIFY(harness.press(harness.page, u"chat-friend-list-button"_s));
    QCOMPARE(harness.topDialog()->objectName(), u"friend-list-dialog"_s);
    QCOMPARE(harness.nextFrame(), uR"({"type":"social.sync","payload":{}})"_s);
}

void TestSocialLists::aSingleFriendKeepsToTheLeftHalf()
{
    SocialHarness harness;
    showWith(harness, socialStateJson(Json::array({friendJson(u"p2"_s, u"ボブ"_s, true)})));
    openList(harness, true);
    auto* list = harness.inDialog<KeyedListView>(u"friend-list-dialog-content"_s);
    QWidget* card = harness.inDialog(u"friend-list-card-p2"_s);
    QVERIFY(list && card);
    // The half width only means something when the list is wide enough for two columns, so this is
    // checked first.
    QVERIFY(list->viewport()->width() >= TwoColumnList::kWideFrom);
    QVERIFY2(card->width() <= list->width() / 2, qPrintable(QString::number(card->width())));
    QCOMPARE(card->x(), 0);
}

void TestSocialLists::friendChatClosesTheListAfterTheMenu()
{
    SocialHarness harness;
    showWith(harness, socialStateJson(Json::array({friendJson(u"p2"_s, u"ボブ"_s, true)})));
    // Opened first to give three layers: social menu, friend list and player menu. Closing the
    // list must uncover the social menu and not take it along.
    harness.social().showSocialDialog();
    harness.settle();
    openList(harness, true);
    QVERIFY(tapRow(harness, u"friend-list-p2"_s));
    QVERIFY(harness.pressInDialog(u"chat-character-action-direct-chat"_s));
    // The menu goes after its own delay; the list follows 180 ms after it.
    for (int waited = 0; harness.openDialogs() == 3 && waited < 1000; waited += 10)
        harness.fixture.advance(std::chrono::milliseconds(10), std::chrono::milliseconds(10));
    // The loop above ends when the player menu is gone, or after 1000 ms of fixture time, in which
    // case this check fails.
    QCOMPARE(harness.openDialogs(), 2);
    QCOMPARE(harness.topDialog()->objectName(), u"friend-list-dialog"_s);
    // The channel has already switched while the list is still waiting to close.
    QCOMPARE(harness.client->selectedChatChannel(), ChatChannel::friend_);
    // 180 - 20 = 160 ms into the wait the list must still be there; 40 ms more makes 200 ms, past
    // the delay. The 20 ms on either side leave room for the 10 ms steps.
    harness.fixture.advance(kDelay - std::chrono::milliseconds(20), std::chrono::milliseconds(10));
    QCOMPARE(harness.openDialogs(), 2);
    harness.fixture.advance(std::chrono::milliseconds(40), std::chrono::milliseconds(10));
    harness.settle();
    QCOMPARE(harness.openDialogs(), 1);
    QCOMPARE(harness.topDialog()->objectName(), u"social-menu-dialog"_s);
}

void TestSocialLists::aDialogOpenedDuringTheWaitStays()
{
    SocialHarness harness;
    showWith(harness, socialStateJson(Json::array({friendJson(u"p2"_s, u"ボブ"_s, true)})));
    openList(harness, true);
    QVERIFY(tapRow(harness, u"friend-list-p2"_s));
    QVERIFY(harness.pressInDialog(u"chat-character-action-direct-chat"_s));
    // 180 + 40 = 220 ms is enough for the player menu to go, but falls inside the list's own wait,
    // which starts only after that. The check below confirms the list is now on top.
    harness.fixture.advance(kDelay + std::chrono::milliseconds(40), std::chrono::milliseconds(20));
    harness.settle();
    QCOMPARE(harness.topDialog()->objectName(), u"friend-list-dialog"_s);
    HomePageState& state = HomePageStateProbe::of(*harness.page);
    const KitServices& kit = state.kit();
    (void)state.showGameDialog<bool>([&kit]() -> QWidget* {
        return buildClosableFrame(kit, u"notice-on-top"_s, 480, new DialogHeading(kit, u"お知らせ"_s, QString()),
                                  sizedLabel(u"売上金を受け取りました"_s, TextRole::bodySmall, 22));
    });
    // Another 180 ms carries the list past its delay. One dialog is left and it is the notice, so
    // the delayed close must be aimed at the list itself and not at whatever is on top.
    harness.fixture.advance(kDelay, std::chrono::milliseconds(20));
    harness.settle();
    QCOMPARE(harness.openDialogs(), 1);
    QCOMPARE(harness.topDialog()->objectName(), u"notice-on-top"_s);
}

void TestSocialLists::anotherChoiceLeavesTheListOpen()
{
    SocialHarness harness;
    showWith(harness, socialStateJson(Json::array({friendJson(u"p2"_s, u"ボブ"_s, true)})));
    openList(harness, true);
    QVERIFY(tapRow(harness, u"friend-list-p2"_s));
    QVERIFY(harness.pressInDialog(u"chat-character-action-block"_s));
    QCOMPARE(harness.nextFrame(), uR"({"type":"player.block","payload":{"player_id":"p2"}})"_s);
    // Three delays, 540 ms, pass without the list closing: only the direct chat choice starts that
    // wait.
    harness.fixture.advance(kDelay * 3, std::chrono::milliseconds(20));
    harness.settle();
    QCOMPARE(harness.openDialogs(), 1);
    QCOMPARE(harness.topDialog()->objectName(), u"friend-list-dialog"_s);
}

void TestSocialLists::unblockSendsAtOnce()
{
    SocialHarness harness;
    showWith(harness, socialStateJson(Json::array(), Json::array({friendJson(u"p2"_s, u"ボブ"_s, true)})));
    openList(harness, false);
    QVERIFY(tapRow(harness, u"blocked-player-p2"_s));
    QCOMPARE(harness.topDialog()->objectName(), u"blocked-player-menu-p2"_s);
    QVERIFY(harness.pressInDialog(u"blocked-player-action-unblock"_s));
    GameSessionFixture::drainEvents();
    QCOMPARE(harness.nextFrame(), uR"({"type":"player.unblock","payload":{"player_id":"p2"}})"_s);
    // The menu is gone and nothing asks for confirmation. The row stays until the server's next
    // state leaves the player out, so the list never runs ahead of the server.
    QCOMPARE(harness.openDialogs(), 1);
    QVERIFY(harness.inDialog(u"blocked-player-p2"_s));
    harness.socialState(socialStateJson());
    QVERIFY(!harness.inDialog(u"blocked-player-p2"_s));
    QCOMPARE(harness.textOf(u"block-list-dialog-empty"_s), u"ブロックしたキャラクターはいません"_s);
}

void TestSocialLists::aBlockedPlayerWithoutProfileShowsTheStarterFace()
{
    SocialHarness harness;
    // The last argument leaves the profile out, so the card has to be filled from the player
    // record alone.
    showWith(harness, socialStateJson(Json::array(), Json::array({friendJson(u"p3"_s, u"キャロル"_s, false, false)})));
    openList(harness, false);
    QVERIFY(tapRow(harness, u"blocked-player-p3"_s));
    QVERIFY(harness.pressInDialog(u"blocked-player-action-profile"_s));
    GameSessionFixture::drainEvents();
    harness.settle();
    auto* card = harness.inDialog<CharacterProfileCard>(QString());
    QVERIFY(card);
    QCOMPARE(card->profile().name, u"キャロル"_s);
    // Same rule as for the sender card: no character image, only the starter icon.
    QCOMPARE(card->profile().characterImageId, QString());
    QCOMPARE(card->profile().iconImageId, u"male-starter-warrior"_s);
    QVERIFY(harness.nothingSent());
}

void TestSocialLists::closingTheBlockedMenuDoesNothing()
{
    SocialHarness harness;
    showWith(harness, socialStateJson(Json::array(), Json::array({friendJson(u"p2"_s, u"ボブ"_s, true)})));
    openList(harness, false);
    QVERIFY(tapRow(harness, u"blocked-player-p2"_s));
    // The tap already opened one menu for this player; this call opens a second over it, whose
    // answer the test can watch. constFirst needs a non-empty list, which the state above
    // provides.
    auto answer = harness.await(harness.social().showBlockedPlayerMenu(
        harness.client->blockedPlayers().constFirst()));
    harness.settle();
    auto* menu = qobject_cast<FramedDialog*>(harness.topDialog());
    QVERIFY(menu && menu->closeButton());
    sendClick(menu->closeButton());
    GameSessionFixture::drainEvents();
    harness.settle();
    // The answer may arrive after the dialog has closed, so it is polled for rather than read
    // once.
    QTRY_VERIFY(answer->answered);
    // Closing may answer with no value or with an empty one; either way nothing was chosen.
    QVERIFY(!answer->value || !*answer->value);
    // The same object name again, but this is the first menu, from the tap. Closing it as well
    // leads back to the list, and neither close sends a frame.
    QCOMPARE(harness.topDialog()->objectName(), u"blocked-player-menu-p2"_s);
    sendClick(qobject_cast<FramedDialog*>(harness.topDialog())->closeButton());
    GameSessionFixture::drainEvents();
    harness.settle();
    QCOMPARE(harness.topDialog()->objectName(), u"block-list-dialog"_s);
    QVERIFY(harness.nothingSent());
}

void TestSocialLists::manyLongNamesLayOutAndScroll()
{
    SocialHarness harness;
    Json players = Json::array();
    for (int i = 0; i < 100; ++i)
        players.push_back(friendJson(u"p"_s + QString::number(i), repeated(u"長"_s, 200), i % 2 == 0));
    showWith(harness, socialStateJson(players));
    openList(harness, true);
    QCOMPARE(harness.textOf(u"friend-list-dialog-count"_s), u"現在人数 100人 / 上限 100人"_s);
    auto* frame = qobject_cast<FramedDialog*>(harness.topDialog());
    QVERIFY(frame);
    // A hundred rows must make the content scroll, not the frame grow, hence the height bound here
    // and the scroll range below.
    QVERIFY(frame->height() <= 720);
    auto* list = harness.inDialog<KeyedListView>(u"friend-list-dialog-content"_s);
    QVERIFY(list);
    QVERIFY(list->verticalScrollBar()->maximum() > 0);
    // The last card is made once it comes near the view.
    QVERIFY(list->ensureKeyVisible(u"friend-list-card-p99"_s));
    harness.settle();
    auto* row = harness.inDialog<SocialCharacterListTile>(u"friend-list-p99"_s);
    QVERIFY(row);
    // The whole name is kept however little of it fits the row: 200 characters plus the 5 of the
    // suffix, 205 in all.
    QCOMPARE(row->fullName().size(), 200 + QStringLiteral("（冒険者）").size());
}

// Saves pictures of the dialogs; apart from the sync frames and the tap, nothing is checked.
void TestSocialLists::pictures()
{
    SocialHarness harness;
    showWith(harness, socialStateJson(
                          Json::array({friendJson(u"p2"_s, u"ボブ"_s, true), friendJson(u"p3"_s, u"キャロル"_s, false, false),
                                       friendJson(u"p4"_s, u"デイヴィッド・ロングネーム"_s, false)}),
                          Json::array({friendJson(u"p5"_s, u"イヴ"_s, true), friendJson(u"p6"_s, u"フランク"_s, false, false)})));
    harness.social().showSocialDialog();
    harness.savePicture(u"social_menu"_s);
    openList(harness, true);
    harness.savePicture(u"social_friend_list"_s);
    // Takes the friend list away so that the block list is drawn over the social menu, not over
    // another list.
    removeGameDialogRoute(harness.topDialog());
    openList(harness, false);
    harness.savePicture(u"social_block_list"_s);
    QVERIFY(tapRow(harness, u"blocked-player-p5"_s));
    harness.savePicture(u"social_blocked_player_menu"_s);
    // topDialog is asked anew for each call: the first removes the player menu, the second the
    // block list beneath it.
    removeGameDialogRoute(harness.topDialog());
    removeGameDialogRoute(harness.topDialog());
    // Empties both lists, so the friend list opened next shows its empty text.
    harness.socialState(socialStateJson());
    openList(harness, true);
    harness.savePicture(u"social_friend_list_empty"_s);
}

// The class with Q_OBJECT is defined in a source file, so its moc output has to be included here
// for the test to link.
QTEST_MAIN(TestSocialLists)
#include "tst_social_lists.moc"
