#pragma once

#include "features/game/data/chat/chat_stamps.h"
#include "features/home/presentation/kit/kit_services.h"

#include <QList>

class QWidget;

namespace ov {

class FramedDialog;
class GameClient;

// What the stamp picker shows: the free stamps and those the bag unlocks.
struct ChatStampDialogModel {
    QList<ChatStampDefinition> stamps;
    friend bool operator==(const ChatStampDialogModel&, const ChatStampDialogModel&) = default;
};

// The model as `client` sees it now.
ChatStampDialogModel chatStampDialogModel(const GameClient& client);

// The picker: "スタンプ" over the stamps four to a row, each a card that
// closes the dialog with its stamp (it hands nothing back otherwise),
// closed by its corner button.
class ChatStampDialog {
public:
    ChatStampDialog(const KitServices& kit, ChatStampDialogModel model);

    // The grid of stamps.
    QWidget* buildContent() const;
    FramedDialog* build() const;

private:
    KitServices m_kit;
    ChatStampDialogModel m_model;
};

} // namespace ov
