#pragma once

#include "features/game/application/game_client_types.h"
#include "features/game/data/chat/chat_message_model.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace ov {

class AnimationController;
class ChatInputField;
class ChatMessageList;
class ChatStampImageButton;
class ConnectionIndicator;
class DialogTabBar;
class HomeFeatureHost;
class OneLineText;
class RichImageButton;
struct DirectChatConversationModel;
struct LinkStoneModel;
struct TextEditingController;

// What the pane borrows from the page (the chat field's text, the rotation
// of its connection icon) and what it hands back to it (the page's other
// screens).
struct ChatPaneActions {
    TextEditingController* input = nullptr;
    AnimationController* rotation = nullptr;
    std::function<bool()> isCPDepleted;
    std::function<void()> showInventoryDialog;
    std::function<void()> showLocationMemberDialog;
    std::function<void()> showFriendDialog;
    std::function<bool(const ChatMessageModel&)> canOpenChatCharacterMenu;
    std::function<void(const ChatMessageModel&)> showChatCharacterMenu;
};

// The chat pane, its input and stamps, and the conversation choices. One feature of the home page: its fields and timers live here, its
// operations are members, and it reaches the page, the client and the kit
// through the state that owns it.
class ChatPane final : public QObject {
public:
    ChatPane(HomeFeatureHost& host, QObject* parent);
    ~ChatPane() override;

    // The page goes: timers stop and nothing runs any more.
    void dispose();

    // Builds the pane once; refreshChatPane brings it up to date in place.
    QWidget* buildChatPane(ChatPaneActions actions);
    void refreshChatPane();

    // The stamp picker: while the player may send, shows the stamps the bag
    // unlocks (following the bag while open) and sends the one picked, if
    // sending is still allowed then. The chat field is left as it is.
    void showChatStampDialog();
    // Sends the chat field's whole text; clears it only when it went out.
    void sendChatInput();
    // The choice of direct conversation and of link stone.
    void showDirectChatSelectionDialog();
    void showLinkStoneChatSelectionDialog();

private:
    bool isShown() const;
    // A conversation or stone picked in its choice.
    void selectDirectChat(const DirectChatConversationModel& conversation);
    void selectLinkStone(const LinkStoneModel& stone);
    void refreshTabs();
    void refreshChannelButton();
    QWidget* buildInputRow();

    HomeFeatureHost& m_host;
    ChatPaneActions m_actions;
    bool m_disposed = false;

    QPointer<QWidget> m_pane;
    QPointer<QWidget> m_tabsHolder;
    QPointer<DialogTabBar> m_tabs;
    std::optional<ChatChannel> m_tabsChannel;
    QPointer<OneLineText> m_title;
    QPointer<OneLineText> m_audience;
    QPointer<OneLineText> m_subLocation;
    QPointer<QWidget> m_exchangeRow;
    QPointer<ChatInputField> m_input;
    QPointer<ChatStampImageButton> m_stampButton;
    QPointer<ChatMessageList> m_messages;
    QPointer<QWidget> m_channelButtonHolder;
    QPointer<RichImageButton> m_channelButton;
    std::optional<ChatChannel> m_channelButtonChannel;
    QPointer<ConnectionIndicator> m_indicator;
};

} // namespace ov
