/*
 * Turns the codes, times and input of support tickets into the words the screens show. The
 * functions keep no state, so their order does not matter. Codes are compared exactly and unknown
 * ones fall through to a default, while readIncidentAt puts requiredText before the parser to give
 * either a time or a message.
 */
#include "features/home/presentation/support/support_texts.h"

#include "core/presentation/app_theme.h"

#include <QDateTime>
#include <QTimeZone>

// QString::trimmed drops every Unicode space, U+3000 included.

using namespace Qt::StringLiterals;

namespace ov {

QString reportStatusLabel(const QString& status)
{
    if (status == u"in_progress"_s)
        return u"対応中"_s;
    if (status == u"closed"_s)
        return u"完了"_s;
    return u"受付中"_s;
}

QColor reportStatusTone(const QString& status, const ColorScheme& colors)
{
    if (status == u"in_progress"_s || status == u"closed"_s)
        return colors.secondary;
    return colors.primary;
}

QString reportDateInputValue(Instant time)
{
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(time.millisecondsSinceEpoch(), QTimeZone::systemTimeZone());
    const QDate date = local.date();
    const QTime clock = local.time();
    // Pads with zeros to two digits: 5 becomes 05, 12 stays 12.
    const auto two = [](int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    return QString::number(date.year()) + u'-' + two(date.month()) + u'-' + two(date.day()) + u' '
           + two(clock.hour()) + u':' + two(clock.minute());
}

QString reportDateLabel(Instant time)
{
    return reportDateInputValue(time);
}

QString playerSupportReplyAuthorName(const QString& authorName, bool isOperator)
{
    const QString trimmed = authorName.trimmed();
    if (!trimmed.isEmpty())
        return trimmed;
    // The name is blank here. Without the operator flag it goes back untrimmed, so three spaces
    // stay three spaces.
    return isOperator ? u"運営"_s : authorName;
}

std::optional<QString> requiredText(const QString& text)
{
    if (text.trimmed().isEmpty())
        return u"入力してください"_s;
    return std::nullopt;
}

QString contactInquiryCategoryName(const QString& category)
{
    if (category == u"bug"_s)
        return u"不具合"_s;
    if (category == u"account"_s)
        return u"アカウント"_s;
    if (category == u"request"_s)
        return u"要望"_s;
    return u"その他"_s;
}

IncidentReading readIncidentAt(const QString& text)
{
    // Blank text is caught before parsing, so that it gets the message of a required field and not
    // the one for an unreadable time.
    if (const std::optional<QString> blank = requiredText(text))
        return {std::nullopt, blank};
    const std::optional<Instant> time = Instant::parseIso8601(text.trimmed());
    if (!time)
        return {std::nullopt, u"発生日時を入力してください"_s};
    return {time, std::nullopt};
}

} // namespace ov
