/*
 * Builds a table of test rows, one per live dialog of the home page, that a test can replay
 * against a `LiveDialogHarness`. A row's `open` puts the client into a starting state, shows the
 * dialog and ends with `h.opened()`, which makes it the dialog under test and reads off the frames
 * sent so far. Its `change` then moves that state to step `n`, and `shows` tells whether step `n`
 * has arrived. State reaches the client as server events, as scripted HTTP answers that are then
 * loaded, or as fields written through `GameClientProbe` followed by `h.changed()`. The remaining
 * fields name the control to press and what pressing it leads to. Several data sets end at step 3,
 * so `n` has to stay within 1 to 3 unless they are extended.
 */
#include "live_dialog_rows.h"

#include "../battle_logic/battle_logic_harness.h"
#include "../character/skills_harness.h"
#include "features/game/application/world_test_events.h"
#include "features/home/presentation/quest/quest_status_dialog.h"
#include "features/home/presentation/resource_entry/resource_entry_screens.h"
#include "features/home/presentation/support/support_screens.h"
#include "features/home/presentation/travel/travel_screens.h"
#include "features/home/presentation/unread_badge.h"
#include "support/await_result.h"

using namespace Qt::StringLiterals;

namespace ov::test {

namespace {

// The id of the fixture's own player. Rooms, stone holders, chat scopes, trades and bazaar
// listings compare against it or embed it, so it has to stay equal to the id that the session
// fixture gives its character.
const QString kOwnId = u"player-1"_s;

// Makes a room member with 80 CP unless told otherwise, for rows in which the amount does not
// matter.
MemberModel present(const QString& playerId, const QString& name, std::int64_t cp = 80)
{
    return member(playerId, name, cp);
}

// The fixture's player and Bob in the room.
void bobIsHere(LiveDialogHarness& h)
{
    // The own player goes first, as `useMembers` asks, and Bob keeps the id `player-2` that the
    // trade, direct chat and exchange data use for him too.
    h.useMembers({present(kOwnId, u"アリス"_s), present(u"player-2"_s, u"ボブ"_s)});
    // Puts the start of the location chat at the epoch, so no line with a later time can fall
    // before it.
    GameClientProbe::locationChatStartedAt(*h.client) = Instant::fromMilliseconds(0);
}

// ---- The character

LiveDialogRow skills()
{
    // The change spends CP and leaves the ability list alone. Step 2 delivers 58 CP, and the
    // dialog has to read 58/100.
    LiveDialogRow row;
    row.name = u"skills"_s;
    row.open = [](LiveDialogHarness& h) {
        bobIsHere(h);
        // The heal ability is delivered before the dialog opens, because the control pressed below
        // is keyed by that ability.
        h.deliver(u"character.updated"_s, characterWith(60, Json::array({healJson()})));
        HomePageStateProbe::showSkillsDialog(*h.page);
        h.opened();
    };
    row.control = u"skill-use-heal"_s;
    row.change = [](LiveDialogHarness& h, int n) {
        // The heal is sent again with each update: the event carries the ability list as well, and
        // an empty one would take away the ability that the pressed control belongs to.
        h.deliver(u"character.updated"_s, characterWith(60 - n, Json::array({healJson()})));
    };
    row.shows = [](LiveDialogHarness& h, int n) {
        return h.textIn(u"skills-current-cp"_s) == u"現在のCP："_s + QString::number(60 - n) + u"/100"_s;
    };
    row.opens = u"ability-target-dialog-heal"_s;
    return row;
}

// Keeps one unspent stat point at each step so that there is still a point to allocate after a
// change. What moves is the battle experience: step 2 gives 2, read in the dialog as 2/10.
Json characterWithPoints(int n)
{
    Json character = GameSessionFixture::characterJson();
    character["available_stat_points"] = 1;
    character["battle_experience"] = n;
    return character;
}

// Reads the value beside a label of the status dialog: the row is keyed by the label itself, and
// the value is a text block inside it. A missing or hidden row gives an empty string, so a
// comparison fails instead of dereferencing null.
QString detailValue(LiveDialogHarness& h, const QString& label)
{
    QWidget* row = h.in(u"detail-row-"_s + label);
    auto* value = row ? row->findChild<PlainTextBlock*>(u"detail-value"_s) : nullptr;
    return value ? value->text() : QString();
}

// Covers three things in one dialog: a value that follows the character, a button that sends a
// command and a drop-down of titles.
LiveDialogRow statusDetails()
{
    LiveDialogRow row;
    row.name = u"character status"_s;
    row.open = [](LiveDialogHarness& h) {
        // The titles are written straight into the client, ahead of the character event that
        // settles the page. There are two of them, with `hero` selected, so that the drop-down has
        // another entry to offer.
        GameClientProbe::questState(*h.client) = QuestStateModel::fromJson(json::parse(QByteArrayLiteral(
            R"({"titles":[{"id":"hero","name":"勇者"},{"id":"sage","name":"賢者"}],"selected_title_id":"hero"})")));
        h.deliver(u"character.updated"_s, characterWithPoints(0));
        HomePageStateProbe::showStatusDetails(*h.page);
        // The creation catalogue comes over the network first.
        if (!h.until([&h] { return h.topDialog() && h.topDialog()->objectName() == u"status-dialog"_s; }))
            qFatal("the status dialog did not open");
        // Has to follow the wait above: `opened()` takes whatever dialog is on top at that moment
        // and stops the run if there is none.
        h.opened();
    };
    row.control = u"status-allocate-agility"_s;
    row.change = [](LiveDialogHarness& h, int n) { h.deliver(u"character.updated"_s, characterWithPoints(n)); };
    row.shows = [](LiveDialogHarness& h, int n) {
        return detailValue(h, u"戦闘経験値"_s) == QString::number(n) + u"/10"_s;
    };
    row.sends = u"character.stat.allocate"_s;
    row.dropDown = u"status-title-selector"_s;
    return row;
}

// ---- Settings: its unread marks follow the support inbox.

Json reportWithAnswer(int n)
{
    // One report `r1` with a single answer from the staff. The message id follows the step (`m1`,
    // `m2`), so each change brings a message the client has not had before, while the report stays
    // the same one.
    return reportJson(u"r1"_s, u"in_progress"_s, u"港町"_s,
                      Json::array({ticketMessageJson(u"m"_s + QString::number(n), u"admin"_s, u"運営"_s,
                                                     u"確認しています"_s)}));
}

// Scripts what the server will answer to the list request. This alone changes nothing in the
// client; it takes effect at the next load, so it has to be called before that load.
void answerReports(LiveDialogHarness& h, const Json& reports)
{
    h.fixture.http().answer("GET", "/api/v1/reports", ScriptedAnswer::json(200, wrapped("reports", reports)));
}

// Opens with an empty report list, so the unread mark has no cause yet. The change brings in an
// answered report while the settings stay open.
LiveDialogRow settings()
{
    LiveDialogRow row;
    row.name = u"settings"_s;
    row.open = [](LiveDialogHarness& h) {
        answerReports(h, Json::array());
        HomePageStateProbe::showSettings(*h.page);
        h.opened();
    };
    row.control = u"settings-report-button"_s;
    row.change = [](LiveDialogHarness& h, int n) {
        answerReports(h, Json::array({reportWithAnswer(n)}));
        // Waits for the load to finish before settling; otherwise `shows` could look at the button
        // while the old, empty list is still in the client. A failed load stops the run here
        // rather than showing up later as a missing mark.
        if (!awaitResult(h.client->loadReports(true)).hasValue())
            qFatal("the reports did not load");
        h.settle();
    };
    // Ignores the step, since the mark is the same dot however many answers have come. The button
    // is checked for null first because the dot is looked up inside it.
    row.shows = [](LiveDialogHarness& h, int) {
        QWidget* button = h.in(u"settings-report-button"_s);
        return button && UnreadBadge::dotOf(button, u"settings-report-unread-badge"_s) != nullptr;
    };
    row.opens = u"report-list-dialog"_s;
    return row;
}

// ---- The chat pane's pickers

const QStringList kPremiumStamps{u"ohayou"_s, u"oyasumi"_s, u"iine"_s, u"makasete"_s};

// Holds one stamp set that carries the first `premium` names of `kPremiumStamps`. With 2 it has
// `ohayou` and `oyasumi`. `mid` stops at the end of the list, so a count above 4 gives the same
// set as 4.
void holdStamps(LiveDialogHarness& h, int premium)
{
    Json ids = Json::array();
    for (const QString& id : kPremiumStamps.mid(0, premium))
        ids.push_back(json::toJsonText(id));
    Json set = itemJson(u"set-1"_s, u"stamp-set"_s, u"スタンプセット"_s, u"chat_stamp_set"_s, 1);
    set["chat_stamp_ids"] = ids;
    h.holdInBag(Json::array({set}));
}

// The pressed stamp, `thanks`, is not one of the names in `kPremiumStamps`, so the changes add
// options around it without altering what it stands for.
LiveDialogRow stampPicker()
{
    LiveDialogRow row;
    row.name = u"stamp picker"_s;
    row.open = [](LiveDialogHarness& h) {
        bobIsHere(h);
        holdStamps(h, 1);
        h.state().chat().showChatStampDialog();
        h.opened();
    };
    row.control = u"chat-stamp-option-thanks"_s;
    row.change = [](LiveDialogHarness& h, int n) { holdStamps(h, 1 + n); };
    // The opening holds the name at index 0 and step `n` adds up to index `n`, so step 1 looks for
    // `oyasumi`. `at` needs an index inside the list, which makes 3 the last usable step. The
    // returned pointer is converted to bool, null meaning not shown.
    row.shows = [](LiveDialogHarness& h, int n) { return h.in(u"chat-stamp-option-"_s + kPremiumStamps.at(n)); };
    row.sends = u"chat.send"_s;
    row.closes = true;
    return row;
}

// The scope of a direct chat names both players as well as the location. The partner is the part
// that differs, so lines from two partners land in two chats.
Json directScope(const QString& partner)
{
    Json scope = Json::object({{"type", "direct"}, {"location_id", "loc-1"}});
    scope["player_ids"] = Json::array({json::toJsonText(kOwnId), json::toJsonText(partner)});
    return scope;
}

// Delivers one line from a partner, enough to make a direct chat with them exist. The line id is
// built from the partner's id, so lines of different partners do not collide.
void directLineFrom(LiveDialogHarness& h, const QString& partner, const QString& name)
{
    h.deliverScoped(u"chat.message"_s, ChatHarness::line(u"d-"_s + partner, partner, u"内緒"_s, name),
                    directScope(partner));
}

// The partners that write during the changes, one per step. Bob (`player-2`) is left out because
// his chat is already there at the opening. A fourth step would need a fourth id here.
const QStringList kPartners{u"player-3"_s, u"player-4"_s, u"player-5"_s};

// Unlike the rows that send a whole state for step `n`, each change here adds one partner to those
// before it. The steps therefore have to run in order from 1 with none left out.
LiveDialogRow directChatChoice()
{
    LiveDialogRow row;
    row.name = u"direct chat choice"_s;
    row.open = [](LiveDialogHarness& h) {
        bobIsHere(h);
        // Bob's line has to arrive before the dialog opens, so that there is one direct chat to
        // choose from.
        directLineFrom(h, u"player-2"_s, u"ボブ"_s);
        h.state().chat().showDirectChatSelectionDialog();
        h.opened();
    };
    row.control = u"chat-direct-selection-"_s;
    row.change = [](LiveDialogHarness& h, int n) { directLineFrom(h, kPartners.at(n - 1), u"キャロル"_s); };
    // Counts the client's chats rather than widgets: Bob's plus one for each step so far, so step
    // 2 expects 3. Jumping straight to step 2 would leave only 2.
    row.shows = [](LiveDialogHarness& h, int n) {
        return h.client->directChats().size() == n + 1;
    };
    // Choosing a chat sends no command that this row names, so the outcome is read from the
    // client's selection: 0 before a choice and 1 once one is held.
    row.choices = [](LiveDialogHarness& h) { return h.client->selectedDirectChatId() ? 1 : 0; };
    row.closes = true;
    return row;
}

// Replaces the social state with stones `s1` to `s<count>` and empty friend and block lists. The
// state is sent whole, so the stones from the opening have to be included again at each step. Each
// stone is held by the own player and by `p2`, which gives the detail dialog another member to act
// on.
void holdStones(LiveDialogHarness& h, int count)
{
    Json stones = Json::array();
    for (int i = 1; i <= count; ++i)
        stones.push_back(stoneJson(u"s"_s + QString::number(i), u"石"_s + QString::number(i), true,
                                   Json::array({holderJson(kOwnId, true), holderJson(u"p2"_s, false)})));
    h.socialState(socialStateJson(Json::array(), Json::array(), stones));
}

// Starts with two stones and presses the second. Step `n` appends stones behind it, so step 1 adds
// `s3` and the pressed `s2` keeps its place and key.
LiveDialogRow linkStoneChatChoice()
{
    LiveDialogRow row;
    row.name = u"link stone chat choice"_s;
    row.open = [](LiveDialogHarness& h) {
        holdStones(h, 2);
        h.state().chat().showLinkStoneChatSelectionDialog();
        h.opened();
    };
    row.control = u"chat-link-stone-selection-s2"_s;
    row.change = [](LiveDialogHarness& h, int n) { holdStones(h, 2 + n); };
    row.shows = [](LiveDialogHarness& h, int n) {
        return h.in(u"chat-link-stone-card-s"_s + QString::number(2 + n)) != nullptr;
    };
    // Compares with `s2` instead of asking whether any stone is selected, so a selection of `s1`
    // does not count as the press having worked.
    row.choices = [](LiveDialogHarness& h) { return h.client->selectedLinkStoneId() == u"s2"_s ? 1 : 0; };
    row.closes = true;
    return row;
}

// ---- Social

Json friends(int count)
{
    // Numbers the players from `p2`: a count of 3 gives `p2`, `p3` and `p4`. The last id is
    // therefore always one above the count, which is why the rows look for `2 + n` after asking
    // for `1 + n` players.
    Json list = Json::array();
    for (int i = 2; i < 2 + count; ++i)
        list.push_back(socialPlayerJson(u"p"_s + QString::number(i), u"フレンド"_s + QString::number(i)));
    return list;
}

// Pressing a friend opens the same character menu as the members list and the reputation ranking,
// so those three rows share one key in `opens`.
LiveDialogRow friendList()
{
    LiveDialogRow row;
    row.name = u"friend list"_s;
    row.open = [](LiveDialogHarness& h) {
        h.socialState(socialStateJson(friends(1)));
        h.social().showFriendDialog();
        h.opened();
    };
    row.control = u"friend-list-p2"_s;
    row.change = [](LiveDialogHarness& h, int n) { h.socialState(socialStateJson(friends(1 + n))); };
    row.shows = [](LiveDialogHarness& h, int n) { return h.in(u"friend-list-p"_s + QString::number(2 + n)) != nullptr; };
    row.opens = u"chat-character-menu-dialog"_s;
    return row;
}

LiveDialogRow blockList()
{
    LiveDialogRow row;
    row.name = u"block list"_s;
    row.open = [](LiveDialogHarness& h) {
        // The players go in as the second argument, the block list, with an empty friend list
        // before it. Swapping the two would fill the friend dialog's data instead.
        h.socialState(socialStateJson(Json::array(), friends(1)));
        h.social().showBlockListDialog();
        h.opened();
    };
    row.control = u"blocked-player-p2"_s;
    row.change = [](LiveDialogHarness& h, int n) { h.socialState(socialStateJson(Json::array(), friends(1 + n))); };
    row.shows = [](LiveDialogHarness& h, int n) {
        return h.in(u"blocked-player-p"_s + QString::number(2 + n)) != nullptr;
    };
    // The menu's key contains the player id, so it also proves that the press reached `p2` and not
    // a neighbour that arrived during the change.
    row.opens = u"blocked-player-menu-p2"_s;
    return row;
}

// Uses the same stones as the chat choice, but the toggle leaves the dialog open, so `closes` is
// not set here.
LiveDialogRow linkStoneManagement()
{
    LiveDialogRow row;
    row.name = u"link stone management"_s;
    row.open = [](LiveDialogHarness& h) {
        holdStones(h, 2);
        h.social().showLinkStoneDialog();
        h.opened();
    };
    row.control = u"link-stone-management-toggle-s2"_s;
    row.change = [](LiveDialogHarness& h, int n) { holdStones(h, 2 + n); };
    row.shows = [](LiveDialogHarness& h, int n) {
        return h.in(u"link-stone-management-card-s"_s + QString::number(2 + n)) != nullptr;
    };
    row.choices = [](LiveDialogHarness& h) { return h.client->selectedLinkStoneId() == u"s2"_s ? 1 : 0; };
    row.guarded = {{u"link-stone-management-toggle-s2"_s, QString()}};
    return row;
}

// Keeps stone `s1` and its holders fixed and varies just the description, so the member buttons of
// the detail dialog go on referring to the same people.
void stoneWithDescription(LiveDialogHarness& h, int n)
{
    h.socialState(socialStateJson(
        Json::array(), Json::array(),
        Json::array({stoneJson(u"s1"_s, u"石1"_s, true, Json::array({holderJson(kOwnId, true), holderJson(u"p2"_s, false)}),
                               u"狩りの仲間 "_s + QString::number(n))})));
}

// The dialog is opened for the client's first stone, so the stone has to be delivered before
// `first()` is called; on an empty list that call has nothing to return.
LiveDialogRow linkStoneDetail()
{
    LiveDialogRow row;
    row.name = u"link stone detail"_s;
    row.open = [](LiveDialogHarness& h) {
        stoneWithDescription(h, 0);
        (void)h.social().showLinkStoneDetailDialog(h.client->linkStones().first());
        h.opened();
    };
    row.control = u"link-stone-member-permission-s1-p2"_s;
    row.change = [](LiveDialogHarness& h, int n) { stoneWithDescription(h, n); };
    // Checks the description in the client's model by its last characters. That tells single-digit
    // steps apart; a step of 11 would also satisfy a check for 1.
    row.shows = [](LiveDialogHarness& h, int n) {
        return h.client->linkStones().first().description.endsWith(QString::number(n));
    };
    row.sends = u"link_stone.permission.grant"_s;
    row.guarded = {{u"link-stone-description-save-s1"_s, u"link_stone.description.update"_s},
                   {u"link-stone-member-permission-s1-p2"_s, u"link_stone.permission.grant"_s}};
    return row;
}

// Opens with one stone to give, and step `n` adds `s<1 + n>` to the choice. The member passed in
// is the same Bob that `bobIsHere` puts in the room, so the grant is aimed at somebody present.
LiveDialogRow linkStoneGrant()
{
    LiveDialogRow row;
    row.name = u"link stone grant"_s;
    row.open = [](LiveDialogHarness& h) {
        bobIsHere(h);
        holdStones(h, 1);
        (void)h.social().showLinkStoneGrantDialog(present(u"player-2"_s, u"ボブ"_s));
        h.opened();
    };
    row.control = u"link-stone-grant-s1"_s;
    row.change = [](LiveDialogHarness& h, int n) { holdStones(h, 1 + n); };
    row.shows = [](LiveDialogHarness& h, int n) {
        return h.in(u"link-stone-grant-s"_s + QString::number(1 + n)) != nullptr;
    };
    row.sends = u"link_stone.grant"_s;
    row.closes = true;
    return row;
}

// ---- Notices

Json requests(int friendCount)
{
    // Starts from an otherwise empty social state and adds two kinds of request. The friend
    // requests grow with the count, while the one link stone request is put in at each step,
    // because a state without it would remove its two buttons.
    Json payload = socialStateJson();
    Json list = Json::array();
    for (int i = 1; i <= friendCount; ++i)
        list.push_back(friendRequestJson(u"f"_s + QString::number(i), u"カイ"_s + QString::number(i)));
    payload["friend_requests"] = list;
    payload["link_stone_requests"] = Json::array({linkStoneRequestJson(u"s1"_s, u"狩りの石"_s, u"ミナ"_s, true)});
    return payload;
}

// The inbox mixes friend and link stone requests, and accept and ignore send a command of their
// own for each kind. That gives four guarded buttons, listed with the command each one sends.
LiveDialogRow requestsInbox()
{
    LiveDialogRow row;
    row.name = u"requests inbox"_s;
    row.open = [](LiveDialogHarness& h) {
        h.socialState(requests(1));
        h.notices().showFriendRequestDialog();
        h.opened();
    };
    row.control = u"friend-request-accept-f1"_s;
    row.change = [](LiveDialogHarness& h, int n) { h.socialState(requests(1 + n)); };
    row.shows = [](LiveDialogHarness& h, int n) {
        return h.in(u"friend-request-accept-f"_s + QString::number(1 + n)) != nullptr;
    };
    row.sends = u"friend.request.accept"_s;
    row.guarded = {{u"friend-request-accept-f1"_s, u"friend.request.accept"_s},
                   {u"friend-request-ignore-f1"_s, u"friend.request.ignore"_s},
                   {u"link-stone-request-accept-s1"_s, u"link_stone.request.accept"_s},
                   {u"link-stone-request-ignore-s1"_s, u"link_stone.request.ignore"_s}};
    return row;
}

// The display name is derived from the player id, so two entries of the ranking can be told apart
// by sight as well.
Json rankingJson(std::int64_t rank, const QString& playerId, std::int64_t fame)
{
    return Json::object({{"rank", rank}, {"player_id", json::toJsonText(playerId)},
                         {"display_name", json::toJsonText(u"冒険者"_s + playerId)}, {"fame", fame}});
}

// Moves two numbers per step: the own fame and that of `p2`. Step 2 gives 7 and 122. The leader's
// 300 stays well above, so the order of the ranking does not change.
Json fameState(int n)
{
    Json state = Json::object({{"current_region_id", "north"}, {"current_fame", 5 + n}, {"current_rank", 2}});
    state["rankings"] = Json::array({rankingJson(1, u"p1"_s, 300), rankingJson(2, u"p2"_s, 120 + n)});
    return state;
}

LiveDialogRow reputation()
{
    LiveDialogRow row;
    row.name = u"reputation"_s;
    row.open = [](LiveDialogHarness& h) {
        h.deliver(u"quest.state"_s, fameState(0));
        h.notices().showReputationDialog();
        h.opened();
    };
    // Presses `p2` because that entry's own fame changes with each step, so the control under the
    // pointer is itself part of what gets updated.
    row.control = u"reputation-ranking-p2"_s;
    row.change = [](LiveDialogHarness& h, int n) { h.deliver(u"quest.state"_s, fameState(n)); };
    row.shows = [](LiveDialogHarness& h, int n) {
        return h.textIn(u"reputation-fame"_s) == u"自分の名声："_s + QString::number(5 + n);
    };
    row.opens = u"chat-character-menu-dialog"_s;
    return row;
}


// ---- Resource entry and the room's members

Json pointRoom(const Json& chest, const Json& point)
{
    // Builds the same room `mine` with a chest, a collection point or neither. A null argument
    // leaves its key out altogether, so the room does not carry an explicit null.
    Json room = world::subLocation(u"mine"_s, u"loc-1"_s, u"resource"_s);
    if (!chest.is_null())
        room["chest"] = chest;
    if (!point.is_null())
        room["collection"] = point;
    return room;
}

// Serves both for walking in and for later changes: the same room arrives again with another
// count. A room that does not arrive stops the run, since each later check would otherwise read
// the old room.
void enterPointRoom(LiveDialogHarness& h, const Json& room)
{
    if (!world::enterRoom(h.fixture, *h.client, room))
        qFatal("the room did not arrive");
    h.settle();
    h.settle();
}

// Just the first number of the chest follows the step. Opening with 3 and changing to step 1 has
// to read 4 in the dialog, while the last argument stays 2.
LiveDialogRow chestEntry()
{
    LiveDialogRow row;
    row.name = u"chest entry"_s;
    // Entering the room offers it through the resource entry feature.
    row.open = [](LiveDialogHarness& h) {
        // The skilled character comes before the room, because arriving in the room is what makes
        // the dialog appear, and it is drawn from the character known by then.
        h.deliver(u"character.updated"_s, world::skilledCharacter());
        enterPointRoom(h, pointRoom(world::chest(u"c"_s, 3, 2), nullptr));
        h.opened();
    };
    row.control = u"resource-entry-execute"_s;
    row.change = [](LiveDialogHarness& h, int n) { enterPointRoom(h, pointRoom(world::chest(u"c"_s, 3 + n, 2), nullptr)); };
    row.shows = [](LiveDialogHarness& h, int n) {
        return h.textIn(u"resource-entry-quantity"_s) == u"共有残数："_s + QString::number(3 + n) + u"個"_s;
    };
    row.sends = u"chest.open"_s;
    row.guarded = {{u"resource-entry-execute"_s, u"chest.open"_s}};
    return row;
}

// Shares the execute button and the quantity text with the chest row but sends `collection.start`.
// The different wording of the quantity (5 at step 1) tells that the collection form is the one
// shown.
LiveDialogRow collectionEntry()
{
    LiveDialogRow row;
    row.name = u"collection entry"_s;
    row.open = [](LiveDialogHarness& h) {
        h.deliver(u"character.updated"_s, world::skilledCharacter());
        enterPointRoom(h, pointRoom(nullptr, world::collectionPoint(u"p"_s, u"mining"_s, 4)));
        h.opened();
    };
    row.control = u"resource-entry-execute"_s;
    row.change = [](LiveDialogHarness& h, int n) {
        enterPointRoom(h, pointRoom(nullptr, world::collectionPoint(u"p"_s, u"mining"_s, 4 + n)));
    };
    row.shows = [](LiveDialogHarness& h, int n) {
        return h.textIn(u"resource-entry-quantity"_s) == u"収集回数："_s + QString::number(4 + n) + u"回"_s;
    };
    row.sends = u"collection.start"_s;
    row.guarded = {{u"resource-entry-execute"_s, u"collection.start"_s}};
    return row;
}

// Own player first, then `p2` onwards: with 2 others the room holds `player-1`, `p2` and `p3`. The
// numbering matches `friends`, so step `n` again brings in `p<2 + n>`.
QList<MemberModel> roomWith(int others)
{
    QList<MemberModel> members{present(kOwnId, u"アリス"_s)};
    for (int i = 2; i < 2 + others; ++i)
        members.append(present(u"p"_s + QString::number(i), u"冒険者"_s + QString::number(i)));
    return members;
}

LiveDialogRow membersList()
{
    LiveDialogRow row;
    row.name = u"members list"_s;
    row.open = [](LiveDialogHarness& h) {
        h.useMembers(roomWith(1));
        (void)h.state().resourceEntry().showLocationMemberDialog();
        h.opened();
    };
    row.control = u"location-member-p2"_s;
    // Hands over the whole room at each step. `p2` is in all of these lists, so the member being
    // pressed does not leave while the list grows.
    row.change = [](LiveDialogHarness& h, int n) { h.useMembers(roomWith(1 + n)); };
    row.shows = [](LiveDialogHarness& h, int n) {
        return h.in(u"location-member-card-p"_s + QString::number(2 + n)) != nullptr;
    };
    row.opens = u"chat-character-menu-dialog"_s;
    return row;
}

// ---- Battle logic sets

void useLogicSets(LiveDialogHarness& h, int n)
{
    // Writes into the client's own character in place, so a character has to be loaded already. No
    // event announces such a write; without the `changed()` at the end the open dialog would not
    // hear of it.
    CharacterModel& own = *GameClientProbe::character(*h.client);
    own.battleLogics = {logicSetWith(u"l-1"_s, 1), logicSetWith(u"l-2"_s, 1 + n)};
    // The active set is taken from the list just stored, so the two stay in agreement. It also
    // leaves `l-2` as the set that is not active, which is the one the row duplicates and selects.
    own.battleLogic = own.battleLogics.first();
    h.changed();
}

// The number of sets stays at two; what grows is the rule count of `l-2`, from 1 at the opening to
// 3 at step 2. The pressed button belongs to that same set.
LiveDialogRow battleLogicList()
{
    LiveDialogRow row;
    row.name = u"battle logic sets"_s;
    row.open = [](LiveDialogHarness& h) {
        useLogicSets(h, 0);
        HomePageStateProbe::showBattleLogicEditor(*h.page);
        h.opened();
    };
    row.control = u"battle-logic-duplicate-l-2"_s;
    row.change = [](LiveDialogHarness& h, int n) { useLogicSets(h, n); };
    row.shows = [](LiveDialogHarness& h, int n) {
        return h.textIn(u"battle-logic-rule-count-l-2"_s).contains(QString::number(1 + n));
    };
    row.sends = u"logic.create"_s;
    row.guarded = {{u"battle-logic-duplicate-l-2"_s, u"logic.create"_s},
                   {u"battle-logic-add"_s, u"logic.create"_s},
                   {u"battle-logic-select-l-2"_s, u"logic.select"_s}};
    return row;
}

// ---- Travel

LocationModel town(int n)
{
    // The current town, with `loc-2` as a neighbour from the start and `n` more after it: step 2
    // gives `loc-2`, `loc-3` and `loc-4`. The ids must exist in `region()`, whose last place is
    // `loc-5`.
    LocationModel here;
    here.id = u"loc-1"_s;
    here.name = u"サンデの町"_s;
    here.regionId = u"elte"_s;
    here.regionName = u"エルテ地方"_s;
    here.neighborLocationIds = {u"loc-2"_s};
    for (int i = 0; i < n; ++i)
        here.neighborLocationIds.append(u"loc-"_s + QString::number(3 + i));
    return here;
}

// Holds all five places from the start, each of the other four linked back to `loc-1`. The steps
// open roads between known places rather than adding places to the map.
QList<LocationModel> region()
{
    QList<LocationModel> places{town(0)};
    for (int i = 2; i <= 5; ++i) {
        LocationModel place;
        place.id = u"loc-"_s + QString::number(i);
        place.name = u"場所"_s + QString::number(i);
        place.regionId = u"elte"_s;
        place.neighborLocationIds = {u"loc-1"_s};
        places.append(place);
    }
    return places;
}

LiveDialogRow regionMap()
{
    LiveDialogRow row;
    row.name = u"region map"_s;
    row.open = [](LiveDialogHarness& h) {
        // The list of places and the current place are both set before the single `changed()`, so
        // the page never refreshes with a current town that is missing from the list.
        GameClientProbe::locations(*h.client) = region();
        GameClientProbe::location(*h.client) = town(0);
        h.changed();
        h.state().travel().showLocationSelector();
        h.opened();
    };
    row.control = u"location-map-marker-loc-2"_s;
    row.change = [](LiveDialogHarness& h, int n) {
        GameClientProbe::location(*h.client) = town(n);
        h.changed();
    };
    // Being on the map is not enough, because `loc-3` is in the list from the opening. The marker
    // also has to be enabled, which is what becoming a neighbour changes.
    row.shows = [](LiveDialogHarness& h, int n) {
        QWidget* marker = h.in(u"location-map-marker-loc-"_s + QString::number(2 + n));
        return marker && marker->isEnabled();
    };
    // A press on a marker is judged by whether the page has started travelling, not by a frame.
    row.choices = [](LiveDialogHarness& h) { return HomePageStateProbe::locationTravelInProgress(*h.page) ? 1 : 0; };
    row.closes = true;
    return row;
}

// ---- Quests

Json questJson(const QString& id, int n = 0)
{
    // A slime hunt whose description ends in `n` full-width exclamation marks. With the default 0
    // nothing is appended; step 2 adds two. Id, objective and reward stay equal, so the changed
    // quest is still the same quest to the client.
    Json objective = Json::object({{"id", "kill"}, {"type", "kill_monster"}, {"target_id", "slime"},
                                   {"description", "スライム"}, {"required_count", 3}});
    Json quest = Json::object();
    quest["id"] = json::toJsonText(id);
    quest["name"] = json::toJsonText(u"依頼 "_s + id);
    quest["serial_number"] = 1;
    quest["description"] = json::toJsonText(u"北の森で増えた魔物を退治してほしい。"_s + QString(n, u'！'));
    quest["npc_sub_location_id"] = "guide-room";
    quest["objectives"] = Json::array({objective});
    quest["reward"] = Json::object({{"silver", 120}});
    return quest;
}

// Wraps the three lists that a quest state carries for the guide's room. Callers pass an empty
// array for a list they do not use, so each key is present in the payload.
Json questState(const Json& available, const Json& definitions, const Json& progress)
{
    return Json::object({{"npc_sub_location_id", "guide-room"},
                         {"available", available},
                         {"definitions", definitions},
                         {"progress", progress}});
}

// The quest is delivered as available first, and the dialog is then given a definition made from
// the same JSON, so the offer on screen and the client's state begin equal.
LiveDialogRow questOffer()
{
    LiveDialogRow row;
    row.name = u"quest offer"_s;
    row.open = [](LiveDialogHarness& h) {
        h.deliver(u"quest.state"_s, questState(Json::array({questJson(u"q-a"_s)}), Json::array(), Json::array()));
        HomePageStateProbe::npcQuestScene(*h.page).showQuestOfferDialog(
            QuestDefinitionModel::fromJson(questJson(u"q-a"_s)), false);
        h.opened();
    };
    row.control = u"quest-offer-accept-q-a"_s;
    row.change = [](LiveDialogHarness& h, int n) {
        h.deliver(u"quest.state"_s, questState(Json::array({questJson(u"q-a"_s, n)}), Json::array(), Json::array()));
    };
    row.shows = [](LiveDialogHarness&, int) { return true; };
    row.sends = u"quest.accept"_s;
    row.closes = true;
    return row;
}

// Marks `q1` to `q<count>` as completed once. These ids have to match the ones
// `completedDefinitions` makes, which is why both count from 1.
Json completed(int count)
{
    Json progress = Json::array();
    for (int i = 1; i <= count; ++i)
        progress.push_back(Json::object({{"quest_id", json::toJsonText(u"q"_s + QString::number(i))},
                                         {"status", "completed"},
                                         {"completion_count", 1}}));
    return progress;
}

Json completedDefinitions(int count)
{
    Json definitions = Json::array();
    for (int i = 1; i <= count; ++i)
        definitions.push_back(questJson(u"q"_s + QString::number(i)));
    return definitions;
}

// All four definitions are sent from the start and just the progress grows. Step 3 completes `q4`,
// the last one defined, so a further step would name a quest without a definition.
LiveDialogRow questStatus()
{
    LiveDialogRow row;
    row.name = u"quest status"_s;
    row.open = [](LiveDialogHarness& h) {
        h.deliver(u"quest.state"_s, questState(Json::array(), completedDefinitions(4), completed(1)));
        HomePageStateProbe::npcQuestScene(*h.page).showQuestDialog();
        h.opened();
    };
    row.control = u"quest-tab-completed"_s;
    row.change = [](LiveDialogHarness& h, int n) {
        h.deliver(u"quest.state"_s, questState(Json::array(), completedDefinitions(4), completed(1 + n)));
    };
    row.shows = [](LiveDialogHarness& h, int n) {
        return h.in(u"quest-progress-q"_s + QString::number(1 + n)) != nullptr;
    };
    // The dialog under test is a frame around the quest view, so the view is taken out of it
    // before its tab is read. If either cast fails the result is 0, the same as when another tab
    // is selected.
    row.choices = [](LiveDialogHarness& h) {
        auto* frame = qobject_cast<FramedDialog*>(h.dialog.data());
        auto* body = frame ? qobject_cast<QuestStatusDialog*>(frame->content()) : nullptr;
        return body && body->selectedTab() == 1 ? 1 : 0;
    };
    return row;
}

// ---- Support: the ticket lists

Json reports(int count)
{
    Json list = Json::array();
    for (int i = 1; i <= count; ++i)
        list.push_back(reportJson(u"r"_s + QString::number(i), u"open"_s));
    return list;
}

// The new answer is scripted first and the list loaded after it; the other way round the client
// would fetch the old list again. Returns once the page has settled with the new reports.
void reloadReports(LiveDialogHarness& h, int count)
{
    answerReports(h, reports(count));
    if (!awaitResult(h.client->loadReports(true)).hasValue())
        qFatal("the reports did not load");
    h.settle();
}

LiveDialogRow reportList()
{
    LiveDialogRow row;
    row.name = u"report list"_s;
    row.open = [](LiveDialogHarness& h) {
        answerReports(h, reports(1));
        // The detail answer for `r1` is scripted before anything is pressed, because pressing the
        // report opens its detail dialog, and that request needs an answer waiting.
        h.fixture.http().answer("GET", "/api/v1/reports/r1", ScriptedAnswer::json(200, wrapped("report", reports(1)[0])));
        h.state().support().showReportsDialog();
        // The list is loaded over HTTP before the dialog appears, so the wait is for the dialog by
        // name. Reading the top dialog at once could find none.
        if (!h.until([&h] { return h.topDialog() && h.topDialog()->objectName() == u"report-list-dialog"_s; }))
            qFatal("the report list did not open");
        h.opened();
    };
    row.control = u"report-r1"_s;
    row.change = [](LiveDialogHarness& h, int n) { reloadReports(h, 1 + n); };
    row.shows = [](LiveDialogHarness& h, int n) { return h.in(u"report-r"_s + QString::number(1 + n)) != nullptr; };
    row.opens = u"report-detail-dialog-r1"_s;
    return row;
}

// The inquiry counterpart of `reports`: `c1` up to `c<count>`, all open, and the first one always
// the same.
Json inquiries(int count)
{
    Json list = Json::array();
    for (int i = 1; i <= count; ++i)
        list.push_back(inquiryJson(u"c"_s + QString::number(i), u"open"_s));
    return list;
}

void answerInquiries(LiveDialogHarness& h, const Json& list)
{
    h.fixture.http().answer("GET", "/api/v1/contact-inquiries", ScriptedAnswer::json(200, wrapped("inquiries", list)));
}

// Follows the report list step by step, with the detail of `c1` scripted ahead as well. The
// pressed inquiry is in each later list, so its key survives the reloads.
LiveDialogRow inquiryList()
{
    LiveDialogRow row;
    row.name = u"inquiry list"_s;
    row.open = [](LiveDialogHarness& h) {
        answerInquiries(h, inquiries(1));
        h.fixture.http().answer("GET", "/api/v1/contact-inquiries/c1",
                                ScriptedAnswer::json(200, wrapped("inquiry", inquiries(1)[0])));
        h.state().support().showContactInquiriesDialog();
        if (!h.until([&h] { return h.topDialog() && h.topDialog()->objectName() == u"contact-inquiry-list-dialog"_s; }))
            qFatal("the inquiry list did not open");
        h.opened();
    };
    row.control = u"contact-inquiry-c1"_s;
    // Script, load, settle, in that order: the load reads the new answer, and settling lets the
    // open list take it in before `shows` looks.
    row.change = [](LiveDialogHarness& h, int n) {
        answerInquiries(h, inquiries(1 + n));
        if (!awaitResult(h.client->loadContactInquiries(true)).hasValue())
            qFatal("the inquiries did not load");
        h.settle();
    };
    row.shows = [](LiveDialogHarness& h, int n) {
        return h.in(u"contact-inquiry-c"_s + QString::number(1 + n)) != nullptr;
    };
    row.opens = u"contact-inquiry-detail-dialog-c1"_s;
    return row;
}


// ---- Items

Json herbs(int stacks)
{
    // Counts from 0, unlike the social lists: `herbs(3)` holds `herb-0` to `herb-2`. Asking for `1
    // + n` stacks therefore makes `herb-<n>` the newest one.
    Json items = Json::array();
    for (int i = 0; i < stacks; ++i)
        items.push_back(itemJson(u"herb-"_s + QString::number(i), u"herb"_s, u"薬草"_s, u"material"_s, 3));
    return items;
}

// An offer from Bob addressed to the own player, with one item on each side. The bag shows its
// accept and ignore buttons because of it.
Json exchangeOffer()
{
    Json offer = Json::object();
    offer["id"] = "offer-1";
    offer["sender_player_id"] = "player-2";
    offer["sender_name"] = "ボブ";
    offer["target_player_id"] = json::toJsonText(kOwnId);
    offer["offered_items"] = Json::array({itemJson(u"o1"_s, u"sword"_s, u"鉄の剣"_s, u"equipment"_s, 1)});
    offer["requested_items"] = Json::array({itemJson(u"r1"_s, u"herb"_s, u"薬草"_s, u"material"_s, 2)});
    offer["expires_at"] = "2030-01-01T00:00:00Z";
    return offer;
}

// The changes touch the bag's contents alone. The exchange offer stays pending throughout, so its
// two buttons go on answering the same offer while stacks arrive below.
LiveDialogRow bag()
{
    LiveDialogRow row;
    row.name = u"bag"_s;
    row.open = [](LiveDialogHarness& h) {
        h.holdInBag(herbs(1));
        h.deliver(u"item.exchange.offer"_s, exchangeOffer());
        h.items().showInventoryDialog();
        h.opened();
    };
    row.control = u"inventory-exchange-accept"_s;
    row.change = [](LiveDialogHarness& h, int n) { h.holdInBag(herbs(1 + n)); };
    // Searches the dialog directly instead of using `in`, so an item widget counts even when it is
    // not visible at the moment. The dialog pointer is tested first because it turns null once the
    // dialog is destroyed.
    row.shows = [](LiveDialogHarness& h, int n) {
        return h.dialog && h.dialog->findChild<QWidget*>(u"inventory-item-herb-"_s + QString::number(n)) != nullptr;
    };
    row.sends = u"item.exchange.accept"_s;
    row.guarded = {{u"inventory-exchange-accept"_s, u"item.exchange.accept"_s},
                   {u"inventory-exchange-ignore"_s, u"item.exchange.cancel"_s}};
    return row;
}

// A single stack that grows from 2, so there is a potion to use at each step.
Json potions(int n)
{
    Json potion = itemJson(u"potion"_s, u"potion"_s, u"回復薬"_s, u"consumable"_s, 2 + n);
    potion["cp_recovery"] = 30;
    return Json::array({potion});
}

LiveDialogRow itemMenu()
{
    LiveDialogRow row;
    row.name = u"item menu"_s;
    row.open = [](LiveDialogHarness& h) {
        h.holdInBag(potions(0));
        // The lookup result is dereferenced at once, so the potion has to be in the bag before
        // this line.
        h.items().showInventoryItemMenu(*h.items().inventoryItemByInstanceId(u"potion"_s));
        h.opened();
    };
    row.control = u"inventory-item-action-use"_s;
    row.change = [](LiveDialogHarness& h, int n) { h.holdInBag(potions(n)); };
    row.shows = [](LiveDialogHarness&, int) { return true; };
    row.sends = u"item.use"_s;
    row.closes = true;
    return row;
}

void swordsForTheHand(LiveDialogHarness& h, int n)
{
    // The spare sword loses one percent of durability per step, 98 at step 2, under the unchanged
    // instance id `bag-sword`. The option pressed in the dialog is keyed by that id and so stays
    // the same item.
    Json spare = pieceJson(u"steel-sword"_s, u"鋼の剣"_s, u"right_hand"_s, u"weapon"_s);
    spare["durability_percent"] = 100.0 - n;
    h.holdInBag(Json::array({equipmentItemJson(u"bag-sword"_s, spare)}));
}

LiveDialogRow equipmentChoice()
{
    LiveDialogRow row;
    row.name = u"equipment choice"_s;
    row.open = [](LiveDialogHarness& h) {
        // A sword is worn in the same slot as the spare, so the dialog is opened for a hand that
        // is already occupied rather than an empty one.
        h.wear(characterWearing(
            Json::array({pieceJson(u"iron-sword"_s, u"鉄の剣"_s, u"right_hand"_s, u"weapon"_s, u"worn-1"_s)})));
        swordsForTheHand(h, 0);
        h.items().showEquipmentSelectionDialog(u"right_hand"_s);
        h.opened();
    };
    row.control = u"inventory-equipment-option-bag-sword"_s;
    row.change = [](LiveDialogHarness& h, int n) { swordsForTheHand(h, n); };
    row.shows = [](LiveDialogHarness&, int) { return true; };
    row.sends = u"equipment.equip"_s;
    row.closes = true;
    return row;
}

Json craftMaterial(const QString& itemId, std::int64_t quantity)
{
    return Json::object({{"item_id", json::toJsonText(itemId)}, {"quantity", quantity}});
}

Json swordRecipe(const QString& id)
{
    // One recipe with one option `o1` that takes 5 ore. The list keys its cards by recipe and
    // option, which is where `craftable-item-r1-o1` comes from.
    Json option = Json::object({{"id", "o1"}, {"item_id", json::toJsonText(u"sword-"_s + id)},
                                {"item_name", json::toJsonText(u"剣 "_s + id)}, {"quantity", 1}});
    option["materials"] = Json::array({craftMaterial(u"ore"_s, 5)});
    Json recipe = Json::object({{"id", json::toJsonText(id)}, {"name", json::toJsonText(u"剣のレシピ "_s + id)},
                                {"description", "鉄鉱石を鍛えて剣にする"}, {"difficulty", 3},
                                {"category", "work"}, {"discipline", "ironworking"}});
    recipe["craft_options"] = Json::array({option});
    return recipe;
}

// Sends the complete recipe list `r1` to `r<count>`, the earlier ones included, so the card being
// pressed is part of each update.
void knowRecipes(LiveDialogHarness& h, int count)
{
    Json recipes = Json::array();
    for (int i = 1; i <= count; ++i)
        recipes.push_back(swordRecipe(u"r"_s + QString::number(i)));
    h.deliver(u"craft.state"_s, Json::object({{"recipes", recipes}}));
}

void oreStacks(LiveDialogHarness& h, int extra)
{
    // Two stacks of 3 and 4 ore. Neither covers the 5 that `swordRecipe` asks for, but together
    // they make 7, so the craft has to draw on both. Extra stacks of one are added behind them and
    // do not alter that.
    Json items = Json::array({itemJson(u"A"_s, u"ore"_s, u"鉄鉱石"_s, u"material"_s, 3),
                              itemJson(u"B"_s, u"ore"_s, u"鉄鉱石"_s, u"material"_s, 4)});
    for (int i = 1; i <= extra; ++i)
        items.push_back(itemJson(u"C"_s + QString::number(i), u"ore"_s, u"鉄鉱石"_s, u"material"_s, 1));
    h.holdInBag(items);
}

void prepareWorkbench(LiveDialogHarness& h)
{
    Json character = GameSessionFixture::characterJson();
    // All four recipes count as learned from the start, although one is delivered at first. The
    // changes then need nothing but a new craft state, up to `r4` at step 3.
    character["learned_recipe_ids"] = Json::array({"r1", "r2", "r3", "r4"});
    character["artisan_technique"] = 12;
    character["artisan_stability"] = 8;
    h.wear(character);
    knowRecipes(h, 1);
    oreStacks(h, 0);
}

// Watches recipes arrive while the ore stays as it was: step 1 brings the card of `r2`, and the
// pressed `r1` remains.
LiveDialogRow workbenchList()
{
    LiveDialogRow row;
    row.name = u"workbench list"_s;
    row.open = [](LiveDialogHarness& h) {
        prepareWorkbench(h);
        h.items().showCraftDialog();
        h.opened();
    };
    row.control = u"craftable-item-r1-o1"_s;
    row.change = [](LiveDialogHarness& h, int n) { knowRecipes(h, 1 + n); };
    row.shows = [](LiveDialogHarness& h, int n) {
        return h.in(u"craftable-item-r"_s + QString::number(1 + n) + u"-o1"_s) != nullptr;
    };
    row.opens = u"craft-execution-dialog"_s;
    return row;
}

LiveDialogRow workbenchExecution()
{
    LiveDialogRow row;
    row.name = u"workbench execution"_s;
    // The list's card opens it through the item feature.
    row.open = [](LiveDialogHarness& h) {
        prepareWorkbench(h);
        h.items().showCraftDialog();
        h.settle();
        // Presses the list's card as a player would. It needs the list to be the top dialog with
        // its card in place, hence the `settle` before it. The queued events are drained
        // afterwards so that `opened()` finds the execution dialog on top, not the list.
        sendClick(h.topDialog()->findChild<QWidget*>(u"craftable-item-r1-o1"_s));
        GameSessionFixture::drainEvents();
        h.opened();
    };
    row.control = u"craft-start-button"_s;
    // Here the bag changes and the recipe stays: step `n` adds the stack `C<n>`, and `shows` looks
    // for a count belonging to that very stack.
    row.change = [](LiveDialogHarness& h, int n) { oreStacks(h, n); };
    row.shows = [](LiveDialogHarness& h, int n) {
        return h.in(u"craft-material-count-0-C"_s + QString::number(n)) != nullptr;
    };
    row.sends = u"craft.start"_s;
    row.guarded = {{u"craft-start-button"_s, u"craft.start"_s}};
    return row;
}

// Neither side is ready in any state built here, so the ready button still has something to
// announce after a change.
Json tradeSide(const QString& playerId, const QString& name, std::int64_t silver)
{
    return Json::object({{"player_id", json::toJsonText(playerId)}, {"display_name", json::toJsonText(name)},
                         {"silver", silver}, {"ready", false}});
}

Json tradeWithBob(int n)
{
    Json trade = Json::object({{"trade_id", "trade-1"}, {"status", "active"}, {"message", ""}});
    // Bob's silver is the moving part, 12 at step 2, while the own side stays at 0. An update thus
    // never overwrites anything the own player has put in.
    trade["participants"] = Json::array({tradeSide(kOwnId, u"アリス"_s, 0), tradeSide(u"player-2"_s, u"ボブ"_s, 10 + n)});
    return trade;
}

Json tradable(const QString& instanceId, const QString& name, std::int64_t quantity)
{
    // The item id is derived from the instance id, so two tradable stacks count as different kinds
    // of item. The flag is set on top because `tradable` items are what the selector is meant to
    // list.
    Json item = itemJson(instanceId, instanceId + u"-kind"_s, name, u"material"_s, quantity);
    item["tradable"] = true;
    return item;
}

LiveDialogRow trade()
{
    LiveDialogRow row;
    row.name = u"trade"_s;
    row.open = [](LiveDialogHarness& h) {
        Json character = characterWearing(Json::array());
        character["silver"] = 100;
        h.wear(character);
        bobIsHere(h);
        h.holdInBag(Json::array({tradable(u"herb-1"_s, u"薬草"_s, 5), tradable(u"ore-1"_s, u"鉄鉱石"_s, 3)}));
        // The dialog is asked for first and the server's `trade.opened` follows. `opened()` comes
        // last, so whatever the client sent along the way is read off and does not count as a
        // result of the later press.
        h.items().showTradeDialog(present(u"player-2"_s, u"ボブ"_s));
        h.deliver(u"trade.opened"_s, tradeWithBob(0));
        h.opened();
    };
    row.control = u"trade-ready"_s;
    row.change = [](LiveDialogHarness& h, int n) { h.deliver(u"trade.updated"_s, tradeWithBob(n)); };
    // The session and its two participants are checked before the text, so a trade that has gone
    // away gives false instead of a null access.
    row.shows = [](LiveDialogHarness& h, int n) {
        return h.client->tradeSession() && h.client->tradeSession()->participants.size() == 2
               && h.textIn(u"trade-offer-silver-player-2"_s).contains(QString::number(10 + n));
    };
    row.sends = u"trade.ready"_s;
    row.guarded = {{u"trade-ready"_s, u"trade.ready"_s}};
    row.dropDown = u"trade-item-selector"_s;
    return row;
}

// ---- The shop counters

ShopProductModel armor()
{
    // Priced in both gold and silver, which is why the row can guard two purchase buttons for one
    // product. The piece of equipment repeats the product's id, slot and category so that both
    // descriptions agree.
    ShopProductModel armor;
    armor.itemId = u"starter-armor"_s;
    armor.priceGold = 100;
    armor.priceSilver = 100;
    armor.itemKind = u"equipment"_s;
    armor.equipmentCategory = u"armor"_s;
    armor.equipmentSlot = u"body"_s;
    EquipmentModel piece;
    piece.id = u"starter-armor"_s;
    piece.name = u"革鎧"_s;
    piece.slot = u"body"_s;
    piece.category = u"armor"_s;
    armor.equipment = piece;
    return armor;
}

// Writes the shop into the client without an event, so `changed()` is what makes the page take
// notice.
void useShop(LiveDialogHarness& h, const ShopModel& shop)
{
    GameClientProbe::shop(*h.client) = shop;
    h.changed();
}

// Gives the own player 500 gold and 250 silver less the step. Wearing a character replaces the
// whole one, so rows that need worn equipment have to pass it here again at each step.
void purse(LiveDialogHarness& h, int n, const Json& equipment = Json::array())
{
    h.wear(characterWithPurse(500, 250 - n, equipment));
}

// What changes is the purse, not the goods: step 1 has to read 249 S. At each step there is still
// far more than the 100 silver that the armour costs.
LiveDialogRow shop()
{
    LiveDialogRow row;
    row.name = u"shop"_s;
    row.open = [](LiveDialogHarness& h) {
        purse(h, 0);
        useShop(h, shopWith({armor()}));
        h.economy().showShopDialog();
        h.opened();
    };
    row.control = u"shop-purchase-silver-starter-armor"_s;
    row.change = [](LiveDialogHarness& h, int n) { purse(h, n); };
    row.shows = [](LiveDialogHarness& h, int n) {
        return h.textIn(u"shop-balance"_s) == u"500 G / "_s + QString::number(250 - n) + u" S"_s;
    };
    row.sends = u"shop.purchase"_s;
    row.guarded = {{u"shop-purchase-silver-starter-armor"_s, u"shop.purchase"_s},
                   {u"shop-purchase-gold-starter-armor"_s, u"shop.purchase"_s}};
    return row;
}

void herbsToSell(LiveDialogHarness& h, int n)
{
    // `h1` holds 12 herbs, enough for the button that sells ten. It stays untouched while `h2`
    // grows from 1, so the pressed stack is not the one that changes.
    h.holdInBag(Json::array({itemJson(u"h1"_s, u"herb"_s, u"薬草"_s, u"material"_s, 12),
                             itemJson(u"h2"_s, u"herb"_s, u"薬草"_s, u"material"_s, 1 + n)}));
}

LiveDialogRow buyBack()
{
    LiveDialogRow row;
    row.name = u"buy-back"_s;
    row.open = [](LiveDialogHarness& h) {
        // The shop sells nothing itself and buys herbs at 3 silver. The price turns up again in
        // the text that `shows` compares, so the two have to be changed together.
        ShopModel shop = shopWith({});
        ShopProductModel herb;
        herb.itemId = u"herb"_s;
        herb.priceSilver = 3;
        herb.itemKind = u"material"_s;
        shop.buyProducts = {herb};
        useShop(h, shop);
        herbsToSell(h, 0);
        h.economy().showBuybackDialog();
        h.opened();
    };
    row.control = u"shop-sell-herb-h1"_s;
    row.change = [](LiveDialogHarness& h, int n) { herbsToSell(h, n); };
    row.shows = [](LiveDialogHarness& h, int n) {
        return h.textIn(u"shop-buyback-quantity-h2"_s) == u"所持数 "_s + QString::number(1 + n) + u"個・1個 3 S"_s;
    };
    row.sends = u"shop.sell"_s;
    row.guarded = {{u"shop-sell-herb-h1"_s, u"shop.sell"_s}, {u"shop-sell-10-herb-h1"_s, u"shop.sell"_s}};
    return row;
}

Json wornSword(int n)
{
    // The worn sword loses one percent per step, starting from 90, under the fixed instance id
    // `worn-1`. It is already worn down at the opening, so there is something to repair.
    Json sword = pieceJson(u"iron-sword"_s, u"鉄の剣"_s, u"right_hand"_s, u"weapon"_s, u"worn-1"_s);
    sword["durability_percent"] = 90.0 - n;
    sword["repair_count"] = 2;
    return Json::array({sword});
}

LiveDialogRow repair()
{
    LiveDialogRow row;
    row.name = u"repair"_s;
    row.open = [](LiveDialogHarness& h) {
        purse(h, 0, wornSword(0));
        ShopModel shop = shopWith({}, u"equipment"_s);
        shop.repairFeePerPercentSilver = 1;
        useShop(h, shop);
        h.economy().showRepairDialog();
        h.opened();
    };
    row.control = u"shop-repair-action-worn-1"_s;
    // Passes 0 for the purse so that the silver stays at 250 and just the sword's durability
    // moves.
    row.change = [](LiveDialogHarness& h, int n) { purse(h, 0, wornSword(n)); };
    row.shows = [](LiveDialogHarness& h, int n) {
        // Compares the beginning of the line, so text after the durability does not matter: step 2
        // has to start with 88.
        return h.textIn(u"shop-repair-line-1-worn-1"_s).startsWith(u"耐久 "_s + QString::number(90 - n));
    };
    row.sends = u"shop.repair"_s;
    row.guarded = {{u"shop-repair-action-worn-1"_s, u"shop.repair"_s}};
    return row;
}

// ---- The bank

const Json kBankRoom = Json::object({{"type", "sub_location"}, {"location_id", "loc-1"}, {"sub_location_id", "sub-bank"}});

// The defaults describe a bank whose storage has not been opened and is empty. The storage row
// passes `true` for it; the transfer row leaves it as it is.
Json bankStateJson(std::int64_t wallet, std::int64_t balance, bool opened = false, const Json& stored = Json::array())
{
    return Json::object({{"location_id", "loc-1"}, {"wallet_silver", wallet}, {"bank_silver", balance},
                         {"message", ""}, {"storage_opened", opened}, {"storage_items", stored},
                         {"storage_capacity", 100}, {"storage_used_items", 0}});
}

// Bank states are sent to the scope of the bank's own room, so the client has to be placed there
// by `atTheBank` first.
void bankState(LiveDialogHarness& h, const Json& state) { h.deliverScoped(u"bank.state"_s, state, kBankRoom); }

// Puts the player at the counter. The ids must match `kBankRoom`, to which the bank states are
// addressed, and the shop is of the kind `bank` although the room's activity is `shop`.
void atTheBank(LiveDialogHarness& h)
{
    purse(h, 0);
    SubLocationModel counter;
    counter.id = u"sub-bank"_s;
    counter.locationId = u"loc-1"_s;
    counter.name = u"サンデ銀行"_s;
    counter.activityType = u"shop"_s;
    GameClientProbe::subLocation(*h.client) = counter;
    ShopModel bank = shopWith({}, u"bank"_s);
    bank.name = u"サンデ銀行"_s;
    useShop(h, bank);
}

LiveDialogRow bankTransfer()
{
    LiveDialogRow row;
    row.name = u"bank transfer"_s;
    row.open = [](LiveDialogHarness& h) {
        atTheBank(h);
        bankState(h, bankStateJson(5000, 50));
        h.economy().showBankTransferDialog();
        h.opened();
        // 200 S chosen.
        for (int i = 0; i < 2; ++i) {
            // Each click adds 100. It comes after `opened()` because `in` searches the dialog
            // under test, and the button is looked up anew on each pass, since the settling in
            // between may have rebuilt it.
            sendClick(h.in(u"bank-digit-plus-transfer-amount-7"_s));
            h.settle();
        }
    };
    row.control = u"bank-deposit-button"_s;
    // Moves silver from the wallet to the account, so the sum stays 5050: step 1 is 4999 and 51.
    // The wallet stays far above the 200 already chosen.
    row.change = [](LiveDialogHarness& h, int n) { bankState(h, bankStateJson(5000 - n, 50 + n)); };
    row.shows = [](LiveDialogHarness& h, int n) {
        return h.textIn(u"bank-transfer-balance"_s) == u"預金残高："_s + QString::number(50 + n) + u" S"_s;
    };
    row.sends = u"bank.deposit"_s;
    // Not guarded: the amount it sends goes back to 0.
    row.guarded = {{u"bank-deposit-button"_s, u"bank.deposit"_s}};
    return row;
}

void storageWithBag(LiveDialogHarness& h, int n)
{
    // The ore that the row deposits is in the bag at each step, and the herbs are added behind it.
    // Stack `i` holds `i` herbs, so with 2 steps the bag has 5 ore, 1 herb and 2 herbs.
    Json items = Json::array({itemJson(u"ore-1"_s, u"ore"_s, u"鉄鉱石"_s, u"material"_s, 5)});
    for (int i = 1; i <= n; ++i)
        items.push_back(itemJson(u"herb-"_s + QString::number(i), u"herb"_s, u"薬草"_s, u"material"_s, i));
    h.holdInBag(items);
}

LiveDialogRow bankStorage()
{
    LiveDialogRow row;
    row.name = u"bank storage"_s;
    row.open = [](LiveDialogHarness& h) {
        atTheBank(h);
        storageWithBag(h, 0);
        // The storage is reported as open, so that the dialog offers deposits straight away.
        bankState(h, bankStateJson(5000, 0, true));
        h.economy().showBankStorageDialog();
        h.opened();
    };
    row.control = u"bank-storage-deposit-button-ore-1"_s;
    row.change = [](LiveDialogHarness& h, int n) { storageWithBag(h, n); };
    row.shows = [](LiveDialogHarness& h, int n) {
        return h.in(u"bank-storage-deposit-button-herb-"_s + QString::number(n)) != nullptr;
    };
    row.sends = u"bank.storage.deposit"_s;
    row.guarded = {{u"bank-storage-deposit-button-ore-1"_s, u"bank.storage.deposit"_s}};
    return row;
}

// ---- The bazaar

BazaarListingModel listing(const QString& id, const QString& itemId, const QString& seller, std::int64_t quantity)
{
    // The seller's name is chosen by id: a listing of `kOwnId` is called one's own, and any other
    // seller gets the same pedlar's name.
    BazaarListingModel made;
    made.id = id;
    made.itemId = itemId;
    made.itemName = u"品 "_s + itemId;
    made.itemKind = u"material"_s;
    made.sellerPlayerId = seller;
    made.sellerName = seller == kOwnId ? u"わたし"_s : u"行商人ミラ"_s;
    made.remainingQuantity = quantity;
    made.priceSilver = 40;
    return made;
}

// One market serves all bazaar rows, each watching another part. Step 2 raises `l1` from 3 to 5,
// adds the products `gem1` and `gem2`, and makes the purchase 3 herbs for 120 silver. The listing
// `l2` belongs to the own player and does not change.
BazaarModel market(int n)
{
    BazaarModel bazaar;
    bazaar.locationId = u"loc-1"_s;
    bazaar.listings = {listing(u"l1"_s, u"herb"_s, u"player-2"_s, 3 + n), listing(u"l2"_s, u"herb"_s, kOwnId, 5)};
    for (int i = 1; i <= n; ++i)
        bazaar.listings.append(listing(u"g"_s + QString::number(i), u"gem"_s + QString::number(i), u"player-3"_s, 1));
    BazaarPurchaseHistoryModel bought;
    bought.id = u"h1"_s;
    bought.itemId = u"herb"_s;
    bought.itemName = u"品 herb"_s;
    bought.itemKind = u"material"_s;
    bought.quantity = 1 + n;
    bought.priceSilver = 40;
    bought.totalSilver = 40 * (1 + n);
    bazaar.purchaseHistory = {bought};
    return bazaar;
}

// The market is built anew for the step and replaces the former one whole, so steps do not add up
// and may be repeated.
void useMarket(LiveDialogHarness& h, int n)
{
    GameClientProbe::bazaar(*h.client) = market(n);
    h.changed();
}

// Sets purse, room and market before a bazaar dialog opens. The market's location and the room's
// location are both `loc-1` and should be changed together.
void atTheMarket(LiveDialogHarness& h)
{
    purse(h, 0);
    SubLocationModel room;
    room.id = u"sub-market"_s;
    room.locationId = u"loc-1"_s;
    room.name = u"サンデ市場"_s;
    room.activityType = u"market"_s;
    GameClientProbe::subLocation(*h.client) = room;
    useMarket(h, 0);
}

// Looks for a new product, not a larger quantity: two listings of herb share one product card, so
// it takes the gems to make another card appear.
LiveDialogRow bazaarBrowser()
{
    LiveDialogRow row;
    row.name = u"bazaar browser"_s;
    row.open = [](LiveDialogHarness& h) {
        atTheMarket(h);
        h.economy().showBazaarPurchaseDialog();
        h.opened();
    };
    row.control = u"bazaar-product-herb"_s;
    row.change = [](LiveDialogHarness& h, int n) { useMarket(h, n); };
    row.shows = [](LiveDialogHarness& h, int n) {
        return h.in(u"bazaar-product-card-gem"_s + QString::number(n)) != nullptr;
    };
    row.opens = u"bazaar-product-dialog"_s;
    row.guarded = {{u"bazaar-purchase-search-icon"_s, u"bazaar.sync"_s}};
    row.dropDown = u"bazaar-category-dropdown"_s;
    return row;
}

LiveDialogRow bazaarProduct()
{
    LiveDialogRow row;
    row.name = u"bazaar product"_s;
    row.open = [](LiveDialogHarness& h) {
        atTheMarket(h);
        // Opens the product of the first listing, `l1`, so `atTheMarket` has to come first. The
        // order inside `market` matters for this line.
        h.economy().showBazaarProductDialog(h.client->bazaar()->listings.first());
        h.opened();
    };
    row.control = u"bazaar-purchase-listing-l1"_s;
    row.change = [](LiveDialogHarness& h, int n) { useMarket(h, n); };
    row.shows = [](LiveDialogHarness& h, int n) {
        return h.textIn(u"bazaar-listing-quantity-l1"_s).contains(QString::number(3 + n));
    };
    row.opens = u"bazaar-purchase-confirm-dialog"_s;
    // Both listings of the herb are in this dialog. `l2` is the own player's, so its button takes
    // the listing back instead of buying it.
    row.guarded = {{u"bazaar-purchase-listing-l2"_s, u"bazaar.cancel"_s}};
    return row;
}

LiveDialogRow bazaarHistory()
{
    LiveDialogRow row;
    row.name = u"purchase history"_s;
    row.open = [](LiveDialogHarness& h) {
        atTheMarket(h);
        h.economy().showBazaarPurchaseHistoryDialog(u"herb"_s, u"品 herb"_s);
        h.opened();
    };
    // The history has nothing to buy or send, so the row presses the dialog's own close button and
    // expects it to close.
    row.control = u"bazaar-purchase-history-dialog-close"_s;
    row.change = [](LiveDialogHarness& h, int n) { useMarket(h, n); };
    row.shows = [](LiveDialogHarness&, int) { return true; };
    row.closes = true;
    return row;
}

void listableBag(LiveDialogHarness& h, int n)
{
    Json items = Json::array();
    // Runs to `n` inclusive, so step 0 already gives one stack, `s0`, and step 2 gives `s0` to
    // `s2`. Each stack is marked as tradable at the bazaar.
    for (int i = 0; i <= n; ++i) {
        Json stack = itemJson(u"s"_s + QString::number(i), u"herb"_s, u"薬草"_s, u"material"_s, 5);
        stack["bazaar_tradable"] = true;
        items.push_back(stack);
    }
    h.holdInBag(items);
}

// The pressed stack `s0` is in the bag at each step, and pressing it leads on to the listing
// editor.
LiveDialogRow listingChoice()
{
    LiveDialogRow row;
    row.name = u"listing choice"_s;
    row.open = [](LiveDialogHarness& h) {
        atTheMarket(h);
        listableBag(h, 0);
        h.economy().showBazaarListingSelectionDialog();
        h.opened();
    };
    row.control = u"bazaar-list-item-s0"_s;
    row.change = [](LiveDialogHarness& h, int n) { listableBag(h, n); };
    row.shows = [](LiveDialogHarness& h, int n) {
        return h.in(u"bazaar-list-item-s"_s + QString::number(n)) != nullptr;
    };
    row.opens = u"bazaar-list-dialog"_s;
    return row;
}

LiveDialogRow listingEditor()
{
    LiveDialogRow row;
    row.name = u"listing editor"_s;
    row.open = [](LiveDialogHarness& h) {
        atTheMarket(h);
        listableBag(h, 0);
        // Edits the first item of the bag, so the bag has to be filled before this line.
        h.economy().showBazaarListDialog(h.client->inventoryItems().first());
        h.opened();
    };
    row.control = u"bazaar-listing-submit"_s;
    // Changes the market around the editor and leaves the bag alone, so the stack being listed is
    // still there when the listing is submitted.
    row.change = [](LiveDialogHarness& h, int n) { useMarket(h, n); };
    row.shows = [](LiveDialogHarness&, int) { return true; };
    row.sends = u"bazaar.list"_s;
    row.closes = true;
    return row;
}

} // namespace

// The rows are built at the first call and live until the program ends, so the returned reference
// stays valid. Their lambdas capture nothing and receive the harness as an argument, which lets
// one row run against several harnesses. A new builder has no effect until it is added to this
// list.
const QList<LiveDialogRow>& liveDialogRows()
{
    static const QList<LiveDialogRow> rows{
        skills(),       statusDetails(),       settings(),     stampPicker(),
        directChatChoice(), linkStoneChatChoice(), friendList(), blockList(),
        linkStoneManagement(), linkStoneDetail(), linkStoneGrant(), requestsInbox(),
        reputation(), chestEntry(), collectionEntry(), membersList(), battleLogicList(), regionMap(),
        questOffer(), questStatus(), reportList(), inquiryList(), bag(), itemMenu(), equipmentChoice(),
        workbenchList(), workbenchExecution(), trade(), shop(), buyBack(), repair(), bankTransfer(), bankStorage(),
        bazaarBrowser(), bazaarProduct(), bazaarHistory(), listingChoice(), listingEditor(),
    };
    return rows;
}

} // namespace ov::test
