#include "core/json/json.h"

#include "core/json/same_bytes.h"

#include <simdjson.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// Server frames arrive in bursts on the UI thread. simdjson reads them (one
// parser per thread, reused, over padded text) and the tree is built from
// its document. The JSON library's own parser stays the rule of what is
// accepted and what each value becomes: wherever simdjson refuses a text or
// would read it differently, that parser reads the text instead and decides.
// Both paths build the tree through the same steps below.

namespace ov::json {

namespace {

static_assert(kParsePadding >= simdjson::SIMDJSON_PADDING);

// The parser keeps what it allocated for the largest text so far; past this
// a rare huge frame's memory is given back after it.
constexpr std::size_t kKeptCapacity = std::size_t{1} << 20;
constexpr std::size_t kFirstCapacity = std::size_t{64} * 1024;

[[noreturn]] void failNesting()
{
    throw JsonFormatError("JSON nesting deeper than " + std::to_string(kMaxNestingDepth) + " levels");
}

// The members of one object as they are added: a repeated key keeps its
// first place and takes the last value, as in the library's parser. Small
// objects are searched from the front; a large one gets an index, so that a
// frame of many keys costs no more than its length.
class MemberSlots {
public:
    explicit MemberSlots(Json::object_t& members)
        : m_members(members)
    {
    }

    // The value of `key`: an earlier member's, or that of a new one at the
    // end (made null).
    Json& slot(std::string_view key)
    {
        if (Json* earlier = find(key))
            return *earlier;
        return m_members.emplace_back(std::piecewise_construct, std::forward_as_tuple(key), std::forward_as_tuple())
            .second;
    }

    // Adds `key` with the value made from `args`, in place for a new key.
    template <typename... Args>
    Json& add(std::string_view key, Args&&... args)
    {
        if (Json* earlier = find(key))
            return *earlier = Json(std::forward<Args>(args)...);
        return m_members
            .emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                          std::forward_as_tuple(std::forward<Args>(args)...))
            .second;
    }

private:
    static constexpr std::size_t kSearchedFromTheFront = 16;

    // One bit of 64 for a key, from its length and three of its letters,
    // mixed so that keys alike but for a middle part ("actor_id",
    // "actor_name", "target_id") seldom share a bit.
    static std::uint64_t signOf(std::string_view key)
    {
        if (key.empty())
            return 1;
        const auto letter = [&key](std::size_t at) { return std::uint64_t{static_cast<unsigned char>(key[at])}; };
        const std::uint64_t mixed = (key.size() | letter(0) << 8 | letter(key.size() / 2) << 16
                                     | letter(key.size() - 1) << 24)
                                    * 0x9E3779B97F4A7C15ULL;
        return std::uint64_t{1} << (mixed >> 58);
    }

    // The member already under `key`, else none; a new key is recorded.
    Json* find(std::string_view key)
    {
        if (!m_index) {
            // Most keys are new: one that shares no length and end letters
            // with a key before it needs no search.
            const std::uint64_t sign = signOf(key);
            const bool maybeSeen = (m_signs & sign) != 0;
            m_signs |= sign;
            if (!maybeSeen && m_members.size() < kSearchedFromTheFront)
                return nullptr;
            for (auto& member : m_members) {
                if (member.first.size() == key.size() && sameBytes(member.first.data(), key.data(), key.size()))
                    return &member.second;
            }
            if (m_members.size() < kSearchedFromTheFront)
                return nullptr;
            m_index = std::make_unique<std::unordered_map<std::string, std::size_t>>();
            for (std::size_t i = 0; i < m_members.size(); ++i)
                m_index->emplace(m_members.begin()[static_cast<std::ptrdiff_t>(i)].first, i);
        }
        const auto [found, added] = m_index->try_emplace(std::string(key), m_members.size());
        return added ? nullptr : &m_members.begin()[static_cast<std::ptrdiff_t>(found->second)].second;
    }

    std::uint64_t m_signs = 0;

    Json::object_t& m_members;
    std::unique_ptr<std::unordered_map<std::string, std::size_t>> m_index;
};

// ---- The fast path

// simdjson reads "-0" as the integer 0, where the library keeps a signed
// zero. A text whose tree holds an integer 0 is searched for "-0" before
// what may end a number: a comma, a bracket, a blank or the end. Ids and
// times with "-0" in them are no such find; a text that holds one only costs
// the other path.
bool holdsNegativeZeroInteger(std::string_view text)
{
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    while ((at = static_cast<const char*>(std::memchr(at, '-', static_cast<std::size_t>(end - at))))) {
        ++at;
        if (at == end || *at != '0')
            continue;
        if (at + 1 == end)
            return true;
        switch (at[1]) {
        case ',':
        case ']':
        case '}':
        case ' ':
        case '\t':
        case '\n':
        case '\r':
            return true;
        default:
            break;
        }
    }
    return false;
}

// Where the fast path puts a value: the root, the end of an array, or an
// object's member. The value is made there from the arguments, never made
// first and moved.
class Place {
public:
    explicit Place(std::optional<Json>& root)
        : m_root(&root)
    {
    }
    explicit Place(Json::array_t& elements)
        : m_elements(&elements)
    {
    }
    Place(MemberSlots& members, std::string_view key)
        : m_members(&members)
        , m_key(key)
    {
    }

    template <typename... Args>
    Json& make(Args&&... args) const
    {
        if (m_members)
            return m_members->add(m_key, std::forward<Args>(args)...);
        if (m_elements)
            return m_elements->emplace_back(std::forward<Args>(args)...);
        return m_root->emplace(std::forward<Args>(args)...);
    }

private:
    std::optional<Json>* m_root = nullptr;
    Json::array_t* m_elements = nullptr;
    MemberSlots* m_members = nullptr;
    std::string_view m_key;
};

// `zeroInteger` is set when an integer 0 is read. The place is passed by
// reference: copied into the call as an argument, it was written in parts
// and read back whole, which stalled every call.
void build(simdjson::dom::element element, int depth, bool& zeroInteger, const Place& place)
{
    using Type = simdjson::dom::element_type;
    switch (element.type()) {
    case Type::OBJECT: {
        if (depth >= kMaxNestingDepth)
            failNesting();
        const simdjson::dom::object object = element.get_object().value_unsafe();
        auto& members = place.make(Json::value_t::object).get_ref<Json::object_t&>();
        members.reserve(object.size());
        MemberSlots slots(members);
        for (const simdjson::dom::key_value_pair field : object)
            build(field.value, depth + 1, zeroInteger, Place(slots, field.key));
        return;
    }
    case Type::ARRAY: {
        if (depth >= kMaxNestingDepth)
            failNesting();
        const simdjson::dom::array array = element.get_array().value_unsafe();
        auto& elements = place.make(Json::value_t::array).get_ref<Json::array_t&>();
        elements.reserve(array.size());
        for (const simdjson::dom::element child : array)
            build(child, depth + 1, zeroInteger, Place(elements));
        return;
    }
    case Type::STRING:
        place.make(element.get_string().value_unsafe());
        return;
    case Type::INT64: {
        // Integers as the library keeps them: unsigned unless negative.
        const std::int64_t value = element.get_int64().value_unsafe();
        zeroInteger = zeroInteger || value == 0;
        if (value < 0)
            place.make(value);
        else
            place.make(static_cast<std::uint64_t>(value));
        return;
    }
    case Type::UINT64:
        place.make(element.get_uint64().value_unsafe());
        return;
    case Type::DOUBLE:
        place.make(element.get_double().value_unsafe());
        return;
    case Type::BOOL:
        place.make(element.get_bool().value_unsafe());
        return;
    case Type::NULL_VALUE:
        break;
    }
    place.make(nullptr);
}

simdjson::dom::parser& threadParser()
{
    thread_local std::unique_ptr<simdjson::dom::parser> parser;
    if (!parser) {
        parser = std::make_unique<simdjson::dom::parser>();
        // Without the memory it grows on the first parse instead.
        [[maybe_unused]] const simdjson::error_code allocated = parser->allocate(kFirstCapacity);
    }
    return *parser;
}

// The tree of `text`, or none where the library's parser must decide.
std::optional<Json> fastParse(std::string_view text)
{
    simdjson::dom::parser& parser = threadParser();
    simdjson::dom::element root;
    const simdjson::error_code error = parser.parse(text.data(), text.size(), false).get(root);
    std::optional<Json> value;
    if (error == simdjson::DEPTH_ERROR) {
        failNesting();
    } else if (!error) {
        bool zeroInteger = false;
        build(root, 0, zeroInteger, Place(value));
        if (zeroInteger && holdsNegativeZeroInteger(text))
            value.reset();
    }
    if (parser.capacity() > kKeptCapacity)
        [[maybe_unused]] const simdjson::error_code allocated = parser.allocate(kFirstCapacity);
    return value;
}

// ---- The library's parser

// Builds the tree from the library parser's events, with the same member
// and nesting rules as the fast path.
class TreeEvents {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    Json take() { return std::move(m_root); }
    std::size_t errorAt() const { return m_errorAt; }

    bool null() { return put(Json(nullptr)); }
    bool boolean(bool value) { return put(Json(value)); }
    bool number_integer(number_integer_t value) { return put(Json(value)); }
    bool number_unsigned(number_unsigned_t value) { return put(Json(value)); }
    bool number_float(number_float_t value, const string_t& /*text*/) { return put(Json(value)); }
    bool string(string_t& value) { return put(Json(std::move(value))); }
    bool binary(binary_t& /*value*/) { return false; } // no binary in JSON text

    bool start_object(std::size_t /*count*/) { return open(Json::value_t::object); }
    bool key(string_t& key)
    {
        Open& open = m_open.back();
        open.slot = &open.members->slot(key);
        return true;
    }
    bool end_object()
    {
        m_open.pop_back();
        return true;
    }
    bool start_array(std::size_t /*count*/) { return open(Json::value_t::array); }
    bool end_array()
    {
        m_open.pop_back();
        return true;
    }

    bool parse_error(std::size_t position, const std::string& /*token*/, const nlohmann::detail::exception& /*error*/)
    {
        m_errorAt = position;
        return false;
    }

private:
    struct Open {
        Json* container;
        std::unique_ptr<MemberSlots> members; // objects only
        Json* slot = nullptr; // the value of the key just read
    };

    // Where a new value goes: the root, the end of the open array, or the
    // open object's member whose key came last. A container stays where it
    // is while it is open: its parent grows only after it closes.
    Json& place(Json&& value)
    {
        if (m_open.empty()) {
            m_root = std::move(value);
            return m_root;
        }
        Open& open = m_open.back();
        if (!open.members)
            return open.container->get_ref<Json::array_t&>().emplace_back(std::move(value));
        *open.slot = std::move(value);
        return *open.slot;
    }

    bool put(Json&& value)
    {
        place(std::move(value));
        return true;
    }

    bool open(Json::value_t type)
    {
        if (m_open.size() >= static_cast<std::size_t>(kMaxNestingDepth))
            failNesting();
        Json& container = place(Json(type));
        std::unique_ptr<MemberSlots> members;
        if (type == Json::value_t::object)
            members = std::make_unique<MemberSlots>(container.get_ref<Json::object_t&>());
        m_open.push_back(Open{&container, std::move(members)});
        return true;
    }

    Json m_root;
    std::vector<Open> m_open;
    std::size_t m_errorAt = 0;
};

Json libraryParse(std::string_view text)
{
    TreeEvents events;
    if (!Json::sax_parse(text.begin(), text.end(), &events))
        throw JsonFormatError("JSON syntax error at byte " + std::to_string(events.errorAt()));
    return events.take();
}

} // namespace

Json parsePadded(std::string_view utf8)
{
    if (std::optional<Json> value = fastParse(utf8))
        return std::move(*value);
    return libraryParse(utf8);
}

Json parse(std::string_view utf8)
{
    thread_local std::string padded;
    if (padded.size() > kKeptCapacity)
        padded = std::string();
    if (padded.size() < utf8.size() + kParsePadding)
        padded.resize(utf8.size() + kParsePadding);
    if (!utf8.empty())
        std::memcpy(padded.data(), utf8.data(), utf8.size());
    return parsePadded(std::string_view(padded.data(), utf8.size()));
}

Json parse(QByteArrayView utf8)
{
    return parse(std::string_view(utf8.data(), static_cast<std::size_t>(utf8.size())));
}

} // namespace ov::json
