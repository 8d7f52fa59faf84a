#include "core/json/json.h"

#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <locale.h>
#include <string>
#include <vector>

namespace ov::json {

namespace {

// Server frames arrive in bursts on the UI thread, and the general-purpose
// lexer we used before spent most of a frame's time handling it a character
// at a time. This scanner copies whole runs of plain text at once and reads
// numbers where they lie, while accepting and refusing exactly what that
// lexer did, so every reader sees the same values as before:
//  - strict UTF-8 (no overlong forms, no encoded surrogates, nothing past
//    U+10FFFF) and \u escapes whose surrogates come in pairs;
//  - integers without fraction or exponent are unsigned, or signed when
//    negative; one that does not fit 64 bits becomes a double, and a number
//    too large for a double is refused;
//  - one leading byte order mark is skipped; whitespace is space, tab, LF
//    and CR only; a NUL byte where a token could start ends the input, as it
//    did there;
//  - a repeated key keeps its first place and takes the last value.
// Nesting is limited: copying a value recurses once per level, so a payload
// nested deeper than any record could be is refused before a reader sees it.

enum ByteClass : unsigned char {
    kPlain,         // printable ASCII other than '"' and '\\'
    kQuote,
    kBackslash,
    kControl,       // must be escaped inside a text
    kLead2,         // C2..DF: one continuation byte
    kLeadE0,        // E0: A0..BF, then one more
    kLead3,         // E1..EC, EE..EF: two continuation bytes
    kLeadED,        // ED: 80..9F (no encoded surrogates), then one more
    kLeadF0,        // F0: 90..BF, then two more
    kLead4,         // F1..F3: three continuation bytes
    kLeadF4,        // F4: 80..8F (nothing past U+10FFFF), then two more
    kInvalid,       // continuation bytes out of place, C0, C1, F5..FF
};

constexpr std::array<ByteClass, 256> makeByteClasses()
{
    std::array<ByteClass, 256> classes{};
    for (int byte = 0; byte < 256; ++byte) {
        ByteClass c = kInvalid;
        if (byte < 0x20)
            c = kControl;
        else if (byte == '"')
            c = kQuote;
        else if (byte == '\\')
            c = kBackslash;
        else if (byte < 0x80)
            c = kPlain;
        else if (byte >= 0xC2 && byte <= 0xDF)
            c = kLead2;
        else if (byte == 0xE0)
            c = kLeadE0;
        else if (byte == 0xED)
            c = kLeadED;
        else if (byte >= 0xE1 && byte <= 0xEF)
            c = kLead3;
        else if (byte == 0xF0)
            c = kLeadF0;
        else if (byte >= 0xF1 && byte <= 0xF3)
            c = kLead4;
        else if (byte == 0xF4)
            c = kLeadF4;
        classes[static_cast<std::size_t>(byte)] = c;
    }
    return classes;
}

constexpr std::array<ByteClass, 256> kByteClasses = makeByteClasses();

ByteClass classOf(char c)
{
    return kByteClasses[static_cast<unsigned char>(c)];
}

// Whether any of eight bytes is one a text cannot take as it is: a control
// character, '"', '\\' or a byte of a multi-byte sequence. Borrows may mark
// bytes after the first such one, which only matters for "any".
bool needsCloserLook(std::uint64_t bytes)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighBits = 0x8080808080808080;
    const auto hasZeroByte = [](std::uint64_t x) { return (x - kOnes) & ~x & kHighBits; };
    const std::uint64_t control = (bytes - kOnes * 0x20) & ~bytes & kHighBits;
    return (control | hasZeroByte(bytes ^ (kOnes * '"')) | hasZeroByte(bytes ^ (kOnes * '\\')) | (bytes & kHighBits)) != 0;
}

bool isContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void appendUtf8(std::string& out, unsigned codePoint)
{
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// strtod in the "C" locale: the process locale may write the decimal point
// as a comma.
double parseDoubleSlowly(const char* begin, const char* end)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
    const std::string text(begin, end);
    return strtod_l(text.c_str(), nullptr, cLocale);
}

class Parser {
public:
    explicit Parser(std::string_view text)
        : m_begin(text.data())
        , m_pos(text.data())
        , m_end(text.data() + text.size())
    {
        // Room for most frames without regrowing, and small enough not to be
        // a large request (malloc tidies all its free small blocks before one).
        m_values.reserve(24);
        m_keys.reserve(24);
    }

    Json parseDocument()
    {
        static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
        if (std::string_view(m_pos, static_cast<std::size_t>(m_end - m_pos)).starts_with(kByteOrderMark))
            m_pos += kByteOrderMark.size();
        parseValue();
        skipWhitespace();
        if (!atEndOfInput())
            fail("unexpected text after the value");
        return std::move(m_values.front());
    }

private:
    [[noreturn]] void fail(const char* reason) const
    {
        throw JsonFormatError("JSON syntax error at byte " + std::to_string(m_pos - m_begin) + ": " + reason);
    }

    // The old lexer read a NUL byte between tokens as the end of the text.
    bool atEndOfInput() const { return m_pos == m_end || *m_pos == '\0'; }

    void skipWhitespace()
    {
        while (m_pos != m_end && (*m_pos == ' ' || *m_pos == '\n' || *m_pos == '\r' || *m_pos == '\t'))
            ++m_pos;
    }

    void expectLiteral(std::string_view literal)
    {
        if (static_cast<std::size_t>(m_end - m_pos) < literal.size()
            || std::memcmp(m_pos, literal.data(), literal.size()) != 0)
            fail("invalid literal");
        m_pos += literal.size();
    }

    void parseValue()
    {
        skipWhitespace();
        if (atEndOfInput())
            fail("unexpected end of input");
        switch (*m_pos) {
        case '{':
            parseObject();
            return;
        case '[':
            parseArray();
            return;
        case '"': {
            m_values.emplace_back(scanString());
            return;
        }
        case 't':
            expectLiteral("true");
            m_values.emplace_back(true);
            return;
        case 'f':
            expectLiteral("false");
            m_values.emplace_back(false);
            return;
        case 'n':
            expectLiteral("null");
            m_values.emplace_back(nullptr);
            return;
        default:
            if (*m_pos == '-' || isDigit(*m_pos)) {
                parseNumber();
                return;
            }
            fail("invalid literal");
        }
    }

    void enterContainer()
    {
        if (++m_depth > kMaxNestingDepth)
            throw JsonFormatError("JSON nesting deeper than " + std::to_string(kMaxNestingDepth) + " levels");
        ++m_pos;
        skipWhitespace();
    }

    // After a member or element: true when another follows, false at `close`.
    bool nextMember(char close)
    {
        skipWhitespace();
        if (m_pos != m_end && *m_pos == ',') {
            ++m_pos;
            return true;
        }
        if (m_pos != m_end && *m_pos == close) {
            ++m_pos;
            return false;
        }
        fail(close == ']' ? "expected ',' or ']'" : "expected ',' or '}'");
    }

    void parseArray()
    {
        enterContainer();
        const std::size_t first = m_values.size();
        if (m_pos != m_end && *m_pos == ']') {
            ++m_pos;
        } else {
            do
                parseValue();
            while (nextMember(']'));
        }
        Json array(Json::value_t::array);
        auto& elements = array.get_ref<Json::array_t&>();
        elements.reserve(m_values.size() - first);
        std::move(m_values.begin() + static_cast<std::ptrdiff_t>(first), m_values.end(), std::back_inserter(elements));
        m_values.resize(first);
        m_values.push_back(std::move(array));
        --m_depth;
    }

    void parseObject()
    {
        enterContainer();
        const std::size_t firstValue = m_values.size();
        const std::size_t firstKey = m_keys.size();
        if (m_pos != m_end && *m_pos == '}') {
            ++m_pos;
        } else {
            do {
                skipWhitespace();
                if (m_pos == m_end || *m_pos != '"')
                    fail("expected a key");
                const std::string_view key = scanString();
                m_keys.emplace_back(key);
                skipWhitespace();
                if (m_pos == m_end || *m_pos != ':')
                    fail("expected ':'");
                ++m_pos;
                parseValue();
            } while (nextMember('}'));
        }
        Json object(Json::value_t::object);
        auto& members = object.get_ref<Json::object_t&>();
        members.reserve(m_values.size() - firstValue);
        for (std::size_t i = 0; firstValue + i < m_values.size(); ++i) {
            Json& value = m_values[firstValue + i];
            auto [member, added] = members.emplace(std::move(m_keys[firstKey + i]), std::move(value));
            if (!added)
                member->second = std::move(value);
        }
        m_keys.resize(firstKey);
        m_values.resize(firstValue);
        m_values.push_back(std::move(object));
        --m_depth;
    }

    // Checks the continuation bytes of one UTF-8 sequence after its lead
    // byte; the first may have a narrower range than the rest.
    void checkContinuation(int count, unsigned char firstLow, unsigned char firstHigh)
    {
        if (m_end - m_pos <= count)
            fail("invalid string: ill-formed UTF-8 byte");
        const auto first = static_cast<unsigned char>(m_pos[1]);
        if (first < firstLow || first > firstHigh)
            fail("invalid string: ill-formed UTF-8 byte");
        for (int i = 2; i <= count; ++i) {
            const auto next = static_cast<unsigned char>(m_pos[i]);
            if (next < 0x80 || next > 0xBF)
                fail("invalid string: ill-formed UTF-8 byte");
        }
        m_pos += count + 1;
    }

    unsigned readHexQuad()
    {
        if (m_end - m_pos < 4)
            fail("invalid string: '\\u' must be followed by 4 hex digits");
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hexValue(m_pos[i]);
            if (digit < 0)
                fail("invalid string: '\\u' must be followed by 4 hex digits");
            value = (value << 4) | static_cast<unsigned>(digit);
        }
        m_pos += 4;
        return value;
    }

    // At the backslash: appends what the escape stands for.
    void scanEscape(std::string& out)
    {
        ++m_pos;
        if (m_pos == m_end)
            fail("invalid string: missing closing quote");
        const char c = *m_pos++;
        switch (c) {
        case '"': out += '"'; return;
        case '\\': out += '\\'; return;
        case '/': out += '/'; return;
        case 'b': out += '\b'; return;
        case 'f': out += '\f'; return;
        case 'n': out += '\n'; return;
        case 'r': out += '\r'; return;
        case 't': out += '\t'; return;
        case 'u': break;
        default: fail("invalid string: forbidden character after backslash");
        }
        unsigned codePoint = readHexQuad();
        if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
            if (m_end - m_pos < 2 || m_pos[0] != '\\' || m_pos[1] != 'u')
                fail("invalid string: surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF");
            m_pos += 2;
            const unsigned low = readHexQuad();
            if (low < 0xDC00 || low > 0xDFFF)
                fail("invalid string: surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF");
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (low - 0xDC00);
        } else if (codePoint >= 0xDC00 && codePoint <= 0xDFFF) {
            fail("invalid string: surrogate U+DC00..U+DFFF must follow U+D800..U+DBFF");
        }
        appendUtf8(out, codePoint);
    }

    // At the opening quote: the text's content, pointing into the input when
    // it holds no escape, else into m_scratch. Valid until the next call.
    std::string_view scanString()
    {
        ++m_pos;
        const char* runStart = m_pos;
        bool escaped = false;
        while (true) {
            std::uint64_t bytes = 0;
            while (m_end - m_pos >= 8 && (std::memcpy(&bytes, m_pos, 8), !needsCloserLook(bytes)))
                m_pos += 8;
            while (m_pos != m_end && classOf(*m_pos) == kPlain)
                ++m_pos;
            if (m_pos == m_end)
                fail("invalid string: missing closing quote");
            switch (classOf(*m_pos)) {
            case kPlain:
                break;
            case kQuote: {
                std::string_view text;
                if (escaped) {
                    m_scratch.append(runStart, m_pos);
                    text = m_scratch;
                } else {
                    text = std::string_view(runStart, static_cast<std::size_t>(m_pos - runStart));
                }
                ++m_pos;
                return text;
            }
            case kBackslash:
                if (!escaped) {
                    m_scratch.clear();
                    escaped = true;
                }
                m_scratch.append(runStart, m_pos);
                scanEscape(m_scratch);
                runStart = m_pos;
                break;
            case kControl:
                fail("invalid string: control character must be escaped");
            case kLead2:
                checkContinuation(1, 0x80, 0xBF);
                break;
            case kLeadE0:
                checkContinuation(2, 0xA0, 0xBF);
                break;
            case kLead3:
                checkContinuation(2, 0x80, 0xBF);
                // Japanese text is almost all of this form: take a run whole.
                while (m_end - m_pos >= 3 && classOf(*m_pos) == kLead3 && isContinuation(m_pos[1])
                       && isContinuation(m_pos[2]))
                    m_pos += 3;
                break;
            case kLeadED:
                checkContinuation(2, 0x80, 0x9F);
                break;
            case kLeadF0:
                checkContinuation(3, 0x90, 0xBF);
                break;
            case kLead4:
                checkContinuation(3, 0x80, 0xBF);
                break;
            case kLeadF4:
                checkContinuation(3, 0x80, 0x8F);
                break;
            case kInvalid:
                fail("invalid string: ill-formed UTF-8 byte");
            }
        }
    }

    void skipDigits()
    {
        while (m_pos != m_end && isDigit(*m_pos))
            ++m_pos;
    }

    void requireDigit()
    {
        if (m_pos == m_end || !isDigit(*m_pos))
            fail("invalid number");
        skipDigits();
    }

    void parseNumber()
    {
        const char* const start = m_pos;
        const bool negative = *m_pos == '-';
        if (negative)
            ++m_pos;
        const char* const digits = m_pos;
        if (m_pos != m_end && *m_pos == '0')
            ++m_pos;
        else
            requireDigit();
        const char* const digitsEnd = m_pos;
        bool integral = true;
        if (m_pos != m_end && *m_pos == '.') {
            ++m_pos;
            requireDigit();
            integral = false;
        }
        if (m_pos != m_end && (*m_pos == 'e' || *m_pos == 'E')) {
            ++m_pos;
            if (m_pos != m_end && (*m_pos == '+' || *m_pos == '-'))
                ++m_pos;
            requireDigit();
            integral = false;
        }
        if (integral && addInteger(digits, digitsEnd, negative))
            return;
        // Past 64 bits an integer is read as a double, as before.
        double value = 0;
        const auto [end, error] = std::from_chars(start, m_pos, value);
        if (error == std::errc::result_out_of_range || end != m_pos)
            value = parseDoubleSlowly(start, m_pos);
        if (!std::isfinite(value))
            fail("number overflow");
        m_values.emplace_back(value);
    }

    // False when the magnitude does not fit the integer type.
    bool addInteger(const char* digits, const char* end, bool negative)
    {
        std::uint64_t magnitude = 0;
        for (const char* p = digits; p != end; ++p) {
            const auto digit = static_cast<std::uint64_t>(*p - '0');
            if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
                return false;
            magnitude = magnitude * 10 + digit;
        }
        if (!negative) {
            m_values.emplace_back(magnitude);
            return true;
        }
        constexpr std::uint64_t kMinMagnitude = std::uint64_t{1} << 63;
        if (magnitude > kMinMagnitude)
            return false;
        const std::int64_t value = magnitude == kMinMagnitude ? std::numeric_limits<std::int64_t>::min()
                                                              : -static_cast<std::int64_t>(magnitude);
        m_values.emplace_back(value);
        return true;
    }

    const char* m_begin;
    const char* m_pos;
    const char* m_end;
    int m_depth = 0;
    // Values and keys of every open container wait here; each container is
    // made once, at its exact size, when it closes.
    std::vector<Json> m_values;
    std::vector<std::string> m_keys;
    std::string m_scratch;
};

} // namespace

Json parse(std::string_view utf8)
{
    return Parser(utf8).parseDocument();
}

Json parse(QByteArrayView utf8)
{
    return parse(std::string_view(utf8.data(), static_cast<std::size_t>(utf8.size())));
}

} // namespace ov::json
