#include "features/game/application/game_client.h"

#include <algorithm>

// The world: locations, rooms, chests, collection points and quests.

namespace ov {

bool GameClient::passesCPGuard() const
{
    return !m_character || m_character->cp >= 1;
}

Pending<void> GameClient::refreshLocations()
{
    Promise<void> done;
    m_apiClient.fetchLocations().then(this, [this, done](Result<QList<LocationModel>> fetched) {
        // A failed refresh is silent: the list on screen stays as it was.
        if (fetched.hasValue() && !m_disposed && !fetched.get().isEmpty()) {
            m_locations = std::move(fetched).get();
            if (m_location) {
                const QString id = m_location->id;
                const auto found = std::find_if(m_locations.cbegin(), m_locations.cend(),
                                                [&id](const LocationModel& entry) { return entry.id == id; });
                if (found != m_locations.cend())
                    m_location = *found;
            }
            notify();
        }
        done.settle(Result<void>::success());
    });
    return done.pending();
}

void GameClient::selectLocation(const LocationModel& /*destination*/, const std::optional<QString>& /*targetId*/) {}

void GameClient::selectTarget(const TargetModel& /*target*/) {}

void GameClient::leaveSubLocation() {}

void GameClient::openChest() {}

void GameClient::startCollection() {}

void GameClient::completeDefeatTransition() {}

void GameClient::syncQuests() {}

void GameClient::talkToQuestNpc() {}

void GameClient::acceptQuest(const QuestDefinitionModel& /*quest*/) {}

void GameClient::declineQuest(const QuestDefinitionModel& /*quest*/) {}

void GameClient::completeQuest(const QuestDefinitionModel& /*quest*/) {}

void GameClient::clearQuestObjectiveDialogue(bool /*notify*/) {}

void GameClient::handleLocationState(const GameEventModel& /*event*/) {}

void GameClient::handleSubLocationState(const Json& /*payload*/) {}

void GameClient::handlePresence(const GameEventModel& /*event*/) {}

QList<MemberModel> GameClient::parseMembers(const Json* /*value*/)
{
    return {};
}

void GameClient::handleRoomLeft(const GameEventModel& /*event*/) {}

void GameClient::handleChestUpdated(const Json& /*payload*/) {}

void GameClient::handleCollectionUpdated(const Json& /*payload*/) {}

void GameClient::handleQuestState(const Json& /*payload*/) {}

void GameClient::onLocationState(const GameEventModel& /*event*/) {}

void GameClient::onSubLocationState(const GameEventModel& /*event*/) {}

void GameClient::onPresenceUpdated(const GameEventModel& /*event*/) {}

void GameClient::onSubLocationEntered(const GameEventModel& /*event*/) {}

void GameClient::onRoomLeft(const GameEventModel& /*event*/) {}

void GameClient::onSubLocationUnavailable(const GameEventModel& /*event*/) {}

void GameClient::onChestStarted(const GameEventModel& /*event*/) {}

void GameClient::onChestCompleted(const GameEventModel& /*event*/) {}

void GameClient::onChestUpdated(const GameEventModel& /*event*/) {}

void GameClient::onChestCancelled(const GameEventModel& /*event*/) {}

void GameClient::onCollectionStarted(const GameEventModel& /*event*/) {}

void GameClient::onCollectionCompleted(const GameEventModel& /*event*/) {}

void GameClient::onCollectionUpdated(const GameEventModel& /*event*/) {}

void GameClient::onCollectionCancelled(const GameEventModel& /*event*/) {}

void GameClient::onQuestState(const GameEventModel& /*event*/) {}

void GameClient::onQuestUpdated(const GameEventModel& /*event*/) {}

} // namespace ov
