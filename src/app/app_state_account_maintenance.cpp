// The logged-in account's password, e-mail address and deletion, with the
// remembered login kept in step.
#include "app/ostrell_velmora_app_state.h"

#include "app/remembered_login_store.h"
#include "core/errors/user_facing_error.h"
#include "core/platform/secure_store.h"
#include "features/game/data/api/game_api_client.h"

using namespace Qt::StringLiterals;

namespace ov {

namespace {

// Changes the logged-in account on the server and only after its success brings the session, the
// known login and the credential store into line. The password and address methods answer their
// caller through a Pending, which fails at once with this error when there is no session. Deletion
// drives the stage itself and ends on the title. Store failures are not passed on, because the
// server's change already stands.
std::exception_ptr noSessionFailure()
{
    return std::make_exception_ptr(GameApiException(u"ログイン状態を確認できませんでした"_s));
}

} // namespace

// The store is written first, then the members, both only after the server accepted the change.
// The Pending fails only for a missing session or a refusal by the server, not for a store that
// could not keep the new password.
Pending<void> OstrellVelmoraAppState::changeAccountPassword(const QString& currentPassword,
                                                            const QString& newPassword)
{
    if (!m_accountSession)
        return Pending<void>::failed(noSessionFailure());
    Promise<void> done;
    const AccountSession session = *m_accountSession;
    m_apiClient->changeAccountPassword(currentPassword, newPassword, session.token)
        .then(this, [this, done, session, newPassword](Result<void> changed) {
            if (!changed.hasValue()) {
                done.fail(changed.error());
                return;
            }
            // The session's own id comes first; the known login's id is used only when the session
            // carries none.
            const QString loginId = session.loginId.value_or(m_loginId);
            rememberLoginCredentials(loginId, newPassword, session.email)
                .then(this, [this, done, loginId, newPassword](Result<void>) {
                    m_loginId = loginId;
                    m_loginPassword = newPassword;
                    done.settle(Result<void>::success());
                });
        });
    return done.pending();
}

// Changes nothing locally. The session and the store keep the old address until
// completeAccountEmailAddressChange has sent the code.
Pending<EmailAddressChangeRequest> OstrellVelmoraAppState::startAccountEmailAddressChange(const QString& email)
{
    if (!m_accountSession)
        return Pending<EmailAddressChangeRequest>::failed(noSessionFailure());
    return m_apiClient->startEmailAddressChange(email, m_accountSession->token);
}

// Settles with the address the server confirmed, even when the remembered login was not updated.
Pending<QString> OstrellVelmoraAppState::completeAccountEmailAddressChange(const QString& verificationId,
                                                                          const QString& code)
{
    if (!m_accountSession)
        return Pending<QString>::failed(noSessionFailure());
    Promise<QString> done;
    // Kept to recognise the account when the answer comes. If the change was sent with token "A"
    // and the session now holds "B", the caller still gets the address but nothing local is
    // touched.
    const QString token = m_accountSession->token;
    m_apiClient->completeEmailAddressChange(code, token, verificationId)
        .then(this, [this, done, token](Result<QString> confirmed) {
            if (!confirmed.hasValue()) {
                done.fail(confirmed.error());
                return;
            }
            const QString address = std::move(confirmed).get();
            // A session with another token has replaced the one the change
            // was made for: neither it nor the store is about that account.
            if (!m_accountSession || m_accountSession->token != token) {
                done.settle(Result<QString>::success(address));
                return;
            }
            // Read before withEmail replaces it: the old address is what
            // updateRememberedAccountEmail looks for in the store.
            const QString oldAddress = m_accountSession->email.value_or(QString());
            const QString loginId = m_accountSession->loginId.value_or(m_loginId);
            m_accountSession = m_accountSession->withEmail(address);
            updateRememberedAccountEmail(address, loginId, oldAddress).then(this, [done, address](Result<void>) {
                done.settle(Result<QString>::success(address));
            });
        });
    return done.pending();
}

// Updates the store only if it still holds the account's old address; otherwise the remembered
// login belongs to someone else or has no address, and it stays as it is.
Pending<void> OstrellVelmoraAppState::updateRememberedAccountEmail(const QString& newEmail, const QString& loginId,
                                                                   const QString& oldEmail)
{
    // Without this check an account with no known address would match a store that holds none, and
    // an address would be written beside a login it may not belong to.
    if (oldEmail.trimmed().isEmpty())
        return Pending<void>::settled(Result<void>::success());
    Promise<void> done;
    readSecret(m_secureStorage, kRememberedLoginEmailKey)
        .then(this, [this, done, newEmail, loginId, oldEmail](Result<std::optional<QString>> remembered) {
            if (normalisedEmail(remembered.get().value_or(QString())) != normalisedEmail(oldEmail)) {
                done.settle(Result<void>::success());
                return;
            }
            // With both id and password known, all three values are written again so that they
            // belong together. Otherwise only the address is written, because
            // rememberLoginCredentials would overwrite a stored password with an empty one.
            if (!m_loginPassword.isEmpty() && !loginId.trimmed().isEmpty()) {
                rememberLoginCredentials(loginId, m_loginPassword, newEmail).then(this, [done](Result<void>) {
                    done.settle(Result<void>::success());
                });
                return;
            }
            writeSecret(m_secureStorage, kRememberedLoginEmailKey, normalisedEmail(newEmail))
                .then(this, [done](Result<bool>) { done.settle(Result<void>::success()); });
        });
    return done.pending();
}

// The server deletes first. If it refuses, the session and the remembered login are kept and the
// error goes to failOnCharacterSelect.
void OstrellVelmoraAppState::deleteAccount()
{
    if (m_isBusy || !m_accountSession || !m_mounted)
        return;
    m_isBusy = true;
    m_pageError.reset();
    rebuild();
    m_apiClient->deleteAccount(m_accountSession->token).then(this, [this](Result<void> deleted) {
        if (!m_mounted)
            return;
        if (!deleted.hasValue()) {
            failOnCharacterSelect(deleted.error());
            return;
        }
        // The store is cleared before the title appears, so that readRememberedLogin does not find
        // the deleted account there. m_isBusy stays set until then and keeps a second deletion
        // out.
        clearRememberedLoginCredentials().then(this, [this](Result<void>) {
            if (!m_mounted)
                return;
            discardClient();
            m_accountSession.reset();
            m_characterLocationNames.clear();
            // With both requests gone, a verification or reset begun earlier can no longer be
            // submitted.
            m_emailVerificationRequest.reset();
            m_passwordResetRequest.reset();
            m_loginId.clear();
            m_loginPassword.clear();
            m_registrationLoginId.clear();
            m_registrationEmail.clear();
            m_registrationPassword.clear();
            m_passwordResetEmail.clear();
            m_isRegistration = false;
            m_isBusy = false;
            m_isAdditionalCharacterCreation = false;
            m_pageError.reset();
            m_stage = AppStage::title;
            rebuild();
            syncBackgroundMusicAfterReady();
        });
    });
}

} // namespace ov
