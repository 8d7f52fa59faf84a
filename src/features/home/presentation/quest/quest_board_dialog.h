#pragma once

#include "features/game/data/quest/quest_definition_model.h"
#include "features/home/presentation/kit/kit_services.h"

#include <QList>

#include <functional>

class QWidget;

namespace ov {

class FramedDialog;
struct QuestBoardEntry;

// Numbered quests first by number, then the rest; equal numbers by id.
void sortQuestBoardEntries(QList<QuestBoardEntry>& entries);

// The board of quests to take or report here, as they were when it opened.
// A tapped card closes the board, then `onChoose` gets its entry.
FramedDialog* buildQuestBoardDialog(const KitServices& kit, const QList<QuestBoardEntry>& entries,
                                    std::function<void(const QuestBoardEntry&)> onChoose);

} // namespace ov
