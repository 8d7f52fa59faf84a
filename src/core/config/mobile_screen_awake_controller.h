#pragma once

#include "core/async/pending.h"
#include "core/platform/app_lifecycle.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

namespace ov {

class WakeLock;

// Keeps the screen from dimming while the application is in the foreground,
// where it is enabled. The desktop client creates it disabled, so it never
// switches the wake lock. Switches run strictly one after another in the
// order they were asked for; a state equal to the last one asked for is not
// queued again.
class MobileScreenAwakeController final : public QObject {
    Q_OBJECT

public:
    // Told about a switch that failed; the chain goes on regardless.
    using ErrorReporter = std::function<void(std::exception_ptr error, const QString& context)>;

    static inline const QString kErrorContext = QStringLiteral("while updating the screen wakelock");

    explicit MobileScreenAwakeController(WakeLock& wakeLock, bool enabled = false, ErrorReporter reportError = {},
                                         QObject* parent = nullptr);

    bool isEnabled() const { return m_enabled; }
    bool isDisposed() const { return m_disposed; }

    // Queues the state that `lifecycle` calls for: on for none, resumed or
    // inactive; off otherwise. Settles when every switch queued so far ran.
    Pending<void> update(std::optional<AppLifecycleState> lifecycle);
    // Queues the release, once.
    Pending<void> dispose();

private:
    Pending<void> queue(bool on);
    Pending<void> pendingChain();
    void runNext();
    void stepDone(const Result<void>& result);

    WakeLock& m_wakeLock;
    bool m_enabled;
    ErrorReporter m_reportError;
    std::optional<bool> m_lastRequested;
    bool m_disposed = false;
    std::deque<bool> m_steps;
    bool m_running = false;
    std::uint64_t m_queuedCount = 0;
    std::uint64_t m_doneCount = 0;
    std::vector<std::pair<std::uint64_t, Promise<void>>> m_waiters;
};

} // namespace ov
