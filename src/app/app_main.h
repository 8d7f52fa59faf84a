#pragma once

#include "app/app_environment.h"
#include "app/startup_blocked_page.h"
#include "core/config/client_version_checker.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSizeF>

#include <optional>

class QWidget;

namespace ov {

class OstrellVelmoraAppState;

// One run of the client on its window: the start-up sequence, then either the
// blocking screen or the stage controller. It lives as a child of the window
// and owns the environment for as long as the window stands.
class AppRun final : public QObject {
    Q_OBJECT

public:
    static inline const QString kWindowTitle = QStringLiteral("OSTRELL VELMORA");
    static constexpr double kMinimumWidth = 960;
    static constexpr double kMinimumHeight = 540;

    AppRun(AppEnvironment env, QWidget* window);
    ~AppRun() override;

    AppEnvironment& environment() { return m_env; }
    // The stage controller once the gates let the client through.
    OstrellVelmoraAppState* state() const { return m_state; }
    // The blocking screen when a gate refused the start.
    StartupBlockedPage* blockedPage() const { return m_blocked; }

Q_SIGNALS:
    // The start-up sequence has ended: the stage controller runs, or the
    // blocking screen stands.
    void started();

private:
    void start();
    void onVersionChecked(Result<ClientVersionCheckResult> answer);
    void block(StartupBlockedApp app);
    void prepareWindow(const ClientVersionCheckResult& check, std::optional<QUrl> manifest);
    void restoreWindow(std::optional<QPointF> position, std::optional<QSizeF> clientArea);
    void showAndFocus();
    // Shows the window after the restore steps; once its frame is known, a
    // window whose title bar stands off every screen goes back to where the
    // runner placed it.
    void showRestored();
    // Whether the title bar of a window at `position` would be on a screen,
    // judged with the real frame; true while the frame is not known yet.
    bool isTitleBarReachable(QPointF position) const;
    void keepTitleBarReachable();
    void runApp(const ClientVersionCheckResult& check, std::optional<QUrl> manifest);
    void setContent(QWidget* content);

    AppEnvironment m_env;
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_content;
    ClientVersionChecker* m_checker = nullptr;
    OstrellVelmoraAppState* m_state = nullptr;
    QPointer<StartupBlockedPage> m_blocked;
    // The runner's placement, before the restore steps moved the window.
    QPointF m_firstFramePosition;
    QSizeF m_restoredSize;
};

// The entry routine of the application: starts the run on `window` and
// returns at once; the caller runs the event loop. The run belongs to the
// window.
AppRun* appMain(AppEnvironment env, QWidget* window);

} // namespace ov
