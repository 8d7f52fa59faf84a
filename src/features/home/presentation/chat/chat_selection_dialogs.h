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

// What the choice of direct conversation shows: the conversations that
// hold a message, the selected one marked.
struct DirectChatSelectionDialogModel {
    QList<DirectChatConversationModel> conversations;
    std::optional<QString> selectedId;
    friend bool operator==(const DirectChatSelectionDialogModel&, const DirectChatSelectionDialogModel&) = default;
};

// The model as `client` sees it now.
DirectChatSelectionDialogModel directChatSelectionDialogModel(const GameClient& client);

// What the choice hands back: the conversation picked.
struct DirectChatSelectionDialogActions {
    std::function<void(const DirectChatConversationModel&)> pick;
};

// "個別チャットを切り替え": a card a conversation; a tap closes the dialog,
// then picks.
class DirectChatSelectionDialog {
public:
    DirectChatSelectionDialog(const KitServices& kit, DirectChatSelectionDialogModel model,
                              DirectChatSelectionDialogActions actions);

    FramedDialog* build() const;

private:
    KitServices m_kit;
    DirectChatSelectionDialogModel m_model;
    DirectChatSelectionDialogActions m_actions;
};

// What the choice of link stone shows: every stone held, the selected one
// marked.
struct LinkStoneChatSelectionDialogModel {
    QList<LinkStoneModel> stones;
    std::optional<QString> selectedId;
    friend bool operator==(const LinkStoneChatSelectionDialogModel&, const LinkStoneChatSelectionDialogModel&) = default;
};

// The model as `client` sees it now.
LinkStoneChatSelectionDialogModel linkStoneChatSelectionDialogModel(const GameClient& client);

// What the choice hands back: the stone picked.
struct LinkStoneChatSelectionDialogActions {
    std::function<void(const LinkStoneModel&)> pick;
};

// "リンクストーンを選択": a card a stone; a tap closes the dialog, then picks.
class LinkStoneChatSelectionDialog {
public:
    LinkStoneChatSelectionDialog(const KitServices& kit, LinkStoneChatSelectionDialogModel model,
                                 LinkStoneChatSelectionDialogActions actions);

    FramedDialog* build() const;

private:
    KitServices m_kit;
    LinkStoneChatSelectionDialogModel m_model;
    LinkStoneChatSelectionDialogActions m_actions;
};

} // namespace ov
