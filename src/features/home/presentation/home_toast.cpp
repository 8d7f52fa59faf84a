/*
 * Shows one toast at a time over the page and decides when the client's messages and the startup
 * announcement get their turn. A message goes straight to showClientToast, or waits in the pending
 * fields while a travel runs until releaseHeldToast brings it out. One timer covers the gap
 * between two toasts and another the toast's lifetime; clearing drops both together with the
 * widget. The flag for a client message is set after showClientToast, because that call resets it.
 */
#include "features/home/presentation/home_toast.h"

#include "core/platform/clock.h"
#include "core/presentation/modal_layer.h"
#include "features/game/application/game_client.h"
#include "features/home/presentation/client_toast.h"
#include "features/home/presentation/notices/notice_rules.h"
#include "features/home/presentation/travel/travel_screens.h"

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr std::chrono::milliseconds kReplacementGap{120};
constexpr std::chrono::seconds kToastLifetime{6};

} // namespace

HomeToast::HomeToast(HomeFeatureHost& host, QWidget* page, const TravelScreens& travel)
    : m_host(host), m_page(page), m_travel(travel)
{
}

HomeToast::~HomeToast() = default;

void HomeToast::dispose()
{
    // Set first and never taken back: showing, releasing and the startup check all return at once
    // from here on.
    m_disposed = true;
    clearClientToast();
}

void HomeToast::showClientToast(const QString& message, GameMessageSeverity severity)
{
    if (m_disposed)
        return;
    // Asked before clearing, which empties the entry. During the gap there is no entry, so a toast
    // arriving then cancels the waiting one and goes up without a gap of its own.
    const bool wasShown = !m_clientToastEntry.isNull();
    clearClientToast();
    m_clientToastFromClient = false;
    ModalLayer* overlay = ModalLayer::of(m_page);
    if (!overlay)
        return;
    if (!wasShown) {
        insertClientToast(overlay, message, severity);
        return;
    }
    // The layer may be deleted within the gap, hence the guarded pointer; the page must still be
    // mounted as well.
    m_clientToastDelayTimer =
        m_host.kit().clock.callOnce(kReplacementGap, [this, overlay = QPointer<ModalLayer>(overlay), message, severity] {
            m_clientToastDelayTimer.reset();
            if (m_host.isMounted() && overlay)
                insertClientToast(overlay, message, severity);
        });
}

void HomeToast::insertClientToast(ModalLayer* overlay, const QString& message, GameMessageSeverity severity)
{
    auto* toast = new ClientToast(message, severity);
    overlay->insertAbove(toast);
    toast->place();
    m_clientToastEntry = toast;
    // The lifetime counts from the moment the toast goes up: a replacement appears after 120 ms
    // and expires about 6.12 s after it was asked for.
    m_clientToastTimer = m_host.kit().clock.callOnce(kToastLifetime, [this, entry = QPointer<ClientToast>(toast)] {
        // A toast replaced meanwhile has its own expiry.
        if (m_clientToastEntry == entry)
            clearClientToast();
    });
}

void HomeToast::clearClientToast()
{
    m_clientToastDelayTimer.reset();
    m_clientToastTimer.reset();
    // The entry is null when the toast went with its parent or none was shown; deleting null does
    // nothing.
    delete m_clientToastEntry.data();
    m_clientToastEntry = nullptr;
}

void HomeToast::applyClientToastRule()
{
    const GameClient& client = m_host.client();
    // Versions are compared, not texts, so the same message reported again under a new version
    // makes a new toast.
    if (client.lastErrorVersion() == m_lastClientMessageVersion)
        return;
    // Recorded before the checks below, so a message that comes while the page is not mounted is
    // used up and not shown later.
    m_lastClientMessageVersion = client.lastErrorVersion();
    const std::optional<QString>& message = client.lastError();
    // The chest window shows that text itself.
    const bool sameAsChest = message && client.chestResultMessage() && *message == *client.chestResultMessage();
    if (!message || sameAsChest) {
        // What the client put up goes with its message; a toast of the page's
        // own (the startup announcement, a password changed) keeps its time.
        if (m_pendingToastFromClient) {
            m_pendingToastMessage.reset();
            m_pendingToastSeverity.reset();
        }
        if (m_clientToastFromClient)
            clearClientToast();
        return;
    }
    if (!m_host.isMounted())
        return;
    if (m_travel.isTravelling()) {
        // One place only: a further message during the same travel replaces the one held.
        m_pendingToastMessage = message;
        m_pendingToastSeverity = client.lastErrorSeverity();
        m_pendingToastFromClient = true;
        return;
    }
    showClientToast(*message, client.lastErrorSeverity());
    m_clientToastFromClient = true;
}

// Leaves the from-client flag as it is, so the flag is still there when the toast comes back
// through releaseHeldToast.
std::optional<HeldToast> HomeToast::takeHeldToast()
{
    const std::optional<QString> message = std::exchange(m_pendingToastMessage, std::nullopt);
    const std::optional<GameMessageSeverity> severity = std::exchange(m_pendingToastSeverity, std::nullopt);
    if (!message)
        return std::nullopt;
    return HeldToast{*message, severity.value_or(GameMessageSeverity::error)};
}

void HomeToast::releaseHeldToast(std::optional<HeldToast> held)
{
    // A toast handed in replaces one held meanwhile; without one, whatever is pending now is
    // released.
    if (held) {
        m_pendingToastMessage = held->message;
        m_pendingToastSeverity = held->severity;
    }
    releaseHeldToast();
}

void HomeToast::releaseHeldToast()
{
    const std::optional<QString> message = std::exchange(m_pendingToastMessage, std::nullopt);
    const std::optional<GameMessageSeverity> severity = std::exchange(m_pendingToastSeverity, std::nullopt);
    // All three fields are emptied before the checks, so a toast that is dropped below does not
    // turn up at the next release.
    const bool fromClient = std::exchange(m_pendingToastFromClient, false);
    if (!message || m_disposed)
        return;
    // The announcement is recognised by its text and dropped when nothing is unread any more, for
    // instance at the destination.
    if (*message == startupAnnouncementText() && !m_host.client().hasUnreadAnnouncements())
        return;
    showClientToast(*message, severity.value_or(GameMessageSeverity::error));
    m_clientToastFromClient = fromClient;
}

// Nothing unread at that moment means no toast for this page at all.
void HomeToast::maybeShowStartupAnnouncementToast()
{
    if (m_startupAnnouncementChecked || m_disposed)
        return;
    const GameClient& client = m_host.client();
    if (client.connectionStatus() != ConnectionStatus::connected || !client.location())
        return;
    // Set before looking for unread ones, so the question is asked once, whatever the answer.
    m_startupAnnouncementChecked = true;
    if (!client.hasUnreadAnnouncements())
        return;
    // Asks about the travel when it runs, not when it is made: one may have begun by the time the
    // frame callback comes.
    const auto holdOrShow = [this] {
        // A travel shows it at its end, if the destination has unread ones.
        if (m_travel.isTravelling()) {
            m_pendingToastMessage = startupAnnouncementText();
            m_pendingToastSeverity = GameMessageSeverity::success;
            m_pendingToastFromClient = false;
            return;
        }
        showClientToast(startupAnnouncementText(), GameMessageSeverity::success);
    };
    if (m_travel.isTravelling()) {
        holdOrShow();
        return;
    }
    m_host.afterFrame([this, holdOrShow] {
        if (m_host.client().hasUnreadAnnouncements())
            holdOrShow();
    });
}

} // namespace ov
