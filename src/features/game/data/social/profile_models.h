#pragma once

#include "core/json/json.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace ov {

// Fame (reputation) in one region.
struct RegionalFameModel {
    QString regionId{};
    std::int64_t fame = 0;

    static RegionalFameModel fromJson(const Json& object);

    friend bool operator==(const RegionalFameModel&, const RegionalFameModel&) = default;
};

// The profile card of another player, as chat lines, rankings, requests and
// player lists carry it.
struct ChatCharacterProfileModel {
    QString name{};
    QString characterImageId{};
    QString iconImageId{};
    QString iconBackgroundColor{};
    std::int64_t battleLevel = 1;
    std::int64_t craftLevel = 1;
    QString title{};
    QString comment{};
    QString currentLocationName{};
    QList<RegionalFameModel> fame{}; // in the order sent

    static ChatCharacterProfileModel fromJson(const Json& object);

    friend bool operator==(const ChatCharacterProfileModel&, const ChatCharacterProfileModel&) = default;
};

// One row of a region's fame ranking.
struct FameRankingModel {
    std::int64_t rank = 0;
    QString playerId{};
    QString displayName{};
    std::int64_t fame = 0;
    bool isOnline = false;
    std::optional<ChatCharacterProfileModel> characterProfile{};

    static FameRankingModel fromJson(const Json& object);

    friend bool operator==(const FameRankingModel&, const FameRankingModel&) = default;
};

// A profile card sent as anything but an object leaves the player without one.
std::optional<ChatCharacterProfileModel> readProfileIfObject(const Json& object, std::string_view key);

} // namespace ov
