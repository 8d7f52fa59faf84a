/*
 * Parks `owner` in an empty queued call, so its captures die when the event loop discards that
 * call.
 */
#include "core/async/pending.h"

#include <QCoreApplication>

namespace ov::detail {

void releaseLater(std::function<void()> owner)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return; // `owner` goes here
    QMetaObject::invokeMethod(application, [owner = std::move(owner)] {}, Qt::QueuedConnection);
}

} // namespace ov::detail
