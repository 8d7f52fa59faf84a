#include "features/game/application/game_client.h"

// The character's look, and carrying it into the lists that show players.

namespace ov {

void GameClient::changeCharacterAppearance(const QString& /*characterImageId*/, const QString& /*iconImageId*/,
                                           const QString& /*iconBackgroundColor*/)
{
}

bool GameClient::isSelectableCharacterImage(const QString& /*id*/, const QString& /*gender*/) const
{
    return false;
}

bool GameClient::isSelectableCharacterIcon(const QString& /*id*/, const QString& /*gender*/) const
{
    return false;
}

bool GameClient::ownsFashionAppearance(const QString& /*id*/, const QString& /*gender*/) const
{
    return false;
}

void GameClient::handleCharacterAppearanceUpdated(const Json& /*payload*/) {}

QList<ChatMessageModel> GameClient::chatMessagesWithAppearance(const QList<ChatMessageModel>& /*messages*/,
                                                               const QString& /*playerId*/,
                                                               const QString& /*characterImageId*/,
                                                               const QString& /*iconImageId*/,
                                                               const QString& /*iconBackgroundColor*/)
{
    return {};
}

void GameClient::syncCurrentCharacterAppearanceToLists() {}

QList<ChatMessageModel>
GameClient::chatMessagesWithCurrentCharacterAppearance(const QList<ChatMessageModel>& /*messages*/,
                                                       const CharacterModel& /*character*/)
{
    return {};
}

ChatCharacterProfileModel
GameClient::profileWithCurrentCharacterAppearance(const std::optional<ChatCharacterProfileModel>& /*profile*/,
                                                  const CharacterModel& /*character*/)
{
    return {};
}

MemberModel GameClient::memberWithCurrentCharacterAppearance(const MemberModel& /*member*/,
                                                             const CharacterModel& /*character*/)
{
    return {};
}

void GameClient::onCharacterAppearanceUpdated(const GameEventModel& /*event*/) {}

} // namespace ov
