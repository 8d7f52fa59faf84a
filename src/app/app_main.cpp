#include "app/app_main.h"

#include "app/app_frame.h"
#include "app/ostrell_velmora_app_state.h"
#include "core/config/desktop_window_state.h"
#include "core/errors/user_facing_error.h"
#include "core/platform/preference_store.h"
#include "core/platform/process_memory.h"
#include "core/platform/window_channel.h"
#include "core/platform/window_manager.h"
#include "core/presentation/app_theme.h"
#include "core/presentation/canvas_view.h"
#include "core/text/unicode_text.h"

#include <QApplication>
#include <QLayout>
#include <QMainWindow>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

Pending<void> nothingToDo()
{
    return Pending<void>::settled(Result<void>::success());
}

bool isHttps(const QUrl& url)
{
    return url.scheme().compare(u"https"_s, Qt::CaseInsensitive) == 0;
}

} // namespace

AppRun* appMain(AppEnvironment env, QWidget* window)
{
    // Before the first picture or the window's backing image is made.
    preparePixelMemory();
    return new AppRun(std::move(env), window);
}

AppRun::AppRun(AppEnvironment env, QWidget* window) : QObject(window), m_env(std::move(env)), m_window(window)
{
    start();
}

AppRun::~AppRun()
{
    // The controller stops first (the session, its timers, the music), so
    // nothing of the game runs while the pages are taken down; the pages and
    // the controller use the environment, so they go before it.
    if (m_state)
        m_state->dispose();
    delete m_content;
    delete m_state;
}

void AppRun::start()
{
    if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance()))
        applyAppTheme(*application);
    limitPaintHelperThreads();
    AppFrame::installJapaneseLocale(*QCoreApplication::instance());

    if (!m_env.secureTransportConfigured) {
        block({u"安全な通信が必要です"_s, u"Release builds require HTTPS API and promotion URLs"_s, std::nullopt});
        return;
    }
    m_checker = new ClientVersionChecker(m_env.httpClients, m_env.apiBase, m_env.loadClientVersion, this);
    m_checker->check().then(this, [this](Result<ClientVersionCheckResult> answer) {
        onVersionChecked(std::move(answer));
    });
}

void AppRun::onVersionChecked(Result<ClientVersionCheckResult> answer)
{
    ClientVersionCheckResult check;
    bool updateRequired = false;
    try {
        check = std::move(answer).get();
        updateRequired = check.isUpdateRequired();
    } catch (const ClientVersionCheckException& failure) {
        block({u"起動できません"_s, failure.message(), std::nullopt});
        return;
    } catch (...) {
        block({u"起動できません"_s, u"アプリのバージョンを確認できませんでした"_s, std::nullopt});
        return;
    }
    if (updateRequired) {
        std::optional<QUrl> page;
        if (check.updateUri && isHttps(*check.updateUri))
            page = check.updateUri;
        block({u"アプリのアップデートが必要です"_s,
               u"現在のバージョン "_s + check.currentVersion + u" は利用できません。バージョン "_s
                   + isolated(check.minimumVersion) + u" 以上へ更新してください。"_s,
               page});
        return;
    }

    const std::optional<QUrl> manifest = check.assetManifestUri ? check.assetManifestUri : m_env.configuredManifestUri;
    loadChatFont(m_env.shippedAssetsFolder);
    // A catalog that cannot be read does not stop the start: the stage
    // controller reads the same outcome again and shows it in its toast.
    m_env.loadAssetMappings().then(this, [this, check, manifest](Result<void>) { prepareWindow(check, manifest); });
}

void AppRun::prepareWindow(const ClientVersionCheckResult& check, std::optional<QUrl> manifest)
{
    std::optional<QPointF> position;
    std::optional<QSizeF> clientArea;
    try {
        clientArea = loadDesktopWindowClientAreaSize(*m_env.preferences);
        position = loadDesktopWindowPosition(*m_env.preferences);
    } catch (...) {
        // Unreadable preferences leave the window where the runner put it.
    }
    // A window whose title bar would stand off every screen could not be
    // dragged back: it opens where the runner put it instead. That is judged
    // with the real frame; where the frame is told only once the window is on
    // screen (X11), the saved place is taken now and judged then.
    m_restoredSize = clientArea.value_or(QSizeF(kMinimumWidth, kMinimumHeight));
    m_firstFramePosition = m_env.windowManager->framePosition();
    if (position && !isTitleBarReachable(*position))
        position.reset();
    WindowOptions options{QSizeF(kMinimumWidth, kMinimumHeight), kWindowTitle};
    m_env.windowManager->prepareToShow(options).then(this, [this, check, manifest, position,
                                                            clientArea](Result<void>) {
        restoreWindow(position, clientArea);
        runApp(check, manifest);
    });
}

void AppRun::restoreWindow(std::optional<QPointF> position, std::optional<QSizeF> clientArea)
{
    Pending<void> moved = position ? m_env.windowManager->setPosition(*position) : nothingToDo();
    moved.then(this, [this, clientArea](Result<void> movedResult) {
        if (!movedResult.hasValue()) {
            showRestored();
            return;
        }
        if (!clientArea || !m_env.channel) {
            showRestored();
            return;
        }
        setDesktopWindowClientAreaSize(*m_env.channel, *clientArea).then(this, [this](Result<void> resized) {
            // The runner refusing the size is ignored. Any other failure ends
            // the geometry steps, but the window is still shown: no one else
            // shows it in this client.
            Q_UNUSED(resized);
            showRestored();
        });
    });
}

void AppRun::showAndFocus()
{
    m_env.windowManager->show().then(this, [this](Result<void>) { m_env.windowManager->focus(); });
}

void AppRun::showRestored()
{
    showAndFocus();
    if (m_env.windowManager->frameMargins()) {
        keepTitleBarReachable();
        return;
    }
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = connect(m_env.windowManager.get(), &WindowManager::frameKnown, this, [this, once] {
        disconnect(*once);
        keepTitleBarReachable();
    });
}

bool AppRun::isTitleBarReachable(QPointF position) const
{
    const std::optional<QMarginsF> frame = m_env.windowManager->frameMargins();
    return !frame || isDesktopWindowPositionReachable(position, m_restoredSize, *frame,
                                                      m_env.windowManager->screenAreas());
}

void AppRun::keepTitleBarReachable()
{
    // Judged where the window really stands: a size restored before the
    // frame was known may have moved it too.
    WindowManager& window = *m_env.windowManager;
    const std::optional<QMarginsF> frame = window.frameMargins();
    if (!frame || isTitleBarReachable(window.position()))
        return;
    // The frame's corner back where the runner placed it.
    window.setPosition(m_firstFramePosition + QPointF(frame->left(), frame->top()));
}

void AppRun::runApp(const ClientVersionCheckResult& check, std::optional<QUrl> manifest)
{
    OstrellVelmoraApp app;
    app.clientVersion = check.currentVersion;
    app.initialAssetManifestUri = std::move(manifest);
    app.resolveAssetManifestUri = [this] {
        return m_checker->check().map(this, [](ClientVersionCheckResult answer) { return answer.assetManifestUri; });
    };
    m_state = new OstrellVelmoraAppState(std::move(app), m_env, this);
    setContent(m_state->build());
    Q_EMIT started();
}

void AppRun::block(StartupBlockedApp app)
{
    m_blocked = new StartupBlockedPage(std::move(app), *m_env.urlLauncher, *m_env.clock);
    setContent(m_blocked);
    if (m_window)
        m_window->setWindowTitle(kWindowTitle);
    // Nothing else starts: no restore of the saved geometry, no services.
    showAndFocus();
    Q_EMIT started();
}

void AppRun::setContent(QWidget* content)
{
    m_content = content;
    if (!m_window)
        return;
    if (auto* main = qobject_cast<QMainWindow*>(m_window.data())) {
        main->setCentralWidget(content);
        return;
    }
    QLayout* layout = m_window->layout();
    if (!layout) {
        layout = new QVBoxLayout(m_window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    layout->addWidget(content);
}

} // namespace ov
