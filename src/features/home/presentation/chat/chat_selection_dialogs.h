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

class GameClient;

// The choice of direct conversation (a live dialog's model): the
// conversations that hold a message, the selected one marked.
struct DirectChatSelection {
    QList<DirectChatConversationModel> conversations;
    std::optional<QString> selectedId;
    friend bool operator==(const DirectChatSelection&, const DirectChatSelection&) = default;
};
DirectChatSelection directChatSelection(const GameClient& client);
// A tap closes the dialog, then picks.
FramedDialog* buildDirectChatSelectionDialog(const KitServices& kit, const DirectChatSelection& selection,
                                             std::function<void(const DirectChatConversationModel&)> onPick);

// The choice of link stone: every stone held, the selected one marked.
struct LinkStoneChatSelection {
    QList<LinkStoneModel> stones;
    std::optional<QString> selectedId;
    friend bool operator==(const LinkStoneChatSelection&, const LinkStoneChatSelection&) = default;
};
LinkStoneChatSelection linkStoneChatSelection(const GameClient& client);
FramedDialog* buildLinkStoneChatSelectionDialog(const KitServices& kit, const LinkStoneChatSelection& selection,
                                                std::function<void(const LinkStoneModel&)> onPick);

} // namespace ov
