#include "features/game/application/game_client.h"

// Announcement and support ticket read state, tickets and the gold checkout.

namespace ov {

// A read-state load under way, shared by everyone who waits for it.
struct GameClient::NotificationReadStateLoad {};

bool GameClient::hasUnreadAnnouncements() const
{
    return false;
}

bool GameClient::hasUnreadReportMessages() const
{
    return false;
}

bool GameClient::hasUnreadContactInquiryMessages() const
{
    return false;
}

bool GameClient::hasUnreadSupportMessages() const
{
    return false;
}

Pending<void> GameClient::loadReports(bool /*quiet*/)
{
    return Pending<void>::settled(Result<void>::success());
}

Pending<void> GameClient::loadContactInquiries(bool /*quiet*/)
{
    return Pending<void>::settled(Result<void>::success());
}

Pending<std::optional<ReportModel>> GameClient::createReport(Instant /*incidentAt*/, const QString& /*location*/,
                                                             const QString& /*offender*/, const QString& /*violation*/,
                                                             const QString& /*method*/)
{
    return Pending<std::optional<ReportModel>>::settled(Result<std::optional<ReportModel>>::success(std::nullopt));
}

Pending<std::optional<ReportModel>> GameClient::fetchReport(const QString& /*reportId*/)
{
    return Pending<std::optional<ReportModel>>::settled(Result<std::optional<ReportModel>>::success(std::nullopt));
}

Pending<std::optional<ReportModel>> GameClient::replyReport(const QString& /*reportId*/, const QString& /*text*/)
{
    return Pending<std::optional<ReportModel>>::settled(Result<std::optional<ReportModel>>::success(std::nullopt));
}

Pending<std::optional<ContactInquiryModel>>
GameClient::createContactInquiry(const QString& /*category*/, const QString& /*subject*/, const QString& /*body*/)
{
    return Pending<std::optional<ContactInquiryModel>>::settled(
        Result<std::optional<ContactInquiryModel>>::success(std::nullopt));
}

Pending<std::optional<ContactInquiryModel>> GameClient::fetchContactInquiry(const QString& /*inquiryId*/,
                                                                            bool /*quiet*/)
{
    return Pending<std::optional<ContactInquiryModel>>::settled(
        Result<std::optional<ContactInquiryModel>>::success(std::nullopt));
}

Pending<std::optional<ContactInquiryModel>> GameClient::replyContactInquiry(const QString& /*inquiryId*/,
                                                                            const QString& /*text*/)
{
    return Pending<std::optional<ContactInquiryModel>>::settled(
        Result<std::optional<ContactInquiryModel>>::success(std::nullopt));
}

Pending<void> GameClient::markAnnouncementsRead(const QList<AnnouncementModel>& /*announcements*/)
{
    return Pending<void>::settled(Result<void>::success());
}

Pending<void> GameClient::markReportMessagesRead(const ReportModel& /*report*/)
{
    return Pending<void>::settled(Result<void>::success());
}

Pending<void> GameClient::markContactInquiryMessagesRead(const ContactInquiryModel& /*inquiry*/)
{
    return Pending<void>::settled(Result<void>::success());
}

Pending<std::optional<QUrl>> GameClient::createGoldCheckoutSession(std::int64_t /*goldAmount*/)
{
    return Pending<std::optional<QUrl>>::settled(Result<std::optional<QUrl>>::success(std::nullopt));
}

Pending<void> GameClient::ensureNotificationReadStateLoaded()
{
    return Pending<void>::settled(Result<void>::success());
}

Pending<void> GameClient::loadNotificationReadState(const QString& /*playerId*/)
{
    return Pending<void>::settled(Result<void>::success());
}

Pending<void> GameClient::persistNotificationReadState()
{
    return Pending<void>::settled(Result<void>::success());
}

OrderedTextMap GameClient::stringMap(const Json* /*value*/)
{
    return {};
}

QString GameClient::latestAdminReportMessageId(const ReportModel& /*report*/)
{
    return {};
}

QString GameClient::latestAdminContactInquiryMessageId(const ContactInquiryModel& /*inquiry*/)
{
    return {};
}

} // namespace ov
