#pragma once

#include "core/platform/clock.h"

#include <QString>
#include <QUrl>
#include <QWidget>

#include <optional>

namespace ov {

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
    Q_OBJECT

public:
    static constexpr int kMaxColumnWidth = 640;

    StartupBlockedPage(StartupBlockedApp app, UrlLauncher& launcher, Clock& clock, QWidget* parent = nullptr);

    const StartupBlockedApp& app() const { return m_app; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StartupBlockedApp m_app;
};

} // namespace ov
