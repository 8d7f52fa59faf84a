// Events arrive in bursts (a busy room, a battle with many players), all on
// the UI thread. This replays a recorded burst through the whole path a
// server frame takes: the fake connection hands the text frame to the
// client, which parses it, reads the event, routes it to its handler and
// notifies one listener.
//
// In the same run and over the same burst, taking turns with the routing,
// it measures what the JSON library's general-purpose parser alone takes to
// read the frames, and prints the two side by side. Goal: routing at least
// three times the frames/s of that parser. simdjson's own parse, which the
// client builds on, is printed beside them as the ceiling.
#include "features/game/application/game_client.h"
#include "support/fake_web_socket.h"
#include "support/game_session_fixture.h"

#include "bench_event_routing_parsers.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTest>

#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using ov::GameClient;
using ov::Json;
using ov::WebSocketFrame;
namespace test = ov::test;

constexpr double kRatioGoal = 3.0;

// Where a frame carries what makes it news in a later pass (see the
// burst's generator): its chat message id's pass field and its year.
struct PassFields {
    qsizetype passAt = -1;
    qsizetype yearAt = -1;
};

constexpr int kPassDigits = 6;
constexpr int kFirstYear = 2026;

struct Burst {
    QList<QString> frames;
    std::vector<PassFields> fields;
    std::vector<std::string> utf8;

    bool load()
    {
        QFile file(QStringLiteral(OV_EVENT_BURST_FILE));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QString passField = u"-"_s + QString(kPassDigits, u'0') + u"\""_s;
        const QString timeKey = u"\"occurred_at\":\""_s;
        while (!file.atEnd()) {
            const QByteArray line = file.readLine().trimmed();
            if (line.isEmpty())
                continue;
            frames.append(QString::fromUtf8(line));
            utf8.emplace_back(line.constData(), static_cast<std::size_t>(line.size()));
            const QString& frame = frames.constLast();
            PassFields at;
            if (const qsizetype found = frame.indexOf(passField); found >= 0)
                at.passAt = found + 1;
            // The envelope's own time comes before its payload.
            if (const qsizetype found = frame.indexOf(timeKey); found >= 0)
                at.yearAt = found + timeKey.size();
            fields.push_back(at);
        }
        return frames.size() >= 10'000;
    }

    // Pass 0 is the burst as written; every later one has new message ids
    // and happens a year after the one before, so no chat line is a repeat
    // or older than the history it joins.
    void stamp(int pass)
    {
        const QString passText = u"%1"_s.arg(pass, kPassDigits, 10, QChar(u'0'));
        const QString yearText = QString::number(kFirstYear + pass);
        for (qsizetype i = 0; i < frames.size(); ++i) {
            const PassFields& at = fields[static_cast<std::size_t>(i)];
            QString& frame = frames[i];
            if (at.passAt >= 0)
                frame.replace(at.passAt, kPassDigits, passText);
            if (at.yearAt >= 0)
                frame.replace(at.yearAt, 4, yearText);
        }
    }
};

Burst& burst()
{
    static Burst loaded;
    static const bool ok = loaded.load();
    static_cast<void>(ok);
    return loaded;
}

} // namespace

const std::vector<std::string>& burstTexts()
{
    return burst().utf8;
}

namespace {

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

// The time this thread ran: the two measurements take turns, and a
// machine shared with other work puts either aside alike.
double threadSeconds()
{
    timespec cpuTime{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuTime);
    return static_cast<double>(cpuTime.tv_sec) + static_cast<double>(cpuTime.tv_nsec) * 1e-9;
}

// Each iteration routes the burst once and then has the JSON library's own
// parser read the UTF-8 text of the same frames, so that both rates come
// from the same stretch of the run.
void routeBurst(benchmark::State& state)
{
    Burst& frames = burst();
    if (frames.frames.size() < 10'000) {
        state.SkipWithError("the recorded burst is missing or too short");
        return;
    }
    Session session;
    if (!session.enter()) {
        state.SkipWithError("the client did not reach the arena");
        return;
    }
    const std::int64_t before = session.notifications;
    double routing = 0;
    double reference = 0;
    int pass = 0;
    for (auto _ : state) {
        state.PauseTiming();
        frames.stamp(pass++);
        state.ResumeTiming();
        const double start = threadSeconds();
        for (const QString& frame : std::as_const(frames.frames))
            session.connection->receive(WebSocketFrame(frame));
        const double routed = threadSeconds();
        parseWithJsonLibrary(frames.utf8);
        reference += threadSeconds() - routed;
        routing += routed - start;
    }
    frames.stamp(0);
    const auto events = static_cast<double>(state.iterations()) * static_cast<double>(frames.frames.size());
    state.counters["events/s"] = events / routing;
    state.counters["reference frames/s"] = events / reference;
    state.counters["frames"] = static_cast<double>(frames.frames.size());
    // Every event must have reached the listener, or the path was cut short;
    // and the chat lines must have been filed, not dropped.
    if (static_cast<double>(session.notifications - before) != events)
        state.SkipWithError("an event did not reach the listener");
    else if (session.client->chatMessages().size() < 100 || session.client->directChats().isEmpty()
             || session.client->lastError() == u"イベントを読み込めませんでした"_s)
        state.SkipWithError("chat lines were dropped, or an event did not read");
}

// Keeps every counter the benchmarks report, for the comparison at the end.
class CounterReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& reports) override
    {
        for (const Run& run : reports) {
            if (run.error_occurred)
                continue;
            for (const auto& [name, counter] : run.counters)
                values[run.run_name.function_name + " " + name] = counter.value;
        }
        ConsoleReporter::ReportRuns(reports);
    }

    double value(const std::string& name) const
    {
        const auto found = values.find(name);
        return found == values.end() ? 0.0 : found->second;
    }

    std::map<std::string, double> values;
};

} // namespace

BENCHMARK(routeBurst)->Unit(benchmark::kMillisecond)->MinTime(4.0);

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    CounterReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double routed = reporter.value("routeBurst events/s");
    const double reference = reporter.value("routeBurst reference frames/s");
    const double ceiling = reporter.value("simdjsonParse frames/s");
    if (routed <= 0 || reference <= 0) {
        std::printf("routing or the reference parse did not run: no comparison\n");
        return 1;
    }
    const double ratio = routed / reference;
    const bool met = ratio >= kRatioGoal;
    std::printf("routed events/s %.0f   nlohmann::json::parse frames/s %.0f   ratio %.2f (goal at least %.0f) %s\n",
                routed, reference, ratio, kRatioGoal, met ? "ok" : "MISSED");
    std::printf("simdjson parse-only frames/s %.0f (the ceiling)\n", ceiling);
    return met ? 0 : 1;
}
