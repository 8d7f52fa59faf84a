/*
 * Keeps a bounded conversation in one shared block: fixed-size slots in a ring, ids and texts in a
 * character ring, sender and profile records named by index, and a hash table from id to message
 * number. A message at least as new as the newest is appended in place, after the block is
 * detached from other copies and room is made by growing or by dropping the oldest. An older
 * message, a replacement or a whole list has the block built anew. A message's number minus the
 * first number is its index in the ring, which ties the table to the slots. Appending does not
 * look for repeated ids, so filing must do so first.
 */
#include "features/game/application/chat_history.h"

#include <QHashFunctions>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <utility>

namespace ov {

namespace {

constexpr qsizetype kFirstCapacity = 8;
constexpr qsizetype kFirstCharCapacity = 256;

// The seed is fixed because hashes are stored in the table and compared with ones made later.
std::uint32_t idHash(QStringView messageId)
{
    return static_cast<std::uint32_t>(qHash(messageId, 0));
}

// Four entries a message: with the entries left over from messages given
// up, a search still ends after a probe or two, and the table is made
// again only every few hundred messages.
std::size_t tableSizeFor(qsizetype capacity)
{
    // A power of two, so that a mask can replace the modulo when probing: 8 messages get 32
    // entries, 500 get 2048.
    return std::bit_ceil(static_cast<std::size_t>(std::max<qsizetype>(capacity, 1)) * 4);
}

} // namespace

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
    // Only hints to the processor, one for each 64 bytes of the header; they change nothing in the
    // history.
    if (const Data* held = d.data()) {
        const auto* header = reinterpret_cast<const char*>(held);
        for (std::size_t offset = 0; offset < sizeof(Data); offset += 64)
            __builtin_prefetch(header + offset);
    }
    // Taken first, because filing may let go of the id text before it needs the hash.
    const std::uint32_t hash = idHash(message.messageId);
    // A message of the same time as the newest counts as newest too, so equal times keep the order
    // of filing.
    if (!d || d->count == 0 || message.occurredAt >= d->newestAt)
        return fileNewest(message, hash);
    if (d->findSlot(message.messageId, hash))
        return false;
    // Older than the newest: laid out again with it in its place.
    const auto later = std::upper_bound(begin(), end(), message.occurredAt,
                                        [](Instant at, const ChatMessageModel& held) { return at < held.occurredAt; });
    // The message would itself be the oldest and go at once. It still counts as filed: false is
    // only for a repeat.
    if (later == begin() && d->count == kCapacity)
        return true;
    // With 500 held, the list grows to 501 and rebuild keeps the last 500, so the oldest drops out
    // by itself.
    QList<ChatMessageModel> messages = toList();
    messages.insert(later - begin(), std::move(message));
    rebuild(messages);
    return true;
}

// A history that has not been read for a while is far from the processor.
// What filing will read and write there is asked for first; the message's
// own texts, whose reference counts are atomic, are let go of before the
// history's memory is touched, so that letting go does not wait for it.
bool ChatHistory::fileNewest(ChatMessageModel& message, std::uint32_t hash)
{
    // Measured before the texts may be emptied below.
    const qsizetype length = message.messageId.size() + message.text.size();
    if (d)
        d->prefetchForAppend(hash, length);
    const std::optional<std::uint32_t> sender = d ? d->findSender(message) : std::nullopt;
    // Only when a record already has the same six texts; otherwise addSender still needs them to
    // fill a new one.
    if (sender)
        forgetSender(message);
    std::array<char16_t, kCopiedTextLength> copied;
    QStringView id = message.messageId;
    QStringView text = message.text;
    // Id and text go one after the other into the buffer, and the views are turned to it before
    // the strings are emptied. Longer texts are not copied: their views keep pointing into the
    // message, which must then stay untouched until append has read them.
    if (length <= kCopiedTextLength) {
        std::copy(id.utf16(), id.utf16() + id.size(), copied.data());
        std::copy(text.utf16(), text.utf16() + text.size(), copied.data() + id.size());
        id = QStringView(copied.data(), id.size());
        text = QStringView(copied.data() + id.size(), text.size());
        message.messageId = QString();
        message.text = QString();
    }
    // Looked up before own(), so that a repeat does not detach a shared history.
    if (d && d->findSlot(id, hash))
        return false;
    Data& data = own();
    data.newestAt = message.occurredAt;
    // The use is counted before the oldest message is dropped. If that message were the sender's
    // only one, dropping it first would free the very record chosen here.
    const std::uint32_t held = sender ? data.useSender(*sender) : data.addSender(message);
    // A new block has capacity 0 and so comes to grow(), which gives it its first slots and its id
    // table; append needs both.
    if (data.count == kCapacity)
        data.dropOldest();
    else if (data.count == data.capacity())
        data.grow();
    data.append(message, hash, id, text, held);
    return true;
}

void ChatHistory::forgetSender(ChatMessageModel& message)
{
    message.playerId = QString();
    message.displayName = QString();
    message.characterImageId = QString();
    message.iconImageId = QString();
    message.iconBackgroundColor = QString();
    message.channel = QString();
}

void ChatHistory::replaceEach(
    const std::function<std::optional<ChatMessageModel>(const ChatMessageModel&)>& replacement)
{
    QList<ChatMessageModel> messages;
    for (qsizetype i = 0; i < size(); ++i) {
        std::optional<ChatMessageModel> changed = replacement(at(i));
        if (!changed)
            continue;
        // The list is made at the first change only. It has the order of the history, so the same
        // index fits both.
        if (messages.isEmpty())
            messages = toList();
        messages[i] = std::move(*changed);
    }
    // An empty list means nothing changed, and the block stays shared. Otherwise every message is
    // appended anew and gets a new filing number, also those that were not replaced.
    if (!messages.isEmpty())
        rebuild(messages);
}

ChatHistory::Data& ChatHistory::own()
{
    // detach() copies the block only while another history shares it, so each change must go
    // through here before it writes.
    if (!d)
        d = new Data;
    else
        d.detach();
    return *d;
}

// Builds a fresh block beside the old one and swaps it in at the end, so other histories sharing
// the old one see no change. Repeated ids in the list are all kept, and the order is taken as
// given.
void ChatHistory::rebuild(const QList<ChatMessageModel>& messages)
{
    const qsizetype count = std::min(messages.size(), kCapacity);
    if (count == 0) {
        d.reset();
        return;
    }
    QExplicitlySharedDataPointer<Data> built(new Data);
    qsizetype capacity = kFirstCapacity;
    // Follows the steps of grow(): 300 messages lead from 8 by doubling to 256 and then to 500, as
    // 512 is over the limit.
    while (capacity < count)
        capacity = std::min(capacity * 2, kCapacity);
    built->slots.resize(static_cast<std::size_t>(capacity));
    qsizetype chars = 0;
    for (auto it = messages.cend() - count; it != messages.cend(); ++it)
        chars += it->messageId.size() + it->text.size();
    // The total is known beforehand, so the appends below never have to lay the texts out again;
    // the extra half is room for later messages.
    built->layOutTexts(std::max(chars + chars / 2, kFirstCharCapacity));
    // index() masks with the table's size, so the table must exist before the first append.
    built->table.assign(tableSizeFor(capacity), IdEntry{});
    for (auto it = messages.cend() - count; it != messages.cend(); ++it) {
        // A copy, because adding a sender or a profile moves texts out of it; id and text are
        // still read from the list.
        ChatMessageModel message = *it;
        const std::optional<std::uint32_t> sender = built->findSender(message);
        const std::uint32_t held = sender ? built->useSender(*sender) : built->addSender(message);
        built->append(message, idHash(it->messageId), it->messageId, it->text, held);
    }
    // append does not keep newestAt, so it is set here from the last message.
    built->newestAt = built->slots[built->physical(count - 1)].occurredAt;
    d = std::move(built);
}

ChatMessageModel ChatHistory::Data::message(std::size_t slot) const
{
    // `slot` is a place in the ring, as physical() gives it, not an index from the oldest. Id and
    // text are copied into new strings, while the sender's texts are shared with its record.
    const Slot& held = slots[slot];
    const Sender& sender = senders[held.sender];
    const auto* texts = reinterpret_cast<const QChar*>(chars.data() + held.textAt);
    return ChatMessageModel{
        .messageId = QString(texts, held.idLength),
        .playerId = sender.playerId,
        .displayName = sender.displayName,
        .text = QString(texts + held.idLength, held.textLength),
        .occurredAt = held.occurredAt,
        .isSubLocation = held.isSubLocation,
        .characterImageId = sender.characterImageId,
        .iconImageId = sender.iconImageId,
        .iconBackgroundColor = sender.iconBackgroundColor,
        .characterProfile = held.profile == 0 ? std::nullopt : std::optional(profiles[held.profile - 1]),
        .channel = sender.channel,
    };
}

QStringView ChatHistory::Data::idOf(const Slot& slot) const
{
    return QStringView(chars.data() + slot.textAt, slot.idLength);
}

void ChatHistory::Data::prefetchForAppend(std::uint32_t hash, qsizetype length) const
{
    if (!table.empty())
        __builtin_prefetch(table.data() + (hash & (table.size() - 1)));
    // In a full history the oldest message's slot is the one written next. Both its ends are asked
    // for, as it may lie across two cache lines.
    if (count == kCapacity) {
        const auto* oldest = reinterpret_cast<const char*>(slots.data() + head);
        __builtin_prefetch(oldest, 1);
        __builtin_prefetch(oldest + sizeof(Slot) - 1, 1);
    }
    const qsizetype end = charHead + charCount;
    // The place right after the last text, wrapped. If the texts do not fit there they go
    // elsewhere, and only the hint is wasted.
    const qsizetype at = end < charCapacity() ? end : end - charCapacity();
    if (at < charCapacity()) {
        const auto* texts = reinterpret_cast<const char*>(chars.data() + at);
        const qsizetype bytes = std::min(length, charCapacity() - at) * qsizetype(sizeof(char16_t));
        for (qsizetype offset = 0; offset < bytes && offset < kPrefetchedTextBytes; offset += 64)
            __builtin_prefetch(texts + offset, 1);
    }
}

bool ChatHistory::Sender::sentAs(const ChatMessageModel& message) const
{
    // Texts from one sender are usually the same shared texts.
    const auto same = [](const QString& a, const QString& b) {
        return a.size() == b.size() && (a.constData() == b.constData() || a == b);
    };
    // All six texts must agree: a player whose name or icon changed gets a new record, and earlier
    // messages keep what they were sent with.
    return same(playerId, message.playerId) && same(displayName, message.displayName)
           && same(characterImageId, message.characterImageId) && same(iconImageId, message.iconImageId)
           && same(iconBackgroundColor, message.iconBackgroundColor) && same(channel, message.channel);
}

// Looks only through the few latest senders. One that fell off that list gets a second record, so
// two records may hold equal texts.
std::optional<std::uint32_t> ChatHistory::Data::findSender(const ChatMessageModel& message) const
{
    for (std::uint32_t i = 0; i < recentCount; ++i) {
        if (senders[recentSenders[i]].sentAs(message))
            return recentSenders[i];
    }
    return std::nullopt;
}

std::uint32_t ChatHistory::Data::useSender(std::uint32_t sender)
{
    ++senders[sender].uses;
    // Most recent first.
    std::uint32_t at = 0;
    while (at < recentCount && recentSenders[at] != sender)
        ++at;
    // A sender not on the list takes a new last place, or the last one's place when the list is
    // full. The shift then moves those before it back by one: using 2 in [4, 7, 2] gives [2, 4,
    // 7].
    if (at == recentCount) {
        if (recentCount < kRecentSenders)
            ++recentCount;
        at = recentCount - 1;
    }
    std::copy_backward(recentSenders.begin(), recentSenders.begin() + at, recentSenders.begin() + at + 1);
    recentSenders[0] = sender;
    return sender;
}

// Moves the six texts out of the message, so nothing may read them from it afterwards.
std::uint32_t ChatHistory::Data::addSender(ChatMessageModel& message)
{
    std::uint32_t sender = 0;
    if (freeSenders.empty()) {
        sender = static_cast<std::uint32_t>(senders.size());
        senders.emplace_back();
    } else {
        // A freed record is taken again before the vector grows. Slots name records by index, so
        // growth does not disturb them.
        sender = freeSenders.back();
        freeSenders.pop_back();
    }
    Sender& record = senders[sender];
    record.playerId = std::move(message.playerId);
    record.displayName = std::move(message.displayName);
    record.characterImageId = std::move(message.characterImageId);
    record.iconImageId = std::move(message.iconImageId);
    record.iconBackgroundColor = std::move(message.iconBackgroundColor);
    record.channel = std::move(message.channel);
    return useSender(sender);
}

void ChatHistory::Data::releaseSender(std::uint32_t sender)
{
    if (--senders[sender].uses > 0)
        return;
    senders[sender] = Sender{};
    freeSenders.push_back(sender);
    const auto last = recentSenders.begin() + static_cast<std::ptrdiff_t>(recentCount);
    // A freed record is blank and would match a message with six empty texts. Left on the list, it
    // could be in use and on the free list at once.
    const auto kept = std::remove(recentSenders.begin(), last, sender);
    recentCount = static_cast<std::uint32_t>(kept - recentSenders.begin());
}

// Gives the place plus one, so that 0 can mean no profile: the first one stored returns 1. The
// profile is moved out of the message.
std::uint32_t ChatHistory::Data::addProfile(std::optional<ChatCharacterProfileModel>& profile)
{
    if (!profile)
        return 0;
    if (freeProfiles.empty()) {
        profiles.push_back(std::move(*profile));
        return static_cast<std::uint32_t>(profiles.size());
    }
    const std::uint32_t at = freeProfiles.back();
    freeProfiles.pop_back();
    profiles[at] = std::move(*profile);
    return at + 1;
}

void ChatHistory::Data::releaseProfile(std::uint32_t profile)
{
    if (profile == 0)
        return;
    profiles[profile - 1] = ChatCharacterProfileModel{};
    freeProfiles.push_back(profile - 1);
}

void ChatHistory::Data::append(ChatMessageModel& message, std::uint32_t hash, QStringView id, QStringView text,
                               std::uint32_t sender)
{
    // Before the numbers run out of 32 bits, the held messages are numbered again from 1. The sum
    // is made in 64 bits so that it cannot wrap unseen.
    if (std::uint64_t(firstNumber) + std::uint64_t(count) >= std::numeric_limits<std::uint32_t>::max())
        retable(table.size(), 1);
    // The first free place after the held messages; the caller must have made room, or this would
    // be the oldest one's slot.
    const std::size_t at = physical(count);
    Slot& slot = slots[at];
    // One counter for all histories, so a number names a single filing in the whole process.
    static std::uint64_t filings = 0;
    slot.filing = ++filings;
    slot.occurredAt = message.occurredAt;
    slot.profile = addProfile(message.characterProfile);
    slot.sender = sender;
    slot.isSubLocation = message.isSubLocation;
    slot.idLength = static_cast<std::uint32_t>(id.size());
    slot.textLength = static_cast<std::uint32_t>(text.size());
    if (!placeTexts(slot, id, text)) {
        // The new message is not counted yet, so only the held texts are moved. Twice the needed
        // room is then enough for the second try to succeed.
        layOutTexts(std::max((charCount + slot.length()) * 2, kFirstCharCapacity));
        placeTexts(slot, id, text);
    }
    index(hash, firstNumber + static_cast<std::uint32_t>(count));
    ++count;
}

// Where the ring has the message's texts in one piece: after the last
// message's, or at the start when the end is too short (those skipped
// count as held until the message goes).
bool ChatHistory::Data::placeTexts(Slot& slot, QStringView id, QStringView text)
{
    const qsizetype length = slot.length();
    const qsizetype end = charHead + charCount;
    qsizetype at = -1;
    qsizetype skipped = 0;
    if (end < charCapacity()) {
        if (length <= charCapacity() - end) {
            at = end;
        } else if (length <= charHead) {
            // With 256 characters, the head at 100 and 140 held, 16 are left at the end. A message
            // of 30 goes to the start, skips those 16, and the count becomes 186.
            at = 0;
            skipped = charCapacity() - end;
        }
    } else if (length <= charHead - (end - charCapacity())) {
        // The held texts already wrap, so the free room is one gap between their end and the head.
        at = end - charCapacity();
    }
    if (at < 0)
        return false;
    slot.textAt = at;
    slot.skipped = static_cast<std::uint32_t>(skipped);
    char16_t* texts = chars.data() + at;
    std::copy(id.utf16(), id.utf16() + id.size(), texts);
    std::copy(text.utf16(), text.utf16() + text.size(), texts + id.size());
    charCount += skipped + length;
    return true;
}

// The slot itself is left as it is: the message appended next takes it
// whole.
void ChatHistory::Data::dropOldest()
{
    const Slot& oldest = slots[static_cast<std::size_t>(head)];
    // The characters skipped before this message go with it, as they were counted when it was
    // placed.
    charCount -= oldest.skipped + oldest.length();
    charHead = oldest.textAt + oldest.length();
    releaseSender(oldest.sender);
    releaseProfile(oldest.profile);
    head = head + 1 == capacity() ? 0 : head + 1;
    // This alone makes the message's table entry a leftover, since its number is now below the
    // first held one.
    ++firstNumber;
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
        // Copies from the old ring, which must stay until the loop is done; `capacity` must be
        // enough for all held texts.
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
    // A block without a table has no entries, and the mask would be made from a size of 0.
    if (table.empty())
        return std::nullopt;
    const std::size_t mask = table.size() - 1;
    // Ends at the first empty entry, which exists because index() remakes the table before it
    // fills up.
    for (std::size_t i = hash & mask; table[i].number != 0; i = (i + 1) & mask) {
        // A leftover is stepped over, not taken as the end: entries placed after it may still be
        // held.
        if (table[i].hash != hash || table[i].number < firstNumber)
            continue;
        const std::size_t slot = physical(table[i].number - firstNumber);
        // Different ids can share a hash, so the id itself decides.
        if (idOf(slots[slot]) == messageId)
            return slot;
    }
    return std::nullopt;
}

void ChatHistory::Data::index(std::uint32_t hash, std::uint32_t number)
{
    const std::size_t mask = table.size() - 1;
    std::size_t i = hash & mask;
    // Stops at an empty entry or a leftover one. Numbers start at 1, so an empty entry's 0 is
    // always below firstNumber.
    while (table[i].number >= firstNumber)
        i = (i + 1) & mask;
    // Taking over a leftover does not raise the count. A table of 2048 is remade at 1281 used
    // entries, of which at most 500 are held.
    if (table[i].number == 0)
        ++tableUsed;
    table[i] = IdEntry{.hash = hash, .number = number};
    // Left over entries make every search for a new id longer: when too few
    // entries are empty, the table is made again from the held ones.
    if (tableUsed * 8 > qsizetype(table.size()) * 5)
        retable(table.size(), firstNumber);
}

// A table of `size` entries holding the held messages, numbered from
// `first` on.
void ChatHistory::Data::retable(std::size_t size, std::uint32_t first)
{
    const std::vector<IdEntry> old = std::exchange(table, std::vector<IdEntry>(size));
    // Numbers move down by this much when renumbering, and by 0 when only the table is remade or
    // resized.
    const std::uint32_t shift = firstNumber - first;
    firstNumber = first;
    tableUsed = 0;
    const std::size_t mask = size - 1;
    for (const IdEntry& entry : old) {
        // The sum is the first number from before the change, so leftovers are not carried over.
        if (entry.number < firstNumber + shift)
            continue;
        std::size_t i = entry.hash & mask;
        // Ends only if the table has more entries than there are held messages.
        while (table[i].number != 0)
            i = (i + 1) & mask;
        table[i] = IdEntry{.hash = entry.hash, .number = entry.number - shift};
        ++tableUsed;
    }
}

void ChatHistory::Data::grow()
{
    // From 0 to 8, then doubling; 256 leads to 500 rather than 512.
    const qsizetype grown = std::min(std::max(capacity() * 2, kFirstCapacity), kCapacity);
    std::vector<Slot> laidOut(static_cast<std::size_t>(grown));
    // physical() depends on the old head and capacity, so both are replaced only after this loop.
    // The character ring stays as it is, because textAt counts from its start.
    for (qsizetype i = 0; i < count; ++i)
        laidOut[static_cast<std::size_t>(i)] = std::move(slots[physical(i)]);
    slots = std::move(laidOut);
    head = 0;
    // The order is unchanged and so are the numbers; only the table gets larger.
    retable(tableSizeFor(grown), firstNumber);
}

} // namespace ov
