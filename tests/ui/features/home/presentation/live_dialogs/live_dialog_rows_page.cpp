/*
 * Supplies the live-dialog rows whose data comes from several kinds of source, and joins them with
 * the item and economy rows into the one list that tests read through liveDialogRows(). Depending
 * on the dialog, a change arrives as a delivered message, as a value written into the client
 * through a probe, as a room entered again, or as a scripted HTTP answer that the client then
 * loads. Probe writes have to be followed by h.changed(), and an HTTP answer has to be scripted
 * before the request that uses it. Several rows draw on short lists of ids, which bounds the n
 * they can be given.
 */
#include "live_dialog_rows.h"

#include "../battle_logic/battle_logic_harness.h"
#include "features/game/application/world_test_events.h"
#include "features/home/presentation/resource_entry/resource_entry_screens.h"
#include "features/home/presentation/support/support_screens.h"
#include "features/home/presentation/travel/travel_screens.h"
#include "features/home/presentation/unread_badge.h"
#include "support/await_result.h"

#include <QPlainTextEdit>

// The rows of the settings, chat, social, notice, room, battle logic,
// travel and support dialogs.

using namespace Qt::StringLiterals;

namespace ov::test {

namespace {

// ---- Settings: its unread marks follow the support inbox.

Json reportWithAnswer(int n)
{
    // The report is always r1, but the operator's answer carries n in its id, m1, m2 and so on, so
    // each change brings an answer the client has not had before.
    return reportJson(u"r1"_s, u"in_progress"_s, u"港町"_s,
                      Json::array({ticketMessageJson(u"m"_s + QString::number(n), u"admin"_s, u"運営"_s,
                                                     u"確認しています"_s)}));
}

// Only scripts what the server will say; nothing is loaded by this call. Whoever wants the client
// to see the new list has to request it afterwards.
void answerReports(LiveDialogHarness& h, const Json& reports)
{
    h.fixture.http().answer("GET", "/api/v1/reports", ScriptedAnswer::json(200, wrapped("reports", reports)));
}

LiveDialogRow settings()
{
    LiveDialogRow row;
    row.name = u"settings"_s;
    row.open = [](LiveDialogHarness& h) {
        // The empty list is scripted before the dialog opens, so a request for the reports made on
        // opening finds none and leaves the button without a mark.
        answerReports(h, Json::array());
        HomePageStateProbe::showSettings(*h.page);
        h.opened();
    };
    // Nothing in it is built again for the inbox: the unread marks are
    // drawn on the buttons that stay. The mark must wait for the release.
    row.control = u"settings-report-button"_s;
    row.change = [](LiveDialogHarness& h, int n) {
        answerReports(h, Json::array({reportWithAnswer(n)}));
        // Waits for the load to finish before the dialog is looked at. A failed load stops the
        // whole run, as it would otherwise pass for a mark that was not drawn.
        if (!awaitResult(h.client->loadReports(true)).hasValue())
            qFatal("the reports did not load");
        h.settle();
    };
    // n is ignored because the mark is a dot without a number: it looks the same after one answer
    // or three. The button is checked first, since the dot is searched for on it.
    row.shows = [](LiveDialogHarness& h, int) {
        QWidget* button = h.in(u"settings-report-button"_s);
        return button && UnreadBadge::dotOf(button, u"settings-report-unread-badge"_s) != nullptr;
    };
    row.opens = u"report-list-dialog"_s;
    return row;
}

// ---- The chat pane's pickers

const QStringList kPremiumStamps{u"ohayou"_s, u"oyasumi"_s, u"iine"_s, u"makasete"_s};

// One stamp set with the first `premium` ids of kPremiumStamps, under the same instance id every
// time, so the set is replaced and not joined by a second one. The row opens with 1 id and changes
// to `1 + n`, which makes the entry at index n the newest: iine for n = 2. The list has four
// entries, so n may not go beyond 3.
void holdStamps(LiveDialogHarness& h, int premium)
{
    Json ids = Json::array();
    for (const QString& id : kPremiumStamps.mid(0, premium))
        ids.push_back(json::toJsonText(id));
    Json set = itemJson(u"set-1"_s, u"stamp-set"_s, u"スタンプセット"_s, u"chat_stamp_set"_s, 1);
    set["chat_stamp_ids"] = ids;
    h.holdInBag(Json::array({set}));
}

LiveDialogRow stampPicker()
{
    LiveDialogRow row;
    row.name = u"stamp picker"_s;
    row.openedByAPress = true;
    row.open = [](LiveDialogHarness& h) {
        bobIsHere(h);
        holdStamps(h, 1);
        h.state().chat().showChatStampDialog();
        h.opened();
    };
    // This stamp is not among the premium ones, so the option does not depend on the set that the
    // change replaces.
    row.control = u"chat-stamp-option-thanks"_s;
    row.change = [](LiveDialogHarness& h, int n) { holdStamps(h, 1 + n); };
    row.shows = [](LiveDialogHarness& h, int n) { return h.in(u"chat-stamp-option-"_s + kPremiumStamps.at(n)); };
    row.sends = u"chat.send"_s;
    row.closes = true;
    return row;
}

// A direct conversation is identified by its two players, the player and the partner, within the
// location. The message and this scope have to name the same partner.
Json directScope(const QString& partner)
{
    Json scope = Json::object({{"type", "direct"}, {"location_id", "loc-1"}});
    scope["player_ids"] = Json::array({json::toJsonText(kOwnId), json::toJsonText(partner)});
    return scope;
}

// The message id is built from the partner's id, so each partner has one line: d-player-3,
// d-player-4 and so on. A second line for the same partner would reuse the id.
void directLineFrom(LiveDialogHarness& h, const QString& partner, const QString& name)
{
    h.deliverScoped(u"chat.message"_s, ChatHarness::line(u"d-"_s + partner, partner, u"内緒"_s, name),
                    directScope(partner));
}

const QStringList kPartners{u"player-3"_s, u"player-4"_s, u"player-5"_s};

LiveDialogRow directChatChoice()
{
    LiveDialogRow row;
    row.name = u"direct chat choice"_s;
    row.open = [](LiveDialogHarness& h) {
        bobIsHere(h);
        directLineFrom(h, u"player-2"_s, u"ボブ"_s);
        h.state().chat().showDirectChatSelectionDialog();
        h.opened();
    };
    row.control = u"chat-direct-selection-"_s;
    // Adds one conversation and replaces nothing, unlike the rows that send a complete state. n =
    // 2 brings player-4 alone; player-3 is there only if n = 1 came before it. kPartners has three
    // entries and is read at `n - 1`, so n has to lie between 1 and 3.
    row.change = [](LiveDialogHarness& h, int n) { directLineFrom(h, kPartners.at(n - 1), u"キャロル"_s); };
    row.shows = [](LiveDialogHarness& h, int n) {
        return h.in(u"chat-direct-card-"_s + kPartners.at(n - 1)) != nullptr;
    };
    row.choices = [](LiveDialogHarness& h) { return h.client->selectedDirectChatId() ? 1 : 0; };
    row.closes = true;
    return row;
}

// Sends the complete social state with stones s1 to s`count`, no friends and no blocked players.
// The player is the managing holder of each stone and p2 an ordinary one, which gives the
// management and grant dialogs something to act on.
void holdStones(LiveDialogHarness& h, int count)
{
    Json stones = Json::array();
    for (int i = 1; i <= count; ++i)
        stones.push_back(stoneJson(u"s"_s + QString::number(i), u"石"_s + QString::number(i), true,
                                   Json::array({holderJson(kOwnId, true), holderJson(u"p2"_s, false)})));
    h.socialState(socialStateJson(Json::array(), Json::array(), stones));
}

LiveDialogRow linkStoneChatChoice()
{
    LiveDialogRow row;
    row.name = u"link stone chat choice"_s;
    row.open = [](LiveDialogHarness& h) {
        // Two stones are held from the start because the row selects the second one; new stones
        // follow as s3 and up, so s2 itself does not change.
        holdStones(h, 2);
        h.state().chat().showLinkStoneChatSelectionDialog();
        h.opened();
    };
    row.control = u"chat-link-stone-selection-s2"_s;
    row.change = [](LiveDialogHarness& h, int n) { holdStones(h, 2 + n); };
    row.shows = [](LiveDialogHarness& h, int n) {
        return h.in(u"chat-link-stone-card-s"_s + QString::number(2 + n)) != nullptr;
    };
    // Counts a choice only when it is s2. A selection of s1, or no selection, reads as 0, so the
    // count rises only if the press reached the card it was meant for.
    row.choices = [](LiveDialogHarness& h) { return h.client->selectedLinkStoneId() == u"s2"_s ? 1 : 0; };
    row.closes = true;
    return row;
}

// ---- Social

Json friends(int count)
{
    // Ids start at p2, so the number in an id is one more than its place in the list: a count of 3
    // gives p2, p3 and p4. The block list row uses the same players as blocked ones.
    Json list = Json::array();
    for (int i = 2; i < 2 + count; ++i)
        list.push_back(socialPlayerJson(u"p"_s + QString::number(i), u"フレンド"_s + QString::number(i)));
    return list;
}

LiveDialogRow friendList()
{
    LiveDialogRow row;
    row.name = u"friend list"_s;
    row.open = [](LiveDialogHarness& h) {
        // The friends go in the first place of the social state; the block list row passes an
        // empty array there and puts the same players in the second. Swapping the two would fill
        // the other dialog.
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
        h.socialState(socialStateJson(Json::array(), friends(1)));
        h.social().showBlockListDialog();
        h.opened();
    };
    row.control = u"blocked-player-p2"_s;
    row.change = [](LiveDialogHarness& h, int n) { h.socialState(socialStateJson(Json::array(), friends(1 + n))); };
    row.shows = [](LiveDialogHarness& h, int n) {
        return h.in(u"blocked-player-p"_s + QString::number(2 + n)) != nullptr;
    };
    // The menu opened here is named after the player, unlike the one for friends, so the name also
    // proves that the press landed on p2.
    row.opens = u"blocked-player-menu-p2"_s;
    return row;
}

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
    // Each call sends all stones again, s1 and s2 included, so the toggle for s2 belongs to data
    // that was replaced even though its stone did not change.
    row.change = [](LiveDialogHarness& h, int n) { holdStones(h, 2 + n); };
    row.shows = [](LiveDialogHarness& h, int n) {
        return h.in(u"link-stone-management-card-s"_s + QString::number(2 + n)) != nullptr;
    };
    row.choices = [](LiveDialogHarness& h) { return h.client->selectedLinkStoneId() == u"s2"_s ? 1 : 0; };
    row.guarded = {{u"link-stone-management-toggle-s2"_s, QString()}};
    return row;
}

// The stone s1, which the player manages, held by the player, p2 and the
// players p3 to p(2 + n).
void stoneWithHolders(LiveDialogHarness& h, int n)
{
    Json holders = Json::array({holderJson(kOwnId, true), holderJson(u"p2"_s, false)});
    // With n = 0 the loop does not run and only the player and p2 hold the stone; n = 2 adds p3
    // and p4. p2 has to stay in every version, as its permission button is the one pressed.
    for (int i = 3; i <= 2 + n; ++i)
        holders.push_back(holderJson(u"p"_s + QString::number(i), false));
    h.socialState(socialStateJson(Json::array(), Json::array(), Json::array({stoneJson(u"s1"_s, u"石1"_s, true, holders)})));
}

LiveDialogRow linkStoneDetail()
{
    LiveDialogRow row;
    row.name = u"link stone detail"_s;
    row.open = [](LiveDialogHarness& h) {
        // The stone has to be in the client first, because the dialog is opened for the first
        // stone the client lists.
        stoneWithHolders(h, 0);
        (void)h.social().showLinkStoneDetailDialog(h.client->linkStones().first());
        h.opened();
    };
    // A new holder builds the member list, p2's card included, again.
    row.control = u"link-stone-member-permission-s1-p2"_s;
    row.change = [](LiveDialogHarness& h, int n) { stoneWithHolders(h, n); };
    row.shows = [](LiveDialogHarness& h, int n) {
        return h.in(u"link-stone-member-card-s1-p"_s + QString::number(2 + n)) != nullptr;
    };
    row.sends = u"link_stone.permission.grant"_s;
    // The two guarded buttons come from different parts of the dialog, the description and the
    // member list, and go with different messages. Only the second one is also the row's pressed
    // control.
    row.guarded = {{u"link-stone-description-save-s1"_s, u"link_stone.description.update"_s},
                   {u"link-stone-member-permission-s1-p2"_s, u"link_stone.permission.grant"_s}};
    return row;
}

LiveDialogRow linkStoneGrant()
{
    LiveDialogRow row;
    row.name = u"link stone grant"_s;
    row.open = [](LiveDialogHarness& h) {
        // Bob is placed in the room before the dialog is opened for him, and the player already
        // manages s1, the stone to be granted. A change adds s2 and up beside it, so the pressed
        // entry keeps its name.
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
    // Starts from an otherwise default social state and sets the two request lists on it. Friend
    // requests count from f1, while the link stone request is the same in every version; both
    // kinds are needed, as the row guards the accept and ignore buttons of each.
    Json payload = socialStateJson();
    Json list = Json::array();
    for (int i = 1; i <= friendCount; ++i)
        list.push_back(friendRequestJson(u"f"_s + QString::number(i), u"カイ"_s + QString::number(i)));
    payload["friend_requests"] = list;
    payload["link_stone_requests"] = Json::array({linkStoneRequestJson(u"s1"_s, u"狩りの石"_s, u"ミナ"_s, true)});
    return payload;
}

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

Json rankingJson(std::int64_t rank, const QString& playerId, std::int64_t fame)
{
    return Json::object({{"rank", rank}, {"player_id", json::toJsonText(playerId)},
                         {"display_name", json::toJsonText(u"冒険者"_s + playerId)}, {"fame", fame}});
}

// Two numbers move with n: the player's own fame, from 5 to 7 for n = 2, and that of the ranked
// p2, from 120 to 122. The ranks are constant, so the order of the table holds, while the very
// entry that the row presses gets new content.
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
    // A null argument means that the room has no such thing, and the key is then left out entirely
    // instead of being set to null. The rows here pass exactly one of the two.
    Json room = world::subLocation(u"mine"_s, u"loc-1"_s, u"resource"_s);
    if (!chest.is_null())
        room["chest"] = chest;
    if (!point.is_null())
        room["collection"] = point;
    return room;
}

void enterPointRoom(LiveDialogHarness& h, const Json& room)
{
    // Enters the same room again for every change, which is how a new count reaches the client.
    // Entering is also what brings up the entry dialog, so if the room does not arrive there is
    // nothing to test and the run stops here.
    if (!world::enterRoom(h.fixture, *h.client, room))
        qFatal("the room did not arrive");
    h.settle();
    h.settle();
}

LiveDialogRow chestEntry()
{
    LiveDialogRow row;
    row.name = u"chest entry"_s;
    // Entering the room offers it through the resource entry feature.
    row.open = [](LiveDialogHarness& h) {
        // The character is delivered before the room because the entry is offered on arrival, when
        // the skills should already be known.
        h.deliver(u"character.updated"_s, world::skilledCharacter());
        enterPointRoom(h, pointRoom(world::chest(u"c"_s, 3, 2), nullptr));
        h.opened();
    };
    // Its content holds no control, and the frame keeps an action that
    // looks the same; the new count must wait for the release.
    row.control = u"resource-entry-execute"_s;
    // The chest and the room keep their ids, so the change is news about the same chest. Only its
    // count differs: 3 on opening and 5 for n = 2.
    row.change = [](LiveDialogHarness& h, int n) { enterPointRoom(h, pointRoom(world::chest(u"c"_s, 3 + n, 2), nullptr)); };
    row.shows = [](LiveDialogHarness& h, int n) {
        return h.textIn(u"resource-entry-quantity"_s) == u"共有残数："_s + QString::number(3 + n) + u"個"_s;
    };
    row.sends = u"chest.open"_s;
    row.guarded = {{u"resource-entry-execute"_s, u"chest.open"_s}};
    return row;
}

LiveDialogRow collectionEntry()
{
    LiveDialogRow row;
    row.name = u"collection entry"_s;
    row.open = [](LiveDialogHarness& h) {
        h.deliver(u"character.updated"_s, world::skilledCharacter());
        enterPointRoom(h, pointRoom(nullptr, world::collectionPoint(u"p"_s, u"mining"_s, 4)));
        h.opened();
    };
    // As the chest: no control in the content, the action kept.
    row.control = u"resource-entry-execute"_s;
    row.change = [](LiveDialogHarness& h, int n) {
        // Keeps the id and the kind of the point and raises the number of collections left, from 4
        // to 6 for n = 2.
        enterPointRoom(h, pointRoom(nullptr, world::collectionPoint(u"p"_s, u"mining"_s, 4 + n)));
    };
    row.shows = [](LiveDialogHarness& h, int n) {
        return h.textIn(u"resource-entry-quantity"_s) == u"収集回数："_s + QString::number(4 + n) + u"回"_s;
    };
    row.sends = u"collection.start"_s;
    row.guarded = {{u"resource-entry-execute"_s, u"collection.start"_s}};
    return row;
}

// The player always comes first and the others follow as p2, p3 and so on: `others` = 3 gives four
// members ending with p4. New people are appended, so p2, whose entry is pressed, keeps its place.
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
    // Works on the client's own character through a reference, so a character must already be
    // there, and h.changed() has to follow the edits.
    CharacterModel& own = *GameClientProbe::character(*h.client);
    own.battleLogics = {logicSetWith(u"l-1"_s, 1), logicSetWith(u"l-2"_s, 1 + n)};
    // The current set is a separate field and has to match an entry of the list. Keeping it on l-1
    // means that l-2 is not the selected set, so its select button has a real switch to ask for.
    own.battleLogic = own.battleLogics.first();
    h.changed();
}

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
    // Set l-2 opens with one rule and has `1 + n` after a change, so n = 2 has to show 3 somewhere
    // in the label. The other set stays at one rule.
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
    // The town where the player stands. n adds neighbors from loc-3 upwards, so n = 2 makes loc-2,
    // loc-3 and loc-4 reachable; loc-2, the marker that gets pressed, is a neighbor in every
    // version.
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

// Lists the town and four more places, loc-2 to loc-5, whether or not they can be reached yet. The
// last id limits the region map row to n = 3, since town(n) reaches up to loc-`2 + n`.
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
        GameClientProbe::locations(*h.client) = region();
        GameClientProbe::location(*h.client) = town(0);
        h.changed();
        h.state().travel().showLocationSelector();
        h.opened();
    };
    row.control = u"location-map-marker-loc-2"_s;
    row.change = [](LiveDialogHarness& h, int n) {
        // Replaces only the place where the player stands; the list of places is left as it was on
        // opening.
        GameClientProbe::location(*h.client) = town(n);
        h.changed();
    };
    row.shows = [](LiveDialogHarness& h, int n) {
        QWidget* marker = h.in(u"location-map-marker-loc-"_s + QString::number(2 + n));
        // All five places are in the list from the beginning, so the mere presence of a marker
        // would prove nothing. What n changes is whether the place can be reached, hence the check
        // that the marker is enabled.
        return marker && marker->isEnabled();
    };
    // A press is counted by its effect in the page: 1 once travel is under way, 0 before.
    row.choices = [](LiveDialogHarness& h) { return HomePageStateProbe::locationTravelInProgress(*h.page) ? 1 : 0; };
    row.closes = true;
    return row;
}

// One floor below the ruins, tied to them by the parent id. Only the first floor gets neighbors,
// as that is where the player stands; the deeper floors are the same for any n.
LocationModel dungeonFloor(int number, int n)
{
    LocationModel floor;
    floor.id = u"f"_s + QString::number(number);
    floor.name = u"地下"_s + QString::number(number) + u"階"_s;
    floor.regionId = u"elte"_s;
    floor.dungeonParentLocationId = u"ruins"_s;
    floor.dungeonFloorNumber = number;
    // The first floor reaches the next `1 + n` floors.
    if (number == 1) {
        for (int below = 2; below <= 2 + n; ++below)
            floor.neighborLocationIds.append(u"f"_s + QString::number(below));
    }
    return floor;
}

// Rebuilds the ruins and floors f1 to f4 for each n. The floors end at f4 and the row looks for
// f`2 + n`, so n may not go beyond 2, one less than on the region map.
void useDungeon(LiveDialogHarness& h, int n)
{
    LocationModel ruins;
    ruins.id = u"ruins"_s;
    ruins.name = u"エルテ遺跡"_s;
    ruins.regionId = u"elte"_s;
    QList<LocationModel> places{ruins};
    for (int number = 1; number <= 4; ++number)
        places.append(dungeonFloor(number, n));
    GameClientProbe::locations(*h.client) = places;
    // Index 0 is the ruins themselves, so index 1 is floor f1. Taking it from the list keeps the
    // current location equal to its listed copy, neighbors included.
    GameClientProbe::location(*h.client) = places.at(1);
    h.changed();
}

LiveDialogRow dungeonMap()
{
    LiveDialogRow row;
    row.name = u"dungeon map"_s;
    row.open = [](LiveDialogHarness& h) {
        useDungeon(h, 0);
        // The same call as for the region map. The difference lies in the data: the player now
        // stands on a floor that has a dungeon parent.
        h.state().travel().showLocationSelector();
        h.opened();
    };
    row.control = u"dungeon-map-marker-f2"_s;
    row.change = [](LiveDialogHarness& h, int n) { useDungeon(h, n); };
    row.shows = [](LiveDialogHarness& h, int n) {
        QWidget* floor = h.in(u"dungeon-map-marker-f"_s + QString::number(2 + n));
        // Every floor is listed from the start, so an enabled marker, not just an existing one, is
        // the sign that f1 now reaches it. For n = 1 that is f3.
        return floor && floor->isEnabled();
    };
    row.choices = [](LiveDialogHarness& h) { return HomePageStateProbe::locationTravelInProgress(*h.page) ? 1 : 0; };
    row.closes = true;
    return row;
}

LiveDialogRow visitList()
{
    LiveDialogRow row;
    row.name = u"visit list"_s;
    row.open = [](LiveDialogHarness& h) {
        // The rooms belong to the current location, so a new town object with more rooms is the
        // whole change. It opens with room-1, and n = 2 looks for room-3.
        GameClientProbe::location(*h.client) = townOfRooms(1);
        h.changed();
        h.state().travel().showSubLocationSelector();
        h.opened();
    };
    row.control = u"sub-location-target-room-1"_s;
    row.change = [](LiveDialogHarness& h, int n) {
        GameClientProbe::location(*h.client) = townOfRooms(1 + n);
        h.changed();
    };
    row.shows = [](LiveDialogHarness& h, int n) {
        return h.in(u"sub-location-target-room-"_s + QString::number(1 + n)) != nullptr;
    };
    // Only the press that closes the list sends.
    row.sends = u"target.select"_s;
    row.closes = true;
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

// The order is fixed: script the longer list, let the client load it, then let the screens settle.
// With the first two swapped, the client would load the previous list again.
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
        // The answer for the single report is scripted before the list is even shown, because
        // pressing r1 opens its detail, which asks for this address. It is built by the same
        // helper as the list, so both describe the same report.
        h.fixture.http().answer("GET", "/api/v1/reports/r1", ScriptedAnswer::json(200, wrapped("report", reports(1)[0])));
        h.state().support().showReportsDialog();
        // The list comes up only after its request has been answered, so showing it is not enough.
        // Until then there may be no dialog on top, hence the check before its name is read. The
        // run stops if the wait ends without the list, since opened() would have nothing to work
        // with.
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

// Ids count from c1, and every version contains c1, the entry the row presses. A change to n = 2
// lists c1, c2 and c3.
Json inquiries(int count)
{
    Json list = Json::array();
    for (int i = 1; i <= count; ++i)
        list.push_back(inquiryJson(u"c"_s + QString::number(i), u"open"_s));
    return list;
}

// Like answerReports, this only prepares the answer. The client learns of it through the load that
// follows, either from opening the dialog or from an explicit request.
void answerInquiries(LiveDialogHarness& h, const Json& list)
{
    h.fixture.http().answer("GET", "/api/v1/contact-inquiries", ScriptedAnswer::json(200, wrapped("inquiries", list)));
}

LiveDialogRow inquiryList()
{
    LiveDialogRow row;
    row.name = u"inquiry list"_s;
    row.open = [](LiveDialogHarness& h) {
        answerInquiries(h, inquiries(1));
        // Scripted early for the detail dialog that the press on c1 leads to, with the same
        // content as the entry in the list.
        h.fixture.http().answer("GET", "/api/v1/contact-inquiries/c1",
                                ScriptedAnswer::json(200, wrapped("inquiry", inquiries(1)[0])));
        h.state().support().showContactInquiriesDialog();
        if (!h.until([&h] { return h.topDialog() && h.topDialog()->objectName() == u"contact-inquiry-list-dialog"_s; }))
            qFatal("the inquiry list did not open");
        h.opened();
    };
    row.control = u"contact-inquiry-c1"_s;
    row.change = [](LiveDialogHarness& h, int n) {
        answerInquiries(h, inquiries(1 + n));
        // Loads explicitly and waits, because the open dialog is not told that the scripted answer
        // has changed. As with the reports, a failed load stops the run instead of looking like a
        // missing entry.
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



} // namespace

// Joins the rows of this source with the character rows in front and the quest rows before the two
// ticket lists. A new row function has to be added here, since nothing else can reach the local
// ones.
QList<LiveDialogRow> pageDialogRows()
{
    return characterDialogRows()
           + QList<LiveDialogRow>{settings(),       stampPicker(),     directChatChoice(), linkStoneChatChoice(),
                                  friendList(),     blockList(),       linkStoneManagement(), linkStoneDetail(),
                                  linkStoneGrant(), requestsInbox(),   reputation(),       chestEntry(),
                                  collectionEntry(), membersList(),    battleLogicList(),  regionMap(),
                                  dungeonMap(),     visitList()}
           + questDialogRows() + QList<LiveDialogRow>{reportList(), inquiryList()};
}

const QList<LiveDialogRow>& liveDialogRows()
{
    // Built once, on the first call, and kept until the program ends, so callers may hold the
    // reference or pointers to single rows. The list is const, which keeps one test from altering
    // a row that another one reads.
    static const QList<LiveDialogRow> rows = pageDialogRows() + itemAndEconomyDialogRows();
    return rows;
}

} // namespace ov::test
