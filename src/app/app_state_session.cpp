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
    // While the window is in the background the start does nothing, and so
    // fails below.
    client->setAppBackgrounded(m_appBackgrounded);
    connect(client, &GameClient::changed, this, &OstrellVelmoraAppState::onClientChanged);

    const QPointer<GameClient> started(client);
    client->start().then(this, [this, started, session, done](Result<void>) {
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
    });
    return done.pending();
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
