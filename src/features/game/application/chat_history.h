#pragma once

#include "core/time/instant.h"
#include "features/game/data/chat/chat_message_model.h"

#include <QExplicitlySharedDataPointer>
#include <QList>
#include <QSharedData>
#include <QString>

#include <compare>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <vector>

namespace ov {

// One conversation's messages, oldest first, at most kCapacity of them.
// They sit in a ring: a message filed after the others takes the place of
// the oldest when the history is full, and none of the others moves. The
// message ids are indexed, so that a repeat is found without reading the
// history.
//
// A copy shares the messages with the original until one of the two
// changes; the shown list and the stored history are one history so.
class ChatHistory {
public:
    static constexpr qsizetype kCapacity = 500;

    ChatHistory() = default;
    ChatHistory(std::initializer_list<ChatMessageModel> messages);
    // The last kCapacity of `messages`, in their order.
    ChatHistory(const QList<ChatMessageModel>& messages); // NOLINT(google-explicit-constructor): a list is a history

    qsizetype size() const { return d ? d->count : 0; }
    bool isEmpty() const { return size() == 0; }
    const ChatMessageModel& at(qsizetype index) const { return d->slots[d->physical(index)]; }
    const ChatMessageModel& operator[](qsizetype index) const { return at(index); }
    const ChatMessageModel& first() const { return at(0); }
    const ChatMessageModel& last() const { return at(size() - 1); }
    const ChatMessageModel& constFirst() const { return first(); }
    const ChatMessageModel& constLast() const { return last(); }
    QList<ChatMessageModel> toList() const;
    bool containsMessageId(const QString& messageId) const;
    bool isSharedWith(const ChatHistory& other) const { return d && d == other.d; }

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = ChatMessageModel;
        using difference_type = qsizetype;
        using pointer = const ChatMessageModel*;
        using reference = const ChatMessageModel&;

        const_iterator() = default;
        const_iterator(const ChatHistory* history, qsizetype index) : m_history(history), m_index(index) {}

        reference operator*() const { return m_history->at(m_index); }
        pointer operator->() const { return &m_history->at(m_index); }
        reference operator[](difference_type offset) const { return m_history->at(m_index + offset); }
        const_iterator& operator++() { ++m_index; return *this; }
        const_iterator operator++(int) { const_iterator before = *this; ++m_index; return before; }
        const_iterator& operator--() { --m_index; return *this; }
        const_iterator operator--(int) { const_iterator before = *this; --m_index; return before; }
        const_iterator& operator+=(difference_type offset) { m_index += offset; return *this; }
        const_iterator& operator-=(difference_type offset) { m_index -= offset; return *this; }
        friend const_iterator operator+(const_iterator at, difference_type offset) { return at += offset; }
        friend const_iterator operator+(difference_type offset, const_iterator at) { return at += offset; }
        friend const_iterator operator-(const_iterator at, difference_type offset) { return at -= offset; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) { return a.m_index - b.m_index; }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.m_index == b.m_index; }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.m_index <=> b.m_index; }

    private:
        const ChatHistory* m_history = nullptr;
        qsizetype m_index = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    // Files a message after every message of the same time or earlier,
    // unless one with its id is held already (false, nothing changes). When
    // the history is full the oldest goes; a message older than all of a
    // full history is that one, and nothing changes either.
    bool fileOnce(ChatMessageModel message);
    // Every message for which `replacement` gives a new one is replaced by
    // it, in its place. A history in which nothing changes stays shared.
    void replaceEach(const std::function<std::optional<ChatMessageModel>(const ChatMessageModel&)>& replacement);

private:
    struct Data : QSharedData {
        // The ring: `count` messages from `head` on, wrapping at the end.
        // It grows by doubling up to kCapacity and never past it.
        std::vector<ChatMessageModel> slots;
        qsizetype head = 0;
        qsizetype count = 0;
        // Message ids by hash, open addressing: each entry is a slot + 1
        // (0: empty). slotHashes holds every slot's id hash.
        std::vector<std::uint32_t> table;
        std::vector<std::uint32_t> slotHashes;
        // The newest message's time, read without reaching for the message.
        Instant newestAt;

        qsizetype capacity() const { return static_cast<qsizetype>(slots.size()); }
        std::size_t physical(qsizetype index) const
        {
            const qsizetype at = head + index;
            return static_cast<std::size_t>(at < capacity() ? at : at - capacity());
        }
        std::optional<std::size_t> findSlot(const QString& messageId, std::uint32_t hash) const;
        void indexSlot(std::size_t slot);
        void unindexSlot(std::size_t slot);
        void reindex();
        void grow();
    };

    Data& own();
    void appendToFull(Data& data, ChatMessageModel message, std::uint32_t hash);
    void insertEarlier(Data& data, ChatMessageModel message);

    QExplicitlySharedDataPointer<Data> d;
};

} // namespace ov
