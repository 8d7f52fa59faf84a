#include "features/game/application/game_client.h"

// Chat histories, channels, unread marks and chat lines.

using namespace Qt::StringLiterals;

namespace ov {

void GameClient::selectChatChannel(ChatChannel /*channel*/, const std::optional<QString>& /*directChatId*/,
                                   const std::optional<QString>& /*friendPlayerId*/,
                                   const std::optional<QString>& /*linkStoneId*/)
{
}

void GameClient::selectDirectChat(const DirectChatConversationModel& /*conversation*/) {}

void GameClient::startDirectChat(const QList<MemberModel>& /*members*/) {}

std::optional<DirectChatConversationModel> GameClient::selectedDirectChat() const
{
    return std::nullopt;
}

bool GameClient::isSelectedDirectChatAvailable() const
{
    return false;
}

bool GameClient::hasChatHistoryForDirectChat(const DirectChatConversationModel& /*conversation*/) const
{
    return false;
}

bool GameClient::hasUnreadChat(ChatChannel /*channel*/) const
{
    return false;
}

bool GameClient::sendChat(const QString& /*text*/)
{
    return false;
}

void GameClient::handleChatMessage(const GameEventModel& /*event*/) {}

std::optional<QString> GameClient::chatHistoryKeyForEvent(ChatChannel /*channel*/,
                                                          const GameEventModel& /*event*/) const
{
    return std::nullopt;
}

std::optional<DirectChatConversationModel> GameClient::ensureDirectConversation(const GameEventModel& /*event*/)
{
    return std::nullopt;
}

void GameClient::appendChatMessage(const QString& /*key*/, const ChatMessageModel& /*message*/) {}

void GameClient::trimChatHistory() {}

QString GameClient::selectedChatHistoryKey() const
{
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
    if (second < first)
        std::swap(first, second);
    return u"friend:"_s + first + u'|' + second;
}

QString GameClient::directChatHistoryKey(const DirectChatConversationModel& conversation)
{
    return u"direct:"_s + conversation.id();
}

std::optional<Instant> GameClient::latestChatMessageAt(const QString& /*key*/) const
{
    return std::nullopt;
}

std::optional<QString> GameClient::latestFriendPlayerId() const
{
    return std::nullopt;
}

std::optional<QString> GameClient::latestDirectChatId() const
{
    return std::nullopt;
}

void GameClient::rememberSelectedChatMessages()
{
    if (!m_chatMessages.isEmpty())
        m_chatHistories.insert(selectedChatHistoryKey(), m_chatMessages);
}

void GameClient::restoreSelectedChatMessages()
{
    m_chatMessages = m_chatHistories.value(selectedChatHistoryKey());
}

void GameClient::closeDirectChatsWithPlayer(const QString& /*playerId*/) {}

void GameClient::clearLinkStoneChatHistory(const QString& /*linkStoneId*/) {}

void GameClient::clearLocationChatHistory()
{
    for (auto it = m_chatHistories.begin(); it != m_chatHistories.end();) {
        if (it.key().startsWith(u"location:"_s) || it.key().startsWith(u"sublocation:"_s))
            it = m_chatHistories.erase(it);
        else
            ++it;
    }
    resetLocationChatSession();
}

void GameClient::resetLocationChatSession()
{
    m_locationChatStartedAt.reset();
    if (m_selectedChatChannel == ChatChannel::location)
        m_chatMessages = {};
}

void GameClient::onChatMessage(const GameEventModel& /*event*/) {}

} // namespace ov
