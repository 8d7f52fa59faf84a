// What a full-canvas animation costs when drawn through the scaled canvas
// view: one opaque widget covering the 1280x720 canvas repaints at 60 frames
// a second for five seconds in a 1920x1080 window (scale 1.5). Reported as
// CPU time per second of animation, in percent of one core; the goal is at
// most 40.

#include "bench_canvas_floor.h"
#include "core/platform/process_memory.h"

#include <QApplication>

#include <benchmark/benchmark.h>


namespace {

void BM_FullCanvasAnimation(benchmark::State& state)
{
    const int seconds = qEnvironmentVariableIsSet("OV_BENCH_SECONDS") ? qEnvironmentVariableIntValue("OV_BENCH_SECONDS")
                                                                       : 5;
    for (auto _ : state) {
        const ov::bench::CanvasFloor floor = ov::bench::measureCanvasFloor(seconds);
        state.counters["cpu_percent_of_one_core"] = floor.cpuPercent;
        state.counters["frames_per_second"] = floor.framesPerSecond;
        state.SetIterationTime(floor.seconds);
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
