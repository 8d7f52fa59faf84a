#include "features/game/application/chat_history.h"

#include <QHashFunctions>

#include <algorithm>
#include <bit>
#include <cstring>

namespace ov {

namespace {

constexpr qsizetype kFirstCapacity = 8;
constexpr qsizetype kFirstCharCapacity = 256;

std::uint32_t idHash(QStringView messageId)
{
    return static_cast<std::uint32_t>(qHash(messageId, 0));
}

// At most half full, so that a search ends after a probe or two.
std::size_t tableSizeFor(qsizetype capacity)
{
    return std::bit_ceil(static_cast<std::size_t>(std::max<qsizetype>(capacity, 1)) * 2);
}

} // namespace

ChatHistory::ProfileBox::ProfileBox(std::optional<ChatCharacterProfileModel>&& profile)
{
    if (profile)
        m_profile = std::make_unique<const ChatCharacterProfileModel>(std::move(*profile));
}

ChatHistory::ProfileBox::ProfileBox(const ProfileBox& other)
{
    if (other.m_profile)
        m_profile = std::make_unique<const ChatCharacterProfileModel>(*other.m_profile);
}

ChatHistory::ProfileBox& ChatHistory::ProfileBox::operator=(const ProfileBox& other)
{
    if (this != &other)
        *this = ProfileBox(other);
    return *this;
}

std::optional<ChatCharacterProfileModel> ChatHistory::ProfileBox::value() const
{
    if (!m_profile)
        return std::nullopt;
    return *m_profile;
}

ChatHistory::ChatHistory(std::initializer_list<ChatMessageModel> messages)
    : ChatHistory(QList<ChatMessageModel>(messages))
{
}

ChatHistory::ChatHistory(const QList<ChatMessageModel>& messages)
{
    rebuild(messages);
}

QList<ChatMessageModel> ChatHistory::toList() const
{
    QList<ChatMessageModel> list;
    list.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        list.append(at(i));
    return list;
}

bool ChatHistory::containsMessageId(const QString& messageId) const
{
    return d && d->findSlot(messageId, idHash(messageId));
}

bool ChatHistory::fileOnce(ChatMessageModel message)
{
    // A history that has not been read for a while is far from the
    // processor: what filing reads and writes is asked for at once, while
    // the id is hashed, rather than one read after another.
    if (const Data* held = d.data()) {
        __builtin_prefetch(held);
        if (held->count == kCapacity) {
            const auto* oldest = reinterpret_cast<const char*>(&held->slots[static_cast<std::size_t>(held->head)]);
            for (std::size_t offset = 0; offset < sizeof(Slot); offset += 64)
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
        // Older than the newest: laid out again with it in its place.
        const auto later = std::upper_bound(begin(), end(), message.occurredAt,
                                            [](Instant at, const ChatMessageModel& held) { return at < held.occurredAt; });
        if (later == begin() && data.count == kCapacity)
            return true;
        QList<ChatMessageModel> messages = toList();
        messages.insert(later - begin(), std::move(message));
        rebuild(messages);
        return true;
    }
    // The usual case: the newest so far, at the end.
    data.newestAt = message.occurredAt;
    if (data.count == kCapacity)
        data.dropOldest();
    else if (data.count == data.capacity())
        data.grow();
    data.append(std::move(message), hash);
    return true;
}

void ChatHistory::replaceEach(
    const std::function<std::optional<ChatMessageModel>(const ChatMessageModel&)>& replacement)
{
    QList<ChatMessageModel> messages;
    for (qsizetype i = 0; i < size(); ++i) {
        std::optional<ChatMessageModel> changed = replacement(at(i));
        if (!changed)
            continue;
        if (messages.isEmpty())
            messages = toList();
        messages[i] = std::move(*changed);
    }
    if (!messages.isEmpty())
        rebuild(messages);
}

ChatHistory::Data& ChatHistory::own()
{
    if (!d)
        d = new Data;
    else
        d.detach();
    return *d;
}

void ChatHistory::rebuild(const QList<ChatMessageModel>& messages)
{
    const qsizetype count = std::min(messages.size(), kCapacity);
    if (count == 0) {
        d.reset();
        return;
    }
    QExplicitlySharedDataPointer<Data> built(new Data);
    qsizetype capacity = kFirstCapacity;
    while (capacity < count)
        capacity = std::min(capacity * 2, kCapacity);
    built->slots.resize(static_cast<std::size_t>(capacity));
    qsizetype chars = 0;
    for (auto it = messages.cend() - count; it != messages.cend(); ++it)
        chars += it->messageId.size() + it->text.size();
    built->layOutTexts(std::max(chars + chars / 2, kFirstCharCapacity));
    built->reindex();
    for (auto it = messages.cend() - count; it != messages.cend(); ++it)
        built->append(ChatMessageModel(*it), idHash(it->messageId));
    built->newestAt = built->slots[built->physical(count - 1)].occurredAt;
    d = std::move(built);
}

ChatMessageModel ChatHistory::Data::message(std::size_t slot) const
{
    const Slot& held = slots[slot];
    const auto* texts = reinterpret_cast<const QChar*>(chars.data() + held.textAt);
    return ChatMessageModel{
        .messageId = QString(texts, held.idLength),
        .playerId = held.playerId,
        .displayName = held.displayName,
        .text = QString(texts + held.idLength, held.textLength),
        .occurredAt = held.occurredAt,
        .isSubLocation = held.isSubLocation,
        .characterImageId = held.characterImageId,
        .iconImageId = held.iconImageId,
        .iconBackgroundColor = held.iconBackgroundColor,
        .characterProfile = held.profile.value(),
        .channel = held.channel,
    };
}

QStringView ChatHistory::Data::idOf(const Slot& slot) const
{
    return QStringView(chars.data() + slot.textAt, slot.idLength);
}

void ChatHistory::Data::append(ChatMessageModel&& message, std::uint32_t hash)
{
    const std::size_t at = physical(count);
    Slot& slot = slots[at];
    slot.occurredAt = message.occurredAt;
    slot.playerId = std::move(message.playerId);
    slot.displayName = std::move(message.displayName);
    slot.characterImageId = std::move(message.characterImageId);
    slot.iconImageId = std::move(message.iconImageId);
    slot.iconBackgroundColor = std::move(message.iconBackgroundColor);
    slot.channel = std::move(message.channel);
    slot.profile = ProfileBox(std::move(message.characterProfile));
    slot.isSubLocation = message.isSubLocation;
    slot.idHash = hash;
    slot.idLength = static_cast<std::uint32_t>(message.messageId.size());
    slot.textLength = static_cast<std::uint32_t>(message.text.size());
    if (!placeTexts(slot, message)) {
        layOutTexts(std::max((charCount + slot.length()) * 2, kFirstCharCapacity));
        placeTexts(slot, message);
    }
    indexSlot(at);
    ++count;
}

// Where the ring has the message's texts in one piece: after the last
// message's, or at the start when the end is too short (those skipped
// count as held until the message goes).
bool ChatHistory::Data::placeTexts(Slot& slot, const ChatMessageModel& message)
{
    const qsizetype length = slot.length();
    const qsizetype end = charHead + charCount;
    qsizetype at = -1;
    qsizetype skipped = 0;
    if (end < charCapacity()) {
        if (length <= charCapacity() - end) {
            at = end;
        } else if (length <= charHead) {
            at = 0;
            skipped = charCapacity() - end;
        }
    } else if (length <= charHead - (end - charCapacity())) {
        at = end - charCapacity();
    }
    if (at < 0)
        return false;
    slot.textAt = at;
    slot.skipped = skipped;
    char16_t* texts = chars.data() + at;
    if (slot.idLength > 0)
        std::memcpy(texts, message.messageId.utf16(), slot.idLength * sizeof(char16_t));
    if (slot.textLength > 0)
        std::memcpy(texts + slot.idLength, message.text.utf16(), slot.textLength * sizeof(char16_t));
    charCount += skipped + length;
    return true;
}

void ChatHistory::Data::dropOldest()
{
    const auto slot = static_cast<std::size_t>(head);
    unindexSlot(slot);
    Slot& oldest = slots[slot];
    charCount -= oldest.skipped + oldest.length();
    charHead = oldest.textAt + oldest.length();
    oldest = Slot{};
    head = head + 1 == capacity() ? 0 : head + 1;
    --count;
    if (count == 0) {
        charHead = 0;
        charCount = 0;
    } else if (charCount * 4 < charCapacity() && charCapacity() > kFirstCharCapacity * 4) {
        // A long text gone leaves the ring far too large: it shrinks.
        layOutTexts(std::max(charCount * 2, kFirstCharCapacity));
    }
}

// The held texts, one after another from the start of a ring of
// `capacity` characters.
void ChatHistory::Data::layOutTexts(qsizetype capacity)
{
    std::vector<char16_t> laidOut(static_cast<std::size_t>(capacity));
    qsizetype at = 0;
    for (qsizetype i = 0; i < count; ++i) {
        Slot& slot = slots[physical(i)];
        std::copy_n(chars.data() + slot.textAt, slot.length(), laidOut.data() + at);
        slot.textAt = at;
        slot.skipped = 0;
        at += slot.length();
    }
    chars = std::move(laidOut);
    charHead = 0;
    charCount = at;
}

std::optional<std::size_t> ChatHistory::Data::findSlot(QStringView messageId, std::uint32_t hash) const
{
    if (table.empty())
        return std::nullopt;
    const std::size_t mask = table.size() - 1;
    for (std::size_t i = hash & mask; table[i].slot != 0; i = (i + 1) & mask) {
        if (table[i].hash != hash)
            continue;
        const std::size_t slot = table[i].slot - 1;
        if (idOf(slots[slot]) == messageId)
            return slot;
    }
    return std::nullopt;
}

void ChatHistory::Data::indexSlot(std::size_t slot)
{
    const std::size_t mask = table.size() - 1;
    const std::uint32_t hash = slots[slot].idHash;
    std::size_t i = hash & mask;
    while (table[i].slot != 0)
        i = (i + 1) & mask;
    table[i] = IdEntry{.hash = hash, .slot = static_cast<std::uint32_t>(slot + 1)};
}

void ChatHistory::Data::unindexSlot(std::size_t slot)
{
    const std::size_t mask = table.size() - 1;
    std::size_t hole = slots[slot].idHash & mask;
    while (table[hole].slot != slot + 1)
        hole = (hole + 1) & mask;
    // Entries after the hole that belong at or before it move up, so that
    // no search stops short at the emptied entry.
    for (std::size_t next = (hole + 1) & mask; table[next].slot != 0; next = (next + 1) & mask) {
        const std::size_t home = table[next].hash & mask;
        const bool staysBehind = hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
        if (!staysBehind) {
            table[hole] = table[next];
            hole = next;
        }
    }
    table[hole] = IdEntry{};
}

void ChatHistory::Data::reindex()
{
    table.assign(tableSizeFor(capacity()), IdEntry{});
    for (qsizetype i = 0; i < count; ++i)
        indexSlot(physical(i));
}

void ChatHistory::Data::grow()
{
    const qsizetype grown = std::min(std::max(capacity() * 2, kFirstCapacity), kCapacity);
    std::vector<Slot> laidOut(static_cast<std::size_t>(grown));
    for (qsizetype i = 0; i < count; ++i)
        laidOut[static_cast<std::size_t>(i)] = std::move(slots[physical(i)]);
    slots = std::move(laidOut);
    head = 0;
    reindex();
}

} // namespace ov
