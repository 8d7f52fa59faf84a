#pragma once

#include "core/json/json.h"
#include "core/time/instant.h"

#include <initializer_list>
#include <string_view>

namespace ov::ticket_reading {

// A ticket time: text, absent or null. Absence and text that does not parse
// give the epoch, so a ticket with a garbled date is still shown; any other
// kind throws JsonTypeError.
Instant readDateTime(const Json& object, std::string_view key);

// Keys the server sends but the client does not keep: each must be text,
// absent or null, else the read fails.
void checkOptionalTexts(const Json& object, std::initializer_list<std::string_view> keys);

// The five fields every message of a ticket's thread has; `Message` is the
// thread's record. `ticketIdKey` names the ticket the message belongs to.
template <typename Message>
Message readMessage(const Json& object, std::string_view ticketIdKey)
{
    Message message{
        .id = json::readText(object, "id"),
        .authorType = json::readText(object, "author_type", QStringLiteral("player")),
        .authorName = json::readText(object, "author_name"),
        .text = json::readText(object, "text"),
        .createdAt = readDateTime(object, "created_at"),
    };
    checkOptionalTexts(object, {ticketIdKey, "author_id"});
    return message;
}

} // namespace ov::ticket_reading
