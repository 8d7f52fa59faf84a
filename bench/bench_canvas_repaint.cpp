// What a full-canvas animation costs when drawn through the scaled canvas
// view: one opaque widget covering the 1280x720 canvas repaints at 60 frames
// a second for five seconds in a 1920x1080 window (scale 1.5). Reported as
// CPU time per second of animation, in percent of one core; the goal is at
// most 40.

#include "core/platform/process_memory.h"
#include "core/presentation/canvas_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLinearGradient>
#include <QPainter>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <ctime>

using namespace Qt::StringLiterals;

namespace {

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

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
        painter.drawText(QRectF(40 + phase * 400, 320, 800, 80), u"戦闘開始"_s);
        ++frames;
    }

private:
    QElapsedTimer m_clock;
};

void BM_FullCanvasAnimation(benchmark::State& state)
{
    const int seconds = qEnvironmentVariableIsSet("OV_BENCH_SECONDS") ? qEnvironmentVariableIntValue("OV_BENCH_SECONDS")
                                                                       : 5;
    for (auto _ : state) {
        QWidget window;
        window.resize(1920, 1080);
        auto* view = new ov::CanvasView(ov::Clock::system(), &window);
        view->setGeometry(window.rect());
        auto* scene = new AnimatedScene;
        view->setContent(scene);
        window.show();
        QCoreApplication::processEvents();

        QTimer frameTimer;
        frameTimer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&frameTimer, &QTimer::timeout, scene, [scene] { scene->update(); });
        frameTimer.start(1000 / 60);

        const double cpuBefore = processCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        QTimer::singleShot(seconds * 1000, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
        const double cpu = processCpuSeconds() - cpuBefore;
        const double elapsed = double(wall.nsecsElapsed()) / 1e9;

        state.counters["cpu_percent_of_one_core"] = 100.0 * cpu / elapsed;
        state.counters["frames_per_second"] = scene->frames / elapsed;
        state.SetIterationTime(elapsed);
    }
}

BENCHMARK(BM_FullCanvasAnimation)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ov::limitPaintHelperThreads();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
