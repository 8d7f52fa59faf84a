// The chat pane under a busy conversation: the home page in a 1920x1080
// window (the canvas scaled by 1.5) with 500 lines in the location's chat,
// fed 50 "chat.message" events a second through a fake WebSocket connection
// (reading and routing count; each new line drops the oldest), the
// connection icon turning, for 10 seconds (OV_BENCH_SECONDS to change).
//
// Reports CPU per second in percent of one core (goal at most 30), the time
// of each drawn frame at p50, p95 and max (goal p95 at most 16.7 ms) and the
// lines laid out per appended message (goal 1). Fails when an append lays
// out an older line again or repaints the whole canvas.
//
// The second run does the same with the requests inbox open over the pane
// (three friend requests): a chat line leaves the inbox as it is, so it
// builds nothing in it (goal 0 dialog builds per line; fails otherwise).
//
// The third run stacks five live dialogs open over the pane (the bag, the
// friends, the players here, the requests inbox, the region map): none of
// them changes with a chat line, so none is painted again for it, and the
// CPU stays within 1.1 x the pane alone's of the same run (printed as a
// ratio).
//
// Frames are only drawn where the window is shown on a screen: run it under
// a virtual X server (xvfb-run -a -s "-screen 0 1920x1080x24").

#include "features/game/application/game_client.h"
#include "features/home/presentation/chat/chat_message_list.h"
#include "features/home/presentation/home_page.h"
#include "features/home/presentation/home_page_state.h"
#include "features/home/presentation/kit/live_dialogs.h"
#include "features/home/presentation/items/item_screens.h"
#include "features/home/presentation/notices/notice_screens.h"
#include "features/home/presentation/resource_entry/resource_entry_screens.h"
#include "features/home/presentation/social/social_screens.h"
#include "features/home/presentation/travel/travel_screens.h"
#include "support/game_session_fixture.h"

#include "bench_live_session.h"

#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

constexpr int kEventsPerSecond = 50;
constexpr int kChatLines = 500;
constexpr double kCpuGoalPercent = 30;
constexpr double kFrameGoalMs = 16.7;
constexpr double kStackedRatioGoal = 1.1;

// What is open over the pane in a run.
enum class OverPane { nothing, inbox, fiveDialogs };

const char* overPaneName(OverPane over)
{
    switch (over) {
    case OverPane::inbox:
        return " under the requests inbox";
    case OverPane::fiveDialogs:
        return " under five live dialogs stacked";
    case OverPane::nothing:
        break;
    }
    return "";
}

// The pane alone's CPU in this process, for the ratio of the stacked run.
double g_paneAloneCpu = 0;

// Japanese, Latin, emoji, stamps, own and others' lines, long names and titles.
Json chatLine(int index)
{
    static const QStringList texts{u"北の森で魔物を見かけました"_s, u"Hello! Anyone up for the ruins?"_s,
                                   u"了解です😀🎉 すぐ行きます"_s, u"[[ov-stamp:thanks]]"_s,
                                   u"今日はありがとう！またね👋"_s, u"[[ov-stamp:daikichi]]"_s};
    Json object = Json::object();
    object["message_id"] = json::toJsonText(u"msg-"_s + QString::number(index));
    const bool own = index % 7 == 0;
    object["player_id"] = json::toJsonText(own ? u"player-1"_s : u"player-"_s + QString::number(100 + index % 30));
    object["display_name"] = json::toJsonText(index % 5 == 0 ? u"とても長い名前の冒険者さん"_s
                                                             : u"冒険者"_s + QString::number(index % 30));
    object["text"] = json::toJsonText(texts[index % texts.size()]);
    if (index % 4 == 0) {
        Json card = Json::object();
        card["name"] = object["display_name"];
        card["title"] = "伝説の竜を討ち果たした者";
        object["character_profile"] = card;
    }
    return object;
}

Json locationScope()
{
    Json scope = Json::object();
    scope["type"] = "location";
    scope["location_id"] = "loc-1";
    return scope;
}

// Three friend requests for the inbox to show.
Json socialWithRequests()
{
    Json requests = Json::array();
    for (int i = 0; i < 3; ++i) {
        Json request = Json::object();
        request["id"] = json::toJsonText(u"fr-"_s + QString::number(i));
        request["requester_player_id"] = json::toJsonText(u"player-"_s + QString::number(200 + i));
        request["requester_display_name"] = json::toJsonText(u"申請者"_s + QString::number(i));
        request["target_player_id"] = "player-1";
        requests.push_back(request);
    }
    Json social = Json::object();
    social["friend_requests"] = requests;
    return social;
}

void BM_ChatPaneUnderMessages(benchmark::State& state)
{
    auto* meter = static_cast<bench::PaintMeter*>(qApp);
    const auto over = static_cast<OverPane>(state.range(0));
    const bool inboxOpen = over != OverPane::nothing;
    for (auto _ : state) {
        bench::LiveSession session;
        GameClient& client = session.client();
        if (!session.connect(state))
            return;
        // The location's chat runs from the start (no location state is sent).
        test::GameClientProbe::locationChatStartedAt(client) = Instant::fromMilliseconds(0);
        for (int i = 0; i < kChatLines; ++i)
            session.send(u"chat.message"_s, chatLine(i), locationScope());
        bench::waitFor([&] { return client.chatMessages().size() >= kChatLines; });
        if (inboxOpen) {
            session.send(u"social.state"_s, socialWithRequests());
            bench::waitFor([&] { return client.friendRequests().size() == 3; });
        }

        bench::NoImages images;
        bench::HomeWindow home(client, images);
        home.show();
        QCoreApplication::processEvents();
        auto* list = home.page->findChild<ChatMessageList*>();
        if (!list) {
            state.SkipWithError("the chat pane has no message list");
            return;
        }

        HomePageState& page = *home.page->state();
        if (over == OverPane::inbox) {
            page.notices().showFriendRequestDialog();
            bench::waitFor([] { return false; }, 200);
        } else if (over == OverPane::fiveDialogs) {
            page.items().showInventoryDialog();
            page.social().showFriendDialog();
            page.resourceEntry().showLocationMemberDialog();
            page.notices().showFriendRequestDialog();
            page.travel().showLocationSelector();
            bench::waitFor([] { return false; }, 400);
            if (page.openGameDialogs().size() != 5) {
                state.SkipWithError("the five dialogs did not open");
                return;
            }
        }
        home.watchWith(*meter);
        meter->reset();
        const int layoutsBefore = list->layoutsMade();
        const int dialogBuildsBefore = page.liveDialogs().updateCount();

        int sent = 0;
        QTimer feed;
        feed.setTimerType(Qt::PreciseTimer);
        QObject::connect(&feed, &QTimer::timeout, [&] {
            if (meter->clock.elapsed() <= bench::kWarmUpMs)
                return;
            session.send(u"chat.message"_s, chatLine(kChatLines + sent), locationScope());
            ++sent;
        });
        feed.start(1000 / kEventsPerSecond);

        const bench::MeasuredStretch run = bench::runEventLoopFor(bench::benchmarkSeconds());
        feed.stop();
        QCoreApplication::processEvents();
        meter->watched = nullptr;

        const double perAppend = sent > 0 ? double(list->layoutsMade() - layoutsBefore) / sent : 0;
        const double dialogBuildsPerLine =
            sent > 0 ? double(page.liveDialogs().updateCount() - dialogBuildsBefore) / sent : 0;
        const double p95 = bench::percentile(meter->frameMs, 0.95);
        state.counters["cpu_percent_of_one_core"] = run.cpuPercent;
        bench::countFrames(state, *meter);
        state.counters["messages_sent"] = sent;
        state.counters["lines_laid_out_per_append"] = perAppend;
        state.counters["whole_canvas_repaints"] = meter->wholeRepaints;
        state.counters["dialog_builds_per_line"] = dialogBuildsPerLine;
        state.SetIterationTime(run.seconds);
        if (over == OverPane::nothing)
            g_paneAloneCpu = run.cpuPercent;
        if (over == OverPane::fiveDialogs && g_paneAloneCpu > 0) {
            const double ratio = run.cpuPercent / g_paneAloneCpu;
            state.counters["cpu_ratio_to_the_pane_alone"] = ratio;
            std::printf("chat pane under five live dialogs stacked: %.2f x the pane alone's CPU in this run (goal <= "
                        "%.2f: %s)\n",
                        ratio, kStackedRatioGoal, ratio <= kStackedRatioGoal ? "met" : "MISSED");
        }
        std::printf("chat pane%s: CPU %.1f %% of one core (goal <= %.0f: %s); frames p50 %.2f / p95 %.2f / max %.2f ms "
                    "over %d drawn frames (goal p95 <= %.1f: %s); %.2f lines laid out per append (goal 1), "
                    "%d whole-canvas repaints; %.2f dialog builds per line (goal 0)\n",
                    overPaneName(over), run.cpuPercent, kCpuGoalPercent, run.cpuPercent <= kCpuGoalPercent ? "met" : "MISSED",
                    bench::percentile(meter->frameMs, 0.5), p95, bench::percentile(meter->frameMs, 1.0),
                    int(meter->frameMs.size()), kFrameGoalMs,
                    meter->frameMs.isEmpty() ? "not measured, no drawn frames" : p95 <= kFrameGoalMs ? "met" : "MISSED",
                    perAppend, meter->wholeRepaints, dialogBuildsPerLine);
        std::fflush(stdout);
        if (meter->wholeRepaints > 0 || perAppend > 1.0)
            bench::failRun(state, perAppend > 1.0 ? "an append laid out an older line"
                                                  : "an append repainted the whole canvas");
        if (dialogBuildsPerLine > 0)
            bench::failRun(state, "a chat line built a dialog over the pane again");
    }
}

BENCHMARK(BM_ChatPaneUnderMessages)
    ->ArgName("inbox") // 0 the pane alone, 1 with the requests inbox open over it, 2 five live dialogs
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
