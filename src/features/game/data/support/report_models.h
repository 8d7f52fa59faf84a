#pragma once

#include "core/json/json.h"
#include "core/time/instant.h"

#include <QList>
#include <QString>

namespace ov {

// One message of a report's thread.
struct ReportMessageModel {
    QString id;
    QString authorType = QStringLiteral("player"); // "player", or "admin" for the operators
    QString authorName;
    QString text;
    Instant createdAt;

    static ReportMessageModel fromJson(const Json& object);

    friend bool operator==(const ReportMessageModel&, const ReportMessageModel&) = default;
};

// A report of another player's misconduct, filed by the player. The place,
// offender and what was done are as the player wrote them.
struct ReportModel {
    QString id;
    QString status = QStringLiteral("open"); // "open", "in_progress" or "closed"
    Instant incidentAt;
    QString location;
    QString offender;
    QString violation;
    QString method;
    QList<ReportMessageModel> messages; // in the server's order
    QString lastAdminMessageId;

    static ReportModel fromJson(const Json& object);

    friend bool operator==(const ReportModel&, const ReportModel&) = default;
};

} // namespace ov
