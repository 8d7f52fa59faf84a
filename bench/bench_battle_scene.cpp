// The home page in a busy battle: a 1920x1080 window (the canvas scaled by
// 1.5) over a live client fighting three enemies with effects beside five
// other players, a log of 40 entries, the monster far away (depth 1) in its
// strongest aura (5). Through a fake WebSocket connection an action comes
// every 250 ms, in turn a strike, a skill, a spell and the monster's blow on
// the player (the screen shakes and flashes), with the page's 60 frames a
// second running, for 10 seconds (OV_BENCH_SECONDS to change).
//
// Reports CPU per second of animation in percent of one core (goal at most
// 40, and at most 1.5 times the full-canvas floor of bench_canvas_repaint,
// measured once in the same process before the first run), the time of each drawn frame at p50, p95 and max (goal p95 at most
// 16.7 ms) and the monster compositions built per second (goal: none once the
// battle stands, a shake only moves the picture).
//
// The second and third runs do the same with the stamp picker or the bag
// open over the battle: nothing they show changes in a battle (its CP and
// the clock are not in them), so they build nothing (goal 0 dialog builds
// per second), with the scene's own goals still met. Each prints its CPU
// as a ratio to the scene alone's of the same run (goal at most 1.05): a
// dialog that does not change is not painted again with the battle.
//
// Frames are only drawn where the window is shown on a screen: run it under
// a virtual X server (xvfb-run -a -s "-screen 0 1920x1080x24").

#include "features/game/application/game_client.h"
#include "features/home/presentation/battle/battle_painters.h"
#include "features/home/presentation/chat/chat_pane.h"
#include "features/home/presentation/home_page.h"
#include "features/home/presentation/home_page_state.h"
#include "features/home/presentation/items/item_screens.h"
#include "features/home/presentation/kit/live_dialogs.h"

#include "bench_canvas_floor.h"
#include "bench_images.h"
#include "bench_live_session.h"

#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

constexpr int kActionIntervalMs = 250;
constexpr int kLogEntries = 40;
constexpr double kCpuGoalPercent = 40;
constexpr double kFrameGoalMs = 16.7;
constexpr double kFloorGoalRatio = 1.5;
constexpr int kFloorSeconds = 5;
constexpr double kUnderDialogRatioGoal = 1.05;

// The floor, measured once per process: every run is set against the same one.
const bench::CanvasFloor& canvasFloor()
{
    static const bench::CanvasFloor floor = [] {
        const bench::CanvasFloor measured = bench::measureCanvasFloor(std::min(kFloorSeconds, bench::benchmarkSeconds()));
        std::printf("full-canvas floor: CPU %.1f %% of one core at %.1f frames a second\n", measured.cpuPercent,
                    measured.framesPerSecond);
        std::fflush(stdout);
        return measured;
    }();
    return floor;
}

// The scene alone's CPU in this process, for the ratios of the runs under a
// dialog.
double g_sceneAloneCpu = 0;

// The monster's and the cave's pictures: shipped stand-ins.
QString battleAssetPath(const QString& category, const QString& id)
{
    if (category == u"monsters"_s && id == u"slime"_s)
        return u"assets/images/stand_ins/monsterSmall.png"_s;
    if (category == u"battle_backgrounds"_s && id == u"cave"_s)
        return u"assets/images/stand_ins/battleCave.png"_s;
    return {};
}

Json action(int serial, const QString& kind)
{
    const bool monster = kind == u"blow"_s;
    Json entry = Json::object();
    entry["battle_id"] = "b-1";
    entry["actor_type"] = monster ? "monster" : "character";
    entry["actor_id"] = monster ? "m-1" : "player-1";
    entry["actor_name"] = monster ? "スライム" : "アリス";
    entry["action_id"] = json::toJsonText(monster ? u"basic_attack"_s : kind);
    entry["action_name"] = json::toJsonText(monster ? u"体当たり"_s : kind);
    entry["target_type"] = monster ? "character" : "monster";
    entry["target_id"] = monster ? "player-1" : "m-1";
    entry["target_name"] = monster ? "アリス" : "スライム";
    entry["damage"] = monster ? 3 : 1;
    entry["element"] = "fire";
    entry["occurred_at"] = json::toJsonText(Instant::now().toIso8601Utc());
    (void)serial;
    return entry;
}

Json battleState(int serial)
{
    static const QStringList kinds{u"basic_attack"_s, u"skill"_s, u"magic"_s, u"blow"_s};
    Json state = Json::object();
    state["battle_id"] = "b-1";
    state["sub_location_id"] = "arena";
    state["target_id"] = "t-arena";
    state["enemy_name"] = "スライム";
    state["enemy_cp"] = 1'000'000 - serial;
    state["enemy_max_cp"] = 1'000'000;
    state["status"] = "active";
    state["enemy_image_id"] = "slime";
    state["battle_background_id"] = "cave";
    state["enemy_display_depth"] = 1.0;
    state["enemy_display_aura"] = 5.0;
    state["started_at"] = json::toJsonText(Instant::now().toIso8601Utc());
    Json participants = Json::array();
    const QStringList names{u"アリス"_s, u"ボブ"_s, u"カレン"_s, u"ダン"_s, u"エマ"_s, u"フィン"_s};
    for (int i = 0; i < names.size(); ++i) {
        Json participant = Json::object();
        participant["player_id"] = json::toJsonText(i == 0 ? u"player-1"_s : u"p-%1"_s.arg(i + 1));
        participant["display_name"] = json::toJsonText(names[i]);
        participant["current_cp"] = 80;
        participant["max_cp"] = 100;
        participants.push_back(participant);
    }
    state["participants"] = participants;
    Json enemies = Json::array();
    for (const char* name : {"スライム", "ゴブリン", "コウモリ"}) {
        Json enemy = Json::object();
        enemy["enemy_id"] = name;
        enemy["name"] = name;
        enemy["effects"] = Json::array({Json::object({{"id", "damage_over_time"}, {"name", "毒"}}),
                                        Json::object({{"id", "burn"}, {"name", "火傷"}, {"element", "fire"}})});
        enemies.push_back(enemy);
    }
    state["enemies"] = enemies;
    Json log = Json::array();
    for (int i = std::max(0, serial - kLogEntries); i < serial; ++i)
        log.push_back(action(i, kinds[i % kinds.size()]));
    state["action_log"] = log;
    return state;
}

enum class OpenDialog { none, stamps, bag };

const char* dialogName(OpenDialog dialog)
{
    switch (dialog) {
    case OpenDialog::stamps:
        return " under the stamp picker";
    case OpenDialog::bag:
        return " under the bag";
    case OpenDialog::none:
        break;
    }
    return "";
}

void BM_BattleScene(benchmark::State& state)
{
    auto* meter = static_cast<bench::PaintMeter*>(qApp);
    const auto dialog = static_cast<OpenDialog>(state.range(0));
    const bench::CanvasFloor& floor = canvasFloor();
    for (auto _ : state) {
        bench::LiveSession session;
        GameClient& client = session.client();
        if (!session.connect(state))
            return;
        const Json arena = Json::object({{"type", "sublocation"}, {"location_id", "loc-1"}, {"sub_location_id", "arena"}});
        const auto send = [&](const QString& type, const Json& payload) { session.send(type, payload, arena); };
        Json room = Json::object({{"id", "arena"}, {"location_id", "loc-1"}, {"target_id", "t-arena"},
                                  {"name", "洞窟"}, {"activity_type", "battle"}});
        send(u"sublocation.state"_s, Json::object({{"sub_location", room}, {"members", Json::array()}}));
        int serial = kLogEntries;
        send(u"battle.state"_s, battleState(serial));
        if (!bench::waitFor([&] { return client.battle().has_value(); })) {
            state.SkipWithError("the battle did not start");
            return;
        }

        bench::ShippedImages images(battleAssetPath);
        bench::HomeWindow home(client, images);
        home.show();
        bench::waitFor([] { return false; }, 400);
        auto* monster = home.page->findChild<BattleMonsterLayer*>(u"battle-monster-shake"_s);
        if (!monster) {
            state.SkipWithError("the monster's layer was not shown");
            return;
        }

        HomePageState& page = *home.page->state();
        if (dialog == OpenDialog::stamps)
            page.chat().showChatStampDialog();
        else if (dialog == OpenDialog::bag)
            page.items().showInventoryDialog();
        if (dialog != OpenDialog::none && page.openGameDialogs().isEmpty()) {
            state.SkipWithError("the dialog did not open");
            return;
        }
        bench::waitFor([] { return false; }, 200);

        home.watchWith(*meter);
        meter->reset();
        const int buildsBefore = monster->compositionBuilds();
        const int dialogBuildsBefore = page.liveDialogs().updateCount();

        static const QStringList kinds{u"basic_attack"_s, u"skill"_s, u"magic"_s, u"blow"_s};
        int sent = 0;
        QTimer feed;
        feed.setTimerType(Qt::PreciseTimer);
        QObject::connect(&feed, &QTimer::timeout, [&] {
            if (meter->clock.elapsed() <= bench::kWarmUpMs)
                return;
            const QString kind = kinds[serial % kinds.size()];
            send(u"battle.action"_s, action(serial, kind));
            ++serial;
            send(u"battle.updated"_s, battleState(serial));
            ++sent;
        });
        feed.start(kActionIntervalMs);

        const bench::MeasuredStretch run = bench::runEventLoopFor(bench::benchmarkSeconds());
        feed.stop();
        meter->watched = nullptr;

        const double p95 = bench::percentile(meter->frameMs, 0.95);
        const double buildsPerSecond = double(monster->compositionBuilds() - buildsBefore) / run.seconds;
        const double dialogBuildsPerSecond = double(page.liveDialogs().updateCount() - dialogBuildsBefore) / run.seconds;
        state.counters["cpu_percent_of_one_core"] = run.cpuPercent;
        bench::countFrames(state, *meter);
        state.counters["actions_sent"] = sent;
        state.counters["monster_compositions_per_second"] = buildsPerSecond;
        state.counters["dialog_builds_per_second"] = dialogBuildsPerSecond;
        // Where the time goes: how much of the window a frame repaints.
        state.counters["repainted_share_per_frame"] = meter->repaintedShare();
        state.counters["whole_window_repaints"] = meter->wholeRepaints;
        const double floorRatio = floor.cpuPercent > 0 ? run.cpuPercent / floor.cpuPercent : 0;
        state.counters["floor_cpu_percent_of_one_core"] = floor.cpuPercent;
        state.counters["times_the_floor"] = floorRatio;
        state.SetIterationTime(run.seconds);
        std::printf("battle scene%s: %.2f x the full-canvas floor of %.1f %% (goal <= %.1f: %s); %.0f %% of the "
                    "window repainted a frame\n",
                    dialogName(dialog), floorRatio, floor.cpuPercent, kFloorGoalRatio,
                    floorRatio <= kFloorGoalRatio ? "met" : "MISSED", 100 * meter->repaintedShare());
        std::printf("battle scene%s: CPU %.1f %% of one core (goal <= %.0f: %s); frame p50 %.2f / p95 %.2f / max "
                    "%.2f ms over %d drawn frames (goal p95 <= %.1f: %s); %.2f monster compositions built per second "
                    "(goal 0: %s); %.2f dialog builds per second (goal 0: %s); %d actions\n",
                    dialogName(dialog), run.cpuPercent, kCpuGoalPercent, run.cpuPercent <= kCpuGoalPercent ? "met" : "MISSED",
                    bench::percentile(meter->frameMs, 0.50), p95, bench::percentile(meter->frameMs, 1.0),
                    int(meter->frameMs.size()), kFrameGoalMs,
                    meter->frameMs.isEmpty() ? "not measured, no drawn frames" : p95 <= kFrameGoalMs ? "met" : "MISSED",
                    buildsPerSecond, buildsPerSecond == 0 ? "met" : "MISSED", dialogBuildsPerSecond,
                    dialogBuildsPerSecond == 0 ? "met" : "MISSED", sent);
        if (dialog == OpenDialog::none)
            g_sceneAloneCpu = run.cpuPercent;
        else if (g_sceneAloneCpu > 0) {
            const double ratio = run.cpuPercent / g_sceneAloneCpu;
            state.counters["cpu_ratio_to_the_scene_alone"] = ratio;
            std::printf("battle scene%s: %.2f x the scene alone's CPU in this run (goal <= %.2f: %s)\n",
                        dialogName(dialog), ratio, kUnderDialogRatioGoal,
                        ratio <= kUnderDialogRatioGoal ? "met" : "MISSED");
        }
        std::fflush(stdout);
    }
}

BENCHMARK(BM_BattleScene)
    ->ArgName("dialog") // 0 none, 1 the stamp picker, 2 the bag
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runUiBenchmarks(argc, argv);
}
