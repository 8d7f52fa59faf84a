#pragma once

#include "features/game/data/quest/quest_definition_model.h"

#include <functional>

namespace ov {

class GameClient;

// The quest commands the quest screens send, each one call of the game
// client by default; tests put recorders in their place.
struct QuestCommands {
    std::function<void()> syncQuests;
    std::function<void()> talkToQuestNpc;
    std::function<void(const QuestDefinitionModel&)> acceptQuest;
    std::function<void(const QuestDefinitionModel&)> declineQuest;
    std::function<void(const QuestDefinitionModel&)> completeQuest;
    std::function<void()> clearQuestObjectiveDialogue;

    static QuestCommands of(GameClient& client);
};

} // namespace ov
