#pragma once

#include "app/app_environment.h"
#include "support/fake_audio.h"
#include "support/fake_clock.h"
#include "support/fake_stores.h"
#include "support/fake_url_launcher.h"
#include "support/fake_window.h"
#include "support/https_test_server.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>
#include <optional>

namespace ov::test {

// The whole client's surroundings for a test: virtual time, the HTTPS test
// server as the game and asset server, a temporary per-user folder, and
// fakes for the stores, the browser, the window, audio and the wake lock.
// environment() hands the application the same fakes the test inspects.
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
    // Requests that reached the server for `path`.
    int requestCount(const QByteArray& path) const;
    QUrl serverUrl(const QString& path) const { return server.baseUrl().resolved(QUrl(path)); }
    QString mirrorFolder() const { return folder.path() + QStringLiteral("/ostrellvelmora/assets"); }

    FakeClock clock;
    QTemporaryDir folder;
    HttpsTestServer server{clock};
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
};

} // namespace ov::test
