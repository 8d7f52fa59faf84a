#pragma once

#include "core/platform/wake_lock.h"
#include "core/platform/window_channel.h"
#include "core/platform/window_manager.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace ov::test {

// A window channel whose answers the test writes. Every call is recorded;
// `answer` gives the value or throws the failure (the default answers null).
class FakeWindowChannel final : public WindowChannel {
    Q_OBJECT

public:
    struct Call {
        QString method;
        QVariant arguments;
    };

    Pending<QVariant> invokeMethod(const QString& method, const QVariant& arguments = {}) override;

    std::function<QVariant(const QString& method, const QVariant& arguments)> answer;
    QList<Call> calls;
};

// A window that only records what it was asked; tests emit its notices.
class FakeWindowManager final : public WindowManager {
    Q_OBJECT

public:
    Pending<void> prepareToShow(const WindowOptions& options) override;
    QPointF position() const override { return currentPosition; }
    QPointF framePosition() const override { return currentFramePosition; }
    Pending<void> setPosition(QPointF position) override;
    Pending<void> show() override;
    Pending<void> focus() override;
    QList<QRectF> screenAreas() const override { return screens; }
    std::optional<QMarginsF> frameMargins() const override { return frame; }

    QPointF currentPosition;
    // Where the runner placed the window's outer corner.
    QPointF currentFramePosition{10, 10};
    // Two screens side by side, the left one at negative x, below a panel.
    QList<QRectF> screens{QRectF(-1920, 0, 1920, 1080), QRectF(0, 28, 1920, 1052)};
    // Not known until the window is shown, as on X11, unless a test says so.
    std::optional<QMarginsF> frame;
    // When set, the frame is told this way shortly after the first show, as
    // the window system does.
    std::optional<QMarginsF> frameOnShow;
    std::optional<WindowOptions> preparedWith;
    QStringList steps; // "prepare", "move", "show", "focus" in call order
};

// A wake lock whose switches finish when the test says so, so the order and
// overlap of switches can be seen.
class FakeWakeLock final : public WakeLock {
public:
    Pending<void> toggle(bool enable) override;

    // Finishes the oldest unfinished switch, failing it when asked.
    void finishNext(bool fail = false);
    int unfinished() const { return int(m_open.size()); }

    QList<bool> switches; // every switch started, in order
    bool finishAtOnce = false;

private:
    QList<Promise<void>> m_open;
};

} // namespace ov::test
