/*
 * Reacts to mouse presses on a canvas view's viewport. From the widget under the press it climbs
 * through the parents towards the canvas, asking each accessible interface whether it is a text
 * field or something to act on. The two answers are used separately: one decides whether keyboard
 * focus is released, the other whether the haptic callback runs.
 */
#include "features/game/presentation/haptics.h"

#include "core/presentation/canvas_view.h"
#include "core/presentation/modal_layer.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QWidget>

namespace ov {

namespace {

bool isTextField(QAccessibleInterface& element)
{
    return element.role() == QAccessible::EditableText || element.state().editable;
}

// Compares action names, so an element that offers nothing but taking the focus does not count.
bool hasActingAction(QAccessibleInterface& element)
{
    QAccessibleActionInterface* actions = element.actionInterface();
    if (!actions)
        return false;
    const QStringList names = actions->actionNames();
    for (const QString& name : {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::toggleAction(),
                                QAccessibleActionInterface::increaseAction(),
                                QAccessibleActionInterface::decreaseAction(),
                                QAccessibleActionInterface::showMenuAction()}) {
        if (names.contains(name))
            return true;
    }
    return false;
}

} // namespace

void emitStrongHaptic() {}

bool isInteractiveSemantics(QAccessibleInterface& element)
{
    const QAccessible::State state = element.state();
    // Checked before the role, so a disabled button is not interactive; an enabled ancestor can
    // still count for the same press.
    if (state.disabled)
        return false;
    switch (element.role()) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonDropGrid:
    case QAccessible::Slider:
    case QAccessible::Dial:
    case QAccessible::SpinBox:
    case QAccessible::EditableText:
        return true;
    default:
        break;
    }
    // Catches elements whose role is not listed above but whose state shows they can be toggled,
    // opened or edited.
    if (state.checkable || state.checked || state.checkStateMixed || state.expandable || state.editable)
        return true;
    return hasActingAction(element);
}

InteractiveHapticListener::InteractiveHapticListener(CanvasView* view, Haptic haptic)
    : QObject(view), m_view(view), m_viewport(view->viewport()), m_haptic(std::move(haptic))
{
    view->viewport()->installEventFilter(this);
}

bool InteractiveHapticListener::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_viewport && event->type() == QEvent::MouseButtonPress)
        handlePointerDown(static_cast<QMouseEvent*>(event)->position().toPoint());
    // Translucent: the press goes on to whatever lies under it.
    return QObject::eventFilter(watched, event);
}

void InteractiveHapticListener::handlePointerDown(QPoint viewportPoint)
{
    bool onTextField = false;
    bool onInteractive = false;
    // Both flags gather over the whole climb, so a press on a label inside a button counts as one
    // on the button. With no widget under the point the loop is skipped: focus is released and no
    // haptic follows.
    for (QWidget* widget = m_view->canvasWidgetAt(viewportPoint); widget; widget = widget->parentWidget()) {
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(widget);
        if (!element)
            continue;
        onTextField = onTextField || isTextField(*element);
        onInteractive = onInteractive || isInteractiveSemantics(*element);
        if (widget == m_view->canvas())
            break;
    }
    if (!onTextField)
        ModalLayer::releaseFocus(m_view->canvas()->focusWidget(), Qt::MouseFocusReason);
    // Calling an empty std::function would throw, so a listener built without a callback only
    // handles focus.
    if (onInteractive && m_haptic)
        m_haptic();
}

} // namespace ov
