#pragma once

#include "core/async/pending.h"

#include <QList>
#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace ov {

class PreferenceStore;
class WindowChannel;

// Where the window was and how large its client area was, kept in the
// preference store so the window reopens as the player left it. Lengths are
// logical pixels; both members of a pair are written and read together.
namespace desktop_window_keys {
inline const QString positionX = QStringLiteral("desktop_window_position_x");
inline const QString positionY = QStringLiteral("desktop_window_position_y");
inline const QString clientAreaWidth = QStringLiteral("desktop_window_client_area_width");
inline const QString clientAreaHeight = QStringLiteral("desktop_window_client_area_height");
} // namespace desktop_window_keys

// None unless both coordinates are stored and finite (negative is fine: a
// monitor left of or above the main one).
std::optional<QPointF> loadDesktopWindowPosition(const PreferenceStore& store);
// Writes x, then y, when both are finite; otherwise nothing. False when a
// write failed (the second is then not attempted).
bool saveDesktopWindowPosition(PreferenceStore& store, QPointF position);

// Whether a window whose client area stands at `position` (its top-left
// corner) with `size`, inside `frame`, can still be taken by its title bar:
// the band of the frame's top margin above the client area lies, whole in
// height and over at least kReachableTitleBarWidth of its width (all of it
// when narrower), on one of `screenAreas`. A window without a title bar is
// judged by the top row of its client area. Only the real frame can tell: a
// guessed title bar height would refuse a window that stands just below the
// screen's top edge, or keep one whose bar is taller than the guess.
inline constexpr double kReachableTitleBarWidth = 120;
bool isDesktopWindowPositionReachable(QPointF position, QSizeF size, QMarginsF frame,
                                      const QList<QRectF>& screenAreas);

// None unless both lengths are stored, finite and greater than 0.
std::optional<QSizeF> loadDesktopWindowClientAreaSize(const PreferenceStore& store);
// Writes width, then height, when both are finite and greater than 0;
// otherwise nothing. False when a write failed.
bool saveDesktopWindowClientAreaSize(PreferenceStore& store, QSizeF size);

// Asks the runner for the window's client-area size; none unless it answers
// a list of exactly two finite numbers greater than 0. A failure answer
// arrives as the channel's WindowChannelException.
Pending<std::optional<QSizeF>> getDesktopWindowClientAreaSize(WindowChannel& channel);
// Asks the runner to give the window this client area, top-left corner kept.
// A length that is not finite or not greater than 0 fails with
// std::invalid_argument naming "size" before anything is sent.
Pending<void> setDesktopWindowClientAreaSize(WindowChannel& channel, QSizeF size);

} // namespace ov
