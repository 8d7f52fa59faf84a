// The bag (所持品) with a large inventory: a 1920x1080 window (the canvas
// scaled by 1.5) over a live client fed through the fake WebSocket connection
// with 2,000 stacks (a third of them equipment, all with long names) and 17
// worn pieces (7 combat, 10 artisan).
//
// Reports the time from showInventoryDialog to the first drawn frame of the
// open bag, median of 20 openings (goal at most 50 ms); then scrolls the
// items tab from top to bottom and back at 3,000 px/s, a step every 16 ms as
// the home page's frames run, for 10 seconds (OV_BENCH_SECONDS to change),
// and reports CPU per second in percent of one core (goal at most 40) and the
// time of each drawn frame at p50 and p95 (goal p95 at most 16.7 ms).
//
// Run it under a virtual X server (see bench_frame_meter.h):
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_inventory_dialog

#include "features/home/presentation/home_page.h"
#include "features/home/presentation/home_page_state.h"
#include "features/home/presentation/items/item_screens.h"
#include "features/home/presentation/kit/game_dialog.h"
#include "support/game_session_fixture.h"

#include "bench_images.h"
#include "bench_live_session.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

constexpr int kStacks = 2000;
constexpr int kOpenings = 20;
constexpr double kScrollPixelsPerSecond = 3000;
constexpr int kStepMs = 16;
constexpr double kOpenGoalMs = 50;
constexpr double kCpuGoalPercent = 40;
constexpr double kFrameGoalMs = 16.7;

// The shipped pictures, read from the assets beside the benchmark.
Json piece(const QString& id, const QString& slot, const QString& category, const QString& artisanSlot = {})
{
    Json object = Json::object();
    object["instance_id"] = json::toJsonText(id);
    object["id"] = json::toJsonText(id);
    object["name"] = json::toJsonText(u"名工が鍛え上げた由緒正しき"_s + id);
    if (!slot.isEmpty())
        object["slot"] = json::toJsonText(slot);
    if (!category.isEmpty())
        object["category"] = json::toJsonText(category);
    if (!artisanSlot.isEmpty())
        object["artisan_slot"] = json::toJsonText(artisanSlot);
    object["cp"] = 10;
    object["attack_power"] = 25;
    object["durability_percent"] = 88.5;
    object["max_repair_count"] = 5;
    return object;
}

Json wornCharacter()
{
    Json character = test::GameSessionFixture::characterJson();
    Json combat = Json::array();
    const QList<std::pair<QString, QString>> slots{
        {u"right_hand"_s, u"weapon"_s}, {u"left_hand"_s, u"shield"_s}, {u"head"_s, u"armor"_s},
        {u"body"_s, u"armor"_s},        {u"arm"_s, u"armor"_s},        {u"foot"_s, u"armor"_s},
        {u"accessory"_s, u"armor"_s}};
    for (const auto& [slot, category] : slots)
        combat.push_back(piece(u"worn-"_s + slot, slot, category));
    Json artisan = Json::array();
    for (const QString& slot : {u"artisan_work_tool"_s, u"artisan_work_stabilizer"_s, u"artisan_alchemy_tool"_s,
                               u"artisan_alchemy_stabilizer"_s, u"artisan_cooking_tool"_s,
                               u"artisan_cooking_stabilizer"_s, u"artisan_gathering_tool"_s, u"artisan_mining_tool"_s,
                               u"artisan_logging_tool"_s, u"artisan_fishing_tool"_s})
        artisan.push_back(piece(u"worn-"_s + slot, QString(), QString(), slot));
    character["equipment"] = combat;
    character["artisan_equipment"] = artisan;
    return character;
}

Json bigBag()
{
    static const QString kinds[] = {u"material"_s, u"consumable"_s, u"guidebook"_s, u"recipe"_s, u"bag"_s};
    static const std::pair<QString, QString> pieces[] = {
        {u"right_hand"_s, u"weapon"_s}, {u"left_hand"_s, u"shield"_s}, {u"head"_s, u"armor"_s}, {u"hand"_s, u"weapon"_s}};
    Json items = Json::array();
    for (int i = 0; i < kStacks; ++i) {
        const QString id = u"stack-"_s + QString::number(i);
        Json item = Json::object();
        item["instance_id"] = json::toJsonText(id);
        item["name"] = json::toJsonText(u"旅の商人が遠い異国から運んできたとても珍しい品物その"_s + QString::number(i));
        item["quantity"] = 1 + i % 99;
        if (i % 3 == 0) {
            const auto& [slot, category] = pieces[(i / 3) % 4];
            item["item_id"] = json::toJsonText(u"sword-"_s + QString::number(i % 97));
            item["kind"] = "equipment";
            Json equipment = piece(id, slot, category);
            equipment["attack_power"] = i % 50;
            item["equipment"] = equipment;
        } else {
            item["item_id"] = json::toJsonText(u"goods-"_s + QString::number(i % 211));
            item["kind"] = json::toJsonText(kinds[i % 5]);
        }
        items.push_back(item);
    }
    Json payload = Json::object();
    payload["items"] = items;
    payload["capacity"] = kStacks;
    return payload;
}

void BM_InventoryDialog(benchmark::State& state)
{
    auto* meter = static_cast<bench::PaintMeter*>(qApp);
    for (auto _ : state) {
        bench::LiveSession session;
        GameClient& client = session.client();
        if (!session.connect(state, test::GameSessionFixture::connectedPayload(u"loc-1"_s, {}, wornCharacter())))
            return;
        session.send(u"inventory.state"_s, bigBag());
        if (!bench::waitFor([&] { return client.inventoryItems().size() == kStacks; })) {
            state.SkipWithError("the bag did not arrive");
            return;
        }

        bench::ShippedImages images;
        bench::HomeWindow home(client, images);
        home.show();
        bench::waitFor([] { return false; }, 300);
        home.watchWith(*meter);
        HomePage* page = home.page;
        ItemScreens& items = page->state()->items();

        // Opening: from the call to the first frame drawn with the bag.
        QList<double> openMs;
        for (int i = 0; i < kOpenings; ++i) {
            const int before = meter->drawnFrames;
            QElapsedTimer opening;
            opening.start();
            items.showInventoryDialog();
            if (!bench::waitFor([&] { return meter->drawnFrames > before; }, 5000)) {
                state.SkipWithError("the bag was never drawn");
                return;
            }
            openMs.append(double(opening.nsecsElapsed()) / 1e6);
            for (QWidget* dialog : page->state()->openGameDialogs())
                removeGameDialogRoute(dialog);
            bench::waitFor([] { return false; }, 100);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }

        // Scrolling the items tab top to bottom and back.
        items.showInventoryDialog();
        bench::waitFor([] { return false; }, 300);
        const QList<QWidget*> open = page->state()->openGameDialogs();
        auto* scroll = open.isEmpty() ? nullptr
                                      : open.last()->findChild<QAbstractScrollArea*>(u"inventory-item-list"_s);
        if (!scroll || scroll->verticalScrollBar()->maximum() <= 0) {
            state.SkipWithError("the items tab does not scroll");
            return;
        }
        QScrollBar* bar = scroll->verticalScrollBar();
        // What the page costs with the bag open and nothing moving, for
        // comparison: its own animations run meanwhile.
        const double idlePercent = bench::runEventLoopFor(3).cpuPercent;
        double position = 0;
        double direction = 1;
        QElapsedTimer stepClock;
        stepClock.start();
        QTimer scroller;
        scroller.setTimerType(Qt::PreciseTimer);
        QObject::connect(&scroller, &QTimer::timeout, [&] {
            const double dt = double(stepClock.restart()) / 1000.0;
            position += direction * kScrollPixelsPerSecond * dt;
            if (position >= bar->maximum()) {
                position = bar->maximum();
                direction = -1;
            } else if (position <= 0) {
                position = 0;
                direction = 1;
            }
            bar->setValue(int(position));
        });
        meter->reset();
        scroller.start(kStepMs);
        const bench::MeasuredStretch run = bench::runEventLoopFor(bench::benchmarkSeconds());
        scroller.stop();
        meter->watched = nullptr;

        const double openMedian = bench::percentile(openMs, 0.5);
        const double cpuPercent = run.cpuPercent;
        const double p50 = bench::percentile(meter->frameMs, 0.50);
        const double p95 = bench::percentile(meter->frameMs, 0.95);
        state.counters["open_ms_median"] = openMedian;
        state.counters["open_ms_max"] = bench::percentile(openMs, 1.0);
        state.counters["cpu_percent_of_one_core"] = cpuPercent;
        state.counters["idle_cpu_percent_of_one_core"] = idlePercent;
        bench::countFrames(state, *meter);
        state.counters["repainted_share_per_frame"] = meter->repaintedShare();
        state.counters["whole_window_repaints"] = meter->wholeRepaints;
        state.SetIterationTime(run.seconds);
        const int frames = int(meter->frameMs.size());
        std::printf("bag of %d stacks: open %.1f ms median of %d (goal <= %.0f: %s); open and still: CPU %.1f %%; "
                    "scrolling: CPU %.1f %% of one core (goal <= %.0f: %s); frame p50 %.2f ms, p95 %.2f ms over %d "
                    "drawn frames (goal <= %.1f: %s)\n",
                    kStacks, openMedian, kOpenings, kOpenGoalMs, openMedian <= kOpenGoalMs ? "met" : "MISSED",
                    idlePercent, cpuPercent, kCpuGoalPercent, cpuPercent <= kCpuGoalPercent ? "met" : "MISSED", p50, p95, frames,
                    kFrameGoalMs, frames == 0 ? "not measured, no drawn frames" : p95 <= kFrameGoalMs ? "met" : "MISSED");
        std::fflush(stdout);
    }
}

BENCHMARK(BM_InventoryDialog)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runUiBenchmarks(argc, argv);
}
