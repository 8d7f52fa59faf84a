// The region map under a busy room: the map open in a 1920x1080 window (the
// canvas scaled by 1.5), paging to the next region every 10 frames, while 200
// "presence.updated" events a second reach the client, each rebuilding the
// open map. 60 frames a second for 10 seconds (OV_BENCH_SECONDS to change).
//
// Reports CPU per second in percent of one core (goal at most 40) and the time
// of each drawn frame at p50, p95 and max (goal p95 at most 16.7 ms).
//
//   bench_region_map                       the steady window, against the goals
//   bench_region_map --resize-every-frame  the window's size changes every
//                                          frame between 1280x720 and
//                                          1920x1080 (the canvas zooms with
//                                          it), standing in for the free pan
//                                          and zoom the map does not have;
//                                          its figures have no goal
//
// Frames are only drawn where the window is shown on a screen: run it under
// a virtual X server (xvfb-run -a -s "-screen 0 1920x1080x24").

#include "core/presentation/canvas_view.h"
#include "features/home/presentation/home_page.h"
#include "features/home/presentation/home_page_state.h"
#include "features/home/presentation/travel/location_map_dialog.h"
#include "features/home/presentation/travel/travel_screens.h"
#include "support/game_session_fixture.h"

#include "bench_images.h"
#include "bench_live_session.h"

#include <QTimer>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

constexpr int kEventsPerSecond = 200;
constexpr int kFramesPerSecond = 60;
constexpr int kMembers = 30;
constexpr double kCpuGoalPercent = 40;
constexpr double kFrameGoalMs = 16.7;

// The places of the three maps, with their names and neighbours.
QList<LocationModel> world()
{
    const QList<std::pair<QString, QStringList>> regions = {
        {u"elte-region"_s,
         {u"nor-village"_s, u"anmai-forest"_s, u"elter-highland"_s, u"elte-ruins"_s, u"belga-forest"_s,
          u"sande-town"_s, u"emis-mountain-range"_s, u"hilla-wasteland"_s, u"north-mai-plains"_s,
          u"south-mai-plains"_s}},
        {u"ender-region"_s,
         {u"melun-forest"_s, u"west-aasia-plains"_s, u"east-aasia-plains"_s, u"molni-highlands"_s,
          u"ender-royal-capital"_s, u"north-masia-forest"_s, u"halni-village"_s, u"salude-coast"_s,
          u"south-masia-forest"_s, u"excet-wasteland"_s}},
        {u"magia-region"_s,
         {u"walter-coast"_s, u"kinina-reef"_s, u"magia-1"_s, u"magia-2"_s, u"magia-3"_s, u"magia-4"_s,
          u"magia-5"_s, u"magia-6"_s}},
    };
    QList<LocationModel> places;
    for (const auto& [region, ids] : regions) {
        for (qsizetype i = 0; i < ids.size(); ++i) {
            LocationModel place;
            place.id = ids[i];
            place.name = u"場所"_s + QString::number(places.size() + 1) + u"の里"_s;
            place.regionId = region;
            place.regionName.clear();
            place.neighborLocationIds = {ids[(i + 1) % ids.size()], ids[(i + ids.size() - 1) % ids.size()]};
            if (region == u"magia-region"_s && i >= 2)
                place.mapPosition = LocationMapPositionModel{0.5, 0.5}; // crowded on one point
            places.append(place);
        }
    }
    return places;
}

Json member(int index)
{
    Json object = Json::object();
    object["player_id"] = json::toJsonText(u"player-"_s + QString::number(100 + index));
    object["display_name"] = json::toJsonText(u"冒険者"_s + QString::number(index));
    object["current_cp"] = 50 + index;
    object["max_cp"] = 100;
    return object;
}

void BM_RegionMapUnderRoomEvents(benchmark::State& state, bool resizeEveryFrame)
{
    auto* meter = static_cast<bench::PaintMeter*>(qApp);
    for (auto _ : state) {
        bench::LiveSession session;
        GameClient& client = session.client();
        if (!session.connect(state))
            return;
        // The list the server answered is replaced by the three maps' places.
        bench::waitFor([] { return false; }, 300);
        const QList<LocationModel> places = world();
        test::GameClientProbe::locations(client) = places;
        test::GameClientProbe::location(client) = places[5];
        Json members = Json::array();
        for (int i = 0; i < kMembers; ++i)
            members.push_back(member(i));
        Json presence = Json::object();
        presence["members"] = members;

        bench::ShippedImages images;
        bench::HomeWindow home(client, images);
        home.show();
        QCoreApplication::processEvents();
        CanvasView* view = home.view;
        home.page->state()->travel().showLocationSelector();
        if (!bench::waitFor([&] { return view->canvas()->findChild<LocationMapView*>() != nullptr; })) {
            state.SkipWithError("the map did not open");
            return;
        }

        home.watchWith(*meter);
        meter->reset();

        int sent = 0;
        QTimer feed;
        feed.setTimerType(Qt::PreciseTimer);
        QObject::connect(&feed, &QTimer::timeout, [&] {
            session.send(u"presence.updated"_s, presence);
            ++sent;
        });
        feed.start(1000 / kEventsPerSecond);

        // Each 10th frame a new region; when asked, each frame a new window
        // size (the canvas zooms).
        int frame = 0;
        const QStringList regions = {u"elte-region"_s, u"ender-region"_s, u"magia-region"_s};
        QTimer frames;
        frames.setTimerType(Qt::PreciseTimer);
        QObject::connect(&frames, &QTimer::timeout, [&] {
            ++frame;
            if (resizeEveryFrame) {
                const double t = 0.5 + 0.5 * std::sin(frame * 0.1);
                home.window().resize(int(1280 + t * 640), int(720 + t * 360));
                view->setGeometry(home.window().rect());
            }
            if (frame % 10 == 0) {
                if (auto* map = view->canvas()->findChild<LocationMapView*>())
                    map->switchRegion(regions[(frame / 10) % regions.size()]);
            }
        });
        frames.start(1000 / kFramesPerSecond);

        const bench::MeasuredStretch run = bench::runEventLoopFor(bench::benchmarkSeconds());
        feed.stop();
        frames.stop();
        meter->watched = nullptr;

        const double p95 = bench::percentile(meter->frameMs, 0.95);
        state.counters["cpu_percent_of_one_core"] = run.cpuPercent;
        bench::countFrames(state, *meter);
        state.counters["events_sent"] = sent;
        state.SetIterationTime(run.seconds);
        const bool drawn = !meter->frameMs.isEmpty();
        if (resizeEveryFrame) {
            std::printf("region map, resized every frame: CPU %.1f %% of one core; frame p95 %.2f ms over %d drawn "
                        "frames; %d events (no goal)\n",
                        run.cpuPercent, p95, int(meter->frameMs.size()), sent);
        } else {
            std::printf("region map: CPU %.1f %% of one core (goal <= %.0f: %s); frame p95 %.2f ms over %d drawn "
                        "frames (goal <= %.1f: %s); %d events\n",
                        run.cpuPercent, kCpuGoalPercent, run.cpuPercent <= kCpuGoalPercent ? "met" : "MISSED", p95,
                        int(meter->frameMs.size()), kFrameGoalMs,
                        !drawn ? "not measured, no drawn frames" : p95 <= kFrameGoalMs ? "met" : "MISSED", sent);
        }
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Our own option, taken out before the benchmark library reads the rest.
    bool resizeEveryFrame = false;
    int kept = 0;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strcmp(argv[i], "--resize-every-frame") == 0)
            resizeEveryFrame = true;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    benchmark::RegisterBenchmark(resizeEveryFrame ? "BM_RegionMapResizedEveryFrame" : "BM_RegionMapUnderRoomEvents",
                                 BM_RegionMapUnderRoomEvents, resizeEveryFrame)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kSecond);
    return bench::runUiBenchmarks(argc, argv);
}
