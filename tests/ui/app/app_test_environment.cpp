/*
 * Assembles an app environment from test parts and a scripted HTTPS server, then runs the app
 * state on it. AppTestEnvironment holds the parts and scripts the answers for the client version,
 * the asset manifest and its files; ControllerFixture takes one environment from it, builds the
 * app state and its frame, and moves them to a wanted stage. Overrides and answers therefore
 * belong before the fixture is constructed, and the world must outlive it.
 */
#include "app_test_environment.h"

#include "app/app_frame.h"
#include "app/ostrell_velmora_app_state.h"
#include "app/stage_switcher.h"
#include "core/assets/asset_distribution_manager.h"
#include "core/assets/asset_mapping_catalog.h"
#include "core/assets/sha256_digest.h"
#include "core/json/json.h"
#include "features/game/data/api/game_api_client.h"
#include "support/await_result.h"
#include "support/temporary_paths.h"
#include "support/test_certificates.h"

#include <QCoreApplication>

namespace ov::test {

AppTestEnvironment::AppTestEnvironment()
{
    wakeLock->finishAtOnce = true;
    paths = std::make_shared<TemporaryPaths>(folder.path());
    // Built from *paths, so the paths come first. It is created once here, and each environment()
    // call hands out this same manager. Its HTTP clients trust the test authority, as the server's
    // certificate needs.
    assets = std::make_shared<AssetDistributionManager>(
        *paths, platformHttpClientFactory(clock, trustingSslConfiguration()), clock);
    loadClientVersion = [] { return kClientVersion; };
    loadAssetMappings = [] { return AssetMappingCatalog::load(); };
}

AppTestEnvironment::~AppTestEnvironment() = default;

// Copies the fields as they are at the time of the call, so a later change to an override or a
// loader does not reach an environment already handed out. The clock and the channel go in as
// addresses, so this object must outlive the result.
AppEnvironment AppTestEnvironment::environment()
{
    AppEnvironment env;
    env.clock = &clock;
    env.httpClients = platformHttpClientFactory(clock, trustingSslConfiguration());
    env.webSocketConnector = platformWebSocketConnector(clock, trustingSslConfiguration());
    env.apiBase = apiBaseOverride.value_or(server.baseUrl());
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
    env.window = window;
    env.channel = &channel;
    env.audio = audio;
    env.wakeLock = wakeLock;
    env.lifecycleAtStart = lifecycle;
    return env;
}

// The manifest and the update page are left out of the JSON when not given. With "1.2.0" alone,
// the body is {"minimum_version":"1.2.0"}.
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

// Digest and size are computed from the very bytes that are served, so a download agrees with its
// manifest entry. A file "images/a.png" is listed under that path and served at
// /files/images/a.png, below the manifest's base URL. Returns the address of the manifest itself.
QUrl AppTestEnvironment::serveAssets(const QList<std::pair<QString, QByteArray>>& files, const QString& manifestPath)
{
    Json listed = Json::array();
    for (const auto& [path, content] : files) {
        listed.push_back(Json{{"path", path.toStdString()},
                              {"sha256", sha256Hex(content).toStdString()},
                              {"bytes", content.size()},
                              {"required", true}});
        server.answer("GET", "/files/" + path.toUtf8(),
                      ScriptedAnswer::withContentType(200, "application/octet-stream", content));
    }
    const Json manifest{{"base_url", serverUrl(QStringLiteral("/files/")).toString().toStdString()},
                        {"files", listed}};
    server.answer("GET", manifestPath.toUtf8(), ScriptedAnswer::json(200, json::serialize(manifest)));
    return serverUrl(manifestPath);
}

// A character given here appears twice, as "character" and as the one entry of "characters".
// Without one the first key is absent, while the list is still there, empty.
Json AppTestEnvironment::sessionJson(const std::optional<Json>& character, const std::optional<QString>& loginId,
                                     const std::optional<QString>& email)
{
    Json session = Json::object();
    session["session_id"] = "session-1";
    session["player_id"] = "player-1";
    session["display_name"] = "アリス";
    session["token"] = GameSessionFixture::kToken;
    session["expires_at"] = "2030-01-01T00:00:00Z";
    if (loginId)
        session["login_id"] = json::toJsonText(*loginId);
    if (email)
        session["email"] = json::toJsonText(*email);
    session["characters"] = Json::array();
    if (character) {
        session["character"] = *character;
        session["characters"].push_back(*character);
    }
    return session;
}

// Compares the path alone, so a GET and a POST to the same path both count.
int AppTestEnvironment::requestCount(const QByteArray& path) const
{
    int count = 0;
    for (const RecordedRequest& request : server.requests())
        count += request.path() == path ? 1 : 0;
    return count;
}

// Walks back from the newest request, whatever its method, and gives a null Json when none went to
// this path.
Json AppTestEnvironment::lastBody(const QByteArray& path) const
{
    for (qsizetype i = server.requests().size() - 1; i >= 0; --i) {
        if (server.requests().at(i).path() == path)
            return json::parse(server.requests().at(i).body);
    }
    return Json();
}

} // namespace ov::test

namespace ov::test {

// The environment is taken once, in the initialiser list, and the checker and the app state below
// are both built from it.
ControllerFixture::ControllerFixture(AppTestEnvironment& world, std::optional<QUrl> initialManifest)
    : world(world), env(world.environment())
{
    OstrellVelmoraApp app;
    app.clientVersion = AppTestEnvironment::kClientVersion;
    app.initialAssetManifestUri = std::move(initialManifest);
    // The callback shares ownership of the checker, so the checker lives on in the app after this
    // constructor returns.
    auto checker = std::make_shared<ClientVersionChecker>(env.httpClients, env.apiBase, env.loadClientVersion);
    app.resolveAssetManifestUri = [checker] {
        // The app wants just the manifest's address from this call, so the rest of the version
        // answer is dropped.
        return checker->check().map(checker.get(), [](ClientVersionCheckResult answer) {
            return answer.assetManifestUri;
        });
    };
    state = std::make_unique<OstrellVelmoraAppState>(std::move(app), env);
    frame = state->build();
    frame->resize(1280, 720);
}

ControllerFixture::~ControllerFixture()
{
    // The frame was built by the state and is held as a raw pointer, so it is deleted here, and
    // before the state, so that no widget outlives the object that built it.
    delete frame;
    state.reset();
}

void ControllerFixture::settle(std::chrono::milliseconds by)
{
    world.game.advance(by, std::chrono::milliseconds(50));
}

bool ControllerFixture::reachReadyTitle()
{
    // These 2.7 seconds pass on the test's clock, not in real time. The assets come over real
    // connections, so they are waited for instead.
    world.clock.advance(std::chrono::milliseconds(2'700));
    return ov::test::waitFor([this] { return state->assetsReady(); }, 10'000);
}

// Logs in through the API client and not through the login page, so the answer must be scripted
// first. The session has to carry a character, because it is dereferenced for startAccountGame().
// True means that the character selection is reached and a game client exists.
bool ControllerFixture::startSession()
{
    world.server.answer("POST", "/api/v1/auth/login",
                        ScriptedAnswer::json(200, json::serialize(AppTestEnvironment::sessionJson())));
    const Result<AccountSession> session =
        awaitResult(state->apiClient().loginAccount(QStringLiteral("alice_01"), QStringLiteral("pw")));
    if (!session.hasValue())
        return false;
    const AccountSession taken = session.get();
    awaitResult(state->startAccountGame(taken, *taken.character));
    return state->stage() == AppStage::characterSelect && state->gameClient();
}

// Looked up afresh on each call, so ask again after a stage change instead of keeping the pointer.
QWidget* ControllerFixture::page() const
{
    return state->stageSwitcher()->currentPage();
}

} // namespace ov::test
