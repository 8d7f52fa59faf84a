// Cold start to the title's ready state (login enabled), as the player meets
// it. Each run is a new process: the driver below spawns itself in child mode,
// which makes the QApplication and a top-level window as the runner does and
// starts the application on it, pointed at this process's local HTTPS server
// and a temporary per-user folder. The child reports when login is enabled
// and how late a 0 ms repeating timer ever fired (the longest stall of the UI
// loop). The splash holds the title back a fixed 2,700 ms; the rest is what
// the client itself costs.
//
//   bench_startup                      warm and cold runs, summary
//   bench_startup --show PICTURE.png   one run on a real window (e.g. under
//                                      xvfb-run), saving a capture of the title
#include "app/app_environment.h"
#include "app/app_main.h"
#include "app/ostrell_velmora_app_state.h"
#include "app/title_image_button.h"
#include "app/title_page.h"
#include "core/assets/asset_distribution_manager.h"
#include "core/assets/asset_mapping_catalog.h"
#include "core/assets/shipped_assets.h"
#include "core/assets/sha256_digest.h"
#include "core/json/json.h"
#include "core/platform/audio_player.h"
#include "core/platform/clock.h"
#include "core/platform/path_provider.h"
#include "core/platform/preference_store.h"
#include "core/platform/wake_lock.h"
#include "core/platform/window_channel.h"
#include "core/presentation/qt_window_manager.h"
#include "support/fake_audio.h"
#include "support/fake_stores.h"
#include "support/fake_url_launcher.h"
#include "support/https_test_server.h"
#include "support/temporary_paths.h"
#include "support/test_certificates.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Both figures shape the mirror in serveFiles: 104,857,600 bytes over 500 files is 209,715 bytes
// each, the fraction being dropped.
constexpr int kFileCount = 500;
constexpr qint64 kMirrorBytes = 100LL * 1024 * 1024;
constexpr int kWarmRuns = 7;
constexpr int kColdRuns = 3;
// Only printSeries uses this, to take the hold off each total. It has to follow the hold the
// client really makes, or every "rest" figure shifts by the difference.
constexpr double kSplashMs = 2'700;

using FolderPaths = ov::test::TemporaryPaths;

// The given authorities replace the default list, so only servers signed by them are accepted, and
// verification stays on. The file must hold the PEM text that Driver's constructor writes.
QSslConfiguration trusting(const QString& caFile)
{
    QFile file(caFile);
    file.open(QIODevice::ReadOnly);
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setCaCertificates(QSslCertificate::fromData(file.readAll()));
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    return configuration;
}

// ---- child: one start of the client ------------------------------------

int runChild(QApplication& application, const QUrl& server, const QString& caFile, const QString& userFolder,
             const QString& picture)
{
    // The window, the channel and the timers below are locals that the running client and the
    // lambdas refer to. They stay valid because exec() at the end returns only when the
    // application quits.
    QWidget window;
    window.setWindowTitle(u"OSTRELL VELMORA"_s);
    window.resize(1280, 720);
    ov::InProcessWindowChannel channel;
    // Answers the two size calls from the plain widget, with width and height as a list of
    // doubles. Any other method raises notImplemented, so a client that starts to depend on a
    // further call needs a branch here.
    channel.setHandler([&window](const QString& method, const QVariant& arguments) -> QVariant {
        if (method == u"getClientAreaSize"_s)
            return QVariantList{double(window.width()), double(window.height())};
        if (method == u"setClientAreaSize"_s) {
            const QVariantList size = arguments.toList();
            window.resize(int(size.value(0).toDouble()), int(size.value(1).toDouble()));
            return {};
        }
        throw ov::WindowChannelException(ov::WindowChannelException::Kind::notImplemented, method, {});
    });

    ov::AppEnvironment env;
    // The order of these assignments matters: the HTTP factory dereferences the clock, and the
    // asset manager further down takes the paths, the factory and the clock, so each must be set
    // before it is used.
    env.clock = &ov::Clock::system();
    env.httpClients = ov::platformHttpClientFactory(*env.clock, trusting(caFile));
    env.apiBase = server;
    env.secureTransportConfigured = true;
    // Equal to the minimum_version that serveFiles answers with. Raising that minimum alone would
    // leave this client below it.
    env.loadClientVersion = [] { return u"1.0.0"_s; };
    env.shippedAssetsFolder = QDir(ov::shippedAssetsDirectory()).filePath(u"assets"_s);
    env.loadAssetMappings = &ov::AssetMappingCatalog::load;
    env.paths = std::make_shared<FolderPaths>(userFolder);
    env.assets = std::make_shared<ov::AssetDistributionManager>(*env.paths, env.httpClients, *env.clock);
    // Lies directly in the user folder, outside the subfolder emptyTheMirror deletes, so
    // preferences carry over from run to run, cold ones included.
    env.preferences = std::make_shared<ov::JsonFilePreferenceStore>(userFolder + u"/preferences.json"_s);
    // Held in memory, so every child starts without anything an earlier run stored.
    env.secureStore = std::make_shared<ov::test::InMemorySecureStore>();
    env.urlLauncher = std::make_shared<ov::test::RecordingUrlLauncher>();
    env.windowManager = std::make_shared<ov::QtWindowManager>(&window);
    env.channel = &channel;
    // No sound device is assumed: the players record instead of playing.
    env.audio = std::make_shared<ov::test::FakeAudioPlayerFactory>();
    env.wakeLock = std::make_shared<ov::DesktopWakeLock>();
    env.lifecycleAtStart = ov::AppLifecycleState::resumed;

    // The loop's lateness: a 0 ms timer should fire on every turn.
    QElapsedTimer sinceLast;
    qint64 longestStallMs = 0;
    QTimer stallWatch;
    stallWatch.setTimerType(Qt::PreciseTimer);
    QElapsedTimer sinceStart;
    sinceStart.start();
    const bool trace = qEnvironmentVariableIsSet("BENCH_STARTUP_TRACE");
    QObject::connect(&stallWatch, &QTimer::timeout, [&] {
        // restart() returns the time since the last firing and begins the next gap at once, so no
        // time falls between two measurements.
        const qint64 stall = sinceLast.restart();
        // Traces go to stderr, which the driver forwards; stdout is kept for the READY line it
        // parses.
        if (trace && stall > 50)
            std::fprintf(stderr, "stall %lld ms ending at %lld ms\n", static_cast<long long>(stall),
                         static_cast<long long>(sinceStart.elapsed()));
        longestStallMs = std::max(longestStallMs, stall);
    });
    // Started before appMain, so work done there before the event loop turns counts in the first
    // gap. The creation of the QApplication comes earlier and shows only in the total.
    sinceLast.start();
    stallWatch.start(0);

    ov::AppRun* run = ov::appMain(std::move(env), &window);
    // Readiness is polled every 2 ms, which is about how late the report can be on an idle loop.
    // The polling itself runs on the loop being measured.
    QTimer poll;
    bool reported = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        ov::OstrellVelmoraAppState* state = run->state();
        // The poll goes on firing after the report, during the wait for a picture for instance, so
        // the flag keeps READY from being printed twice. The state may still be null on early
        // ticks.
        if (reported || !state || state->stage() != ov::AppStage::title || !state->assetsReady())
            return;
        auto* page = qobject_cast<ov::TitlePage*>(state->stageSwitcher()->currentPage());
        ov::TitleImageButton* login = nullptr;
        // More than one button can bear this name, so only one not hidden within the page counts.
        // Without a title page the list is empty, login stays null and the next tick tries again.
        for (auto* button : page ? page->findChildren<ov::TitleImageButton*>(u"title-button-ログイン"_s)
                                 : QList<ov::TitleImageButton*>()) {
            if (button->isVisibleTo(page))
                login = button;
        }
        if (!login || !login->isEnabled())
            return;
        reported = true;
        // Driver::runOnce reads this line as the stall and then the platform, separated by single
        // spaces. A change of format has to be made in both places.
        std::printf("READY %lld %s\n", static_cast<long long>(longestStallMs),
                    qPrintable(QGuiApplication::platformName()));
        // Stdout is a pipe here and would be buffered. Without the flush the line would reach the
        // driver only as the process ends, and the total would include the shutdown.
        std::fflush(stdout);
        if (picture.isEmpty()) {
            application.quit();
            return;
        }
        // Let the title finish its fades, then capture the real window.
        QTimer::singleShot(1'500, &application, [&] {
            QScreen* screen = window.windowHandle()->screen();
            screen->grabWindow(window.winId()).save(picture);
            application.quit();
        });
    });
    poll.start(2);
    return application.exec();
}

// ---- driver: the server, the mirror and the runs ------------------------

struct RunFigures {
    // Measured by the driver, from just before the process is started until its READY line is
    // read, so process creation and library loading are included. The stall below is the child's
    // own figure.
    double totalMs = 0;
    double stallMs = 0;
    QString platform;
};

// Owns what all runs share: the temporary folder with the certificate and user data, and the
// server the children talk to. It must live until the last child has ended.
class Driver {
public:
    Driver() : m_server(ov::Clock::system())
    {
        // The child is another process and can get the authority only through a file. The QFile
        // closes when the constructor returns, so the text is on disk before a child can be
        // started.
        QFile ca(m_folder.filePath(u"ca.pem"_s));
        ca.open(QIODevice::WriteOnly);
        ca.write(ov::test::testCertificates().authority.toPem());
        m_caFile = ca.fileName();
        m_userFolder = m_folder.filePath(u"user"_s);
        QDir().mkpath(m_userFolder);
        serveFiles();
    }

    // Fills the mirror as a finished sync leaves it: every file verified and
    // a fresh digest.
    bool warmTheMirror()
    {
        // Syncs in the driver's own process but into the same user folder the children receive, so
        // the next child finds the files already there.
        FolderPaths paths(m_userFolder);
        ov::AssetDistributionManager manager(
            paths, ov::platformHttpClientFactory(ov::Clock::system(), ov::test::trustingSslConfiguration()),
            ov::Clock::system());
        bool done = false;
        bool ok = false;
        // As the receiver, this object makes the continuation run on this thread, through the
        // events processed below. The locals it writes to stay alive because the loop leaves only
        // after done is set.
        QObject context;
        manager.sync(manifestUrl()).then(&context, [&](ov::Result<void> result) {
            done = true;
            ok = result.hasValue();
        });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return ok;
    }

    // Removing a folder that does not exist succeeds, so the first cold run needs no special case.
    // The name must match the folder the mirror is kept in, or the cold runs would start warm.
    void emptyTheMirror() { QDir(m_userFolder + u"/ostrellvelmora"_s).removeRecursively(); }

    std::optional<RunFigures> runOnce(const QString& program, const QString& picture = {})
    {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // main reads these by position: server, certificate and user folder are its arguments 2 to
        // 4. With a picture, the option is number 5 and its path number 6, seven entries counting
        // the program.
        QStringList arguments{u"--child"_s, m_server.baseUrl().toString(), m_caFile, m_userFolder};
        if (!picture.isEmpty())
            arguments << u"--picture"_s << picture;
        std::optional<RunFigures> figures;
        QElapsedTimer clock;
        QObject::connect(&child, &QProcess::readyReadStandardOutput, [&] {
            // Output can arrive in pieces; an unfinished line stays buffered until the rest of it
            // comes.
            while (child.canReadLine()) {
                const QByteArray line = child.readLine().trimmed();
                if (line.startsWith("READY ") && !figures) {
                    // Skips the six characters of "READY ", so "READY 34 xcb" gives 34 and xcb.
                    // Only the first such line sets the figures.
                    const QList<QByteArray> fields = line.mid(6).split(' ');
                    figures = RunFigures{double(clock.nsecsElapsed()) / 1e6, fields.value(0).toDouble(),
                                         QString::fromLatin1(fields.value(1))};
                }
            }
        });
        bool finished = false;
        QObject::connect(&child, &QProcess::finished, [&] { finished = true; });
        // Starts ahead of the child, so the cost of launching it counts as part of the cold start.
        clock.start();
        child.start(program, arguments);
        // The signals above are delivered only while events are processed. A child still running
        // after 120 seconds is killed, but figures it had already reported are returned; with no
        // report the result is empty.
        while (!finished && clock.elapsed() < 120'000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (!finished) {
            child.kill();
            child.waitForFinished(5'000);
        }
        return figures;
    }

private:
    QUrl manifestUrl() const { return m_server.baseUrl().resolved(QUrl(u"/manifest.json"_s)); }

    void serveFiles()
    {
        // The fixed seed gives the same sequence of words whenever the driver runs.
        std::mt19937_64 random(20261214);
        ov::Json files = ov::Json::array();
        const qint64 size = kMirrorBytes / kFileCount;
        for (int i = 0; i < kFileCount; ++i) {
            QByteArray content(size, Qt::Uninitialized);
            auto* words = reinterpret_cast<std::uint64_t*>(content.data());
            // The generator yields 64 bits a step, so the buffer is filled by words of eight
            // bytes.
            for (qint64 w = 0; w < size / 8; ++w)
                words[w] = random();
            // The number is padded to three digits, so 7 becomes file-007.bin.
            const QString path = u"images/bench/file-%1.bin"_s.arg(i, 3, 10, QChar(u'0'));
            // Digest and length are taken from the very buffer that is served, so a downloaded
            // file matches its manifest entry.
            files.push_back(ov::Json{{"path", path.toStdString()},
                                     {"sha256", ov::sha256Hex(content).toStdString()},
                                     {"bytes", content.size()},
                                     {"required", true}});
            m_server.answer("GET", "/files/" + path.toUtf8(),
                            ov::test::ScriptedAnswer::withContentType(200, "application/octet-stream", content));
        }
        // The base ends in a slash and the paths do not begin with one; joined, they give the
        // addresses answered above.
        const ov::Json manifest{{"base_url", m_server.baseUrl().resolved(QUrl(u"/files/"_s)).toString().toStdString()},
                                {"files", files}};
        m_server.answer("GET", "/manifest.json", ov::test::ScriptedAnswer::json(200, ov::json::serialize(manifest)));
        // Leads the child to the same manifest that warmTheMirror syncs from.
        const ov::Json version{{"minimum_version", "1.0.0"}, {"asset_manifest_url", manifestUrl().toString().toStdString()}};
        m_server.answer("GET", "/api/v1/client-version", ov::test::ScriptedAnswer::json(200, ov::json::serialize(version)));
    }

    QTemporaryDir m_folder;
    ov::test::HttpsTestServer m_server;
    QString m_caFile;
    QString m_userFolder;
};

// Takes a copy, so the caller's order survives the sort. An even count averages the middle two: 1,
// 2, 3 and 10 give 2.5. The list must not be empty.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Needs at least one run, which main checks beforehand. The rest is the total less a constant, so
// a total of 3,400 ms leaves 700 ms, and both medians come from the same run.
void printSeries(const char* name, const std::vector<RunFigures>& runs)
{
    std::vector<double> totals;
    std::vector<double> rests;
    std::vector<double> stalls;
    for (const RunFigures& run : runs) {
        totals.push_back(run.totalMs);
        rests.push_back(run.totalMs - kSplashMs);
        stalls.push_back(run.stallMs);
    }
    std::printf("%s (%zu runs): total median %.0f ms, worst %.0f ms; splash hold %.0f ms; "
                "rest median %.0f ms, worst %.0f ms; longest UI stall median %.0f ms, worst %.0f ms\n",
                name, runs.size(), median(totals), *std::max_element(totals.begin(), totals.end()), kSplashMs,
                median(rests), *std::max_element(rests.begin(), rests.end()), median(stalls),
                *std::max_element(stalls.begin(), stalls.end()));
}

} // namespace

int main(int argc, char** argv)
{
    // Read before any application object exists, because the arguments decide which kind is made:
    // a QApplication for the child, a QCoreApplication for the driver.
    const QStringList arguments = [&] {
        QStringList list;
        for (int i = 0; i < argc; ++i)
            list << QString::fromLocal8Bit(argv[i]);
        return list;
    }();
    if (arguments.size() >= 5 && arguments[1] == u"--child"_s) {
        QApplication application(argc, argv);
        const QString picture = arguments.size() >= 7 ? arguments[6] : QString();
        return runChild(application, QUrl(arguments[2]), arguments[3], arguments[4], picture);
    }

    // The driver opens no window itself; the setting is for the children, which inherit its
    // environment.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication application(argc, argv);
    const QString program = QCoreApplication::applicationFilePath();
    Driver driver;
    if (arguments.size() >= 3 && arguments[1] == u"--show"_s) {
        if (!driver.warmTheMirror())
            return 1;
        // Made absolute so that the path does not depend on the child's working folder.
        const auto figures = driver.runOnce(program, QFileInfo(arguments[2]).absoluteFilePath());
        if (!figures)
            return 1;
        std::printf("title ready after %.0f ms; capture in %s\n", figures->totalMs, qPrintable(arguments[2]));
        return 0;
    }

    std::printf("mirror: %d files, %lld MiB\n", kFileCount, static_cast<long long>(kMirrorBytes / (1024 * 1024)));
    std::vector<RunFigures> cold;
    // The mirror is emptied before each run, since the run before may have filled it. Runs without
    // figures are left out, so the printed count can be below three.
    for (int i = 0; i < kColdRuns; ++i) {
        driver.emptyTheMirror();
        if (const auto figures = driver.runOnce(program))
            cold.push_back(*figures);
    }
    // Filled by the driver itself, so the warm runs do not depend on what the last cold child left
    // behind.
    if (!driver.warmTheMirror()) {
        std::fprintf(stderr, "the mirror could not be filled\n");
        return 1;
    }
    std::vector<RunFigures> warm;
    for (int i = 0; i < kWarmRuns; ++i) {
        if (const auto figures = driver.runOnce(program))
            warm.push_back(*figures);
    }
    // Also guards the code below: front(), the medians and the worst values all need at least one
    // run in each series.
    if (warm.empty() || cold.empty()) {
        std::fprintf(stderr, "a run did not reach the title\n");
        return 1;
    }
    // The stall includes what the window system makes the loop wait for, so
    // the figures hold for the platform the windows ran on.
    std::printf("window platform: %s\n", qPrintable(warm.front().platform));
    printSeries("warm mirror", warm);
    printSeries("cold mirror", cold);
    // The goals are only printed for the reader. Missing them does not change the exit status.
    std::printf("goals: warm rest median <= 1000 ms; longest UI stall <= 50 ms warm and cold\n");
    return 0;
}
