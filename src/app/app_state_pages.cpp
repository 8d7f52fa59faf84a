// The page of each stage, built from the controller's fields and wired to
// its handlers. A page that stays on screen gets new fields and keeps its
// own state.
#include "app/ostrell_velmora_app_state.h"

#include "app/account_auth_page.h"
#include "app/account_verification_page.h"
#include "app/app_environment.h"
#include "app/character_create_page.h"
#include "app/character_select_page.h"
#include "app/empty_stage_page.h"
#include "app/password_reset_page.h"
#include "app/splash_page.h"
#include "app/start_pages.h"
#include "app/title_page.h"
#include "core/errors/user_facing_error.h"
#include "features/game/application/game_client.h"
#include "features/home/presentation/home_page.h"

using namespace Qt::StringLiterals;

namespace ov {

namespace {

// For pages that take no new fields. The widget on screen is returned if it is already of type
// Page; qobject_cast gives null for another type or for no widget at all, and only then does make
// run.
template <typename Page, typename Make>
QWidget* keptOrNew(QWidget* shown, Make make)
{
    if (auto* page = qobject_cast<Page*>(shown))
        return page;
    return make();
}

// The page on screen with new fields, or a new page with them.
template <typename Page, typename Fields, typename Make>
QWidget* updatedOrNew(QWidget* shown, Fields fields, Make make)
{
    // The match is by widget type and not by stage, so two stages that share a page type also
    // share the widget. The fields are moved in one of the two branches only.
    if (auto* page = qobject_cast<Page*>(shown)) {
        page->setFields(std::move(fields));
        return page;
    }
    return make(std::move(fields));
}

// Names the placeholder page that buildCurrentPage makes for a stage without a page of its own.
QString emptyPageKey(AppStage stage)
{
    switch (stage) {
    case AppStage::splash:
        return u"splash-page"_s;
    case AppStage::title:
        return u"title-page"_s;
    case AppStage::accountAuth:
        return u"account-auth-page"_s;
    case AppStage::accountVerification:
        return u"account-verification-page"_s;
    case AppStage::passwordResetRequest:
    // Both reset steps share one key, as they share one page.
    case AppStage::passwordResetConfirm:
        return u"password-reset-page"_s;
    case AppStage::loading:
        return u"loading-page"_s;
    case AppStage::characterCreate:
        return u"character-create-page"_s;
    case AppStage::characterSelect:
        return u"character-select-page"_s;
    case AppStage::game:
        return u"home-page"_s;
    case AppStage::updateRequired:
        return u"client-update-required-page"_s;
    }
    return {};
}

} // namespace

// Returns either the widget passed in or a new one, so the caller can tell from the pointer
// whether the page changed. The handlers capture the controller and not its values, so a kept page
// acts on the state at the time of the click.
QWidget* OstrellVelmoraAppState::buildCurrentPage(QWidget* shown)
{
    switch (m_stage) {
    case AppStage::splash:
        return keptOrNew<SplashPage>(shown, [this] { return new SplashPage(m_clock, m_images); });
    case AppStage::title: {
        TitlePageFields fields;
        fields.clientVersion = m_app.clientVersion;
        fields.onLogin = [this] { openAccountAuth(false); };
        fields.onRegister = [this] { openAccountAuth(true); };
        // Login and registration wait for the assets as well as for a running request.
        fields.actionsDisabled = m_isBusy || !m_assetsReady;
        fields.errorMessage = m_pageError;
        fields.assetPreparing = m_assetPreparing;
        fields.assetDownloading = m_assetDownloading;
        fields.assetProgress = m_assetProgress;
        fields.assetErrorMessage = m_assetErrorMessage;
        fields.onRetryAssetDownload = [this] { prepareAssetDistribution(true); };
        fields.onClearAssetData = [this](QWidget* context) { clearAndRedownloadAssetDistribution(context); };
        return updatedOrNew<TitlePage>(shown, std::move(fields), [this](TitlePageFields f) {
            return new TitlePage(m_clock, m_images, std::move(f));
        });
    }
    case AppStage::accountAuth: {
        // Login and registration are one page type, told apart by this flag, and each is filled
        // from its own set of remembered fields.
        const bool registration = m_isRegistration;
        AccountAuthPageFields fields;
        fields.isRegistration = registration;
        fields.busy = m_isBusy;
        fields.errorMessage = m_pageError;
        // What was typed in the login form comes before the stored id. The test is whether a value
        // exists, not whether it has text: a field typed empty stays empty, and only an absent one
        // falls back to m_loginId.
        fields.initialLoginId = registration ? m_registrationLoginId : m_typedLoginId.value_or(m_loginId);
        fields.initialEmail = registration ? m_registrationEmail : QString();
        fields.initialPassword = registration ? m_registrationPassword : m_typedLoginPassword.value_or(m_loginPassword);
        fields.onSubmit = [this](const QString& loginId, const QString& email, const QString& password) {
            submitAccountAuth(loginId, email, password);
        };
        // The handler stays unset for registration, so only the login form can lead to the
        // password reset.
        if (!registration)
            fields.onForgotPassword = [this](const QString& email) { openPasswordReset(email); };
        fields.onBack = [this] { backToTitle(); };
        return updatedOrNew<AccountAuthPage>(shown, std::move(fields), [this](AccountAuthPageFields f) {
            return new AccountAuthPage(m_clock, m_images, std::move(f));
        });
    }
    case AppStage::accountVerification: {
        AccountVerificationPageFields fields;
        // The address of the pending verification request is preferred; the one from the
        // registration form stands in when there is no request.
        fields.email = m_emailVerificationRequest ? m_emailVerificationRequest->email : m_registrationEmail;
        fields.busy = m_isBusy;
        fields.errorMessage = m_pageError;
        fields.initialCode = m_verificationCode;
        fields.onSubmit = [this](const QString& code) { submitAccountVerification(code); };
        fields.onBack = [this] { backToLogin(); };
        return updatedOrNew<AccountVerificationPage>(shown, std::move(fields), [this](AccountVerificationPageFields f) {
            return new AccountVerificationPage(m_clock, m_images, std::move(f));
        });
    }
    case AppStage::passwordResetRequest:
    case AppStage::passwordResetConfirm: {
        const bool confirm = m_stage == AppStage::passwordResetConfirm;
        PasswordResetPageFields fields;
        fields.isConfirmStep = confirm;
        // The condition groups as confirm and request together. The request's address is used only
        // in the confirm step and only if a request is held; the first step always shows
        // m_passwordResetEmail.
        fields.email = confirm && m_passwordResetRequest ? m_passwordResetRequest->email : m_passwordResetEmail;
        fields.busy = m_isBusy;
        fields.errorMessage = m_pageError;
        fields.onRequestCode = [this](const QString& email) { submitPasswordResetRequest(email); };
        fields.onConfirm = [this](const QString& code, const QString& newPassword) {
            submitPasswordResetConfirmation(code, newPassword);
        };
        // Back goes one step at a time: from the code entry to the address entry, and from there
        // to the login. In the code entry, changing the address takes the same way as back.
        if (confirm) {
            fields.onBack = [this] { requestPasswordResetAgain(); };
            fields.onChangeEmail = [this] { requestPasswordResetAgain(); };
        } else {
            fields.onBack = [this] { backToLogin(); };
        }
        return updatedOrNew<PasswordResetPage>(shown, std::move(fields), [this](PasswordResetPageFields f) {
            return new PasswordResetPage(m_clock, m_images, std::move(f));
        });
    }
    case AppStage::loading:
        return keptOrNew<LoadingPage>(shown, [this] { return new LoadingPage(m_clock); });
    case AppStage::characterCreate: {
        // The options are dereferenced below, so without them the page on screen stays, or a
        // loading page stands in if there is none.
        if (!m_characterCreationOptions)
            return shown ? shown : new LoadingPage(m_clock);
        CharacterCreatePageFields fields;
        fields.options = *m_characterCreationOptions;
        // m_pageError is not handed over here: a failed submit is reported by
        // submitCharacterCreation through the toast.
        fields.busy = m_isBusy;
        // The pending answer is returned to the page, which does its own waiting; the check does
        // not set m_isBusy.
        fields.onCheckName = [this](const QString& name) { return checkCharacterName(name); };
        fields.onSubmit = [this](const CharacterCreationData& data) { submitCharacterCreation(data); };
        fields.onBack = [this] { returnFromCharacterCreation(); };
        fields.onLogout = [this] { logout(); };
        return updatedOrNew<CharacterCreatePage>(shown, std::move(fields), [this](CharacterCreatePageFields f) {
            return new CharacterCreatePage(m_clock, m_images, std::move(f));
        });
    }
    case AppStage::characterSelect: {
        // Between two sessions (a character being switched or deleted) the
        // page on screen stays as it was.
        if (!m_gameClient || !m_gameClient->character())
            return shown ? shown : new LoadingPage(m_clock);
        CharacterSelectPageFields fields;
        // Taken from the client and not from the account session, whose copy may be older.
        fields.currentCharacter = *m_gameClient->character();
        if (m_accountSession)
            fields.characters = m_accountSession->characters;
        // onClientChanged updates the live character's entry in this map, so the list follows a
        // move without being loaded again.
        fields.locationNames = m_characterLocationNames;
        if (m_gameClient->location())
            fields.currentLocationName = m_gameClient->location()->name;
        if (m_gameClient->questState()) {
            // An empty title name leaves the field unset, so the page sees no title instead of a
            // blank one.
            const QString title = m_gameClient->questState()->selectedTitleName();
            if (!title.isEmpty())
                fields.selectedTitle = title;
        }
        fields.onSelectCharacter = [this](const CharacterModel& character) { selectCharacter(character); };
        fields.onCreateCharacter = [this] { openAdditionalCharacterCreation(); };
        fields.onDeleteCharacter = [this](const CharacterModel& character) { deleteCharacter(character); };
        fields.onDeleteAccount = [this] { deleteAccount(); };
        fields.onLogout = [this] { logout(); };
        // Set while a character is being switched or deleted, but not while the options for a
        // further character are fetched.
        fields.busy = m_isBusy;
        fields.errorMessage = m_pageError;
        return updatedOrNew<CharacterSelectPage>(shown, std::move(fields), [this](CharacterSelectPageFields f) {
            return new CharacterSelectPage(m_clock, m_images, std::move(f));
        });
    }
    case AppStage::game: {
        // discardClient can leave this stage without a client for a moment; the page on screen is
        // then kept.
        if (!m_gameClient)
            return shown ? shown : new LoadingPage(m_clock);
        // The home screen follows the client itself; it is made once per
        // stage and keeps its own state.
        return keptOrNew<HomePage>(shown, [this] {
            // The fields are filled inside the maker, so they are read only when a home page is
            // made. A page that is kept does not learn of a new client or login id, which is why a
            // switch of character has to pass through another stage first.
            HomePageFields fields;
            fields.client = m_gameClient;
            fields.loginId = m_accountSession ? m_accountSession->loginId.value_or(QString()) : QString();
            fields.onLogout = [this] { logout(); };
            fields.onOpenCharacterSelect = [this] { openCharacterSelect(); };
            fields.onChangeAccountPassword = [this](const QString& current, const QString& next) {
                return changeAccountPassword(current, next);
            };
            fields.onStartAccountEmailAddressChange = [this](const QString& email) {
                return startAccountEmailAddressChange(email);
            };
            fields.onCompleteAccountEmailAddressChange = [this](const QString& verificationId, const QString& code) {
                return completeAccountEmailAddressChange(verificationId, code);
            };
            // Both controllers are lent as plain pointers and stay owned by this object, so they
            // must outlive the page's use of them.
            fields.backgroundMusicController = m_backgroundMusicController.get();
            fields.battleSoundEffectsController = m_battleSoundEffectsController.get();
            fields.onBattlePresentationChanged = [this](const std::optional<QString>& battleId) {
                onBattlePresentationChanged(battleId);
            };
            fields.onSaveBackgroundMusicVolume = [this](double volume) { saveBackgroundMusicVolume(volume); };
            fields.onSaveBattleSoundEffectsVolume = [this](double volume) { saveBattleSoundEffectsVolume(volume); };
            // The launcher goes in as a pointer here, while the update page below takes a
            // reference and therefore needs it to be set.
            return new HomePage(std::move(fields), HomePageServices{m_clock, m_images, {}, m_env.urlLauncher.get()});
        });
    }
    case AppStage::updateRequired: {
        // The fields are filled by position, so their order must match the declaration: own
        // version, required version, update address, message handler.
        ClientUpdateRequiredPageFields fields{m_app.clientVersion, m_requiredClientVersion.value_or(QString()),
                                              m_clientUpdateUri, [this](const QString& message) {
                                                  // The page reports plain text; wrapped in a
                                                  // UserFacingError it can take the same way to the
                                                  // toast as other failures.
                                                  showAppErrorToast(std::make_exception_ptr(UserFacingError(message)));
                                              }};
        return updatedOrNew<ClientUpdateRequiredPage>(shown, std::move(fields), [this](auto f) {
            return new ClientUpdateRequiredPage(m_clock, *m_env.urlLauncher, std::move(f));
        });
    }
    default:
        // The key is taken from m_stage when the placeholder is made; one already on screen is
        // kept with the key it has.
        return keptOrNew<EmptyStagePage>(shown, [this] { return new EmptyStagePage(emptyPageKey(m_stage)); });
    }
}

} // namespace ov
