/*
 * Sends the player's friend, block and link stone commands and applies the events that answer
 * them. A command method checks its input, shows an error or quietly does nothing when the check
 * fails, and sends one frame if canSend allows it; it leaves the lists as they are. The main path
 * back is the social snapshot, which replaces the friends, blocks, requests and stones together
 * and then brings chat histories and selections in line with them. Smaller events add or remove a
 * single request or stone, or just set a notice. Selected chat messages are remembered before a
 * snapshot or a toggle changes the selection, and restored after it.
 */
#include "features/game/application/game_client.h"

#include "core/text/unicode_text.h"
#include "features/game/application/game_client_payload.h"

#include <algorithm>

// Friends, blocks and link stones. The server owns every list: commands
// only ask, and the lists change when its events come back.

using namespace Qt::StringLiterals;

namespace ov {

namespace {

// The limits count code points of trimmed text, and the error text in addFriend repeats this
// number.
constexpr qsizetype kMaxPlayerIdLength = 64;
constexpr qsizetype kMaxLinkStoneNameLength = 32;
constexpr qsizetype kMaxLinkStoneDescriptionLength = 200;

QString noManageRightText() { return u"リンクストーンの管理権限がありません"_s; }

// The caller must trim first: a text of blanks alone would otherwise pass as long enough.
bool hasLengthUpTo(const QString& trimmed, qsizetype maximum)
{
    // Counting code points treats an emoji outside the basic plane as one, although QString::size
    // counts it as two. A name of 32 such emoji fits the limit of 32.
    const qsizetype length = codePointCount(trimmed);
    return length >= 1 && length <= maximum;
}

Json idPayload(const char* key, const QString& id)
{
    Json payload = Json::object();
    payload[key] = json::toJsonText(id);
    return payload;
}

// Granting, kicking and both permission commands share this shape.
Json stoneAndPlayerPayload(const QString& linkStoneId, const QString& playerId)
{
    Json payload = idPayload("link_stone_id", linkStoneId);
    payload["player_id"] = json::toJsonText(playerId);
    return payload;
}

// An unknown id leaves the same records, so an event for a request already gone does no harm.
template <typename Record>
QList<Record> withoutId(const QList<Record>& records, const QString& id)
{
    QList<Record> kept;
    for (const Record& record : records) {
        if (record.id != id)
            kept.append(record);
    }
    return kept;
}

// A request event reaches both parties: the target keeps the request (once),
// the requester only hears that it went out. Returns whether the player is
// the requester of a request not added.
template <typename Request>
bool takeRequest(QList<Request>& requests, const Request& request, const QString& ownId)
{
    // The same request can come by its own event and inside a snapshot, so the id is checked
    // before it is added.
    const bool known = std::any_of(requests.cbegin(), requests.cend(),
                                   [&](const Request& held) { return held.id == request.id; });
    // For own id p1, a new request from p2 to p1 is added and gives false; the same one again adds
    // nothing and still gives false. A request from p1 to p2 is not kept and gives true, which
    // makes the caller show that it was sent.
    if (request.targetPlayerId == ownId && !known) {
        QList<Request> grown = requests;
        grown.append(request);
        requests = std::move(grown);
        return false;
    }
    return request.requesterPlayerId == ownId;
}

// The list can also hold stones the player is not a member of; those are left out.
// handleSocialState compares this set before and after a snapshot.
QSet<QString> memberStoneIds(const QList<LinkStoneModel>& stones)
{
    QSet<QString> ids;
    for (const LinkStoneModel& stone : stones) {
        if (stone.isMember)
            ids.insert(stone.id);
    }
    return ids;
}

} // namespace

// Does nothing, without a message, when sending is not possible. Most commands here behave this
// way; createLinkStoneFromItem is the one that explains it to the player.
void GameClient::syncSocial()
{
    if (canSend())
        send(event_payload::command(u"social.sync"_s));
}

void GameClient::addFriend(const QString& playerId)
{
    const QString id = playerId.trimmed();
    // Checked before canSend, so a bad id is reported even without a connection.
    if (!hasLengthUpTo(id, kMaxPlayerIdLength)) {
        showError(u"プレイヤーIDは1〜64文字で入力してください"_s);
        return;
    }
    if (canSend())
        send(event_payload::command(u"friend.add"_s, idPayload("player_id", id)));
}

// The request stays in the list for now. The friend.added event only sets a notice, so it is the
// next snapshot that takes the request away.
void GameClient::acceptFriendRequest(const FriendRequestModel& request)
{
    if (canSend())
        send(event_payload::command(u"friend.request.accept"_s, idPayload("request_id", request.id)));
}

void GameClient::ignoreFriendRequest(const FriendRequestModel& request)
{
    if (canSend())
        send(event_payload::command(u"friend.request.ignore"_s, idPayload("request_id", request.id)));
}

void GameClient::blockPlayer(const QString& playerId)
{
    const QString id = playerId.trimmed();
    // Blocking oneself or an empty id is dropped without an error.
    if (!id.isEmpty() && id != ownPlayerId() && canSend())
        send(event_payload::command(u"player.block"_s, idPayload("player_id", id)));
}

void GameClient::unblockPlayer(const QString& playerId)
{
    const QString id = playerId.trimmed();
    if (!id.isEmpty() && canSend())
        send(event_payload::command(u"player.unblock"_s, idPayload("player_id", id)));
}

// True means that the command was sent, not that the stone exists; that is known when
// link_stone.created arrives. After false the player has already been shown the reason.
bool GameClient::createLinkStoneFromItem(const InventoryItemModel& rawStone, const QString& name,
                                         const QString& description)
{
    const QString trimmedName = name.trimmed();
    const QString trimmedDescription = description.trimmed();
    // The item must be a raw stone, have an instance id to name it by, and have at least one piece
    // left in the stack.
    if (rawStone.kind != u"link_stone_raw"_s || rawStone.instanceId.trimmed().isEmpty() || rawStone.quantity <= 0) {
        showError(u"リンクストーン原石を選択してください"_s);
        return false;
    }
    // The name needs 1 to 32 and the description 1 to 200 code points after trimming. One message
    // covers both.
    if (!hasLengthUpTo(trimmedName, kMaxLinkStoneNameLength)
        || !hasLengthUpTo(trimmedDescription, kMaxLinkStoneDescriptionLength)) {
        showError(u"リンクストーン名と説明を入力してください"_s);
        return false;
    }
    if (!canSend()) {
        // canSend gives a single no, so the join flag decides which of the two reasons the player
        // reads.
        showError(m_isJoiningRoom ? u"移動中はリンクストーンを作成できません"_s
                                  : u"サーバーへ接続してからリンクストーンを作成してください"_s);
        return false;
    }
    // The stack is named exactly as the server sent it.
    Json payload = idPayload("item_instance_id", rawStone.instanceId);
    payload["name"] = json::toJsonText(trimmedName);
    payload["description"] = json::toJsonText(trimmedDescription);
    send(event_payload::command(u"link_stone.create"_s, std::move(payload)));
    return true;
}

void GameClient::grantLinkStone(const LinkStoneModel& stone, const QString& playerId)
{
    // The caller's stone may come from an older snapshot, so the held one with the same id is
    // preferred and the caller's copy serves only when none is held. The manage right tested below
    // is then the latest known one.
    const LinkStoneModel current = findLinkStone(stone.id).value_or(stone);
    const QString id = playerId.trimmed();
    // Handing a stone to oneself counts as a wrong recipient, just like an empty or overlong id.
    if (!hasLengthUpTo(id, kMaxPlayerIdLength) || id == ownPlayerId()) {
        showError(u"リンクストーンを渡す相手のIDが不正です"_s);
        return;
    }
    if (!current.canManage) {
        showError(noManageRightText());
        return;
    }
    if (!canSend())
        return;
    // The manage right is granted apart, never with the stone.
    Json payload = stoneAndPlayerPayload(current.id, id);
    payload["can_manage"] = false;
    send(event_payload::command(u"link_stone.grant"_s, std::move(payload)));
}

void GameClient::kickLinkStone(const LinkStoneModel& stone, const LinkStoneHolderModel& holder)
{
    const LinkStoneModel current = findLinkStone(stone.id).value_or(stone);
    // The right is checked here to give the player an answer at once, without a round trip to the
    // server.
    if (!current.canManage) {
        showError(noManageRightText());
        return;
    }
    if (canSend())
        send(event_payload::command(u"link_stone.kick"_s, stoneAndPlayerPayload(current.id, holder.playerId)));
}

void GameClient::updateLinkStonePermission(const LinkStoneModel& stone, const LinkStoneHolderModel& holder,
                                           bool canManage)
{
    const LinkStoneModel current = findLinkStone(stone.id).value_or(stone);
    if (!current.canManage) {
        showError(noManageRightText());
        return;
    }
    if (canSend()) {
        // The flag picks between two separate commands; the payload is the same for both.
        send(event_payload::command(canManage ? u"link_stone.permission.grant"_s : u"link_stone.permission.revoke"_s,
                                    stoneAndPlayerPayload(current.id, holder.playerId)));
    }
}

void GameClient::updateLinkStoneDescription(const LinkStoneModel& stone, const QString& description)
{
    const LinkStoneModel current = findLinkStone(stone.id).value_or(stone);
    if (!current.canManage) {
        showError(noManageRightText());
        return;
    }
    // The text is looked at after the right, so a player without the right hears about that and
    // not about the length.
    const QString trimmed = description.trimmed();
    if (!hasLengthUpTo(trimmed, kMaxLinkStoneDescriptionLength)) {
        showError(u"リンクストーンの説明を入力してください"_s);
        return;
    }
    if (!canSend())
        return;
    Json payload = idPayload("link_stone_id", current.id);
    payload["description"] = json::toJsonText(trimmed);
    send(event_payload::command(u"link_stone.description.update"_s, std::move(payload)));
}

void GameClient::leaveLinkStone(const LinkStoneModel& stone)
{
    // Goes by the caller's copy of the stone, unlike the methods above, and says nothing when the
    // player is not a member.
    if (stone.isMember && canSend())
        send(event_payload::command(u"link_stone.leave"_s, idPayload("link_stone_id", stone.id)));
}

void GameClient::acceptLinkStoneRequest(const LinkStoneRequestModel& request)
{
    if (canSend())
        send(event_payload::command(u"link_stone.request.accept"_s, idPayload("request_id", request.id)));
}

void GameClient::ignoreLinkStoneRequest(const LinkStoneRequestModel& request)
{
    if (canSend())
        send(event_payload::command(u"link_stone.request.ignore"_s, idPayload("request_id", request.id)));
}

void GameClient::selectLinkStone(const LinkStoneModel& stone)
{
    selectChatChannel(ChatChannel::linkStone, std::nullopt, std::nullopt, stone.id);
}

// Choosing the selected stone again deselects it; choosing another one switches to it. This works
// in any chat channel, but the shown messages change only while the link stone channel is open.
void GameClient::toggleLinkStoneSelection(const LinkStoneModel& stone)
{
    const LinkStoneModel current = findLinkStone(stone.id).value_or(stone);
    // Stones that are merely listed cannot be selected.
    if (!current.isMember)
        return;
    // Must come before the selection changes, as the messages on screen still belong to the old
    // one.
    rememberSelectedChatMessages();
    if (m_selectedLinkStoneId == current.id) {
        // Deselected by the player: snapshots select nothing until the
        // player chooses the channel again.
        m_selectedLinkStoneId.reset();
        m_linkStoneSelectionCleared = true;
        if (m_selectedChatChannel == ChatChannel::linkStone) {
            // Without a selected stone this channel has nothing to show, so the view falls back to
            // the location chat.
            m_selectedChatChannel = ChatChannel::location;
            restoreSelectedChatMessages();
        }
    } else {
        m_selectedLinkStoneId = current.id;
        // An explicit choice lifts the earlier deselection, so snapshots may pick a default again
        // should this stone disappear.
        m_linkStoneSelectionCleared = false;
        if (m_selectedChatChannel == ChatChannel::linkStone)
            restoreSelectedChatMessages();
    }
    setLastError(std::nullopt);
    notify();
}

// No id is never a friend, which lets handleSocialState pass an empty selection straight in.
bool GameClient::isFriend(const std::optional<QString>& playerId) const
{
    return playerId && std::any_of(m_friends.cbegin(), m_friends.cend(), [&](const SocialPlayerModel& entry) {
               return entry.playerId == *playerId;
           });
}

// Returns a copy, so the result stays valid when a snapshot replaces m_linkStones.
std::optional<LinkStoneModel> GameClient::findLinkStone(const QString& id) const
{
    for (const LinkStoneModel& stone : m_linkStones) {
        if (stone.id == id)
            return stone;
    }
    return std::nullopt;
}

// Runs in a fixed order: read all parts, apply the bag, replace the lists, clean the chats of
// blocked players, and settle the selections last. The selections are checked against the new
// lists, so they cannot be settled earlier.
void GameClient::handleSocialState(const std::shared_ptr<const Json>& shared)
{
    const Json& payload = *shared;
    // The whole snapshot is read before any of it applies: a malformed one
    // changes nothing.
    QList<SocialPlayerModel> friends = json::readObjectList(payload, "friends", SocialPlayerModel::fromJson);
    QList<SocialPlayerModel> blockedPlayers =
        json::readObjectList(payload, "blocked_players", SocialPlayerModel::fromJson);
    QList<FriendRequestModel> friendRequests =
        json::readObjectList(payload, "friend_requests", FriendRequestModel::fromJson);
    QList<LinkStoneRequestModel> linkStoneRequests =
        json::readObjectList(payload, "link_stone_requests", LinkStoneRequestModel::fromJson);
    QList<LinkStoneModel> linkStones = json::readObjectList(payload, "link_stones", LinkStoneModel::fromJson);
    const QStringList myLinkStoneIds = json::readTextList(payload, "my_link_stone_ids");
    // The bag comes with the snapshot; its reader applies all of it or
    // nothing, so it goes first and a bad one leaves the social state alone.
    if (const Json* inventory = json::find(payload, "inventory"))
        handleInventoryState(json::partOf(shared, inventory));

    rememberSelectedChatMessages();
    // The old selection and memberships are saved now because the comparisons below need them
    // after the lists have been replaced.
    const std::optional<QString> oldSelection = m_selectedLinkStoneId;
    const QSet<QString> oldMemberIds = memberStoneIds(m_linkStones);

    m_friends = std::move(friends);
    m_blockedPlayers = std::move(blockedPlayers);
    QSet<QString> blockedIds;
    for (const SocialPlayerModel& player : std::as_const(m_blockedPlayers))
        blockedIds.insert(player.playerId);

    for (const QString& key : m_chatHistories.keys()) {
        // With nobody blocked there is nothing to filter, and the histories are left untouched.
        if (!blockedIds.isEmpty()) {
            const ChatHistory& history = m_chatHistories.value(key);
            QList<ChatMessageModel> kept;
            for (const ChatMessageModel& message : history) {
                if (!blockedIds.contains(message.playerId))
                    kept.append(message);
            }
            // The history is written back only when lines were dropped: 5 messages with 2 from
            // blocked players are stored again as 3, while an unchanged one is left alone.
            if (kept.size() != history.size())
                m_chatHistories.insert(key, std::move(kept));
        }
        // An empty history has nothing to read, so it must not go on counting as unread after its
        // last lines were removed.
        if (m_chatHistories.value(key).isEmpty())
            m_chatHistories.markRead(key);
    }
    QList<DirectChatConversationModel> openChats;
    for (const DirectChatConversationModel& chat : std::as_const(m_directChats)) {
        // One blocked participant is enough to remove the whole conversation.
        const bool withBlocked =
            std::any_of(chat.participants.cbegin(), chat.participants.cend(),
                        [&](const MemberModel& participant) { return blockedIds.contains(participant.playerId); });
        if (!withBlocked)
            openChats.append(chat);
    }
    m_directChats = std::move(openChats);

    m_friendRequests = std::move(friendRequests);
    m_linkStoneRequests = std::move(linkStoneRequests);
    m_linkStones = std::move(linkStones);
    // Joining or leaving a stone starts its chat afresh.
    const QSet<QString> newMemberIds = memberStoneIds(m_linkStones);
    // With old memberships a, b and new ones b, c, this loop clears a and the next one clears c;
    // the chat of b goes on.
    for (const QString& id : oldMemberIds) {
        if (!newMemberIds.contains(id))
            clearLinkStoneChatHistory(id);
    }
    for (const QString& id : newMemberIds) {
        if (!oldMemberIds.contains(id))
            clearLinkStoneChatHistory(id);
    }

    if (m_selectedLinkStoneId) {
        // The server's own list of the player's stones decides when it has entries. If it is
        // empty, being present among the sent stones is enough.
        const bool valid = myLinkStoneIds.isEmpty() ? findLinkStone(*m_selectedLinkStoneId).has_value()
                                                    : myLinkStoneIds.contains(*m_selectedLinkStoneId);
        if (!valid) {
            m_selectedLinkStoneId.reset();
            // The stone went away without the player deselecting it, so the default below may
            // choose another.
            m_linkStoneSelectionCleared = false;
        }
    }
    // The first stone becomes the default unless the player has deselected on purpose. With stones
    // a and b and a lost selection c, a is selected.
    if (!m_selectedLinkStoneId && !m_linkStones.isEmpty() && !m_linkStoneSelectionCleared)
        m_selectedLinkStoneId = m_linkStones.constFirst().id;
    // A kept selection needs no reload, and in other channels the change stays out of sight.
    if (m_selectedChatChannel == ChatChannel::linkStone && m_selectedLinkStoneId != oldSelection)
        restoreSelectedChatMessages();

    // The link stone channel cannot stay open without a stone. The other channels are checked in
    // the branch below.
    if (m_linkStones.isEmpty() && m_selectedChatChannel == ChatChannel::linkStone) {
        selectChatChannel(ChatChannel::location);
    } else {
        if (m_selectedChatChannel == ChatChannel::friend_) {
            // The friend may have been removed by this snapshot. The channel stays open, but
            // without a selected friend.
            if (!isFriend(m_selectedFriendPlayerId)) {
                m_selectedFriendPlayerId.reset();
                restoreSelectedChatMessages();
            }
        }
        // The conversation may have been dropped above because of a block, and then the view
        // returns to the location chat.
        if (m_selectedChatChannel == ChatChannel::direct && !hasDirectChat(m_selectedDirectChatId)) {
            m_selectedDirectChatId.reset();
            m_selectedChatChannel = ChatChannel::location;
            restoreSelectedChatMessages();
        } else if (!blockedIds.isEmpty()) {
            // The shown list loses the blocked players' lines at once.
            restoreSelectedChatMessages();
        }
    }

    // Any other kind of capacity is not a capacity.
    if (const Json* capacity = json::find(payload, "inventory_capacity"); capacity && capacity->is_number())
        m_inventoryCapacity = json::toTruncated(*capacity, "inventory_capacity");
}

void GameClient::handleLinkStoneCreated(const Json& payload)
{
    // A stone that does not read is not shown; the player still hears that
    // it was made.
    std::optional<LinkStoneModel> created;
    try {
        created = LinkStoneModel::fromJson(payload);
    } catch (...) {
        // Returning without throwing lets onLinkStoneCreated go on to its notice.
        return;
    }
    QList<LinkStoneModel> stones = m_linkStones;
    const auto same = std::find_if(stones.begin(), stones.end(),
                                   [&](const LinkStoneModel& stone) { return stone.id == created->id; });
    // A stone already held is replaced where it stands, so a snapshot that came first causes no
    // double entry and the order stays the same.
    if (same != stones.end())
        *same = *created;
    else
        stones.append(*created);
    m_linkStones = std::move(stones);
    // The new stone becomes the selected one, even after an earlier deselection. The open channel
    // is not switched.
    m_selectedLinkStoneId = created->id;
    m_linkStoneSelectionCleared = false;
    if (m_selectedChatChannel == ChatChannel::linkStone)
        restoreSelectedChatMessages();
}

void GameClient::onSocialState(const GameEventModel& event)
{
    // The shared pointer is passed on, not just the JSON, because the bag inside the snapshot is
    // handed further as a part of it.
    handleSocialState(event.payload);
}

void GameClient::onPlayerBlocked(const GameEventModel& /*event*/)
{
    // The last error also carries plain notices like this one. The blocked list itself changes
    // with the next snapshot.
    setLastError(u"ブロックしました"_s);
}

void GameClient::onPlayerBlockedBy(const GameEventModel& event)
{
    // Being blocked by someone closes the direct chats with them and shows no notice.
    const QString playerId = event_payload::text(*event.payload, "player_id").trimmed();
    if (!playerId.isEmpty())
        closeDirectChatsWithPlayer(playerId);
}

void GameClient::onPlayerUnblocked(const GameEventModel& /*event*/)
{
    setLastError(u"ブロックを解除しました"_s);
}

void GameClient::onFriendRequested(const GameEventModel& event)
{
    // The requester gets the notice; the target finds the request in the list instead.
    if (takeRequest(m_friendRequests, FriendRequestModel::fromJson(*event.payload), ownPlayerId()))
        setLastError(u"フレンド登録申請を送信しました"_s);
}

void GameClient::onFriendRequestIgnored(const GameEventModel& event)
{
    const Json& payload = *event.payload;
    const QString ownId = ownPlayerId();
    const QString requesterId = event_payload::text(payload, "requester_player_id");
    const QString targetId = event_payload::text(payload, "target_player_id");
    // Removed by id whatever the player's part in it was; the part only decides the wording below.
    m_friendRequests = withoutId(m_friendRequests, event_payload::text(payload, "id"));
    if (requesterId == ownId)
        setLastError(u"フレンド登録申請が無視されました"_s);
    else if (targetId == ownId)
        setLastError(u"フレンド登録申請を無視しました"_s);
}

void GameClient::onFriendAdded(const GameEventModel& /*event*/)
{
    setLastError(u"フレンドに追加されました"_s);
}

void GameClient::onLinkStoneRequested(const GameEventModel& event)
{
    if (takeRequest(m_linkStoneRequests, LinkStoneRequestModel::fromJson(*event.payload), ownPlayerId()))
        setLastError(u"リンクストーン譲渡申請を送信しました"_s);
}

void GameClient::onLinkStoneRequestAccepted(const GameEventModel& event)
{
    const LinkStoneRequestModel request = LinkStoneRequestModel::fromJson(*event.payload);
    // The request is finished for both sides, but only the requester is told. The stone itself is
    // not added here.
    m_linkStoneRequests = withoutId(m_linkStoneRequests, request.id);
    if (request.requesterPlayerId == ownPlayerId())
        setLastError(u"リンクストーン譲渡申請が承認されました"_s);
}

void GameClient::onLinkStoneRequestIgnored(const GameEventModel& event)
{
    // The whole request is read before the list is touched, so a malformed event removes nothing.
    const LinkStoneRequestModel request = LinkStoneRequestModel::fromJson(*event.payload);
    const QString ownId = ownPlayerId();
    m_linkStoneRequests = withoutId(m_linkStoneRequests, request.id);
    if (request.requesterPlayerId == ownId)
        setLastError(u"リンクストーン譲渡申請が無視されました"_s);
    else if (request.targetPlayerId == ownId)
        setLastError(u"リンクストーン譲渡申請を無視しました"_s);
}

void GameClient::onLinkStoneCreated(const GameEventModel& event)
{
    handleLinkStoneCreated(*event.payload);
    setLastError(u"リンクストーンを作成しました"_s);
}

void GameClient::onLinkStoneDescriptionUpdated(const GameEventModel& /*event*/)
{
    setLastError(u"リンクストーンの説明を保存しました"_s);
}

// The server follows these with a new snapshot; they say nothing themselves.
void GameClient::onLinkStoneGranted(const GameEventModel& /*event*/) {}

void GameClient::onLinkStoneKicked(const GameEventModel& /*event*/) {}

void GameClient::onLinkStonePermissionUpdated(const GameEventModel& /*event*/) {}

void GameClient::onLinkStoneLeft(const GameEventModel& /*event*/) {}

} // namespace ov
