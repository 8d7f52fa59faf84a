/*
 * Carries out requests on one QWindow and turns that window's events into signals. Each request
 * that acts on the window checks m_window first and returns an already settled answer: success, or
 * a failure when the window is gone. Success means Qt has taken the request, not that the window
 * system has acted on it; what happens later arrives through the event filter the constructor
 * installs.
 */
#include "core/platform/window_manager.h"

#include <QEvent>
#include <QWindow>

#include <cmath>
#include <stdexcept>

namespace ov {

namespace {

Pending<void> done()
{
    return Pending<void>::settled(Result<void>::success());
}

Pending<void> windowGone()
{
    return Pending<void>::failed(std::make_exception_ptr(std::runtime_error("the window is gone")));
}

} // namespace

// `window` must not be null. Its present state is recorded first, so a window that starts
// minimised can still report its first restore.
QtWindowManager::QtWindowManager(QWindow* window, QObject* parent) : WindowManager(parent), m_window(window)
{
    m_minimized = window->windowStates().testFlag(Qt::WindowMinimized);
    window->installEventFilter(this);
}

Pending<void> QtWindowManager::prepareToShow(const WindowOptions& options)
{
    if (!m_window)
        return windowGone();
    m_window->setWindowStates(Qt::WindowNoState);
    // Rounded up so that a fractional minimum is never undercut: 640.2 becomes 641.
    m_window->setMinimumSize(QSize(int(std::ceil(options.minimumSize.width())),
                                   int(std::ceil(options.minimumSize.height()))));
    m_window->setTitle(options.title);
    return done();
}

QPointF QtWindowManager::position() const
{
    // With no window both coordinates are NaN, which compares unequal even to itself, so callers
    // must test with qIsNaN.
    if (!m_window)
        return QPointF(qQNaN(), qQNaN());
    return QPointF(m_window->framePosition());
}

Pending<void> QtWindowManager::setPosition(QPointF position)
{
    if (!m_window)
        return windowGone();
    m_window->setFramePosition(position.toPoint());
    return done();
}

Pending<void> QtWindowManager::show()
{
    if (!m_window)
        return windowGone();
    m_window->show();
    return done();
}

Pending<void> QtWindowManager::focus()
{
    if (!m_window)
        return windowGone();
    m_window->raise();
    m_window->requestActivate();
    return done();
}

bool QtWindowManager::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::FocusIn:
            Q_EMIT focused();
            break;
        case QEvent::FocusOut:
            Q_EMIT blurred();
            break;
        case QEvent::Move:
            Q_EMIT moved();
            break;
        case QEvent::Resize:
            Q_EMIT resized();
            break;
        // This event also comes for maximising and full screen; comparing with m_minimized lets
        // only a change into or out of the minimised state send a signal.
        case QEvent::WindowStateChange: {
            const bool minimized = m_window->windowStates().testFlag(Qt::WindowMinimized);
            if (minimized != m_minimized) {
                m_minimized = minimized;
                // The local bool hides the signal of the same name, hence `this->`.
                if (minimized)
                    Q_EMIT this->minimized();
                else
                    Q_EMIT restored();
            }
            break;
        }
        default:
            break;
        }
    }
    return WindowManager::eventFilter(watched, event);
}

} // namespace ov
