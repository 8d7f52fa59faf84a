#pragma once

// What the UI benchmarks run in: a game client signed in over a fake
// WebSocket connection, fed server events as a session would be; the home
// page of that client in a 1920x1080 window through the canvas view (the
// canvas scaled by 1.5); a measured stretch of the event loop; and the
// benchmark program's main().

#include "bench_frame_meter.h"

#include "core/presentation/app_theme.h"
#include "core/presentation/canvas_view.h"
#include "features/game/application/game_client.h"
#include "features/game/presentation/game_image_source.h"
#include "features/home/presentation/home_page.h"
#include "support/fake_stores.h"
#include "support/fake_web_socket.h"
#include "support/game_session_fixture.h"
#include "support/test_certificates.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <benchmark/benchmark.h>

namespace ov::bench {

// How long a measured stretch lasts: OV_BENCH_SECONDS, else 10 s.
inline int benchmarkSeconds()
{
    return qEnvironmentVariableIsSet("OV_BENCH_SECONDS") ? qEnvironmentVariableIntValue("OV_BENCH_SECONDS") : 10;
}

// Pictures of none: the page draws what it draws without them.
class NoImages final : public GameImageSource {
public:
    QString assetPathFor(const QString&, const QString&) const override { return {}; }
    QImage image(const QString&) const override { return {}; }
};

// A client of the test session, started at once; the fixture serves the
// location list over TLS and the connection is a fake one, fed by send().
class LiveSession {
public:
    LiveSession()
        : m_services{Clock::system(), m_connector.connector(), m_server.http().baseUrl(),
                     platformHttpClientFactory(Clock::system(), test::trustingSslConfiguration()), m_preferences},
          m_client([] {}, m_services, QStringLiteral("1.0.0"), test::GameSessionFixture::session(), std::nullopt)
    {
        m_client.start();
    }
    LiveSession(const LiveSession&) = delete;
    LiveSession& operator=(const LiveSession&) = delete;

    GameClient& client() { return m_client; }

    // Waits for the connection, then sends "session.connected" with
    // `connected` and waits until the client counts as connected. A run
    // where either never comes is skipped with the reason (false).
    bool connect(benchmark::State& state, const Json& connected = test::GameSessionFixture::connectedPayload())
    {
        if (!waitFor([&] { return m_connector.latest() && m_connector.latest()->hasListener(); })) {
            state.SkipWithError("the client did not connect");
            return false;
        }
        m_socket = m_connector.latest();
        send(QStringLiteral("session.connected"), connected);
        if (!waitFor([&] { return m_client.connectionStatus() == ConnectionStatus::connected; })) {
            state.SkipWithError("the session was not confirmed");
            return false;
        }
        return true;
    }

    // One server event, as the server frames it, read at once.
    void send(const QString& type, const Json& payload, const Json& scope = Json::object())
    {
        m_socket->receive(test::GameSessionFixture::eventText(
            type, payload, scope, QStringLiteral("ev-") + QString::number(++m_eventId), Instant::now()));
    }

private:
    test::GameSessionFixture m_server;
    test::InMemoryPreferenceStore m_preferences;
    test::FakeWebSocketConnector m_connector;
    GameClientServices m_services;
    GameClient m_client;
    decltype(m_connector.latest()) m_socket;
    int m_eventId = 0;
};

// The home page of a client in a 1920x1080 window, through the canvas view
// as the client shows it. The page goes with the window.
class HomeWindow {
public:
    HomeWindow(GameClient& client, const GameImageSource& images, UrlLauncher* launcher = nullptr)
    {
        m_window.resize(1920, 1080);
        view = new CanvasView(Clock::system(), &m_window);
        view->setGeometry(m_window.rect());
        HomePageFields fields;
        fields.client = &client;
        page = new HomePage(fields, HomePageServices{Clock::system(), images, {}, launcher});
        view->setContent(page);
    }
    ~HomeWindow()
    {
        view->setContent(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    HomeWindow(const HomeWindow&) = delete;
    HomeWindow& operator=(const HomeWindow&) = delete;

    QWidget& window() { return m_window; }

    // Shows the window and waits until the screen has it.
    void show()
    {
        m_window.show();
        waitFor([&] { return m_window.windowHandle() && m_window.windowHandle()->isExposed(); });
    }

    // From here on the meter counts the view's paints as drawn frames; the
    // whole window is the view's size now.
    void watchWith(PaintMeter& meter) const
    {
        meter.watched = view->viewport();
        meter.wholeArea = double(view->viewport()->width()) * view->viewport()->height();
    }

    CanvasView* view = nullptr;
    HomePage* page = nullptr;

private:
    QWidget m_window;
};

struct MeasuredStretch {
    double cpuPercent = 0; // of one core
    double seconds = 0; // of the wall clock
};

// Runs the event loop for `seconds` and measures the process's CPU meanwhile.
inline MeasuredStretch runEventLoopFor(int seconds)
{
    const double cpuBefore = processCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    MeasuredStretch stretch;
    stretch.seconds = double(wall.nsecsElapsed()) / 1e9;
    stretch.cpuPercent = 100.0 * (processCpuSeconds() - cpuBefore) / stretch.seconds;
    return stretch;
}

// The counters every UI benchmark reports of its drawn frames.
inline void countFrames(benchmark::State& state, const PaintMeter& meter)
{
    state.counters["frame_ms_p50"] = percentile(meter.frameMs, 0.50);
    state.counters["frame_ms_p95"] = percentile(meter.frameMs, 0.95);
    state.counters["frame_ms_max"] = percentile(meter.frameMs, 1.0);
    state.counters["frames_drawn"] = double(meter.frameMs.size());
}

// A missed goal that must fail the program, not only show in its output.
inline void failRun(benchmark::State& state, const char* why)
{
    state.SkipWithError(why);
    qApp->setProperty("ovBenchFailed", true);
}

// The main() of a UI benchmark. Frames are drawn only where the window is
// on a screen (a virtual one will do); without one, offscreen, none are.
// A run that failRun() marked fails the program.
inline int runUiBenchmarks(int argc, char** argv)
{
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
