#include "runner/qt/qt_client_area_backend.h"

#ifdef Q_OS_WIN
#include "runner/win32/win32_client_area_backend.h"
#else
#include "runner/qt/runner_window.h"

#include <cmath>
#endif

namespace ov::runner {

#ifdef Q_OS_WIN

// On Windows the channel speaks of the native window in its monitor's DPI.
std::optional<RealSize> QtClientAreaBackend::readClientAreaSize()
{
    if (!m_window)
        return std::nullopt;
    return win32::Win32ClientAreaBackend(reinterpret_cast<HWND>(m_window->winId())).readClientAreaSize();
}

bool QtClientAreaBackend::applyClientAreaSize(double width, double height)
{
    if (!m_window)
        return false;
    return win32::Win32ClientAreaBackend(reinterpret_cast<HWND>(m_window->winId())).applyClientAreaSize(width, height);
}

#else

namespace {

// A widget length for a logical length, or 0 when there is none.
int widgetLength(double length)
{
    if (!std::isfinite(length))
        return 0;
    const double rounded = std::round(length);
    if (!(rounded > 0) || rounded > QWIDGETSIZE_MAX)
        return 0;
    return static_cast<int>(rounded);
}

} // namespace

std::optional<RealSize> QtClientAreaBackend::readClientAreaSize()
{
    if (!m_window || m_window->isMinimized())
        return std::nullopt;
    const QSize size = m_window->size();
    if (size.isEmpty())
        return std::nullopt;
    return RealSize{double(size.width()), double(size.height())};
}

bool QtClientAreaBackend::applyClientAreaSize(double width, double height)
{
    const int widgetWidth = widgetLength(width);
    const int widgetHeight = widgetLength(height);
    if (!m_window || widgetWidth == 0 || widgetHeight == 0)
        return false;
    QSize size(widgetWidth, widgetHeight);
    // A size saved on a larger screen, or before a frame was counted, is
    // fitted to the screen the window is on, as the first window is.
    if (const auto* runner = qobject_cast<const RunnerWindow*>(m_window.data()))
        size = runner->fittedClientSize(size);
    m_window->resize(size);
    return true;
}

#endif

} // namespace ov::runner
