/*
 * Loads, creates, fetches and answers tickets over REST, and opens a gold checkout. One template
 * for each step serves both ticket kinds, with TicketInbox naming the list, the calls and the text
 * to use; the public methods only choose the type. A step checks disposal and the session before a
 * request and disposal again when the answer comes, because either may change in between. The
 * promises settle with success even after a failure: the error goes to showError, unless quiet,
 * and the caller sees at most an empty optional.
 */
#include "features/game/application/game_client.h"
#include "features/game/application/game_client_ticket_inbox.h"

// Reports and contact inquiries over REST, and the gold checkout.

using namespace Qt::StringLiterals;

namespace ov {

namespace {

// Settled from the start, for calls that end before a request is made; the caller can chain on it
// as on a real one.
Pending<void> finished() { return Pending<void>::settled(Result<void>::success()); }

// A success without a value, so callers test the optional and not the error.
template <typename T>
Pending<std::optional<T>> nothing()
{
    return Pending<std::optional<T>>::settled(Result<std::optional<T>>::success(std::nullopt));
}

// Leaving out the value reports a failure or a disposed client; the caller cannot tell the two
// apart.
template <typename T>
void yield(const Promise<std::optional<T>>& done, std::optional<T> value = std::nullopt)
{
    done.settle(Result<std::optional<T>>::success(std::move(value)));
}

} // namespace

// ---- Tickets over REST. A disposed client's calls fail as closed; nothing
// of theirs is shown or kept.

template <typename Ticket>
Pending<void> GameClient::loadTickets(bool quiet)
{
    using Inbox = TicketInbox<Ticket>;
    if (m_disposed)
        return finished();
    if (!m_session) {
        if (!quiet)
            showError(Inbox::noSessionText());
        return finished();
    }
    // Copied now, because the request goes out only after the read state has been dealt with, and
    // m_session may have changed or gone by then.
    const QString token = m_session->token;
    Promise<void> done;
    // The read state comes first, so the unread queries never count a list
    // against a state that is still missing.
    ensureNotificationReadStateLoaded().then(this, [this, quiet, token, done](Result<void>) {
        // The outcome of the read state is not looked at: tickets are fetched even when it failed
        // to load. A client disposed meanwhile still settles the promise, or the caller would wait
        // forever.
        if (m_disposed) {
            done.settle(Result<void>::success());
            return;
        }
        (m_apiClient.*Inbox::fetchAll)(token).then(this, [this, quiet, done](Result<QList<Ticket>> fetched) {
            // A failed fetch leaves the list already held in place, with or without a message.
            if (!m_disposed) {
                if (fetched.hasValue()) {
                    this->*Inbox::list = std::move(fetched).get();
                    notify();
                } else if (!quiet) {
                    showError(messageFor(fetched.error()));
                }
            }
            // This says only that loading is over, not that it worked.
            done.settle(Result<void>::success());
        });
    });
    return done.pending();
}

Pending<void> GameClient::loadReports(bool quiet)
{
    return loadTickets<ReportModel>(quiet);
}

Pending<void> GameClient::loadContactInquiries(bool quiet)
{
    return loadTickets<ContactInquiryModel>(quiet);
}

// The request itself comes in as a function, so the fields in which the two kinds differ stay out
// of the shared path. It is called only once disposal and the session have been checked.
template <typename Ticket>
Pending<std::optional<Ticket>>
GameClient::createTicket(std::function<Pending<Ticket>(GameApiClient&, const QString&)> create)
{
    using Inbox = TicketInbox<Ticket>;
    if (m_disposed)
        return nothing<Ticket>();
    if (!m_session) {
        showError(Inbox::noSessionText());
        return nothing<Ticket>();
    }
    Promise<std::optional<Ticket>> done;
    create(m_apiClient, m_session->token).then(this, [this, done](Result<Ticket> created) {
        if (m_disposed) {
            yield(done);
            return;
        }
        if (!created.hasValue()) {
            showError(messageFor(created.error()));
            yield(done);
            return;
        }
        // Needed twice, for the list and for the caller, so it is copied into both.
        const Ticket ticket = std::move(created).get();
        // The new ticket goes first: with B, A held and C created, the list becomes C, B, A. This
        // refers to the member itself, so it has to be read before the new list is moved in.
        const QList<Ticket>& old = this->*Inbox::list;
        QList<Ticket> updated;
        updated.reserve(old.size() + 1);
        updated.append(ticket);
        updated.append(old);
        this->*Inbox::list = std::move(updated);
        notify();
        yield(done, std::optional<Ticket>(ticket));
    });
    return done.pending();
}

Pending<std::optional<ReportModel>> GameClient::createReport(Instant incidentAt, const QString& location,
                                                             const QString& offender, const QString& violation,
                                                             const QString& method)
{
    return createTicket<ReportModel>([=](GameApiClient& api, const QString& token) {
        // The REST call takes the method before the offender and the violation, unlike the
        // parameters above. All of them are QStrings, so a swapped pair would still compile.
        return api.createReport(incidentAt, location, method, offender, violation, token);
    });
}

Pending<std::optional<ContactInquiryModel>>
GameClient::createContactInquiry(const QString& category, const QString& subject, const QString& body)
{
    return createTicket<ContactInquiryModel>([=](GameApiClient& api, const QString& token) {
        return api.createContactInquiry(category, subject, body, token);
    });
}

// Hands the ticket to the caller and leaves the inbox list alone; replyTicket updates the list
// itself. With quiet set, a missing session is as silent as a failed request.
template <typename Ticket>
Pending<std::optional<Ticket>> GameClient::fetchTicket(const QString& ticketId, bool quiet)
{
    using Inbox = TicketInbox<Ticket>;
    if (m_disposed)
        return nothing<Ticket>();
    if (!m_session) {
        if (!quiet)
            showError(Inbox::noSessionText());
        return nothing<Ticket>();
    }
    Promise<std::optional<Ticket>> done;
    (m_apiClient.*Inbox::fetch)(ticketId, m_session->token).then(this, [this, quiet, done](Result<Ticket> fetched) {
        if (m_disposed) {
            yield(done);
            return;
        }
        if (!fetched.hasValue()) {
            if (!quiet)
                showError(messageFor(fetched.error()));
            yield(done);
            return;
        }
        yield(done, std::optional<Ticket>(std::move(fetched).get()));
    });
    return done.pending();
}

Pending<std::optional<ReportModel>> GameClient::fetchReport(const QString& reportId)
{
    return fetchTicket<ReportModel>(reportId, false);
}

Pending<std::optional<ContactInquiryModel>> GameClient::fetchContactInquiry(const QString& inquiryId, bool quiet)
{
    return fetchTicket<ContactInquiryModel>(inquiryId, quiet);
}

// Runs three requests one after the other: fetch, post, fetch again. The result is empty when the
// first or second fails, and holds a ticket once the message is posted, unless the client is
// disposed.
template <typename Ticket>
Pending<std::optional<Ticket>> GameClient::replyTicket(const QString& ticketId, const QString& text)
{
    using Inbox = TicketInbox<Ticket>;
    Promise<std::optional<Ticket>> done;
    // A ticket that cannot be fetched is not answered: its failure has been
    // shown by the fetch.
    fetchTicket<Ticket>(ticketId, false).then(this, [this, ticketId, text, done](Result<std::optional<Ticket>> found) {
        // fetchTicket settles with success on every path, so get() needs no hasValue() check
        // first.
        if (!found.get() || m_disposed) {
            yield(done);
            return;
        }
        // The session may have ended while the fetch ran, so it is checked again before its token
        // is used.
        if (!m_session) {
            showError(Inbox::noSessionText());
            yield(done);
            return;
        }
        const Ticket before = *found.get();
        (m_apiClient.*Inbox::addMessage)(ticketId, text, m_session->token).then(this, [this, ticketId, before, done](auto sent) {
            if (m_disposed) {
                yield(done);
                return;
            }
            if (!sent.hasValue()) {
                showError(messageFor(sent.error()));
                yield(done);
                return;
            }
            auto posted = std::move(sent).get();
            // The message has arrived whatever the second fetch does: when it
            // fails, the ticket as first fetched with the posted message is
            // what the player sees, so the reply is never sent twice.
            fetchTicket<Ticket>(ticketId, true).then(this, [this, ticketId, before, posted, done](
                                                               Result<std::optional<Ticket>> again) {
                if (m_disposed) {
                    yield(done);
                    return;
                }
                std::optional<Ticket> ticket = again.get();
                // With two messages in the first fetch, the fallback shows three, the posted one
                // last.
                if (!ticket) {
                    ticket = before;
                    ticket->messages.append(posted);
                }
                // Only an entry already listed is replaced. A ticket that is not in the list goes
                // to the caller without being added.
                QList<Ticket> updated = this->*Inbox::list;
                for (Ticket& entry : updated) {
                    if (entry.id == ticketId)
                        entry = *ticket;
                }
                this->*Inbox::list = std::move(updated);
                notify();
                yield(done, std::move(ticket));
            });
        });
    });
    return done.pending();
}

Pending<std::optional<ReportModel>> GameClient::replyReport(const QString& reportId, const QString& text)
{
    return replyTicket<ReportModel>(reportId, text);
}

Pending<std::optional<ContactInquiryModel>> GameClient::replyContactInquiry(const QString& inquiryId,
                                                                            const QString& text)
{
    return replyTicket<ContactInquiryModel>(inquiryId, text);
}

// ---- Gold checkout

Pending<std::optional<QUrl>> GameClient::createGoldCheckoutSession(std::int64_t goldAmount)
{
    if (m_disposed)
        return nothing<QUrl>();
    if (!m_session) {
        showError(u"決済はログイン後に利用できます"_s);
        return nothing<QUrl>();
    }
    Promise<std::optional<QUrl>> done;
    // Only an address the REST layer has checked to be https comes back;
    // this client never builds one.
    m_apiClient.createGoldCheckoutSession(goldAmount, m_session->token)
        .then(this, [this, done](Result<GoldCheckoutSessionModel> created) {
            if (m_disposed) {
                yield(done);
                return;
            }
            if (!created.hasValue()) {
                showError(messageFor(created.error()));
                yield(done);
                return;
            }
            // The address goes to the caller alone; nothing of it is kept here.
            yield(done, std::optional<QUrl>(created.get().checkoutUrl));
        });
    return done.pending();
}

} // namespace ov
