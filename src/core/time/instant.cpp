/*
 * Turns ISO 8601 text into microsecond instants and back, and reads the clock. Parsing first
 * splits the text into checked fields, then counts the days of the date; a text with a zone is
 * shifted to UTC by plain arithmetic, while one without goes through QDateTime for the local zone
 * rules. Both ways meet in one step that joins seconds and microseconds and refuses what int64
 * cannot hold. Formatting goes the opposite way, from a floored day count to a calendar date.
 */
#include "core/time/instant.h"

#include <QDateTime>
#include <QTimeZone>

#include <array>

namespace ov {

namespace {

constexpr std::int64_t kMicrosPerSecond = 1'000'000;
constexpr std::int64_t kSecondsPerDay = 86'400;

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's algorithm).
constexpr std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day)
{
    // The year is counted from March, so January and February belong to the year before and a leap
    // day comes last, where it shifts no other month.
    year -= month <= 2 ? 1 : 0;
    // Division truncates toward zero, so negative years are moved down first: year -1 gives era -1
    // and year 399 of that era, never a negative remainder.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    // (153 * m + 2) / 5 is the number of days before month m counted from March: April is 1 and
    // gives 31.
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 400 years are always 146097 days; 719468 is the distance from 0000-03-01 to 1970-01-01.
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

struct CivilDate {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

// The inverse of daysFromCivil, with the same eras and the same years starting in March.
constexpr CivilDate civilFromDays(std::int64_t days)
{
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    // Takes the leap days out before dividing by 365. Day 1460 of an era becomes 1459 and so year
    // 3, not 4: it is 29 February, the last day of that March year.
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned mp = (5 * dayOfYear + 2) / 153;
    const unsigned day = dayOfYear - (153 * mp + 2) / 5 + 1;
    const unsigned month = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

constexpr bool isLeapYear(std::int64_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must already be within 1 to 12, since it indexes the array.
constexpr unsigned daysInMonth(std::int64_t year, unsigned month)
{
    constexpr std::array<unsigned, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

// A tiny cursor over the text; every reader either consumes or leaves it unchanged.
class Cursor {
public:
    explicit Cursor(const QString& text) : m_text(text) {}

    bool atEnd() const { return m_pos == m_text.size(); }
    // At the end this is the null character, so take() fails there for any other character.
    QChar peek() const { return atEnd() ? QChar() : m_text.at(m_pos); }
    bool take(QChar c)
    {
        if (peek() != c)
            return false;
        ++m_pos;
        return true;
    }
    bool takeAny(std::initializer_list<char16_t> chars)
    {
        for (char16_t c : chars) {
            if (take(QChar(c)))
                return true;
        }
        return false;
    }
    static bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
    bool digitAhead() const { return !atEnd() && isDigit(peek()); }

    // Exactly `count` ASCII digits.
    std::optional<std::int64_t> digits(int count)
    {
        // Reads ahead without moving; the position advances only once all the digits are found, so
        // a failed read consumes nothing.
        std::int64_t value = 0;
        for (int i = 0; i < count; ++i) {
            if (m_pos + i >= m_text.size() || !isDigit(m_text.at(m_pos + i)))
                return std::nullopt;
            value = value * 10 + (m_text.at(m_pos + i).unicode() - u'0');
        }
        m_pos += count;
        return value;
    }
    void skipDigits()
    {
        while (digitAhead())
            ++m_pos;
    }
    int digitRunLength() const
    {
        int length = 0;
        while (m_pos + length < m_text.size() && isDigit(m_text.at(m_pos + length)))
            ++length;
        return length;
    }

private:
    // Held by reference: the text must outlive the cursor.
    const QString& m_text;
    qsizetype m_pos = 0;
};

// The defaults make a date alone mean midnight. An empty offsetSeconds stands for local time,
// which is not the same as an offset of 0.
struct Fields {
    std::int64_t year = 0;
    unsigned month = 1;
    unsigned day = 1;
    std::int64_t hour = 0;
    std::int64_t minute = 0;
    std::int64_t second = 0;
    std::int64_t micros = 0;
    std::optional<std::int64_t> offsetSeconds;
};

std::optional<Fields> parseFields(const QString& text)
{
    Cursor in(text);
    Fields f;

    int sign = 1;
    if (in.take(u'-'))
        sign = -1;
    else
        in.take(u'+');
    const int yearDigits = in.digitRunLength();
    // A bare run of 8 digits is YYYYMMDD; otherwise the year ends at the hyphen.
    const bool basic = yearDigits == 8;
    if (!basic && (yearDigits < 4 || yearDigits > 6))
        return std::nullopt;
    // The run was counted just above, so these digits are there. From "20240229" the year takes 4
    // and leaves "0229" for month and day.
    f.year = sign * *in.digits(basic ? 4 : yearDigits);
    if (!basic && !in.take(u'-'))
        return std::nullopt;
    const auto month = in.digits(2);
    if (!month || (!basic && !in.take(u'-')))
        return std::nullopt;
    const auto day = in.digits(2);
    if (!day)
        return std::nullopt;
    // Checked before the day, because daysInMonth looks the month up in its array.
    if (*month < 1 || *month > 12)
        return std::nullopt;
    f.month = static_cast<unsigned>(*month);
    if (*day < 1 || *day > daysInMonth(f.year, f.month))
        return std::nullopt;
    f.day = static_cast<unsigned>(*day);

    if (in.atEnd())
        return f;
    if (!in.takeAny({u'T', u't', u' '}))
        return std::nullopt;

    const auto hour = in.digits(2);
    if (!hour)
        return std::nullopt;
    f.hour = *hour;
    const bool colonAfterHour = in.take(u':');
    // A colon demands the next field, while without one it is read only if a digit follows: "14",
    // "1430" and "14:30" pass, "14:" does not.
    if (colonAfterHour || in.digitAhead()) {
        const auto minute = in.digits(2);
        if (!minute)
            return std::nullopt;
        f.minute = *minute;
        const bool colonAfterMinute = in.take(u':');
        if (colonAfterMinute || in.digitAhead()) {
            const auto second = in.digits(2);
            if (!second)
                return std::nullopt;
            f.second = *second;
            if (in.takeAny({u'.', u','})) {
                const int length = in.digitRunLength();
                if (length == 0)
                    return std::nullopt;
                // At most six digits are kept and then scaled up by the missing ones: ".5" gives
                // 5, multiplied by ten five times, so 500000.
                const auto kept = in.digits(std::min(length, 6));
                f.micros = *kept;
                for (int i = length; i < 6; ++i)
                    f.micros *= 10;
                // Digits past microseconds are skipped, never added up: a
                // long run would overflow.
                in.skipDigits();
            }
        }
    }
    // 24:00:00 is the end of the day; any other 24 is out of range.
    const bool endOfDay = f.hour == 24 && f.minute == 0 && f.second == 0 && f.micros == 0;
    // The hour is judged only here, because whether 24 is allowed depends on all the fields after
    // it. A second of 60 is refused.
    if ((f.hour > 23 && !endOfDay) || f.minute > 59 || f.second > 59)
        return std::nullopt;

    if (in.atEnd())
        return f;
    // One blank may stand before the zone, but a zone must then follow: a trailing blank alone
    // ends in the refusal below.
    in.take(u' ');
    if (in.takeAny({u'Z', u'z'})) {
        f.offsetSeconds = 0;
    } else {
        int offsetSign = 0;
        if (in.take(u'+'))
            offsetSign = 1;
        else if (in.take(u'-'))
            offsetSign = -1;
        else
            return std::nullopt;
        const auto offsetHours = in.digits(2);
        if (!offsetHours || *offsetHours > 23)
            return std::nullopt;
        std::int64_t offsetMinutes = 0;
        const bool colon = in.take(u':');
        if (colon || in.digitAhead()) {
            const auto minutes = in.digits(2);
            if (!minutes || *minutes > 59)
                return std::nullopt;
            offsetMinutes = *minutes;
        }
        // "+05:30" gives 5 * 3600 + 30 * 60 = 19800. The caller subtracts it, since local time is
        // UTC plus the offset.
        f.offsetSeconds = offsetSign * (*offsetHours * 3600 + offsetMinutes * 60);
    }
    if (!in.atEnd())
        return std::nullopt;
    return f;
}

// seconds × 10^6 + micros, or none when that leaves the int64 range.
std::optional<Instant> fromSecondsAndMicros(std::int64_t seconds, std::int64_t micros)
{
    // The earliest instants lie less than a second past a multiple of a
    // million that is itself out of range: borrow the second first.
    if (seconds < 0 && micros > 0) {
        // For the smallest int64 the input is -9223372036855 seconds and 224192 micros. The
        // product alone would overflow; after borrowing it is -9223372036854 seconds and -775808
        // micros, which fits.
        ++seconds;
        micros -= kMicrosPerSecond;
    }
    std::int64_t scaled = 0;
    std::int64_t total = 0;
    if (__builtin_mul_overflow(seconds, kMicrosPerSecond, &scaled) || __builtin_add_overflow(scaled, micros, &total))
        return std::nullopt;
    return Instant::fromMicroseconds(total);
}

} // namespace

Instant Instant::now()
{
    // The clock is read in milliseconds, so the last three microsecond digits are zero.
    return fromMilliseconds(QDateTime::currentMSecsSinceEpoch());
}

std::optional<Instant> Instant::parseIso8601(const QString& text)
{
    const std::optional<Fields> f = parseFields(text);
    if (!f)
        return std::nullopt;

    const std::int64_t days = daysFromCivil(f->year, f->month, f->day);
    const std::int64_t secondsOfDay = f->hour * 3600 + f->minute * 60 + f->second;
    if (f->offsetSeconds) {
        // Six-digit years reach far past the microsecond range: such a
        // time is refused like any other unreadable one.
        const std::int64_t seconds = days * kSecondsPerDay + secondsOfDay - *f->offsetSeconds;
        // With at most six year digits the seconds stay far inside int64; only the scaling to
        // microseconds can overflow, and that is checked there.
        return fromSecondsAndMicros(seconds, f->micros);
    }

    // Local wall time: let Qt apply the zone rules for that date. 24:00 is
    // taken as the start of the next day.
    const std::int64_t localDays = days + secondsOfDay / kSecondsPerDay;
    // 24:00 is 86400 seconds: one more day and 0 seconds left. QTime has no hour 24, so it could
    // not be passed on as it is.
    const std::int64_t localSeconds = secondsOfDay % kSecondsPerDay;
    // QDate counts Julian days, and 1970-01-01 is number 2440588.
    const QDate date = QDate::fromJulianDay(localDays + 2440588);
    const QTime time(static_cast<int>(localSeconds / 3600), static_cast<int>(localSeconds / 60 % 60),
                     static_cast<int>(localSeconds % 60));
    const QDateTime local(date, time, Qt::LocalTime);
    if (!local.isValid())
        return std::nullopt;
    const std::int64_t milliseconds = local.toMSecsSinceEpoch();
    // Whole seconds: the wall time carries none of the fraction yet.
    const std::int64_t seconds = milliseconds >= 0 ? milliseconds / 1000 : -((-(milliseconds + 1)) / 1000) - 1;
    return fromSecondsAndMicros(seconds, f->micros);
}

QString Instant::toIso8601Utc() const
{
    // Floor division without forming days × micros-per-day, which leaves the
    // range for the earliest instants.
    constexpr std::int64_t kMicrosPerDay = kSecondsPerDay * kMicrosPerSecond;
    std::int64_t days = m_micros / kMicrosPerDay;
    std::int64_t microsOfDay = m_micros % kMicrosPerDay;
    // Division truncates toward zero, so instants before 1970 need the correction: -1 microsecond
    // becomes day -1 with 86399999999 microseconds, which prints as 1969-12-31T23:59:59.999999Z.
    if (microsOfDay < 0) {
        microsOfDay += kMicrosPerDay;
        --days;
    }
    const CivilDate date = civilFromDays(days);
    const std::int64_t seconds = microsOfDay / kMicrosPerSecond;
    const std::int64_t fraction = microsOfDay % kMicrosPerSecond;

    auto pad = [](std::int64_t value, int width) {
        return QString::number(value).rightJustified(width, u'0');
    };
    QString year;
    // Years outside 0 to 9999 get a sign and six digits, a form parseFields reads back: 12345
    // becomes "+012345".
    if (date.year < 0)
        year = u'-' + pad(-date.year, 6);
    else if (date.year > 9999)
        year = u'+' + pad(date.year, 6);
    else
        year = pad(date.year, 4);

    QString text = year + u'-' + pad(date.month, 2) + u'-' + pad(date.day, 2) + u'T' + pad(seconds / 3600, 2)
                   + u':' + pad(seconds / 60 % 60, 2) + u':' + pad(seconds % 60, 2) + u'.'
                   + pad(fraction / 1000, 3);
    // The rest is padded too: a fraction of 120005 is written "120" and then "005".
    if (fraction % 1000 != 0)
        text += pad(fraction % 1000, 3);
    return text + u'Z';
}

} // namespace ov
