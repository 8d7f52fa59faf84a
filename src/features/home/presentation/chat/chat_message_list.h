#pragma once

#include "features/game/application/chat_history.h"
#include "features/home/presentation/chat/chat_line.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QPointer>

#include <functional>
#include <memory>

class QLabel;

namespace ov {

// The chat's message list, newest at the top, 8 between lines and 8 below
// the last. Each message is read and laid out once per width (a cached
// layout keyed by its id); only the lines in view exist as widgets, made
// as they scroll in and dropped as they leave. A reader of older lines
// keeps them where they are when messages arrive (the line at the top of the
// view holds its place); at the newest end the list shows each new line;
// another conversation starts at the top.
class ChatMessageList final : public QAbstractScrollArea {
    Q_OBJECT

public:
    struct Rows {
        QString listKey;
        ChatHistory messages; // oldest first
        std::function<bool(const ChatMessageModel&)> isOwn;
        // The face icon's action for a message; none leaves it inert.
        std::function<std::function<void()>(const ChatMessageModel&)> actionFor;
    };

    explicit ChatMessageList(const KitServices& kit, QWidget* parent = nullptr);

    void setRows(Rows rows);
    const QString& listKey() const { return m_listKey; }
    // How many line layouts were made since the list was built.
    int layoutsMade() const { return m_layoutsMade; }
    int scrollOffset() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Entry {
        ChatLineModel model;
        std::shared_ptr<const ChatLineLayout> layout;
    };
    const Entry& entryFor(const ChatMessageModel& message);
    void relayout();
    void placeLines();

    KitServices m_kit;
    Rows m_rows;
    QString m_listKey;
    QHash<QString, Entry> m_entries;
    QList<int> m_tops; // of entry i, newest first
    QStringList m_rowIds; // the message of entry i
    int m_contentHeight = 0;
    int m_width = -1;
    int m_layoutsMade = 0;
    QHash<QString, QPointer<ChatLine>> m_shown;
    QLabel* m_empty = nullptr;
};

} // namespace ov
