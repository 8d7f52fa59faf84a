// The app error toast of the start, account and character screens.
#include "app/ostrell_velmora_app_state.h"

#include "core/errors/user_facing_error.h"

namespace ov {

void OstrellVelmoraAppState::showAppErrorToast(std::exception_ptr error)
{
    // A message that is blank after trimming shows nothing and leaves an earlier toast standing.
    const QString text = userFacingMessage(error).trimmed();
    if (!m_mounted || text.isEmpty())
        return;
    // Also stops the earlier toast's timer, which would otherwise remove the new message too soon.
    clearAppErrorToast();
    m_appErrorToastMessage = text;
    rebuild();
    m_appErrorToastTimer = m_clock.callOnce(kErrorToastTime, [this] {
        if (m_mounted) {
            m_appErrorToastMessage.reset();
            rebuild();
        }
        m_appErrorToastTimer.reset();
    });
}

void OstrellVelmoraAppState::clearAppErrorToast()
{
    m_appErrorToastTimer.reset();
    // Without a toast on screen there is nothing to redraw, so callers may clear at any time.
    if (m_mounted && m_appErrorToastMessage) {
        m_appErrorToastMessage.reset();
        rebuild();
    }
}

} // namespace ov
