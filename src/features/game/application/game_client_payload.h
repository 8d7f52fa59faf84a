#pragma once

// How every event handler reads its payload, and how every command is
// framed. One set of rules for all handler files:
//  - text: a JSON string, or absent/null for the fallback; any other kind
//    fails the event;
//  - number: any JSON number cut toward zero, absent/null 0; any other kind
//    fails the event;
//  - object: used only when the value is an object; anything else is
//    ignored without failing;
//  - isTrue: only the JSON value true counts.

#include "core/json/json.h"

#include <QString>

#include <cstdint>
#include <string_view>

namespace ov::event_payload {

inline QString text(const Json& payload, std::string_view key, const QString& fallback = {})
{
    return json::readText(payload, key, fallback);
}

inline std::int64_t number(const Json& payload, std::string_view key)
{
    return json::readTruncated(payload, key, 0);
}

inline const Json* object(const Json& payload, std::string_view key)
{
    return json::findObject(payload, key);
}

inline bool isTrue(const Json& payload, std::string_view key)
{
    const Json* value = json::find(payload, key);
    return value && value->is_boolean() && value->get<bool>();
}

// One command frame: {"type": type, "payload": payload}, keys in that order.
inline Json command(const QString& type, Json payload = Json::object())
{
    Json frame = Json::object();
    frame["type"] = json::toJsonText(type);
    frame["payload"] = std::move(payload);
    return frame;
}

} // namespace ov::event_payload
