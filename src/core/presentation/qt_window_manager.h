#pragma once

#include "core/platform/window_manager.h"

#include <QPointer>

class QWidget;
class QWindow;

namespace ov {

// The window manager of one top-level widget.
//
// Everything goes through the widget, never around it to its native window:
// the widget keeps its own geometry and hands it to the native window when it
// is shown, so a position set on the native window alone would be replaced by
// the widget's older one.
class QtWindowManager final : public WindowManager {
    Q_OBJECT

public:
    // Makes the widget's native window now, hidden, so that its notices are
    // seen from the first one on.
    explicit QtWindowManager(QWidget* window, QObject* parent = nullptr);

    Pending<void> prepareToShow(const WindowOptions& options) override;
    QPointF position() const override;
    QPointF framePosition() const override;
    Pending<void> setPosition(QPointF position) override;
    Pending<void> show() override;
    Pending<void> focus() override;
    QList<QRectF> screenAreas() const override;
    std::optional<QMarginsF> frameMargins() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_window;
    QPointer<QWindow> m_native;
    bool m_minimized = false;
    // Once the window has been on screen, margins of 0 mean no frame, not
    // one still to be told.
    bool m_frameKnown = false;
};

} // namespace ov
