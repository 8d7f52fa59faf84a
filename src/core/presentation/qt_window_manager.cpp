#include "core/presentation/qt_window_manager.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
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

QtWindowManager::QtWindowManager(QWidget* window, QObject* parent) : WindowManager(parent), m_window(window)
{
    window->winId();
    m_native = window->windowHandle();
    m_minimized = window->isMinimized();
    // Windows tells the frame as soon as the native window exists; X11 only
    // once the window manager has framed it on screen.
    m_frameKnown = !m_native->frameMargins().isNull();
    m_native->installEventFilter(this);
}

Pending<void> QtWindowManager::prepareToShow(const WindowOptions& options)
{
    if (!m_window)
        return windowGone();
    m_window->setWindowState(Qt::WindowNoState);
    m_window->setMinimumSize(int(std::ceil(options.minimumSize.width())), int(std::ceil(options.minimumSize.height())));
    m_window->setWindowTitle(options.title);
    return done();
}

QPointF QtWindowManager::position() const
{
    if (!m_window)
        return QPointF(qQNaN(), qQNaN());
    // A top-level widget's geometry is its client area on the desktop.
    return QPointF(m_window->geometry().topLeft());
}

QPointF QtWindowManager::framePosition() const
{
    if (!m_window)
        return QPointF(qQNaN(), qQNaN());
    // A top-level widget's position is its frame's, also when it was placed
    // before its frame was known.
    return QPointF(m_window->pos());
}

Pending<void> QtWindowManager::setPosition(QPointF position)
{
    if (!m_window)
        return windowGone();
    // The geometry is the client area's in every state of the window; a move
    // would place the frame, by margins not known before the first show.
    m_window->setGeometry(QRect(position.toPoint(), m_window->size()));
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
    m_window->activateWindow();
    return done();
}

QList<QRectF> QtWindowManager::screenAreas() const
{
    QList<QRectF> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas.append(QRectF(screen->availableGeometry()));
    return areas;
}

std::optional<QMarginsF> QtWindowManager::frameMargins() const
{
    if (!m_native)
        return std::nullopt;
    const QMargins margins = m_native->frameMargins();
    if (margins.isNull() && !m_frameKnown)
        return std::nullopt;
    return QMarginsF(margins);
}

bool QtWindowManager::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_native) {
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
        case QEvent::Expose:
            if (!m_frameKnown && m_native->isExposed()) {
                m_frameKnown = true;
                Q_EMIT frameKnown();
            }
            break;
        case QEvent::WindowStateChange: {
            const bool minimized = m_native->windowStates().testFlag(Qt::WindowMinimized);
            if (minimized != m_minimized) {
                m_minimized = minimized;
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
