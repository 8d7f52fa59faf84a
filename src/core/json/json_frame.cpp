#include "core/json/json_frame.h"

#include <QChar>

#include <bit>
#include <cstdint>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace ov::json {

namespace {

// A burst's largest frame stays allocated for the next one; a rare huge one
// is given back when the next frame comes.
constexpr std::size_t kKeptBufferBytes = std::size_t{1} << 20;

void releaseChildren(Json& value, int depth)
{
    if (depth > kMaxNestingDepth)
        return;
    if (value.is_array()) {
        auto& elements = value.get_ref<Json::array_t&>();
        for (Json& element : elements) {
            if (element.is_structured())
                releaseChildren(element, depth + 1);
        }
        elements.clear();
    } else if (value.is_object()) {
        auto& members = value.get_ref<Json::object_t&>();
        for (auto& member : members) {
            if (member.second.is_structured())
                releaseChildren(member.second, depth + 1);
        }
        members.clear();
    }
}

struct SharedTree {
    explicit SharedTree(Json&& tree)
        : value(std::move(tree))
    {
    }
    SharedTree(const SharedTree&) = delete;
    SharedTree& operator=(const SharedTree&) = delete;
    ~SharedTree() { releaseChildren(value, 0); }

    Json value;
};

} // namespace

std::string_view encodeUtf8(QStringView text, std::string& buffer)
{
    const auto units = static_cast<std::size_t>(text.size());
    if (buffer.size() < units * 3)
        buffer.resize(units * 3);
    const char16_t* src = text.utf16();
    const char16_t* const end = src + units;
    char* const start = buffer.data();
    char* dst = start;
    const auto put = [&dst](unsigned byte) { *dst++ = static_cast<char>(byte); };
    while (src != end) {
#ifdef __SSE2__
        // Keys, ids, numbers and times are ASCII: sixteen units at a time.
        // All sixteen are written; only the ASCII ones before the first
        // other unit count, and the buffer has room for the rest.
        const __m128i nonAscii = _mm_set1_epi16(static_cast<short>(0xFF80));
        const __m128i zero = _mm_setzero_si128();
        while (end - src >= 16) {
            const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
            const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 8));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(low, high));
            const auto asciiBytes =
                static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(low, nonAscii), zero)))
                | static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(high, nonAscii), zero)))
                      << 16;
            const int ascii = std::countr_one(asciiBytes) / 2;
            src += ascii;
            dst += ascii;
            if (ascii < 16)
                break;
        }
#endif
        // Then one unit at a time, up to and including the next ASCII one.
        while (src != end) {
            const char16_t unit = *src++;
            if (unit < 0x80) {
                put(unit);
                break;
            }
            if (unit < 0x800) {
                put(0xC0 | (unit >> 6));
            } else if (!QChar::isSurrogate(unit)) {
                put(0xE0 | (unit >> 12));
                put(0x80 | ((unit >> 6) & 0x3F));
            } else if (QChar::isHighSurrogate(unit) && src != end && QChar::isLowSurrogate(*src)) {
                const char32_t codePoint = QChar::surrogateToUcs4(unit, *src++);
                put(0xF0 | (codePoint >> 18));
                put(0x80 | ((codePoint >> 12) & 0x3F));
                put(0x80 | ((codePoint >> 6) & 0x3F));
                put(0x80 | (codePoint & 0x3F));
                continue;
            } else {
                put('?');
                continue;
            }
            put(0x80 | (unit & 0x3F));
        }
    }
    return {start, static_cast<std::size_t>(dst - start)};
}

Json parseUtf16(QStringView text)
{
    thread_local std::string buffer;
    if (buffer.size() > kKeptBufferBytes)
        buffer = std::string();
    // Room for the longest encoding and the parser's padding after it.
    const std::size_t room = static_cast<std::size_t>(text.size()) * 3 + kParsePadding;
    if (buffer.size() < room)
        buffer.resize(room);
    return parsePadded(encodeUtf8(text, buffer));
}

std::shared_ptr<const Json> shareTree(Json&& value)
{
    auto tree = std::make_shared<SharedTree>(std::move(value));
    return {tree, &tree->value};
}

} // namespace ov::json
