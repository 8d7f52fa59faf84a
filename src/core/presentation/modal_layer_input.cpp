#include "core/presentation/canvas_popup.h"
#include "core/presentation/focus_visibility.h"
#include "core/presentation/modal_entry.h"
#include "core/presentation/modal_layer.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QShortcut>

#include <algorithm>

// The modal layer's watch over the player's input on the canvas: where a
// press lands and whether it is dropped, when the hand is on a dialog, and
// which shortcuts a key may fire while a dialog is open.

namespace ov {

namespace {

// The widgets through which a shortcut, an action or a widget's own grabbed
// shortcut (a button's mnemonic) can fire.
QList<const QWidget*> shortcutOwners(const QObject* object)
{
    QList<const QWidget*> owners;
    if (object->isWidgetType()) {
        owners.append(static_cast<const QWidget*>(object));
    } else if (const auto* shortcut = qobject_cast<const QShortcut*>(object)) {
        if (const auto* parent = qobject_cast<const QWidget*>(shortcut->parent()))
            owners.append(parent);
    } else if (const auto* action = qobject_cast<const QAction*>(object)) {
        for (const QObject* associated : action->associatedObjects()) {
            if (associated->isWidgetType())
                owners.append(static_cast<const QWidget*>(associated));
        }
    }
    return owners;
}

bool matches(const QList<QKeySequence>& sequences, const QKeySequence& pressed)
{
    return std::any_of(sequences.begin(), sequences.end(), [&](const QKeySequence& sequence) {
        return !sequence.isEmpty() && sequence.matches(pressed) != QKeySequence::NoMatch;
    });
}

// The enabled shortcuts, actions and button mnemonics inside `root` (itself
// included) that answer `pressed`.
void collectShortcuts(QWidget* root, const QKeySequence& pressed, QList<QObject*>& found)
{
    for (QShortcut* shortcut : root->findChildren<QShortcut*>()) {
        if (shortcut->isEnabled() && matches(shortcut->keys(), pressed))
            found.append(shortcut);
    }
    QList<QWidget*> widgets{root};
    widgets.append(root->findChildren<QWidget*>());
    for (QWidget* widget : widgets) {
        auto* button = qobject_cast<QAbstractButton*>(widget);
        if (button && button->isEnabled() && matches({button->shortcut()}, pressed))
            found.append(button);
        for (QAction* action : widget->actions()) {
            if (action->isEnabled() && matches(action->shortcuts(), pressed) && !found.contains(action))
                found.append(action);
        }
    }
}

// Fires a shortcut, action or mnemonic as an unambiguous match would.
void activate(QObject* shortcut)
{
    if (auto* action = qobject_cast<QAction*>(shortcut))
        action->trigger();
    else if (auto* button = qobject_cast<QAbstractButton*>(shortcut))
        button->click();
    else if (auto* plain = qobject_cast<QShortcut*>(shortcut))
        Q_EMIT plain->activated();
}

} // namespace

QList<QObject*> ModalLayer::shortcutsAbove(QWidget* entry, const QKeySequence& pressed) const
{
    QList<QObject*> found;
    collectShortcuts(entry, pressed, found);
    const QObjectList& children = m_canvas->children();
    for (qsizetype i = children.indexOf(entry) + 1; i < children.size(); ++i) {
        if (auto* above = qobject_cast<QWidget*>(children.at(i)))
            collectShortcuts(above, pressed, found);
    }
    return found;
}

bool ModalLayer::isHandOn(const QWidget* dialog) const
{
    if (!dialog)
        return false;
    if (m_held && m_held->entry && isWithin(dialog, m_held->entry))
        return true;
    // Until the release has been handled: what it pressed may change the
    // session as it acts, and must not be replaced inside its own signal.
    if (m_releasing && m_released && m_released->entry && isWithin(dialog, m_released->entry))
        return true;
    if (m_composing && isWithin(m_composing, dialog))
        return true;
    for (const CanvasPopup* popup : m_canvas->findChildren<CanvasPopup*>(Qt::FindDirectChildrenOnly)) {
        if (popup->isOpen() && isWithin(popup->owner(), dialog))
            return true;
    }
    return false;
}

void ModalLayer::liftHand()
{
    // After the lifting event has been handled: what it pressed has acted
    // before a dialog under it is refreshed.
    if (std::exchange(m_liftQueued, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_liftQueued = false;
            m_releasing = false;
            Q_EMIT handLifted();
        },
        Qt::QueuedConnection);
}

void ModalLayer::setPressHeld(QWidget* control, bool held)
{
    control->setProperty(kPressHeldProperty, held ? QVariant(true) : QVariant());
}

bool ModalLayer::isPressHeld(const QWidget* widget) const
{
    for (const QWidget* w = widget; w && w != m_canvas; w = w->parentWidget()) {
        if (w->property(kPressHeldProperty).toBool())
            return true;
    }
    return false;
}

const QGraphicsView* ModalLayer::viewThrough(const QWidget* viewport) const
{
    const QGraphicsProxyWidget* proxy = m_canvas->graphicsProxyWidget();
    if (!proxy || !proxy->scene())
        return nullptr;
    const QList<QGraphicsView*> views = proxy->scene()->views();
    const auto found = std::find_if(views.cbegin(), views.cend(),
                                    [viewport](const QGraphicsView* view) { return view->viewport() == viewport; });
    return found != views.cend() ? *found : nullptr;
}

bool ModalLayer::isCanvasInput(const QWidget* watched) const
{
    return isWithin(watched, m_canvas) || viewThrough(watched);
}

std::optional<ModalLayer::Landing> ModalLayer::landingOf(QWidget* watched, const QMouseEvent* event) const
{
    if (isWithin(watched, m_canvas))
        return Landing{watched, watched->mapTo(m_canvas, event->position().toPoint())};
    // The window's view of the canvas sees the pointer before the scene
    // hands it to the widget there: deciding here leaves the scene, the
    // focus and the hover untouched by a press that is dropped.
    const QGraphicsView* view = viewThrough(watched);
    if (!view)
        return std::nullopt;
    const QPointF at = m_canvas->graphicsProxyWidget()->mapFromScene(view->mapToScene(event->position().toPoint()));
    if (!QRectF(m_canvas->rect()).contains(at))
        return std::nullopt;
    QWidget* widget = m_canvas->childAt(at.toPoint());
    return Landing{widget ? widget : m_canvas, at.toPoint()};
}

bool ModalLayer::filterPointer(QWidget* watched, QMouseEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const std::optional<Landing> landing = landingOf(watched, event);
        if (!landing)
            return false;
        // A press reaches the view first, then the widget under the pointer
        // and on up its parents, and a double click may come as a press and
        // a double click: only its first delivery decides.
        if (m_dropping && *m_dropping == event->timestamp())
            return true;
        m_dropping.reset();
        m_voided = nullptr;
        if (m_held && m_held->time == event->timestamp())
            return false;
        // The second press of a double click whose first one closed,
        // replaced or moved what it pressed never reaches what took its
        // place. Measured from the first press, as the toolkit measures a
        // double click, so a click that is not one always acts.
        const bool secondOfADoubleClick =
            m_released && m_released->target != landing->widget
            && event->timestamp() - m_released->time < quint64(QApplication::doubleClickInterval())
            && (landing->at - m_released->at).manhattanLength() <= QApplication::startDragDistance();
        // A control whose command is still out takes no press, and neither
        // does the card or row behind it, which Qt hands a press on a
        // disabled widget.
        if (secondOfADoubleClick || isPressHeld(landing->widget)) {
            m_dropping = event->timestamp();
            return true;
        }
        QWidget* entry = nullptr;
        for (QWidget* w = landing->widget; w && w != m_canvas; w = w->parentWidget()) {
            if (dynamic_cast<ModalEntry*>(w))
                entry = w;
        }
        m_held = Press{QPointer<QWidget>(landing->widget), QPointer<QWidget>(entry), landing->at, event->timestamp(),
                       QPointer<QWidget>(m_canvas->focusWidget())};
        return false;
    }
    case QEvent::MouseButtonRelease:
        // Wherever the pointer went meanwhile.
        if (m_dropping && isCanvasInput(watched)) {
            if (event->buttons() == Qt::NoButton)
                m_dropping.reset();
            return true;
        }
        if (m_held && event->buttons() == Qt::NoButton) {
            m_released = std::move(m_held);
            m_held.reset();
            m_releasing = true;
            liftHand();
        }
        // The pressed control is let go away from itself: it ends its press
        // without acting, and the real release goes no further.
        if (m_voided && watched == m_voided && event->buttons() == Qt::NoButton) {
            QWidget* pressed = std::exchange(m_voided, nullptr);
            const QPointF away(-1, -1);
            QMouseEvent elsewhere(QEvent::MouseButtonRelease, away, pressed->mapToGlobal(away), event->button(),
                                  Qt::NoButton, event->modifiers());
            elsewhere.setTimestamp(event->timestamp());
            QCoreApplication::sendEvent(pressed, &elsewhere);
            return true;
        }
        return false;
    case QEvent::MouseMove:
        if (viewThrough(watched)) {
            m_pointerViewport = watched;
            m_pointerAt = event->position();
        }
        return m_dropping && isCanvasInput(watched);
    default:
        return false;
    }
}

void ModalLayer::queueHoverRefresh()
{
    if (std::exchange(m_hoverRefreshQueued, true))
        return;
    QMetaObject::invokeMethod(this, &ModalLayer::refreshHover, Qt::QueuedConnection);
}

void ModalLayer::refreshHover()
{
    m_hoverRefreshQueued = false;
    // While a button is held the pointer belongs to what it pressed.
    if (!m_pointerViewport || m_held || QGuiApplication::mouseButtons() != Qt::NoButton)
        return;
    // The pointer moved to where it is: the view hands the hover to the
    // widget there and takes it from the one that was there.
    QMouseEvent still(QEvent::MouseMove, m_pointerAt, m_pointerViewport->mapToGlobal(m_pointerAt), Qt::NoButton,
                      Qt::NoButton, QGuiApplication::keyboardModifiers());
    QCoreApplication::sendEvent(m_pointerViewport, &still);
}

void ModalLayer::bringIntoSight(QWidget* widget)
{
    // A control Tab reaches in a scrolled list is scrolled into sight, as
    // the toolkit's own Tab chain does (the dialog's chain sets the focus
    // itself); every scroll view holding it, innermost first.
    for (QWidget* w = widget->parentWidget(); w && w != m_canvas; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(w))
            area->ensureWidgetVisible(widget, 0, 0);
    }
}

ModalEntry* ModalLayer::entryHolding(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* entry = dynamic_cast<ModalEntry*>(const_cast<QWidget*>(w)))
            return entry->isFinished() ? nullptr : entry;
    }
    return nullptr;
}

void ModalLayer::restFocusFromHidden(QWidget* hidden)
{
    // A control hidden with the keyboard on it (Qt leaves the keyboard on a
    // hidden widget in the canvas): the dialog holding it takes it.
    QWidget* focused = m_canvas->focusWidget();
    if (!focused || !isWithin(focused, hidden))
        return;
    ModalEntry* entry = entryHolding(hidden);
    if (!entry || hidden == entry || hidden == entry->content())
        return;
    entry->restFrom(focused);
}

void ModalLayer::stepAside(QWidget* control)
{
    if (control->window()->focusWidget() == control)
        restFrom(control);
}

void ModalLayer::restFrom(QWidget* leaving)
{
    if (ModalEntry* entry = entryHolding(leaving)) {
        if (leaving != entry)
            entry->restFrom(leaving);
        return;
    }
    ModalLayer* layer = of(leaving);
    if (layer && leaving != layer->m_canvas && isWithin(leaving, layer->m_canvas))
        layer->restOnPage(leaving);
}

void ModalLayer::offerFocusBack(QWidget* control)
{
    ModalLayer* layer = of(control);
    if (!layer || !layer->m_focusAwaited)
        return;
    if (ModalEntry* entry = entryHolding(control)) {
        if (!entry->awaitedKey().isEmpty())
            entry->offerFocusBack(control);
    } else if (isWithin(control, layer->m_canvas)) {
        layer->offerPageFocusBack(control);
    }
    const QList<ModalEntry*> entries = layer->openEntries();
    layer->m_focusAwaited = !layer->m_pageAwaitedKey.isEmpty()
                            || std::any_of(entries.cbegin(), entries.cend(),
                                           [](const ModalEntry* open) { return !open->awaitedKey().isEmpty(); });
}

bool ModalLayer::tabIntoTopEntry(QWidget* receiver, const QKeyEvent* event)
{
    // A field beneath that a dialog left the keyboard to: Tab goes from it
    // into the dialog, never on to the page's next control under the glass.
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (!tab || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    ModalEntry* entry = topEntry();
    if (!entry || !isBeneathTopEntry(receiver))
        return false;
    const bool next = event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier);
    noteTabMove();
    entry->enterByTab(next);
    return true;
}

bool ModalLayer::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // Whatever this input makes happen before the loop turns again is
        // the player's doing.
        if (watched->isWidgetType() && isWithin(static_cast<QWidget*>(watched), m_canvas)) {
            const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
            if (std::exchange(m_inputTurn, key ? InputTurn::keyboard : InputTurn::pointer) == InputTurn::none)
                QMetaObject::invokeMethod(this, [this] { m_inputTurn = InputTurn::none; }, Qt::QueuedConnection);
        }
        break;
    default:
        break;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        if (watched->isWidgetType() && filterPointer(static_cast<QWidget*>(watched), static_cast<QMouseEvent*>(event)))
            return true;
        break;
    case QEvent::KeyPress:
        if (watched->isWidgetType() && tabIntoTopEntry(static_cast<QWidget*>(watched), static_cast<QKeyEvent*>(event)))
            return true;
        break;
    case QEvent::InputMethod:
        if (watched->isWidgetType() && isWithin(static_cast<QWidget*>(watched), m_canvas)) {
            if (!static_cast<QInputMethodEvent*>(event)->preeditString().isEmpty())
                m_composing = static_cast<QWidget*>(watched);
            else if (m_composing) {
                m_composing = nullptr;
                liftHand();
            }
        }
        break;
    case QEvent::Hide:
        if (qobject_cast<CanvasPopup*>(watched) && watched->parent() == m_canvas)
            liftHand();
        else if (watched->isWidgetType())
            restFocusFromHidden(static_cast<QWidget*>(watched));
        break;
    case QEvent::Show:
    case QEvent::EnabledChange:
        if (m_focusAwaited && watched->isWidgetType())
            offerFocusBack(static_cast<QWidget*>(watched));
        break;
    case QEvent::Leave:
        if (watched == m_pointerViewport)
            m_pointerViewport = nullptr;
        break;
    default:
        break;
    }
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        if (m_pointerViewport && watched->isWidgetType() && entryHolding(static_cast<QWidget*>(watched)))
            queueHoverRefresh();
        break;
    default:
        break;
    }
    // Before a key press is matched against shortcuts, the focused widget is
    // asked whether it wants the key itself. While a dialog is open, a widget
    // inside the canvas takes every key that nothing in the dialog (or above
    // it) has a shortcut for, so shortcuts of the page beneath never see it.
    if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType()) {
        ModalEntry* entry = topEntry();
        if (entry && isWithin(static_cast<const QWidget*>(watched), m_canvas)) {
            const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
            if (shortcutsAbove(entry, pressed).isEmpty()) {
                event->accept();
                return true;
            }
        }
    }
    // A key the dialog shares with the page beneath matched both, which Qt
    // calls ambiguous: the page's shortcut never fires, and the dialog's
    // fires as if it were the only one.
    if (event->type() == QEvent::Shortcut) {
        if (ModalEntry* entry = topEntry()) {
            const auto* shortcutEvent = static_cast<QShortcutEvent*>(event);
            const QList<const QWidget*> owners = shortcutOwners(watched);
            const bool beneath = !owners.isEmpty() && std::all_of(owners.begin(), owners.end(), [this](const QWidget* owner) {
                return isBeneathTopEntry(owner);
            });
            if (shortcutEvent->isAmbiguous()) {
                const QList<QObject*> candidates = shortcutsAbove(entry, shortcutEvent->key());
                if (candidates.size() == 1 && (beneath || candidates.first() == watched)) {
                    activate(candidates.first());
                    return true;
                }
            }
            if (beneath)
                return true;
        }
    }
    if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (m_canvas->isAncestorOf(widget)) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
                bringIntoSight(widget);
            bool inDialog = false;
            for (ModalEntry* entry : openEntries()) {
                if (!entry->holdsFocus(widget))
                    continue;
                inDialog = true;
                entry->keysTaken();
                // The keyboard moved on from resting on the dialog.
                if (widget != entry)
                    entry->stopAwaiting();
            }
            // The keyboard moved on from resting on the page.
            if (!inDialog && widget != m_canvas)
                m_pageAwaitedKey.clear();
            if (!m_refocusQueued && topEntry()) {
                m_refocusQueued = true;
                QMetaObject::invokeMethod(this, &ModalLayer::keepFocusInside, Qt::QueuedConnection);
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ov
