#include "core/presentation/focus_visibility.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace ov {

namespace {

// The control with the keyboard focus, also inside a widget the canvas
// view embeds (the application only sees the view).
QWidget* focusedControl()
{
    QWidget* focused = QApplication::focusWidget();
    if (const auto* view = qobject_cast<QGraphicsView*>(focused); view && view->scene()) {
        if (auto* proxy = dynamic_cast<QGraphicsProxyWidget*>(view->scene()->focusItem()); proxy && proxy->widget())
            return proxy->widget()->focusWidget();
    }
    return focused;
}

// Follows the last kind of input, application-wide, from the first time a
// ring is asked about (before any input reaches a painted control).
class FocusVisibility final : public QObject {
public:
    FocusVisibility() : QObject(qApp) { qApp->installEventFilter(this); }

    static FocusVisibility& instance()
    {
        static auto* tracker = new FocusVisibility;
        return *tracker;
    }

    bool keyboardNavigation() const { return m_keyboard; }
    void setKeyboard(bool keyboard)
    {
        if (m_keyboard == keyboard)
            return;
        m_keyboard = keyboard;
        // The focused control draws or drops its ring; some draw it on a
        // layer beside them, so the area around it is painted again too.
        if (QWidget* focused = focusedControl()) {
            focused->update();
            if (QWidget* parent = focused->parentWidget())
                parent->update(focused->geometry().adjusted(-8, -8, 8, 8));
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
            if (watched->isWidgetType())
                Q_EMIT FocusMoves::instance().movedTo(static_cast<QWidget*>(watched));
            break;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
                setKeyboard(true);
            // Every toolkit button, those made later included, lets a Space
            // that finds it without its ring pass on to its parents, as an
            // ignored key goes; the button never sees it. It clicks as the
            // key comes up only after it saw the key go down, so a held key
            // clicks once.
            if (auto* button = qobject_cast<QAbstractButton*>(watched);
                button && isUnaimedPress(button, static_cast<QKeyEvent*>(event))) {
                event->ignore();
                return true;
            }
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::TouchBegin:
            setKeyboard(false);
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_keyboard = false;
};

} // namespace

bool showsFocusRing(const QWidget* widget)
{
    return widget && widget->hasFocus() && isNavigatingByKeyboard();
}

void paintFocusRing(QPainter& painter, const QRectF& box, double radius, const QColor& color)
{
    // The pen is centred on the line it draws.
    const double inset = kFocusRingWidth / 2;
    const QRectF line = box.adjusted(inset, inset, -inset, -inset);
    const double corner = std::max(0.0, radius - inset);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, kFocusRingWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(line, corner, corner);
    painter.restore();
}

bool isNavigatingByKeyboard()
{
    return FocusVisibility::instance().keyboardNavigation();
}

FocusMoves& FocusMoves::instance()
{
    static auto* moves = [] {
        auto* made = new FocusMoves;
        made->setParent(qApp);
        return made;
    }();
    return *moves;
}

void noteTabMove()
{
    FocusVisibility::instance().setKeyboard(true);
}

void followFocusVisibility()
{
    FocusVisibility::instance();
}

bool isUnaimedPress(const QWidget* control, const QKeyEvent* event)
{
    const int key = event->key();
    return (key == Qt::Key_Space || key == Qt::Key_Select) && !showsFocusRing(control);
}

bool pressedFromKeyboard(const QWidget* control, const QKeyEvent* event)
{
    const int key = event->key();
    return (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) && showsFocusRing(control);
}

bool takeKeyboardPress(const QWidget* control, QKeyEvent* event, const std::function<void()>& press)
{
    if (!pressedFromKeyboard(control, event))
        return false;
    event->accept();
    if (!event->isAutoRepeat() && press)
        press();
    return true;
}

} // namespace ov
