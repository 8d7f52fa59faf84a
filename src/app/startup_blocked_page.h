#pragma once

#include "core/platform/clock.h"

#include <QString>
#include <QUrl>
#include <QWidget>

#include <memory>
#include <optional>

namespace ov {

class AppErrorToast;
class UrlLauncher;

// Why the client refuses to start, as the blocking screen shows it.
struct StartupBlockedApp {
    QString title;
    QString message;
    // The update page; only ever an https address.
    std::optional<QUrl> updateUri;
};

// The screen that replaces the whole application when a start-up gate
// refuses the start: heading, explanation and, with an update page, a button
// that opens it in the browser. It fills the window directly, without the
// scaled canvas, and offers nothing else: the player closes the window.
class StartupBlockedPage final : public QWidget {
public:
    static constexpr int kMaxColumnWidth = 640;

    StartupBlockedPage(StartupBlockedApp app, UrlLauncher& launcher, Clock& clock, QWidget* parent = nullptr);

    const StartupBlockedApp& app() const { return m_app; }
    // The error toast at the top of the page, shown for 6 s when no browser
    // took the update page.
    AppErrorToast* toast() const { return m_toast; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showToast(const QString& message);

    StartupBlockedApp m_app;
    Clock& m_clock;
    AppErrorToast* m_toast;
    std::unique_ptr<ScheduledCall> m_toastTimer;
};

} // namespace ov
