// libFuzzer target over the session client's reading of the live connection:
// frames go through a GameClient over a fake connection, as the session
// tests drive one, so that frame decoding, the JSON parser, the event
// envelope, the route table and every event handler with the state it
// changes are reached together.
//
// An input is a run of frames separated by the byte 0x1E (no JSON text holds
// it unescaped); a frame that starts with 0x1F is handed over as a byte frame
// (its text still to be decoded), any other as a text frame. Every input
// starts from a new client with a session and a character, whose connection
// has just opened and sent its authentication (the seeds go on with the
// server's "session.connected").
//
// A handler may refuse an event only as the client does (the client's one
// message); anything that escapes, any crash and any sanitizer report is a
// finding. scripts/server_input_samples.py writes a seed per routed event type with
// every key its handler reads.

#include "features/game/application/game_client.h"
#include "support/fake_clock.h"
#include "support/fake_stores.h"
#include "support/fake_web_socket.h"
#include "support/game_session_fixture.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

constexpr char kFrameSeparator = '\x1e';
constexpr char kByteFrame = '\x1f';
// More frames than a reconnect or a battle sends at once; enough to build
// state and then break it.
constexpr int kMostFrames = 64;

// REST calls the client makes on its own (the location list after a
// connection) get no answer: this target is about the connection.
class SilentHttpClient final : public HttpClient {
public:
    Pending<HttpResponse> send(HttpRequest) override { return Promise<HttpResponse>().pending(); }
    std::unique_ptr<HttpTransfer> stream(HttpRequest, HttpStreamHandlers) override
    {
        return std::make_unique<HttpTransfer>();
    }
    void close() override {}
};

// Made anew for every input, so that an input's outcome is its own.
struct Harness {
    test::FakeClock clock;
    test::InMemoryPreferenceStore preferences;
    test::FakeWebSocketConnector connector{&clock};
};

[[noreturn]] void finding(const char* what)
{
    std::fprintf(stderr, "finding: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    auto harness = std::make_unique<Harness>();
    GameClientServices services{harness->clock, harness->connector.connector(), QUrl(u"https://fuzz.invalid/"_s),
                                [] { return std::unique_ptr<HttpClient>(std::make_unique<SilentHttpClient>()); },
                                harness->preferences};
    auto client = std::make_unique<GameClient>([] {}, std::move(services));
    // What start() would have set before it connects, without its REST call.
    test::GameClientProbe::accountSession(*client) = test::GameSessionFixture::session();
    test::GameClientProbe::character(*client) = test::GameSessionFixture::character();
    test::GameClientProbe::connectAgain(*client);
    QCoreApplication::processEvents();
    const std::shared_ptr<test::FakeWebSocketConnection> connection = harness->connector.latest();
    if (!connection)
        finding("the client opened no connection");
    try {
        std::size_t at = 0;
        for (int frames = 0; at <= input.size() && frames < kMostFrames; ++frames) {
            std::size_t end = input.find(kFrameSeparator, at);
            if (end == std::string_view::npos)
                end = input.size();
            const std::string_view frame = input.substr(at, end - at);
            if (!frame.empty() && frame.front() == kByteFrame)
                connection->receive(QByteArray(frame.data() + 1, static_cast<qsizetype>(frame.size() - 1)));
            else
                connection->receive(QString::fromUtf8(frame.data(), static_cast<qsizetype>(frame.size())));
            at = end + 1;
        }
        // What the frames set running: timers of the waits they started.
        QCoreApplication::processEvents();
        harness->clock.advance(std::chrono::seconds(61));
        QCoreApplication::processEvents();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "escaped: %s\n", error.what());
        finding("an exception escaped the client");
    }
    client.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    return 0;
}
