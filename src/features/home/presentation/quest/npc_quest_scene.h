#pragma once

#include "features/home/presentation/kit/message_window.h"
#include "features/home/presentation/quest/npc_quest_dialogue.h"
#include "features/home/presentation/quest/npc_scene_memory.h"
#include "features/home/presentation/quest/quest_commands.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

namespace ov {

class GameClient;
class HomeFeatureHost;

// The trade dialogs the counter and market buttons open; an empty opener
// leaves its button inert.
struct StoreActions {
    std::function<void()> bazaarPurchase;
    std::function<void()> bazaarListing;
    std::function<void()> bankTransfer;
    std::function<void()> bankStorage;
    std::function<void()> shop;
    std::function<void()> buyback;
    std::function<void()> repair;
};

// A quest on the board, with whether the player already has it under way.
struct QuestBoardEntry {
    bool accepted = false;
    QuestDefinitionModel quest;
};

// The sub-location's activity is a shop counter, or a market.
bool isStoreScene(const GameClient& client);
bool isBazaarScene(const GameClient& client);
// The sub-location has an NPC and no battle is shown there.
bool isNpcScene(const GameClient& client, bool battleScene);

// Where the NPC window stands in a scene pane of `pane` size, with room for
// the counter's buttons when it has them.
QRect npcMessageWindowRect(QSize pane, bool withButtons);

// The NPC of the current sub-location: its message window, what a tap on it
// does, the quest board and offer dialogs it opens, the quest status dialog,
// and the short memory of the player's last quest answer in this scene.
class NpcQuestScene final : public QObject {
    Q_OBJECT

public:
    static inline const QString kQuietLine = QStringLiteral("NPCは静かにこちらを見ています。");

    // What the scene hands back of its own.
    struct Actions {
        // A tap that moves the talk on.
        std::function<void()> strongHaptic;
        // The scene message key changed (the resource entry offer).
        std::function<void()> sceneMessageKeyChanged;
    };

    // `memory` belongs to the page and outlives the scene.
    NpcQuestScene(HomeFeatureHost& host, NpcSceneMemory& memory, Actions actions, QuestCommands commands,
                  StoreActions storeActions = {}, QObject* parent = nullptr);

    // The window's fields for the current state; none without a sub-location
    // or an NPC there. The tap acts on the values of this build.
    std::optional<MessageWindowOptions> npcMessageWindowOptions();
    // The window itself, or an empty widget of no size.
    QWidget* buildNpcMessageWindow();
    // Every "{{character_name}}" in `line` becomes the character's name (empty
    // without a character); the name itself is never searched again.
    QString resolveDialogueLine(const QString& line) const;

    // Resets the window's memory when the sub-location, the NPC's quest phase
    // or the server's pushed lines change. Runs at set-up and after every
    // change of the client.
    void syncSceneMessageState();
    // Reopens the board once a quest accepted in a guide room is reported
    // accepted and the server's lines for the room were read.
    void maybeReturnToQuestBoardAfterAccept();

    QList<QuestBoardEntry> questBoardEntries(const NPCModel& npc, const QString& subLocationId) const;
    void showQuestBoardDialog(const NPCModel& npc, const QString& subLocationId);
    void showQuestOfferDialog(const QuestDefinitionModel& quest, bool accepted = false);
    // Asks for a fresh quest state and shows it, following the client.
    void showQuestDialog();
    void handleQuestOffer(const QuestDefinitionModel& quest, bool accepted);

    const NpcSceneMemory& memory() const { return m_memory; }

private:
    struct WindowBuild;
    NpcQuestDialogue dialogue() const;
    void handleMessageWindowTap(const WindowBuild& build);
    QList<QWidget*> storeButtons(bool bazaarOpen, bool shopOpen) const;
    // A card of the board, once it has closed it.
    void chooseQuestBoardEntry(const QuestBoardEntry& entry);
    // The offer's buttons, once they have closed it.
    void resolveQuest(const QuestDefinitionModel& quest);
    void acceptQuestOffer(const QuestDefinitionModel& quest);
    void declineQuestOffer(const QuestDefinitionModel& quest);
    // Runs `open` once the events queued now are handled, when the page is
    // still shown then.
    void deferWhileShown(std::function<void()> open);
    bool isShown() const;

    HomeFeatureHost& m_host;
    GameClient& m_client;
    Actions m_actions;
    QuestCommands m_commands;
    StoreActions m_storeActions;
    NpcSceneMemory& m_memory;
};

} // namespace ov
