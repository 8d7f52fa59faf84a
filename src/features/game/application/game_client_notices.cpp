/*
 * Remembers which announcements and support ticket answers the player has seen, and tells whether
 * anything unseen is left. The marks sit in three members of the client, are read from the
 * preference store for the session's player, and go back as one JSON value after a change. Marking
 * first waits for ensureNotificationReadStateLoaded, because a finished load replaces the marks in
 * memory and would wipe one made too early. The unread queries do not wait: they compare the
 * current lists with the marks held at that moment. Reports and contact inquiries share template
 * bodies, with TicketInbox naming the members for each type.
 */
#include "features/game/application/game_client.h"
#include "features/game/application/game_client_ticket_inbox.h"

#include "core/assets/sha256_digest.h"

#include <algorithm>

// Announcement and support ticket read state, and the unread queries.

using namespace Qt::StringLiterals;

namespace ov {

namespace {

Pending<void> finished() { return Pending<void>::settled(Result<void>::success()); }

// How an announcement is remembered as read: by its id, or, when the server
// gave it none, by what it says and where it hangs (an edited text counts
// as new). The "~" keeps a derived key apart from any id the server writes
// in the same list.
QString announcementReadKey(const QString& locationId, const AnnouncementModel& announcement)
{
    // An id from the server wins over the text, so an edited announcement that keeps its id stays
    // read.
    if (!announcement.id.isEmpty())
        return announcement.id;
    // The three texts go in as separate array entries so their borders count: title "ab" with body
    // "c" and title "a" with body "bc" hash differently, while plain joining would give "abc" for
    // both.
    Json texts = Json::array();
    texts.push_back(json::toJsonText(locationId));
    texts.push_back(json::toJsonText(announcement.title));
    texts.push_back(json::toJsonText(announcement.body));
    return u"~"_s + sha256Hex(json::serialize(texts));
}

// The read state belongs to the player, whichever character plays.
QString readStatePlayerId(const std::optional<AccountSession>& session)
{
    // An empty result means there is no player to load or save for; the callers test for that.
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
    // Starting from an explicit object makes an empty map come out as {} and not as null.
    Json object = Json::object();
    for (const auto& [key, value] : map.entries())
        object[json::toJsonText(key)] = json::toJsonText(value);
    return object;
}

template <typename Ticket>
QString latestAdminMessageIdOf(const Ticket& ticket)
{
    // The messages are searched only when the ticket does not name its last admin message itself.
    if (!ticket.lastAdminMessageId.isEmpty())
        return ticket.lastAdminMessageId;
    // Searched from the back, so the messages a (admin), b (admin), c (player) give b.
    const auto admin = std::find_if(ticket.messages.crbegin(), ticket.messages.crend(),
                                    [](const auto& message) { return message.authorType == u"admin"_s; });
    // Empty means no admin has written; the callers then neither mark the ticket nor count it as
    // unread.
    return admin != ticket.messages.crend() ? admin->id : QString();
}

} // namespace

// A read-state load under way, shared by everyone who waits for it.
struct GameClient::NotificationReadStateLoad {
    QList<Promise<void>> waiters;
};

// ---- The read state

Pending<void> GameClient::ensureNotificationReadStateLoaded()
{
    const QString playerId = readStatePlayerId(m_session);
    // Without a player this also succeeds, so marks still work in memory and
    // persistNotificationReadState writes nothing.
    if (playerId.isEmpty() || m_notificationReadStatePlayerId == playerId)
        return finished();
    // A second caller for the same player joins the running load: two marks in one turn cause one
    // read with two waiters. A change of player starts a new load.
    if (!m_notificationReadStateLoad || m_notificationReadStateLoadingPlayerId != playerId) {
        auto load = std::make_shared<NotificationReadStateLoad>();
        m_notificationReadStateLoad = load;
        m_notificationReadStateLoadingPlayerId = playerId;
        // The continuation holds its own load, so its waiters are still settled after the member
        // has been reset or points to a newer load.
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
        // Everything is gathered in locals first, so a value that fails halfway never leaves a mix
        // of old and new marks.
        QStringList announcements;
        OrderedTextMap reports;
        OrderedTextMap inquiries;
        try {
            if (const std::optional<QString> stored = m_preferences.getString(readStateKey(playerId))) {
                const Json decoded = json::parse(stored->toUtf8());
                if (decoded.is_object()) {
                    for (const QString& id : json::readTextList(decoded, "announcements")) {
                        // Repeated ids are dropped and the first place is kept: a, b, a becomes a,
                        // b.
                        if (!announcements.contains(id))
                            announcements.append(id);
                    }
                    // A missing key is fine here, since stringMap turns null into an empty map.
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
        // From here on ensureNotificationReadStateLoaded returns at once for this player. This is
        // set after a failed read too, so the read is not tried again while this player's state is
        // held.
        m_notificationReadStatePlayerId = playerId;
        // A load for another player started meanwhile keeps its own.
        if (m_notificationReadStateLoadingPlayerId == playerId) {
            m_notificationReadStateLoadingPlayerId.reset();
            m_notificationReadStateLoad.reset();
        }
        // Settled last, so whoever waited finds the marks already in place.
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
    // The three keys and their shapes must match what loadNotificationReadState reads, or stored
    // marks are lost on the next load.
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
        // Listeners are told after the write and before the caller's wait ends.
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
        // Entries that are not strings are skipped one by one: {"t1": "m5", "t2": 7} keeps t1
        // alone.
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
    // The keys are made before the wait, because the player may have changed location by the time
    // the load ends and derived keys contain the location id.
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
        // When nothing was new, there is neither a write nor a notification.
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
    // The id and the latest message are copied out now; the caller's ticket may be gone when the
    // continuation runs.
    const QString ticketId = ticket.id;
    const QString latest = Inbox::latestAdminMessageId(ticket);
    Promise<void> done;
    ensureNotificationReadStateLoaded().then(this, [this, ticketId, latest, done](Result<void>) {
        OrderedTextMap& read = this->*Inbox::readMessageIds;
        // With m5 stored, a ticket whose latest admin message is m5 needs nothing, while m7 takes
        // the place of m5. One id per ticket is enough.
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
                           // The key must be built just as markAnnouncementsRead builds it,
                           // location id included, or a derived key would never match.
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
        // The ids are compared for difference, not for order: a ticket marked at m5 whose latest
        // is m7 is unread.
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

// Covers both kinds of ticket; announcements are asked about separately.
bool GameClient::hasUnreadSupportMessages() const
{
    return hasUnreadReportMessages() || hasUnreadContactInquiryMessages();
}

} // namespace ov
