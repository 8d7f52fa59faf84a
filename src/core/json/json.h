#pragma once

// Reading and writing of server JSON. Every record reader goes through these
// helpers so that the number, text and absence rules exist exactly once:
//  - an absent key and a null value are the same and give the default;
//  - a present value of the wrong JSON kind throws JsonTypeError;
//  - "integer" accepts only numbers written without fraction or exponent,
//    "truncated" accepts any number and cuts it toward zero (saturating),
//    "real" accepts any number as a double.

#include "core/json/json_errors.h"
#include "core/json/tree_allocator.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ov {

// The library's ordered value, its nodes made by our tree allocator.
using Json = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t, std::uint64_t,
                                  double, json::TreeAllocator>;

namespace json {

// The deepest nesting of arrays and objects that parse() accepts.
inline constexpr int kMaxNestingDepth = 512;

// Parses UTF-8 text exactly as the JSON library's parser reads it (key order
// kept; a repeated key keeps its first place and takes the last value;
// integers without fraction or exponent are unsigned, or signed when
// negative, and a double past 64 bits). Syntax errors, invalid UTF-8, lone
// surrogate escapes, numbers too large for a double and nesting deeper than
// kMaxNestingDepth throw JsonFormatError.
Json parse(QByteArrayView utf8);
Json parse(std::string_view utf8);

// Readable bytes that parsePadded needs after the text; their values do
// not matter.
inline constexpr std::size_t kParsePadding = 64;
// parse() without copying the text: `utf8` must be followed by
// kParsePadding readable bytes.
Json parsePadded(std::string_view utf8);

// Compact UTF-8 text, keys in insertion order.
QByteArray serialize(const Json& value);

// Throws JsonTypeError unless `value` is an object; `what` names it in the error.
const Json& requireObject(const Json& value, std::string_view what);

// The value under `key`, or nullptr when the key is absent or null.
// `object` must be an object.
const Json* find(const Json& object, std::string_view key);
bool isPresent(const Json& object, std::string_view key);

std::int64_t readInteger(const Json& object, std::string_view key, std::int64_t fallback = 0);
std::int64_t requireInteger(const Json& object, std::string_view key);
std::optional<std::int64_t> readOptionalInteger(const Json& object, std::string_view key);

std::int64_t readTruncated(const Json& object, std::string_view key, std::int64_t fallback = 0);
std::int64_t requireTruncated(const Json& object, std::string_view key);
std::optional<std::int64_t> readOptionalTruncated(const Json& object, std::string_view key);

double readReal(const Json& object, std::string_view key, double fallback = 0.0);
double requireReal(const Json& object, std::string_view key);
std::optional<double> readOptionalReal(const Json& object, std::string_view key);

QString readText(const Json& object, std::string_view key, const QString& fallback = {});
QString requireText(const Json& object, std::string_view key);
std::optional<QString> readOptionalText(const Json& object, std::string_view key);

bool readBool(const Json& object, std::string_view key, bool fallback = false);
bool requireBool(const Json& object, std::string_view key);

// The object under `key`; absent or null gives nullptr, another kind throws.
const Json* readOptionalObject(const Json& object, std::string_view key);
// The object under `key`; absent or null gives an empty object (for nested
// records that are "read from an empty object"), another kind throws.
const Json& readObjectOrEmpty(const Json& object, std::string_view key);

// `key` when it holds a value, else `legacyKey`: for values that older
// servers sent under another name ("gold" for what is now "silver").
std::string_view keyOrLegacy(const Json& object, std::string_view key, std::string_view legacyKey);

// The object under `key` when the value is one, else nullptr: for nested
// records that any other kind (a list, a text) leaves absent without failing.
const Json* findObject(const Json& object, std::string_view key);

// `reader` applied to the object under `key`; none when the value is not an
// object. A failure of `reader` itself still fails the read.
template <typename Reader>
auto readRecordIfObject(const Json& object, std::string_view key, Reader reader)
    -> std::optional<std::decay_t<decltype(reader(std::declval<const Json&>()))>>
{
    if (const Json* value = findObject(object, key))
        return reader(*value);
    return std::nullopt;
}

// Lenient reads, for the records the server fills loosely: a value of the
// wrong kind gives the fallback instead of failing.
QString readLenientText(const Json& object, std::string_view key, const QString& fallback = {});
// Any number cut toward zero (saturating); anything else gives the fallback.
std::int64_t readLenientTruncated(const Json& object, std::string_view key, std::int64_t fallback = 0);
bool readLenientBool(const Json& object, std::string_view key, bool fallback = false);

// Arrays: absent or null gives an empty list, a non-array throws.
// Elements that are not objects (or not texts) are skipped.
QList<const Json*> readObjectElements(const Json& object, std::string_view key);

// `part` of `whole`, kept alive by it; none when there is no part.
inline std::shared_ptr<const Json> partOf(const std::shared_ptr<const Json>& whole, const Json* part)
{
    return part ? std::shared_ptr<const Json>(whole, part) : nullptr;
}
QStringList readTextList(const Json& object, std::string_view key);
// For lists that must hold objects only: any other element throws.
QList<const Json*> requireObjectElements(const Json& object, std::string_view key);

template <typename Reader>
auto readEachElement(const QList<const Json*>& elements, Reader& reader)
{
    using Record = std::decay_t<decltype(reader(std::declval<const Json&>()))>;
    QList<Record> records;
    records.reserve(elements.size());
    for (const Json* element : elements)
        records.append(reader(*element));
    return records;
}

// Each object element read by `reader`; a failing element fails the whole list.
template <typename Reader>
auto readObjectList(const Json& object, std::string_view key, Reader reader)
{
    return readEachElement(readObjectElements(object, key), reader);
}

// As readObjectList, but an element that is not an object fails it too.
template <typename Reader>
auto readStrictObjectList(const Json& object, std::string_view key, Reader reader)
{
    return readEachElement(requireObjectElements(object, key), reader);
}

// Value conversions, for values already taken out of an object.
bool isInteger(const Json& value);
std::int64_t toInteger(const Json& value, std::string_view what);
std::int64_t toTruncated(const Json& value, std::string_view what);
double toReal(const Json& value, std::string_view what);
QString toText(const Json& value, std::string_view what);

// Cuts toward zero, saturating at the int64 range (no undefined behaviour).
std::int64_t truncateToInt64(double value);

// Text written into JSON (always UTF-8).
std::string toJsonText(const QString& text);

} // namespace json
} // namespace ov
