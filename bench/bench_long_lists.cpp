// Every dialog that shows a list of the server's rows, opened with 3,000 of
// them (the first row's texts 100,000 characters long): the time from the
// call to the dialog laid out and its rows in view made, the median and the
// worst of several opens, and the same again for the list built anew after
// one more row arrives (a live dialog builds its content again).
//
// Goal: under 100 ms a build for each list.

#include "core/presentation/canvas_view.h"
#include "features/game/application/game_client.h"
#include "features/home/presentation/kit/command_press_guard.h"
#include "features/home/presentation/kit/game_dialog.h"
#include "support/game_session_fixture.h"
#include "support/long_list_dialogs.h"

#include "bench_images.h"
#include "bench_live_session.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr int kRows = 3000;
constexpr int kOpenings = 7;
constexpr double kGoalMs = 100;

struct Stage {
    test::GameSessionFixture fixture;
    std::unique_ptr<GameClient> client = fixture.makeClient();
    CommandPressGuard guard{*client, fixture.clock()};
    bench::ShippedImages images;
    QWidget window;
    CanvasView* view = new CanvasView(fixture.clock(), &window);
    QWidget* page = new QWidget;

    Stage()
    {
        window.resize(1280, 720);
        view->setGeometry(window.rect());
        view->setContent(page);
        window.show();
        QCoreApplication::processEvents();
    }

    // From the call to the dialog laid out with the rows in view made.
    double openMs(const test::LongListDialog& dialog, int rows)
    {
        const KitServices kit{images, fixture.clock()};
        QPointer<QWidget> shown;
        QElapsedTimer clock;
        clock.start();
        showGameDialog<int>(page, [&] {
            shown = dialog.open(kit, guard, rows);
            return shown.data();
        });
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        if (shown)
            removeGameDialogRoute(shown);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return ms;
    }
};

void BM_LongList(benchmark::State& state, const test::LongListDialog& dialog)
{
    Stage stage;
    for (auto _ : state) {
        QList<double> opens;
        QList<double> rebuilds;
        for (int i = 0; i < kOpenings; ++i) {
            opens.append(stage.openMs(dialog, kRows));
            rebuilds.append(stage.openMs(dialog, kRows + 1));
        }
        const double median = bench::percentile(opens, 0.5);
        const double worst = bench::percentile(opens, 1.0);
        const double rebuildMedian = bench::percentile(rebuilds, 0.5);
        const double rebuildWorst = bench::percentile(rebuilds, 1.0);
        state.counters["open_ms_median"] = median;
        state.counters["open_ms_max"] = worst;
        state.counters["rebuild_ms_median"] = rebuildMedian;
        state.counters["rebuild_ms_max"] = rebuildWorst;
        state.SetIterationTime(median / 1000);
        std::printf("%s, %d rows: open %.1f ms median, %.1f worst of %d; one more row: %.1f ms median, %.1f worst "
                    "(goal < %.0f: %s)\n",
                    qPrintable(dialog.name), kRows, median, worst, kOpenings, rebuildMedian, rebuildWorst, kGoalMs,
                    worst < kGoalMs && rebuildWorst < kGoalMs ? "met" : "MISSED");
        std::fflush(stdout);
    }
}

} // namespace

} // namespace ov

int main(int argc, char** argv)
{
    for (const ov::test::LongListDialog& dialog : ov::test::longListDialogs()) {
        benchmark::RegisterBenchmark(("BM_LongList/" + dialog.name.toStdString()).c_str(),
                                     [dialog](benchmark::State& state) { ov::BM_LongList(state, dialog); })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    return ov::bench::runUiBenchmarks(argc, argv);
}
