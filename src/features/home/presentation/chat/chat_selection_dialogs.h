#pragma once

#include "features/game/data/chat/direct_chat_conversation_model.h"
#include "features/game/data/social/link_stone_models.h"
#include "features/home/presentation/kit/kit_services.h"

#include <QList>

#include <functional>
#include <optional>

class QWidget;

namespace ov {

class FramedDialog;

// The choice of direct conversation: the conversations that hold a message,
// the selected one marked; a tap closes the dialog, then picks.
struct DirectChatSelection {
    QList<DirectChatConversationModel> conversations;
    std::optional<QString> selectedId;
    std::function<void(const DirectChatConversationModel&)> onPick;
};
FramedDialog* buildDirectChatSelectionDialog(const KitServices& kit, const DirectChatSelection& selection);
// Its content alone, for a live refresh.
QWidget* buildDirectChatSelectionContent(const KitServices& kit, const DirectChatSelection& selection);

// The choice of link stone: every stone held, the selected one marked.
struct LinkStoneChatSelection {
    QList<LinkStoneModel> stones;
    std::optional<QString> selectedId;
    std::function<void(const LinkStoneModel&)> onPick;
};
FramedDialog* buildLinkStoneChatSelectionDialog(const KitServices& kit, const LinkStoneChatSelection& selection);
QWidget* buildLinkStoneChatSelectionContent(const KitServices& kit, const LinkStoneChatSelection& selection);

} // namespace ov
