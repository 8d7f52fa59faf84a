#include "features/game/application/game_client.h"

// Chat histories, channels, unread marks and chat lines.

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
    return {};
}

QString GameClient::friendChatHistoryKey(const QString& /*friendPlayerId*/) const
{
    return {};
}

QString GameClient::directChatHistoryKey(const DirectChatConversationModel& /*conversation*/)
{
    return {};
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

void GameClient::rememberSelectedChatMessages() {}

void GameClient::restoreSelectedChatMessages() {}

void GameClient::closeDirectChatsWithPlayer(const QString& /*playerId*/) {}

void GameClient::clearLinkStoneChatHistory(const QString& /*linkStoneId*/) {}

void GameClient::clearLocationChatHistory() {}

void GameClient::resetLocationChatSession() {}

void GameClient::onChatMessage(const GameEventModel& /*event*/) {}

} // namespace ov
