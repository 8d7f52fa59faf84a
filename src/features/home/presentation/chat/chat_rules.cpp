/*
 * Answers questions about the selected conversation from the client's state: which entry it is,
 * how many people it reaches, whether the player may send and which hint the field shows. Nothing
 * is kept between calls, so an answer holds only until the client changes. The hint is built on
 * the send rule, so the two agree.
 */
#include "features/home/presentation/chat/chat_rules.h"

#include "features/game/application/game_client.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

// A cp of 0 is spent, 1 is not. Without a character nothing counts as spent.
bool isCPSpent(const GameClient& client)
{
    return client.character() && client.character()->cp < 1;
}

// Returns a copy of the first match, so the result does not depend on the list afterwards. No
// match or an empty list gives nullopt; a selected id can thus be set and still yield no entry.
template <typename List, typename Match>
auto firstWhere(const List& list, Match match) -> std::optional<typename List::value_type>
{
    const auto found = std::find_if(list.begin(), list.end(), match);
    if (found == list.end())
        return std::nullopt;
    return *found;
}

} // namespace

std::optional<SocialPlayerModel> selectedFriend(const GameClient& client)
{
    const std::optional<QString>& id = client.selectedFriendPlayerId();
    if (!id)
        return std::nullopt;
    return firstWhere(client.friends(), [&id](const SocialPlayerModel& player) { return player.playerId == *id; });
}

std::optional<LinkStoneModel> currentLinkStone(const GameClient& client)
{
    const std::optional<QString>& id = client.selectedLinkStoneId();
    if (!id)
        return std::nullopt;
    return firstWhere(client.linkStones(), [&id](const LinkStoneModel& stone) { return stone.id == *id; });
}

std::optional<DirectChatConversationModel> currentDirectChat(const GameClient& client)
{
    const std::optional<QString>& id = client.selectedDirectChatId();
    if (!id)
        return std::nullopt;
    return firstWhere(client.directChats(),
                      [&id](const DirectChatConversationModel& conversation) { return conversation.id() == *id; });
}

int chatAudienceCount(const GameClient& client)
{
    switch (client.selectedChatChannel()) {
    case ChatChannel::location:
        // Inside a room only the room's members count, not those of the whole location.
        return int(client.subLocation() ? client.subLocationMembers().size() : client.locationMembers().size());
    case ChatChannel::friend_:
        return selectedFriend(client) ? 2 : 0;
    case ChatChannel::linkStone: {
        const std::optional<LinkStoneModel> stone = currentLinkStone(client);
        // The count is brought into int's range before the cast: -1 becomes 0, and a value above
        // INT_MAX becomes INT_MAX.
        return stone ? int(std::clamp<std::int64_t>(stone->memberCount, 0, INT_MAX)) : 0;
    }
    case ChatChannel::direct: {
        const std::optional<DirectChatConversationModel> conversation = currentDirectChat(client);
        // One is added to the participants, so three of them give 4.
        return conversation ? int(conversation->participants.size()) + 1 : 0;
    }
    }
    return 0;
}

bool canSendCurrentChat(const GameClient& client)
{
    if (client.connectionStatus() != ConnectionStatus::connected)
        return false;
    if (isCPSpent(client) || client.isJoiningRoom())
        return false;
    switch (client.selectedChatChannel()) {
    case ChatChannel::location:
        return client.location().has_value();
    case ChatChannel::friend_:
        // A selected id is enough here, while a link stone must also be in the client's list.
        return client.selectedFriendPlayerId().has_value();
    case ChatChannel::linkStone:
        return currentLinkStone(client).has_value();
    case ChatChannel::direct:
        return client.isSelectedDirectChatAvailable();
    }
    return false;
}

// The order decides which reason is shown. Spent CP also makes canSendCurrentChat false, so it is
// asked first; offline with 0 CP shows the CP text.
QString chatInputHint(const GameClient& client)
{
    if (isCPSpent(client))
        return u"CPが0のため操作できません"_s;
    if (canSendCurrentChat(client))
        return u"メッセージを入力"_s;
    if (client.connectionStatus() != ConnectionStatus::connected)
        return u"接続するとチャットできます"_s;
    if (client.selectedChatChannel() != ChatChannel::direct)
        return u"送信できません。"_s;
    if (!currentDirectChat(client))
        return u"個別会話を選択"_s;
    return u"相手が同じロケーションに戻ると送信できます"_s;
}

} // namespace ov
