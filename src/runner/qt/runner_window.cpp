#include "runner/qt/runner_window.h"

#include "runner/core/dpi_arithmetic.h"

#include <QGuiApplication>
#include <QScreen>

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
}

} // namespace ov::runner
