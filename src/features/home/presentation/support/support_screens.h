#pragma once

#include "features/home/presentation/kit/opening_guard.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace ov {

class HomeFeatureHost;
class ScheduledCall;
class TicketDetailDialog;

// Reports and contact inquiries. One feature of the home page: its fields and timers live here, its
// operations are members, and it reaches the page, the client and the kit
// through its host (HomeFeatureHost).
class SupportScreens final : public QObject {
public:
    SupportScreens(HomeFeatureHost& host, QObject* parent);
    ~SupportScreens() override;

    // The page goes: timers stop and nothing runs any more.
    void dispose();

    // ---- Reports
    // 通報: loads the player's reports, then lists them (also after a failed
    // load), following the client while open.
    void showReportsDialog();
    void showNewReportDialog();
    // Fetches the report, marks its operators' messages read and shows it.
    void showReportDetailDialog(const QString& reportId);

    // ---- Contact inquiries: as reports, and while the list is open it is
    // reloaded quietly every 5 s.
    void showContactInquiriesDialog();
    void showNewContactInquiryDialog();
    // As a report's detail; while open it re-fetches the inquiry every 5 s.
    void showContactInquiryDetailDialog(const QString& inquiryId);

private:
    bool isShown() const;
    template <typename Ticket>
    void showTicketList();
    template <typename Ticket>
    void showTicketDetail(const QString& ticketId);
    template <typename Ticket>
    void fetchTicketDetail(const QString& ticketId, std::function<void()> done);
    template <typename Ticket>
    void openReplyDialog(TicketDetailDialog* detail);
    void startInquiryListPolling(int generation);
    void reloadInquiryList();

    HomeFeatureHost& m_host;
    bool m_disposed = false;
    // The lists and a ticket's detail are fetched before they open: one
    // opening of each at a time.
    OpeningGuard m_openings;
    // The open inquiry list's reloads: its timer, its opening and whether a
    // reload is under way.
    std::unique_ptr<ScheduledCall> m_inquiryListTimer;
    int m_inquiryListGeneration = 0;
    bool m_inquiryListReloading = false;
};

} // namespace ov
