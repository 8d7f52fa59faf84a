// The account pages: login and registration, the registration's code, the
// password reset, and the one login remembered in the credential store.
#include "app/ostrell_velmora_app_state.h"

#include "app/remembered_login_store.h"
#include "core/errors/user_facing_error.h"
#include "core/platform/secure_store.h"
#include "features/game/data/api/game_api_client.h"

using namespace Qt::StringLiterals;

namespace ov {

// Takes the account pages through their server calls, with the stage, the busy flag and the
// credential store as shared state. A submit method returns at once while another is busy, sets
// m_isBusy, rebuilds and sends its request; the continuation checks m_mounted again before it
// touches the page. Login and a verified registration meet in completeAccountSession, which stores
// the credentials first and then leads to the game or to character creation. A password reset goes
// from request to confirmation and back to the login form, replacing the remembered password only
// when the addresses match.
void OstrellVelmoraAppState::readRememberedLogin()
{
    // The form is filled only if it is still the login form when the store
    // answers; the page then fills only the fields still empty.
    auto apply = [this](const QString& loginId, const QString& password) {
        if (!m_mounted || m_stage != AppStage::accountAuth || m_isRegistration)
            return;
        m_loginId = loginId;
        m_loginPassword = password;
        rebuild();
    };
    readSecret(m_secureStorage, kRememberedLoginIdKey).then(this, [this, apply](Result<std::optional<QString>> id) {
        const QString loginId = id.get().value_or(QString());
        if (!loginId.isEmpty()) {
            readSecret(m_secureStorage, kRememberedLoginPasswordKey)
                .then(this, [apply, loginId](Result<std::optional<QString>> password) {
                    apply(loginId, password.get().value_or(QString()));
                });
            return;
        }
        // A password or address without its login id is of no use.
        removeSecret(m_secureStorage, kRememberedLoginEmailKey).then(this, [this, apply](Result<bool> removed) {
            // A failed removal ends the cleanup here: the password key is not tried, and the form
            // is still opened, empty.
            if (!removed.get()) {
                apply(QString(), QString());
                return;
            }
            removeSecret(m_secureStorage, kRememberedLoginPasswordKey).then(this, [apply](Result<bool>) {
                apply(QString(), QString());
            });
        });
    });
}

// Serves both forms, with m_isRegistration choosing the request. The loading stage replaces the
// form while the server works, so what was typed is carried in the continuations and put back on
// failure. The address is used only for a registration.
void OstrellVelmoraAppState::submitAccountAuth(const QString& loginId, const QString& email, const QString& password)
{
    if (m_isBusy || !m_mounted)
        return;
    clearAppErrorToast();
    m_isBusy = true;
    m_pageError.reset();
    m_stage = AppStage::loading;
    rebuild();
    syncBackgroundMusicAfterReady();

    if (m_isRegistration) {
        m_apiClient->startAccountRegistration(email, loginId, password)
            .then(this, [this, loginId, email, password](Result<EmailVerificationRequest> request) {
                if (!m_mounted)
                    return;
                // Kept whatever the answer, so a refused form comes back as typed.
                m_registrationLoginId = loginId;
                m_registrationEmail = email;
                m_registrationPassword = password;
                m_isBusy = false;
                if (request.hasValue()) {
                    // Must be set by the time the verification page is used:
                    // submitAccountVerification does nothing without a request. The code is
                    // cleared because one typed for an earlier request does not belong to this
                    // one.
                    m_emailVerificationRequest = std::move(request).get();
                    m_verificationCode.clear();
                    m_stage = AppStage::accountVerification;
                    rebuild();
                } else {
                    m_stage = AppStage::accountAuth;
                    rebuild();
                    showAppErrorToast(request.error());
                }
                syncBackgroundMusicAfterReady();
            });
        return;
    }

    // Shared by two failures: a refused login, and a login that succeeded but could not be
    // completed. In the second case completeAccountSession has already dropped the typed values,
    // so they are set again here.
    auto failLogin = [this, loginId, password](std::exception_ptr error) {
        if (!m_mounted)
            return;
        // The login form comes back with what was typed, not older values;
        // the known login stays what it was, so that nothing written to the
        // remembered login later takes an id that never logged in.
        m_typedLoginId = loginId;
        m_typedLoginPassword = password;
        m_pageError = userFacingMessage(error);
        m_stage = AppStage::accountAuth;
        m_isBusy = false;
        rebuild();
        syncBackgroundMusicAfterReady();
    };
    m_apiClient->loginAccount(loginId, password)
        .then(this, [this, loginId, password, failLogin](Result<AccountSession> session) {
            if (!m_mounted)
                return;
            if (!session.hasValue()) {
                failLogin(session.error());
                return;
            }
            // Taken out of the result first, since the call below needs both the whole session and
            // its address.
            const AccountSession taken = std::move(session).get();
            completeAccountSession(taken, taken.email.value_or(QString()), loginId, password)
                .then(this, [failLogin](Result<void> completed) {
                    if (!completed.hasValue())
                        failLogin(completed.error());
                });
        });
}

// Takes over a new session in a fixed order: credentials to the store, then the members, then the
// game if the session has a character, otherwise the creation page. The store's result is ignored,
// so a login does not depend on it. The returned Pending fails when the game cannot be started or
// the creation options cannot be fetched, and the caller then chooses the page to go back to.
Pending<void> OstrellVelmoraAppState::completeAccountSession(const AccountSession& session,
                                                             const QString& fallbackEmail,
                                                             const QString& fallbackLoginId, const QString& password)
{
    Promise<void> done;
    // The server's login id wins over the typed one. If "abc" was typed and the session says
    // "abc1", then "abc1" is stored and kept in m_loginId; "abc" is used only when the session
    // names no id.
    const QString loginId = session.loginId.value_or(fallbackLoginId);
    rememberLoginCredentials(loginId, password, session.email.value_or(fallbackEmail))
        .then(this, [this, done, session, loginId, password](Result<void>) {
            if (!m_mounted)
                return;
            m_loginId = loginId;
            m_loginPassword = password;
            m_typedLoginId.reset();
            m_typedLoginPassword.reset();
            m_accountSession = session;
            if (session.character) {
                startAccountGame(session, *session.character).then(this, [done](Result<void> started) {
                    done.settle(std::move(started));
                });
                return;
            }
            m_apiClient->fetchCharacterOptions().then(this, [this, done](Result<CharacterCreationOptionsModel> options) {
                if (!options.hasValue()) {
                    // The stage is still loading and m_isBusy still set at this point. The
                    // callers' failure handlers put both back, so a new caller has to do the same.
                    done.fail(options.error());
                    return;
                }
                if (m_mounted) {
                    m_characterCreationOptions = std::move(options).get();
                    m_stage = AppStage::characterCreate;
                    m_isBusy = false;
                    rebuild();
                    syncBackgroundMusicAfterReady();
                }
                // Settled even when the app is no longer mounted; only the page changes are left
                // out then.
                done.settle(Result<void>::success());
            });
        });
    return done.pending();
}

// Writes the id, then the password, then the address. The lambdas are built in reverse because
// each one starts the next. The order matters: if the id could not be stored, writing the password
// anyway would pair it with an older id. The result is a success in all these cases, so a caller
// cannot learn from it whether anything was stored.
Pending<void> OstrellVelmoraAppState::rememberLoginCredentials(const QString& loginId, const QString& password,
                                                               const std::optional<QString>& email)
{
    // Each step runs only after the one before it was stored; the store is
    // best effort, so its failures end the steps quietly.
    Promise<void> done;
    const QString address = email ? normalisedEmail(*email) : QString();
    auto writeEmail = [this, done, address] {
        // With no address to store, the steps end here and the address key keeps what it holds.
        if (address.isEmpty()) {
            done.settle(Result<void>::success());
            return;
        }
        writeSecret(m_secureStorage, kRememberedLoginEmailKey, address).then(this, [done](Result<bool>) {
            done.settle(Result<void>::success());
        });
    };
    auto writePassword = [this, done, password, writeEmail] {
        writeSecret(m_secureStorage, kRememberedLoginPasswordKey, password)
            .then(this, [done, writeEmail](Result<bool> written) {
                if (written.get())
                    writeEmail();
                else
                    done.settle(Result<void>::success());
            });
    };
    // Only the stored id is trimmed; the caller's own value is unchanged. " abc " is stored as
    // "abc", and an id of spaces alone counts as empty: the id key is then left alone and the
    // steps begin with the password.
    const QString id = loginId.trimmed();
    if (id.isEmpty()) {
        writePassword();
    } else {
        writeSecret(m_secureStorage, kRememberedLoginIdKey, id).then(this, [done, writePassword](Result<bool> written) {
            if (written.get())
                writePassword();
            else
                done.settle(Result<void>::success());
        });
    }
    return done.pending();
}

// Settles with success whatever the store answered, so success does not prove that the keys are
// gone. The removals run one after another, and the caller continues only after the last has
// answered.
Pending<void> OstrellVelmoraAppState::clearRememberedLoginCredentials()
{
    // Every key is removed even when an earlier one could not be.
    Promise<void> done;
    removeSecret(m_secureStorage, kRememberedLoginIdKey).then(this, [this, done](Result<bool>) {
        removeSecret(m_secureStorage, kRememberedLoginEmailKey).then(this, [this, done](Result<bool>) {
            removeSecret(m_secureStorage, kRememberedLoginPasswordKey).then(this, [done](Result<bool>) {
                done.settle(Result<void>::success());
            });
        });
    });
    return done.pending();
}

// Needs the request left by submitAccountAuth and returns without it. The code is sent with that
// request's verificationId, which ties it to the registration it was issued for.
void OstrellVelmoraAppState::submitAccountVerification(const QString& code)
{
    if (m_isBusy || !m_mounted || !m_emailVerificationRequest)
        return;
    clearAppErrorToast();
    // A refused code comes back typed.
    m_verificationCode = code;
    m_isBusy = true;
    m_pageError.reset();
    m_stage = AppStage::loading;
    rebuild();
    syncBackgroundMusicAfterReady();

    // Used for a refused code and for a session that could not be completed. Both return to the
    // verification page and show the error as a toast, so m_pageError stays empty.
    auto fail = [this](std::exception_ptr error) {
        if (!m_mounted)
            return;
        m_pageError.reset();
        m_stage = AppStage::accountVerification;
        m_isBusy = false;
        rebuild();
        showAppErrorToast(error);
        syncBackgroundMusicAfterReady();
    };
    m_apiClient->verifyAccountRegistration(code, m_emailVerificationRequest->verificationId)
        .then(this, [this, fail](Result<AccountSession> session) {
            if (!m_mounted)
                return;
            if (!session.hasValue()) {
                fail(session.error());
                return;
            }
            // The server has used the code: submitting again has nothing to
            // confirm.
            m_emailVerificationRequest.reset();
            // The values kept at registration stand in for a login id or address the session
            // lacks, and supply the password.
            completeAccountSession(std::move(session).get(), m_registrationEmail, m_registrationLoginId,
                                   m_registrationPassword)
                .then(this, [fail](Result<void> completed) {
                    if (!completed.hasValue())
                        fail(completed.error());
                });
        });
}

// Sends nothing, so m_isBusy stays clear. Dropping an earlier request makes
// submitPasswordResetConfirmation refuse until a new one has been answered.
void OstrellVelmoraAppState::openPasswordReset(const QString& email)
{
    if (m_isBusy || !m_mounted)
        return;
    clearAppErrorToast();
    m_isRegistration = false;
    m_passwordResetEmail = email.trimmed();
    m_passwordResetRequest.reset();
    m_pageError.reset();
    m_stage = AppStage::passwordResetRequest;
    rebuild();
    syncBackgroundMusicAfterReady();
}

// Unlike a login, this does not switch to the loading stage: the form stays in place while
// m_isBusy blocks a second submit.
void OstrellVelmoraAppState::submitPasswordResetRequest(const QString& email)
{
    if (m_isBusy || !m_mounted)
        return;
    m_isBusy = true;
    m_pageError.reset();
    m_passwordResetEmail = email;
    rebuild();
    syncBackgroundMusicAfterReady();

    m_apiClient->startPasswordReset(email).then(this, [this](Result<PasswordResetRequest> request) {
        if (!m_mounted)
            return;
        m_isBusy = false;
        if (request.hasValue()) {
            m_passwordResetRequest = std::move(request).get();
            // The address in the server's answer replaces the typed one, and the confirmation
            // later compares that address with the remembered one.
            m_passwordResetEmail = m_passwordResetRequest->email;
            m_pageError.reset();
            m_stage = AppStage::passwordResetConfirm;
        } else {
            // The request form stays with what was typed.
            m_pageError = userFacingMessage(request.error());
            m_stage = AppStage::passwordResetRequest;
        }
        rebuild();
        syncBackgroundMusicAfterReady();
    });
}

// Sets the new password on the server first and only then looks at the remembered login, so a
// refused code changes nothing stored. Needs the request that submitPasswordResetRequest received.
void OstrellVelmoraAppState::submitPasswordResetConfirmation(const QString& code, const QString& newPassword)
{
    if (m_isBusy || !m_mounted || !m_passwordResetRequest)
        return;
    m_isBusy = true;
    m_pageError.reset();
    rebuild();
    syncBackgroundMusicAfterReady();

    // A copy, so that the later steps speak of the request that was sent, whatever the member
    // holds by then.
    const PasswordResetRequest request = *m_passwordResetRequest;
    m_apiClient->completePasswordReset(code, newPassword, request.verificationId)
        .then(this, [this, request, newPassword](Result<void> completed) {
            if (!m_mounted)
                return;
            if (!completed.hasValue()) {
                // The request is kept, so another code can be tried with the same verificationId.
                m_pageError = userFacingMessage(completed.error());
                m_isBusy = false;
                m_stage = AppStage::passwordResetConfirm;
                rebuild();
                syncBackgroundMusicAfterReady();
                return;
            }
            // The reset knows an address but no login id, so the stored address is what links it
            // to the remembered login. Without a known m_loginId there is nothing to update, even
            // if the addresses match.
            readSecret(m_secureStorage, kRememberedLoginEmailKey)
                .then(this, [this, request, newPassword](Result<std::optional<QString>> remembered) {
                    if (!m_mounted)
                        return;
                    // Only the remembered login's own password is replaced.
                    const bool remembersThisAccount =
                        !m_loginId.isEmpty() &&
                        normalisedEmail(remembered.get().value_or(QString())) == normalisedEmail(request.email);
                    auto showLoginForm = [this, remembersThisAccount, newPassword] {
                        if (!m_mounted)
                            return;
                        if (remembersThisAccount) {
                            // The form shows the remembered login with its
                            // new password, not an earlier failed attempt.
                            m_loginPassword = newPassword;
                            m_typedLoginId.reset();
                            m_typedLoginPassword.reset();
                        }
                        // The request is used up: a second confirmation now stops at the check at
                        // the top.
                        m_passwordResetRequest.reset();
                        m_isRegistration = false;
                        m_isBusy = false;
                        m_pageError.reset();
                        m_stage = AppStage::accountAuth;
                        rebuild();
                        syncBackgroundMusicAfterReady();
                    };
                    if (!remembersThisAccount) {
                        showLoginForm();
                        return;
                    }
                    // The form waits for the store to answer but ignores the result, so it shows
                    // the new password even if that could not be stored.
                    rememberLoginCredentials(m_loginId, newPassword, request.email)
                        .then(this, [showLoginForm](Result<void>) { showLoginForm(); });
                });
        });
}

} // namespace ov
