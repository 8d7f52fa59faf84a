#include "app_test_environment.h"

#include "core/assets/asset_distribution_manager.h"
#include "core/assets/asset_mapping_catalog.h"
#include "core/json/json.h"
#include "support/temporary_paths.h"
#include "support/test_certificates.h"

#include <QCoreApplication>

namespace ov::test {

AppTestEnvironment::AppTestEnvironment()
{
    wakeLock->finishAtOnce = true;
    paths = std::make_shared<TemporaryPaths>(folder.path());
    assets = std::make_shared<AssetDistributionManager>(
        *paths, platformHttpClientFactory(clock, trustingSslConfiguration()), clock);
    loadClientVersion = [] { return kClientVersion; };
    loadAssetMappings = [] { return AssetMappingCatalog::load(); };
}

AppTestEnvironment::~AppTestEnvironment() = default;

AppEnvironment AppTestEnvironment::environment()
{
    AppEnvironment env;
    env.clock = &clock;
    env.httpClients = platformHttpClientFactory(clock, trustingSslConfiguration());
    env.apiBase = server.baseUrl();
    env.secureTransportConfigured = secureTransport;
    env.loadClientVersion = loadClientVersion;
    env.shippedAssetsFolder = QCoreApplication::applicationDirPath() + QStringLiteral("/assets");
    env.loadAssetMappings = loadAssetMappings;
    env.paths = paths;
    env.assets = assets;
    env.preferences = preferences;
    env.secureStore = secureStore;
    env.urlLauncher = launcher;
    env.windowManager = windowManager;
    env.channel = &channel;
    env.audio = audio;
    env.wakeLock = wakeLock;
    env.lifecycleAtStart = lifecycle;
    return env;
}

void AppTestEnvironment::answerVersion(const QString& minimum, std::optional<QUrl> manifest,
                                       std::optional<QUrl> updatePage)
{
    Json answer{{"minimum_version", minimum.toStdString()}};
    if (manifest)
        answer["asset_manifest_url"] = manifest->toString().toStdString();
    if (updatePage)
        answer["update_urls"] = Json{{"windows", updatePage->toString().toStdString()}};
    server.answer("GET", "/api/v1/client-version", ScriptedAnswer::json(200, json::serialize(answer)));
}

int AppTestEnvironment::requestCount(const QByteArray& path) const
{
    int count = 0;
    for (const RecordedRequest& request : server.requests())
        count += request.path() == path ? 1 : 0;
    return count;
}

} // namespace ov::test
