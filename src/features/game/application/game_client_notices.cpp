#include "features/game/application/game_client.h"

#include "core/assets/sha256_digest.h"

#include <algorithm>

// Announcement and support ticket read state, tickets and the gold checkout.

using namespace Qt::StringLiterals;

namespace ov {

namespace {

Pending<void> finished() { return Pending<void>::settled(Result<void>::success()); }

template <typename T>
Pending<std::optional<T>> nothing()
{
    return Pending<std::optional<T>>::settled(Result<std::optional<T>>::success(std::nullopt));
}

template <typename T>
void yield(const Promise<std::optional<T>>& done, std::optional<T> value = std::nullopt)
{
    done.settle(Result<std::optional<T>>::success(std::move(value)));
}

// How an announcement is remembered as read: by its id, or, when the server
// gave it none, by what it says and where it hangs (an edited text counts
// as new). The "~" keeps a derived key apart from any id the server writes
// in the same list.
QString announcementReadKey(const QString& locationId, const AnnouncementModel& announcement)
{
    if (!announcement.id.isEmpty())
        return announcement.id;
    Json texts = Json::array();
    texts.push_back(json::toJsonText(locationId));
    texts.push_back(json::toJsonText(announcement.title));
    texts.push_back(json::toJsonText(announcement.body));
    return u"~"_s + sha256Hex(json::serialize(texts));
}

// The read state belongs to the player, whichever character plays.
QString readStatePlayerId(const std::optional<AccountSession>& session)
{
    return session ? session->playerId.trimmed() : QString();
}

// The store is one JSON object, so the id cannot reach another key or a
// path whatever it holds; it goes in as it is, which keeps stored values
// readable.
QString readStateKey(const QString& playerId)
{
    return u"game_notification_read_state_v1_"_s + playerId;
}

Json textMapJson(const OrderedTextMap& map)
{
    Json object = Json::object();
    for (const auto& [key, value] : map.entries())
        object[json::toJsonText(key)] = json::toJsonText(value);
    return object;
}

template <typename Ticket>
QString latestAdminMessageIdOf(const Ticket& ticket)
{
    if (!ticket.lastAdminMessageId.isEmpty())
        return ticket.lastAdminMessageId;
    const auto admin = std::find_if(ticket.messages.crbegin(), ticket.messages.crend(),
                                    [](const auto& message) { return message.authorType == u"admin"_s; });
    return admin != ticket.messages.crend() ? admin->id : QString();
}

} // namespace

// A read-state load under way, shared by everyone who waits for it.
struct GameClient::NotificationReadStateLoad {
    QList<Promise<void>> waiters;
};

template <>
struct GameClient::TicketInbox<ReportModel> {
    static QString noSessionText() { return u"通報はログイン後に利用できます"_s; }
    static constexpr auto list = &GameClient::m_reports;
    static constexpr auto readMessageIds = &GameClient::m_readReportMessageIds;
    static constexpr auto latestAdminMessageId = &GameClient::latestAdminReportMessageId;
    static constexpr auto fetchAll = &GameApiClient::fetchReports;
    static constexpr auto fetch = &GameApiClient::fetchReport;
    static constexpr auto addMessage = &GameApiClient::addReportMessage;
};

template <>
struct GameClient::TicketInbox<ContactInquiryModel> {
    static QString noSessionText() { return u"お問い合わせはログイン後に利用できます"_s; }
    static constexpr auto list = &GameClient::m_contactInquiries;
    static constexpr auto readMessageIds = &GameClient::m_readContactInquiryMessageIds;
    static constexpr auto latestAdminMessageId = &GameClient::latestAdminContactInquiryMessageId;
    static constexpr auto fetchAll = &GameApiClient::fetchContactInquiries;
    static constexpr auto fetch = &GameApiClient::fetchContactInquiry;
    static constexpr auto addMessage = &GameApiClient::addContactInquiryMessage;
};

// ---- The read state

Pending<void> GameClient::ensureNotificationReadStateLoaded()
{
    const QString playerId = readStatePlayerId(m_session);
    if (playerId.isEmpty() || m_notificationReadStatePlayerId == playerId)
        return finished();
    if (!m_notificationReadStateLoad || m_notificationReadStateLoadingPlayerId != playerId) {
        auto load = std::make_shared<NotificationReadStateLoad>();
        m_notificationReadStateLoad = load;
        m_notificationReadStateLoadingPlayerId = playerId;
        loadNotificationReadState(playerId).then(this, [load](Result<void>) {
            for (const Promise<void>& waiter : std::as_const(load->waiters))
                waiter.settle(Result<void>::success());
        });
    }
    Promise<void> waiter;
    m_notificationReadStateLoad->waiters.append(waiter);
    return waiter.pending();
}

Pending<void> GameClient::loadNotificationReadState(const QString& playerId)
{
    Promise<void> loaded;
    // The store answers at once; reading on the next turn lets everyone who
    // asks during this one share the read.
    finished().then(this, [this, playerId, loaded](Result<void>) {
        QStringList announcements;
        OrderedTextMap reports;
        OrderedTextMap inquiries;
        try {
            if (const std::optional<QString> stored = m_preferences.getString(readStateKey(playerId))) {
                const Json decoded = json::parse(stored->toUtf8());
                if (decoded.is_object()) {
                    for (const QString& id : json::readTextList(decoded, "announcements")) {
                        if (!announcements.contains(id))
                            announcements.append(id);
                    }
                    reports = stringMap(json::find(decoded, "reports"));
                    inquiries = stringMap(json::find(decoded, "contact_inquiries"));
                }
            }
        } catch (...) {
            // Whatever went wrong, the player starts from nothing read.
            announcements.clear();
            reports.clear();
            inquiries.clear();
        }
        m_readAnnouncementIds = std::move(announcements);
        m_readReportMessageIds = std::move(reports);
        m_readContactInquiryMessageIds = std::move(inquiries);
        m_notificationReadStatePlayerId = playerId;
        // A load for another player started meanwhile keeps its own.
        if (m_notificationReadStateLoadingPlayerId == playerId) {
            m_notificationReadStateLoadingPlayerId.reset();
            m_notificationReadStateLoad.reset();
        }
        loaded.settle(Result<void>::success());
    });
    return loaded.pending();
}

Pending<void> GameClient::persistNotificationReadState()
{
    const QString playerId = readStatePlayerId(m_session);
    if (playerId.isEmpty())
        return finished();
    Json announcements = Json::array();
    for (const QString& id : std::as_const(m_readAnnouncementIds))
        announcements.push_back(json::toJsonText(id));
    Json value = Json::object();
    value["announcements"] = std::move(announcements);
    value["reports"] = textMapJson(m_readReportMessageIds);
    value["contact_inquiries"] = textMapJson(m_readContactInquiryMessageIds);
    // A failed write keeps the marks in memory; the next change writes them
    // all again.
    m_preferences.setString(readStateKey(playerId), QString::fromUtf8(json::serialize(value)));
    return finished();
}

Pending<void> GameClient::persistNotificationReadStateAndNotify()
{
    Promise<void> done;
    persistNotificationReadState().then(this, [this, done](Result<void>) {
        notify();
        done.settle(Result<void>::success());
    });
    return done.pending();
}

OrderedTextMap GameClient::stringMap(const Json* value)
{
    OrderedTextMap map;
    if (!value || !value->is_object())
        return map;
    for (const auto& [key, entry] : value->items()) {
        if (entry.is_string())
            map.insert(QString::fromStdString(key), json::toText(entry, "read message id"));
    }
    return map;
}

QString GameClient::latestAdminReportMessageId(const ReportModel& report)
{
    return latestAdminMessageIdOf(report);
}

QString GameClient::latestAdminContactInquiryMessageId(const ContactInquiryModel& inquiry)
{
    return latestAdminMessageIdOf(inquiry);
}

Pending<void> GameClient::markAnnouncementsRead(const QList<AnnouncementModel>& announcements)
{
    QStringList ids;
    const QString locationId = m_location ? m_location->id : QString();
    for (const AnnouncementModel& announcement : announcements)
        ids.append(announcementReadKey(locationId, announcement));
    Promise<void> done;
    ensureNotificationReadStateLoaded().then(this, [this, ids, done](Result<void>) {
        bool added = false;
        for (const QString& id : ids) {
            if (!m_readAnnouncementIds.contains(id)) {
                m_readAnnouncementIds.append(id);
                added = true;
            }
        }
        if (!added) {
            done.settle(Result<void>::success());
            return;
        }
        persistNotificationReadStateAndNotify().then(this, [done](Result<void>) {
            done.settle(Result<void>::success());
        });
    });
    return done.pending();
}

template <typename Ticket>
Pending<void> GameClient::markTicketMessagesRead(const Ticket& ticket)
{
    using Inbox = TicketInbox<Ticket>;
    const QString ticketId = ticket.id;
    const QString latest = Inbox::latestAdminMessageId(ticket);
    Promise<void> done;
    ensureNotificationReadStateLoaded().then(this, [this, ticketId, latest, done](Result<void>) {
        OrderedTextMap& read = this->*Inbox::readMessageIds;
        if (latest.isEmpty() || read.value(ticketId) == latest) {
            done.settle(Result<void>::success());
            return;
        }
        read.insert(ticketId, latest);
        persistNotificationReadStateAndNotify().then(this, [done](Result<void>) {
            done.settle(Result<void>::success());
        });
    });
    return done.pending();
}

Pending<void> GameClient::markReportMessagesRead(const ReportModel& report)
{
    return markTicketMessagesRead(report);
}

Pending<void> GameClient::markContactInquiryMessagesRead(const ContactInquiryModel& inquiry)
{
    return markTicketMessagesRead(inquiry);
}

// ---- Unread queries

bool GameClient::hasUnreadAnnouncements() const
{
    if (!m_location)
        return false;
    return std::any_of(m_location->announcements.cbegin(), m_location->announcements.cend(),
                       [this](const AnnouncementModel& announcement) {
                           return !m_readAnnouncementIds.contains(announcementReadKey(m_location->id, announcement));
                       });
}

template <typename Ticket>
bool GameClient::hasUnreadTicketMessages() const
{
    using Inbox = TicketInbox<Ticket>;
    const OrderedTextMap& read = this->*Inbox::readMessageIds;
    const QList<Ticket>& tickets = this->*Inbox::list;
    return std::any_of(tickets.cbegin(), tickets.cend(), [&read](const Ticket& ticket) {
        const QString latest = Inbox::latestAdminMessageId(ticket);
        return !latest.isEmpty() && read.value(ticket.id) != latest;
    });
}

bool GameClient::hasUnreadReportMessages() const
{
    return hasUnreadTicketMessages<ReportModel>();
}

bool GameClient::hasUnreadContactInquiryMessages() const
{
    return hasUnreadTicketMessages<ContactInquiryModel>();
}

bool GameClient::hasUnreadSupportMessages() const
{
    return hasUnreadReportMessages() || hasUnreadContactInquiryMessages();
}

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
    const QString token = m_session->token;
    Promise<void> done;
    // The read state comes first, so the unread queries never count a list
    // against a state that is still missing.
    ensureNotificationReadStateLoaded().then(this, [this, quiet, token, done](Result<void>) {
        if (m_disposed) {
            done.settle(Result<void>::success());
            return;
        }
        (m_apiClient.*Inbox::fetchAll)(token).then(this, [this, quiet, done](Result<QList<Ticket>> fetched) {
            if (!m_disposed) {
                if (fetched.hasValue()) {
                    this->*Inbox::list = std::move(fetched).get();
                    notify();
                } else if (!quiet) {
                    showError(messageFor(fetched.error()));
                }
            }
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
        const Ticket ticket = std::move(created).get();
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

template <typename Ticket>
Pending<std::optional<Ticket>> GameClient::replyTicket(const QString& ticketId, const QString& text)
{
    using Inbox = TicketInbox<Ticket>;
    Promise<std::optional<Ticket>> done;
    // A ticket that cannot be fetched is not answered: its failure has been
    // shown by the fetch.
    fetchTicket<Ticket>(ticketId, false).then(this, [this, ticketId, text, done](Result<std::optional<Ticket>> found) {
        if (!found.get() || m_disposed) {
            yield(done);
            return;
        }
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
                if (!ticket) {
                    ticket = before;
                    ticket->messages.append(posted);
                }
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
            yield(done, std::optional<QUrl>(created.get().checkoutUrl));
        });
    return done.pending();
}

} // namespace ov
