// Character selection: entering the game with the live or another
// character, deleting characters, and opening the creation of a further one.
#include "app/ostrell_velmora_app_state.h"

#include "core/errors/user_facing_error.h"
#include "features/game/application/game_client.h"
#include "features/game/data/api/game_api_client.h"

using namespace Qt::StringLiterals;

namespace ov {

// Needs a live character, since buildCurrentPage can only fill the selection page from the client.
// The home page and the way back from the wizard both come through here.
void OstrellVelmoraAppState::openCharacterSelect()
{
    if (m_isBusy || !m_mounted || !m_gameClient || !m_gameClient->character())
        return;
    clearAppErrorToast();
    if (m_accountSession) {
        // The live record is newer than the one the account listed.
        m_accountSession = m_accountSession->withCharacter(*m_gameClient->character());
        m_characterLocationNames = loadCharacterSelectLocationNames(*m_gameClient, *m_accountSession);
    }
    m_pageError.reset();
    m_isAdditionalCharacterCreation = false;
    m_stage = AppStage::characterSelect;
    rebuild();
    syncBackgroundMusicAfterReady();
}

// Maps character ids to location names. A character whose location is not among the client's
// locations gets no entry.
QHash<QString, QString> OstrellVelmoraAppState::loadCharacterSelectLocationNames(const GameClient& client,
                                                                              const AccountSession& session) const
{
    QList<CharacterModel> characters = session.characters;
    // A session that lists nobody still yields a name for the live character.
    if (characters.isEmpty() && client.character())
        characters.append(*client.character());
    QHash<QString, QString> names;
    for (const CharacterModel& character : characters) {
        for (const LocationModel& location : client.locations()) {
            if (location.id == character.locationId) {
                names.insert(character.id, location.name);
                break;
            }
        }
    }
    // The client's own location wins over the listed one, as insert replaces the value. If the
    // session has character 7 in location a while the client is already in b, the loop stores the
    // name of a and this line replaces it with that of b.
    if (client.character() && client.location())
        names.insert(client.character()->id, client.location()->name);
    return names;
}

void OstrellVelmoraAppState::selectCharacter(const CharacterModel& character)
{
    if (m_isBusy || !m_accountSession || !m_mounted)
        return;
    // Starting a character answers the selection: what it asked before is
    // no longer wanted.
    ++m_characterSelectRequest;
    // The chosen character is already live, so its client is kept and the game opens without a
    // server call.
    if (m_gameClient && m_gameClient->character() && m_gameClient->character()->id == character.id) {
        startGame();
        return;
    }
    m_isBusy = true;
    m_pageError.reset();
    rebuild();
    // Switching takes two steps: the server answers with a new account session, then
    // startAccountGame builds a client for it. The character is captured by value because the
    // answer comes after this call has returned.
    m_apiClient->selectCharacter(character.id, m_accountSession->token)
        .then(this, [this, character](Result<AccountSession> answer) {
            if (!m_mounted)
                return;
            // Nothing has been replaced yet, so after a failure the old session and client are
            // still in place and the selection stays usable.
            if (!answer.hasValue()) {
                failOnCharacterSelect(answer.error());
                return;
            }
            m_accountSession = std::move(answer).get();
            // From here until the new client is set there is no live character, and
            // buildCurrentPage leaves the page on screen untouched.
            discardClient();
            const CharacterModel chosen = m_accountSession->character.value_or(character);
            // startAccountGame settles with success even when the start failed, so its result
            // tells nothing. The stage does: a successful start leaves characterSelect, a failed
            // one has moved to the title.
            startAccountGame(*m_accountSession, chosen).then(this, [this](Result<void>) {
                if (m_mounted && m_stage == AppStage::characterSelect)
                    startGame();
            });
        });
}

void OstrellVelmoraAppState::startGame()
{
    if (!m_mounted || !m_gameClient || !m_gameClient->character())
        return;
    m_stage = AppStage::game;
    rebuild();
    syncBackgroundMusicAfterReady();
}

// Whichever character is deleted, live or not, a successful answer ends the current client, and a
// new one starts for the character the server names as current.
void OstrellVelmoraAppState::deleteCharacter(const CharacterModel& character)
{
    if (m_isBusy || !m_accountSession || !m_mounted)
        return;
    m_isBusy = true;
    m_pageError.reset();
    rebuild();
    m_apiClient->deleteCharacter(character.id, m_accountSession->token)
        .then(this, [this](Result<AccountSession> answer) {
            if (!m_mounted)
                return;
            if (!answer.hasValue()) {
                failOnCharacterSelect(answer.error());
                return;
            }
            m_accountSession = std::move(answer).get();
            discardClient();
            if (m_accountSession->character) {
                // Unlike selectCharacter, nothing calls startGame afterwards, so the player stays
                // on the selection.
                startAccountGame(*m_accountSession, *m_accountSession->character);
                return;
            }
            // The last character is gone: no session remains to show the
            // selection, so the loading page stands in while the catalogue
            // for a first character comes.
            m_stage = AppStage::loading;
            rebuild();
            // The busy flag falls before the stage changes, so that the creation page does not
            // come up disabled. The additional flag is cleared so that submitCharacterCreation
            // starts a game for the new character instead of returning to a selection.
            auto showCreation = [this] {
                m_isBusy = false;
                m_isAdditionalCharacterCreation = false;
                changeStage(AppStage::characterCreate);
            };
            // Options fetched earlier are reused; only without them is the server asked.
            if (m_characterCreationOptions) {
                showCreation();
                return;
            }
            m_apiClient->fetchCharacterOptions().then(
                this, [this, showCreation](Result<CharacterCreationOptionsModel> options) {
                    if (!m_mounted)
                        return;
                    if (!options.hasValue()) {
                        m_pageError = userFacingMessage(options.error());
                        m_isBusy = false;
                        changeStage(AppStage::title);
                        return;
                    }
                    m_characterCreationOptions = std::move(options).get();
                    showCreation();
                });
        });
}

void OstrellVelmoraAppState::openAdditionalCharacterCreation()
{
    // m_additionalCreationFetching blocks a second fetch, while m_isBusy stays false and leaves
    // the other actions of the page open.
    if (m_isBusy || !m_mounted || m_additionalCreationFetching)
        return;
    m_additionalCreationFetching = true;
    // The fetch does not hold the page: the player may start a character or
    // log out meanwhile, and the answer must then not take over whatever
    // screen came since. It applies only to the selection, session and
    // account that asked for it.
    const quint64 request = m_characterSelectRequest;
    // A QPointer turns null when the client is deleted, so a later client at the same address
    // cannot pass for this one.
    const QPointer<GameClient> asking(m_gameClient);
    const std::optional<AccountSession> askingAccount = m_accountSession;
    // Two absent sessions count as the same and one absent session as different. Otherwise session
    // id, token and account id must all match, so a renewed token alone makes the answer stale.
    auto sameAccount = [](const std::optional<AccountSession>& a, const std::optional<AccountSession>& b) {
        if (!a || !b)
            return !a && !b;
        return a->sessionId == b->sessionId && a->token == b->token && a->accountId == b->accountId;
    };
    auto stillAsked = [this, request, asking, askingAccount, sameAccount] {
        // selectCharacter and logout raise the counter, which catches a change even if the stage
        // has come back to the selection since.
        return m_mounted && request == m_characterSelectRequest && m_stage == AppStage::characterSelect &&
               asking && m_gameClient == asking.data() && sameAccount(m_accountSession, askingAccount);
    };
    m_apiClient->fetchCharacterOptions().then(this, [this, stillAsked](Result<CharacterCreationOptionsModel> options) {
        // Cleared before the check, otherwise an answer that came too late would block every
        // further fetch.
        m_additionalCreationFetching = false;
        if (!stillAsked())
            return;
        if (!options.hasValue()) {
            m_pageError = userFacingMessage(options.error());
            rebuild();
            return;
        }
        m_characterCreationOptions = std::move(options).get();
        m_isAdditionalCharacterCreation = true;
        m_pageError.reset();
        m_stage = AppStage::characterCreate;
        rebuild();
        syncBackgroundMusicAfterReady();
    });
}

// Shared by selectCharacter and deleteCharacter for a refused request. It touches neither session,
// client nor stage, so it must run before any of them is replaced.
void OstrellVelmoraAppState::failOnCharacterSelect(std::exception_ptr error)
{
    m_isBusy = false;
    m_pageError = userFacingMessage(error);
    rebuild();
}

} // namespace ov
