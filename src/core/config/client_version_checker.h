#pragma once

#include "core/async/pending.h"
#include "core/config/app_config.h"
#include "core/net/http_client.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace ov {

// What the server answered about client versions.
struct ClientVersionCheckResult {
    // The application's own version, trimmed, as sent in the request header.
    QString currentVersion;
    // The lowest version the server accepts, trimmed; never empty.
    QString minimumVersion;
    std::optional<QUrl> assetManifestUri;
    // The update page for Windows ("windows", else "default").
    std::optional<QUrl> updateUri;

    bool isUpdateRequired() const;
};

// Orders two "major.minor.patch" versions (anything from the first "+" is
// ignored): below 0, 0 or above 0 as `a` is lower than, equal to or higher
// than `b`. Throws ClientVersionCheckException when either is not a version.
int compareClientVersions(const QString& a, const QString& b);

// Reads the server's answer to a version check made with `currentVersion`.
// Throws ClientVersionCheckException for a bad status or value, and the
// decoder's JsonFormatError for a body that is not text or not JSON.
ClientVersionCheckResult readClientVersionAnswer(const HttpResponse& response, const QString& currentVersion);

// Asks the game server which client version it requires at least, where the
// asset manifest lies and where an update can be had. Each check is one
// request on a client of its own, closed when the check ends; checks share
// nothing and are not retried.
class ClientVersionChecker : public QObject {
    Q_OBJECT

public:
    // How the application learns its own version. A failure here reaches the
    // caller of check() unchanged, before any request is made.
    using VersionLoader = std::function<QString()>;

    explicit ClientVersionChecker(HttpClientFactory httpClients = platformHttpClientFactory(),
                                  QUrl apiBase = AppConfig::apiUri(),
                                  VersionLoader loadVersion = &ClientVersionChecker::loadPackageVersion,
                                  QObject* parent = nullptr);

    // Fails with ClientVersionCheckException carrying the player-facing
    // reason (status, format, missing minimum, bad URL, bad version, or the
    // text of a time-out or transport failure).
    Pending<ClientVersionCheckResult> check();

    // The version as packaged, up to its first "+".
    static QString loadPackageVersion();

private:
    HttpClientFactory m_httpClients;
    QUrl m_apiBase;
    VersionLoader m_loadVersion;
};

} // namespace ov
