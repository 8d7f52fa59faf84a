#pragma once

#include "app/app_environment.h"
#include "support/fake_audio.h"
#include "support/fake_clock.h"
#include "support/fake_stores.h"
#include "support/fake_url_launcher.h"
#include "support/fake_window.h"
#include "support/game_session_fixture.h"
#include "support/https_test_server.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>
#include <optional>

namespace ov {
class AppFrame;
class OstrellVelmoraAppState;
} // namespace ov

namespace ov::test {

// The whole client's surroundings for a test: virtual time, the game
// session fixture's HTTPS and wss servers as the game and asset server, a
// temporary per-user folder, and fakes for the stores, the browser, the
// window, audio and the wake lock. environment() hands the application the
// same fakes the test inspects.
class AppTestEnvironment {
public:
    static inline const QString kClientVersion = QStringLiteral("1.0.0");

    AppTestEnvironment();
    ~AppTestEnvironment();

    AppEnvironment environment();

    // The version endpoint's answer: accepted at `minimum`, naming `manifest`
    // and `updatePage` when given.
    void answerVersion(const QString& minimum = kClientVersion, std::optional<QUrl> manifest = std::nullopt,
                       std::optional<QUrl> updatePage = std::nullopt);
    // Serves `files` (manifest path to content) and their manifest at
    // `manifestPath`; answers the manifest's address.
    QUrl serveAssets(const QList<std::pair<QString, QByteArray>>& files,
                     const QString& manifestPath = QStringLiteral("/manifest.json"));
    // An account session as the server sends it, with this selected
    // character (none: no character yet).
    static Json sessionJson(const std::optional<Json>& character = GameSessionFixture::characterJson(),
                            const std::optional<QString>& loginId = QStringLiteral("alice_01"),
                            const std::optional<QString>& email = QStringLiteral("alice@example.com"));
    // Requests that reached the server for `path`.
    int requestCount(const QByteArray& path) const;
    // The JSON body of the last request to `path`; null when none came.
    Json lastBody(const QByteArray& path) const;
    QUrl serverUrl(const QString& path) const { return server.baseUrl().resolved(QUrl(path)); }
    QString mirrorFolder() const { return folder.path() + QStringLiteral("/ostrellvelmora/assets"); }

    GameSessionFixture game;
    FakeClock& clock = game.clock();
    QTemporaryDir folder;
    HttpsTestServer& server = game.http();
    std::shared_ptr<PathProvider> paths;
    std::shared_ptr<AssetDistributionManager> assets;
    std::shared_ptr<InMemoryPreferenceStore> preferences = std::make_shared<InMemoryPreferenceStore>();
    std::shared_ptr<InMemorySecureStore> secureStore = std::make_shared<InMemorySecureStore>();
    std::shared_ptr<RecordingUrlLauncher> launcher = std::make_shared<RecordingUrlLauncher>();
    std::shared_ptr<FakeWindowManager> windowManager = std::make_shared<FakeWindowManager>();
    FakeWindowChannel channel;
    std::shared_ptr<FakeAudioPlayerFactory> audio = std::make_shared<FakeAudioPlayerFactory>();
    std::shared_ptr<FakeWakeLock> wakeLock = std::make_shared<FakeWakeLock>();
    // What environment() puts in; tests change these before calling it.
    bool secureTransport = true;
    ClientVersionChecker::VersionLoader loadClientVersion;
    std::function<Pending<void>()> loadAssetMappings;
    std::optional<AppLifecycleState> lifecycle = AppLifecycleState::resumed;
    QPointer<QWidget> window;
    // Where the REST calls go instead of the test server.
    std::optional<QUrl> apiBaseOverride;
};

// The stage controller on a test environment with its frame at the canvas
// size. The title's retry and data clear, and every re-check, ask the
// environment's server.
class ControllerFixture {
public:
    explicit ControllerFixture(AppTestEnvironment& world, std::optional<QUrl> initialManifest = std::nullopt);
    ~ControllerFixture();

    // From the splash to the title with the assets ready; false when they did
    // not get ready.
    bool reachReadyTitle();
    // A started session of the environment's default character, as the
    // server's login answer gives it; false when it did not reach the
    // character selection.
    bool startSession();
    // Lets queued deliveries and the network run, and the clock on by `by`.
    void settle(std::chrono::milliseconds by = std::chrono::milliseconds(0));
    QWidget* page() const;

    AppTestEnvironment& world;
    AppEnvironment env;
    std::unique_ptr<OstrellVelmoraAppState> state;
    AppFrame* frame = nullptr;
};

} // namespace ov::test
