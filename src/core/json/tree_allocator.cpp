#include "core/json/tree_allocator.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#define OV_TREE_MEMORY_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OV_TREE_MEMORY_CHECKED 1
#endif
#endif
#ifdef OV_TREE_MEMORY_CHECKED
#include <sanitizer/asan_interface.h>
#endif

namespace ov::json::tree_memory {

namespace {

// A chunk holds a few frames' trees; a block larger than a quarter of one
// gets a region of its own.
constexpr std::size_t kChunkBytes = std::size_t{64} * 1024;
constexpr std::size_t kLargestInChunk = kChunkBytes / 4;

struct ThreadChunks;

// Under AddressSanitizer a block given back is marked unusable until it is
// handed out again, so that a node used after its tree was freed is caught
// even though its memory stays in the chunk.
void markFree([[maybe_unused]] void* block, [[maybe_unused]] std::size_t bytes)
{
#ifdef OV_TREE_MEMORY_CHECKED
    ASAN_POISON_MEMORY_REGION(block, bytes);
#endif
}

void markInUse([[maybe_unused]] void* block, [[maybe_unused]] std::size_t bytes)
{
#ifdef OV_TREE_MEMORY_CHECKED
    ASAN_UNPOISON_MEMORY_REGION(block, bytes);
#endif
}

// At the start of every chunk and every region of its own, so that a block
// finds its header by rounding its address down to kChunkBytes.
//
// While a chunk is its owner's current one, the owner counts its blocks in
// `live` alone, and other threads count the blocks they give back down from
// zero in `shared`. When the owner moves on to another chunk it adds `live`
// to `shared`, which from then on holds the blocks still out; every block
// given back after that, by any thread, counts it down, and whoever gives
// back the last frees the chunk.
struct alignas(kAlignment) Header {
    // The thread that cuts blocks from the chunk; kOwnRegion for a region
    // that holds one block.
    const ThreadChunks* owner;
    // Blocks cut, less those the owner took back, while the chunk is current.
    std::ptrdiff_t live;
    std::atomic<std::ptrdiff_t> shared;
};

const auto* const kOwnRegion = reinterpret_cast<const ThreadChunks*>(std::uintptr_t{1});
constexpr std::size_t kHeaderBytes = (sizeof(Header) + kAlignment - 1) / kAlignment * kAlignment;

// Plain data, never torn down: blocks may come back while the thread and
// the program end, after destructors of thread-local objects have run.
struct ThreadChunks {
    Header* current = nullptr;
    char* next = nullptr;
    char* end = nullptr;
    Header* spare = nullptr; // one empty chunk kept for the next
    // Blocks given back to `pending`, a chunk of this thread's that it has
    // left, and not yet counted down there: a tree kept past the chunk it
    // was made in comes back node by node, and one atomic step for all of
    // them costs far less than one each.
    Header* pending = nullptr;
    std::ptrdiff_t pendingBlocks = 0;
    bool ended = false; // the thread is ending: nothing more is kept
};

constinit thread_local ThreadChunks t_chunks;

Header* headerOf(void* block)
{
    return reinterpret_cast<Header*>(reinterpret_cast<std::uintptr_t>(block) & ~(std::uintptr_t{kChunkBytes} - 1));
}

char* firstBlockOf(Header* chunk)
{
    return reinterpret_cast<char*>(chunk) + kHeaderBytes;
}

Header* newRegion(std::size_t bytes, const ThreadChunks* owner)
{
    void* memory = std::aligned_alloc(kChunkBytes, bytes);
    if (!memory)
        throw std::bad_alloc();
    return new (memory) Header{owner, 0, {0}};
}

// The owner's current chunk has all its blocks back.
bool allBack(const Header& chunk)
{
    return chunk.live + chunk.shared.load(std::memory_order_acquire) == 0;
}

// Nothing of it is in use any more: it is cut from its start again.
void restart(ThreadChunks& thread, Header* chunk)
{
    markFree(firstBlockOf(chunk), kChunkBytes - kHeaderBytes);
    chunk->live = 0;
    chunk->shared.store(0, std::memory_order_relaxed);
    thread.current = chunk;
    thread.next = firstBlockOf(chunk);
    thread.end = reinterpret_cast<char*>(chunk) + kChunkBytes;
}

// An empty chunk of this thread's: kept for the next, or freed.
void giveUp(ThreadChunks& thread, Header* chunk)
{
    if (!thread.spare && !thread.ended) {
        thread.spare = chunk;
    } else {
        markInUse(chunk, kChunkBytes);
        std::free(chunk);
    }
}

// Counts down the blocks given back to the pending chunk; the chunk goes
// if they were its last.
void flushPending(ThreadChunks& thread)
{
    Header* chunk = std::exchange(thread.pending, nullptr);
    const std::ptrdiff_t blocks = std::exchange(thread.pendingBlocks, 0);
    if (chunk && chunk->shared.fetch_sub(blocks, std::memory_order_acq_rel) == blocks)
        giveUp(thread, chunk);
}

// This thread stops cutting from its current chunk: the chunk keeps its
// blocks and goes when the last comes back, whichever thread gives it back.
void leaveCurrent(ThreadChunks& thread)
{
    Header* left = std::exchange(thread.current, nullptr);
    thread.next = thread.end = nullptr;
    if (left && left->shared.fetch_add(left->live, std::memory_order_acq_rel) + left->live == 0)
        giveUp(thread, left);
}

// When a thread ends, its chunks are left to the blocks still out in them.
struct ThreadEnd {
    ~ThreadEnd()
    {
        ThreadChunks& thread = t_chunks;
        thread.ended = true;
        flushPending(thread);
        leaveCurrent(thread);
        if (Header* spare = std::exchange(thread.spare, nullptr)) {
            markInUse(spare, kChunkBytes);
            std::free(spare);
        }
    }
};

thread_local ThreadEnd t_end;

void startChunk(ThreadChunks& thread)
{
    if (thread.current && allBack(*thread.current)) {
        restart(thread, thread.current);
        return;
    }
    static_cast<void>(&t_end); // made, and so ended, with the thread's first chunk
    flushPending(thread);
    leaveCurrent(thread);
    Header* chunk = thread.spare ? std::exchange(thread.spare, nullptr) : newRegion(kChunkBytes, &thread);
    restart(thread, chunk);
}

} // namespace

void* allocate(std::size_t bytes)
{
    bytes = bytes == 0 ? kAlignment : (bytes + kAlignment - 1) / kAlignment * kAlignment;
    if (bytes > kLargestInChunk) {
        const std::size_t total = (kHeaderBytes + bytes + kChunkBytes - 1) / kChunkBytes * kChunkBytes;
        return firstBlockOf(newRegion(total, kOwnRegion));
    }
    ThreadChunks& thread = t_chunks;
    if (static_cast<std::size_t>(thread.end - thread.next) < bytes)
        startChunk(thread);
    char* block = thread.next;
    thread.next += bytes;
    ++thread.current->live;
    markInUse(block, bytes);
    return block;
}

void release(void* block, std::size_t bytes) noexcept
{
    if (!block)
        return;
    Header* chunk = headerOf(block);
    if (chunk->owner == kOwnRegion) {
        std::free(chunk);
        return;
    }
    markFree(block, bytes);
    ThreadChunks& thread = t_chunks;
    if (chunk != thread.current) {
        // Another thread's chunk, or one this thread has left.
        if (chunk->owner == &thread && !thread.ended) {
            if (chunk != thread.pending) {
                flushPending(thread);
                thread.pending = chunk;
            }
            ++thread.pendingBlocks;
        } else if (chunk->owner == &thread) {
            if (chunk->shared.fetch_sub(1, std::memory_order_acq_rel) == 1)
                giveUp(thread, chunk);
        } else if (chunk->shared.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            markInUse(chunk, kChunkBytes);
            std::free(chunk);
        }
        return;
    }
    --chunk->live;
    if (allBack(*chunk))
        restart(thread, chunk);
}

} // namespace ov::json::tree_memory
