#pragma once

#include "core/json/json.h"
#include "core/time/instant.h"

#include <QList>
#include <QString>

namespace ov {

// One message of a contact inquiry's thread.
struct ContactInquiryMessageModel {
    QString id;
    QString authorType = QStringLiteral("player"); // "player", or "admin" for the operators
    QString authorName;
    QString text;
    Instant createdAt;

    static ContactInquiryMessageModel fromJson(const Json& object);

    friend bool operator==(const ContactInquiryMessageModel&, const ContactInquiryMessageModel&) = default;
};

// A question or request to the operators on anything but misconduct.
struct ContactInquiryModel {
    QString id;
    QString status = QStringLiteral("open"); // as ReportModel::status
    QString category = QStringLiteral("other"); // "bug", "account", "request" or "other"
    QString subject;
    QString body;
    QList<ContactInquiryMessageModel> messages; // in the server's order
    QString lastAdminMessageId;
    Instant createdAt;
    Instant updatedAt;

    static ContactInquiryModel fromJson(const Json& object);

    friend bool operator==(const ContactInquiryModel&, const ContactInquiryModel&) = default;
};

} // namespace ov
