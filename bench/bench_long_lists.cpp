// Every dialog that shows a list of the server's rows, opened with 3,000 of
// them (the first row's texts 100,000 characters long): the time from the
// call to the dialog laid out and its rows in view made, the median and the
// worst of several opens, and the same again for the list built anew after
// one more row arrives (a live dialog builds its content again).
//
// Goal: under 100 ms a build for each list.
//
// Then the live dialogs over the home page of a client fed as a session is
// (a 1920x1080 window, the canvas scaled by 1.5), holding 3,000 rows: the
// time from the call to the first frame drawn with the dialog, and from a
// server event that changes what it shows to the first frame drawn with the
// change; the median and the worst of several. Goal: under 100 ms each.
// Frames are drawn only on a screen: run it under a virtual X server,
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_long_lists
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
#include "features/home/presentation/home_page.h"
#include "features/home/presentation/home_page_state.h"
#include "features/home/presentation/kit/command_press_guard.h"
#include "features/home/presentation/kit/game_dialog.h"
#include "features/home/presentation/kit/lazy_card_list.h"
#include "features/home/presentation/notices/notice_screens.h"
#include "support/canvas_input.h"
#include "support/game_session_fixture.h"
#include "support/long_list_dialogs.h"

#include "bench_images.h"
#include "bench_live_session.h"

#include <QElapsedTimer>
#include <QLabel>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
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

// What a row measures after its openings: its counter's name and its words.
struct Measured {
    const char* counter;
    const char* words;
};

// Keeps the median and the worst of the openings and of the builds after a
// change as counters, and prints them in one line against the goal.
void report(benchmark::State& state, const QString& opening, const QList<double>& opens, Measured after,
            const QList<double>& afters)
{
    const double median = bench::percentile(opens, 0.5);
    const double worst = bench::percentile(opens, 1.0);
    const double afterMedian = bench::percentile(afters, 0.5);
    const double afterWorst = bench::percentile(afters, 1.0);
    state.counters["open_ms_median"] = median;
    state.counters["open_ms_max"] = worst;
    state.counters[std::string(after.counter) + "_ms_median"] = afterMedian;
    state.counters[std::string(after.counter) + "_ms_max"] = afterWorst;
    state.SetIterationTime(median / 1000);
    std::printf("%s %.1f ms median, %.1f worst of %d; %s: %.1f ms median, %.1f worst (goal < %.0f: %s)\n",
                qPrintable(opening), median, worst, kOpenings, after.words, afterMedian, afterWorst, kGoalMs,
                worst < kGoalMs && afterWorst < kGoalMs ? "met" : "MISSED");
    std::fflush(stdout);
}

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
        report(state, dialog.name + u", "_s + QString::number(kRows) + u" rows: open"_s, opens,
               {"rebuild", "one more row"}, rebuilds);
    }
}

// ---- Live dialogs over the home page -------------------------------------

// A live dialog of the page showing `kRows` of the server's rows.
struct LiveLongList {
    QString name;
    // Hands the client the rows (`change` 0) or the `change`th change of
    // them, as the server sends it.
    std::function<void(bench::LiveSession&, int change)> send;
    std::function<void(HomePageState&)> open;
    // Whether `dialog` shows the `change`th change.
    std::function<bool(const QWidget& dialog, int change)> shows;
};

QList<LiveLongList> liveLongLists()
{
    QList<LiveLongList> lists;

    // 評判: the ranking as it stands, and the player's own fame going up.
    auto ranking = std::make_shared<Json>(Json::object({{"current_region_id", "north"}, {"current_rank", 0}}));
    Json rankings = Json::array();
    for (int row = 0; row < kRows; ++row) {
        const QString id = u"id-"_s + QString::number(row);
        Json profile = Json::object();
        profile["name"] = json::toJsonText(test::longListText(row, u"冒険者"_s));
        profile["title"] = json::toJsonText(test::longListText(row, u"称号"_s));
        profile["current_location_name"] = json::toJsonText(u"北の砦"_s);
        profile["icon_image_id"] = "female-starter-mage";
        profile["icon_background_color"] = "#5D4037";
        rankings.push_back(Json::object({{"rank", row + 1},
                                         {"player_id", json::toJsonText(id)},
                                         {"display_name", json::toJsonText(u"冒険者"_s + QString::number(row))},
                                         {"fame", 100'000 - row},
                                         {"is_online", row % 2 == 0},
                                         {"character_profile", profile}}));
    }
    (*ranking)["rankings"] = std::move(rankings);
    lists.append({u"reputation"_s,
                  [ranking](bench::LiveSession& session, int change) {
                      (*ranking)["current_fame"] = change;
                      session.send(u"quest.state"_s, *ranking);
                  },
                  [](HomePageState& screens) { screens.notices().showReputationDialog(); },
                  [](const QWidget& dialog, int change) {
                      const auto* fame = dialog.findChild<QLabel*>(u"reputation-fame"_s);
                      return fame && fame->isVisible() && fame->text() == u"自分の名声："_s + QString::number(change);
                  }});
    return lists;
}

// From `act` to the end of the first frame drawn while `shown` holds; -1
// when none comes.
double msUntilDrawn(bench::PaintMeter& meter, const std::function<bool()>& shown, const std::function<void()>& act)
{
    double drawnMs = -1;
    QElapsedTimer clock;
    meter.onPaint = [&](const QRegion&) {
        if (drawnMs < 0 && shown())
            drawnMs = double(clock.nsecsElapsed()) / 1e6;
    };
    clock.start();
    act();
    bench::waitFor([&] { return drawnMs >= 0; }, 20'000);
    meter.onPaint = nullptr;
    return drawnMs;
}

void BM_LiveLongList(benchmark::State& state, const LiveLongList& list)
{
    auto* meter = static_cast<bench::PaintMeter*>(qApp);
    for (auto _ : state) {
        bench::LiveSession session;
        if (!session.connect(state))
            return;
        list.send(session, 0);
        bench::ShippedImages images;
        bench::HomeWindow home(session.client(), images);
        home.show();
        bench::waitFor([] { return false; }, 300);
        home.watchWith(*meter);
        HomePageState& screens = *home.page->state();
        const auto dialog = [&screens]() -> QWidget* {
            const QList<QWidget*> open = screens.openGameDialogs();
            return open.isEmpty() ? nullptr : open.last();
        };
        const auto closeAll = [&screens] {
            for (QWidget* open : screens.openGameDialogs())
                removeGameDialogRoute(open);
            bench::waitFor([] { return false; }, 100);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };

        QList<double> opens;
        QList<double> changes;
        for (int i = 0; i < kOpenings; ++i) {
            opens.append(msUntilDrawn(
                *meter, [&] { return dialog() && list.shows(*dialog(), 0); }, [&] { list.open(screens); }));
            closeAll();
        }
        list.open(screens);
        bench::waitFor([] { return false; }, 500);
        for (int change = 1; change <= kOpenings; ++change) {
            changes.append(msUntilDrawn(
                *meter, [&] { return dialog() && list.shows(*dialog(), change); },
                [&] { list.send(session, change); }));
            bench::waitFor([] { return false; }, 100);
        }
        closeAll();
        meter->watched = nullptr;
        if (opens.contains(-1) || changes.contains(-1)) {
            bench::failRun(state, "a frame with the dialog or its change was never drawn (no screen?)");
            return;
        }
        report(state, list.name + u", live, "_s + QString::number(kRows) + u" rows: open to its frame"_s, opens,
               {"change", "a change to its frame"}, changes);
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
    const auto add = [](const std::string& name, std::function<void(benchmark::State&)> run) {
        benchmark::RegisterBenchmark(name.c_str(), [run](benchmark::State& state) { run(state); })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    };
    for (const ov::test::LongListDialog& dialog : ov::test::longListDialogs())
        add("BM_LongList/" + dialog.name.toStdString(),
            [dialog](benchmark::State& state) { ov::BM_LongList(state, dialog); });
    for (const ov::LiveLongList& list : ov::liveLongLists())
        add("BM_LiveLongList/" + list.name.toStdString(),
            [list](benchmark::State& state) { ov::BM_LiveLongList(state, list); });
    for (const ov::test::LongListDialog& dialog : ov::test::longListDialogs()) {
        QList<int> lengths{100'000};
        // The lists that lost their tail past 16,777,215 px.
        if (dialog.name == u"link stone holders"_s || dialog.name == u"link stones held"_s
            || dialog.name == u"inquiries"_s)
            lengths << 200'000;
        if (dialog.name == u"link stone holders"_s)
            lengths << ov::mostHoldersInAMessage();
        for (const int rows : lengths)
            add("BM_LongListEnd/" + dialog.name.toStdString() + "/" + std::to_string(rows),
                [dialog, rows](benchmark::State& state) { ov::BM_LongListEnd(state, dialog, rows); });
    }
    return ov::bench::runUiBenchmarks(argc, argv);
}
