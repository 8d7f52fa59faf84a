/*
 * Provides the base of popups that live as child widgets of their owner's window instead of as
 * windows of their own. The popup never takes focus: open() installs an application-wide event
 * filter that reads the owner's keys and watches for presses elsewhere, and dismiss() removes it,
 * hides the popup, schedules its deletion and emits the signal. A popup therefore serves for one
 * opening only.
 */
#include "core/presentation/canvas_popup.h"

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>

namespace ov {

QWidget* popupHostOf(const QWidget* widget)
{
    return widget ? widget->window() : nullptr;
}

QRect placeInside(const QRect& box, const QRect& bounds)
{
    QRect placed = box;
    // The size is cut first so that the clamp limits below stay in order. QRect::right() is the
    // last pixel inside, hence the + 1: a box 200 wide at 700 within a width of 800 moves to 799 -
    // 200 + 1 = 600.
    placed.setWidth(std::min(box.width(), bounds.width()));
    placed.setHeight(std::min(box.height(), bounds.height()));
    placed.moveLeft(std::clamp(placed.left(), bounds.left(), bounds.right() - placed.width() + 1));
    placed.moveTop(std::clamp(placed.top(), bounds.top(), bounds.bottom() - placed.height() + 1));
    return placed;
}

CanvasPopup::CanvasPopup(QWidget* owner, bool pressesOnOwnerPassThrough)
    : QWidget(popupHostOf(owner)), m_owner(owner), m_pressesOnOwnerPassThrough(pressesOnOwnerPassThrough)
{
    setFocusPolicy(Qt::NoFocus);
    hide();
    // The owner's death ends the popup with it.
    connect(owner, &QObject::destroyed, this, &CanvasPopup::dismiss);
}

CanvasPopup::~CanvasPopup()
{
    if (m_open)
        qApp->removeEventFilter(this);
}

void CanvasPopup::open(const QRect& box)
{
    QWidget* host = parentWidget();
    if (!host || !m_owner)
        return;
    setGeometry(placeInside(box, host->rect()));
    raise();
    show();
    // A second open() only moves the popup; the filter is already in place.
    if (!m_open) {
        m_open = true;
        qApp->installEventFilter(this);
    }
}

void CanvasPopup::dismiss()
{
    // A popup that was never opened goes away without the signal.
    if (!m_open && !isVisible()) {
        deleteLater();
        return;
    }
    const bool wasOpen = m_open;
    // Cleared before hide(), so that events caused by hiding pass the filter untouched and the
    // signal is emitted once.
    m_open = false;
    qApp->removeEventFilter(this);
    hide();
    // Deferred because dismiss() is also called from this object's own event filter.
    deleteLater();
    if (wasOpen)
        Q_EMIT dismissed();
}

bool CanvasPopup::handleKey(QKeyEvent*)
{
    return false;
}

bool CanvasPopup::isInside(const QWidget* widget, const QWidget* area) const
{
    return area && widget && (widget == area || area->isAncestorOf(widget));
}

bool CanvasPopup::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_open)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        if (!watched->isWidgetType())
            break;
        const auto* target = static_cast<QWidget*>(watched);
        // Presses on the view around the canvas reach the canvas only
        // through it; judge them there.
        if (target->window() != parentWidget() || isInside(target, this))
            break;
        if (m_pressesOnOwnerPassThrough && isInside(target, m_owner))
            break;
        dismiss();
        // The press that closes the popup is eaten, so it does not also act on what lies beneath.
        return true;
    }
    case QEvent::ShortcutOverride:
        if (watched == m_owner) {
            // Keys the popup uses must reach it as key presses, not as
            // shortcuts of whatever lies beneath.
            event->accept();
            return true;
        }
        break;
    case QEvent::KeyPress:
        if (watched == m_owner) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape) {
                dismiss();
                return true;
            }
            if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
                dismiss();
                // Passed on, so Tab still moves the focus after closing the popup.
                return false;
            }
            if (handleKey(key))
                return true;
            // Whatever else is typed while a popup is open changes nothing.
            return true;
        }
        break;
    case QEvent::FocusOut:
    case QEvent::Hide:
        // Without focus the owner gets no more keys, so the popup could not be steered.
        if (watched == m_owner)
            dismiss();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace ov
