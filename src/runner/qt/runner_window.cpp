#include "runner/qt/runner_window.h"

#include "runner/core/dpi_arithmetic.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>

#ifdef Q_OS_WIN
#include "runner/win32/initial_window.h"
#include "runner/win32/sizing_message.h"
#include "runner/win32/title_bar_theme.h"

#include <windows.h>
#endif

namespace ov::runner {

RunnerWindow::RunnerWindow(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(kTitle);
    move(kOrigin);
    resize(fittedClientSize(kClientSize));
#ifdef Q_OS_WIN
    // The same place in the native window's own terms: the DPI of the
    // monitor at the origin, lengths cut toward zero, the client area fitted
    // inside the frame.
    const HWND handle = reinterpret_cast<HWND>(winId());
    win32::placeInitialWindow(handle, {kOrigin.x(), kOrigin.y()}, {kClientSize.width(), kClientSize.height()});
    win32::ApplyTitleBarTheme(handle);
#endif
}

QSize RunnerWindow::fitClientArea(QSize wanted, const QRect& frame, QSize client, const QRect& available)
{
    const Size fitted = fitFirstClientArea({wanted.width(), wanted.height()}, {frame.left(), frame.top()},
                                           {available.left(), available.top(), available.left() + available.width(),
                                            available.top() + available.height()},
                                           {std::max(0, frame.width() - client.width()),
                                            std::max(0, frame.height() - client.height())});
    return {fitted.width, fitted.height};
}

QSize RunnerWindow::fittedClientSize(QSize wanted) const
{
    QScreen* screen = QGuiApplication::screenAt(frameGeometry().topLeft());
    if (!screen)
        screen = this->screen();
    if (!screen)
        return wanted;
    // Before the window is on screen its frame geometry is its own.
    return fitClientArea(wanted, frameGeometry(), size(), screen->availableGeometry());
}

void RunnerWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // The loop ends with the one window, as the native runner's does. Qt's
    // own rule waits for every top-level window, and any window left
    // visible would keep the program, and the character, online.
    // Queued: a close before the loop has started ends it as it starts.
    if (event->isAccepted())
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

void RunnerWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_fittedOnScreen && windowHandle())
        windowHandle()->installEventFilter(this);
}

bool RunnerWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed() &&
        !m_fittedOnScreen) {
        // On screen now, inside whatever frame the window manager gave it.
        m_fittedOnScreen = true;
        windowHandle()->removeEventFilter(this);
        const QSize fitted = fittedClientSize(size());
        if (fitted != size() && !isMaximized() && !isFullScreen())
            resize(fitted);
    }
    return QWidget::eventFilter(watched, event);
}

bool RunnerWindow::nativeEvent(const QByteArray& eventType, void* message, qintptr* result)
{
#ifdef Q_OS_WIN
    if (eventType == "windows_generic_MSG") {
        const MSG* native = static_cast<const MSG*>(message);
        if (native->message == WM_SIZING)
            win32::handleSizingMessage(native->hwnd, native->wParam, native->lParam);
        else if (native->message == WM_DWMCOLORIZATIONCOLORCHANGED)
            win32::ApplyTitleBarTheme(native->hwnd);
    }
#endif
    return QWidget::nativeEvent(eventType, message, result);
}

} // namespace ov::runner
