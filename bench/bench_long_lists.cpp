// Every dialog that shows a list of the server's rows, opened with 3,000 of
// them (the first row's texts 100,000 characters long): the time from the
// call to the dialog laid out and its rows in view made, the median and the
// worst of several opens, and the same again for the list built anew after
// one more row arrives (a live dialog builds its content again).
//
// Goal: under 100 ms a build for each list.
//
// Then the way to the end of a long list: opened with 100,000 rows, with
// 200,000 link stone holders, link stones held and tickets, and with as
// many holders as the session's 16 MiB message can hold (the list taller
// than the 16,777,215 px Qt allows a widget), End pressed in the list:
// whether its last row is in sight, and the time from the key to the rows
// in view laid out, the median and the worst of several presses (Home
// between them).
//
// Goal: the last row in sight, in under 50 ms.

#include "core/presentation/canvas_view.h"
#include "features/game/application/game_client.h"
#include "features/home/presentation/kit/command_press_guard.h"
#include "features/home/presentation/kit/game_dialog.h"
#include "features/home/presentation/kit/lazy_card_list.h"
#include "support/canvas_input.h"
#include "support/game_session_fixture.h"
#include "support/long_list_dialogs.h"

#include "bench_images.h"
#include "bench_live_session.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr int kRows = 3000;
constexpr int kOpenings = 7;
constexpr double kGoalMs = 100;
constexpr int kEndPresses = 7;
constexpr double kEndGoalMs = 50;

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

    // Opened and laid out, with the rows in view made.
    QPointer<QWidget> show(const test::LongListDialog& dialog, int rows)
    {
        const KitServices kit{images, fixture.clock()};
        QPointer<QWidget> shown;
        showGameDialog<int>(page, [&] {
            shown = dialog.open(kit, guard, rows);
            return shown.data();
        });
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        return shown;
    }

    void close(const QPointer<QWidget>& shown)
    {
        if (shown)
            removeGameDialogRoute(shown);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // From the call to the dialog laid out with the rows in view made.
    double openMs(const test::LongListDialog& dialog, int rows)
    {
        QElapsedTimer clock;
        clock.start();
        const QPointer<QWidget> shown = show(dialog, rows);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        close(shown);
        return ms;
    }

    // The last row of `list` whose card is shown in its view; -1 for none.
    static qsizetype lastRowInSight(const LazyCardList& list)
    {
        for (qsizetype row = list.count() - 1; row >= 0; --row) {
            if (!test::shownAt(list, row).isEmpty())
                return row;
        }
        return -1;
    }

    struct End {
        QList<double> ms;
        qsizetype lastInSight = -1;
        qsizetype count = 0;
    };

    // Opens `dialog` with `rows`, puts the keyboard on its first row, and
    // presses End and Home in turn through the window.
    End pressEnd(const test::LongListDialog& dialog, int rows)
    {
        const QPointer<QWidget> shown = show(dialog, rows);
        End end;
        auto* list = shown ? shown->findChild<LazyCardList*>() : nullptr;
        if (list && list->cardAt(0)) {
            end.count = list->count();
            // The keys go to the active window's focus, as the player's do.
            window.activateWindow();
            view->setFocus();
            QCoreApplication::processEvents();
            list->cardAt(0)->setFocus(Qt::TabFocusReason);
            test::WindowKeys keys(*view);
            for (int press = 0; press < kEndPresses; ++press) {
                QElapsedTimer clock;
                clock.start();
                keys.click(Qt::Key_End);
                QCoreApplication::sendPostedEvents();
                QCoreApplication::processEvents();
                end.ms.append(double(clock.nsecsElapsed()) / 1e6);
                end.lastInSight = lastRowInSight(*list);
                keys.click(Qt::Key_Home);
                QCoreApplication::processEvents();
            }
        }
        close(shown);
        return end;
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

void BM_LongListEnd(benchmark::State& state, const test::LongListDialog& dialog, int rows)
{
    Stage stage;
    for (auto _ : state) {
        const Stage::End end = stage.pressEnd(dialog, rows);
        const double median = end.ms.isEmpty() ? 0 : bench::percentile(end.ms, 0.5);
        const double worst = end.ms.isEmpty() ? 0 : bench::percentile(end.ms, 1.0);
        const bool reached = end.count > 0 && end.lastInSight == end.count - 1;
        state.counters["end_ms_median"] = median;
        state.counters["end_ms_max"] = worst;
        state.counters["last_row_in_sight"] = double(end.lastInSight);
        state.SetIterationTime(median / 1000);
        std::printf("%s, %d rows, End: last row in sight %lld of %lld (%s); %.1f ms median, %.1f worst of %d "
                    "(goal: reached, < %.0f: %s)\n",
                    qPrintable(dialog.name), rows, static_cast<long long>(end.lastInSight),
                    static_cast<long long>(end.count - 1), reached ? "reached" : "NOT REACHED", median, worst,
                    int(end.ms.size()), kEndGoalMs, reached && worst < kEndGoalMs ? "met" : "MISSED");
        std::fflush(stdout);
    }
}

// The most link stone holders one message of the session's 16 MiB cap holds,
// each written as briefly as the reader takes it with an id of its own.
int mostHoldersInAMessage()
{
    constexpr int kCap = 16 * 1024 * 1024;
    const QByteArray wrapper = R"({"type":"social.state","payload":{"link_stones":[{"id":"s","name":"s","holders":[]}]}})";
    const QByteArray holder = R"({"player_id":"p000000","display_name":"a"},)";
    return (kCap - int(wrapper.size())) / int(holder.size());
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
    for (const ov::test::LongListDialog& dialog : ov::test::longListDialogs()) {
        QList<int> lengths{100'000};
        // The lists that lost their tail past 16,777,215 px.
        if (dialog.name == u"link stone holders"_s || dialog.name == u"link stones held"_s
            || dialog.name == u"inquiries"_s)
            lengths << 200'000;
        if (dialog.name == u"link stone holders"_s)
            lengths << ov::mostHoldersInAMessage();
        for (const int rows : lengths) {
            benchmark::RegisterBenchmark(
                ("BM_LongListEnd/" + dialog.name.toStdString() + "/" + std::to_string(rows)).c_str(),
                [dialog, rows](benchmark::State& state) { ov::BM_LongListEnd(state, dialog, rows); })
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    return ov::bench::runUiBenchmarks(argc, argv);
}
