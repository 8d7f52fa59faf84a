#pragma once

#include "app/app_frame.h"
#include "app/ostrell_velmora_app.h"
#include "app/stage_switcher.h"
#include "core/assets/asset_distribution_progress.h"
#include "core/audio/background_music_catalog.h"
#include "core/platform/clock.h"
#include "features/game/data/account/account_session.h"
#include "features/game/data/account/character_creation_models.h"
#include "features/game/data/account/code_confirmation_requests.h"
#include "features/game/presentation/game_asset_images.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ov {

struct AppEnvironment;
class BackgroundMusicController;
class BattleSoundEffectsController;
class ClientVersionChecker;
struct ClientVersionCheckResult;
class GameApiClient;
class GameClient;
class MobileScreenAwakeController;
class SecureStore;

// The stage controller: owns every long-lived service of the client, decides
// which one page is on screen, shows the app-wide error toast and lends its
// services and callbacks to the pages.
//
// Its handlers are grouped by concern over several source files: the
// lifecycle and navigation (ostrell_velmora_app_state.cpp), the pages of each
// stage (app_state_pages.cpp), the error toast (app_state_toast.cpp), the
// splash and the asset mirror (app_state_assets.cpp), music and volumes
// (app_state_audio.cpp), the live game session (app_state_session.cpp), and
// the window, the foreground re-check and the exit (app_state_window.cpp), and
// the account pages with the remembered login (app_state_account.cpp).
// Every handler that waits checks isMounted() before it changes anything
// afterwards.
class OstrellVelmoraAppState final : public QObject {
public:
    static constexpr std::chrono::milliseconds kSplashHold{2'700};
    static constexpr std::chrono::milliseconds kErrorToastTime{6'000};

    // Runs the set-up: services, the splash stage and its timer, the music
    // volumes and catalogs. `env` must outlive the state.
    OstrellVelmoraAppState(OstrellVelmoraApp app, AppEnvironment& env, QObject* parent = nullptr);
    ~OstrellVelmoraAppState() override;

    // The frame with the stage switcher and the toast, built once; the
    // caller places it in the window, which owns it.
    AppFrame* build();
    // Releases every service the state owns; nothing changes afterwards.
    void dispose();
    // Shown, between set-up and dispose.
    bool isMounted() const { return m_mounted; }

    const OstrellVelmoraApp& app() const { return m_app; }
    AppStage stage() const { return m_stage; }
    const std::optional<QString>& pageError() const { return m_pageError; }
    bool isBusy() const { return m_isBusy; }
    bool isRegistration() const { return m_isRegistration; }
    bool assetPreparing() const { return m_assetPreparing; }
    bool assetDownloading() const { return m_assetDownloading; }
    const std::optional<AssetDistributionProgress>& assetProgress() const { return m_assetProgress; }
    bool assetsReady() const { return m_assetsReady; }
    const std::optional<QString>& assetErrorMessage() const { return m_assetErrorMessage; }
    const std::optional<QUrl>& assetManifestUri() const { return m_assetManifestUri; }
    bool appBackgrounded() const { return m_appBackgrounded; }
    bool foregroundRefreshRunning() const { return m_foregroundRefreshRunning; }
    const std::optional<QString>& requiredClientVersion() const { return m_requiredClientVersion; }
    const std::optional<QUrl>& clientUpdateUri() const { return m_clientUpdateUri; }
    // The live session of the selected character; none between sessions.
    GameClient* gameClient() const { return m_gameClient; }
    const std::optional<AccountSession>& accountSession() const { return m_accountSession; }
    bool isAdditionalCharacterCreation() const { return m_isAdditionalCharacterCreation; }
    // The catalogue for a further character is on its way.
    bool additionalCreationFetching() const { return m_additionalCreationFetching; }
    const std::optional<CharacterCreationOptionsModel>& characterCreationOptions() const
    {
        return m_characterCreationOptions;
    }
    const QHash<QString, QString>& characterLocationNames() const { return m_characterLocationNames; }
    const std::optional<QString>& presentedBattleId() const { return m_presentedBattleId; }
    const std::optional<QString>& appErrorToastMessage() const { return m_appErrorToastMessage; }
    BackgroundMusicController& backgroundMusicController() const { return *m_backgroundMusicController; }
    BattleSoundEffectsController& battleSoundEffectsController() const { return *m_battleSoundEffectsController; }
    GameApiClient& apiClient() const { return *m_apiClient; }
    AppFrame* frame() const { return m_frame; }
    // The page on screen sits in here.
    StageSwitcher* stageSwitcher() const { return m_switcher; }

    // The app error toast: one line for 6 s; a newer error replaces it at
    // once and starts the 6 s again. An error without text shows nothing.
    void showAppErrorToast(std::exception_ptr error);
    void clearAppErrorToast();

    // Back actions of the account pages: hide the toast, change the stage,
    // choose the music after the next frame.
    void backToTitle();
    void backToLogin();
    void requestPasswordResetAgain();
    // The title's login and registration buttons.
    void openAccountAuth(bool registration);

    // The account pages' actions. Each does nothing while another account
    // request runs (isBusy()); a failure brings its form back with what was
    // submitted.
    void submitAccountAuth(const QString& loginId, const QString& email, const QString& password);
    void submitAccountVerification(const QString& code);
    void openPasswordReset(const QString& email);
    void submitPasswordResetRequest(const QString& email);
    void submitPasswordResetConfirmation(const QString& code, const QString& newPassword);
    // After a login or a confirmed registration: remembers the login, then
    // goes on to character creation or into the game session. Fails when a
    // step before the session start fails.
    Pending<void> completeAccountSession(const AccountSession& session, const QString& fallbackEmail,
                                         const QString& fallbackLoginId, const QString& password);
    // The one remembered login in the credential store; store failures are
    // swallowed.
    Pending<void> rememberLoginCredentials(const QString& loginId, const QString& password,
                                           const std::optional<QString>& email);
    Pending<void> clearRememberedLoginCredentials();

    // The title screen's preparation of the asset mirror; with
    // `refreshManifestUri` a new version check names the manifest first.
    void prepareAssetDistribution(bool refreshManifestUri = false);
    // The title's data-clear button: asks in a dialog over `context`, then
    // empties the mirror and downloads it again.
    void clearAndRedownloadAssetDistribution(QWidget* context);

    // Music and volumes, lent to the home page.
    void saveBackgroundMusicVolume(double volume);
    void saveBattleSoundEffectsVolume(double volume);
    void onBattlePresentationChanged(const std::optional<QString>& battleId);
    // Music and sound effects silenced (false) or back (true).
    void setAudioActive(bool active);

    // Starts the game session of `character` and holds its client from now
    // on; settles when the start has ended in character selection or, when
    // the session could not start, on the title with its message. Either way
    // it clears isBusy(). Callers hold isBusy() while it runs.
    Pending<void> startAccountGame(const AccountSession& session, const CharacterModel& character);
    // Stops listening to the held client and ends it; nothing when none is
    // held.
    void discardClient();
    // Back to the title without a server call: the session ends, the account
    // record, the form entries and isBusy() stay.
    void logout();

    // Character selection. Each does nothing while another account or
    // character operation runs (isBusy()); a refusal shows its text on the
    // page and leaves the live session as it was.
    // From the home screen: the running session stays, its character
    // becomes the account's selected one.
    void openCharacterSelect();
    // The live character enters the game at once; another one is selected
    // on the server and gets a new session first.
    void selectCharacter(const CharacterModel& character);
    void startGame();
    // Always ends the live session: the server's next selected character
    // gets a new one, or the first character is created.
    void deleteCharacter(const CharacterModel& character);
    // The creation catalogue is fetched on every use, one fetch at a time.
    // Its answer opens the wizard only while the selection that asked is
    // still on screen for the same session and account; a character started
    // or a logout meanwhile drops it.
    void openAdditionalCharacterCreation();

    // Character creation. The name check fails without an account session.
    Pending<bool> checkCharacterName(const QString& name);
    // Creates the character; a further one joins the selection while the
    // live session stays, a first one starts its session. A failure shows in
    // the toast and leaves the wizard as it was.
    void submitCharacterCreation(const CharacterCreationChoices& data);
    // Back to the selection while a character is live, else to the title.
    void returnFromCharacterCreation();

    // The logged-in account, for the home screen's dialogs: failures reach
    // the caller; the remembered login follows the account.
    Pending<void> changeAccountPassword(const QString& currentPassword, const QString& newPassword);
    Pending<EmailAddressChangeRequest> startAccountEmailAddressChange(const QString& email);
    // Gives the confirmed address.
    Pending<QString> completeAccountEmailAddressChange(const QString& verificationId, const QString& code);
    // From character selection: forgets the account here once the server
    // has deleted it.
    void deleteAccount();

protected:
    // The window's close request is the request to exit.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Lifecycle and navigation.
    void rebuild();
    QWidget* buildCurrentPage(QWidget* shown);
    void afterNextFrame(std::function<void()> step);
    void changeStage(AppStage stage);

    // The splash and the asset mirror.
    void prepareSplash();
    void preloadTitlePictures(qsizetype next);
    void syncAssetDistribution(const QUrl& uri, std::function<void(const QString&)> onAssetChanged,
                               bool reportProgress, std::function<void(Result<void>)> done);
    void onAssetDistributionProgress(const AssetDistributionProgress& progress);
    void finishAssetPreparation(Result<void> outcome, bool refreshEffects);
    void loadAssetMappings();
    // Resolves the manifest (a new check when asked) and refuses what may not
    // be synchronised; `done` gets the usable address or the failure.
    void resolveUsableManifest(bool refresh, std::function<void(Result<QUrl>)> done);
    // The failure of a manifest address that may not be synchronised (none,
    // or not https); null for a usable one.
    static std::exception_ptr unusableManifestFailure(const std::optional<QUrl>& manifest);
    // What the title keeps for a failed preparation.
    static QString assetFailureText(std::exception_ptr error);

    // The account pages.
    void readRememberedLogin();

    // The live session.
    void onClientChanged();
    // A session start that came while the window was in the background: it
    // runs at the next focus or restore, when the client is discarded, or
    // once the connection time-out has passed (and then fails).
    void startWhenForeground(std::function<void()> start);
    void runDeferredStart();
    // The character selection's failures: the page shows the text.
    void failOnCharacterSelect(std::exception_ptr error);
    // The remembered address follows an address change of the remembered
    // account only.
    Pending<void> updateRememberedAccountEmail(const QString& newEmail, const QString& loginId,
                                               const QString& oldEmail);
    // What the character selection cards show as each character's place.
    QHash<QString, QString> loadCharacterSelectLocationNames(const GameClient& client,
                                                             const AccountSession& session) const;

    // The window, the foreground re-check and the exit.
    void listenToWindow();
    void onWindowForeground();
    void onWindowBackground();
    void saveWindowPosition();
    void saveWindowSize();
    void refreshAfterWindowForeground();
    void refreshClientVersionAndAssets();
    void refreshWithAnswer(const ClientVersionCheckResult& answer);
    void refreshAssetsFrom(const QUrl& manifest);
    void waitWhileAssetPreparing(std::function<void()> then);
    void refreshChangedAudio(const QSet<QString>& changedPaths);
    // Ends the re-check; with a failure, shows it where the stage shows
    // failures. `ownsPreparation`: the re-check holds the preparing state.
    void finishForegroundRefresh(std::exception_ptr failure = nullptr, bool ownsPreparation = false);
    // The window is closing: saves its position and ends the session.
    void exitNow();

    // Music.
    void loadBackgroundMusicCatalog();
    void prepareBackgroundMusic();
    void whenBackgroundMusicReady(std::function<void()> step);
    void syncBackgroundMusicAfterReady();
    void scheduleBackgroundMusicSyncAfterFrame();
    std::optional<BgmTrack> trackForStage() const;
    BgmTrack trackForGame() const;

    OstrellVelmoraApp m_app;
    AppEnvironment& m_env;
    Clock& m_clock;
    GameAssetImages m_images;
    bool m_mounted = false;
    QPointer<AppFrame> m_frame;
    QPointer<StageSwitcher> m_switcher;
    std::vector<std::unique_ptr<ScheduledCall>> m_frameCalls;
    std::unique_ptr<ScheduledCall> m_splashTimer;
    std::unique_ptr<ScheduledCall> m_titlePicturePreload;
    std::unique_ptr<ScheduledCall> m_foregroundWait;
    ClientVersionChecker* m_versionChecker = nullptr;

    // The session start waiting for the window to come to the foreground.
    std::function<void()> m_deferredStart;
    std::unique_ptr<ScheduledCall> m_deferredStartTimer;
    // The live session of the selected character, owned from the session
    // start until it is discarded (a child of the state, freed later so that
    // it may be discarded from inside one of its own calls).
    GameClient* m_gameClient = nullptr;
    AppStage m_stage = AppStage::splash;
    std::optional<QString> m_pageError;
    // What the login, registration and password-reset forms keep.
    // m_loginId and m_loginPassword are the known login (remembered, or of
    // the last session); the remembered login is written from them.
    QString m_loginId;
    QString m_loginPassword;
    // What was typed into a login that failed: the login form comes back
    // with it, but it is nobody's known login.
    std::optional<QString> m_typedLoginId;
    std::optional<QString> m_typedLoginPassword;
    QString m_registrationLoginId;
    QString m_registrationEmail;
    QString m_registrationPassword;
    QString m_passwordResetEmail;
    QString m_verificationCode;
    bool m_isBusy = false;
    bool m_isRegistration = false;
    bool m_isAdditionalCharacterCreation = false;
    // A creation catalogue fetch for a further character runs.
    bool m_additionalCreationFetching = false;
    // Raised when the character selection is answered (a character started,
    // a logout): what the selection asked for before is stale.
    quint64 m_characterSelectRequest = 0;
    // The asset mirror as the title screen sees it.
    bool m_assetPreparing = false;
    bool m_assetDownloading = false;
    std::optional<AssetDistributionProgress> m_assetProgress;
    bool m_assetsReady = false;
    std::optional<QString> m_assetErrorMessage;
    std::optional<QUrl> m_assetManifestUri;
    bool m_appBackgrounded = false;
    bool m_foregroundRefreshRunning = false;
    std::optional<QString> m_requiredClientVersion;
    std::optional<QUrl> m_clientUpdateUri;
    std::unique_ptr<GameApiClient> m_apiClient;
    std::optional<QString> m_appErrorToastMessage;
    std::unique_ptr<ScheduledCall> m_appErrorToastTimer;
    std::optional<AccountSession> m_accountSession;
    QHash<QString, QString> m_characterLocationNames;
    std::optional<EmailVerificationRequest> m_emailVerificationRequest;
    std::optional<PasswordResetRequest> m_passwordResetRequest;
    std::optional<CharacterCreationOptionsModel> m_characterCreationOptions;
    // Both stored volumes are applied; music choices wait for it.
    bool m_backgroundMusicReady = false;
    std::vector<std::function<void()>> m_afterBackgroundMusicReady;
    std::optional<QString> m_presentedBattleId;
    bool m_exitRequested = false;
    SecureStore& m_secureStorage;
    std::unique_ptr<MobileScreenAwakeController> m_screenAwakeController;
    std::unique_ptr<BackgroundMusicController> m_backgroundMusicController;
    std::unique_ptr<BattleSoundEffectsController> m_battleSoundEffectsController;
};

} // namespace ov
