#include "core/json/json.h"

#include <cmath>
#include <iterator>
#include <vector>
#include <limits>

namespace ov::json {

namespace {

[[noreturn]] void throwWrongKind(std::string_view what, std::string_view expected, const Json& value)
{
    throw JsonTypeError(std::string(what) + ": expected " + std::string(expected) + ", got "
                        + value.type_name());
}

[[noreturn]] void throwMissing(std::string_view key)
{
    throw JsonTypeError(std::string(key) + ": required value is missing");
}

const Json& required(const Json& object, std::string_view key)
{
    const Json* value = find(object, key);
    if (!value)
        throwMissing(key);
    return *value;
}

const Json* arrayUnder(const Json& object, std::string_view key)
{
    const Json* value = find(object, key);
    if (value && !value->is_array())
        throwWrongKind(key, "array", *value);
    return value;
}

// Builds the value from the library's parse events, counting open arrays
// and objects on the way. The parser itself does not recurse, but copying a
// value does, so a payload nested deeper than any record could be must be
// refused before a reader touches it.
//
// Server frames arrive in bursts on the UI thread, so the build allocates as
// little as it can: the values of every open array and object wait on one
// stack, and a container is made once, at its exact size, when it closes
// (growing it member by member reallocated and moved it several times).
// Texts are copied out of the parser's buffer, which keeps its room for the
// next one. The result is the value the library's own builder makes, a
// repeated key included: it keeps its first place and takes the last value.
class DepthLimitedBuilder {
public:
    bool null() { return add(Json(nullptr)); }
    bool boolean(bool value) { return add(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return add(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return add(Json(value)); }
    bool number_float(Json::number_float_t value, const Json::string_t&) { return add(Json(value)); }
    bool string(Json::string_t& value) { return add(Json(value)); }
    bool binary(Json::binary_t& value) { return add(Json(std::move(value))); }
    bool key(Json::string_t& value)
    {
        m_keys.push_back(value);
        return true;
    }
    bool start_object(std::size_t) { return enter(); }
    bool end_object()
    {
        const Open open = leave();
        Json object = Json::object();
        auto& members = object.get_ref<Json::object_t&>();
        members.reserve(m_values.size() - open.firstValue);
        for (std::size_t i = 0; open.firstValue + i < m_values.size(); ++i) {
            Json& value = m_values[open.firstValue + i];
            auto [member, added] = members.emplace(std::move(m_keys[open.firstKey + i]), std::move(value));
            if (!added)
                member->second = std::move(value);
        }
        m_keys.resize(open.firstKey);
        m_values.resize(open.firstValue);
        return add(std::move(object));
    }
    bool start_array(std::size_t) { return enter(); }
    bool end_array()
    {
        const Open open = leave();
        Json array = Json::array();
        auto& elements = array.get_ref<Json::array_t&>();
        elements.reserve(m_values.size() - open.firstValue);
        std::move(m_values.begin() + static_cast<std::ptrdiff_t>(open.firstValue), m_values.end(),
                  std::back_inserter(elements));
        m_values.resize(open.firstValue);
        return add(std::move(array));
    }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& error)
    {
        throw error;
    }

    bool tooDeep() const { return m_tooDeep; }
    Json takeRoot() { return m_values.empty() ? Json() : std::move(m_values.front()); }

private:
    struct Open {
        std::size_t firstValue = 0;
        std::size_t firstKey = 0;
    };

    bool add(Json value)
    {
        m_values.push_back(std::move(value));
        return true;
    }

    bool enter()
    {
        if (static_cast<int>(m_open.size()) >= kMaxNestingDepth) {
            m_tooDeep = true;
            return false;
        }
        m_open.push_back({m_values.size(), m_keys.size()});
        return true;
    }

    Open leave()
    {
        const Open open = m_open.back();
        m_open.pop_back();
        return open;
    }

    std::vector<Json> m_values;
    std::vector<Json::string_t> m_keys;
    std::vector<Open> m_open;
    bool m_tooDeep = false;
};

} // namespace

Json parse(std::string_view utf8)
{
    try {
        DepthLimitedBuilder builder;
        Json::sax_parse(utf8.begin(), utf8.end(), &builder);
        if (builder.tooDeep())
            throw JsonFormatError("JSON nesting deeper than " + std::to_string(kMaxNestingDepth) + " levels");
        return builder.takeRoot();
    } catch (const Json::exception& error) {
        throw JsonFormatError(error.what());
    }
}

Json parse(QByteArrayView utf8)
{
    return parse(std::string_view(utf8.data(), static_cast<std::size_t>(utf8.size())));
}

QByteArray serialize(const Json& value)
{
    const std::string text = value.dump();
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

const Json& requireObject(const Json& value, std::string_view what)
{
    if (!value.is_object())
        throwWrongKind(what, "object", value);
    return value;
}

const Json* find(const Json& object, std::string_view key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

bool isPresent(const Json& object, std::string_view key)
{
    return find(object, key) != nullptr;
}

bool isInteger(const Json& value)
{
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    return value.is_number_integer();
}

std::int64_t truncateToInt64(double value)
{
    if (std::isnan(value))
        return 0;
    // 2^63 is exactly representable; anything at or beyond it saturates.
    constexpr double limit = 9223372036854775808.0;
    if (value >= limit)
        return std::numeric_limits<std::int64_t>::max();
    if (value < -limit)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(std::trunc(value));
}

std::int64_t toInteger(const Json& value, std::string_view what)
{
    if (!isInteger(value))
        throwWrongKind(what, "integer", value);
    return value.get<std::int64_t>();
}

std::int64_t toTruncated(const Json& value, std::string_view what)
{
    if (isInteger(value))
        return value.get<std::int64_t>();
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
    return value.get<double>();
}

QString toText(const Json& value, std::string_view what)
{
    if (!value.is_string())
        throwWrongKind(what, "text", value);
    const auto& text = value.get_ref<const std::string&>();
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::int64_t readInteger(const Json& object, std::string_view key, std::int64_t fallback)
{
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
    static const Json empty = Json::object();
    const Json* value = readOptionalObject(object, key);
    return value ? *value : empty;
}

std::string_view keyOrLegacy(const Json& object, std::string_view key, std::string_view legacyKey)
{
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
    return value && value->is_string() ? toText(*value, key) : fallback;
}

std::int64_t readLenientTruncated(const Json& object, std::string_view key, std::int64_t fallback)
{
    const Json* value = find(object, key);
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
