// The home page under a busy room: a 1920x1080 window (the canvas scaled by
// 1.5) over a live client with a character, the location's members, 500
// chat lines and a full bag, fed 200 room events a second ("presence.updated",
// "chat.message", "character.updated") through a fake WebSocket connection,
// so that reading and routing every frame counts, with the page's 60 frames a
// second running, for 10 seconds (OV_BENCH_SECONDS to change).
//
// The second run stands the character before an NPC with the village's
// quests and a bag of 300 stacks, so the NPC's window is worked out on every
// rebuild.
//
// Reports CPU per second of animation in percent of one core (goal at most
// 40), the time of each drawn frame at p50, p95 and max (goal p95 at most
// 16.7 ms) and the canvas area repainted per event. Fails when an event
// repaints the whole canvas.
//
// Frames are only drawn where the window is shown on a screen: run it under
// a virtual X server (xvfb-run -a -s "-screen 0 1920x1080x24"). A drawn
// frame is one paint of the view; its time is all the work the UI thread did
// since the previous drawn frame (events, the page's frame, the paint), so
// idle time is not counted.

#include "core/presentation/canvas_view.h"
#include "features/home/presentation/character/status_dialog.h"
#include "features/home/presentation/home_page.h"
#include "support/direct_input.h"
#include "support/fake_url_launcher.h"
#include "support/game_session_fixture.h"

#include "bench_live_session.h"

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
#include <utility>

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
        Json members = Json::array();
        for (int i = 0; i < kMembers; ++i)
            members.push_back(member(i));
        Json presence = Json::object();
        presence["members"] = members;
        send(u"presence.updated"_s, presence);
        send(u"inventory.state"_s, fullBag(npcScene ? kNpcSceneBagSize : kBagSize));
        const Instant start = Instant::now();
        for (int i = 0; i < kChatLines; ++i)
            send(u"chat.message"_s, chatLine(i, start));
        // Until the chat handler reads them, the lines are put in place.
        if (client.chatMessages().size() < kChatLines) {
            QList<ChatMessageModel> lines;
            for (int i = 0; i < kChatLines; ++i)
                lines.append(ChatMessageModel{u"msg-"_s + QString::number(i), u"player-100"_s, u"冒険者"_s,
                                              u"北の森で魔物を見かけました"_s, start});
            test::GameClientProbe::chatMessages(client) = ChatHistory(lines);
        }

        // Opens nothing; it outlives the page.
        test::RecordingUrlLauncher launcher;
        bench::NoImages images;
        bench::HomeWindow home(client, images, &launcher);
        CanvasView* view = home.view;
        HomePage* page = home.page;
        // The real chat pane stands in its slot; the stand-in list only where it does not.
        QWidget* slot = page->findChild<QWidget*>(u"chat-pane-outer-padding"_s);
        if (slot && !page->findChild<QWidget*>(u"chat-frame-surface"_s))
            slot->layout()->addWidget(new PaintedChatList(client));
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
                send(u"chat.message"_s, chatLine(kChatLines + sent, Instant::now()));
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
        state.SetIterationTime(run.seconds);
        printAgainstGoals(npcScene ? "NPC scene" : statusDialog ? "status dialog" : "room", run.cpuPercent, bench::percentile(meter->frameMs, 0.95),
                          int(meter->frameMs.size()),
                          sent > 0 ? meter->repaintedArea / (scale * scale) / double(sent) : 0, meter->wholeRepaints);
        if (meter->wholeRepaints > 0)
            bench::failRun(state, "an event repainted the whole canvas");
    }
}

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
