// The home page under a busy room: a 1920x1080 window (the canvas scaled by
// 1.5) over a live client with a character, the location's members, 500
// chat lines and a full bag, fed 200 room events a second ("presence.updated",
// "chat.message", "character.updated") through a fake WebSocket connection,
// so that reading and routing every frame counts, with the page's 60 frames a
// second running, for 10 seconds (OV_BENCH_SECONDS to change).
//
// The second run stands the character before an NPC with the village's
// quests and a bag of 300 stacks, so the NPC's window is worked out on every
// rebuild. The third opens the status dialog over the room and reports its
// CPU against the first's (goal at most 1.05 times), then sends presence
// updates and chat lines only for 2 s, which change nothing the dialog
// shows: it must be built again for none of them.
//
// Reports CPU per second of animation in percent of one core (goal at most
// 40), the time of each drawn frame at p50, p95 and max (goal p95 at most
// 16.7 ms) and the canvas area repainted per event. Fails when an event
// repaints the whole canvas.
//
// The idle run (30 s, OV_BENCH_SECONDS to change) leaves the same page alone
// but for one chat line every 4 s: no dialog, the connection icon turning.
// Reports CPU in percent of one core (goal at most 2), by thread, the load of
// the machine, and what was repainted: the icon alone, at the rate its turn
// needs, and nothing else while nothing changes (fails otherwise). The same
// run with the program's own audio set up (the location's music asked for,
// the battle effects prepared) reports CPU in all threads against a goal of
// at most 1 % of one core, the threads' table and the media files left open.
//
// The dialog run opens and closes every game dialog the page offers ten times
// and prints the resident memory after each round (goal: at most 5 MB more
// after the last round than after the first).
//
// Frames are only drawn where the window is shown on a screen: run it under
// a virtual X server (xvfb-run -a -s "-screen 0 1920x1080x24"). A drawn
// frame is one paint of the view; its time is all the work the UI thread did
// since the previous drawn frame (events, the page's frame, the paint), so
// idle time is not counted.

#include "core/audio/background_music_controller.h"
#include "core/audio/battle_sound_effects_controller.h"
#include "core/platform/audio_player.h"
#include "core/platform/clock.h"
#include "core/presentation/canvas_view.h"
#include "core/presentation/device_scaled_image.h"
#include "core/presentation/modal_layer.h"
#include "features/home/presentation/battle_logic/battle_logic_screens.h"
#include "features/home/presentation/character/status_dialog.h"
#include "features/home/presentation/economy/economy_screens.h"
#include "features/home/presentation/home_page.h"
#include "features/home/presentation/home_page_state.h"
#include "features/home/presentation/kit/live_dialogs.h"
#include "features/home/presentation/items/item_screens.h"
#include "features/home/presentation/notices/notice_screens.h"
#include "features/home/presentation/support/support_screens.h"
#include "features/home/presentation/travel/travel_screens.h"
#include "support/direct_input.h"
#include "support/fake_audio.h"
#include "support/fake_url_launcher.h"
#include "support/game_session_fixture.h"

#include "bench_images.h"
#include "bench_live_session.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <thread>
#include <utility>

#include <unistd.h>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

constexpr int kEventsPerSecond = 200;
constexpr int kMembers = 30;
constexpr int kChatLines = 500;
constexpr int kBagSize = 30;
constexpr int kNpcSceneBagSize = 300;
constexpr double kCpuGoalPercent = 40;
constexpr double kFrameGoalMs = 16.7;
// The status dialog open over the room against the bare room, in one run.
constexpr double kStatusDialogRatioGoal = 1.05;
// After the status dialog's run: presence updates and chat lines only, which
// change nothing the dialog shows.
constexpr int kUnrelatedEventsSeconds = 2;

// Until the chat pane exists: one painted list of the location's lines, the
// newest at the bottom, repainted only when the lines change.
class PaintedChatList final : public QWidget {
public:
    explicit PaintedChatList(const GameClient& client) : m_client(client)
    {
        setObjectName(u"bench-chat-list"_s);
        QObject::connect(&client, &GameClient::changed, this, [this] {
            const ChatHistory& lines = m_client.chatMessages();
            const QString last = lines.isEmpty() ? QString() : lines.last().messageId;
            if (lines.size() == m_shownCount && last == m_shownLast)
                return;
            m_shownCount = lines.size();
            m_shownLast = last;
            update();
        });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0, 0, 0, 150));
        painter.setPen(Qt::white);
        const QFontMetricsF metrics(font());
        const ChatHistory& lines = m_client.chatMessages();
        double y = height() - 8;
        for (qsizetype i = lines.size() - 1; i >= 0 && y > 0; --i) {
            const ChatMessageModel& line = lines.at(i);
            painter.drawText(QPointF(8, y - metrics.descent()),
                             metrics.elidedText(line.displayName + u"：" + line.text, Qt::ElideRight, width() - 16));
            y -= metrics.height() + 4;
        }
    }

private:
    const GameClient& m_client;
    qsizetype m_shownCount = -1;
    QString m_shownLast;
};

Json member(int index)
{
    Json object = Json::object();
    object["player_id"] = json::toJsonText(u"player-"_s + QString::number(100 + index));
    object["display_name"] = json::toJsonText(u"冒険者"_s + QString::number(index));
    object["current_cp"] = 50 + index;
    object["max_cp"] = 100;
    return object;
}

Json chatLine(int index, Instant at)
{
    Json object = Json::object();
    object["message_id"] = json::toJsonText(u"msg-"_s + QString::number(index));
    object["channel"] = "location";
    object["player_id"] = json::toJsonText(u"player-"_s + QString::number(100 + index % kMembers));
    object["display_name"] = json::toJsonText(u"冒険者"_s + QString::number(index % kMembers));
    object["text"] = json::toJsonText(u"北の森で魔物を見かけました"_s);
    object["location_id"] = "loc-1";
    object["sent_at"] = json::toJsonText(at.toIso8601Utc());
    return object;
}

// Where a line of the location's chat is said: without it the client has
// no conversation to file the line under and drops it.
Json locationScope()
{
    return Json::object({{"type", "location"}, {"location_id", "loc-1"}});
}

Json fullBag(int stacks)
{
    Json items = Json::array();
    for (int i = 0; i < stacks; ++i) {
        Json item = Json::object();
        item["instance_id"] = json::toJsonText(u"item-"_s + QString::number(i));
        // Kinds repeat, as in a bag of many stacks of a few goods.
        item["item_id"] = json::toJsonText(u"goods-"_s + QString::number(i % 40));
        item["name"] = "旅人の保存食";
        item["quantity"] = 5;
        items.push_back(item);
    }
    Json payload = Json::object();
    payload["items"] = items;
    payload["capacity"] = stacks;
    return payload;
}

// The village of the quest tests: its quest state, and the square with its
// elder.
bool standBeforeTheElder(GameClient& client)
{
    QFile file(QStringLiteral(OV_QUEST_FIXTURES "/village.json"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const Json root = json::parse(QByteArrayView(file.readAll()));
    test::GameClientProbe::questState(client) = QuestStateModel::fromJson(root.at("quest_state"));
    SubLocationModel square;
    square.id = u"village-square"_s;
    square.locationId = u"loc-1"_s;
    square.name = u"村の広場"_s;
    square.activityType = u"dialogue"_s;
    square.npc = NPCModel::fromJson(root.at("npcs").at("elder"));
    square.npc->name = u"長老"_s;
    test::GameClientProbe::subLocation(client) = square;
    Q_EMIT client.changed();
    return true;
}

void printAgainstGoals(const char* run, double cpuPercent, double p95, int frames, double areaPerEvent,
                       int wholeRepaints)
{
    std::printf("%s: CPU %.1f %% of one core (goal <= %.0f: %s); frame p95 %.2f ms over %d drawn frames "
                "(goal <= %.1f: %s); %.0f canvas px repainted per event, %d whole-canvas repaints\n",
                run, cpuPercent, kCpuGoalPercent, cpuPercent <= kCpuGoalPercent ? "met" : "MISSED", p95, frames,
                kFrameGoalMs, frames == 0 ? "not measured, no drawn frames" : p95 <= kFrameGoalMs ? "met" : "MISSED",
                areaPerEvent, wholeRepaints);
    std::fflush(stdout);
}

Json presenceOfTheRoom()
{
    Json members = Json::array();
    for (int i = 0; i < kMembers; ++i)
        members.push_back(member(i));
    Json presence = Json::object();
    presence["members"] = members;
    return presence;
}

// The room as the runs find it: its members, a bag of `bagSize` stacks and
// 500 chat lines.
void fillTheRoom(bench::LiveSession& session, int bagSize)
{
    GameClient& client = session.client();
    // The location's chat runs from the start, as after the room's state.
    test::GameClientProbe::locationChatStartedAt(client) = Instant::fromMilliseconds(0);
    session.send(u"presence.updated"_s, presenceOfTheRoom());
    session.send(u"inventory.state"_s, fullBag(bagSize));
    const Instant start = Instant::now();
    for (int i = 0; i < kChatLines; ++i)
        session.send(u"chat.message"_s, chatLine(i, start), locationScope());
    // Until the chat handler reads them, the lines are put in place.
    if (client.chatMessages().size() < kChatLines) {
        QList<ChatMessageModel> lines;
        for (int i = 0; i < kChatLines; ++i)
            lines.append(ChatMessageModel{u"msg-"_s + QString::number(i), u"player-100"_s, u"冒険者"_s,
                                          u"北の森で魔物を見かけました"_s, start});
        test::GameClientProbe::chatMessages(client) = ChatHistory(lines);
    }
}

// The real chat pane stands in its slot; the stand-in list only where it does not.
void placeChatList(HomePage* page, const GameClient& client)
{
    QWidget* slot = page->findChild<QWidget*>(u"chat-pane-outer-padding"_s);
    if (slot && !page->findChild<QWidget*>(u"chat-frame-surface"_s))
        slot->layout()->addWidget(new PaintedChatList(client));
}

// The bare room's CPU of this run, for the status dialog's ratio.
double g_roomCpuPercent = -1;

void BM_HomePageUnderRoomEvents(benchmark::State& state)
{
    auto* meter = static_cast<bench::PaintMeter*>(qApp);
    const bool npcScene = state.range(0) == 1;
    const bool statusDialog = state.range(0) == 2;
    for (auto _ : state) {
        bench::LiveSession session;
        GameClient& client = session.client();
        if (!session.connect(state))
            return;
        const auto send = [&](const QString& type, const Json& payload) { session.send(type, payload); };
        const Json presence = presenceOfTheRoom();
        fillTheRoom(session, npcScene ? kNpcSceneBagSize : kBagSize);

        // Opens nothing; it outlives the page.
        test::RecordingUrlLauncher launcher;
        bench::NoImages images;
        bench::HomeWindow home(client, images, &launcher);
        CanvasView* view = home.view;
        HomePage* page = home.page;
        placeChatList(page, client);
        // The first expose repaints everything; it is not an event's doing.
        home.show();
        QCoreApplication::processEvents();
        if (npcScene) {
            if (!standBeforeTheElder(client)) {
                state.SkipWithError("the village's quests could not be read");
                return;
            }
            if (!bench::waitFor([&] { return page->findChild<QWidget*>(u"npc-message-window"_s) != nullptr; })) {
                state.SkipWithError("the NPC's window was not shown");
                return;
            }
        }
        if (statusDialog) {
            // The 状態 dialog open on its first tab, following every event.
            auto* button = page->findChild<QWidget*>(u"status-menu-button"_s);
            if (button)
                test::sendClick(button);
            if (!bench::waitFor([&] { return view->canvas()->findChild<StatusDialog*>() != nullptr; })) {
                state.SkipWithError("the status dialog did not open");
                return;
            }
            bench::waitFor([] { return false; }, 300);
        }

        home.watchWith(*meter);
        meter->reset();
        const int dialogBuildsBefore = page->state()->liveDialogs().updateCount();

        int sent = 0;
        int next = 0;
        QTimer feed;
        feed.setTimerType(Qt::PreciseTimer);
        QObject::connect(&feed, &QTimer::timeout, [&] {
            if (meter->clock.elapsed() <= bench::kWarmUpMs)
                return;
            switch (next++ % 3) {
            case 0:
                send(u"presence.updated"_s, presence);
                break;
            case 1:
                session.send(u"chat.message"_s, chatLine(kChatLines + sent, Instant::now()), locationScope());
                break;
            default:
                // The event's payload is the character itself.
                send(u"character.updated"_s, test::GameSessionFixture::characterJson(u"char-1"_s, u"player-1"_s,
                                                                                     u"loc-1"_s, 10 + sent % 90));
                break;
            }
            ++sent;
        });
        feed.start(1000 / kEventsPerSecond);

        const bench::MeasuredStretch run = bench::runEventLoopFor(bench::benchmarkSeconds());
        feed.stop();
        meter->watched = nullptr;

        const double scale = view->placement().scale;
        state.counters["cpu_percent_of_one_core"] = run.cpuPercent;
        bench::countFrames(state, *meter);
        state.counters["paint_ms_p95"] = bench::percentile(meter->paintMs, 0.95);
        state.counters["events_sent"] = sent;
        state.counters["canvas_px_repainted_per_event"] =
            sent > 0 ? meter->repaintedArea / (scale * scale) / double(sent) : 0;
        state.counters["whole_canvas_repaints"] = meter->wholeRepaints;
        // What the open dialog showed changed this often (the character's
        // CP, one event in three); the others build nothing in it.
        state.counters["dialog_builds_per_event"] =
            sent > 0 ? double(page->state()->liveDialogs().updateCount() - dialogBuildsBefore) / double(sent) : 0;
        state.SetIterationTime(run.seconds);
        printAgainstGoals(npcScene ? "NPC scene" : statusDialog ? "status dialog" : "room", run.cpuPercent, bench::percentile(meter->frameMs, 0.95),
                          int(meter->frameMs.size()),
                          sent > 0 ? meter->repaintedArea / (scale * scale) / double(sent) : 0, meter->wholeRepaints);
        if (!npcScene && !statusDialog)
            g_roomCpuPercent = run.cpuPercent;
        if (statusDialog) {
            if (g_roomCpuPercent > 0) {
                const double ratio = run.cpuPercent / g_roomCpuPercent;
                state.counters["cpu_ratio_to_bare_room"] = ratio;
                std::printf("status dialog: %.2f x the bare room's CPU in this run (goal <= %.2f: %s)\n", ratio,
                            kStatusDialogRatioGoal, ratio <= kStatusDialogRatioGoal ? "met" : "MISSED");
            }
            // Only the events that change nothing the dialog shows, once the
            // last character update has been shown.
            bench::waitFor([] { return false; }, 200);
            const int buildsBefore = page->state()->liveDialogs().updateCount();
            const int sentBefore = sent;
            QObject::disconnect(&feed, nullptr, nullptr, nullptr);
            QObject::connect(&feed, &QTimer::timeout, [&] {
                if (next++ % 2 == 0)
                    send(u"presence.updated"_s, presence);
                else
                    session.send(u"chat.message"_s, chatLine(kChatLines + sent, Instant::now()), locationScope());
                ++sent;
            });
            feed.start(1000 / kEventsPerSecond);
            bench::runEventLoopFor(kUnrelatedEventsSeconds);
            feed.stop();
            const int unrelated = sent - sentBefore;
            const double builds =
                unrelated > 0 ? double(page->state()->liveDialogs().updateCount() - buildsBefore) / unrelated : 0;
            state.counters["dialog_builds_per_unrelated_event"] = builds;
            std::printf("status dialog: %.3f builds per presence update or chat line over %d of them (goal 0: %s)\n",
                        builds, unrelated, builds == 0 ? "met" : "MISSED");
        }
        std::fflush(stdout);
        if (meter->wholeRepaints > 0)
            bench::failRun(state, "an event repainted the whole canvas");
    }
}

// ---- the idle page ------------------------------------------------------

constexpr double kIdleCpuGoalPercent = 2;
constexpr int kIdleSeconds = 30;
constexpr int kIdleChatIntervalMs = 4'000;
// After a chat line its list repaints; the page has this long to settle.
constexpr qint64 kSettleAfterChangeMs = 1'000;

// CPU seconds each thread of the process has used so far, by thread id, with
// the thread's name.
QHash<QString, std::pair<QString, double>> threadCpuSeconds()
{
    QHash<QString, std::pair<QString, double>> threads;
    const double ticks = double(sysconf(_SC_CLK_TCK));
    const QDir tasks(u"/proc/self/task"_s);
    for (const QString& id : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(id + u"/stat"_s));
        QFile comm(tasks.filePath(id + u"/comm"_s));
        if (!stat.open(QIODevice::ReadOnly) || !comm.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // The name in parentheses may hold spaces; the fields after it do not.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 13)
            continue;
        const double seconds = (fields.at(11).toDouble() + fields.at(12).toDouble()) / ticks;
        threads.insert(id, {QString::fromUtf8(comm.readAll()).trimmed(), seconds});
    }
    return threads;
}

QString machineLoad()
{
    QFile file(u"/proc/loadavg"_s);
    const QString load = file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(u' ', 0, 2)
                                                          : u"?"_s;
    return load + u" on "_s + QString::number(std::thread::hardware_concurrency()) + u" cores"_s;
}

// The page left alone but for a chat line every 4 s: the connection icon is
// all that moves.
void BM_HomePageIdle(benchmark::State& state)
{
    auto* meter = static_cast<bench::PaintMeter*>(qApp);
    for (auto _ : state) {
        bench::LiveSession session;
        GameClient& client = session.client();
        if (!session.connect(state))
            return;
        fillTheRoom(session, kBagSize);
        test::RecordingUrlLauncher launcher;
        bench::NoImages images;
        bench::HomeWindow home(client, images, &launcher);
        CanvasView* view = home.view;
        placeChatList(home.page, client);
        home.show();
        auto* icon = view->canvas()->findChild<QWidget*>(u"chat-connection-indicator"_s);
        if (!icon) {
            state.SkipWithError("the page has no connection icon");
            return;
        }
        // What the first show and the first frames start has ended.
        bench::waitFor([] { return false; }, 1'500);
        const QRectF iconOnCanvas(QPointF(icon->mapTo(view->canvas(), QPoint(0, 0))), QSizeF(icon->size()));
        const QRect iconBox = QRectF(view->mapFromCanvas(iconOnCanvas.topLeft()),
                                     view->mapFromCanvas(iconOnCanvas.bottomRight()))
                                  .toAlignedRect()
                                  .adjusted(-2, -2, 2, 2);

        QElapsedTimer sinceChange;
        sinceChange.start();
        int iconPaints = 0;
        int otherPaints = 0;
        int quietOtherPaints = 0;
        double otherArea = 0;
        QRegion quietOtherRegion;
        meter->onPaint = [&](const QRegion& region) {
            if (iconBox.contains(region.boundingRect())) {
                ++iconPaints;
                return;
            }
            ++otherPaints;
            for (const QRect& rect : region)
                otherArea += double(rect.width()) * rect.height();
            if (sinceChange.elapsed() > kSettleAfterChangeMs) {
                ++quietOtherPaints;
                quietOtherRegion += region;
            }
        };
        home.watchWith(*meter);
        meter->reset();

        int lines = 0;
        QTimer chat;
        QObject::connect(&chat, &QTimer::timeout, [&] {
            sinceChange.restart();
            session.send(u"chat.message"_s, chatLine(kChatLines + lines, Instant::now()), locationScope());
            ++lines;
        });
        chat.start(kIdleChatIntervalMs);

        const QString loadBefore = machineLoad();
        const auto threadsBefore = threadCpuSeconds();
        const int seconds = qEnvironmentVariableIsSet("OV_BENCH_SECONDS") ? bench::benchmarkSeconds() : kIdleSeconds;
        const bench::MeasuredStretch run = bench::runEventLoopFor(seconds);
        const auto threadsAfter = threadCpuSeconds();
        chat.stop();
        meter->watched = nullptr;
        meter->onPaint = {};

        state.counters["cpu_percent_of_one_core"] = run.cpuPercent;
        state.counters["icon_paints_per_second"] = iconPaints / run.seconds;
        state.counters["other_paints"] = otherPaints;
        state.counters["other_paints_while_nothing_changed"] = quietOtherPaints;
        state.counters["chat_lines"] = lines;
        state.SetIterationTime(run.seconds);

        std::printf("idle: CPU %.2f %% of one core (goal <= %.0f: %s) over %.1f s, machine load %s before, %s after\n",
                    run.cpuPercent, kIdleCpuGoalPercent, run.cpuPercent <= kIdleCpuGoalPercent ? "met" : "MISSED",
                    run.seconds, qPrintable(loadBefore), qPrintable(machineLoad()));
        for (auto thread = threadsAfter.cbegin(); thread != threadsAfter.cend(); ++thread) {
            const double before = threadsBefore.value(thread.key(), {thread.value().first, 0.0}).second;
            const double percent = 100.0 * (thread.value().second - before) / run.seconds;
            if (percent >= 0.005)
                std::printf("  thread %-16s %6.2f %%\n", qPrintable(thread.value().first), percent);
        }
        std::printf("  repaints: the icon's box %d (%.1f a second, %dx%d px); elsewhere %d after %d chat lines "
                    "(%.0f px each), %d while nothing changed\n",
                    iconPaints, iconPaints / run.seconds, iconBox.width(), iconBox.height(), otherPaints, lines,
                    otherPaints > 0 ? otherArea / otherPaints : 0.0, quietOtherPaints);
        if (quietOtherPaints > 0) {
            const QRect where = quietOtherRegion.boundingRect();
            std::printf("  repainted while nothing changed: %d,%d %dx%d\n", where.x(), where.y(), where.width(),
                        where.height());
        }
        std::fflush(stdout);
        if (quietOtherPaints > 0)
            bench::failRun(state, "something besides the icon repainted while nothing changed");
    }
}

// ---- the idle page with the program's own audio ---------------------------

constexpr double kIdleWithAudioCpuGoalPercent = 1;

// The idle run again, with the audio the program sets up for the home screen:
// the platform's players on whatever output the machine has, the location's
// music asked for at the default volume and the battle effects prepared, as
// once the game's assets are ready. On a machine without a sound server this
// is the program with no output device.
void BM_HomePageIdleWithAudio(benchmark::State& state)
{
    QtAudioPlayerFactory audio;
    const test::NothingDownloaded shipped;
    BackgroundMusicController music(audio, shipped.assets());
    BattleSoundEffectsController effects(audio, shipped.assets(), Clock::system());
    music.play(BgmTrack::village);
    effects.prepare();
    // The music's first step and the effects' preparation have settled.
    bench::waitFor([] { return false; }, 1'000);
    std::printf("idle with audio: the location's music asked for, the battle effects prepared\n");
    std::fflush(stdout);

    BM_HomePageIdle(state);

    const double cpu = state.counters["cpu_percent_of_one_core"];
    std::printf("idle with audio: CPU %.2f %% of one core in all threads (goal <= %.0f: %s), "
                "%d media files open at the end\n",
                cpu, kIdleWithAudioCpuGoalPercent, cpu <= kIdleWithAudioCpuGoalPercent ? "met" : "MISSED",
                audio.openFiles());
    std::fflush(stdout);
    music.dispose();
    effects.dispose();
}

// ---- memory over a session ------------------------------------------------

constexpr int kDialogRounds = 10;
constexpr double kMemoryGrowthGoalMb = 5;

double residentMb()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// Every game dialog the page offers, opened and closed ten times, with the
// shipped pictures: what stays behind after the first round is what a long
// session keeps.
void BM_HomePageDialogMemory(benchmark::State& state)
{
    for (auto _ : state) {
        bench::LiveSession session;
        GameClient& client = session.client();
        if (!session.connect(state))
            return;
        fillTheRoom(session, kBagSize);
        test::RecordingUrlLauncher launcher;
        bench::ShippedImages images;
        bench::HomeWindow home(client, images, &launcher);
        HomePage* page = home.page;
        placeChatList(page, client);
        home.show();
        bench::waitFor([] { return false; }, 500);
        HomePageState& screens = *page->state();
        ModalLayer* layer = ModalLayer::of(page);
        // The counters open where the room has one: the client holds its shop.
        const auto atCounter = [&client](const QString& kind, std::function<void()> open) {
            return [&client, kind, open] {
                ShopModel counter;
                counter.locationId = u"loc-1"_s;
                counter.kind = kind;
                counter.name = u"よろず屋"_s;
                test::GameClientProbe::shop(client) = counter;
                open();
            };
        };
        const auto press = [page](const QString& key) {
            return [page, key] {
                if (auto* button = page->findChild<QWidget*>(key))
                    test::sendClick(button);
            };
        };
        const QList<std::pair<const char*, std::function<void()>>> dialogs = {
            {"status", press(u"status-menu-button"_s)},
            {"skills", press(u"skills-menu-button"_s)},
            {"settings", press(u"settings-menu-button"_s)},
            {"reputation", press(u"reputation-menu-button"_s)},
            {"social", press(u"social-menu-button"_s)},
            {"gold purchase", press(u"gold-purchase-button"_s)},
            {"bag", [&] { screens.items().showInventoryDialog(); }},
            {"crafting", [&] { screens.items().showCraftDialog(); }},
            {"battle logic", [&] { screens.battleLogic().showBattleLogicEditor(); }},
            {"region map", [&] { screens.travel().showLocationSelector(); }},
            {"places to visit", [&] { screens.travel().showSubLocationSelector(); }},
            {"announcements", [&] { screens.notices().showAnnouncementsDialog(); }},
            {"friend requests", [&] { screens.notices().showFriendRequestDialog(); }},
            {"reports", [&] { screens.support().showReportsDialog(); }},
            {"new report", [&] { screens.support().showNewReportDialog(); }},
            {"contact inquiries", [&] { screens.support().showContactInquiriesDialog(); }},
            {"new inquiry", [&] { screens.support().showNewContactInquiryDialog(); }},
            {"shop", atCounter(u"equipment"_s, [&] { screens.economy().showShopDialog(); })},
            {"buy-back", atCounter(u"equipment"_s, [&] { screens.economy().showBuybackDialog(); })},
            {"repair", atCounter(u"equipment"_s, [&] { screens.economy().showRepairDialog(); })},
            {"bank transfer", atCounter(u"bank"_s, [&] { screens.economy().showBankTransferDialog(); })},
            {"bank storage", atCounter(u"bank"_s, [&] { screens.economy().showBankStorageDialog(); })},
            {"bazaar", [&] { screens.economy().showBazaarPurchaseDialog(); }},
            {"bazaar listing", [&] { screens.economy().showBazaarListingSelectionDialog(); }},
        };
        test::GameClientProbe::bazaar(client) = BazaarModel{};
        QStringList opened;
        QStringList unopened;
        QList<double> rounds;
        QHash<QString, double> growthByDialog;
        for (int round = 1; round <= kDialogRounds; ++round) {
            for (const auto& [name, open] : dialogs) {
                const double before = residentMb();
                open();
                const bool shown = bench::waitFor([&] { return layer->openCount() > 0; }, 1'000);
                // Open as long as a glance at it takes: its opening fade
                // paints it a few times over.
                bench::waitFor([] { return false; }, 400);
                while (layer->openCount() > 0) {
                    ModalLayer::close(layer->topContent());
                    QCoreApplication::processEvents();
                }
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                if (round == 1)
                    (shown ? opened : unopened).append(QString::fromLatin1(name));
                else
                    growthByDialog[QString::fromLatin1(name)] += residentMb() - before;
            }
            bench::waitFor([] { return false; }, 200);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            rounds.append(residentMb());
            std::printf("dialogs: round %2d, resident %.1f MB, %d device-scaled copies kept\n", round, rounds.last(),
                        deviceScaledImageCount());
            std::fflush(stdout);
        }
        QList<std::pair<double, QString>> growths;
        for (auto entry = growthByDialog.cbegin(); entry != growthByDialog.cend(); ++entry)
            growths.append({entry.value(), entry.key()});
        std::sort(growths.begin(), growths.end(), std::greater<>());
        QStringList most;
        for (qsizetype i = 0; i < std::min<qsizetype>(5, growths.size()); ++i)
            most.append(u"%1 %2 MB"_s.arg(growths.at(i).second).arg(growths.at(i).first, 0, 'f', 1));
        std::printf("dialogs: most growth after round 1 while open: %s\n", qPrintable(most.join(u", "_s)));
        const double growth = rounds.last() - rounds.first();
        state.counters["resident_mb_after_first_round"] = rounds.first();
        state.counters["resident_mb_after_last_round"] = rounds.last();
        state.counters["growth_mb"] = growth;
        std::printf("dialogs: %lld opened (%s)%s%s\n", static_cast<long long>(opened.size()),
                    qPrintable(opened.join(u", "_s)), unopened.isEmpty() ? "" : "; not opened here: ",
                    qPrintable(unopened.join(u", "_s)));
        std::printf("dialogs: resident memory grew %.1f MB from round 1 to round %d (goal <= %.0f: %s)\n", growth,
                    kDialogRounds, kMemoryGrowthGoalMb, growth <= kMemoryGrowthGoalMb ? "met" : "MISSED");
        std::fflush(stdout);
    }
}

BENCHMARK(BM_HomePageIdle)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_HomePageIdleWithAudio)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_HomePageDialogMemory)->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK(BM_HomePageUnderRoomEvents)
    ->ArgName("scene") // 0 the room, 1 before an NPC, 2 with the status dialog open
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
