#pragma once

#include <QString>
#include <QUrl>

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

} // namespace ov
