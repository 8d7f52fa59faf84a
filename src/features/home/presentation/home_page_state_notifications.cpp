#include "features/home/presentation/home_page_state.h"

#include "features/game/application/game_client.h"

// The quiet reload of the support inbox: every 30 s and at each return of
// the connection, one at a time.

namespace ov {

void HomePageState::refreshMessageNotifications()
{
    if (!isMounted() || m_client->connectionStatus() != ConnectionStatus::connected
        || m_refreshingMessageNotifications)
        return;
    m_refreshingMessageNotifications = true;
    // Both loads swallow their own failures; whatever still fails only ends
    // the wait, and nobody waits for it.
    auto remaining = std::make_shared<int>(2);
    const auto finished = [this, remaining](Result<void>) {
        if (--*remaining == 0)
            m_refreshingMessageNotifications = false;
    };
    for (const auto* load : {&m_loadReports, &m_loadContactInquiries}) {
        Pending<void> pending = Pending<void>::settled(Result<void>::success());
        try {
            pending = (*load)();
        } catch (...) {
            pending = Pending<void>::failed(std::current_exception());
        }
        pending.then(this, finished);
    }
}

} // namespace ov
