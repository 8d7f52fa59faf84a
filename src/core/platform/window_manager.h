#pragma once

#include "core/async/pending.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QString>

class QWindow;

namespace ov {

// What the window gets before it is first shown.
struct WindowOptions {
    QSizeF minimumSize;
    QString title;
};

// The application's top-level window: its position in logical pixels (the
// outer corner, frame included, so what is read can be set again), being
// shown and focused, and notices of focus, blur, minimise, restore, move and
// resize.
class WindowManager : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Brings the window out of full-screen, maximised and minimised state and
    // applies `options`; settles when the window is ready to be shown.
    virtual Pending<void> prepareToShow(const WindowOptions& options) = 0;
    virtual QPointF position() const = 0;
    virtual Pending<void> setPosition(QPointF position) = 0;
    virtual Pending<void> show() = 0;
    virtual Pending<void> focus() = 0;

Q_SIGNALS:
    void focused();
    void blurred();
    void minimized();
    void restored();
    void moved();
    void resized();
};

// The window manager of one Qt window.
class QtWindowManager final : public WindowManager {
    Q_OBJECT

public:
    explicit QtWindowManager(QWindow* window, QObject* parent = nullptr);

    Pending<void> prepareToShow(const WindowOptions& options) override;
    QPointF position() const override;
    Pending<void> setPosition(QPointF position) override;
    Pending<void> show() override;
    Pending<void> focus() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWindow> m_window;
    bool m_minimized = false;
};

} // namespace ov
