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
// Then one location chat line of 1 MiB, 4 MiB and of as much as the
// session's 16 MiB message holds (Japanese with an emoji and Latin words in
// each sentence), each in a process of its own state: the time from the
// server's frame to the first frame drawn with the line (arrival), from the
// chat switched back from a friend's to the frame with the line again
// (re-show), and from a new home page made for the same client to its
// first frame with the line (a new page). Goal: at most 100 ms each. The
// line shows its start first while its whole text is laid out aside: also
// printed, when the whole shows and the worst frame drawn until then.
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

#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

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

// Connects the session, with `lines` in the location's chat.
bool inTheLocationsChat(benchmark::State& state, bench::LiveSession& session, int lines)
{
    if (!session.connect(state))
        return false;
    // The location's chat runs from the start (no location state is sent).
    GameClient& client = session.client();
    test::GameClientProbe::locationChatStartedAt(client) = Instant::fromMilliseconds(0);
    for (int i = 0; i < lines; ++i)
        session.send(u"chat.message"_s, chatLine(i), locationScope());
    return bench::waitFor([&] { return client.chatMessages().size() >= lines; });
}

void BM_ChatPaneUnderMessages(benchmark::State& state)
{
    auto* meter = static_cast<bench::PaintMeter*>(qApp);
    const auto over = static_cast<OverPane>(state.range(0));
    const bool inboxOpen = over != OverPane::nothing;
    for (auto _ : state) {
        bench::LiveSession session;
        GameClient& client = session.client();
        if (!inTheLocationsChat(state, session, kChatLines))
            return;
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

// A chat text of `bytes` in UTF-8: sentences of Japanese with an emoji and
// Latin words, each numbered so that no two lines of the bubble repeat.
QString longChatText(qint64 bytes)
{
    QString text;
    qint64 size = 0;
    for (int i = 0; size < bytes; ++i) {
        const QString sentence = u"第%1の森でSlimeとGoblinを見かけました😀 Anyone up for the ruins? すぐ行きます。"_s.arg(i);
        const qint64 sentenceBytes = sentence.toUtf8().size();
        if (size + sentenceBytes > bytes)
            break;
        text += sentence;
        size += sentenceBytes;
    }
    return text;
}

// The first frame drawn from `act` on while the line's bubble shows; -1
// when none comes within 30 s.
double msToTheBubble(bench::PaintMeter& meter, const std::function<QWidget*()>& page, const std::function<void()>& act)
{
    double drawnMs = -1;
    QElapsedTimer clock;
    meter.onPaint = [&](const QRegion&) {
        QWidget* shown = page();
        QWidget* bubble = shown ? shown->findChild<QWidget*>(u"chat-message-bubble-long"_s) : nullptr;
        if (drawnMs < 0 && bubble && bubble->isVisible())
            drawnMs = double(clock.nsecsElapsed()) / 1e6;
    };
    bench::waitFor([] { return false; }, 100);
    clock.start();
    act();
    bench::waitFor([&] { return drawnMs >= 0; }, 30'000);
    meter.onPaint = nullptr;
    return drawnMs;
}

void BM_LongChatLine(benchmark::State& state)
{
    auto* meter = static_cast<bench::PaintMeter*>(qApp);
    // The message's envelope and the line's other fields take a few hundred
    // bytes of the session's 16 MiB.
    const qint64 mib = state.range(0);
    const qint64 bytes = mib * 1024 * 1024 - (mib == 16 ? 1024 : 0);
    for (auto _ : state) {
        bench::LiveSession session;
        GameClient& client = session.client();
        if (!inTheLocationsChat(state, session, 20))
            return;
        Json line = chatLine(1);
        line["message_id"] = "long";
        line["text"] = json::toJsonText(longChatText(bytes));
        const QString frame = session.frame(u"chat.message"_s, line, locationScope());

        bench::NoImages images;
        auto home = std::make_unique<bench::HomeWindow>(client, images);
        home->show();
        home->watchWith(*meter);
        const auto page = [&]() -> QWidget* { return home ? home->page : nullptr; };
        QElapsedTimer sinceArrival;
        sinceArrival.start();
        meter->reset();
        const double arrival = msToTheBubble(*meter, page, [&] { session.receive(frame); });
        // The whole text is laid out aside meanwhile: the line shows its
        // start, and the window goes on drawing frames.
        const auto whole = [&] {
            QWidget* bubble = home->page->findChild<QWidget*>(u"chat-message-bubble-long"_s);
            return bubble && bubble->height() > bytes / 100;
        };
        bench::waitFor(whole, 60'000);
        const double wholeMs = double(sinceArrival.nsecsElapsed()) / 1e6;
        const double worstFrame = bench::percentile(meter->frameMs, 1.0);
        client.selectChatChannel(ChatChannel::friend_, {}, u"player-7"_s);
        bench::waitFor([&] { return !home->page->findChild<QWidget*>(u"chat-message-bubble-long"_s); }, 5'000);
        const double reshow = msToTheBubble(*meter, page, [&] { client.selectChatChannel(ChatChannel::location); });
        meter->watched = nullptr;
        home.reset();
        const double newPage = msToTheBubble(*meter, page, [&] {
            home = std::make_unique<bench::HomeWindow>(client, images);
            home->window().show();
            home->watchWith(*meter);
        });
        meter->watched = nullptr;
        state.counters["arrival_ms"] = arrival;
        state.counters["whole_ms"] = wholeMs;
        state.counters["worst_frame_until_whole_ms"] = worstFrame;
        state.counters["reshow_ms"] = reshow;
        state.counters["new_page_ms"] = newPage;
        state.SetIterationTime(std::max(0.0, arrival) / 1000);
        const auto verdict = [](double ms) { return ms < 0 ? "NOT SHOWN" : ms <= 100 ? "met" : "MISSED"; };
        std::printf("a chat line of %lld bytes: arrival %.1f ms (%s), re-show after a tab switch %.1f ms (%s), a new "
                    "page %.1f ms (%s); goal <= 100 ms each; the whole text laid out %.0f ms after arrival%s, the "
                    "worst frame until then %.1f ms\n",
                    static_cast<long long>(bytes), arrival, verdict(arrival), reshow, verdict(reshow), newPage,
                    verdict(newPage), wholeMs, whole() ? "" : " (NOT WHOLE)", worstFrame);
        std::fflush(stdout);
    }
}

BENCHMARK(BM_LongChatLine)
    ->ArgName("MiB")
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runUiBenchmarks(argc, argv);
}
