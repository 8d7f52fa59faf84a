#include "runner/qt/runner_window.h"

#include "runner/core/dpi_arithmetic.h"

#include <QGuiApplication>
#include <QScreen>

#ifdef Q_OS_WIN
#include "runner/win32/initial_window.h"
#include "runner/win32/sizing_message.h"
#include "runner/win32/title_bar_theme.h"

#include <windows.h>
#endif

namespace ov::runner {
namespace {

// The client area the window starts with on the screen at `origin`. The
// window manager's frame is not known before the window is first shown, so
// only the origin is taken off the available area.
QSize firstClientArea(QPoint origin, QSize wanted)
{
    QScreen* screen = QGuiApplication::screenAt(origin);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return wanted;
    const QRect available = screen->availableGeometry();
    const Size fitted = fitFirstClientArea({wanted.width(), wanted.height()}, {origin.x(), origin.y()},
                                           {available.left(), available.top(), available.left() + available.width(),
                                            available.top() + available.height()},
                                           {0, 0});
    return {fitted.width, fitted.height};
}

} // namespace

RunnerWindow::RunnerWindow(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(kTitle);
    move(kOrigin);
    resize(firstClientArea(kOrigin, kClientSize));
#ifdef Q_OS_WIN
    // The same place in the native window's own terms: the DPI of the
    // monitor at the origin, lengths cut toward zero, the client area fitted
    // inside the frame.
    const HWND handle = reinterpret_cast<HWND>(winId());
    win32::placeInitialWindow(handle, {kOrigin.x(), kOrigin.y()}, {kClientSize.width(), kClientSize.height()});
    win32::ApplyTitleBarTheme(handle);
#endif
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
