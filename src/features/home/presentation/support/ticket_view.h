#pragma once

#include "core/time/instant.h"

#include <QList>
#include <QString>

namespace ov {

struct ContactInquiryModel;
struct ReportModel;

// What the ticket dialogs show of a report or a contact inquiry, so that
// one set of dialogs serves both.
struct TicketMessageView {
    QString id;
    QString authorLine; // author name · time
    QString text;
    friend bool operator==(const TicketMessageView&, const TicketMessageView&) = default;
};

struct TicketSummaryLine {
    QString text;
    bool bold = false;
    int gapBefore = 0;
    friend bool operator==(const TicketSummaryLine&, const TicketSummaryLine&) = default;
};

struct TicketView {
    QString id;
    QString status;
    QString cardTitle;
    QString cardSubtitle;
    int cardSubtitleMaxLines = 0; // 0: as many as it needs
    QList<TicketSummaryLine> summary;
    QList<TicketMessageView> messages;
    Instant updatedAt;

    friend bool operator==(const TicketView&, const TicketView&) = default;

    bool isClosed() const { return status == QStringLiteral("closed"); }
    // Whether a re-fetched `other` is worth showing in place of this one:
    // its status, update time or number of messages differ.
    bool differsVisiblyFrom(const TicketView& other) const;
};

// Where the two kinds of ticket differ in wording and keys.
struct TicketTexts {
    QString keyPrefix;   // of every key: "report-" or "contact-inquiry-"
    QString heading;     // of the list and, with "：" and the id, the detail
    QString emptyText;   // the list without tickets
    QString newLabel;    // the list's new button and the form's heading
    QString submitLabel; // the form's send button

    friend bool operator==(const TicketTexts&, const TicketTexts&) = default;

    static const TicketTexts& reports();
    static const TicketTexts& contactInquiries();
};

TicketView reportTicketView(const ReportModel& report);
TicketView contactInquiryTicketView(const ContactInquiryModel& inquiry);

} // namespace ov
