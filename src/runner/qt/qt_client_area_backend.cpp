#include "runner/qt/qt_client_area_backend.h"

#include <cmath>

namespace ov::runner {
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
    m_window->resize(widgetWidth, widgetHeight);
    return true;
}

} // namespace ov::runner
