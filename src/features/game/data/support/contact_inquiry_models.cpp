/*
 * Reads a contact inquiry and its thread from JSON, with the message layout and the time rules
 * taken from ticket_reading, which the reports use as well.
 */
#include "features/game/data/support/contact_inquiry_models.h"

#include "features/game/data/support/ticket_reading.h"

namespace ov {

ContactInquiryMessageModel ContactInquiryMessageModel::fromJson(const Json& object)
{
    // The ticket id is checked for its kind and then dropped; a message is tied to its inquiry by
    // sitting in that inquiry's list.
    return ticket_reading::readMessage<ContactInquiryMessageModel>(object, "inquiry_id");
}

ContactInquiryModel ContactInquiryModel::fromJson(const Json& object)
{
    ContactInquiryModel inquiry{
        .id = json::readText(object, "id"),
        .status = json::readText(object, "status", QStringLiteral("open")),
        .category = json::readText(object, "category", QStringLiteral("other")),
        .subject = json::readText(object, "subject"),
        .body = json::readText(object, "body"),
        .messages = json::readObjectList(object, "messages", ContactInquiryMessageModel::fromJson),
        .lastAdminMessageId = json::readText(object, "last_admin_message_id"),
        .createdAt = ticket_reading::readDateTime(object, "created_at"),
        .updatedAt = ticket_reading::readDateTime(object, "updated_at"),
    };
    // These keys have no field to land in, so without this call a wrong kind in them would go
    // unnoticed.
    ticket_reading::checkOptionalTexts(object, {"reporter_player_id", "reporter_display_name"});
    return inquiry;
}

} // namespace ov
