#include "core/platform/process_memory.h"

#include <QThreadPool>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#endif

namespace ov {

#if defined(__GLIBC__)

namespace {

// glibc's ceiling for the mmap threshold on 64-bit systems: any larger block
// is mapped on its own whatever is asked.
constexpr int kLargestHeapBlock = 32 * 1024 * 1024;
// Free memory the heap keeps at its end before giving any back: a screen
// change's worth of pictures.
constexpr int kKeptFreeMemory = 64 * 1024 * 1024;
constexpr std::uintptr_t kHugePage = 2 * 1024 * 1024;
// The start's pictures, the cross-fade pictures and the window's backing
// image; the heap grows past it with ordinary pages.
constexpr std::size_t kHugePageStretch = 30 * 1024 * 1024;

} // namespace

void preparePixelMemory()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    // Fixed values also end glibc's own threshold tuning, which would move
    // the bar again once a big block has been freed.
    mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
    mallopt(M_TRIM_THRESHOLD, kKeptFreeMemory);

    // The heap grows by this block and keeps it after the free below; only
    // the range's marking remains, nothing is written here.
    void* stretch = std::malloc(kHugePageStretch);
    if (!stretch)
        return;
    const auto start = reinterpret_cast<std::uintptr_t>(stretch);
    const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (start + kHugePageStretch) & ~(kHugePage - 1);
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    std::free(stretch);
}

#else

void preparePixelMemory() {}

#endif

void limitPaintHelperThreads()
{
    QThreadPool::globalInstance()->setMaxThreadCount(1);
}

} // namespace ov
