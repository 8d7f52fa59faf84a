// The window: its geometry kept in the preferences, the session and audio
// following it between foreground and background, the version and asset
// re-check when it comes back, and the exit when it is closed.
#include "app/ostrell_velmora_app_state.h"

#include "app/app_environment.h"
#include "core/assets/asset_distribution_manager.h"
#include "core/audio/background_music_controller.h"
#include "core/audio/battle_sound_effects_controller.h"
#include "core/config/client_version_checker.h"
#include "core/config/desktop_window_state.h"
#include "core/errors/user_facing_error.h"
#include "core/platform/window_channel.h"
#include "core/platform/window_manager.h"
#include "features/game/application/game_client.h"

#include <QEvent>
#include <QWidget>

#include <cmath>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr std::chrono::milliseconds kAssetWaitStep{100};

bool isHttps(const QUrl& url)
{
    return url.scheme().compare(u"https"_s, Qt::CaseInsensitive) == 0;
}

} // namespace

void OstrellVelmoraAppState::listenToWindow()
{
    m_versionChecker = new ClientVersionChecker(m_env.httpClients, m_env.apiBase, m_env.loadClientVersion, this);
    if (WindowManager* window = m_env.windowManager.get()) {
        connect(window, &WindowManager::focused, this, &OstrellVelmoraAppState::onWindowForeground);
        connect(window, &WindowManager::restored, this, &OstrellVelmoraAppState::onWindowForeground);
        connect(window, &WindowManager::blurred, this, &OstrellVelmoraAppState::onWindowBackground);
        connect(window, &WindowManager::minimized, this, &OstrellVelmoraAppState::onWindowBackground);
        connect(window, &WindowManager::moved, this, &OstrellVelmoraAppState::saveWindowPosition);
        connect(window, &WindowManager::resized, this, &OstrellVelmoraAppState::saveWindowSize);
    }
    if (m_env.window)
        m_env.window->installEventFilter(this);
}

void OstrellVelmoraAppState::onWindowForeground()
{
    if (m_gameClient)
        m_gameClient->setAppBackgrounded(false);
    setAudioActive(true);
    refreshAfterWindowForeground();
    runDeferredStart();
}

void OstrellVelmoraAppState::onWindowBackground()
{
    m_appBackgrounded = true;
    if (m_gameClient)
        m_gameClient->setAppBackgrounded(true);
    setAudioActive(false);
}

void OstrellVelmoraAppState::saveWindowPosition()
{
    // Geometry is best effort: the next move tries again.
    try {
        const QPointF position = m_env.windowManager->position();
        if (!std::isfinite(position.x()) || !std::isfinite(position.y()))
            return;
        saveDesktopWindowPosition(*m_env.preferences, position);
    } catch (...) {
    }
}

void OstrellVelmoraAppState::saveWindowSize()
{
    if (!m_env.channel)
        return;
    getDesktopWindowClientAreaSize(*m_env.channel).then(this, [this](Result<std::optional<QSizeF>> answer) {
        try {
            if (const std::optional<QSizeF> size = std::move(answer).get())
                saveDesktopWindowClientAreaSize(*m_env.preferences, *size);
        } catch (...) {
        }
    });
}

void OstrellVelmoraAppState::refreshAfterWindowForeground()
{
    // Once per background period, on the first return from it.
    if (!m_appBackgrounded)
        return;
    m_appBackgrounded = false;
    refreshClientVersionAndAssets();
}

void OstrellVelmoraAppState::refreshClientVersionAndAssets()
{
    if (m_foregroundRefreshRunning)
        return;
    m_foregroundRefreshRunning = true;
    m_versionChecker->check().then(this, [this](Result<ClientVersionCheckResult> answer) {
        if (!m_mounted) {
            finishForegroundRefresh();
            return;
        }
        try {
            refreshWithAnswer(std::move(answer).get());
        } catch (...) {
            finishForegroundRefresh(std::current_exception());
        }
    });
}

void OstrellVelmoraAppState::refreshWithAnswer(const ClientVersionCheckResult& answer)
{
    if (compareClientVersions(answer.currentVersion, answer.minimumVersion) < 0) {
        // The server no longer accepts this client: the session stops at
        // once, without a server call.
        discardClient();
        clearAppErrorToast();
        m_assetPreparing = false;
        m_assetDownloading = false;
        m_assetProgress.reset();
        m_requiredClientVersion = answer.minimumVersion;
        m_clientUpdateUri = answer.updateUri && isHttps(*answer.updateUri) ? answer.updateUri : std::nullopt;
        changeStage(AppStage::updateRequired);
        finishForegroundRefresh();
        return;
    }
    if (m_stage == AppStage::updateRequired) {
        m_requiredClientVersion.reset();
        m_clientUpdateUri.reset();
        changeStage(AppStage::title);
    }
    if (!answer.assetManifestUri && m_assetsReady) {
        finishForegroundRefresh();
        return;
    }
    if (std::exception_ptr unusable = unusableManifestFailure(answer.assetManifestUri)) {
        finishForegroundRefresh(unusable);
        return;
    }
    const QUrl manifest = *answer.assetManifestUri;
    waitWhileAssetPreparing([this, manifest] { refreshAssetsFrom(manifest); });
}

void OstrellVelmoraAppState::waitWhileAssetPreparing(std::function<void()> then)
{
    // The title's own preparation or data clear runs: one asset job at a time.
    if (!m_assetPreparing) {
        then();
        return;
    }
    m_foregroundWait = m_clock.callOnce(kAssetWaitStep, [this, then = std::move(then)]() mutable {
        if (!m_mounted) {
            finishForegroundRefresh();
            return;
        }
        waitWhileAssetPreparing(std::move(then));
    });
}

void OstrellVelmoraAppState::refreshAssetsFrom(const QUrl& manifest)
{
    m_assetManifestUri = manifest;
    const bool wasReady = m_assetsReady;
    if (!wasReady) {
        // The title shows the checking or downloading state, and its own
        // preparation does not start beside this one.
        m_assetPreparing = true;
        m_assetDownloading = false;
        m_assetProgress.reset();
        m_assetErrorMessage.reset();
        rebuild();
    }
    auto changed = std::make_shared<QSet<QString>>();
    syncAssetDistribution(
        manifest, [changed](const QString& path) { changed->insert(path); }, !wasReady,
        [this, changed, wasReady](Result<void> outcome) {
            if (!m_mounted) {
                finishForegroundRefresh();
                return;
            }
            if (!outcome.hasValue()) {
                finishForegroundRefresh(outcome.error(), !wasReady);
                return;
            }
            m_assetPreparing = false;
            m_assetDownloading = false;
            m_assetProgress.reset();
            m_assetsReady = true;
            m_assetErrorMessage.reset();
            rebuild();
            refreshChangedAudio(*changed);
        });
}

void OstrellVelmoraAppState::refreshChangedAudio(const QSet<QString>& changedPaths)
{
    if (changedPaths.isEmpty()) {
        finishForegroundRefresh();
        return;
    }
    const std::optional<QString>& playing = m_backgroundMusicController->requestedAssetPath();
    Pending<void> music = playing && changedPaths.contains(*playing)
                              ? m_backgroundMusicController->refreshCurrentTrack()
                              : Pending<void>::settled(Result<void>::success());
    music.then(this, [this](Result<void>) {
        m_battleSoundEffectsController->prepare(true).then(this, [this](Result<void>) { finishForegroundRefresh(); });
    });
}

void OstrellVelmoraAppState::finishForegroundRefresh(std::exception_ptr failure, bool ownsPreparation)
{
    m_foregroundRefreshRunning = false;
    m_foregroundWait.reset();
    if (!failure || !m_mounted)
        return;
    if (m_assetsReady) {
        // The session, the stage and the mirror stay as they are.
        showAppErrorToast(failure);
        return;
    }
    if (ownsPreparation) {
        m_assetPreparing = false;
        m_assetDownloading = false;
        m_assetProgress.reset();
    }
    if (m_stage == AppStage::title) {
        m_assetErrorMessage = assetFailureText(failure);
        rebuild();
    } else {
        rebuild();
        showAppErrorToast(failure);
    }
}

bool OstrellVelmoraAppState::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Close || watched != m_env.window.data() || !m_mounted)
        return QObject::eventFilter(watched, event);
    // A request while the exit steps run closes the window at once.
    if (!m_exitRequested)
        exitNow();
    return false;
}

void OstrellVelmoraAppState::exitNow()
{
    // Both steps run before the window goes, in the turn of the close: a
    // second close cannot overtake them, and once the window is gone nothing
    // of the client runs (no session, timer, request or music) that could
    // keep the program alive or the character online. Neither step can keep
    // the window open: both swallow their own failures.
    m_exitRequested = true;
    saveWindowPosition();
    // The session ends (its socket is closed) and the controller stops for
    // good; the title stage that a logout would build is never seen.
    try {
        dispose();
    } catch (...) {
    }
    m_exitRequested = false;
}

} // namespace ov
