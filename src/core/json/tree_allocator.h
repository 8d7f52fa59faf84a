#pragma once

// Memory for the nodes of value trees. A server frame's tree is made in one
// go and, once its records are read, freed in one go: its nodes are cut one
// after another from a chunk of the thread that makes them, and a chunk
// whose nodes have all come back is used again from its start (or given
// back), with no heap call per node. Trees may be kept, copied, moved and
// freed on any thread; a chunk is freed only when all of its nodes are.

#include <cstddef>
#include <limits>
#include <new>

namespace ov::json {

namespace tree_memory {

// Every block is aligned to this; larger alignments are not served.
inline constexpr std::size_t kAlignment = 16;

void* allocate(std::size_t bytes);
// `bytes` as allocated.
void release(void* block, std::size_t bytes) noexcept;

} // namespace tree_memory

template <typename T>
class TreeAllocator {
public:
    using value_type = T;

    TreeAllocator() noexcept = default;
    template <typename U>
    TreeAllocator(const TreeAllocator<U>&) noexcept // NOLINT(google-explicit-constructor): rebinding
    {
    }

    T* allocate(std::size_t count)
    {
        static_assert(alignof(T) <= tree_memory::kAlignment);
        if (count > std::numeric_limits<std::size_t>::max() / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(tree_memory::allocate(count * sizeof(T)));
    }

    void deallocate(T* block, std::size_t count) noexcept { tree_memory::release(block, count * sizeof(T)); }

    template <typename U>
    bool operator==(const TreeAllocator<U>&) const noexcept
    {
        return true;
    }
};

} // namespace ov::json
