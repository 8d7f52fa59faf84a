#pragma once

#include "features/game/application/game_client_types.h"
#include "features/home/presentation/home_feature_host.h"

#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class QWidget;

namespace ov {

namespace test {
class HomePageStateProbe;
}

class ClientToast;
class ModalLayer;
class ScheduledCall;
class TravelScreens;

// The one toast of the home screen, and the rules that put it up: the
// client's message turned into it, the toast held back while a travel runs
// and shown at its end, and the startup announcement. Owned by the page; it
// reaches the client and the page through the host, and shows over `page`.
class HomeToast {
public:
    HomeToast(HomeFeatureHost& host, QWidget* page, const TravelScreens& travel);
    ~HomeToast();

    // The page goes: the toast and its timers with it; nothing shows after.
    void dispose();

    // Shows one toast (replacing the one on screen after a short gap).
    void showClientToast(const QString& message, GameMessageSeverity severity);
    // After every change of the client: its message becomes the toast, or
    // the toast goes with its message.
    void applyClientToastRule();
    // Once per page, at the first moment the client is connected and knows
    // its location: a toast when announcements wait unread there.
    void maybeShowStartupAnnouncementToast();

    // The toast held back now, taken away; and one held back again and
    // shown (the travel's end).
    std::optional<HeldToast> takeHeldToast();
    void releaseHeldToast(std::optional<HeldToast> held);
    // Shows the toast held back while a travel ran, when one was.
    void releaseHeldToast();

private:
    friend class test::HomePageStateProbe;

    void insertClientToast(ModalLayer* overlay, const QString& message, GameMessageSeverity severity);
    void clearClientToast();

    HomeFeatureHost& m_host;
    QPointer<QWidget> m_page;
    const TravelScreens& m_travel;
    bool m_disposed = false;
    std::int64_t m_lastClientMessageVersion = 0;
    bool m_startupAnnouncementChecked = false;
    QPointer<ClientToast> m_clientToastEntry;
    std::unique_ptr<ScheduledCall> m_clientToastTimer;
    std::unique_ptr<ScheduledCall> m_clientToastDelayTimer;
    std::optional<QString> m_pendingToastMessage;
    std::optional<GameMessageSeverity> m_pendingToastSeverity;
    // Whether the toast on screen (or in its gap), and the held one, carry
    // the client's message: only those go when the client clears it.
    bool m_clientToastFromClient = false;
    bool m_pendingToastFromClient = false;
};

} // namespace ov
