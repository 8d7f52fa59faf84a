#include "features/game/application/chat_history.h"

#include <QHashFunctions>

#include <algorithm>
#include <bit>

namespace ov {

namespace {

constexpr qsizetype kFirstCapacity = 8;

std::uint32_t idHash(const QString& messageId)
{
    return static_cast<std::uint32_t>(qHash(QStringView(messageId), 0));
}

// At most half full, so that a search ends after a probe or two.
std::size_t tableSizeFor(qsizetype capacity)
{
    return std::bit_ceil(static_cast<std::size_t>(std::max<qsizetype>(capacity, 1)) * 2);
}

} // namespace

ChatHistory::ChatHistory(std::initializer_list<ChatMessageModel> messages)
    : ChatHistory(QList<ChatMessageModel>(messages))
{
}

ChatHistory::ChatHistory(const QList<ChatMessageModel>& messages)
{
    const qsizetype count = std::min(messages.size(), kCapacity);
    if (count == 0)
        return;
    d = new Data;
    d->slots.assign(messages.cend() - count, messages.cend());
    d->count = count;
    d->reindex();
}

QList<ChatMessageModel> ChatHistory::toList() const
{
    QList<ChatMessageModel> list;
    list.reserve(size());
    for (const ChatMessageModel& message : *this)
        list.append(message);
    return list;
}

bool ChatHistory::containsMessageId(const QString& messageId) const
{
    return d && d->findSlot(messageId, idHash(messageId));
}

bool ChatHistory::fileOnce(ChatMessageModel message)
{
    // A history that has not been read for a while is far from the
    // processor: what filing reads is asked for at once, while the id is
    // hashed, rather than one read after another.
    if (const Data* held = d.data()) {
        __builtin_prefetch(held);
        if (held->count == kCapacity) {
            const auto* oldest = reinterpret_cast<const char*>(&held->slots[static_cast<std::size_t>(held->head)]);
            for (std::size_t offset = 0; offset < sizeof(ChatMessageModel); offset += 64)
                __builtin_prefetch(oldest + offset, 1);
        }
    }
    const std::uint32_t hash = idHash(message.messageId);
    if (d) {
        if (!d->table.empty())
            __builtin_prefetch(d->table.data() + (hash & (d->table.size() - 1)));
        if (d->findSlot(message.messageId, hash))
            return false;
    }
    Data& data = own();
    if (data.count > 0 && message.occurredAt < data.newestAt) {
        insertEarlier(data, std::move(message));
        return true;
    }
    // The usual case: the newest so far, at the end.
    data.newestAt = message.occurredAt;
    if (data.count == kCapacity) {
        appendToFull(data, std::move(message), hash);
        return true;
    }
    if (data.count == data.capacity())
        data.grow();
    const std::size_t slot = data.physical(data.count);
    data.slotHashes[slot] = hash;
    data.slots[slot] = std::move(message);
    data.indexSlot(slot);
    ++data.count;
    return true;
}

// Older than the newest: the ring is laid out again with it in place.
void ChatHistory::insertEarlier(Data& data, ChatMessageModel message)
{
    const auto later = std::upper_bound(begin(), end(), message.occurredAt,
                                        [](Instant at, const ChatMessageModel& held) { return at < held.occurredAt; });
    const qsizetype position = later - begin();
    if (position == 0 && data.count == kCapacity)
        return;
    std::vector<ChatMessageModel> ordered;
    ordered.reserve(static_cast<std::size_t>(data.count) + 1);
    for (qsizetype i = 0; i < data.count; ++i)
        ordered.push_back(std::move(data.slots[data.physical(i)]));
    ordered.insert(ordered.begin() + position, std::move(message));
    if (static_cast<qsizetype>(ordered.size()) > kCapacity)
        ordered.erase(ordered.begin());
    const auto count = static_cast<qsizetype>(ordered.size());
    qsizetype capacity = data.capacity();
    if (count > capacity)
        capacity = std::min(std::max(capacity * 2, kFirstCapacity), kCapacity);
    ordered.resize(static_cast<std::size_t>(capacity));
    data.slots = std::move(ordered);
    data.head = 0;
    data.count = count;
    data.reindex();
}

void ChatHistory::replaceEach(
    const std::function<std::optional<ChatMessageModel>(const ChatMessageModel&)>& replacement)
{
    bool idsChanged = false;
    for (qsizetype i = 0; i < size(); ++i) {
        std::optional<ChatMessageModel> changed = replacement(at(i));
        if (!changed)
            continue;
        Data& data = own();
        ChatMessageModel& held = data.slots[data.physical(i)];
        idsChanged = idsChanged || held.messageId != changed->messageId;
        held = std::move(*changed);
    }
    if (idsChanged)
        d->reindex();
    else if (d && d->count > 0)
        d->newestAt = d->slots[d->physical(d->count - 1)].occurredAt;
}

ChatHistory::Data& ChatHistory::own()
{
    if (!d)
        d = new Data;
    else
        d.detach();
    return *d;
}

void ChatHistory::appendToFull(Data& data, ChatMessageModel message, std::uint32_t hash)
{
    const auto slot = static_cast<std::size_t>(data.head);
    data.unindexSlot(slot);
    data.slotHashes[slot] = hash;
    data.slots[slot] = std::move(message);
    data.indexSlot(slot);
    data.head = data.head + 1 == data.capacity() ? 0 : data.head + 1;
}

std::optional<std::size_t> ChatHistory::Data::findSlot(const QString& messageId, std::uint32_t hash) const
{
    if (table.empty())
        return std::nullopt;
    const std::size_t mask = table.size() - 1;
    for (std::size_t i = hash & mask; table[i] != 0; i = (i + 1) & mask) {
        const std::size_t slot = table[i] - 1;
        if (slotHashes[slot] == hash && slots[slot].messageId == messageId)
            return slot;
    }
    return std::nullopt;
}

void ChatHistory::Data::indexSlot(std::size_t slot)
{
    const std::size_t mask = table.size() - 1;
    std::size_t i = slotHashes[slot] & mask;
    while (table[i] != 0)
        i = (i + 1) & mask;
    table[i] = static_cast<std::uint32_t>(slot + 1);
}

void ChatHistory::Data::unindexSlot(std::size_t slot)
{
    const std::size_t mask = table.size() - 1;
    std::size_t hole = slotHashes[slot] & mask;
    while (table[hole] != slot + 1)
        hole = (hole + 1) & mask;
    // Entries after the hole that belong at or before it move up, so that
    // no search stops short at the emptied entry.
    for (std::size_t next = (hole + 1) & mask; table[next] != 0; next = (next + 1) & mask) {
        const std::size_t home = slotHashes[table[next] - 1] & mask;
        const bool staysBehind = hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
        if (!staysBehind) {
            table[hole] = table[next];
            hole = next;
        }
    }
    table[hole] = 0;
}

void ChatHistory::Data::reindex()
{
    newestAt = count > 0 ? slots[physical(count - 1)].occurredAt : Instant();
    slotHashes.assign(slots.size(), 0);
    table.assign(tableSizeFor(capacity()), 0);
    for (qsizetype i = 0; i < count; ++i) {
        const std::size_t slot = physical(i);
        slotHashes[slot] = idHash(slots[slot].messageId);
        indexSlot(slot);
    }
}

void ChatHistory::Data::grow()
{
    const qsizetype grown = std::min(std::max(capacity() * 2, kFirstCapacity), kCapacity);
    std::vector<ChatMessageModel> laidOut;
    laidOut.reserve(static_cast<std::size_t>(grown));
    for (qsizetype i = 0; i < count; ++i)
        laidOut.push_back(std::move(slots[physical(i)]));
    laidOut.resize(static_cast<std::size_t>(grown));
    slots = std::move(laidOut);
    head = 0;
    reindex();
}

} // namespace ov
