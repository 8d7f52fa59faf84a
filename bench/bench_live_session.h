#pragma once

// What the UI benchmarks run in: a game client signed in over a fake
// WebSocket connection, fed server events as a session would be; the home
// page of that client in a 1920x1080 window through the canvas view (the
// canvas scaled by 1.5); a measured stretch of the event loop; and the
// benchmark program's main().
//
// The session and the window are built in bench_live_session.cpp, compiled
// once for all the benchmarks: the client, page and fixture headers they
// need were two thirds of each benchmark's compile.

#include "bench_frame_meter.h"

#include "core/json/json.h"
#include "features/game/presentation/game_image_source.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace ov {
class CanvasView;
class GameClient;
class HomePage;
class UrlLauncher;
} // namespace ov

namespace ov::test {
class HttpsTestServer;
} // namespace ov::test

namespace ov::bench {

// How long a measured stretch lasts: OV_BENCH_SECONDS, else 10 s.
int benchmarkSeconds();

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
    LiveSession();
    ~LiveSession();
    LiveSession(const LiveSession&) = delete;
    LiveSession& operator=(const LiveSession&) = delete;

    GameClient& client();

    // Waits for the connection, then sends "session.connected" with
    // `connected` (the fixture's usual payload when not given) and waits
    // until the client counts as connected. A run where either never comes
    // is skipped with the reason (false).
    bool connect(benchmark::State& state);
    bool connect(benchmark::State& state, const Json& connected);

    // One server event, as the server frames it, read at once.
    void send(const QString& type, const Json& payload, const Json& scope = Json::object());
    // The same in two steps: the frame the server writes, and the client
    // reading it (a benchmark times the reading alone).
    QString frame(const QString& type, const Json& payload, const Json& scope = Json::object());
    void receive(const QString& frame);

    // The REST server the client asks; a benchmark scripts its answers.
    test::HttpsTestServer& http();

private:
    struct Parts;
    std::unique_ptr<Parts> m;
};

// The home page of a client in a 1920x1080 window, through the canvas view
// as the client shows it. The page goes with the window.
class HomeWindow {
public:
    HomeWindow(GameClient& client, const GameImageSource& images, UrlLauncher* launcher = nullptr);
    ~HomeWindow();
    HomeWindow(const HomeWindow&) = delete;
    HomeWindow& operator=(const HomeWindow&) = delete;

    QWidget& window() { return m_window; }

    // Shows the window and waits until the screen has it.
    void show();

    // From here on the meter counts the view's paints as drawn frames; the
    // whole window is the view's size now.
    void watchWith(PaintMeter& meter) const;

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
MeasuredStretch runEventLoopFor(int seconds);

// The counters every UI benchmark reports of its drawn frames.
void countFrames(benchmark::State& state, const PaintMeter& meter);

// A missed goal that must fail the program, not only show in its output.
void failRun(benchmark::State& state, const char* why);

// The main() of a UI benchmark. Frames are drawn only where the window is
// on a screen (a virtual one will do); without one, offscreen, none are.
// A run that failRun() marked fails the program.
int runUiBenchmarks(int argc, char** argv);

} // namespace ov::bench
