/*
 * Assembles the application's real services into one AppEnvironment and starts game clients off
 * with them. forHost() fills the fields in dependency order: the clock comes first because the
 * network factories are made from it, and the path provider and HTTP clients come before the asset
 * manager that takes them. makeGameClient() later passes on the same clock, network factories, API
 * address and preference store.
 */
#include "app/app_environment.h"

#include "core/assets/asset_distribution_manager.h"
#include "core/assets/asset_mapping_catalog.h"
#include "core/assets/shipped_assets.h"
#include "core/config/app_config.h"
#include "core/platform/audio_player.h"
#include "core/platform/clock.h"
#include "core/platform/path_provider.h"
#include "core/platform/preference_store.h"
#include "core/platform/secure_store.h"
#include "core/platform/url_launcher.h"
#include "core/platform/wake_lock.h"
#include "core/presentation/qt_window_manager.h"
#include "features/game/application/game_client.h"

#include <QDir>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace ov {

AppEnvironment AppEnvironment::forHost(QWidget* window, WindowChannel* channel)
{
    AppEnvironment env;
    env.clock = &Clock::system();
    env.httpClients = platformHttpClientFactory(*env.clock);
    env.webSocketConnector = platformWebSocketConnector(*env.clock);
    env.apiBase = AppConfig::apiUri();
    env.secureTransportConfigured = AppConfig::isSecureTransportConfigured();
    env.configuredManifestUri = AppConfig::assetManifestUri();
    env.loadClientVersion = &ClientVersionChecker::loadPackageVersion;
    env.shippedAssetsFolder = QDir(shippedAssetsDirectory()).filePath(u"assets"_s);
    // Only the function is stored; the catalog is read when the start-up sequence calls it, after
    // the version check.
    env.loadAssetMappings = &AssetMappingCatalog::load;
    env.paths = std::make_shared<SystemPathProvider>();
    // The manager gets the provider itself rather than the shared pointer. The provider lives on
    // the heap, so its address stays the same when env is returned or moved.
    env.assets = std::make_shared<AssetDistributionManager>(*env.paths, env.httpClients, *env.clock);
    env.preferences = std::make_shared<JsonFilePreferenceStore>(JsonFilePreferenceStore::defaultFilePath());
    env.secureStore = std::make_shared<KeychainSecureStore>(u"ostrellvelmora"_s);
    env.urlLauncher = std::make_shared<DesktopUrlLauncher>();
    env.windowManager = std::make_shared<QtWindowManager>(window);
    env.window = window;
    env.channel = channel;
    env.audio = std::make_shared<QtAudioPlayerFactory>();
    env.wakeLock = std::make_shared<DesktopWakeLock>();
    // A snapshot taken once; later state changes do not update this field.
    env.lifecycleAtStart = lifecycleStateFrom(QGuiApplication::applicationState());
    return env;
}

std::unique_ptr<GameClient> AppEnvironment::makeGameClient(std::function<void()> onSessionLost,
                                                           const QString& clientVersion,
                                                           const AccountSession& session,
                                                           const CharacterModel& character) const
{
    // clock and preferences are dereferenced here, so both must be set before the call. They are
    // null in a default-constructed environment.
    GameClientServices services{*clock, webSocketConnector, apiBase, httpClients, *preferences};
    return std::make_unique<GameClient>(std::move(onSessionLost), std::move(services), clientVersion, session,
                                        character);
}

} // namespace ov
