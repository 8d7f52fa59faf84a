// Events arrive in bursts (a busy room, a battle with many players), all on
// the UI thread. This replays a recorded burst through the whole path a
// server frame takes: the fake connection hands the text frame to the
// client, which parses it, reads the event, routes it to its handler and
// notifies one listener. Goal: at least 50,000 events/s on one core.
#include "features/game/application/game_client.h"
#include "support/fake_web_socket.h"
#include "support/game_session_fixture.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTest>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using ov::GameClient;
using ov::Json;
using ov::WebSocketFrame;
namespace test = ov::test;

QList<WebSocketFrame> readBurst()
{
    QList<WebSocketFrame> frames;
    QFile file(QStringLiteral(OV_EVENT_BURST_FILE));
    if (!file.open(QIODevice::ReadOnly))
        return frames;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (!line.isEmpty())
            frames.append(QString::fromUtf8(line));
    }
    return frames;
}

// A connected client in the battle room "arena" of loc-1, where the burst
// takes place, on a fake connection the benchmark feeds.
struct Session {
    test::GameSessionFixture fixture;
    test::FakeWebSocketConnector connector{&fixture.clock()};
    std::unique_ptr<GameClient> client;
    std::shared_ptr<test::FakeWebSocketConnection> connection;
    std::int64_t notifications = 0;

    bool enter()
    {
        test::GameSessionFixture::ClientSetup setup;
        setup.connector = connector.connector();
        client = fixture.makeClient(setup);
        QObject::connect(client.get(), &GameClient::changed, [this] { ++notifications; });
        client->start();
        if (!QTest::qWaitFor([this] { return connector.attemptCount() > 0; }, 10'000))
            return false;
        test::GameSessionFixture::drainEvents();
        connection = connector.connection(0);
        if (!connection)
            return false;
        receive(u"session.connected"_s, test::GameSessionFixture::connectedPayload(), Json::object());
        Json location = Json::object({{"id", "loc-1"}, {"name", "始まりの町"}, {"description", ""}});
        receive(u"location.state"_s, Json::object({{"location", location}}),
                Json::object({{"type", "location"}, {"location_id", "loc-1"}}));
        Json room = Json::object({{"id", "arena"},
                                  {"location_id", "loc-1"},
                                  {"target_id", "t-arena"},
                                  {"name", "闘技場"},
                                  {"activity_type", "battle"}});
        receive(u"sublocation.state"_s, Json::object({{"sub_location", room}}),
                Json::object({{"type", "sublocation"}, {"location_id", "loc-1"}, {"sub_location_id", "arena"}}));
        return client->connectionStatus() == ov::ConnectionStatus::connected && client->subLocation();
    }

    void receive(const QString& type, const Json& payload, const Json& scope)
    {
        connection->receive(test::GameSessionFixture::eventText(type, payload, scope, u"prelude"_s,
                                                                fixture.clock().now()));
    }
};

void routeBurst(benchmark::State& state)
{
    const QList<WebSocketFrame> frames = readBurst();
    if (frames.size() < 10'000) {
        state.SkipWithError("the recorded burst is missing or too short");
        return;
    }
    Session session;
    if (!session.enter()) {
        state.SkipWithError("the client did not reach the arena");
        return;
    }
    const std::int64_t before = session.notifications;
    for (auto _ : state) {
        for (const WebSocketFrame& frame : frames)
            session.connection->receive(frame);
    }
    const auto events = static_cast<double>(state.iterations()) * static_cast<double>(frames.size());
    state.counters["events/s"] = benchmark::Counter(events, benchmark::Counter::kIsRate);
    state.counters["frames"] = static_cast<double>(frames.size());
    // Every event must have reached the listener, or the path was cut short.
    if (static_cast<double>(session.notifications - before) != events)
        state.SkipWithError("an event did not reach the listener");
}

} // namespace

BENCHMARK(routeBurst)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
