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

#include "core/presentation/app_theme.h"
#include "core/presentation/canvas_view.h"
#include "features/game/application/game_client.h"
#include "features/game/presentation/game_image_source.h"
#include "features/home/presentation/character/status_dialog.h"
#include "features/home/presentation/home_page.h"
#include "support/direct_input.h"
#include "support/fake_stores.h"
#include "support/fake_url_launcher.h"
#include "support/fake_web_socket.h"
#include "support/game_session_fixture.h"
#include "support/test_certificates.h"

#include "bench_frame_meter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetricsF>
#include <QLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWindow>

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

class NoImages final : public GameImageSource {
public:
    QString assetPathFor(const QString&, const QString&) const override { return {}; }
    QImage image(const QString&) const override { return {}; }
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
    const int seconds = qEnvironmentVariableIsSet("OV_BENCH_SECONDS") ? qEnvironmentVariableIntValue("OV_BENCH_SECONDS")
                                                                       : 10;
    for (auto _ : state) {
        test::GameSessionFixture server; // serves the location list over TLS
        test::InMemoryPreferenceStore preferences;
        test::FakeWebSocketConnector connector;
        GameClientServices services{Clock::system(), connector.connector(), server.http().baseUrl(),
                                    platformHttpClientFactory(Clock::system(), test::trustingSslConfiguration()),
                                    preferences};
        GameClient client([] {}, services, u"1.0.0"_s, test::GameSessionFixture::session(), std::nullopt);
        client.start();
        if (!bench::waitFor([&] { return connector.attemptCount() > 0 && connector.latest() && connector.latest()->hasListener(); })) {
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
        QWidget window;
        window.resize(1920, 1080);
        auto* view = new CanvasView(Clock::system(), &window);
        view->setGeometry(window.rect());
        NoImages images;
        HomePageFields fields;
        fields.client = &client;
        auto* page = new HomePage(fields, HomePageServices{Clock::system(), images, {}, &launcher});
        view->setContent(page);
        // The real chat pane stands in its slot; the stand-in list only where it does not.
        QWidget* slot = page->findChild<QWidget*>(u"chat-pane-outer-padding"_s);
        if (slot && !page->findChild<QWidget*>(u"chat-frame-surface"_s))
            slot->layout()->addWidget(new PaintedChatList(client));
        window.show();
        // The first expose repaints everything; it is not an event's doing.
        bench::waitFor([&] { return window.windowHandle() && window.windowHandle()->isExposed(); });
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

        meter->watched = view->viewport();
        meter->wholeArea = double(view->viewport()->width()) * view->viewport()->height();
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
            default: {
                Json payload = Json::object();
                payload["character"] = test::GameSessionFixture::characterJson(u"char-1"_s, u"player-1"_s, u"loc-1"_s,
                                                                                 10 + sent % 90);
                send(u"character.updated"_s, payload);
                break;
            }
            }
            ++sent;
        });
        feed.start(1000 / kEventsPerSecond);

        const double cpuBefore = bench::processCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        QTimer::singleShot(seconds * 1000, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
        const double cpu = bench::processCpuSeconds() - cpuBefore;
        const double elapsed = double(wall.nsecsElapsed()) / 1e9;
        feed.stop();
        meter->watched = nullptr;

        const double scale = view->placement().scale;
        state.counters["cpu_percent_of_one_core"] = 100.0 * cpu / elapsed;
        state.counters["frame_ms_p50"] = bench::percentile(meter->frameMs, 0.50);
        state.counters["frame_ms_p95"] = bench::percentile(meter->frameMs, 0.95);
        state.counters["frame_ms_max"] = bench::percentile(meter->frameMs, 1.0);
        state.counters["paint_ms_p95"] = bench::percentile(meter->paintMs, 0.95);
        state.counters["frames_drawn"] = double(meter->frameMs.size());
        state.counters["events_sent"] = sent;
        state.counters["canvas_px_repainted_per_event"] =
            sent > 0 ? meter->repaintedArea / (scale * scale) / double(sent) : 0;
        state.counters["whole_canvas_repaints"] = meter->wholeRepaints;
        state.SetIterationTime(elapsed);
        printAgainstGoals(npcScene ? "NPC scene" : statusDialog ? "status dialog" : "room", 100.0 * cpu / elapsed, bench::percentile(meter->frameMs, 0.95),
                          int(meter->frameMs.size()),
                          sent > 0 ? meter->repaintedArea / (scale * scale) / double(sent) : 0, meter->wholeRepaints);
        if (meter->wholeRepaints > 0) {
            state.SkipWithError("an event repainted the whole canvas");
            qApp->setProperty("ovBenchFailed", true);
        }
        view->setContent(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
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
    // Offscreen draws no frames; a display (a virtual one will do) does.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::PaintMeter application(argc, argv);
    applyAppTheme(application);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A failed goal fails the run.
    return application.property("ovBenchFailed").toBool() ? 1 : 0;
}
