#pragma once

// The JSON library's own parser, held to the rules json::parse keeps (the
// nesting limit on top), as the yardstick that json::parse must match value
// for value and refusal for refusal. Header-only so that the fuzz target can
// use it without the rest of the test support.

#include "core/json/json.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace ov::test {

// Deepest nesting of arrays and objects in `value`, without recursing (the
// library builds values of any depth).
inline int jsonNestingDepth(const Json& value)
{
    int deepest = 0;
    std::vector<std::pair<const Json*, int>> pending{{&value, 0}};
    while (!pending.empty()) {
        const auto [current, depth] = pending.back();
        pending.pop_back();
        if (!current->is_structured())
            continue;
        deepest = std::max(deepest, depth + 1);
        for (const Json& child : *current)
            pending.emplace_back(&child, depth + 1);
    }
    return deepest;
}

// None when the library refuses `text`, or when it nests deeper than
// json::parse allows.
inline std::optional<Json> libraryParse(std::string_view text)
{
    try {
        Json value = Json::parse(text.begin(), text.end());
        if (jsonNestingDepth(value) > json::kMaxNestingDepth)
            return std::nullopt;
        return value;
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

// json::parse's result, or none when it refuses `text` as malformed.
inline std::optional<Json> ourParse(std::string_view text)
{
    try {
        return json::parse(text);
    } catch (const JsonFormatError&) {
        return std::nullopt;
    }
}

// Equal in kind as well as in value: Json's own == finds 1 (unsigned) equal
// to 1 (signed) and 0.0 equal to -0.0, which a reader can tell apart.
inline bool identicalJson(const Json& a, const Json& b)
{
    if (a.type() != b.type())
        return false;
    switch (a.type()) {
    case Json::value_t::object: {
        const auto& left = a.get_ref<const Json::object_t&>();
        const auto& right = b.get_ref<const Json::object_t&>();
        return std::equal(left.begin(), left.end(), right.begin(), right.end(),
                          [](const auto& l, const auto& r) { return l.first == r.first && identicalJson(l.second, r.second); });
    }
    case Json::value_t::array: {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!identicalJson(a[i], b[i]))
                return false;
        }
        return true;
    }
    case Json::value_t::number_float:
        return std::bit_cast<std::uint64_t>(a.get<double>()) == std::bit_cast<std::uint64_t>(b.get<double>());
    default:
        return a == b;
    }
}

inline bool sameParse(const std::optional<Json>& a, const std::optional<Json>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a || identicalJson(*a, *b);
}

} // namespace ov::test
