#include "features/game/application/game_client.h"

// Friends, blocks and link stones.

namespace ov {

void GameClient::syncSocial() {}

void GameClient::addFriend(const QString& /*playerId*/) {}

void GameClient::acceptFriendRequest(const FriendRequestModel& /*request*/) {}

void GameClient::ignoreFriendRequest(const FriendRequestModel& /*request*/) {}

void GameClient::blockPlayer(const QString& /*playerId*/) {}

void GameClient::unblockPlayer(const QString& /*playerId*/) {}

bool GameClient::createLinkStoneFromItem(const InventoryItemModel& /*rawStone*/, const QString& /*name*/,
                                         const QString& /*description*/)
{
    return false;
}

void GameClient::grantLinkStone(const LinkStoneModel& /*stone*/, const QString& /*playerId*/) {}

void GameClient::kickLinkStone(const LinkStoneModel& /*stone*/, const LinkStoneHolderModel& /*holder*/) {}

void GameClient::updateLinkStonePermission(const LinkStoneModel& /*stone*/, const LinkStoneHolderModel& /*holder*/,
                                           bool /*canManage*/)
{
}

void GameClient::updateLinkStoneDescription(const LinkStoneModel& /*stone*/, const QString& /*description*/) {}

void GameClient::leaveLinkStone(const LinkStoneModel& /*stone*/) {}

void GameClient::acceptLinkStoneRequest(const LinkStoneRequestModel& /*request*/) {}

void GameClient::ignoreLinkStoneRequest(const LinkStoneRequestModel& /*request*/) {}

void GameClient::selectLinkStone(const LinkStoneModel& /*stone*/) {}

void GameClient::toggleLinkStoneSelection(const LinkStoneModel& /*stone*/) {}

std::optional<LinkStoneModel> GameClient::findLinkStone(const QString& /*id*/) const
{
    return std::nullopt;
}

void GameClient::handleSocialState(const Json& /*payload*/) {}

void GameClient::handleLinkStoneCreated(const Json& /*payload*/) {}

void GameClient::onSocialState(const GameEventModel& /*event*/) {}

void GameClient::onPlayerBlocked(const GameEventModel& /*event*/) {}

void GameClient::onPlayerBlockedBy(const GameEventModel& /*event*/) {}

void GameClient::onPlayerUnblocked(const GameEventModel& /*event*/) {}

void GameClient::onFriendRequested(const GameEventModel& /*event*/) {}

void GameClient::onFriendRequestIgnored(const GameEventModel& /*event*/) {}

void GameClient::onFriendAdded(const GameEventModel& /*event*/) {}

void GameClient::onLinkStoneRequested(const GameEventModel& /*event*/) {}

void GameClient::onLinkStoneRequestAccepted(const GameEventModel& /*event*/) {}

void GameClient::onLinkStoneRequestIgnored(const GameEventModel& /*event*/) {}

void GameClient::onLinkStoneCreated(const GameEventModel& /*event*/) {}

void GameClient::onLinkStoneDescriptionUpdated(const GameEventModel& /*event*/) {}

void GameClient::onLinkStoneGranted(const GameEventModel& /*event*/) {}

void GameClient::onLinkStoneKicked(const GameEventModel& /*event*/) {}

void GameClient::onLinkStonePermissionUpdated(const GameEventModel& /*event*/) {}

void GameClient::onLinkStoneLeft(const GameEventModel& /*event*/) {}

} // namespace ov
