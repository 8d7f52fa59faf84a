/*
 * Drives a real game client and its home page against fixtures, then times what they do.
 * LiveSession takes the socket from the connector once the client listens, and every later event
 * goes through frame() and receive() into that socket, so connect() comes before either sending
 * call. HomeWindow puts the page on a canvas view whose viewport the PaintMeter watches. That
 * meter is also the application object made in runUiBenchmarks(), which is how failRun() and the
 * benchmarks reach it through qApp.
 */
#include "bench_live_session.h"

#include "core/presentation/app_theme.h"
#include "core/presentation/canvas_view.h"
#include "features/game/application/game_client.h"
#include "features/home/presentation/home_page.h"
#include "support/fake_stores.h"
#include "support/fake_web_socket.h"
#include "support/game_session_fixture.h"
#include "support/test_certificates.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWindow>

namespace ov::bench {

int benchmarkSeconds()
{
    return qEnvironmentVariableIsSet("OV_BENCH_SECONDS") ? qEnvironmentVariableIntValue("OV_BENCH_SECONDS") : 10;
}

struct LiveSession::Parts {
    // Members are built in the order declared below, so the server, preferences and connector
    // exist before the services that use them, and the client comes after all four. Keep that
    // order when adding a member.
    Parts()
        : services{Clock::system(), connector.connector(), server.http().baseUrl(),
                   platformHttpClientFactory(Clock::system(), test::trustingSslConfiguration()), preferences},
          client([] {}, services, QStringLiteral("1.0.0"), test::GameSessionFixture::session(), std::nullopt)
    {
    }

    test::GameSessionFixture server;
    test::InMemoryPreferenceStore preferences;
    test::FakeWebSocketConnector connector;
    GameClientServices services;
    GameClient client;
    decltype(connector.latest()) socket;
    int eventId = 0;
};

LiveSession::LiveSession() : m(std::make_unique<Parts>())
{
    m->client.start();
}

LiveSession::~LiveSession() = default;

GameClient& LiveSession::client()
{
    return m->client;
}

test::HttpsTestServer& LiveSession::http()
{
    return m->server.http();
}

bool LiveSession::connect(benchmark::State& state)
{
    return connect(state, test::GameSessionFixture::connectedPayload());
}

bool LiveSession::connect(benchmark::State& state, const Json& connected)
{
    // A socket alone is not enough: the listener must be attached too, so that the first frame has
    // a reader.
    if (!waitFor([&] { return m->connector.latest() && m->connector.latest()->hasListener(); })) {
        state.SkipWithError("the client did not connect");
        return false;
    }
    m->socket = m->connector.latest();
    send(QStringLiteral("session.connected"), connected);
    if (!waitFor([&] { return m->client.connectionStatus() == ConnectionStatus::connected; })) {
        state.SkipWithError("the session was not confirmed");
        return false;
    }
    return true;
}

void LiveSession::send(const QString& type, const Json& payload, const Json& scope)
{
    receive(frame(type, payload, scope));
}

QString LiveSession::frame(const QString& type, const Json& payload, const Json& scope)
{
    // The counter rises before use, giving "ev-1", "ev-2" and so on; a frame made ahead of time
    // takes its number when made, not when received.
    return test::GameSessionFixture::eventText(type, payload, scope,
                                               QStringLiteral("ev-") + QString::number(++m->eventId), Instant::now());
}

void LiveSession::receive(const QString& frame)
{
    m->socket->receive(frame);
}

HomeWindow::HomeWindow(GameClient& client, const GameImageSource& images, UrlLauncher* launcher)
{
    m_window.resize(1920, 1080);
    view = new CanvasView(Clock::system(), &m_window);
    view->setGeometry(m_window.rect());
    HomePageFields fields;
    // The page gets the client's address, so the client must outlive this window.
    fields.client = &client;
    page = new HomePage(fields, HomePageServices{Clock::system(), images, {}, launcher});
    view->setContent(page);
}

HomeWindow::~HomeWindow()
{
    view->setContent(nullptr);
    // Carries out pending deleteLater() calls now, without waiting for an event loop to run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void HomeWindow::show()
{
    m_window.show();
    waitFor([&] { return m_window.windowHandle() && m_window.windowHandle()->isExposed(); });
}

void HomeWindow::watchWith(PaintMeter& meter) const
{
    meter.watched = view->viewport();
    // Taken once, so call this after the view has its final size.
    meter.wholeArea = double(view->viewport()->width()) * view->viewport()->height();
}

MeasuredStretch runEventLoopFor(int seconds)
{
    const double cpuBefore = processCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    MeasuredStretch stretch;
    stretch.seconds = double(wall.nsecsElapsed()) / 1e9;
    // Divides by the measured time, as the quit may come late: 3 s of CPU over 10 s gives 30, and
    // several busy threads can pass 100.
    stretch.cpuPercent = 100.0 * (processCpuSeconds() - cpuBefore) / stretch.seconds;
    return stretch;
}

void countFrames(benchmark::State& state, const PaintMeter& meter)
{
    state.counters["frame_ms_p50"] = percentile(meter.frameMs, 0.50);
    state.counters["frame_ms_p95"] = percentile(meter.frameMs, 0.95);
    state.counters["frame_ms_max"] = percentile(meter.frameMs, 1.0);
    state.counters["frames_drawn"] = double(meter.frameMs.size());
}

void failRun(benchmark::State& state, const char* why)
{
    // This does not leave the benchmark function; the caller must return itself.
    state.SkipWithError(why);
    qApp->setProperty("ovBenchFailed", true);
}

int runUiBenchmarks(int argc, char** argv)
{
    // Must precede the application object, which picks its platform when constructed.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    PaintMeter application(argc, argv);
    applyAppTheme(application);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return application.property("ovBenchFailed").toBool() ? 1 : 0;
}

} // namespace ov::bench
