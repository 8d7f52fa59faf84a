#pragma once

#include "features/game/application/chat_history.h"
#include "features/home/presentation/chat/chat_line.h"
#include "features/home/presentation/kit/kit_services.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace ov {

class KeyedListView;

// The chat's message list: the kit's keyed list of the conversation shown,
// newest at the top, 8 between lines and 8 below the last. Its rows are the
// conversation's messages read without making them; a line is laid out and
// made only when it comes into view, and its layout is kept by message for
// every list of the process (see ChatLineStore), so another conversation
// shown, this one shown again or a new page lays nothing out again. A
// reader of older lines keeps them
// where they are when messages arrive (the line at the top of the view holds
// its place); at the newest end the list shows each new line; another
// conversation starts at the top.
//
// It lives as a child of its list, which the pane lays out.
class ChatMessageList final : public QObject {
    Q_OBJECT

public:
    struct Rows {
        QString listKey;
        ChatHistory messages; // oldest first
        QString ownPlayerId;
        // Whether a message's face icon opens its sender's menu, and what
        // opens it.
        std::function<bool(const ChatMessageModel&)> hasMenu;
        std::function<void(const ChatMessageModel&)> openMenu;
    };

    explicit ChatMessageList(const KitServices& kit);

    KeyedListView* view() const { return m_view; }
    void setRows(Rows rows);
    const QString& listKey() const { return m_listKey; }
    // How many line layouts were made since the list was built.
    int layoutsMade() const { return m_layoutsMade; }
    int scrollOffset() const;

private:
    KitServices m_kit;
    KeyedListView* m_view = nullptr;
    QString m_listKey;
    Rows m_rows;
    int m_layoutsMade = 0;
};

} // namespace ov
