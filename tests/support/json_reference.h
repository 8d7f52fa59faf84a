#pragma once

// The JSON library's own parser, held to the rules json::parse keeps (the
// nesting limit on top), as the yardstick that json::parse must match value
// for value and refusal for refusal. Header-only so that the fuzz target can
// use it without the rest of the test support.

#include "core/json/json.h"
#include "core/json/same_value.h"

#include <algorithm>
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

inline bool sameParse(const std::optional<Json>& a, const std::optional<Json>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a || json::sameValue(*a, *b);
}

} // namespace ov::test
