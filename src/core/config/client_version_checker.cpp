#include "core/config/client_version_checker.h"

#include "core/config/app_config.h"
#include "core/errors/user_facing_error.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QString kVersionFormatMessage = u"アプリバージョンはmajor.minor.patch形式で指定してください"_s;

using VersionParts = std::array<std::int64_t, 3>;

int digitValue(QChar c, int radix)
{
    const char16_t u = c.unicode();
    int value = -1;
    if (u >= u'0' && u <= u'9')
        value = u - u'0';
    else if (u >= u'a' && u <= u'z')
        value = u - u'a' + 10;
    else if (u >= u'A' && u <= u'Z')
        value = u - u'A' + 10;
    return value < radix ? value : -1;
}

// The general integer reader: blanks around, an optional sign, decimal or a
// "0x" hexadecimal prefix. Written out by hand because the library readers
// either guess octal from a leading 0 or accept less than this.
std::optional<std::int64_t> readGeneralInteger(QStringView text)
{
    text = text.trimmed();
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.sliced(1);
    }
    int radix = 10;
    if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
        radix = 16;
        text = text.sliced(2);
    }
    if (text.isEmpty())
        return std::nullopt;
    // Accumulated as a negative number so that the full signed range fits.
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;
    for (const QChar c : text) {
        const int digit = digitValue(c, radix);
        if (digit < 0)
            return std::nullopt;
        if (value < (kMin + digit) / radix)
            return std::nullopt;
        value = value * radix - digit;
    }
    if (negative)
        return value;
    if (value == kMin)
        return std::nullopt;
    return -value;
}

VersionParts parseVersion(const QString& version)
{
    QStringView text = QStringView(version).trimmed();
    const qsizetype plus = text.indexOf(u'+');
    if (plus >= 0)
        text = text.first(plus);
    const QList<QStringView> parts = text.split(u'.');
    if (parts.size() != 3)
        throw ClientVersionCheckException(kVersionFormatMessage);
    VersionParts numbers{};
    for (qsizetype i = 0; i < 3; ++i) {
        const std::optional<std::int64_t> number = parts[i].isEmpty() ? std::nullopt : readGeneralInteger(parts[i]);
        if (!number || *number < 0)
            throw ClientVersionCheckException(kVersionFormatMessage);
        numbers[static_cast<std::size_t>(i)] = *number;
    }
    return numbers;
}

} // namespace

int compareClientVersions(const QString& a, const QString& b)
{
    const VersionParts left = parseVersion(a);
    const VersionParts right = parseVersion(b);
    for (std::size_t i = 0; i < left.size(); ++i) {
        if (left[i] != right[i])
            return left[i] < right[i] ? -1 : 1;
    }
    return 0;
}

bool ClientVersionCheckResult::isUpdateRequired() const
{
    return compareClientVersions(currentVersion, minimumVersion) < 0;
}

} // namespace ov
