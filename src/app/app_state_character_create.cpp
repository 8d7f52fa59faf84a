// Character creation: the server's name check, the creation itself and the
// way back out of the wizard.
#include "app/ostrell_velmora_app_state.h"

#include "core/errors/user_facing_error.h"
#include "features/game/application/game_client.h"
#include "features/game/data/api/game_api_client.h"

using namespace Qt::StringLiterals;

namespace ov {

// Without an account session there is no token to send, so the caller gets an already failed
// Pending instead of an exception and can treat both cases as one kind of answer.
Pending<bool> OstrellVelmoraAppState::checkCharacterName(const QString& name)
{
    if (!m_accountSession) {
        return Pending<bool>::failed(
            std::make_exception_ptr(UserFacingError(u"名前を確認できませんでした。通信状態を確認してください"_s)));
    }
    return m_apiClient->checkCharacterName(name, m_accountSession->token);
}

void OstrellVelmoraAppState::submitCharacterCreation(const CharacterCreationChoices& data)
{
    // Setting m_isBusy before the request makes a second submit return here until the answer has
    // been handled.
    if (m_isBusy || !m_accountSession || !m_mounted)
        return;
    clearAppErrorToast();
    m_isBusy = true;
    m_pageError.reset();
    rebuild();
    m_apiClient->createCharacter(data, m_accountSession->token)
        .then(this, [this](Result<CharacterCreationResultModel> answer) {
            if (!m_mounted)
                return;
            if (!answer.hasValue() || !m_accountSession) {
                m_isBusy = false;
                rebuild();
                showAppErrorToast(answer.error());
                return;
            }
            const CharacterCreationResultModel created = std::move(answer).get();
            // An answer without a list still gives the selection one entry: the created character
            // alone.
            const QList<CharacterModel> characters =
                created.characters.isEmpty() ? QList<CharacterModel>{created.character} : created.characters;
            if (m_isAdditionalCharacterCreation) {
                // A further character does not replace the current one. With A live and B just
                // created, kept is A and only the list gains B. Without a live character the
                // session's own is used, and B only if that is empty too.
                const CharacterModel kept = m_gameClient && m_gameClient->character()
                                                ? *m_gameClient->character()
                                                : m_accountSession->character.value_or(created.character);
                m_accountSession = m_accountSession->withCharacter(kept).withCharacters(characters);
                // Runs after the session is replaced, because the names are looked up for the
                // characters listed in it.
                if (m_gameClient)
                    m_characterLocationNames = loadCharacterSelectLocationNames(*m_gameClient, *m_accountSession);
                m_isBusy = false;
                m_isAdditionalCharacterCreation = false;
                // The selection shows the live character; a session lost
                // meanwhile has already taken the player to the title.
                if (m_gameClient && m_gameClient->character() && m_stage == AppStage::characterCreate)
                    m_stage = AppStage::characterSelect;
                rebuild();
                syncBackgroundMusicAfterReady();
                return;
            }
            // A first character becomes the current one and its game session starts right away.
            // m_isBusy stays set here, since startAccountGame clears it when the start ends,
            // whether it succeeded or not.
            m_accountSession = m_accountSession->withCharacter(created.character).withCharacters(characters);
            startAccountGame(*m_accountSession, created.character);
        });
}

void OstrellVelmoraAppState::returnFromCharacterCreation()
{
    // openCharacterSelect returns at once without a live character, so going back from a first
    // creation has to log out instead. With one, it also does nothing while a creation is still
    // being submitted.
    if (!m_gameClient || !m_gameClient->character())
        logout();
    else
        openCharacterSelect();
}

} // namespace ov
