// The splash timer, the game asset mirror as the title screen drives it, and
// the asset mapping catalog.
#include "app/ostrell_velmora_app_state.h"

#include "app/app_environment.h"
#include "app/data_clear_dialog.h"
#include "app/title_page.h"
#include "core/assets/asset_distribution_manager.h"
#include "core/audio/battle_sound_effects_controller.h"
#include "core/errors/user_facing_error.h"

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QString kNoManifestMessage = u"外部アセット配布設定を確認できませんでした"_s;
const QString kInsecureManifestMessage = u"リリース版のアセット配布URLにはHTTPSが必要です"_s;
const QString kAssetFailureMessage = u"ゲームデータを取得できませんでした"_s;
// The splash has faded in by then and stands still: the start-up's own work
// is done and the loop is idle until the title.
constexpr std::chrono::milliseconds kTitlePicturesFrom{600};

} // namespace

QString OstrellVelmoraAppState::assetFailureText(std::exception_ptr error)
{
    // Our own asset failures speak for themselves; anything else (a version
    // re-check included) gets the general text.
    try {
        std::rethrow_exception(error);
    } catch (const AssetDistributionException& failure) {
        return failure.message();
    } catch (...) {
        return kAssetFailureMessage;
    }
}

std::exception_ptr OstrellVelmoraAppState::unusableManifestFailure(const std::optional<QUrl>& manifest)
{
    // Checked before anything is synchronised or deleted, in every build:
    // the file digests are only as trustworthy as the manifest.
    if (!manifest)
        return std::make_exception_ptr(AssetDistributionException(kNoManifestMessage));
    if (manifest->scheme().compare(u"https"_s, Qt::CaseInsensitive) != 0)
        return std::make_exception_ptr(AssetDistributionException(kInsecureManifestMessage));
    return nullptr;
}

void OstrellVelmoraAppState::prepareSplash()
{
    m_splashTimer = m_clock.callOnce(kSplashHold, [this] {
        if (!m_mounted)
            return;
        // What is not decoded by now is read as the title is built.
        m_titlePicturePreload.reset();
        // The splash always ends this way, whatever the stage became meanwhile.
        m_stage = AppStage::title;
        rebuild();
        prepareAssetDistribution();
        scheduleBackgroundMusicSyncAfterFrame();
    });
    m_titlePicturePreload = m_clock.callOnce(kTitlePicturesFrom, [this] { preloadTitlePictures(0); });
}

void OstrellVelmoraAppState::preloadTitlePictures(qsizetype next)
{
    // One picture a turn while the splash is held, so that neither the
    // splash's fade nor the switch to the title waits for a whole batch.
    const QStringList pictures = TitlePage::pictures();
    if (next >= pictures.size())
        return;
    m_titlePicturePreload = m_clock.callOnce(std::chrono::milliseconds(0), [this, next, pictures] {
        if (!m_mounted || m_stage != AppStage::splash)
            return;
        m_images.preload(pictures[next]);
        preloadTitlePictures(next + 1);
    });
}

void OstrellVelmoraAppState::prepareAssetDistribution(bool refreshManifestUri)
{
    if (!m_mounted || m_assetsReady || m_assetPreparing)
        return;
    m_assetPreparing = true;
    m_assetDownloading = false;
    m_assetProgress.reset();
    m_assetErrorMessage.reset();
    rebuild();
    resolveUsableManifest(refreshManifestUri, [this](Result<QUrl> uri) {
        if (!uri.hasValue()) {
            finishAssetPreparation(Result<void>::failure(uri.error()), false);
            return;
        }
        syncAssetDistribution(uri.get(), {}, true,
                              [this](Result<void> outcome) { finishAssetPreparation(std::move(outcome), false); });
    });
}

void OstrellVelmoraAppState::resolveUsableManifest(bool refresh, std::function<void(Result<QUrl>)> done)
{
    auto check = [this, done] {
        if (!m_mounted)
            return;
        if (std::exception_ptr unusable = unusableManifestFailure(m_assetManifestUri))
            done(Result<QUrl>::failure(std::move(unusable)));
        else
            done(Result<QUrl>::success(*m_assetManifestUri));
    };
    if (!refresh) {
        check();
        return;
    }
    m_app.resolveAssetManifestUri().then(this, [this, check, done](Result<std::optional<QUrl>> resolved) {
        if (!resolved.hasValue()) {
            done(Result<QUrl>::failure(resolved.error()));
            return;
        }
        m_assetManifestUri = resolved.get();
        check();
    });
}

void OstrellVelmoraAppState::syncAssetDistribution(const QUrl& uri, std::function<void(const QString&)> onAssetChanged,
                                                   bool reportProgress, std::function<void(Result<void>)> done)
{
    AssetDistributionManager::ProgressCallback progress;
    if (reportProgress) {
        QPointer<OstrellVelmoraAppState> self(this);
        progress = [self](const AssetDistributionProgress& report) {
            if (self)
                self->onAssetDistributionProgress(report);
        };
    }
    m_env.assets->sync(uri, std::move(onAssetChanged), std::move(progress)).then(this, std::move(done));
}

void OstrellVelmoraAppState::onAssetDistributionProgress(const AssetDistributionProgress& progress)
{
    if (!m_mounted)
        return;
    m_assetDownloading = true;
    m_assetProgress = progress;
    rebuild();
}

void OstrellVelmoraAppState::finishAssetPreparation(Result<void> outcome, bool refreshEffects)
{
    if (!m_mounted)
        return;
    m_assetPreparing = false;
    m_assetDownloading = false;
    m_assetProgress.reset();
    if (outcome.hasValue()) {
        m_assetsReady = true;
        m_assetErrorMessage.reset();
        rebuild();
        m_battleSoundEffectsController->prepare(refreshEffects);
        return;
    }
    m_assetErrorMessage = assetFailureText(outcome.error());
    rebuild();
}

void OstrellVelmoraAppState::clearAndRedownloadAssetDistribution(QWidget* context)
{
    if (!m_mounted || m_assetPreparing)
        return;
    QPointer<OstrellVelmoraAppState> self(this);
    showDataClearDialog(context, m_clock, [self](bool clear) {
        if (!clear || !self || !self->m_mounted || self->m_assetPreparing)
            return;
        self->clearAppErrorToast();
        // Login stays disabled from here until the new data is in.
        self->m_assetPreparing = true;
        self->m_assetDownloading = false;
        self->m_assetProgress.reset();
        self->m_assetsReady = false;
        self->m_assetErrorMessage.reset();
        self->rebuild();
        self->resolveUsableManifest(true, [self](Result<QUrl> uri) {
            if (!self)
                return;
            if (!uri.hasValue()) {
                self->finishAssetPreparation(Result<void>::failure(uri.error()), true);
                return;
            }
            const QUrl manifest = uri.get();
            self->m_env.assets->clearLocalAssets().then(self, [self, manifest](Result<void> cleared) {
                if (!cleared.hasValue()) {
                    self->finishAssetPreparation(std::move(cleared), true);
                    return;
                }
                self->syncAssetDistribution(manifest, {}, true, [self](Result<void> outcome) {
                    self->finishAssetPreparation(std::move(outcome), true);
                });
            });
        });
    });
}

void OstrellVelmoraAppState::loadAssetMappings()
{
    m_env.loadAssetMappings().then(this, [this](Result<void> loaded) {
        if (!m_mounted)
            return;
        if (loaded.hasValue())
            rebuild();
        else
            showAppErrorToast(loaded.error());
    });
}

} // namespace ov
