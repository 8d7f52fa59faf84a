#include "features/game/application/chat_history_store.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

std::int64_t lastMessageMs(const ChatHistory& messages)
{
    return messages.isEmpty() ? 0 : messages.occurredAt(messages.size() - 1).millisecondsSinceEpoch();
}

// Location and sub-location chat is never unread: it is the chat of where
// the player stands.
bool canBeUnread(const QString& key)
{
    return key.startsWith(u"friend:"_s) || key.startsWith(u"link_stone:"_s) || key.startsWith(u"direct:"_s);
}

} // namespace

ChatHistoryStore::ChatHistoryStore(qsizetype maxHistories) : m_maxHistories(std::max<qsizetype>(maxHistories, 1)) {}

const ChatHistory& ChatHistoryStore::value(const QString& key) const
{
    static const ChatHistory kNone;
    const auto found = m_histories.constFind(key);
    return found == m_histories.cend() ? kNone : found->messages;
}

std::optional<Instant> ChatHistoryStore::latestMessageAt(const QString& key) const
{
    const ChatHistory& messages = value(key);
    if (messages.isEmpty())
        return std::nullopt;
    return messages.occurredAt(messages.size() - 1);
}

void ChatHistoryStore::insert(const QString& key, ChatHistory messages)
{
    auto found = m_histories.find(key);
    if (found == m_histories.end())
        found = addHistory(key);
    found->messages = std::move(messages);
    reorder(*found);
}

void ChatHistoryStore::remove(const QString& key)
{
    const auto found = m_histories.constFind(key);
    if (found != m_histories.cend()) {
        m_evictionOrder.erase(found->order);
        m_histories.erase(found);
    }
    m_unreadKeys.remove(key);
}

void ChatHistoryStore::clear()
{
    m_histories.clear();
    m_evictionOrder.clear();
    m_unreadKeys.clear();
}

ChatHistoryStore::Filing ChatHistoryStore::file(const QString& key, ChatMessageModel message,
                                                const QString& shownKey)
{
    Filing filing;
    auto found = m_histories.find(key);
    if (found == m_histories.end())
        found = addHistory(key);
    if (!found->messages.fileOnce(std::move(message))) {
        if (key == shownKey)
            markRead(key);
        return filing;
    }
    reorder(*found);
    filing.added = true;
    filing.trimmed = trim(shownKey);
    filing.kept = !filing.trimmed || m_histories.contains(key);
    if (!filing.kept)
        return filing;
    if (key == shownKey)
        markRead(key);
    else if (canBeUnread(key))
        markUnread(key);
    return filing;
}

QHash<QString, ChatHistoryStore::History>::iterator ChatHistoryStore::addHistory(const QString& key)
{
    const Order::iterator order = m_evictionOrder.insert({0, key}).first;
    return m_histories.insert(key, History{.messages = {}, .order = order});
}

void ChatHistoryStore::reorder(History& history)
{
    const std::int64_t ms = lastMessageMs(history.messages);
    if (ms == history.order->first)
        return;
    // The entry moves without being made anew; a new message is usually the
    // newest of all, whose place the hint finds without a search.
    auto entry = m_evictionOrder.extract(history.order);
    entry.value().first = ms;
    history.order = m_evictionOrder.insert(m_evictionOrder.end(), std::move(entry));
}

bool ChatHistoryStore::trim(const QString& keptKey)
{
    if (m_histories.size() <= m_maxHistories)
        return false;
    auto candidate = m_evictionOrder.begin();
    while (m_histories.size() > m_maxHistories && candidate != m_evictionOrder.end()) {
        if (candidate->second == keptKey) {
            ++candidate;
            continue;
        }
        const QString key = candidate->second;
        candidate = m_evictionOrder.erase(candidate);
        m_histories.remove(key);
        m_unreadKeys.remove(key);
    }
    return true;
}

} // namespace ov
