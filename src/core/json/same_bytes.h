#pragma once

// Keys and short texts are compared many times per frame; most are a few
// to a few dozen bytes, where a library call costs more than the compare.

#include <cstdint>
#include <cstring>

namespace ov::json {

// Whether the `size` bytes at `a` and at `b` are the same. Reads only
// those bytes: the words of a short compare overlap instead of reading on.
inline bool sameBytes(const char* a, const char* b, std::size_t size)
{
    const auto word = [](const char* at, auto zero) {
        decltype(zero) value;
        std::memcpy(&value, at, sizeof value);
        return value;
    };
    if (size >= 8) {
        const std::size_t tail = size - 8;
        if (word(a, std::uint64_t{}) != word(b, std::uint64_t{})
            || word(a + tail, std::uint64_t{}) != word(b + tail, std::uint64_t{}))
            return false;
        return size <= 16 || std::memcmp(a + 8, b + 8, size - 16) == 0;
    }
    if (size >= 4) {
        const std::size_t tail = size - 4;
        return word(a, std::uint32_t{}) == word(b, std::uint32_t{})
               && word(a + tail, std::uint32_t{}) == word(b + tail, std::uint32_t{});
    }
    for (std::size_t i = 0; i < size; ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

} // namespace ov::json
