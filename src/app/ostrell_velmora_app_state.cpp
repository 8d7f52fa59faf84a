/*
 * Holds the client's services and its current stage, and keeps the page on screen in step with
 * that stage. The constructor sets up the services and starts the loading and the splash; build()
 * later creates the frame and the page switcher. After that, a stage change sets the state first
 * and then calls rebuild(), which reads it. dispose() ends all of this once, and m_mounted tells
 * later calls that it has happened.
 */
#include "app/ostrell_velmora_app_state.h"

#include "app/app_environment.h"
#include "app/app_frame.h"
#include "app/stage_switcher.h"
#include "core/audio/background_music_controller.h"
#include "core/audio/battle_sound_effects_controller.h"
#include "core/config/mobile_screen_awake_controller.h"
#include "core/platform/window_manager.h"
#include "core/presentation/app_theme.h"
#include "core/presentation/canvas_view.h"
#include "features/game/application/game_client.h"
#include "features/game/data/api/game_api_client.h"

#include <QWidget>

namespace ov {

// The clock, assets, secure store, wake lock, audio and lifetime of `env` matter here: those
// pointers are dereferenced without a check, so they must be set. The window and window manager
// may be null, as dispose() tests for that.
OstrellVelmoraAppState::OstrellVelmoraAppState(OstrellVelmoraApp app, AppEnvironment& env, QObject* parent)
    : QObject(parent), m_app(std::move(app)), m_env(env), m_clock(*env.clock), m_images(*env.assets),
      m_secureStorage(*env.secureStore)
{
    m_mounted = true;
    // The screen-awake controller is held disabled on the desktop: it is told
    // the lifecycle once and never switches the wake lock.
    m_screenAwakeController = std::make_unique<MobileScreenAwakeController>(*env.wakeLock);
    m_screenAwakeController->update(env.lifecycleAtStart);

    GameApiClientOptions api;
    api.clientVersion = m_app.clientVersion;
    api.baseUrl = env.apiBase;
    api.httpClientFactory = env.httpClients;
    m_apiClient = std::make_unique<GameApiClient>(std::move(api));

    m_gameClient = nullptr;
    // An unknown lifecycle at the start counts as being in the foreground.
    m_appBackgrounded = env.lifecycleAtStart && *env.lifecycleAtStart != AppLifecycleState::resumed;
    m_assetManifestUri = m_app.initialAssetManifestUri;

    m_backgroundMusicController = std::make_unique<BackgroundMusicController>(*env.audio, *env.assets);
    m_battleSoundEffectsController =
        std::make_unique<BattleSoundEffectsController>(*env.audio, *env.assets, m_clock);

    m_stage = AppStage::splash;
    m_assetsReady = false;

    // The loading starts only after the services, the stage and the flags above have their first
    // values.
    prepareBackgroundMusic();
    loadBackgroundMusicCatalog();
    loadAssetMappings();

    listenToWindow();
    prepareSplash();
}

OstrellVelmoraAppState::~OstrellVelmoraAppState()
{
    dispose();
}

// Creates the frame once and returns the same one on later calls. m_frame and m_switcher must both
// be set before rebuild(), which does nothing without them.
AppFrame* OstrellVelmoraAppState::build()
{
    if (m_frame)
        return m_frame;
    auto* frame = new AppFrame(m_clock);
    m_frame = frame;
    m_switcher = new StageSwitcher(m_clock, StageSwitcher::kCrossFade, AppTheme::standard().pageBackground);
    frame->setContent(m_switcher);
    rebuild();
    return frame;
}

void OstrellVelmoraAppState::rebuild()
{
    if (!m_mounted || !m_frame || !m_switcher)
        return;
    m_frame->setErrorToastMessage(m_appErrorToastMessage);
    const int key = static_cast<int>(m_stage);
    // On the same stage the page shown is passed in to be brought up to date; on another stage,
    // null asks for a new page, which the switcher then brings in.
    if (m_switcher->currentKey() == key)
        buildCurrentPage(m_switcher->currentPage());
    else
        m_switcher->switchTo(key, buildCurrentPage(nullptr));
}

void OstrellVelmoraAppState::dispose()
{
    if (!m_mounted)
        return;
    // Cleared before anything is torn down, so that a rebuild() or a delayed step set off on the
    // way does nothing, and a second call, such as the destructor's, returns at once.
    m_mounted = false;
    if (m_env.window)
        m_env.window->removeEventFilter(this);
    m_screenAwakeController->dispose();
    if (m_env.windowManager)
        disconnect(m_env.windowManager.get(), nullptr, this, nullptr);
    discardClient();
    m_splashTimer.reset();
    m_foregroundWait.reset();
    m_frameCalls.clear();
    m_appErrorToastTimer.reset();
    m_backgroundMusicController->dispose();
    m_battleSoundEffectsController->dispose();
    m_apiClient->close();
}

void OstrellVelmoraAppState::afterNextFrame(std::function<void()> step)
{
    // Finished calls are dropped as new ones come, so the list stays short.
    std::erase_if(m_frameCalls, [](const auto& call) { return !call->isActive(); });
    // A delay of zero still defers the step to a later turn of the clock. It checks m_mounted when
    // it runs, not when it is queued.
    m_frameCalls.push_back(m_clock.callOnce(std::chrono::milliseconds(0), [this, step = std::move(step)] {
        if (m_mounted)
            step();
    }));
}

void OstrellVelmoraAppState::changeStage(AppStage stage)
{
    m_stage = stage;
    rebuild();
    scheduleBackgroundMusicSyncAfterFrame();
}

void OstrellVelmoraAppState::backToTitle()
{
    clearAppErrorToast();
    m_pageError.reset();
    changeStage(AppStage::title);
}

void OstrellVelmoraAppState::backToLogin()
{
    clearAppErrorToast();
    // The stage being left decides which pending request is dropped, so this test has to come
    // before changeStage() overwrites m_stage.
    if (m_stage == AppStage::accountVerification)
        m_emailVerificationRequest.reset();
    else
        m_passwordResetRequest.reset();
    m_pageError.reset();
    changeStage(AppStage::accountAuth);
}

void OstrellVelmoraAppState::requestPasswordResetAgain()
{
    clearAppErrorToast();
    m_passwordResetRequest.reset();
    m_pageError.reset();
    changeStage(AppStage::passwordResetRequest);
}

void OstrellVelmoraAppState::openAccountAuth(bool registration)
{
    if (m_isBusy || !m_mounted)
        return;
    clearAppErrorToast();
    m_isRegistration = registration;
    // A form opened anew starts from the known login.
    m_typedLoginId.reset();
    m_typedLoginPassword.reset();
    // Registration starts with every field empty and no pending request. A plain login keeps the
    // known id and password.
    if (registration) {
        m_loginId.clear();
        m_loginPassword.clear();
        m_registrationLoginId.clear();
        m_registrationEmail.clear();
        m_registrationPassword.clear();
        m_emailVerificationRequest.reset();
        m_passwordResetRequest.reset();
    }
    m_pageError.reset();
    // Sets the stage directly instead of through changeStage(), because the music is synced at
    // once here and not after the next frame.
    m_stage = AppStage::accountAuth;
    rebuild();
    syncBackgroundMusicAfterReady();
    // Comes last, when the login page has already been built.
    if (!registration)
        readRememberedLogin();
}

} // namespace ov
