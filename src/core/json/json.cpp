/*
 * Typed reads over a parsed Json tree, all resting on find(), which treats null as absent. The
 * read, require and readOptional families differ in what they make of a missing value: a fallback,
 * an exception or an empty optional. A value that is there goes through a conversion such as
 * toInteger() or toText(), which checks its kind and throws with the key in the message; the
 * lenient reads test the kind first and so fall back instead. Pointers and references returned
 * here point into the caller's tree, which must outlive them and stay unmodified.
 */
#include "core/json/json.h"

#include "core/json/same_bytes.h"
#include "core/json/same_value.h"
#include "core/json/shared_text.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace ov::json {

namespace {

// Being noreturn, it can end a function that returns a value, as in toTruncated(). The library's
// type name is "number" for integers and fractions alike, so 1.5 under "gold" reads "gold:
// expected integer, got number".
[[noreturn]] void throwWrongKind(std::string_view what, std::string_view expected, const Json& value)
{
    throw JsonTypeError(std::string(what) + ": expected " + std::string(expected) + ", got "
                        + value.type_name());
}

[[noreturn]] void throwMissing(std::string_view key)
{
    throw JsonTypeError(std::string(key) + ": required value is missing");
}

// A null value throws just as a missing key does, because find() reports both as nullptr.
const Json& required(const Json& object, std::string_view key)
{
    const Json* value = find(object, key);
    if (!value)
        throwMissing(key);
    return *value;
}

// Gives nullptr for an absent or null list, which callers turn into an empty result; any other
// non-array throws.
const Json* arrayUnder(const Json& object, std::string_view key)
{
    const Json* value = find(object, key);
    if (value && !value->is_array())
        throwWrongKind(key, "array", *value);
    return value;
}

} // namespace

QByteArray serialize(const Json& value)
{
    // dump() with its default arguments throws the library's own exception, not a JsonError, when
    // a string holds invalid UTF-8. The QByteArray takes a copy, so it may outlive the local text.
    const std::string text = value.dump();
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

const Json& requireObject(const Json& value, std::string_view what)
{
    if (!value.is_object())
        throwWrongKind(what, "object", value);
    return value;
}

// Scans the members in order, so the cost grows with the size of the object. Something that is not
// an object gives nullptr rather than an error, so a require call on a list reports the key as
// missing. The ordered map keeps its members in a vector: adding a key can move them and leave an
// earlier result dangling.
const Json* find(const Json& object, std::string_view key)
{
    if (!object.is_object())
        return nullptr;
    for (const auto& [name, value] : object.get_ref<const Json::object_t&>()) {
        if (name.size() == key.size() && sameBytes(name.data(), key.data(), key.size()))
            return value.is_null() ? nullptr : &value;
    }
    return nullptr;
}

bool isPresent(const Json& object, std::string_view key)
{
    return find(object, key) != nullptr;
}

bool isInteger(const Json& value)
{
    // The unsigned case must come first, because is_number_integer() is true for unsigned values
    // too. 9223372036854775807 counts as an integer; 9223372036854775808 does not, as it would not
    // fit the signed result.
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    return value.is_number_integer();
}

// Strict equality: the stored types must match, so 1 and 1.0 differ, and so do a signed and an
// unsigned 1. Nested values are compared recursively.
bool sameValue(const Json& a, const Json& b)
{
    if (a.type() != b.type())
        return false;
    switch (a.type()) {
    case Json::value_t::object: {
        const auto& left = a.get_ref<const Json::object_t&>();
        const auto& right = b.get_ref<const Json::object_t&>();
        if (left.size() != right.size())
            return false;
        // Members are compared pairwise by position, so {"a":1,"b":2} and {"b":2,"a":1} are not
        // the same. The equal sizes checked above let the right iterator go without its own end
        // test.
        for (auto l = left.begin(), r = right.begin(); l != left.end(); ++l, ++r) {
            if (l->first.size() != r->first.size() || !sameBytes(l->first.data(), r->first.data(), l->first.size())
                || !sameValue(l->second, r->second))
                return false;
        }
        return true;
    }
    case Json::value_t::array: {
        const auto& left = a.get_ref<const Json::array_t&>();
        const auto& right = b.get_ref<const Json::array_t&>();
        if (left.size() != right.size())
            return false;
        for (std::size_t i = 0; i < left.size(); ++i) {
            if (!sameValue(left[i], right[i]))
                return false;
        }
        return true;
    }
    case Json::value_t::string: {
        const auto& left = a.get_ref<const std::string&>();
        const auto& right = b.get_ref<const std::string&>();
        return left.size() == right.size() && sameBytes(left.data(), right.data(), left.size());
    }
    case Json::value_t::number_float: {
        // Bit for bit: -0.0 is not 0.0 to a reader that keeps the sign.
        return std::bit_cast<std::uint64_t>(a.get<double>()) == std::bit_cast<std::uint64_t>(b.get<double>());
    }
    case Json::value_t::number_integer:
        return a.get<std::int64_t>() == b.get<std::int64_t>();
    case Json::value_t::number_unsigned:
        return a.get<std::uint64_t>() == b.get<std::uint64_t>();
    case Json::value_t::boolean:
        return a.get<bool>() == b.get<bool>();
    case Json::value_t::null:
    case Json::value_t::discarded:
        return true;
    case Json::value_t::binary:
        return a == b;
    }
    return false;
}

// Range checks come before the cast because converting an out-of-range double to an integer is
// undefined. NaN gives 0, -2.7 gives -2 and 1e300 gives the largest int64.
std::int64_t truncateToInt64(double value)
{
    if (std::isnan(value))
        return 0;
    // 2^63 is exactly representable; anything at or beyond it saturates.
    constexpr double limit = 9223372036854775808.0;
    // The largest int64, 2^63 - 1, has no exact double, so the test is against 2^63 and includes
    // equality.
    if (value >= limit)
        return std::numeric_limits<std::int64_t>::max();
    // Strictly less, because -2^63 is itself a valid int64 and can go through the cast.
    if (value < -limit)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(std::trunc(value));
}

std::int64_t toInteger(const Json& value, std::string_view what)
{
    // Decides by stored kind, not by numeric value: 5.0 is held as a double and throws.
    if (!isInteger(value))
        throwWrongKind(what, "integer", value);
    return value.get<std::int64_t>();
}

std::int64_t toTruncated(const Json& value, std::string_view what)
{
    // Integers are taken directly, since a detour through double would lose digits above 2^53:
    // 9007199254740993 would become 9007199254740992.
    if (isInteger(value))
        return value.get<std::int64_t>();
    // An unsigned value that failed isInteger() is above the int64 range, so it saturates.
    if (value.is_number_unsigned())
        return std::numeric_limits<std::int64_t>::max();
    if (value.is_number_float())
        return truncateToInt64(value.get<double>());
    throwWrongKind(what, "number", value);
}

double toReal(const Json& value, std::string_view what)
{
    if (!value.is_number())
        throwWrongKind(what, "number", value);
    // Integers are accepted too, but beyond 2^53 they may be rounded to a nearby double.
    return value.get<double>();
}

QString toText(const Json& value, std::string_view what)
{
    if (!value.is_string())
        throwWrongKind(what, "text", value);
    return sharedText(value.get_ref<const std::string&>());
}

std::int64_t readInteger(const Json& object, std::string_view key, std::int64_t fallback)
{
    // The fallback covers absence alone; a text such as "5" under the key still throws.
    const Json* value = find(object, key);
    return value ? toInteger(*value, key) : fallback;
}

std::int64_t requireInteger(const Json& object, std::string_view key)
{
    return toInteger(required(object, key), key);
}

std::optional<std::int64_t> readOptionalInteger(const Json& object, std::string_view key)
{
    const Json* value = find(object, key);
    return value ? std::optional(toInteger(*value, key)) : std::nullopt;
}

std::int64_t readTruncated(const Json& object, std::string_view key, std::int64_t fallback)
{
    const Json* value = find(object, key);
    return value ? toTruncated(*value, key) : fallback;
}

std::int64_t requireTruncated(const Json& object, std::string_view key)
{
    return toTruncated(required(object, key), key);
}

std::optional<std::int64_t> readOptionalTruncated(const Json& object, std::string_view key)
{
    const Json* value = find(object, key);
    return value ? std::optional(toTruncated(*value, key)) : std::nullopt;
}

double readReal(const Json& object, std::string_view key, double fallback)
{
    const Json* value = find(object, key);
    return value ? toReal(*value, key) : fallback;
}

double requireReal(const Json& object, std::string_view key)
{
    return toReal(required(object, key), key);
}

std::optional<double> readOptionalReal(const Json& object, std::string_view key)
{
    const Json* value = find(object, key);
    return value ? std::optional(toReal(*value, key)) : std::nullopt;
}

QString readText(const Json& object, std::string_view key, const QString& fallback)
{
    const Json* value = find(object, key);
    return value ? toText(*value, key) : fallback;
}

QString requireText(const Json& object, std::string_view key)
{
    return toText(required(object, key), key);
}

std::optional<QString> readOptionalText(const Json& object, std::string_view key)
{
    const Json* value = find(object, key);
    return value ? std::optional(toText(*value, key)) : std::nullopt;
}

bool readBool(const Json& object, std::string_view key, bool fallback)
{
    const Json* value = find(object, key);
    if (!value)
        return fallback;
    // Numbers are not taken as truth values: 0 or 1 here throws.
    if (!value->is_boolean())
        throwWrongKind(key, "boolean", *value);
    return value->get<bool>();
}

bool requireBool(const Json& object, std::string_view key)
{
    const Json& value = required(object, key);
    if (!value.is_boolean())
        throwWrongKind(key, "boolean", value);
    return value.get<bool>();
}

const Json* readOptionalObject(const Json& object, std::string_view key)
{
    const Json* value = find(object, key);
    if (value && !value->is_object())
        throwWrongKind(key, "object", *value);
    return value;
}

const Json& readObjectOrEmpty(const Json& object, std::string_view key)
{
    // Static, so the returned reference stays valid after the call; callers share this one
    // constant object.
    static const Json empty = Json::object();
    const Json* value = readOptionalObject(object, key);
    return value ? *value : empty;
}

std::string_view keyOrLegacy(const Json& object, std::string_view key, std::string_view legacyKey)
{
    // Presence decides, not kind: a value of the wrong kind under `key` is still chosen and the
    // old name is not tried. With neither present the result is `legacyKey`, so a require call
    // that follows names that one in its error.
    return isPresent(object, key) ? key : legacyKey;
}

const Json* findObject(const Json& object, std::string_view key)
{
    const Json* value = find(object, key);
    return value && value->is_object() ? value : nullptr;
}

QString readLenientText(const Json& object, std::string_view key, const QString& fallback)
{
    const Json* value = find(object, key);
    // The kind is tested before toText(), so its wrong-kind error cannot arise here.
    return value && value->is_string() ? toText(*value, key) : fallback;
}

std::int64_t readLenientTruncated(const Json& object, std::string_view key, std::int64_t fallback)
{
    const Json* value = find(object, key);
    // Lenient about kind only: 3.9 gives 3, while the text "3" gives the fallback.
    return value && value->is_number() ? toTruncated(*value, key) : fallback;
}

bool readLenientBool(const Json& object, std::string_view key, bool fallback)
{
    const Json* value = find(object, key);
    return value && value->is_boolean() ? value->get<bool>() : fallback;
}

QList<const Json*> readObjectElements(const Json& object, std::string_view key)
{
    QList<const Json*> elements;
    if (const Json* array = arrayUnder(object, key)) {
        for (const Json& element : *array) {
            // Skipping shortens the list, so positions may not match the array: [{}, 1, {}] gives
            // two entries, the second taken from index 2.
            if (element.is_object())
                elements.append(&element);
        }
    }
    return elements;
}

QList<const Json*> requireObjectElements(const Json& object, std::string_view key)
{
    QList<const Json*> elements;
    if (const Json* array = arrayUnder(object, key)) {
        // A null element throws as well. The error names the list's key, not the element's
        // position.
        for (const Json& element : *array)
            elements.append(&requireObject(element, key));
    }
    return elements;
}

QStringList readTextList(const Json& object, std::string_view key)
{
    QStringList texts;
    if (const Json* array = arrayUnder(object, key)) {
        for (const Json& element : *array) {
            // Non-texts are dropped, not converted: ["a", 1, null, "b"] gives "a" and "b".
            if (element.is_string())
                texts.append(toText(element, key));
        }
    }
    return texts;
}

std::string toJsonText(const QString& text)
{
    return text.toStdString();
}

} // namespace ov::json
