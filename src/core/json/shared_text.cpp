#include "core/json/shared_text.h"

#include "core/json/same_bytes.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>

// Server records repeat the same texts over and over: ids, names and kinds,
// and a battle's whole log is sent again with every update. A text read
// before is handed out as a copy of the one made then, which saves an
// allocation and a UTF-8 conversion per field.
//
// A shared copy still costs an atomic reference count when it is made and
// another when the record holding it goes, and records come and go with
// every frame. So a text that comes back is kept for good: copied once into
// memory that is never freed, and from then on handed out as raw data,
// which has no reference count. Kept texts have a table of their own, where
// the many texts seen once cannot push them out; its size and a bound for
// the whole program limit that memory. Texts that find no room there are
// shared as before.

namespace ov::json {

namespace {

constexpr std::size_t kLongest = 64;
constexpr std::size_t kSlots = 512;
constexpr std::size_t kKeptSlots = 2048;

// Bytes kept for good by all threads together, cut per thread in blocks.
constexpr std::size_t kBlockBytes = std::size_t{64} * 1024;
constexpr std::size_t kKeptBytes = std::size_t{4} * 1024 * 1024;

// Every block stays reachable from here, so that leak checkers know it is
// kept on purpose.
struct KeptBlock {
    KeptBlock* next;
    alignas(QChar) std::array<char, kBlockBytes> bytes;
};
std::atomic<KeptBlock*> g_keptBlocks{nullptr};
std::atomic<std::size_t> g_keptBytesLeft{kKeptBytes};

struct ThreadBlock {
    char* next = nullptr;
    char* end = nullptr;
};
constinit thread_local ThreadBlock t_block;

// `bytes` that live as long as the program, or null once the bound is
// reached.
char* keepBytes(std::size_t bytes)
{
    ThreadBlock& block = t_block;
    if (static_cast<std::size_t>(block.end - block.next) < bytes) {
        std::size_t left = g_keptBytesLeft.load(std::memory_order_relaxed);
        do {
            if (left < kBlockBytes)
                return nullptr;
        } while (!g_keptBytesLeft.compare_exchange_weak(left, left - kBlockBytes, std::memory_order_relaxed));
        auto* fresh = new KeptBlock{g_keptBlocks.load(std::memory_order_relaxed), {}};
        while (!g_keptBlocks.compare_exchange_weak(fresh->next, fresh, std::memory_order_release,
                                                   std::memory_order_relaxed)) {
        }
        block.next = fresh->bytes.data();
        block.end = block.next + kBlockBytes;
    }
    char* kept = block.next;
    block.next += bytes;
    return kept;
}

// A hash from the length and the first and last eight bytes (or four, or
// each byte of a short text, read without a library call): the repeated
// texts differ there (numbered ids and names, times), and a full hash of
// every text read cost more than the conversion it saves.
std::size_t hashOf(std::string_view utf8)
{
    const char* const text = utf8.data();
    const std::size_t size = utf8.size();
    std::uint64_t head = 0;
    std::uint64_t tail = 0;
    if (size >= sizeof head) {
        std::memcpy(&head, text, sizeof head);
        std::memcpy(&tail, text + size - sizeof tail, sizeof tail);
    } else if (size >= sizeof(std::uint32_t)) {
        std::uint32_t first = 0;
        std::uint32_t last = 0;
        std::memcpy(&first, text, sizeof first);
        std::memcpy(&last, text + size - sizeof last, sizeof last);
        head = first;
        tail = last;
    } else if (size > 0) {
        head = static_cast<unsigned char>(text[0]) | static_cast<unsigned char>(text[size / 2]) << 8
               | static_cast<unsigned>(static_cast<unsigned char>(text[size - 1])) << 16;
    }
    const std::uint64_t mixed =
        (head * 0x9E3779B97F4A7C15) ^ (tail * 0xC2B2AE3D27D4EB4F) ^ (utf8.size() * 0x165667B19E3779F9);
    // The bytes that differ may sit anywhere in the words: a last step
    // spreads every bit over the top ones, which pick the slot.
    return static_cast<std::size_t>(((mixed ^ (mixed >> 31)) * 0x94D049BB133111EB) >> 40);
}

// A text seen lately, shared.
struct Slot {
    std::size_t length = 0;
    std::array<char, kLongest> utf8{};
    QString text;
};

// A text kept for good; an unused one has length 0.
struct Kept {
    const char* utf8 = nullptr;
    std::size_t length = 0;
    QString text;
};

struct Tables {
    std::array<Slot, kSlots> slots;
    std::array<Kept, kKeptSlots> kept;
};

// Keeps `text` (read from `utf8`) in `kept`, if the bound leaves room.
bool keep(Kept& kept, std::string_view utf8, const QString& text)
{
    const auto units = static_cast<std::size_t>(text.size());
    const std::size_t bytes = (units * sizeof(QChar) + utf8.size() + alignof(QChar) - 1) / alignof(QChar) * alignof(QChar);
    char* memory = keepBytes(bytes);
    if (!memory)
        return false;
    auto* copy = reinterpret_cast<QChar*>(memory);
    std::copy(text.cbegin(), text.cend(), copy);
    char* bytesCopy = memory + units * sizeof(QChar);
    std::memcpy(bytesCopy, utf8.data(), utf8.size());
    kept.utf8 = bytesCopy;
    kept.length = utf8.size();
    kept.text = QString::fromRawData(copy, text.size());
    return true;
}

} // namespace

QString sharedText(std::string_view utf8)
{
    if (utf8.empty() || utf8.size() > kLongest)
        return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    thread_local Tables tables;
    const std::size_t hash = hashOf(utf8);
    // A kept text has two places, side by side.
    Kept* const pair = &tables.kept[(hash % kKeptSlots) & ~std::size_t{1}];
    for (int i = 0; i < 2; ++i) {
        if (pair[i].length == utf8.size() && sameBytes(pair[i].utf8, utf8.data(), utf8.size()))
            return pair[i].text;
    }
    Slot& slot = tables.slots[hash % kSlots];
    if (slot.text.isNull() || slot.length != utf8.size() || !sameBytes(slot.utf8.data(), utf8.data(), utf8.size())) {
        std::memcpy(slot.utf8.data(), utf8.data(), utf8.size());
        slot.length = utf8.size();
        slot.text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
        return slot.text;
    }
    // Seen again: kept for good where a place is free.
    for (int i = 0; i < 2; ++i) {
        if (pair[i].length == 0)
            return keep(pair[i], utf8, slot.text) ? pair[i].text : slot.text;
    }
    return slot.text;
}

} // namespace ov::json
