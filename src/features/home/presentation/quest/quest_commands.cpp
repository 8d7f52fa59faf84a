/*
 * Binds the quest commands to one GameClient through a bare pointer, so that client has to outlive
 * every copy of the result.
 */
#include "features/home/presentation/quest/quest_commands.h"

#include "features/game/application/game_client.h"

namespace ov {

QuestCommands QuestCommands::of(GameClient& client)
{
    GameClient* c = &client;
    // The lambdas are matched to the fields by position, so their order must follow the struct's.
    return {
        [c] { c->syncQuests(); },
        [c] { c->talkToQuestNpc(); },
        [c](const QuestDefinitionModel& quest) { c->acceptQuest(quest); },
        [c](const QuestDefinitionModel& quest) { c->declineQuest(quest); },
        [c](const QuestDefinitionModel& quest) { c->completeQuest(quest); },
        [c] { c->clearQuestObjectiveDialogue(); },
    };
}

} // namespace ov
