#pragma once

#include "features/game/application/chat_history.h"
#include "features/game/application/game_client_types.h"
#include "features/game/data/chat/chat_message_model.h"
#include "features/home/presentation/page_layer.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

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

// The conversation's lines as the chat pane's list shows them. The client
// copies a history before it changes it, so the lines are the same while it
// still holds the very history last shown; reading the lines to compare
// them would cost what showing them does.
struct ChatLinesModel {
    QString listKey;
    ChatHistory messages;
    QString ownId;
    bool operator==(const ChatLinesModel& other) const;
};

// What the rest of the chat pane shows, around its lines and the member
// count.
struct ChatPaneModel {
    ChatChannel channel = ChatChannel::location;
    // Per tab, in the tabs' order.
    std::array<bool, 4> unread{};
    QString title;
    // The room's name, shown while the room's chat is.
    std::optional<QString> subLocation;
    bool exchangeOffer = false;
    QString hint;
    bool canSend = false;
    // The direct conversations have lines to switch between.
    bool directHistory = false;
    ConnectionStatus connection = ConnectionStatus::disconnected;
    bool blocked = false;

    bool operator==(const ChatPaneModel&) const = default;
};

// The chat pane, its input and stamps, and the conversation choices. One feature of the home page: its fields and timers live here, its
// operations are members, and it reaches the page, the client and the kit
// through its host (HomeFeatureHost).
class ChatPane final : public QObject {
public:
    ChatPane(HomeFeatureHost& host, QObject* parent);
    ~ChatPane() override;

    // The page goes: timers stop and nothing runs any more.
    void dispose();

    // Builds the pane once; refreshChatPane brings it up to date in place,
    // each of its layers (the pane, its lines, the member count) only when
    // what it shows changed. The chat field keeps its text in the page's
    // controller itself.
    QWidget* buildChatPane(ChatPaneActions actions);
    void refreshChatPane();
    // How often each layer was brought to a new value (tests count them).
    int paneRefreshes() const { return m_shownPane.changes(); }
    int linesRefreshes() const { return m_shownLines.changes(); }
    int memberCountRefreshes() const { return m_shownMemberCount.changes(); }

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
    ChatPaneModel paneModel() const;
    ChatLinesModel linesModel() const;
    void showPane(const ChatPaneModel& model);
    void showLines(const ChatLinesModel& model);
    void refreshTabs(const ChatPaneModel& model);
    void refreshChannelButton(const ChatPaneModel& model);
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
    ShownValue<ChatPaneModel> m_shownPane;
    ShownValue<ChatLinesModel> m_shownLines;
    ShownValue<int> m_shownMemberCount;
};

} // namespace ov
