#pragma once

#include "core/presentation/canvas_view.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

namespace ov::test {

// One notch of the wheel over `at` in `widget` (down when `notches` is
// negative), as the window system delivers it: through the view that shows
// the canvas, which hands it to the widget there and on up to the first of
// its parents that takes it. (A wheel event sent straight to a widget goes
// no further than that widget.)
inline bool turnWheel(CanvasView& view, QWidget* widget, QPoint at, int notches = -1)
{
    const QPointF point = view.mapFromCanvas(QPointF(widget->mapTo(view.canvas(), at)));
    QWidget* viewport = view.viewport();
    QWheelEvent wheel(point, viewport->mapToGlobal(point), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(viewport, &wheel);
    return wheel.isAccepted();
}

// The left button at `canvasPoint` as the window system delivers it: to
// the window's view of the canvas, spontaneous (so a press moves the
// keyboard focus as a real one does), stamped `time` in milliseconds.
// The view hands it through the graphics scene to the widget there, or to
// the one holding the press.
inline void pointerThroughView(CanvasView& view, QEvent::Type type, QPointF canvasPoint, quint64 time)
{
    const QPointF point = view.mapFromCanvas(canvasPoint);
    QWidget* viewport = view.viewport();
    const bool release = type == QEvent::MouseButtonRelease;
    QMouseEvent event(type, point, viewport->mapToGlobal(point), Qt::LeftButton,
                      release ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    event.setTimestamp(time);
    QSpontaneKeyEvent::setSpontaneous(&event);
    // As the window system's own delivery: sendEvent would make it a
    // synthetic one.
    qApp->notify(viewport, &event);
}

// A click through the view: pressed at `time`, held `hold` ms.
inline void clickThroughView(CanvasView& view, QPointF canvasPoint, quint64 time, quint64 hold = 40)
{
    pointerThroughView(view, QEvent::MouseButtonPress, canvasPoint, time);
    pointerThroughView(view, QEvent::MouseButtonRelease, canvasPoint, time + hold);
}

// The second click of a double click through the view, pressed at `time`:
// the press, the double click the window system adds, and the release.
inline void secondClickThroughView(CanvasView& view, QPointF canvasPoint, quint64 time, quint64 hold = 40)
{
    pointerThroughView(view, QEvent::MouseButtonPress, canvasPoint, time);
    pointerThroughView(view, QEvent::MouseButtonDblClick, canvasPoint, time);
    pointerThroughView(view, QEvent::MouseButtonRelease, canvasPoint, time + hold);
}

// The pointer over the canvas as the window system moves it: each event
// goes to the window that holds the view, at a canvas point, and the view,
// its scene and the canvas proxy hand it on with the hover, the focus and
// the grab a real pointer gets. The left button is the one pressed.
class CanvasPointer {
public:
    explicit CanvasPointer(CanvasView& view) : m_view(view) {}

    void moveTo(QPoint canvasPoint) { QTest::mouseMove(window(), inWindow(canvasPoint)); }
    void press(QPoint canvasPoint) { QTest::mousePress(window(), Qt::LeftButton, {}, inWindow(canvasPoint)); }
    void release(QPoint canvasPoint) { QTest::mouseRelease(window(), Qt::LeftButton, {}, inWindow(canvasPoint)); }
    // With the button held: from `from` to `to` in `steps` even moves.
    void dragTo(QPoint from, QPoint to, int steps = 8)
    {
        for (int step = 1; step <= steps; ++step)
            moveTo(from + (to - from) * step / steps);
    }

private:
    QWindow* window() const { return m_view.window()->windowHandle(); }
    QPoint inWindow(QPoint canvasPoint) const
    {
        const QPoint inViewport = m_view.mapFromCanvas(QPointF(canvasPoint)).toPoint();
        return m_view.viewport()->mapTo(m_view.window(), inViewport);
    }

    CanvasView& m_view;
};

// Keys as the window system sends them: to the window that shows the view,
// whose focus object takes them (the view, which hands them through the
// scene to the canvas widget holding the canvas's focus). A key sent to a
// widget would skip every step where the keyboard can get lost.
class WindowKeys {
public:
    explicit WindowKeys(CanvasView& view) : m_view(view) {}

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool autoRepeat = false)
    {
        send(QEvent::KeyPress, key, modifiers, autoRepeat);
    }
    void release(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool autoRepeat = false)
    {
        send(QEvent::KeyRelease, key, modifiers, autoRepeat);
    }
    void click(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        press(key, modifiers);
        release(key, modifiers);
    }
    // Each character of `text` pressed and let go (letters, digits, space).
    void type(const QString& text)
    {
        for (const QChar character : text) {
            const auto key = Qt::Key(character.isLetter() ? character.toUpper().unicode() : character.unicode());
            send(QEvent::KeyPress, key, Qt::NoModifier, false, QString(character));
            send(QEvent::KeyRelease, key, Qt::NoModifier, false, QString(character));
        }
    }
    // `key` held down: the first press, `repeats` presses and releases the
    // window system adds while it is held (auto-repeat), then the release.
    void hold(Qt::Key key, int repeats)
    {
        press(key);
        for (int repeat = 0; repeat < repeats; ++repeat) {
            release(key, Qt::NoModifier, true);
            press(key, Qt::NoModifier, true);
        }
        release(key);
    }

private:
    void send(QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers, bool autoRepeat,
              QString text = QString())
    {
        if (text.isNull())
            text = keyText(key, modifiers);
        // QTest's own way into the window system's queue (its key functions
        // offer no auto-repeat), delivered at once.
        qt_handleKeyEvent(m_view.window()->windowHandle(), type, key, modifiers, text, autoRepeat);
    }
    static QString keyText(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        switch (key) {
        case Qt::Key_Space:
            return QStringLiteral(" ");
        case Qt::Key_Return:
            return QStringLiteral("\r");
        case Qt::Key_Enter:
            return QStringLiteral("\r");
        case Qt::Key_Tab:
            return QStringLiteral("\t");
        default:
            if (key >= Qt::Key_A && key <= Qt::Key_Z && !(modifiers & ~Qt::ShiftModifier))
                return QString(QChar(modifiers & Qt::ShiftModifier ? key : key - Qt::Key_A + u'a'));
            return {};
        }
    }

    CanvasView& m_view;
};

} // namespace ov::test
