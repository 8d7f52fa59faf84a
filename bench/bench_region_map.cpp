// The region map under a busy room. The map has no free pan or zoom, so what
// stands for them is measured: the map open in a window whose size changes
// every frame between 1280x720 and 1920x1080 (the canvas scaled with it),
// paging to the next region every 10 frames, while 200 "presence.updated"
// events a second reach the client, each rebuilding the open map. 60 frames a
// second for 10 seconds (OV_BENCH_SECONDS to change).
//
// Reports CPU per second in percent of one core (goal at most 40) and the time
// of each drawn frame at p50, p95 and max (goal p95 at most 16.7 ms).
//
// Frames are only drawn where the window is shown on a screen: run it under
// a virtual X server (xvfb-run -a -s "-screen 0 1920x1080x24").

#include "core/presentation/app_theme.h"
#include "core/presentation/canvas_view.h"
#include "features/game/application/game_client.h"
#include "features/game/presentation/game_image_source.h"
#include "features/home/presentation/home_page.h"
#include "features/home/presentation/home_page_state.h"
#include "features/home/presentation/travel/location_map_dialog.h"
#include "features/home/presentation/travel/travel_screens.h"
#include "support/fake_stores.h"
#include "support/fake_web_socket.h"
#include "support/game_session_fixture.h"
#include "support/test_certificates.h"

#include "bench_frame_meter.h"
#include "bench_images.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

constexpr int kEventsPerSecond = 200;
constexpr int kFramesPerSecond = 60;
constexpr int kMembers = 30;
constexpr double kCpuGoalPercent = 40;
constexpr double kFrameGoalMs = 16.7;

// The shipped pictures, as the client draws them.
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

void BM_RegionMapUnderRoomEvents(benchmark::State& state)
{
    auto* meter = static_cast<bench::PaintMeter*>(qApp);
    const int seconds = qEnvironmentVariableIsSet("OV_BENCH_SECONDS") ? qEnvironmentVariableIntValue("OV_BENCH_SECONDS")
                                                                       : 10;
    for (auto _ : state) {
        test::GameSessionFixture server;
        test::InMemoryPreferenceStore preferences;
        test::FakeWebSocketConnector connector;
        GameClientServices services{Clock::system(), connector.connector(), server.http().baseUrl(),
                                    platformHttpClientFactory(Clock::system(), test::trustingSslConfiguration()),
                                    preferences};
        GameClient client([] {}, services, u"1.0.0"_s, test::GameSessionFixture::session(), std::nullopt);
        client.start();
        if (!bench::waitFor([&] {
                return connector.attemptCount() > 0 && connector.latest() && connector.latest()->hasListener();
            })) {
            state.SkipWithError("the client did not connect");
            return;
        }
        const auto socket = connector.latest();
        int eventId = 0;
        const auto send = [&](const QString& type, const Json& payload) {
            socket->receive(test::GameSessionFixture::eventText(type, payload, Json::object(),
                                                                u"ev-"_s + QString::number(++eventId), Instant::now()));
        };
        send(u"session.connected"_s, test::GameSessionFixture::connectedPayload());
        if (!bench::waitFor([&] { return client.connectionStatus() == ConnectionStatus::connected; })) {
            state.SkipWithError("the session was not confirmed");
            return;
        }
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

        QWidget window;
        window.resize(1920, 1080);
        auto* view = new CanvasView(Clock::system(), &window);
        view->setGeometry(window.rect());
        bench::ShippedImages images;
        HomePageFields fields;
        fields.client = &client;
        auto* page = new HomePage(fields, HomePageServices{Clock::system(), images, {}});
        view->setContent(page);
        window.show();
        bench::waitFor([&] { return window.windowHandle() && window.windowHandle()->isExposed(); });
        QCoreApplication::processEvents();
        page->state()->travel().showLocationSelector();
        if (!bench::waitFor([&] { return view->canvas()->findChild<LocationMapView*>() != nullptr; })) {
            state.SkipWithError("the map did not open");
            return;
        }

        meter->watched = view->viewport();
        meter->wholeArea = double(view->viewport()->width()) * view->viewport()->height();
        meter->reset();

        int sent = 0;
        QTimer feed;
        feed.setTimerType(Qt::PreciseTimer);
        QObject::connect(&feed, &QTimer::timeout, [&] {
            send(u"presence.updated"_s, presence);
            ++sent;
        });
        feed.start(1000 / kEventsPerSecond);

        // Each frame a new window size (the canvas zooms), each 10th a new region.
        int frame = 0;
        const QStringList regions = {u"elte-region"_s, u"ender-region"_s, u"magia-region"_s};
        QTimer frames;
        frames.setTimerType(Qt::PreciseTimer);
        QObject::connect(&frames, &QTimer::timeout, [&] {
            ++frame;
            const double t = 0.5 + 0.5 * std::sin(frame * 0.1);
            window.resize(int(1280 + t * 640), int(720 + t * 360));
            view->setGeometry(window.rect());
            if (frame % 10 == 0) {
                if (auto* map = view->canvas()->findChild<LocationMapView*>())
                    map->switchRegion(regions[(frame / 10) % regions.size()]);
            }
        });
        frames.start(1000 / kFramesPerSecond);

        const double cpuBefore = bench::processCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        QTimer::singleShot(seconds * 1000, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
        const double cpu = bench::processCpuSeconds() - cpuBefore;
        const double elapsed = double(wall.nsecsElapsed()) / 1e9;
        feed.stop();
        frames.stop();
        meter->watched = nullptr;

        const double cpuPercent = 100.0 * cpu / elapsed;
        const double p95 = bench::percentile(meter->frameMs, 0.95);
        state.counters["cpu_percent_of_one_core"] = cpuPercent;
        state.counters["frame_ms_p50"] = bench::percentile(meter->frameMs, 0.50);
        state.counters["frame_ms_p95"] = p95;
        state.counters["frame_ms_max"] = bench::percentile(meter->frameMs, 1.0);
        state.counters["frames_drawn"] = double(meter->frameMs.size());
        state.counters["events_sent"] = sent;
        state.SetIterationTime(elapsed);
        const bool drawn = !meter->frameMs.isEmpty();
        std::printf("region map: CPU %.1f %% of one core (goal <= %.0f: %s); frame p95 %.2f ms over %d drawn frames "
                    "(goal <= %.1f: %s); %d events\n",
                    cpuPercent, kCpuGoalPercent, cpuPercent <= kCpuGoalPercent ? "met" : "MISSED", p95,
                    int(meter->frameMs.size()), kFrameGoalMs,
                    !drawn ? "not measured, no drawn frames" : p95 <= kFrameGoalMs ? "met" : "MISSED", sent);
        std::fflush(stdout);
        view->setContent(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

BENCHMARK(BM_RegionMapUnderRoomEvents)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::PaintMeter application(argc, argv);
    applyAppTheme(application);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
