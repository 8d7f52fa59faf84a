#pragma once

#include "core/time/instant.h"
#include "features/game/data/chat/chat_message_model.h"

#include <QExplicitlySharedDataPointer>
#include <QList>
#include <QSharedData>
#include <QString>

#include <array>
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
// A long session holds hundreds of full conversations that are rarely
// read, so filing into one must touch as little of it as it can: each
// message's own texts (its id and its text) sit in one character ring of
// the conversation instead of allocations of their own, and giving up the
// oldest message frees nothing but its place. A message is therefore read
// as a value, made when it is asked for.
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
    ChatMessageModel at(qsizetype index) const { return d->message(d->physical(index)); }
    ChatMessageModel operator[](qsizetype index) const { return at(index); }
    ChatMessageModel first() const { return at(0); }
    ChatMessageModel last() const { return at(size() - 1); }
    ChatMessageModel constFirst() const { return first(); }
    ChatMessageModel constLast() const { return last(); }
    // The time of one message, read without making the message.
    Instant occurredAt(qsizetype index) const { return d->slots[d->physical(index)].occurredAt; }
    QList<ChatMessageModel> toList() const;
    bool containsMessageId(const QString& messageId) const;
    bool isSharedWith(const ChatHistory& other) const { return d && d == other.d; }
    // The id of the message at `index`, read without making the message;
    // it lasts as long as this history is not changed.
    QStringView messageIdAt(qsizetype index) const { return d->idOf(d->slots[d->physical(index)]); }
    // Which filing of this process put the message at `index` here: the
    // same number in two histories is the very same message, filed once and
    // shared since, so a list that shows messages tells the ones that
    // changed without making a message.
    std::uint64_t filingAt(qsizetype index) const { return d->slots[d->physical(index)].filing; }

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = ChatMessageModel;
        using difference_type = qsizetype;
        using reference = ChatMessageModel;
        // `->` on a message made for the purpose.
        class pointer {
        public:
            explicit pointer(ChatMessageModel message) : m_message(std::move(message)) {}
            const ChatMessageModel* operator->() const { return &m_message; }

        private:
            ChatMessageModel m_message;
        };

        const_iterator() = default;
        const_iterator(const ChatHistory* history, qsizetype index) : m_history(history), m_index(index) {}

        reference operator*() const { return m_history->at(m_index); }
        pointer operator->() const { return pointer(m_history->at(m_index)); }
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
    // Who sent a message, as its messages carry it. A conversation has few
    // senders, so its messages name one of its records instead of holding
    // the six texts each: a message is then small, and giving up the oldest
    // touches no text's reference count.
    struct Sender {
        QString playerId{};
        QString displayName{};
        QString characterImageId{};
        QString iconImageId{};
        QString iconBackgroundColor{};
        QString channel{};
        std::uint32_t uses = 0; // messages that name it; 0: a free record

        bool sentAs(const ChatMessageModel& message) const;
    };

    // A message without its own texts, which are in the character ring:
    // the id from `textAt`, the text right after it. It holds nothing that
    // must be let go of, so that giving up a history frees its slots whole.
    struct Slot {
        Instant occurredAt{};
        qsizetype textAt = 0;
        // Characters the ring left unused before this message's texts,
        // because they did not fit at its end (fewer than its own).
        std::uint32_t skipped = 0;
        std::uint32_t idLength = 0;
        std::uint32_t textLength = 0;
        std::uint32_t sender = 0;
        // A profile is on few messages: its place in `profiles` + 1, 0 for
        // none.
        std::uint32_t profile = 0;
        bool isSubLocation = false;
        // Which filing of this process put it here: a copy of the history
        // keeps it, any other filing has another.
        std::uint64_t filing = 0;

        qsizetype length() const { return qsizetype(idLength) + qsizetype(textLength); }
    };

    // An id table entry: the id's hash and the message's number (0: an
    // empty entry). Messages are numbered as they are appended; an entry
    // whose number is below the oldest held message's is left over from a
    // message given up, and is taken again by a later insert. Giving up a
    // message therefore does not reach into the table.
    struct IdEntry {
        std::uint32_t hash = 0;
        std::uint32_t number = 0;
    };

    // What filing reads of a history is in its first lines, which it asks
    // for at once.
    struct Data : QSharedData {
        // The number of the message at `head`; the next one appended is
        // firstNumber + count.
        std::uint32_t firstNumber = 1;
        // The ring: `count` messages from `head` on, wrapping at the end.
        // It grows by doubling up to kCapacity and never past it.
        std::vector<Slot> slots;
        qsizetype head = 0;
        qsizetype count = 0;
        // The newest message's time, read without reaching for the message.
        Instant newestAt;
        // The texts of the messages in ring order: `charCount` characters
        // (those skipped included) from `charHead` on, wrapping at the end.
        qsizetype charHead = 0;
        std::vector<char16_t> chars;
        qsizetype charCount = 0;
        std::vector<IdEntry> table;
        qsizetype tableUsed = 0; // entries not empty, left over ones included
        std::vector<Sender> senders;
        // The senders of the latest messages, most recent first, tried
        // before a new record is made.
        static constexpr std::uint32_t kRecentSenders = 8;
        std::array<std::uint32_t, kRecentSenders> recentSenders{};
        std::uint32_t recentCount = 0;
        std::vector<std::uint32_t> freeSenders;
        std::vector<ChatCharacterProfileModel> profiles;
        std::vector<std::uint32_t> freeProfiles;

        qsizetype capacity() const { return static_cast<qsizetype>(slots.size()); }
        qsizetype charCapacity() const { return static_cast<qsizetype>(chars.size()); }
        std::size_t physical(qsizetype index) const
        {
            const qsizetype at = head + index;
            return static_cast<std::size_t>(at < capacity() ? at : at - capacity());
        }
        ChatMessageModel message(std::size_t slot) const;
        QStringView idOf(const Slot& slot) const;
        void prefetchForAppend(std::uint32_t hash, qsizetype length) const;
        std::optional<std::size_t> findSlot(QStringView messageId, std::uint32_t hash) const;
        std::optional<std::uint32_t> findSender(const ChatMessageModel& message) const;
        std::uint32_t addSender(ChatMessageModel& message);
        std::uint32_t useSender(std::uint32_t sender);
        void releaseSender(std::uint32_t sender);
        std::uint32_t addProfile(std::optional<ChatCharacterProfileModel>& profile);
        void releaseProfile(std::uint32_t profile);
        void append(ChatMessageModel& message, std::uint32_t hash, QStringView id, QStringView text,
                    std::uint32_t sender);
        void dropOldest();
        bool placeTexts(Slot& slot, QStringView id, QStringView text);
        void layOutTexts(qsizetype capacity);
        void index(std::uint32_t hash, std::uint32_t number);
        void retable(std::size_t size, std::uint32_t first);
        void grow();
    };

    // Texts up to this length (id and text together) are copied aside while
    // a message is filed.
    static constexpr qsizetype kCopiedTextLength = 256;
    static constexpr qsizetype kPrefetchedTextBytes = 256;

    bool fileNewest(ChatMessageModel& message, std::uint32_t hash);
    static void forgetSender(ChatMessageModel& message);
    Data& own();
    void rebuild(const QList<ChatMessageModel>& messages);

    QExplicitlySharedDataPointer<Data> d;
};

} // namespace ov
