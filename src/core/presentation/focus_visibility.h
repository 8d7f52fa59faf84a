#pragma once

class QWidget;

namespace ov {

// Whether `widget` shows its focus ring now: it has the keyboard focus and
// the player is moving through controls with the keyboard. As on desktop
// toolkits, the ring appears with the first Tab and goes with the next
// pointer press, so a control focused by a click or by a dialog opening
// never looks like a second selection.
bool showsFocusRing(const QWidget* widget);

} // namespace ov
