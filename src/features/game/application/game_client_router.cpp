#include "features/game/application/game_client.h"

// Routing of incoming events, and the session events.

namespace ov {

void GameClient::handleEvent(const GameEventModel& /*event*/)
{
    notify();
}

void GameClient::handleSessionConnected(const Json& /*payload*/) {}

void GameClient::reconcileRoomBeforeRestore(const QString& /*locationId*/, const QString& /*subLocationId*/) {}

Pending<void> GameClient::refreshLocationsAfterReconnect()
{
    return Pending<void>::settled(Result<void>::success());
}

void GameClient::clearAllChatHistory() {}

void GameClient::handleServerSessionEnded(const QString& /*message*/) {}

void GameClient::sendSessionSyncs() {}

void GameClient::onSessionConnected(const GameEventModel& /*event*/) {}

void GameClient::onError(const GameEventModel& /*event*/) {}

} // namespace ov
