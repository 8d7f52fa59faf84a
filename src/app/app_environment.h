#pragma once

#include "core/async/pending.h"
#include "core/config/client_version_checker.h"
#include "core/net/http_client.h"
#include "core/net/web_socket.h"
#include "core/platform/app_lifecycle.h"

#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace ov {

class AssetDistributionManager;
class AudioPlayerFactory;
class Clock;
class GameClient;
class PathProvider;
class PreferenceStore;
class SecureStore;
class UrlLauncher;
class WakeLock;
class WindowChannel;
class WindowManager;

// Everything the application reaches outside itself: time, the network, the
// build's settings, the per-user folder and stores, the browser, the window,
// audio and the wake lock. forHost() assembles the real ones around the
// runner's window; tests fill the same fields with fakes and a local server,
// so no product code ever asks whether it runs under test.
//
// Members are destroyed in reverse order of declaration: the asset manager
// goes before the path provider it reads.
struct AccountSession;
struct CharacterModel;

struct AppEnvironment {
    Clock* clock = nullptr;
    HttpClientFactory httpClients;
    // Opens the game session's wss connection.
    WebSocketConnector webSocketConnector;
    QUrl apiBase;
    // Both build-time service addresses are https.
    bool secureTransportConfigured = false;
    // The build's manifest address, used when the version answer names none.
    std::optional<QUrl> configuredManifestUri;
    ClientVersionChecker::VersionLoader loadClientVersion;
    // The folder that holds the shipped fonts, catalogs and images.
    QString shippedAssetsFolder;
    // Reads the asset mapping catalog (the shipped one in production).
    std::function<Pending<void>()> loadAssetMappings;

    std::shared_ptr<PathProvider> paths;
    std::shared_ptr<AssetDistributionManager> assets;
    std::shared_ptr<PreferenceStore> preferences;
    std::shared_ptr<SecureStore> secureStore;
    std::shared_ptr<UrlLauncher> urlLauncher;
    std::shared_ptr<WindowManager> windowManager;
    // The top-level window whose close is the request to exit; none leaves
    // closing to the window alone.
    QPointer<QWidget> window;
    // Owned by the runner, which keeps it for the whole run.
    WindowChannel* channel = nullptr;
    std::shared_ptr<AudioPlayerFactory> audio;
    std::shared_ptr<WakeLock> wakeLock;
    // The application's lifecycle state when it started, if known.
    std::optional<AppLifecycleState> lifecycleAtStart;

    // The game session of one character on these services: the clock, the
    // wss connector, the API address, the HTTP clients and the one
    // preference store. No network before its start().
    std::unique_ptr<GameClient> makeGameClient(std::function<void()> onSessionLost, const QString& clientVersion,
                                               const AccountSession& session, const CharacterModel& character) const;

    // The production services around the runner's top-level window.
    static AppEnvironment forHost(QWidget* window, WindowChannel* channel);
};

} // namespace ov
