#include "core/presentation/list_scrolling.h"

#include "core/presentation/canvas_dropdown.h"
#include "core/presentation/canvas_popup_list.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTextEdit>

#include <cmath>
#include <optional>

namespace ov {

namespace {

// On a scroll area that scrolls as a list: the axis it does.
constexpr const char* kAxisProperty = "ovListScrollAxis";

std::optional<Qt::Orientation> listAxis(const QObject* object)
{
    const QVariant axis = object->property(kAxisProperty);
    if (!axis.isValid())
        return std::nullopt;
    return Qt::Orientation(axis.toInt());
}

QScrollBar* barAlong(const QAbstractScrollArea* area, Qt::Orientation axis)
{
    return axis == Qt::Vertical ? area->verticalScrollBar() : area->horizontalScrollBar();
}

bool canScroll(const QAbstractScrollArea* area, Qt::Orientation axis)
{
    const QScrollBar* bar = barAlong(area, axis);
    return bar->maximum() > bar->minimum();
}

// Controls whose press and move are their own gesture: selecting text,
// moving a handle, a drop-down whose list the press opened.
bool takesDragsItself(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget)
           || qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)
           || qobject_cast<const QAbstractSlider*>(widget) || qobject_cast<const CanvasDropdown*>(widget);
}

// The list a press on `widget` drags: the innermost one holding it on its
// content that can scroll; none when a control on the way takes drags.
QAbstractScrollArea* listUnder(QWidget* widget)
{
    for (QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        if (takesDragsItself(w))
            return nullptr;
        auto* area = qobject_cast<QAbstractScrollArea*>(w->parentWidget());
        if (area && area->viewport() == w) {
            const std::optional<Qt::Orientation> axis = listAxis(area);
            if (axis && canScroll(area, *axis))
                return area;
        }
    }
    return nullptr;
}

bool isSelfOrAncestor(const QObject* watched, const QWidget* of)
{
    if (!of || !watched->isWidgetType())
        return false;
    const auto* widget = static_cast<const QWidget*>(watched);
    return widget == of || widget->isAncestorOf(of);
}

// `at` in `from` as a point of `to`, both in one window (the canvas).
QPointF mapWithin(const QWidget* from, QPointF at, const QWidget* to)
{
    return to->mapFrom(to->window(), from->mapTo(from->window(), at));
}

// The parts of the list under the pointer, from `from` up to the viewport,
// lose their hover: a drag is under way. (The pointer stays put on them as
// the content moves along, and the window system says nothing until the
// release.)
void leaveUpTo(QWidget* from, const QWidget* viewport)
{
    for (QWidget* w = from; w && w != viewport; w = w->parentWidget()) {
        if (!w->testAttribute(Qt::WA_UnderMouse))
            continue;
        w->setAttribute(Qt::WA_UnderMouse, false);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(w, &leave);
        w->update();
    }
}

// After the release of a drag: what lies under the pointer at `at` looks
// hovered again. The window system only says so when the release lands on
// another control than the press.
void enterAt(QWidget* viewport, QPoint at)
{
    if (!viewport->rect().contains(at))
        return;
    QList<QWidget*> chain;
    for (QWidget* w = viewport->childAt(at); w && w != viewport; w = w->parentWidget())
        chain.prepend(w);
    for (QWidget* w : std::as_const(chain)) {
        if (w->testAttribute(Qt::WA_UnderMouse))
            continue;
        w->setAttribute(Qt::WA_UnderMouse, true);
        const QPointF local = w->mapFrom(viewport, QPointF(at));
        QEnterEvent enter(local, w->mapTo(w->window(), local), viewport->mapToGlobal(QPointF(at)));
        QCoreApplication::sendEvent(w, &enter);
        w->update();
    }
}

// One watcher for every list: a press lands on the card under the pointer,
// which then receives the whole drag, so only the application sees every
// step of it; and a key a card leaves alone climbs up to the list.
class ListScrolling final : public QObject {
public:
    static ListScrolling& instance()
    {
        static auto* watcher = new ListScrolling;
        return *watcher;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            return pressed(watched, static_cast<QMouseEvent*>(event));
        case QEvent::MouseMove:
            return moved(watched, static_cast<QMouseEvent*>(event));
        case QEvent::MouseButtonRelease:
            return released(watched, static_cast<QMouseEvent*>(event));
        case QEvent::KeyPress:
            return keyPressed(watched, static_cast<QKeyEvent*>(event));
        default:
            return false;
        }
    }

private:
    ListScrolling() : QObject(qApp) { qApp->installEventFilter(this); }

    struct Drag {
        QPointer<QAbstractScrollArea> area;
        Qt::Orientation axis = Qt::Vertical;
        QPointer<QWidget> pressed;
        QPointF at; // in the viewport
        int startValue = 0;
        quint64 time = 0; // of the press
        bool dragging = false;
    };

    bool pressed(QObject* watched, QMouseEvent* mouse)
    {
        if (mouse->button() != Qt::LeftButton || !watched->isWidgetType())
            return false;
        if (m_drag && m_drag->time == mouse->timestamp() && m_drag->area && watched == m_drag->area->viewport())
            return takeUntaken(mouse);
        // A press travels from the widget under the pointer up to its
        // parents: only its first delivery counts.
        if (m_lastPressTime == mouse->timestamp() && isSelfOrAncestor(watched, m_lastPress))
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        m_lastPress = widget;
        m_lastPressTime = mouse->timestamp();
        m_drag.reset();
        QAbstractScrollArea* area = listUnder(widget);
        if (!area)
            return false;
        Drag drag;
        drag.area = area;
        drag.axis = *listAxis(area);
        drag.pressed = widget;
        drag.at = mapWithin(widget, mouse->position(), area->viewport());
        drag.startValue = barAlong(area, drag.axis)->value();
        drag.time = mouse->timestamp();
        m_drag = drag;
        return widget == area->viewport() && takeUntaken(mouse);
    }

    // Nothing on the content took the press, and it has come up to the
    // list: the list takes it, or the moves of a drag would never come (the
    // view of the canvas sends them only after a taken press).
    static bool takeUntaken(QMouseEvent* mouse)
    {
        mouse->accept();
        return true;
    }

    bool moved(QObject* watched, QMouseEvent* mouse)
    {
        if (!m_drag || !(mouse->buttons() & Qt::LeftButton) || !m_drag->area
            || !isSelfOrAncestor(watched, m_drag->pressed))
            return false;
        QWidget* viewport = m_drag->area->viewport();
        const QPointF at = mapWithin(static_cast<QWidget*>(watched), mouse->position(), viewport);
        const double moved = m_drag->axis == Qt::Vertical ? at.y() - m_drag->at.y() : at.x() - m_drag->at.x();
        if (!m_drag->dragging) {
            if (std::abs(moved) < QApplication::startDragDistance())
                return false;
            m_drag->dragging = true;
            cancelPress(mouse);
            leaveUpTo(m_drag->pressed, viewport);
        }
        barAlong(m_drag->area, m_drag->axis)->setValue(m_drag->startValue - int(std::lround(moved)));
        return true;
    }

    // Far outside anything it could take as a tap. The button is still
    // down: the hand stays on the dialog until the real release.
    void cancelPress(const QMouseEvent* mouse)
    {
        QWidget* pressed = m_drag->pressed;
        if (!pressed)
            return;
        const QPointF away(-1e6, -1e6);
        QMouseEvent release(QEvent::MouseButtonRelease, away, pressed->mapToGlobal(away), Qt::LeftButton,
                            Qt::LeftButton, mouse->modifiers());
        release.setTimestamp(mouse->timestamp());
        m_cancelling = true;
        QCoreApplication::sendEvent(pressed, &release);
        m_cancelling = false;
    }

    // The release that ends a drag reaches nothing: the control under it
    // was let go of when the drag began, and one that acts on any release
    // over it (a tap area) must not take it for a tap.
    bool released(QObject* watched, QMouseEvent* mouse)
    {
        if (m_cancelling || !m_drag || mouse->button() != Qt::LeftButton || !isSelfOrAncestor(watched, m_drag->pressed))
            return false;
        const Drag drag = *m_drag;
        m_drag.reset();
        if (!drag.dragging)
            return false;
        if (drag.area) {
            // Once the release has been handled all the way: the window
            // system moves the hover itself only to another control.
            QWidget* viewport = drag.area->viewport();
            const QPoint at = mapWithin(static_cast<QWidget*>(watched), mouse->position(), viewport).toPoint();
            QMetaObject::invokeMethod(viewport, [viewport, at] { enterAt(viewport, at); }, Qt::QueuedConnection);
        }
        return true;
    }

    bool keyPressed(QObject* watched, QKeyEvent* key)
    {
        // Only once the key has climbed up to the list itself: a control
        // inside that takes it (a text field's Home and End) keeps it.
        auto* area = qobject_cast<QAbstractScrollArea*>(watched);
        const std::optional<Qt::Orientation> axis = area ? listAxis(area) : std::nullopt;
        if (!axis || (key->modifiers() & ~Qt::KeypadModifier) || !scrollListByKey(area, *axis, key->key()))
            return false;
        key->accept();
        return true;
    }

    std::optional<Drag> m_drag;
    QPointer<QWidget> m_lastPress;
    quint64 m_lastPressTime = 0;
    bool m_cancelling = false;
};

} // namespace

void enableListScrolling(QAbstractScrollArea* area, Qt::Orientation axis)
{
    area->setProperty(kAxisProperty, int(axis));
    ListScrolling::instance();
}

bool scrollListByKey(QAbstractScrollArea* area, Qt::Orientation axis, int key)
{
    if (!canScroll(area, axis))
        return false;
    QScrollBar* bar = barAlong(area, axis);
    switch (key) {
    case Qt::Key_PageDown:
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        return true;
    case Qt::Key_PageUp:
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        return true;
    case Qt::Key_End:
        bar->setValue(bar->maximum());
        return true;
    case Qt::Key_Home:
        bar->setValue(bar->minimum());
        return true;
    default:
        return false;
    }
}

} // namespace ov
