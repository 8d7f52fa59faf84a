/*
 * Shuts a widget and its contents off from input by filtering the whole application's events while
 * the block is on. Switching on saves and removes the focus policies, moves the focus out and
 * installs the filter; switching off removes the filter and puts the policies back. The filter
 * swallows player input for objects inside the target, and also catches controls and focus that
 * arrive during the block.
 */
#include "features/home/presentation/input_block.h"
#include "core/presentation/modal_layer.h"

#include <QAction>
#include <QApplication>
#include <QShortcut>

#include <algorithm>

namespace ov {

namespace {

// Enter and hover moves are listed but leave events are not, so a control lit before the block can
// still lose its highlight.
bool isPlayerInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Enter:
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::ContextMenu:
    case QEvent::ToolTip:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}

} // namespace

InputBlock::InputBlock(QWidget* target) : QObject(target), m_target(target)
{
    setObjectName(QStringLiteral("input-block"));
}

InputBlock::~InputBlock()
{
    // The filter is installed only while blocked. The saved policies are not put back, as the
    // block is a child of its target and goes with it.
    if (m_blocked)
        qApp->removeEventFilter(this);
}

InputBlock* InputBlock::of(QWidget* target)
{
    if (!target)
        return nullptr;
    // The object name is what finds an existing block. Only direct children count, so a block on a
    // nested widget is not mistaken for this one.
    if (auto* block = target->findChild<InputBlock*>(QStringLiteral("input-block"), Qt::FindDirectChildrenOnly))
        return block;
    return new InputBlock(target);
}

bool InputBlock::isInside(const QObject* object) const
{
    if (!object)
        return false;
    if (object->isWidgetType()) {
        const auto* widget = static_cast<const QWidget*>(object);
        return widget == m_target || m_target->isAncestorOf(widget);
    }
    // A shortcut or an action fires through the widgets it belongs to.
    if (const auto* shortcut = qobject_cast<const QShortcut*>(object))
        return isInside(shortcut->parent());
    if (const auto* action = qobject_cast<const QAction*>(object)) {
        const QList<QObject*> owners = action->associatedObjects();
        // An action also placed on a widget outside keeps working, since every owner must be
        // inside. The empty test is needed because all_of is true for an empty list.
        return !owners.isEmpty() && std::all_of(owners.begin(), owners.end(), [this](const QObject* owner) {
            return isInside(owner);
        });
    }
    return false;
}

void InputBlock::setBlocked(bool blocked)
{
    // Repeating a state does nothing, so calls are not counted: one call with false ends the block
    // after several with true.
    if (m_blocked == blocked)
        return;
    m_blocked = blocked;
    if (blocked) {
        // The policies go before the focus moves, so no control in here is left in the Tab chain
        // to take it.
        takeOutOfTabChain(m_target);
        for (QWidget* child : m_target->findChildren<QWidget*>())
            takeOutOfTabChain(child);
        moveFocusOut();
        qApp->installEventFilter(this);
    } else {
        qApp->removeEventFilter(this);
        restore();
    }
}

void InputBlock::takeOutOfTabChain(QWidget* widget)
{
    // Controls without focus are not recorded, so a second visit to one already taken out does not
    // overwrite its saved policy with NoFocus.
    if (widget->focusPolicy() == Qt::NoFocus)
        return;
    m_policies.insert(widget, {QPointer(widget), widget->focusPolicy()});
    widget->setFocusPolicy(Qt::NoFocus);
}

void InputBlock::moveFocusOut()
{
    // The window's focus widget, not the application's: in the canvas the
    // application only sees the view that embeds it.
    QWidget* focus = m_target->window()->focusWidget();
    if (focus && isInside(focus))
        ModalLayer::releaseFocus(focus);
}

void InputBlock::restore()
{
    for (const Saved& saved : std::as_const(m_policies)) {
        // Restored only where the policy was not changed meanwhile (a
        // control that turned itself off keeps that).
        if (saved.widget && saved.widget->focusPolicy() == Qt::NoFocus)
            saved.widget->setFocusPolicy(saved.policy);
    }
    m_policies.clear();
}

bool InputBlock::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sits on the application and sees events for every object, so those outside the
    // target pass on at once.
    if (!m_blocked || !isInside(watched))
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Polish:
    case QEvent::Show:
        // A control built or shown while blocked stays out of reach too.
        if (watched->isWidgetType())
            takeOutOfTabChain(static_cast<QWidget*>(watched));
        return false;
    // The move is queued so that the focus does not change in the middle of its own delivery; the
    // block may be off by then, hence the second test.
    case QEvent::FocusIn:
        // Focus given by code (a dialog closing, a rebuild) does not stay.
        QMetaObject::invokeMethod(this, [this] { if (m_blocked) moveFocusOut(); }, Qt::QueuedConnection);
        return false;
    default:
        break;
    }
    if (isPlayerInput(event->type())) {
        // Accepting matters besides returning true: an ignored mouse or key event would be offered
        // to the parent widget, and an accepted ShortcutOverride keeps Qt from firing the
        // shortcut.
        event->accept();
        return true;
    }
    return false;
}

} // namespace ov
