#pragma once

#include "features/game/data/chat/chat_stamps.h"
#include "features/home/presentation/kit/kit_services.h"

#include <QList>

class QWidget;

namespace ov {

class FramedDialog;

// The stamp picker's grid: the stamps four to a row, each a card that
// closes the dialog with its stamp.
QWidget* buildChatStampGrid(const KitServices& kit, const QList<ChatStampDefinition>& stamps);
// The picker: "スタンプ" over the grid, closed by its corner button.
FramedDialog* buildChatStampDialog(const KitServices& kit, const QList<ChatStampDefinition>& stamps);

} // namespace ov
