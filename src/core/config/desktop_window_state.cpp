/*
 * Stores and restores the window's position and client-area size, and exchanges that size with the
 * runner over the window channel. Values are checked on both ways, so damaged numbers are neither
 * written nor handed out. Positions need only be finite, while lengths must also be above 0. The
 * reachability test touches neither store nor channel and works on its arguments alone.
 */
#include "core/config/desktop_window_state.h"

#include "core/platform/preference_store.h"
#include "core/platform/window_channel.h"

#include <QVariantList>

#include <algorithm>
#include <cmath>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

bool isFiniteLength(double value)
{
    return std::isfinite(value) && value > 0;
}

bool isUsableSize(QSizeF size)
{
    return isFiniteLength(size.width()) && isFiniteLength(size.height());
}

bool isNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return true;
    default:
        return false;
    }
}

// The runner's answer as a size; none for anything but two usable lengths.
std::optional<QSizeF> sizeFromAnswer(const QVariant& answer)
{
    if (answer.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    const QVariantList members = answer.toList();
    // The count is tested first because the at() calls after it need both members to exist.
    if (members.size() != 2 || !isNumber(members.at(0)) || !isNumber(members.at(1)))
        return std::nullopt;
    const QSizeF size(members.at(0).toDouble(), members.at(1).toDouble());
    if (!isUsableSize(size))
        return std::nullopt;
    return size;
}

} // namespace

std::optional<QPointF> loadDesktopWindowPosition(const PreferenceStore& store)
{
    const std::optional<double> x = store.getDouble(desktop_window_keys::positionX);
    const std::optional<double> y = store.getDouble(desktop_window_keys::positionY);
    if (!x || !y || !std::isfinite(*x) || !std::isfinite(*y))
        return std::nullopt;
    return QPointF(*x, *y);
}

bool saveDesktopWindowPosition(PreferenceStore& store, QPointF position)
{
    // Skipping an unusable position counts as success; false is kept for a store that failed to
    // write.
    if (!std::isfinite(position.x()) || !std::isfinite(position.y()))
        return true;
    return store.setDouble(desktop_window_keys::positionX, position.x())
           && store.setDouble(desktop_window_keys::positionY, position.y());
}

bool isDesktopWindowPositionReachable(QPointF position, QSizeF size, QMarginsF frame,
                                      const QList<QRectF>& screenAreas)
{
    // The band is the title bar in screen coordinates. Position (100, 50), width 800 and margins
    // of 8 left, 31 top and 8 right give x 92, y 19, width 816 and height 31.
    const QRectF band = frame.top() > 0
                            ? QRectF(position.x() - frame.left(), position.y() - frame.top(),
                                     std::max(0.0, size.width()) + frame.left() + frame.right(), frame.top())
                            : QRectF(position.x(), position.y(), std::max(0.0, size.width()), 1);
    // With that band 120 is needed. Moved to x -750 it spans -758 to 58, and the 58 left on a
    // screen starting at 0 are too few.
    const double needed = std::min(band.width(), kReachableTitleBarWidth);
    for (const QRectF& area : screenAreas) {
        const QRectF onScreen = area.intersected(band);
        // Each screen is judged alone: a band 160 wide, split 80 and 80 over two screens, fails on
        // both.
        if (onScreen.height() >= band.height() && onScreen.width() >= needed && onScreen.width() > 0)
            return true;
    }
    return false;
}

std::optional<QSizeF> loadDesktopWindowClientAreaSize(const PreferenceStore& store)
{
    const std::optional<double> width = store.getDouble(desktop_window_keys::clientAreaWidth);
    const std::optional<double> height = store.getDouble(desktop_window_keys::clientAreaHeight);
    // A stored 0 is refused here, though it is a valid coordinate for the position.
    if (!width || !height || !isUsableSize(QSizeF(*width, *height)))
        return std::nullopt;
    return QSizeF(*width, *height);
}

bool saveDesktopWindowClientAreaSize(PreferenceStore& store, QSizeF size)
{
    if (!isUsableSize(size))
        return true;
    return store.setDouble(desktop_window_keys::clientAreaWidth, size.width())
           && store.setDouble(desktop_window_keys::clientAreaHeight, size.height());
}

Pending<std::optional<QSizeF>> getDesktopWindowClientAreaSize(WindowChannel& channel)
{
    // An answer of the wrong shape arrives as a success without a size, not as a failure.
    return channel.invokeMethod(u"getClientAreaSize"_s).map(&channel, sizeFromAnswer);
}

Pending<void> setDesktopWindowClientAreaSize(WindowChannel& channel, QSizeF size)
{
    // Saving skips such a size silently; here the caller waits for the window to change, so it
    // gets an error.
    if (!isUsableSize(size))
        return Pending<void>::failed(std::make_exception_ptr(
            std::invalid_argument("size: the client area must be finite and greater than 0")));
    // Width first, then height, the same order in which sizeFromAnswer() reads the runner's list.
    const QVariantList lengths{QVariant(size.width()), QVariant(size.height())};
    // The content of the answer is dropped; only its success or failure reaches the caller.
    return channel.invokeMethod(u"setClientAreaSize"_s, lengths).map(&channel, [](const QVariant&) {});
}

} // namespace ov
