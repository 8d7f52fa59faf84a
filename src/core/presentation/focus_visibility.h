#pragma once

#include <QObject>

#include <functional>

class QColor;
class QKeyEvent;
class QPainter;
class QRectF;
class QWidget;

namespace ov {

// Whether `widget` shows its focus ring now: it has the keyboard focus and
// the player is moving through controls with the keyboard. As on desktop
// toolkits, the ring appears with the first Tab and goes with the next
// pointer press, so a control focused by a click or by a dialog opening
// never looks like a second selection.
bool showsFocusRing(const QWidget* widget);
// How thick the focus ring is drawn.
inline constexpr double kFocusRingWidth = 2;
// Draws the ring as every control that paints itself draws it while it
// shows it: a line of kFocusRingWidth in `color` (its theme's primary)
// whose outer edge runs along `box`, with corners of `radius` there (half
// the side of a square box draws a circle). A ring on the control's own
// rectangle is whole: nothing of it lies past the edge the control is cut
// at.
void paintFocusRing(QPainter& painter, const QRectF& box, double radius, const QColor& color);
// Whether the player is moving through controls with the keyboard now: the
// last Tab came after the last pointer press.
bool isNavigatingByKeyboard();
// A Tab that something took before it reached the follower (the modal
// layer moves one pressed beneath a dialog into it): the player moves
// through controls with the keyboard from now on.
void noteTabMove();
// Starts following the kind of input now (the canvas does when it is made),
// so that a Tab pressed before anything was painted counts.
void followFocusVisibility();

// Whether `event` presses `control` from the keyboard: Space, Return or
// Enter while the control shows its focus ring. A control holding the focus
// without showing it (a dialog opening gave it the focus, or a click) lets
// such a key pass, so a key typed for something else never sends a command,
// and no control is a dialog's default button.
bool pressedFromKeyboard(const QWidget* control, const QKeyEvent* event);
// Takes `event` when it presses `control` from the keyboard
// (pressedFromKeyboard) and runs `press` as the key goes down: the presses
// the window system repeats while the key is held are taken too and do
// nothing, so a held key acts once, as a held click does. Any other key is
// left alone (false), for the control's own keys or its parents.
bool takeKeyboardPress(const QWidget* control, QKeyEvent* event, const std::function<void()>& press);
// Whether `event` would press `control` as the toolkit's buttons take a key
// (Space, Select) although the control shows no focus ring: the key was
// aimed at something else, and the button lets it pass. The follower holds
// every toolkit button (QAbstractButton) to this; none needs a check of its
// own.
bool isUnaimedPress(const QWidget* control, const QKeyEvent* event);

// Tells of each move of the keyboard focus onto a widget, between the
// widgets of a canvas too, which QApplication::focusChanged never reports:
// the window's view keeps the application's focus throughout.
class FocusMoves final : public QObject {
    Q_OBJECT

public:
    static FocusMoves& instance();

Q_SIGNALS:
    void movedTo(QWidget* widget);

private:
    FocusMoves() = default;
};

} // namespace ov
