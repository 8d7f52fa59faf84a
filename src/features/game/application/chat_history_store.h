#pragma once

#include "core/time/instant.h"
#include "features/game/application/chat_history.h"
#include "features/game/data/chat/chat_message_model.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <set>
#include <utility>

namespace ov {

// The chat of one session: every conversation's messages under its key
// ("location:…", "sublocation:…", "friend:…", "link_stone:…", "direct:…"),
// oldest first, the conversations with messages the player has not seen,
// and the order in which conversations are given up when there are too
// many.
//
// A history is handed out by reference and whoever keeps a copy (the shown
// list, a screen) shares it: a change never reaches a holder, yet filing
// into a history that nobody else holds changes it in place, moving no
// other message. The eviction order is kept as messages arrive, so filing
// never sorts the keys.
class ChatHistoryStore {
public:
    static constexpr qsizetype kMaxMessagesPerHistory = ChatHistory::kCapacity;
    static constexpr qsizetype kMaxHistories = 500;

    // The session keeps kMaxHistories; a smaller limit lets a measurement
    // give up conversations with only a few of them.
    explicit ChatHistoryStore(qsizetype maxHistories = kMaxHistories);
    // Each history knows its place in the eviction order, which a copy
    // would not share.
    ChatHistoryStore(const ChatHistoryStore&) = delete;
    ChatHistoryStore& operator=(const ChatHistoryStore&) = delete;

    // The history under the key; an empty one when there is none.
    const ChatHistory& value(const QString& key) const;
    bool contains(const QString& key) const { return m_histories.contains(key); }
    qsizetype size() const { return m_histories.size(); }
    bool isEmpty() const { return m_histories.isEmpty(); }
    QStringList keys() const { return m_histories.keys(); }
    // The time of the history's last message; none when it has none.
    std::optional<Instant> latestMessageAt(const QString& key) const;

    // Replaces a history whole (an empty one keeps the key). Gives up no
    // other conversation.
    void insert(const QString& key, ChatHistory messages);
    // Drops the history and its unread mark.
    void remove(const QString& key);
    // Drops every history and every unread mark.
    void clear();

    const QSet<QString>& unreadKeys() const { return m_unreadKeys; }
    bool isUnread(const QString& key) const { return m_unreadKeys.contains(key); }
    void markRead(const QString& key) { m_unreadKeys.remove(key); }
    void markUnread(const QString& key) { m_unreadKeys.insert(key); }

    struct Filing {
        bool added = false; // false: its id was filed already
        bool trimmed = false; // conversations were given up
        bool kept = true; // its own conversation was not one of them
    };
    // Files one incoming message under its conversation, in time order after
    // the messages of the same time. A repeated message id is ignored. Keeps
    // the newest messages of a conversation and gives up the conversations
    // whose last message is oldest (one without messages first), never
    // `shownKey`. The shown conversation is read; another friend, link stone
    // or direct conversation becomes unread.
    Filing file(const QString& key, ChatMessageModel message, const QString& shownKey);

private:
    // The first to give up first: oldest last message in whole milliseconds,
    // equal times by key, the greater first.
    struct EvictionOrder {
        bool operator()(const std::pair<std::int64_t, QString>& a, const std::pair<std::int64_t, QString>& b) const
        {
            return a.first != b.first ? a.first < b.first : b.second < a.second;
        }
    };
    using Order = std::set<std::pair<std::int64_t, QString>, EvictionOrder>;
    struct History {
        ChatHistory messages;
        // Its entry in m_evictionOrder, which holds its last message's time:
        // moving it needs no search through the order.
        Order::iterator order;
    };

    QHash<QString, History>::iterator addHistory(const QString& key);
    void reorder(History& history);
    bool trim(const QString& keptKey);

    qsizetype m_maxHistories;
    QHash<QString, History> m_histories;
    Order m_evictionOrder;
    QSet<QString> m_unreadKeys;
};

} // namespace ov
