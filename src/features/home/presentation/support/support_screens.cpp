/*
 * Opens the dialogs in which a player lists, reads, writes and answers reports and contact
 * inquiries. Templates over the ticket type hold the shared flow, and TicketDesk supplies what
 * differs. A list or a detail is fetched first and shown when the answer comes; a tap in the list
 * leads to the detail, its reply button to the reply dialog, and the answered ticket goes back
 * into the open detail. Answers can arrive after the page has gone, so callbacks check the object
 * and isShown before they open a dialog. The inquiry list's polling is tied to one opening by
 * m_inquiryListGeneration.
 */
#include "features/home/presentation/support/support_screens.h"

#include "core/platform/clock.h"
#include "features/game/application/game_client.h"
#include "features/home/presentation/home_feature_host.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/guarded_call.h"
#include "features/home/presentation/support/new_ticket_forms.h"
#include "features/home/presentation/support/ticket_dialogs.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

// An answer that is there at once, for callbacks that owe a Pending but have nothing to ask the
// client.
template <typename T>
Pending<T> settledWith(T value)
{
    return Pending<T>::settled(Result<T>::success(std::move(value)));
}

// What the shared templates need to know about a kind of ticket. The primary template has no
// definition, so using a type without a specialization fails to compile.
template <typename Ticket>
struct TicketDesk;

template <>
struct TicketDesk<ReportModel> {
    static const TicketTexts& texts() { return TicketTexts::reports(); }
    static TicketListDialogModel listModel(const GameClient& client) { return reportListDialogModel(client); }
    static constexpr auto showDetail = &SupportScreens::showReportDetailDialog;
    static constexpr auto showNew = &SupportScreens::showNewReportDialog;
    static TicketView view(const ReportModel& report) { return reportTicketView(report); }
    static Pending<void> load(GameClient& client, bool quiet) { return client.loadReports(quiet); }
    // The last parameter is there so that both desks can be called alike; a report's fetch does
    // not use it.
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
    // False leaves out the list's polling and the detail's refetch, and without a refetch
    // TicketDetailDialog starts no timer.
    static constexpr bool refreshes = false;
};

template <>
struct TicketDesk<ContactInquiryModel> {
    static const TicketTexts& texts() { return TicketTexts::contactInquiries(); }
    static TicketListDialogModel listModel(const GameClient& client) { return contactInquiryListDialogModel(client); }
    static constexpr auto showDetail = &SupportScreens::showContactInquiryDetailDialog;
    static constexpr auto showNew = &SupportScreens::showNewContactInquiryDialog;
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
    // True makes showTicketList start the polling and fetchTicketDetail hand the dialog a refetch,
    // which passes quiet as true.
    static constexpr bool refreshes = true;
};

template <typename Ticket>
std::optional<TicketView> viewOf(const std::optional<Ticket>& ticket)
{
    // An absent ticket stays absent, so the dialogs can tell an answer without a ticket from a
    // ticket with empty fields.
    if (!ticket)
        return std::nullopt;
    return TicketDesk<Ticket>::view(*ticket);
}

} // namespace

SupportScreens::SupportScreens(HomeFeatureHost& host, QObject* parent) : QObject(parent), m_host(host) {}

SupportScreens::~SupportScreens() = default;

void SupportScreens::dispose()
{
    // Nothing sets this back. From here on isShown is false, and callbacks still under way end
    // without opening a dialog.
    m_disposed = true;
    m_inquiryListTimer.reset();
}

bool SupportScreens::isShown() const
{
    // The flag is tested first, so the host is not asked any more once dispose has run.
    return !m_disposed && m_host.isMounted();
}

// ---- Lists

template <typename Ticket>
void SupportScreens::showTicketList()
{
    using Desk = TicketDesk<Ticket>;
    TicketListDialogActions actions;
    // A tap on a card comes back here as showDetail with the ticket's id, the button for a new
    // ticket as showNew.
    actions.openTicket = guardedCall(this, Desk::showDetail);
    actions.createTicket = guardedCall(this, Desk::showNew);
    // Numbers this opening. The ticks and the close of an earlier one carry an older number and so
    // leave a newer opening's timer alone: once 2 is open, a late close of 1 changes nothing.
    const int generation = ++m_inquiryListGeneration;
    if constexpr (Desk::refreshes)
        startInquiryListPolling(generation);
    // The first function reads the model from the client afresh at each call, the second builds
    // the frame for it. The kit and the actions are captured by value, because these functions can
    // run after this one has returned.
    m_host
        .showLiveGameDialog<bool>([client = &m_host.client()] { return Desk::listModel(*client); },
                                  [kit = m_host.kit(), actions](const TicketListDialogModel& model) -> QWidget* {
                                      return TicketListDialog(kit, model, actions).build();
                                  })
        .then(this, [this, generation](Result<std::optional<bool>>) {
            if constexpr (Desk::refreshes) {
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
    // done tells the guard that this opening is over. It is called before the check, so that the
    // key is given back even when the page has gone in the meantime.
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
    // A key of its own, so that reports being loaded do not hold back the inquiries.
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
    // A reload from an earlier opening may still be unanswered, and its flag must not make the new
    // list skip its first ticks.
    m_inquiryListReloading = false;
    const QPointer<SupportScreens> self(this);
    // The list borrows the detail's interval, so a change to that constant changes both.
    m_inquiryListTimer = m_host.kit().clock.callEvery(TicketDetailDialog::kRefreshInterval, [self, generation] {
        if (self && generation == self->m_inquiryListGeneration)
            self->reloadInquiryList();
    });
}

void SupportScreens::reloadInquiryList()
{
    if (!isShown() || m_inquiryListReloading)
        return;
    // A tick that finds a reload under way is skipped, not queued. With a tick every 5 s, a reload
    // begun at 5 and answered at 17 skips 10 and 15, and 20 starts the next. The result is not
    // looked at: after a failure the next tick simply tries again.
    m_inquiryListReloading = true;
    m_host.client().loadContactInquiries(true).then(this, [this](Result<void>) { m_inquiryListReloading = false; });
}

// ---- New tickets

void SupportScreens::showNewReportDialog()
{
    if (!isShown())
        return;
    const QPointer<SupportScreens> self(this);
    // Runs when the form is sent, after this function has returned, hence the check of the
    // pointer. The answer is true when the client hands back the created report and false when it
    // hands back none.
    const NewReportForm::Submit submit = [self](const NewReportFields& fields) -> Pending<bool> {
        if (!self || !self->isShown())
            return settledWith(false);
        return self->m_host.client()
            .createReport(fields.incidentAt, fields.location, fields.offender, fields.violation, fields.method)
            .map(self.data(), [](const std::optional<ReportModel>& created) { return created.has_value(); });
    };
    // The builder holds submit by reference, so it has to run before this function returns.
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
        // As with a report, the form learns whether an inquiry was created, not which one.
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
    // Reports and inquiries share this key, so a detail of either kind counts as the same opening.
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
        // The page has gone, the fetch failed, or it succeeded without a ticket. done must be
        // called here too, or the opening would never count as over.
        if (!self || !self->isShown() || !fetched.hasValue() || !fetched.get()) {
            done();
            return;
        }
        const Ticket ticket = *fetched.get();
        // The detail waits for the marking but does not depend on its success, as the result is
        // ignored. It shows the ticket as it was fetched before the marking.
        Desk::markRead(self->m_host.client(), ticket).then(self.data(), [self, ticket, ticketId, done](Result<void>) {
            done();
            if (!self || !self->isShown())
                return;
            TicketDetailDialogActions actions;
            actions.openReply = guardedCall(self.data(), &SupportScreens::openReplyDialog<Ticket>);
            if constexpr (Desk::refreshes) {
                // The dialog keeps this and calls it from its timer, so the page is checked again
                // each time. An empty answer leaves the ticket on show as it is.
                actions.refetch = [self, ticketId]() -> Pending<std::optional<TicketView>> {
                    if (!self || !self->isShown())
                        return settledWith(std::optional<TicketView>());
                    return Desk::fetch(self->m_host.client(), ticketId, true)
                        .map(self.data(), [](const std::optional<Ticket>& again) { return viewOf(again); });
                };
            }
            // Created without a parent; its build puts it under the frame it makes, which then
            // owns it.
            auto* detail = new TicketDetailDialog(self->m_host.kit(), Desk::texts(), Desk::view(ticket),
                                                  std::move(actions));
            self->m_host.showGameDialog<bool>([detail]() -> QWidget* { return detail->build(); });
        });
    });
}

template <typename Ticket>
void SupportScreens::openReplyDialog(TicketDetailDialog* detail)
{
    if (!isShown() || !detail)
        return;
    using Desk = TicketDesk<Ticket>;
    const QPointer<SupportScreens> self(this);
    const QPointer<TicketDetailDialog> guard(detail);
    // Copied now, since the detail may close while the reply is still being written.
    const QString ticketId = detail->ticket().id;
    const TicketReplyForm::Submit submit = [self, ticketId](const QString& text) -> Pending<std::optional<TicketView>> {
        if (!self || !self->isShown())
            return settledWith(std::optional<TicketView>());
        return Desk::reply(self->m_host.client(), ticketId, text)
            .map(self.data(), [](const std::optional<Ticket>& replied) { return viewOf(replied); });
    };
    // The reply form calls this after closing itself. If the detail has gone by then, the ticket
    // is dropped.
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
