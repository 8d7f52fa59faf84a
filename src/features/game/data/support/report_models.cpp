/*
 * Reads a misconduct report and its thread from JSON; the messages go through the shared ticket
 * reader, and the report adds its own fields and checks.
 */
#include "features/game/data/support/report_models.h"

#include "features/game/data/support/ticket_reading.h"

namespace ov {

ReportMessageModel ReportMessageModel::fromJson(const Json& object)
{
    return ticket_reading::readMessage<ReportMessageModel>(object, "report_id");
}

ReportModel ReportModel::fromJson(const Json& object)
{
    // Held in a local so that the checks below can still throw before the report is handed out.
    ReportModel report{
        .id = json::readText(object, "id"),
        .status = json::readText(object, "status", QStringLiteral("open")),
        .incidentAt = ticket_reading::readDateTime(object, "incident_at"),
        .location = json::readText(object, "location"),
        .offender = json::readText(object, "offender"),
        .violation = json::readText(object, "violation"),
        .method = json::readText(object, "method"),
        .messages = json::readObjectList(object, "messages", ReportMessageModel::fromJson),
        .lastAdminMessageId = json::readText(object, "last_admin_message_id"),
    };
    ticket_reading::checkOptionalTexts(object, {"reporter_player_id", "reporter_display_name"});
    // The times are dropped, and the calls matter for their exception: a number here fails the
    // report, while garbled text passes.
    ticket_reading::readDateTime(object, "created_at");
    ticket_reading::readDateTime(object, "updated_at");
    return report;
}

} // namespace ov
