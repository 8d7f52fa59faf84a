#pragma once

#include <QSet>
#include <QString>

#include <optional>

namespace ov {

// What the home page remembers of the NPC in the current scene: the line on
// screen, the offers answered here, the line kept after the player's last
// quest answer, a board to reopen after an accept, and the scene message key
// whose change resets the rest. The home page owns it; the NPC scene reads
// and writes it.
struct NpcSceneMemory {
    int npcMessageIndex = 0;
    QSet<QString> handledQuestOfferIds;
    std::optional<QString> lastQuestResponseSubLocationId;
    std::optional<QString> lastQuestResponseQuestId;
    std::optional<QString> lastQuestResponseLine;
    std::optional<QString> pendingQuestBoardQuestId;
    std::optional<QString> sceneMessageKey;
};

} // namespace ov
