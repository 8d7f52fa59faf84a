// The application library of scripts/window-position-check.sh: the client as
// it ships (appMain on the runner's window, with its window manager, its
// channel and its preference file in the per-user folder), whose start-up
// version check is answered by an HTTPS server inside this library on
// 127.0.0.1, trusted through its own authority only. The client gets past its
// gates, so it restores the window's place and saves it, as it does against
// the game server; the check moves and closes the window from outside, as a
// player does. The credential store is in memory.

#include "app/app_entry.h"
#include "app/app_environment.h"
#include "app/app_main.h"
#include "core/assets/asset_distribution_manager.h"
#include "core/json/json.h"
#include "support/fake_stores.h"
#include "support/https_test_server.h"
#include "support/test_certificates.h"

#include <QApplication>

using namespace Qt::StringLiterals;

namespace {

ov::AppEnvironment checkEnvironment(QWidget* window, ov::WindowChannel* channel, const QUrl& server)
{
    ov::AppEnvironment env = ov::AppEnvironment::forHost(window, channel);
    const QSslConfiguration ssl = ov::test::trustingSslConfiguration();
    env.httpClients = ov::platformHttpClientFactory(*env.clock, ssl);
    env.webSocketConnector = ov::platformWebSocketConnector(*env.clock, ssl);
    env.apiBase = server;
    env.secureTransportConfigured = true;
    env.assets = std::make_shared<ov::AssetDistributionManager>(*env.paths, env.httpClients, *env.clock);
    env.secureStore = std::make_shared<ov::test::InMemorySecureStore>();
    return env;
}

} // namespace

extern "C" OV_APP_EXPORT int ov_app_main(const OvAppHost* host)
{
    if (!host || !host->window || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return 1;
    try {
        // The server lives as long as the window, on the program's own loop.
        auto* server = new ov::test::HttpsTestServer(ov::Clock::system(), host->window);
        const ov::Json version{{"minimum_version", "1.0.0"}};
        server->answer("GET", "/api/v1/client-version",
                       ov::test::ScriptedAnswer::json(200, ov::json::serialize(version)));
        ov::appMain(checkEnvironment(host->window, host->channel, server->baseUrl()), host->window);
    } catch (...) {
        return 3;
    }
    return 0;
}
