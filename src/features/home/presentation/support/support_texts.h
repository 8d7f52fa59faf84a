#pragma once

#include "core/time/instant.h"

#include <QColor>
#include <QString>

#include <optional>

namespace ov {

struct ColorScheme;

// The words and times the report and contact inquiry screens share.

// 対応中, 完了, or 受付中 for every other status.
QString reportStatusLabel(const QString& status);
// The tone a status is drawn in: tertiary (the theme has none, so
// secondary) while in progress, secondary when closed, else primary.
QColor reportStatusTone(const QString& status, const ColorScheme& colors);
// "2024-05-01 09:05" in local time; the year without padding.
QString reportDateInputValue(Instant time);
// Every ticket time as shown.
QString reportDateLabel(Instant time);
// The author line of a message: the trimmed name, else 運営 for an operator,
// else the name as it came.
QString playerSupportReplyAuthorName(const QString& authorName, bool isOperator);
// The check of a required field: its message when blank, none otherwise.
std::optional<QString> requiredText(const QString& text);
QString contactInquiryCategoryName(const QString& category);

// The incident field read as the form sends it: the time, or the message
// shown under the field.
struct IncidentReading {
    std::optional<Instant> time;
    std::optional<QString> message;
};
IncidentReading readIncidentAt(const QString& text);

} // namespace ov
