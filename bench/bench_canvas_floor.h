#pragma once

// The floor of any full-screen animation here: one opaque widget covering
// the 1280x720 canvas repainted at 60 frames a second in a 1920x1080 window
// (scale 1.5), drawn through the scaled canvas view. Measured on its own
// (bench_canvas_repaint) and beside the scenes whose goal is a multiple of
// it, in the same process.

#include "core/presentation/canvas_view.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLinearGradient>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <ctime>

namespace ov::bench {

// A scene that changes everywhere on every frame: a moving gradient and a
// line of text, sampled from the elapsed time while painting.
class AnimatedScene final : public QWidget {
public:
    AnimatedScene()
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        m_clock.start();
    }

    int frames = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const double phase = double(m_clock.elapsed() % 2000) / 2000.0;
        QPainter painter(this);
        QLinearGradient gradient(0, 0, width(), height());
        gradient.setColorAt(0, QColor::fromHsvF(phase, 0.6, 0.3));
        gradient.setColorAt(1, QColor::fromHsvF(1.0 - phase, 0.6, 0.1));
        painter.fillRect(rect(), gradient);
        painter.setPen(Qt::white);
        painter.drawText(QRectF(40 + phase * 400, 320, 800, 80), QStringLiteral("戦闘開始"));
        ++frames;
    }

private:
    QElapsedTimer m_clock;
};

struct CanvasFloor {
    double cpuPercent = 0; // of one core, per second of animation
    double framesPerSecond = 0;
    double seconds = 0;
};

inline double floorProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Runs the full-canvas animation for `seconds` in a window of its own.
inline CanvasFloor measureCanvasFloor(int seconds)
{
    QWidget window;
    window.resize(1920, 1080);
    auto* view = new CanvasView(Clock::system(), &window);
    view->setGeometry(window.rect());
    auto* scene = new AnimatedScene;
    view->setContent(scene);
    window.show();
    QCoreApplication::processEvents();

    QTimer frameTimer;
    frameTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&frameTimer, &QTimer::timeout, scene, [scene] { scene->update(); });
    frameTimer.start(1000 / 60);

    const double cpuBefore = floorProcessCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    // A loop of its own: quitting the application's would end every loop
    // run after it at once.
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    CanvasFloor floor;
    floor.seconds = double(wall.nsecsElapsed()) / 1e9;
    floor.cpuPercent = 100.0 * (floorProcessCpuSeconds() - cpuBefore) / floor.seconds;
    floor.framesPerSecond = scene->frames / floor.seconds;
    return floor;
}

} // namespace ov::bench
