#include "features/home/presentation/support/support_screens.h"

#include "core/platform/clock.h"
#include "features/game/application/game_client.h"
#include "features/home/presentation/home_feature_host.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/support/new_ticket_forms.h"
#include "features/home/presentation/support/ticket_dialogs.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

template <typename T>
Pending<T> settledWith(T value)
{
    return Pending<T>::settled(Result<T>::success(std::move(value)));
}

template <typename Ticket>
struct TicketDesk;

template <>
struct TicketDesk<ReportModel> {
    static const TicketTexts& texts() { return TicketTexts::reports(); }
    static const QList<ReportModel>& tickets(const GameClient& client) { return client.reports(); }
    static TicketView view(const ReportModel& report) { return reportTicketView(report); }
    static Pending<void> load(GameClient& client, bool quiet) { return client.loadReports(quiet); }
    static Pending<std::optional<ReportModel>> fetch(GameClient& client, const QString& id, bool)
    {
        return client.fetchReport(id);
    }
    static Pending<void> markRead(GameClient& client, const ReportModel& report)
    {
        return client.markReportMessagesRead(report);
    }
    static Pending<std::optional<ReportModel>> reply(GameClient& client, const QString& id, const QString& text)
    {
        return client.replyReport(id, text);
    }
    static constexpr bool refreshes = false;
};

template <>
struct TicketDesk<ContactInquiryModel> {
    static const TicketTexts& texts() { return TicketTexts::contactInquiries(); }
    static const QList<ContactInquiryModel>& tickets(const GameClient& client) { return client.contactInquiries(); }
    static TicketView view(const ContactInquiryModel& inquiry) { return contactInquiryTicketView(inquiry); }
    static Pending<void> load(GameClient& client, bool quiet) { return client.loadContactInquiries(quiet); }
    static Pending<std::optional<ContactInquiryModel>> fetch(GameClient& client, const QString& id, bool quiet)
    {
        return client.fetchContactInquiry(id, quiet);
    }
    static Pending<void> markRead(GameClient& client, const ContactInquiryModel& inquiry)
    {
        return client.markContactInquiryMessagesRead(inquiry);
    }
    static Pending<std::optional<ContactInquiryModel>> reply(GameClient& client, const QString& id,
                                                             const QString& text)
    {
        return client.replyContactInquiry(id, text);
    }
    static constexpr bool refreshes = true;
};

template <typename Ticket>
QList<TicketView> ticketViews(const GameClient& client)
{
    QList<TicketView> views;
    for (const Ticket& ticket : TicketDesk<Ticket>::tickets(client))
        views.append(TicketDesk<Ticket>::view(ticket));
    return views;
}

template <typename Ticket>
std::optional<TicketView> viewOf(const std::optional<Ticket>& ticket)
{
    if (!ticket)
        return std::nullopt;
    return TicketDesk<Ticket>::view(*ticket);
}

} // namespace

SupportScreens::SupportScreens(HomeFeatureHost& host, QObject* parent) : QObject(parent), m_host(host) {}

SupportScreens::~SupportScreens() = default;

void SupportScreens::dispose()
{
    m_disposed = true;
    m_inquiryListTimer.reset();
}

bool SupportScreens::isShown() const
{
    return !m_disposed && m_host.isMounted();
}

// ---- Lists

template <typename Ticket>
void SupportScreens::showTicketList()
{
    const QPointer<SupportScreens> self(this);
    const auto open = [self](const QString& id) {
        if (!self || !self->isShown())
            return;
        if constexpr (std::is_same_v<Ticket, ReportModel>)
            self->showReportDetailDialog(id);
        else
            self->showContactInquiryDetailDialog(id);
    };
    const auto create = [self] {
        if (!self || !self->isShown())
            return;
        if constexpr (std::is_same_v<Ticket, ReportModel>)
            self->showNewReportDialog();
        else
            self->showNewContactInquiryDialog();
    };
    const int generation = ++m_inquiryListGeneration;
    if constexpr (TicketDesk<Ticket>::refreshes)
        startInquiryListPolling(generation);
    m_host
        .showLiveGameDialog<bool>([self] { return ticketViews<Ticket>(self->m_host.client()); },
                                  [self, open, create](const QList<TicketView>& views) -> QWidget* {
                                      return TicketListDialog(self->m_host.kit(), TicketDesk<Ticket>::texts(), views,
                                                              open, create)
                                          .build();
                                  })
        .then(this, [this, generation](Result<std::optional<bool>>) {
            if constexpr (TicketDesk<Ticket>::refreshes) {
                // A later opening has its own timer.
                if (generation == m_inquiryListGeneration)
                    m_inquiryListTimer.reset();
            }
        });
}

void SupportScreens::showReportsDialog()
{
    if (!isShown())
        return;
    const QPointer<SupportScreens> self(this);
    m_openings.run(u"reports"_s, [this, self](std::function<void()> done) {
        m_host.client().loadReports().then(this, [self, done](Result<void>) {
            done();
            if (self && self->isShown())
                self->showTicketList<ReportModel>();
        });
    });
}

void SupportScreens::showContactInquiriesDialog()
{
    if (!isShown())
        return;
    const QPointer<SupportScreens> self(this);
    m_openings.run(u"contact-inquiries"_s, [this, self](std::function<void()> done) {
        m_host.client().loadContactInquiries().then(this, [self, done](Result<void>) {
            done();
            if (self && self->isShown())
                self->showTicketList<ContactInquiryModel>();
        });
    });
}

void SupportScreens::startInquiryListPolling(int generation)
{
    m_inquiryListReloading = false;
    const QPointer<SupportScreens> self(this);
    m_inquiryListTimer = m_host.kit().clock.callEvery(TicketDetailDialog::kRefreshInterval, [self, generation] {
        if (self && generation == self->m_inquiryListGeneration)
            self->reloadInquiryList();
    });
}

void SupportScreens::reloadInquiryList()
{
    if (!isShown() || m_inquiryListReloading)
        return;
    m_inquiryListReloading = true;
    m_host.client().loadContactInquiries(true).then(this, [this](Result<void>) { m_inquiryListReloading = false; });
}

// ---- New tickets

void SupportScreens::showNewReportDialog()
{
    if (!isShown())
        return;
    const QPointer<SupportScreens> self(this);
    const NewReportForm::Submit submit = [self](const NewReportFields& fields) -> Pending<bool> {
        if (!self || !self->isShown())
            return settledWith(false);
        return self->m_host.client()
            .createReport(fields.incidentAt, fields.location, fields.offender, fields.violation, fields.method)
            .map(self.data(), [](const std::optional<ReportModel>& created) { return created.has_value(); });
    };
    m_host.showGameDialog<bool>([this, &submit]() -> QWidget* {
        return (new NewReportForm(m_host.kit(), submit))->build();
    });
}

void SupportScreens::showNewContactInquiryDialog()
{
    if (!isShown())
        return;
    const QPointer<SupportScreens> self(this);
    const NewContactInquiryForm::Submit submit = [self](const NewContactInquiryFields& fields) -> Pending<bool> {
        if (!self || !self->isShown())
            return settledWith(false);
        return self->m_host.client()
            .createContactInquiry(fields.category, fields.subject, fields.body)
            .map(self.data(), [](const std::optional<ContactInquiryModel>& created) { return created.has_value(); });
    };
    m_host.showGameDialog<bool>([this, &submit]() -> QWidget* {
        return (new NewContactInquiryForm(m_host.kit(), submit))->build();
    });
}

// ---- Details and replies

template <typename Ticket>
void SupportScreens::showTicketDetail(const QString& ticketId)
{
    if (!isShown())
        return;
    m_openings.run(u"ticket-detail"_s,
                   [this, ticketId](std::function<void()> done) { fetchTicketDetail<Ticket>(ticketId, std::move(done)); });
}

template <typename Ticket>
void SupportScreens::fetchTicketDetail(const QString& ticketId, std::function<void()> done)
{
    using Desk = TicketDesk<Ticket>;
    const QPointer<SupportScreens> self(this);
    Desk::fetch(m_host.client(), ticketId, false)
        .then(this, [self, ticketId, done](Result<std::optional<Ticket>> fetched) {
        if (!self || !self->isShown() || !fetched.hasValue() || !fetched.get()) {
            done();
            return;
        }
        const Ticket ticket = *fetched.get();
        Desk::markRead(self->m_host.client(), ticket).then(self.data(), [self, ticket, ticketId, done](Result<void>) {
            done();
            if (!self || !self->isShown())
                return;
            TicketDetailDialog::Refresh refresh;
            if constexpr (Desk::refreshes) {
                refresh = [self, ticketId]() -> Pending<std::optional<TicketView>> {
                    if (!self || !self->isShown())
                        return settledWith(std::optional<TicketView>());
                    return Desk::fetch(self->m_host.client(), ticketId, true)
                        .map(self.data(), [](const std::optional<Ticket>& again) { return viewOf(again); });
                };
            }
            auto* detail = new TicketDetailDialog(self->m_host.kit(), Desk::texts(), Desk::view(ticket), {},
                                                  std::move(refresh), [self] { return self && self->isShown(); });
            const QPointer<TicketDetailDialog> guard(detail);
            detail->setOnOpenReply([self, guard] {
                if (self && guard && self->isShown())
                    self->openReplyDialog<Ticket>(guard);
            });
            self->m_host.showGameDialog<bool>([detail]() -> QWidget* { return detail->build(); });
        });
    });
}

template <typename Ticket>
void SupportScreens::openReplyDialog(TicketDetailDialog* detail)
{
    using Desk = TicketDesk<Ticket>;
    const QPointer<SupportScreens> self(this);
    const QPointer<TicketDetailDialog> guard(detail);
    const QString ticketId = detail->ticket().id;
    const TicketReplyForm::Submit submit = [self, ticketId](const QString& text) -> Pending<std::optional<TicketView>> {
        if (!self || !self->isShown())
            return settledWith(std::optional<TicketView>());
        return Desk::reply(self->m_host.client(), ticketId, text)
            .map(self.data(), [](const std::optional<Ticket>& replied) { return viewOf(replied); });
    };
    const auto adopt = [guard](const TicketView& ticket) {
        if (guard)
            guard->adopt(ticket);
    };
    m_host.showGameDialog<bool>([this, &submit, &adopt]() -> QWidget* {
        return (new TicketReplyForm(m_host.kit(), Desk::texts(), submit, adopt))->build();
    });
}

void SupportScreens::showReportDetailDialog(const QString& reportId)
{
    showTicketDetail<ReportModel>(reportId);
}

void SupportScreens::showContactInquiryDetailDialog(const QString& inquiryId)
{
    showTicketDetail<ContactInquiryModel>(inquiryId);
}

} // namespace ov
