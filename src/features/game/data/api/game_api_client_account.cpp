/*
 * The account and character calls of the REST client. Each builds a request from its arguments,
 * passes it to the shared frame and names the reader that turns the answer into a model, or names
 * none when only success matters. The client keeps no session: the caller takes the token from an
 * AccountSession and passes it to each later call that needs it. Registration, password reset and
 * address change take two steps, joined by the verification id from the first answer.
 */
#include "features/game/data/api/game_api_call_helpers.h"
#include "features/game/data/api/game_api_client.h"

namespace ov {

using game_api::jsonPost;
using json::toJsonText;

namespace {

// Selecting and deleting a character send the JSON headers but no body.
GameApiRequest characterRequest(QByteArray method, QUrl url, const QString& token)
{
    // The body stays unset, which is why jsonPost does not serve here: it always sets one.
    GameApiRequest request;
    request.method = std::move(method);
    request.url = std::move(url);
    request.jsonHeaders = true;
    request.bearerToken = token;
    return request;
}

} // namespace

Pending<EmailVerificationRequest> GameApiClient::startAccountRegistration(const QString& email, const QString& loginId,
                                                                          const QString& password)
{
    // No token goes along, since there is no session yet. The verification id in the answer has to
    // be kept for verifyAccountRegistration.
    Json body = {{"login_id", toJsonText(loginId)}, {"email", toJsonText(email)}, {"password", toJsonText(password)}};
    return m_frame.requestObject(jsonPost(AppConfig::accountRegisterUri(m_baseUrl), std::move(body)),
                                 &EmailVerificationRequest::fromJson);
}

Pending<AccountSession> GameApiClient::verifyAccountRegistration(const QString& code, const QString& verificationId)
{
    // The id is the one startAccountRegistration answered with, and the code is what the user
    // received by e-mail. The answer is a full session, so no separate login has to follow.
    Json body = {{"verification_id", toJsonText(verificationId)}, {"code", toJsonText(code)}};
    return m_frame.requestObject(jsonPost(AppConfig::accountRegisterVerifyUri(m_baseUrl), std::move(body)),
                                 &AccountSession::fromJson);
}

Pending<AccountSession> GameApiClient::loginAccount(const QString& loginId, const QString& password)
{
    Json body = {{"login_id", toJsonText(loginId)}, {"password", toJsonText(password)}};
    // Read by the same function as the verification answer, so both ways in give a session of the
    // same form.
    return m_frame.requestObject(jsonPost(AppConfig::accountLoginUri(m_baseUrl), std::move(body)),
                                 &AccountSession::fromJson);
}

Pending<PasswordResetRequest> GameApiClient::startPasswordReset(const QString& email)
{
    // Sent without a token, because someone who forgot the password cannot log in to get one. The
    // address alone names the account.
    Json body = {{"email", toJsonText(email)}};
    return m_frame.requestObject(jsonPost(AppConfig::passwordResetUri(m_baseUrl), std::move(body)),
                                 &PasswordResetRequest::fromJson);
}

Pending<void> GameApiClient::completePasswordReset(const QString& code, const QString& newPassword,
                                                   const QString& verificationId)
{
    Json body = {{"verification_id", toJsonText(verificationId)},
                 {"code", toJsonText(code)},
                 {"new_password", toJsonText(newPassword)}};
    // Success carries no session, so the user still has to log in with the new password through
    // loginAccount.
    return m_frame.requestWithoutResult(jsonPost(AppConfig::passwordResetVerifyUri(m_baseUrl), std::move(body)));
}

Pending<void> GameApiClient::changeAccountPassword(const QString& currentPassword, const QString& newPassword,
                                                   const QString& token)
{
    Json body = {{"current_password", toJsonText(currentPassword)}, {"new_password", toJsonText(newPassword)}};
    // Both passwords travel with the token, unlike the reset flow, where the verification id and
    // code take their place.
    return m_frame.requestWithoutResult(jsonPost(AppConfig::passwordChangeUri(m_baseUrl), std::move(body), token));
}

Pending<EmailAddressChangeRequest> GameApiClient::startEmailAddressChange(const QString& newEmail,
                                                                          const QString& token)
{
    Json body = {{"email", toJsonText(newEmail)}};
    // The token ties the change to the logged-in account, so the body needs only the new address.
    return m_frame.requestObject(jsonPost(AppConfig::emailAddressChangeUri(m_baseUrl), std::move(body), token),
                                 &EmailAddressChangeRequest::fromJson);
}

Pending<QString> GameApiClient::completeEmailAddressChange(const QString& code, const QString& token,
                                                           const QString& verificationId)
{
    Json body = {{"verification_id", toJsonText(verificationId)}, {"code", toJsonText(code)}};
    // The result is the address the server answers with, not one the caller supplied. It can go
    // straight into AccountSession::withEmail to bring the held session up to date.
    return m_frame.requestObject(jsonPost(AppConfig::emailAddressChangeVerifyUri(m_baseUrl), std::move(body), token),
                                 [](const Json& answer) { return json::requireText(answer, "email"); });
}

Pending<void> GameApiClient::deleteAccount(const QString& token)
{
    // Built by hand because jsonPost would set the POST method, a body and the JSON headers, none
    // of which this call uses.
    GameApiRequest request;
    request.method = "DELETE";
    request.url = AppConfig::accountDeleteUri(m_baseUrl);
    request.bearerToken = token;
    return m_frame.requestWithoutResult(std::move(request));
}

Pending<bool> GameApiClient::checkCharacterName(const QString& name, const QString& token)
{
    // The name goes out exactly as given. isValidCharacterName trims only its own copy, so a
    // caller that wants the trimmed form sent has to trim it first.
    Json body = {{"name", toJsonText(name)}};
    // True means refused, so a caller must not read the result as "the name is free to use".
    return m_frame.requestObject(jsonPost(AppConfig::characterNameCheckUri(m_baseUrl), std::move(body), token),
                                 [](const Json& answer) { return json::requireBool(answer, "forbidden"); });
}

Pending<CharacterCreationOptionsModel> GameApiClient::fetchCharacterOptions()
{
    // Neither a token nor a method is set; the request's default method applies.
    GameApiRequest request;
    request.url = AppConfig::characterOptionsUri(m_baseUrl);
    return m_frame.requestObject(std::move(request), &CharacterCreationOptionsModel::fromJson);
}

Pending<CharacterCreationResultModel> GameApiClient::createCharacter(const CharacterCreationChoices& choices,
                                                                     const QString& token)
{
    // Texts go through toJsonText, while the four stats are passed as integers and so stay JSON
    // numbers. The choices are sent as they are, without comparing the stats with the offered
    // ability points.
    Json body = {{"name", toJsonText(choices.name)},
                 {"gender", toJsonText(choices.gender)},
                 {"character_image_id", toJsonText(choices.characterImageId)},
                 {"icon_image_id", toJsonText(choices.iconImageId)},
                 {"icon_background_color", toJsonText(choices.iconBackgroundColor)},
                 {"strength", choices.strength},
                 {"agility", choices.agility},
                 {"intelligence", choices.intelligence},
                 {"dexterity", choices.dexterity},
                 {"start_location_id", toJsonText(choices.startLocationId)}};
    // The answer is not a session. To update the held one, apply withCharacters with the list and
    // then withCharacter with the new character; the second call makes it the selection.
    return m_frame.requestObject(jsonPost(AppConfig::charactersUri(m_baseUrl), std::move(body), token),
                                 &CharacterCreationResultModel::fromJson);
}

Pending<AccountSession> GameApiClient::selectCharacter(const QString& characterId, const QString& token)
{
    // Capturing by reference works because sendTo runs both lambdas before it returns. The answer
    // is read later, by a plain function that refers to none of these arguments. With an id such
    // as ".." the builder throws, the second lambda never runs and the caller gets a failed
    // Pending.
    return game_api::sendTo([&] { return AppConfig::characterSelectUri(characterId, m_baseUrl); },
                            [&](QUrl url) {
                                return m_frame.requestObject(characterRequest("POST", std::move(url), token),
                                                             &AccountSession::fromJson);
                            });
}

Pending<AccountSession> GameApiClient::deleteCharacter(const QString& characterId, const QString& token)
{
    // The same path as selecting, with another endpoint and method. The answer replaces the whole
    // session, so the caller need not remove the character from its own list.
    return game_api::sendTo([&] { return AppConfig::characterDeleteUri(characterId, m_baseUrl); },
                            [&](QUrl url) {
                                return m_frame.requestObject(characterRequest("DELETE", std::move(url), token),
                                                             &AccountSession::fromJson);
                            });
}

} // namespace ov
