/*
 * Lets GameClient's ticket templates serve two kinds of ticket with one body. Each specialisation
 * names, for its model, the list and read-state members of GameClient and the GameApiClient calls
 * to use. They are member pointers, so a template applies them with ->* or .* to the objects it
 * holds.
 */
#pragma once

// Where reports and contact inquiries differ, for the steps they share
// (game_client_notices.cpp and game_client_tickets.cpp).

#include "features/game/application/game_client.h"

namespace ov {

template <>
struct GameClient::TicketInbox<ReportModel> {
    // A function, because a QString cannot be a constexpr member as the pointers below are. Both
    // specialisations need the same member names, since the templates look them up by name.
    static QString noSessionText() { return QStringLiteral("通報はログイン後に利用できます"); }
    static constexpr auto list = &GameClient::m_reports;
    static constexpr auto readMessageIds = &GameClient::m_readReportMessageIds;
    static constexpr auto latestAdminMessageId = &GameClient::latestAdminReportMessageId;
    static constexpr auto fetchAll = &GameApiClient::fetchReports;
    static constexpr auto fetch = &GameApiClient::fetchReport;
    static constexpr auto addMessage = &GameApiClient::addReportMessage;
};

template <>
struct GameClient::TicketInbox<ContactInquiryModel> {
    static QString noSessionText() { return QStringLiteral("お問い合わせはログイン後に利用できます"); }
    static constexpr auto list = &GameClient::m_contactInquiries;
    static constexpr auto readMessageIds = &GameClient::m_readContactInquiryMessageIds;
    static constexpr auto latestAdminMessageId = &GameClient::latestAdminContactInquiryMessageId;
    static constexpr auto fetchAll = &GameApiClient::fetchContactInquiries;
    static constexpr auto fetch = &GameApiClient::fetchContactInquiry;
    static constexpr auto addMessage = &GameApiClient::addContactInquiryMessage;
};

} // namespace ov
