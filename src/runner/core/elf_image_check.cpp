/*
 * Finds out how many bytes an ELF file must have by its own headers and compares that with its
 * real size. The check moves outwards: identification bytes, file header, program header table,
 * then each segment's file range, and each stage makes sure the bytes the next one reads exist. A
 * text comes back only for a file that is too short or unreadable at some point; other
 * malformations yield none and are left to the loader. All access goes through the ReadAt
 * callback, which elfFileProblem backs with a file stream.
 */
#include "runner/core/elf_image_check.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <limits>

namespace ov::runner {
namespace {

constexpr std::size_t kIdentSize = 16;
constexpr unsigned char kClass32 = 1;
constexpr unsigned char kClass64 = 2;
constexpr unsigned char kLittleEndian = 1;
constexpr unsigned char kBigEndian = 2;
// A program header count too large for its field: the real count is in the
// first section header's info field.
constexpr std::uint64_t kExtendedCount = 0xFFFF;

// One ELF class's field places, in bytes.
struct Layout {
    // The offsets up to shentsize count from the start of the file, the segment ones from a
    // program header entry, and sectionInfo from a section header. wordSize is the width of the
    // fields that differ between the classes, 4 or 8 bytes.
    std::size_t headerSize;
    std::size_t phoff, shoff, phentsize, phnum, shentsize, wordSize;
    std::size_t programHeaderSize, segmentOffset, segmentFileSize;
    std::size_t sectionHeaderSize, sectionInfo;
};

constexpr Layout kElf32{52, 28, 32, 42, 44, 46, 4, 32, 4, 16, 40, 28};
constexpr Layout kElf64{64, 32, 40, 54, 56, 58, 8, 56, 8, 32, 64, 44};

// Sticks at the largest value instead of wrapping, so a huge offset from a damaged header cannot
// turn into a small end that seems to fit.
std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b)
{
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

std::uint64_t saturatingMultiply(std::uint64_t a, std::uint64_t b)
{
    return b != 0 && a > std::numeric_limits<std::uint64_t>::max() / b ? std::numeric_limits<std::uint64_t>::max()
                                                                        : a * b;
}

class Reader {
public:
    Reader(const ReadAt& read, bool bigEndian) : m_read(read), m_bigEndian(bigEndian) {}

    // An unsigned field of `size` bytes at `offset`; none when unreadable.
    std::optional<std::uint64_t> field(std::uint64_t offset, std::size_t size) const
    {
        std::array<unsigned char, 8> bytes{};
        if (size > bytes.size() || !m_read(offset, size, bytes.data()))
            return std::nullopt;
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < size; ++i) {
            // Walks from the most significant byte down in either encoding. The little-endian
            // bytes 34 12 (hex) are taken as 12, then 34, and give 0x1234.
            const std::size_t at = m_bigEndian ? i : size - 1 - i;
            value = (value << 8) | bytes[at];
        }
        return value;
    }

private:
    // Held by reference, so the callback must outlive the reader.
    const ReadAt& m_read;
    bool m_bigEndian;
};

std::string cutShort(std::uint64_t fileSize, std::uint64_t needed)
{
    return "ファイルが途中で切れています（" + std::to_string(fileSize) + " バイトしかありませんが、" +
           std::to_string(needed) + " バイト目まで必要です）";
}

} // namespace

std::optional<std::string> elfLayoutProblem(const ReadAt& read, std::uint64_t fileSize)
{
    std::array<unsigned char, kIdentSize> ident{};
    // Only the four magic bytes are read first: a file without them is not ELF, whatever its
    // length, and must not be reported as cut short.
    if (fileSize < 4 || !read(0, 4, ident.data()))
        return std::nullopt;
    if (ident[0] != 0x7F || ident[1] != 'E' || ident[2] != 'L' || ident[3] != 'F')
        return std::nullopt;
    if (fileSize < kIdentSize || !read(0, kIdentSize, ident.data()))
        return cutShort(fileSize, kIdentSize);
    const unsigned char elfClass = ident[4];
    const unsigned char encoding = ident[5];
    if ((elfClass != kClass32 && elfClass != kClass64) || (encoding != kLittleEndian && encoding != kBigEndian))
        return std::nullopt; // not a form this check knows; the loader says what is wrong
    const Layout& layout = elfClass == kClass64 ? kElf64 : kElf32;
    if (fileSize < layout.headerSize)
        return cutShort(fileSize, layout.headerSize);

    const Reader reader(read, encoding == kBigEndian);
    const auto phoff = reader.field(layout.phoff, layout.wordSize);
    const auto shoff = reader.field(layout.shoff, layout.wordSize);
    const auto phentsize = reader.field(layout.phentsize, 2);
    auto phnum = reader.field(layout.phnum, 2);
    const auto shentsize = reader.field(layout.shentsize, 2);
    if (!phoff || !shoff || !phentsize || !phnum || !shentsize)
        return cutShort(fileSize, layout.headerSize);
    if (*phnum == kExtendedCount) {
        if (*shentsize < layout.sectionHeaderSize)
            return std::nullopt;
        // The whole section header must lie inside the file, which also means that adding
        // sectionInfo to the offset below cannot wrap.
        const std::uint64_t end = saturatingAdd(*shoff, layout.sectionHeaderSize);
        if (end > fileSize)
            return cutShort(fileSize, end);
        phnum = reader.field(*shoff + layout.sectionInfo, 4);
        if (!phnum)
            return cutShort(fileSize, end);
    }
    if (*phnum == 0)
        return std::nullopt;
    if (*phentsize < layout.programHeaderSize)
        return std::nullopt; // malformed, not cut: the loader refuses it

    // For example, a table at 64 with 13 entries of 56 bytes ends at 792. Once this end is known
    // to lie inside the file, the entry offsets in the loop cannot wrap, and the file size bounds
    // the number of rounds.
    const std::uint64_t tableEnd = saturatingAdd(*phoff, saturatingMultiply(*phnum, *phentsize));
    if (tableEnd > fileSize)
        return cutShort(fileSize, tableEnd);
    std::uint64_t needed = 0;
    for (std::uint64_t i = 0; i < *phnum; ++i) {
        const std::uint64_t entry = *phoff + i * *phentsize;
        const auto offset = reader.field(entry + layout.segmentOffset, layout.wordSize);
        const auto size = reader.field(entry + layout.segmentFileSize, layout.wordSize);
        if (!offset || !size)
            return cutShort(fileSize, tableEnd);
        // A segment with no bytes in the file needs nothing from it, so its offset is ignored.
        // Keeping the maximum lets the message name the furthest byte needed.
        if (*size > 0)
            needed = std::max(needed, saturatingAdd(*offset, *size));
    }
    if (needed > fileSize)
        return cutShort(fileSize, needed);
    return std::nullopt;
}

std::optional<std::string> elfFileProblem(const std::string& path)
{
    // Opened at its end so that tellg gives the size. Going through u8string makes the path read
    // as UTF-8 rather than in the platform's narrow encoding.
    std::ifstream file(std::filesystem::path(std::u8string(path.begin(), path.end())), std::ios::binary | std::ios::ate);
    if (!file)
        return std::nullopt;
    const std::streamoff end = file.tellg();
    if (end < 0)
        return std::nullopt;
    const auto fileSize = static_cast<std::uint64_t>(end);
    const ReadAt read = [&file, fileSize](std::uint64_t offset, std::size_t length, unsigned char* out) {
        // Subtracting instead of adding offset and length avoids overflow; the first test keeps
        // the subtraction from going below zero.
        if (offset > fileSize || length > fileSize - offset)
            return false;
        // A short read leaves the stream in a failed state that would make later reads fail as
        // well, so each read starts by clearing it.
        file.clear();
        file.seekg(static_cast<std::streamoff>(offset));
        file.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(length));
        return file.gcount() == static_cast<std::streamsize>(length);
    };
    return elfLayoutProblem(read, fileSize);
}

} // namespace ov::runner
