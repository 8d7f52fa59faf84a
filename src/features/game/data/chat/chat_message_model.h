#pragma once

#include "core/time/instant.h"
#include "features/game/data/social/profile_models.h"

#include <QString>

#include <optional>

namespace ov {

// One chat message as the client keeps it in its histories. The session
// builds it from chat events; it has no reader of its own.
struct ChatMessageModel {
    QString messageId{}; // a history holds each id once
    QString playerId{}; // the sender
    QString displayName{};
    QString text{}; // for a stamp, its marker text
    Instant occurredAt{}; // histories are ordered by it
    bool isSubLocation = false; // posted in the sub-location room
    QString characterImageId{};
    QString iconImageId{};
    QString iconBackgroundColor{};
    std::optional<ChatCharacterProfileModel> characterProfile{};
    QString channel{}; // "location", "friend", "link_stone" or "direct"

    friend bool operator==(const ChatMessageModel&, const ChatMessageModel&) = default;
};

} // namespace ov
