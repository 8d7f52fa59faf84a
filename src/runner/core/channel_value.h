#pragma once

// One value of the desktop window channel, in the kinds the standard method
// codec carries: null, bool, 64-bit integer, double, UTF-8 text, list and map
// (text keys). An integer and a double are different kinds: 1280 never passes
// where 1280.0 is asked for.

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace ov::runner {

class ChannelValue;
struct ChannelMapEntry;
using ChannelList = std::vector<ChannelValue>;
using ChannelMap = std::vector<ChannelMapEntry>;

class ChannelValue {
public:
    ChannelValue() = default;
    // Defined below ChannelMapEntry: the variant needs every kind complete.
    ChannelValue(bool value);
    ChannelValue(std::int64_t value);
    ChannelValue(double value);
    ChannelValue(std::string value);
    ChannelValue(ChannelList value);
    ChannelValue(ChannelMap value);
    // Spelled out so that neither an int nor a string literal picks bool.
    ChannelValue(int value) = delete;
    ChannelValue(const char* value);

    bool isNull() const { return std::holds_alternative<std::monostate>(m_value); }
    const bool* asBool() const { return std::get_if<bool>(&m_value); }
    const std::int64_t* asInteger() const { return std::get_if<std::int64_t>(&m_value); }
    const double* asDouble() const { return std::get_if<double>(&m_value); }
    const std::string* asText() const { return std::get_if<std::string>(&m_value); }
    const ChannelList* asList() const { return std::get_if<ChannelList>(&m_value); }
    const ChannelMap* asMap() const { return std::get_if<ChannelMap>(&m_value); }

    friend bool operator==(const ChannelValue& a, const ChannelValue& b);

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, ChannelList, ChannelMap> m_value;
};

struct ChannelMapEntry {
    std::string key;
    ChannelValue value;
    friend bool operator==(const ChannelMapEntry&, const ChannelMapEntry&) = default;
};

inline ChannelValue::ChannelValue(bool value) : m_value(value) {}
inline ChannelValue::ChannelValue(std::int64_t value) : m_value(value) {}
inline ChannelValue::ChannelValue(double value) : m_value(value) {}
inline ChannelValue::ChannelValue(std::string value) : m_value(std::move(value)) {}
inline ChannelValue::ChannelValue(ChannelList value) : m_value(std::move(value)) {}
inline ChannelValue::ChannelValue(ChannelMap value) : m_value(std::move(value)) {}
inline ChannelValue::ChannelValue(const char* value) : m_value(std::string(value)) {}

} // namespace ov::runner
