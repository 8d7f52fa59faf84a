#include "features/home/presentation/kit/drag_scroll.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>

#include <cmath>

namespace ov {

DragScroll::DragScroll(QAbstractScrollArea* area) : QObject(area), m_area(area)
{
    // A press lands on the card under the pointer, which then receives the
    // whole drag: only the application sees every step of it.
    qApp->installEventFilter(this);
}

bool DragScroll::isOnContent(const QObject* watched) const
{
    if (!watched->isWidgetType())
        return false;
    const auto* widget = static_cast<const QWidget*>(watched);
    QWidget* viewport = m_area->viewport();
    return widget == viewport || viewport->isAncestorOf(widget);
}

bool DragScroll::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A press propagates to the parents of a widget that ignores it:
        // only its first delivery starts a drag.
        if (mouse->button() != Qt::LeftButton || !isOnContent(watched)
            || (m_pressAt && m_pressTime == mouse->timestamp()))
            return false;
        m_pressAt = mouse->globalPosition();
        m_pressTime = mouse->timestamp();
        m_startValue = m_area->verticalScrollBar()->value();
        m_pressed = static_cast<QWidget*>(watched);
        m_dragging = false;
        return false;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!m_pressAt || !(mouse->buttons() & Qt::LeftButton) || !isOnContent(watched))
            return false;
        const double moved = mouse->globalPosition().y() - m_pressAt->y();
        if (!m_dragging) {
            if (std::abs(moved) < QApplication::startDragDistance())
                return false;
            m_dragging = true;
            if (m_pressed) {
                // Far outside anything it could take as a tap. The button is
                // still down: the hand stays on the dialog until the real
                // release, which the pressed control then ignores.
                const QPointF away(-1e6, -1e6);
                QMouseEvent release(QEvent::MouseButtonRelease, away, m_pressed->mapToGlobal(away), Qt::LeftButton,
                                    Qt::LeftButton, mouse->modifiers());
                release.setTimestamp(mouse->timestamp());
                m_cancelling = true;
                QCoreApplication::sendEvent(m_pressed, &release);
                m_cancelling = false;
            }
        }
        m_area->verticalScrollBar()->setValue(m_startValue - int(std::lround(moved)));
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (m_cancelling || !m_pressAt || mouse->button() != Qt::LeftButton || !isOnContent(watched))
            return false;
        m_pressAt.reset();
        m_dragging = false;
        m_pressed = nullptr;
        return false;
    }
    default:
        return false;
    }
}

} // namespace ov
