#pragma once

#include <QUrl>

namespace ov {

// Opens a web page in the system browser, outside the application. Only
// https pages are opened: the address of an update or checkout page comes
// from the server, and nothing else may be handed to the system's opener.
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;

    // False when the page was refused: not https, or the system could not
    // hand it to a browser.
    virtual bool openExternal(const QUrl& url) = 0;

    // An absolute https address with a host.
    static bool isLaunchable(const QUrl& url);
};

// The desktop's default browser.
class DesktopUrlLauncher final : public UrlLauncher {
public:
    bool openExternal(const QUrl& url) override;
};

} // namespace ov
