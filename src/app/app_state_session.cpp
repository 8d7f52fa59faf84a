// The live game session: its start for one character, its end, and what the
// controller follows of it.
#include "app/ostrell_velmora_app_state.h"

#include "app/app_environment.h"
#include "features/game/application/game_client.h"
#include "features/home/presentation/home_page.h"
#include "features/home/presentation/home_page_state.h"

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QString kStartFailedMessage = u"ゲームへの接続に失敗しました"_s;
// As long as the session gives a connection to come up: a start held back by
// the background waits no longer for the window to return.
constexpr std::chrono::seconds kForegroundWaitLimit{60};

} // namespace

Pending<void> OstrellVelmoraAppState::startAccountGame(const AccountSession& session, const CharacterModel& character)
{
    Promise<void> done;
    // The client is only known once made, but its session-lost action is
    // handed over at its making; the action must tell its own client from a
    // later one, so it looks the client up here.
    auto owner = std::make_shared<QPointer<GameClient>>();
    QPointer<OstrellVelmoraAppState> self(this);
    auto onSessionLost = [self, owner] {
        if (self && self->m_mounted && *owner && self->m_gameClient == owner->data())
            self->logout();
    };
    GameClient* client = m_env.makeGameClient(std::move(onSessionLost), m_app.clientVersion, session, character)
                             .release();
    client->setParent(this);
    *owner = client;
    // A session that was still held is ended first: the controller owns one
    // client at a time.
    discardClient();
    m_gameClient = client;
    client->setAppBackgrounded(m_appBackgrounded);
    connect(client, &GameClient::changed, this, &OstrellVelmoraAppState::onClientChanged);

    const QPointer<GameClient> started(client);
    auto finish = [this, started, session, done](Result<void>) {
        if (!m_mounted) {
            if (started)
                started->dispose();
        } else if (!started || m_gameClient != started) {
            // Ended meanwhile (a logout at exit, or the client found too
            // old): whoever ended it has chosen the stage; the start is over.
            m_isBusy = false;
            rebuild();
        } else if (!started->session() || !started->character()) {
            m_pageError = started->lastError().value_or(kStartFailedMessage);
            discardClient();
            m_isBusy = false;
            changeStage(AppStage::title);
        } else {
            // A start whose locations or connection failed after the session
            // and character were taken counts as started: the client keeps
            // its own reconnection and message.
            m_characterLocationNames = loadCharacterSelectLocationNames(*started, session);
            m_isBusy = false;
            m_stage = AppStage::characterSelect;
            rebuild();
            syncBackgroundMusicAfterReady();
        }
        done.settle(Result<void>::success());
    };
    auto begin = [this, started, finish] {
        if (!m_mounted || !started || m_gameClient != started) {
            finish(Result<void>::success());
            return;
        }
        started->start().then(this, finish);
    };
    // While the window is in the background the client cannot start. The
    // blur may be the program's own doing (the desktop's keychain asking
    // about the login just remembered), so the start waits for the window to
    // come back, as long as a connection may take, before it is given up.
    if (m_appBackgrounded)
        startWhenForeground(std::move(begin));
    else
        begin();
    return done.pending();
}

void OstrellVelmoraAppState::startWhenForeground(std::function<void()> start)
{
    runDeferredStart();
    m_deferredStart = std::move(start);
    m_deferredStartTimer = m_clock.callOnce(kForegroundWaitLimit, [this] { runDeferredStart(); });
}

void OstrellVelmoraAppState::runDeferredStart()
{
    m_deferredStartTimer.reset();
    if (const std::function<void()> start = std::exchange(m_deferredStart, {}))
        start();
}

void OstrellVelmoraAppState::discardClient()
{
    GameClient* client = std::exchange(m_gameClient, nullptr);
    if (!client)
        return;
    disconnect(client, &GameClient::changed, this, nullptr);
    // The home screen lets go of the client while it still lives: the page
    // itself is only deleted after the client.
    if (auto* home = m_switcher ? qobject_cast<HomePage*>(m_switcher->currentPage()) : nullptr) {
        if (HomePageState* state = home->state())
            state->dispose();
    }
    client->dispose();
    // The discard may come from inside one of the client's own calls (its
    // session-lost action).
    client->deleteLater();
    // A start still waiting for the foreground ends now, as ended meanwhile.
    runDeferredStart();
}

void OstrellVelmoraAppState::onClientChanged()
{
    if (!m_gameClient)
        return;
    if (m_gameClient->character() && m_gameClient->location())
        m_characterLocationNames.insert(m_gameClient->character()->id, m_gameClient->location()->name);
    syncBackgroundMusicAfterReady();
    if (m_mounted)
        rebuild();
}

void OstrellVelmoraAppState::logout()
{
    if (!m_mounted)
        return;
    ++m_characterSelectRequest;
    clearAppErrorToast();
    discardClient();
    m_characterLocationNames.clear();
    m_pageError.reset();
    changeStage(AppStage::title);
}

} // namespace ov
