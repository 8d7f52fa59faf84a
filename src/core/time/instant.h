#pragma once

#include <QString>

#include <compare>
#include <cstdint>
#include <optional>

namespace ov {

// A point in time: microseconds since 1970-01-01T00:00:00Z. QDateTime keeps
// only milliseconds, and the server's times carry microseconds.
class Instant {
public:
    constexpr Instant() = default;

    static constexpr Instant fromMicroseconds(std::int64_t microsecondsSinceEpoch)
    {
        Instant instant;
        instant.m_micros = microsecondsSinceEpoch;
        return instant;
    }
    static constexpr Instant fromMilliseconds(std::int64_t millisecondsSinceEpoch)
    {
        return fromMicroseconds(millisecondsSinceEpoch * 1000);
    }
    static constexpr Instant epoch() { return {}; }
    static Instant now();

    constexpr std::int64_t microsecondsSinceEpoch() const { return m_micros; }
    constexpr std::int64_t millisecondsSinceEpoch() const
    {
        // Floor division so that instants before 1970 round down, not toward zero.
        return m_micros >= 0 ? m_micros / 1000 : -((-(m_micros + 1)) / 1000) - 1;
    }

    constexpr Instant plusMicroseconds(std::int64_t micros) const { return fromMicroseconds(m_micros + micros); }
    constexpr Instant plusMilliseconds(std::int64_t millis) const { return plusMicroseconds(millis * 1000); }

    friend constexpr auto operator<=>(Instant, Instant) = default;

    // ISO 8601: a date (YYYY-MM-DD or YYYYMMDD, year with optional sign and
    // 4 to 6 digits), then optionally "T" or a blank and hh[:mm[:ss[.fraction]]]
    // (colons optional), then optionally "Z" or an offset ±hh[[:]mm]. Without
    // a zone the time is local. Digits past microseconds are dropped. Fields
    // out of range (month 13, minute 60, offset 24 hours) are refused.
    static std::optional<Instant> parseIso8601(const QString& text);

    // UTC, "YYYY-MM-DDTHH:MM:SS.mmm" then three more digits only when the
    // microseconds are not zero, then "Z".
    QString toIso8601Utc() const;

private:
    std::int64_t m_micros = 0;
};

} // namespace ov
