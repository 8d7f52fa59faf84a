#pragma once

// What the program's driven application libraries share: a line on
// standard output, the way into the game, and their entry point. Each is
// the client as it ships (appMain on the runner's window) with a driver of
// its own, pointed at test servers.

#include "app/app_entry.h"
#include "app/app_environment.h"
#include "app/app_main.h"
#include "app/ostrell_velmora_app_state.h"
#include "app/stage_switcher.h"
#include "core/assets/asset_distribution_manager.h"
#include "features/game/application/game_client.h"
#include "features/home/presentation/home_page.h"
#include "support/fake_stores.h"

#include <QApplication>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <cstdio>
#include <functional>
#include <memory>

namespace ov::test {

// One line on standard output, at once: the test reading it waits for it.
inline void reportLine(const QString& line)
{
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// The host's environment pointed at the game server at `apiBase`, over TLS
// trusting `ssl` alone, the assets mirrored through the same clients, and
// the credential store in memory. `wrap`, when given, wraps each HTTP
// client made.
inline AppEnvironment drivenEnvironment(
    QWidget* window, WindowChannel* channel, const QSslConfiguration& ssl, const QUrl& apiBase,
    const std::function<std::unique_ptr<HttpClient>(std::unique_ptr<HttpClient>)>& wrap = {})
{
    AppEnvironment env = AppEnvironment::forHost(window, channel);
    HttpClientFactory platform = platformHttpClientFactory(*env.clock, ssl);
    env.httpClients = wrap ? HttpClientFactory([platform, wrap] { return wrap(platform()); }) : platform;
    env.webSocketConnector = platformWebSocketConnector(*env.clock, ssl);
    env.apiBase = apiBase;
    env.secureTransportConfigured = true;
    env.assets = std::make_shared<AssetDistributionManager>(*env.paths, env.httpClients, *env.clock);
    env.secureStore = std::make_shared<InMemorySecureStore>();
    return env;
}

// Into the game as a player goes: logs in as alice_01 once the title stands
// with its assets, then starts the game with her character. One step a call,
// once its screen stands; `said` hears each step done ("title",
// "characters"). True once the home page stands, connected.
class GameEntry {
public:
    explicit GameEntry(AppRun* run) : m_run(run) {}

    bool advance(const std::function<void(const QString&)>& said = {})
    {
        OstrellVelmoraAppState* state = m_run->state();
        if (!state)
            return false;
        switch (m_step) {
        case 0:
            if (state->stage() == AppStage::title && state->assetsReady()) {
                if (said)
                    said(QStringLiteral("title"));
                state->submitAccountAuth(QStringLiteral("alice_01"), QString(), QStringLiteral("pw"));
                ++m_step;
            }
            return false;
        case 1:
            if (state->stage() == AppStage::characterSelect && state->gameClient() && !state->isBusy()) {
                if (said)
                    said(QStringLiteral("characters"));
                state->startGame();
                ++m_step;
            }
            return false;
        default:
            return homePage() && state->gameClient()
                   && state->gameClient()->connectionStatus() == ConnectionStatus::connected;
        }
    }

    GameClient* gameClient() const
    {
        OstrellVelmoraAppState* state = m_run->state();
        return state ? state->gameClient() : nullptr;
    }

    HomePage* homePage() const
    {
        OstrellVelmoraAppState* state = m_run->state();
        return state && state->stageSwitcher() ? qobject_cast<HomePage*>(state->stageSwitcher()->currentPage())
                                               : nullptr;
    }

private:
    AppRun* m_run;
    int m_step = 0;
};

// The library's entry: the client on `host`'s window with the environment
// `environmentFor` makes, and a `Driver` made on the run and the window.
template <typename Driver, typename EnvironmentFor>
int runDrivenApp(const OvAppHost* host, EnvironmentFor environmentFor)
{
    if (!host || !host->window || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return 1;
    try {
        AppRun* run = appMain(environmentFor(host->window, host->channel), host->window);
        new Driver(run, host->window);
    } catch (...) {
        return 3;
    }
    return 0;
}

} // namespace ov::test
