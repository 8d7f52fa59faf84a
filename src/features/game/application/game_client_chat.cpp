/*
 * Files incoming chat lines into histories by text key, and keeps the chosen channel, the open
 * direct conversations and the shown list in step with them. An event passes the block list, scope
 * and place checks in handleChatMessage, gets its key, may open a direct conversation, and is then
 * filed by appendChatMessage. The keys built from events must equal those selectedChatHistoryKey
 * builds from the selection, or a line would land in a history the player never sees. A switch of
 * channel stores the shown list under the old key first, changes the selection, and then loads the
 * list for the new key. Sending adds nothing to the histories.
 */
#include "features/game/application/game_client.h"

#include "features/game/application/game_client_payload.h"
#include "features/game/data/chat/chat_text.h"

#include <algorithm>

// Chat histories, channels, unread marks and chat lines.

using namespace Qt::StringLiterals;

namespace ov {

namespace {

// Counts the other players only; the player's own id is removed before the limit is applied.
constexpr qsizetype kMaxDirectChatOthers = 16;
constexpr double kMaxChatLineCount = 30;
constexpr qsizetype kMaxChatLines = 2;

QString unknownPlayerName() { return u"不明なプレイヤー"_s; }

// Two scopes share the location channel: a room's chat and that of the place around it. A scope
// not named here gives no channel, and handleChatMessage drops the line.
std::optional<ChatChannel> channelForScope(const QString& scopeType)
{
    if (scopeType == u"location"_s || scopeType == u"sublocation"_s)
        return ChatChannel::location;
    if (scopeType == u"friend"_s)
        return ChatChannel::friend_;
    if (scopeType == u"link_stone"_s)
        return ChatChannel::linkStone;
    if (scopeType == u"direct"_s)
        return ChatChannel::direct;
    return std::nullopt;
}

// Not the exact reverse of channelForScope: a line from a room is named "location" as well, and
// isSubLocation on the message tells the two apart.
QString messageChannelName(ChatChannel channel)
{
    switch (channel) {
    case ChatChannel::location:
        return u"location"_s;
    case ChatChannel::friend_:
        return u"friend"_s;
    case ChatChannel::linkStone:
        return u"link_stone"_s;
    case ChatChannel::direct:
        return u"direct"_s;
    }
    return {};
}

// Reads every key before anything is filed, so that a key of the wrong kind
// fails the event without a trace.
ChatMessageModel chatMessageFromEvent(const GameEventModel& event, ChatChannel channel)
{
    const Json& payload = *event.payload;
    // A line without its own id takes the event's, so that it can still be identified.
    return {
        .messageId = event_payload::text(payload, "message_id", event.eventId),
        .playerId = event_payload::text(payload, "player_id"),
        .displayName = event_payload::text(payload, "display_name", unknownPlayerName()),
        .text = event_payload::text(payload, "text"),
        .occurredAt = event.occurredAt,
        .isSubLocation = event.scopeType == u"sublocation"_s,
        .characterImageId = event_payload::text(payload, "character_image_id"),
        .iconImageId = event_payload::text(payload, "icon_image_id"),
        .iconBackgroundColor = event_payload::text(payload, "icon_background_color"),
        .characterProfile = json::readRecordIfObject(payload, "character_profile", ChatCharacterProfileModel::fromJson),
        .channel = messageChannelName(channel),
    };
}

// Whether `chat` is the conversation with exactly these players (`ids`
// sorted, each once), without building its id.
bool hasParticipants(const DirectChatConversationModel& chat, const QStringList& ids)
{
    // With equal sizes and no player listed twice, finding each participant in `ids` proves that
    // both sides are the same. Without the size test a chat with A and B would also match a line
    // for A, B and C. The binary search relies on `ids` being sorted.
    return chat.participants.size() == ids.size()
           && std::all_of(chat.participants.cbegin(), chat.participants.cend(), [&](const MemberModel& participant) {
                  return std::binary_search(ids.cbegin(), ids.cend(), participant.playerId);
              });
}

QStringList memberIds(const QList<MemberModel>& members)
{
    QStringList ids;
    ids.reserve(members.size());
    for (const MemberModel& member : members)
        ids.append(member.playerId);
    return ids;
}

} // namespace

void GameClient::selectChatChannel(ChatChannel channel, const std::optional<QString>& directChatId,
                                   const std::optional<QString>& friendPlayerId,
                                   const std::optional<QString>& linkStoneId)
{
    // Must run before the channel or any selected id changes, because the key to store under is
    // worked out from the current selection. Later, the old messages would be filed under the new
    // conversation.
    rememberSelectedChatMessages();
    m_selectedChatChannel = channel;
    switch (channel) {
    case ChatChannel::friend_: {
        // A given id is taken as it is: the player may chat with someone
        // who has just left the list.
        std::optional<QString> id = friendPlayerId ? friendPlayerId : latestFriendPlayerId();
        // Without a given id or a friend with messages, the previous selection is kept if still a
        // friend, then the first friend is taken. With no friends the selection ends up empty.
        if (!id && isFriend(m_selectedFriendPlayerId))
            id = m_selectedFriendPlayerId;
        if (!id && !m_friends.isEmpty())
            id = m_friends.constFirst().playerId;
        m_selectedFriendPlayerId = id;
        break;
    }
    case ChatChannel::linkStone: {
        std::optional<QString> id = linkStoneId ? linkStoneId : m_selectedLinkStoneId;
        // Unlike a friend's id, a given stone id must belong to a stone the player holds;
        // otherwise the first stone is taken, or none.
        if (!id || !findLinkStone(*id))
            id = m_linkStones.isEmpty() ? std::nullopt : std::optional(m_linkStones.constFirst().id);
        m_selectedLinkStoneId = id;
        m_linkStoneSelectionCleared = false;
        break;
    }
    case ChatChannel::direct: {
        // The order is the given id, the conversation with the newest message, the previous
        // selection, then the first in the list.
        std::optional<QString> candidate = directChatId ? directChatId : latestDirectChatId();
        if (!candidate && hasDirectChat(m_selectedDirectChatId))
            candidate = m_selectedDirectChatId;
        if (!candidate && !m_directChats.isEmpty())
            candidate = m_directChats.constFirst().id();
        // An id that names no open conversation does not disturb a selection that is still valid;
        // the selection is cleared only when that one is gone too.
        if (hasDirectChat(candidate))
            m_selectedDirectChatId = candidate;
        else if (!hasDirectChat(m_selectedDirectChatId))
            m_selectedDirectChatId.reset();
        break;
    }
    case ChatChannel::location:
        break;
    }
    // The selection is final from here on, so both the list and the read mark belong to the new
    // conversation.
    restoreSelectedChatMessages();
    m_chatHistories.markRead(selectedChatHistoryKey());
    setLastError(std::nullopt);
    notify();
}

void GameClient::selectDirectChat(const DirectChatConversationModel& conversation)
{
    selectChatChannel(ChatChannel::direct, conversation.id());
}

void GameClient::startDirectChat(const QList<MemberModel>& members)
{
    // Stored before the checks below, while the old selection still gives the right key. A refused
    // start then leaves the selection as it was.
    rememberSelectedChatMessages();
    const QString ownId = ownPlayerId();
    QList<MemberModel> others;
    for (const MemberModel& member : members) {
        if (member.playerId == ownId)
            continue;
        const auto same = std::find_if(others.begin(), others.end(),
                                       [&](const MemberModel& other) { return other.playerId == member.playerId; });
        // For a player given twice the later data wins, in the earlier position.
        if (same != others.end())
            *same = member;
        else
            others.append(member);
    }
    if (others.isEmpty()) {
        showError(u"個別チャットの相手を1人以上選択してください"_s);
        return;
    }
    // Sixteen others are accepted and seventeen refused, after the player and repeats are taken
    // out.
    if (others.size() > kMaxDirectChatOthers) {
        showError(u"個別チャットの参加者が多すぎます"_s);
        return;
    }
    const QStringList presentIds = memberIds(m_locationMembers);
    // One absent player is enough to refuse the whole conversation.
    const bool allPresent = std::all_of(others.cbegin(), others.cend(),
                                        [&](const MemberModel& other) { return presentIds.contains(other.playerId); });
    if (!allPresent) {
        showError(u"個別チャットの相手が同じLocationにいません"_s);
        return;
    }

    // Put in id order, the order directChatOthers also gives, so a conversation opened here and
    // one opened by an incoming line list the same players alike, in whatever order they were
    // picked.
    std::sort(others.begin(), others.end(),
              [](const MemberModel& a, const MemberModel& b) { return a.playerId < b.playerId; });
    const DirectChatConversationModel conversation{others};
    const QString id = conversation.id();
    // The same players again: one conversation, with what we know of them now.
    QList<DirectChatConversationModel> chats = m_directChats;
    bool known = false;
    for (DirectChatConversationModel& chat : chats) {
        if (chat.id() == id) {
            chat = conversation;
            known = true;
        }
    }
    if (!known)
        chats.append(conversation);
    m_directChats = std::move(chats);

    // Id and channel are both set before the restore, which finds the history through them.
    m_selectedDirectChatId = id;
    m_selectedChatChannel = ChatChannel::direct;
    restoreSelectedChatMessages();
    m_chatHistories.markRead(selectedChatHistoryKey());
    setLastError(std::nullopt);
    notify();
}

std::optional<DirectChatConversationModel> GameClient::selectedDirectChat() const
{
    if (!m_selectedDirectChatId)
        return std::nullopt;
    // Returns a copy, so changing it does not change the open conversation.
    for (const DirectChatConversationModel& chat : m_directChats) {
        if (chat.id() == *m_selectedDirectChatId)
            return chat;
    }
    return std::nullopt;
}

bool GameClient::isSelectedDirectChatAvailable() const
{
    // A conversation stays open when somebody leaves the location, but it can be written to only
    // while all its participants are there.
    const std::optional<DirectChatConversationModel> chat = selectedDirectChat();
    if (!m_location || !chat)
        return false;
    const QStringList presentIds = memberIds(m_locationMembers);
    return std::all_of(chat->participants.cbegin(), chat->participants.cend(),
                       [&](const MemberModel& participant) { return presentIds.contains(participant.playerId); });
}

bool GameClient::hasChatHistoryForDirectChat(const DirectChatConversationModel& conversation) const
{
    // The chat pane shows a stand-in line in a conversation without
    // messages; it does not count as one.
    const ChatHistory& messages = m_chatHistories.value(directChatHistoryKey(conversation));
    return std::any_of(messages.cbegin(), messages.cend(), [](const ChatMessageModel& message) {
        return message.messageId != u"preview-direct-message"_s;
    });
}

bool GameClient::hasUnreadChat(ChatChannel channel) const
{
    // The location channel never reports unread lines. The others ask only about friends, stones
    // and conversations still listed, so a mark left under any other key is not seen here.
    switch (channel) {
    case ChatChannel::location:
        return false;
    case ChatChannel::friend_:
        return std::any_of(m_friends.cbegin(), m_friends.cend(), [this](const SocialPlayerModel& entry) {
            return m_chatHistories.isUnread(friendChatHistoryKey(entry.playerId));
        });
    case ChatChannel::linkStone:
        return std::any_of(m_linkStones.cbegin(), m_linkStones.cend(), [this](const LinkStoneModel& stone) {
            return m_chatHistories.isUnread(u"link_stone:"_s + stone.id);
        });
    case ChatChannel::direct:
        return std::any_of(m_directChats.cbegin(), m_directChats.cend(), [this](const DirectChatConversationModel& chat) {
            return m_chatHistories.isUnread(directChatHistoryKey(chat));
        });
    }
    return false;
}

bool GameClient::sendChat(const QString& text)
{
    if (!passesCPGuard() || !canSend())
        return false;
    const QString trimmed = text.trimmed();
    // Line breaks do not count as characters, and the limit covers both lines together. "ab", a
    // break and "cd" make 4 characters on 2 lines. Trimming comes first, so a break at either end
    // does not make an extra line.
    QString counted = trimmed;
    counted.remove(u'\n');
    const qsizetype lines = trimmed.count(u'\n') + 1;
    if (trimmed.isEmpty() || chatTextCharacterCount(counted) > kMaxChatLineCount || lines > kMaxChatLines) {
        showError(u"チャットは1〜30文字、2行以内で入力してください"_s);
        return false;
    }

    Json payload = Json::object();
    payload["text"] = json::toJsonText(trimmed);
    switch (m_selectedChatChannel) {
    case ChatChannel::location:
        // A location line carries the text alone, without "channel" or a target.
        if (!m_location)
            return false;
        break;
    case ChatChannel::friend_:
        // A selected id is enough; the player need not be in the friend list, as selectChatChannel
        // also accepts such an id.
        if (!m_selectedFriendPlayerId) {
            showError(u"チャットするフレンドを選択してください"_s);
            return false;
        }
        payload["channel"] = "friend";
        payload["target_player_id"] = json::toJsonText(*m_selectedFriendPlayerId);
        break;
    case ChatChannel::linkStone:
        if (!m_selectedLinkStoneId || !findLinkStone(*m_selectedLinkStoneId)) {
            showError(u"リンクストーンを所持するとチャットできます"_s);
            return false;
        }
        payload["channel"] = "link_stone";
        payload["link_stone_id"] = json::toJsonText(*m_selectedLinkStoneId);
        break;
    case ChatChannel::direct: {
        const std::optional<DirectChatConversationModel> chat = selectedDirectChat();
        if (!chat) {
            showError(u"個別チャットの相手を選択してください"_s);
            return false;
        }
        // Tested again at each send, since participants may have left after the conversation was
        // opened.
        if (!isSelectedDirectChatAvailable()) {
            showError(u"個別チャットの相手が同じロケーションにいません"_s);
            return false;
        }
        Json targets = Json::array();
        for (const MemberModel& participant : chat->participants)
            targets.push_back(json::toJsonText(participant.playerId));
        payload["channel"] = "direct";
        payload["target_player_ids"] = std::move(targets);
        break;
    }
    }
    // The line shows when the server sends it back as a chat message.
    send(event_payload::command(u"chat.send"_s, std::move(payload)));
    return true;
}

void GameClient::handleChatMessage(const GameEventModel& event)
{
    // The block check stands first, so a blocked sender's line is not filed, opens no conversation
    // and leaves no unread mark.
    const QString senderId = event_payload::text(*event.payload, "player_id");
    const bool blocked = std::any_of(m_blockedPlayers.cbegin(), m_blockedPlayers.cend(),
                                     [&](const SocialPlayerModel& player) { return player.playerId == senderId; });
    if (blocked)
        return;
    const std::optional<ChatChannel> channel = channelForScope(event.scopeType);
    if (!channel)
        return;

    // The other players of a direct line, worked out once: the scope may
    // name any number of them.
    std::optional<QStringList> directOthers;
    if (*channel == ChatChannel::direct) {
        // Direct lines count only in the location the player is in now.
        if (!m_location || event.locationId != m_location->id)
            return;
        directOthers = directChatOthers(event);
        // Too many players or nobody but the player: in both cases there is no conversation to
        // file the line in.
        if (!directOthers || directOthers->isEmpty())
            return;
    }
    if (*channel == ChatChannel::location) {
        // Only the chat of where the player stands, since the player came.
        if (event.scopeType == u"sublocation"_s) {
            if (!m_subLocation || event.subLocationId != m_subLocation->id)
                return;
        } else if (!m_location || event.locationId != m_location->id) {
            return;
        }
        // With no start time set every location line is dropped. A line from the very instant of
        // the start is kept, an earlier one is not.
        if (!m_locationChatStartedAt || event.occurredAt < *m_locationChatStartedAt)
            return;
    }
    const std::optional<QString> key = chatHistoryKeyForEvent(*channel, event, directOthers.value_or(QStringList()));
    if (!key)
        return;

    // Built before the conversation is opened, so a malformed line cannot leave an empty
    // conversation behind.
    const ChatMessageModel message = chatMessageFromEvent(event, *channel);
    if (directOthers && !ensureDirectConversation(event, *directOthers))
        return;
    appendChatMessage(*key, message);
}

std::optional<QString> GameClient::chatHistoryKeyForEvent(ChatChannel channel, const GameEventModel& event,
                                                          const QStringList& directOthers) const
{
    switch (channel) {
    case ChatChannel::location:
        // Room and location have separate histories, with the same prefixes that
        // selectedChatHistoryKey uses.
        if (event.scopeType == u"sublocation"_s)
            return u"sublocation:"_s + event.subLocationId;
        return u"location:"_s + event.locationId;
    case ChatChannel::friend_: {
        QStringList ids;
        for (const QString& id : {event.playerId, event.targetPlayerId}) {
            if (!id.isEmpty())
                ids.append(id);
        }
        // Both ends must be known, as a key with one id would match no friend's history.
        if (ids.size() != 2)
            return std::nullopt;
        // Sender and receiver swap places with each answer, so the ids are sorted: a line from p7
        // to p2 and its answer both give "friend:p2|p7".
        ids.sort();
        return u"friend:"_s + ids.join(u'|');
    }
    case ChatChannel::linkStone:
        if (event.linkStoneId.isEmpty())
            return std::nullopt;
        return u"link_stone:"_s + event.linkStoneId;
    case ChatChannel::direct:
        // The same players as the conversation the message opens, so that
        // it lands in that conversation even when the scope repeats an id.
        if (directOthers.isEmpty())
            return std::nullopt;
        return u"direct:"_s + directOthers.join(u'|');
    }
    return std::nullopt;
}

std::optional<QStringList> GameClient::directChatOthers(const GameEventModel& event) const
{
    // A line for more players than a conversation can hold is dropped, so
    // the count stops at the first id past the limit.
    const QString ownId = ownPlayerId();
    QSet<QString> seen;
    QStringList others;
    for (const QString& id : event.playerIds) {
        // Skipped before the limit is tested, so a repeated id does not use up a place, not even
        // after sixteen others have been found.
        if (id == ownId || seen.contains(id))
            continue;
        if (others.size() == kMaxDirectChatOthers)
            return std::nullopt;
        seen.insert(id);
        others.append(id);
    }
    // hasParticipants searches this list by halves, and the history key joins it as it stands;
    // both need it sorted.
    others.sort();
    return others;
}

std::optional<DirectChatConversationModel> GameClient::ensureDirectConversation(const GameEventModel& event,
                                                                                const QStringList& others)
{
    // Without a result the caller drops the line instead of filing it under a key that no
    // conversation has.
    if (others.isEmpty() || others.size() > kMaxDirectChatOthers)
        return std::nullopt;

    // An open conversation keeps the member data it was opened with.
    const auto open = std::find_if(m_directChats.cbegin(), m_directChats.cend(),
                                   [&](const DirectChatConversationModel& chat) { return hasParticipants(chat, others); });
    if (open != m_directChats.cend())
        return *open;

    // A new one: each player as present in the location (a later entry
    // with the same id wins), else the sender as the line names itself,
    // else the bare id.
    const QString senderId = event_payload::text(*event.payload, "player_id");
    DirectChatConversationModel conversation;
    for (const QString& id : others) {
        // Searched from the back, which is what makes a later entry win.
        const auto present = std::find_if(m_locationMembers.crbegin(), m_locationMembers.crend(),
                                          [&](const MemberModel& member) { return member.playerId == id; });
        if (present != m_locationMembers.crend())
            conversation.participants.append(*present);
        else if (id == senderId)
            conversation.participants.append(MemberModel{
                .playerId = id, .displayName = event_payload::text(*event.payload, "display_name", unknownPlayerName())});
        else
            conversation.participants.append(MemberModel{.playerId = id, .displayName = id});
    }
    // The new conversation goes to the end of the list. The selection is left alone, so an
    // incoming line does not pull the player out of another chat.
    QList<DirectChatConversationModel> chats = m_directChats;
    chats.append(conversation);
    m_directChats = std::move(chats);
    return conversation;
}

void GameClient::appendChatMessage(const QString& key, const ChatMessageModel& message)
{
    // Taken once, before filing, so that the tests before and after it look at the same selection.
    const QString shownKey = selectedChatHistoryKey();
    // The shown list lets go of the history it shares while the message is
    // filed, so that the history changes in place instead of being copied.
    const bool shown = key == shownKey && m_chatMessages.isSharedWith(m_chatHistories.value(key));
    // Gives up the shown list's hold on the shared data. It has to be filled again below, whatever
    // becomes of the message.
    if (shown)
        m_chatMessages = {};
    const ChatHistoryStore::Filing filing = m_chatHistories.file(key, message, shownKey);
    // Trimming may have removed whole histories, so conversations whose history is gone are closed
    // here.
    if (filing.trimmed) {
        // This also closes a direct conversation that never held a message.
        QList<DirectChatConversationModel> kept;
        for (const DirectChatConversationModel& chat : std::as_const(m_directChats)) {
            if (m_chatHistories.contains(directChatHistoryKey(chat)))
                kept.append(chat);
        }
        m_directChats = std::move(kept);
    }
    // A list emptied above is reloaded even when the message was not added. Otherwise it is
    // reloaded only if the message was added, survived the trimming and belongs to the selected
    // conversation.
    if (shown || (filing.added && filing.kept && key == shownKey))
        m_chatMessages = m_chatHistories.value(key);
}

bool GameClient::hasDirectChat(const std::optional<QString>& id) const
{
    // No id counts as not found, so callers can pass an empty selection directly.
    return id && std::any_of(m_directChats.cbegin(), m_directChats.cend(),
                             [&](const DirectChatConversationModel& chat) { return chat.id() == *id; });
}

QString GameClient::selectedChatHistoryKey() const
{
    // Without a selection the id part is empty, for example "link_stone:", which is no listed
    // stone's key.
    switch (m_selectedChatChannel) {
    case ChatChannel::location:
        // Inside a room the location channel is the room's chat.
        if (m_subLocation)
            return u"sublocation:"_s + m_subLocation->id;
        return u"location:"_s + (m_location ? m_location->id : QString());
    case ChatChannel::friend_:
        return friendChatHistoryKey(m_selectedFriendPlayerId.value_or(QString()));
    case ChatChannel::linkStone:
        return u"link_stone:"_s + m_selectedLinkStoneId.value_or(QString());
    case ChatChannel::direct:
        return u"direct:"_s + m_selectedDirectChatId.value_or(QString());
    }
    return {};
}

QString GameClient::friendChatHistoryKey(const QString& friendPlayerId) const
{
    // Both ends of a conversation must build the same key: the two ids in
    // plain UTF-16 code unit order.
    QString first = ownPlayerId();
    QString second = friendPlayerId;
    // With own id p7 and friend p2 the ids are swapped to give "friend:p2|p7", the key
    // chatHistoryKeyForEvent builds by sorting.
    if (second < first)
        std::swap(first, second);
    return u"friend:"_s + first + u'|' + second;
}

QString GameClient::directChatHistoryKey(const DirectChatConversationModel& conversation)
{
    return u"direct:"_s + conversation.id();
}

std::optional<Instant> GameClient::latestChatMessageAt(const QString& key) const
{
    return m_chatHistories.latestMessageAt(key);
}

std::optional<QString> GameClient::latestFriendPlayerId() const
{
    std::optional<QString> latestId;
    std::optional<Instant> latestAt;
    for (const SocialPlayerModel& entry : m_friends) {
        const std::optional<Instant> at = latestChatMessageAt(friendChatHistoryKey(entry.playerId));
        // Friends without messages are passed over, and on equal times the earlier one in the list
        // stays. If nobody has a message the result is empty and the caller falls back to another
        // choice.
        if (at && (!latestAt || *at > *latestAt)) {
            latestAt = at;
            latestId = entry.playerId;
        }
    }
    return latestId;
}

std::optional<QString> GameClient::latestDirectChatId() const
{
    std::optional<QString> latestId;
    std::optional<Instant> latestAt;
    for (const DirectChatConversationModel& chat : m_directChats) {
        const std::optional<Instant> at = latestChatMessageAt(directChatHistoryKey(chat));
        // The same rule as for friends: the newest message wins and a tie keeps the earlier
        // conversation.
        if (at && (!latestAt || *at > *latestAt)) {
            latestAt = at;
            latestId = chat.id();
        }
    }
    return latestId;
}

void GameClient::rememberSelectedChatMessages()
{
    // An empty list is not stored, so merely visiting a conversation creates no history and
    // overwrites none.
    if (!m_chatMessages.isEmpty())
        m_chatHistories.insert(selectedChatHistoryKey(), m_chatMessages);
}

void GameClient::restoreSelectedChatMessages()
{
    m_chatMessages = m_chatHistories.value(selectedChatHistoryKey());
}

void GameClient::closeDirectChatsWithPlayer(const QString& playerId)
{
    QList<DirectChatConversationModel> remaining;
    QStringList closedIds;
    for (const DirectChatConversationModel& chat : std::as_const(m_directChats)) {
        if (chat.containsPlayer(playerId))
            closedIds.append(chat.id());
        else
            remaining.append(chat);
    }
    // Nothing was open with this player, so neither the selection nor the last message changes.
    if (closedIds.isEmpty())
        return;

    // Must come before the removal. Run afterwards, it would put the shown messages of a closed
    // conversation back under the key just removed.
    rememberSelectedChatMessages();
    for (const QString& id : std::as_const(closedIds))
        m_chatHistories.remove(u"direct:"_s + id);
    // Replaced before a new choice is made, because chooseAgain looks through this list and must
    // not find a closed conversation.
    m_directChats = std::move(remaining);

    const auto chooseAgain = [this] {
        // Prefers the conversation with the newest message, then the first one left, and leaves no
        // selection when none remain.
        m_selectedDirectChatId = latestDirectChatId();
        if (!m_selectedDirectChatId && !m_directChats.isEmpty())
            m_selectedDirectChatId = m_directChats.constFirst().id();
    };
    const bool selectionClosed = m_selectedDirectChatId && closedIds.contains(*m_selectedDirectChatId);
    if (selectionClosed)
        chooseAgain();
    // The shown list changes only while the direct channel is in view; in another channel just the
    // remembered selection moves.
    if (m_selectedChatChannel == ChatChannel::direct && (selectionClosed || !hasDirectChat(m_selectedDirectChatId))) {
        if (!hasDirectChat(m_selectedDirectChatId))
            chooseAgain();
        // With no direct conversation left the player goes back to the location chat.
        if (!m_selectedDirectChatId)
            m_selectedChatChannel = ChatChannel::location;
        // Replaces the closed conversation's messages, which the shown list still holds.
        restoreSelectedChatMessages();
    }
    setLastError(u"ブロックされたため、個別チャットを終了しました"_s);
}

void GameClient::clearLinkStoneChatHistory(const QString& linkStoneId)
{
    m_chatHistories.remove(u"link_stone:"_s + linkStoneId);
    // The shown list is emptied too. Left as it is, the next channel switch would store it and
    // bring the removed history back.
    if (m_selectedChatChannel == ChatChannel::linkStone && m_selectedLinkStoneId == linkStoneId)
        m_chatMessages = {};
}

void GameClient::clearLocationChatHistory()
{
    for (const QString& key : m_chatHistories.keys()) {
        // Both prefixes are needed, since "sublocation:" does not begin with "location:". Friend,
        // stone and direct histories stay.
        if (key.startsWith(u"location:"_s) || key.startsWith(u"sublocation:"_s))
            m_chatHistories.remove(key);
    }
    resetLocationChatSession();
}

void GameClient::resetLocationChatSession()
{
    // Until a new start time is set, handleChatMessage takes no location lines.
    m_locationChatStartedAt.reset();
    // In another channel the shown list belongs to a different history and must stay.
    if (m_selectedChatChannel == ChatChannel::location)
        m_chatMessages = {};
}

void GameClient::onChatMessage(const GameEventModel& event)
{
    handleChatMessage(event);
}

} // namespace ov
