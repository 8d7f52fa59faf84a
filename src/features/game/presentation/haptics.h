#pragma once

#include <QObject>
#include <QPoint>

#include <functional>

class QAccessibleInterface;

namespace ov {

class CanvasView;

// Asks the platform for one heavy haptic pulse. Desktop machines have no
// haptic device, so this does nothing; callers never wait for it.
void emitStrongHaptic();

// Whether what an element declares about itself makes it something the
// player acts on: enabled, and a button, slider or text field, or toggled,
// checked, expandable, or with a press, increase or decrease action.
bool isInteractiveSemantics(QAccessibleInterface& element);

// Watches every press on the canvas view without taking any: a press on no
// text field takes the keyboard focus away (closing an on-screen keyboard),
// and a press on an interactive element gives a strong haptic pulse.
class InteractiveHapticListener final : public QObject {
public:
    using Haptic = std::function<void()>;

    explicit InteractiveHapticListener(CanvasView* view, Haptic haptic = emitStrongHaptic);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void handlePointerDown(QPoint viewportPoint);

    CanvasView* m_view;
    // Compared as it was: while the view is torn down its viewport still
    // sends events, when the view is no scroll area any more.
    const QObject* m_viewport;
    Haptic m_haptic;
};

} // namespace ov
