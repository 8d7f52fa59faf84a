#pragma once

#include "core/json/json.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <cstdint>

namespace ov {

// One downloadable file of the game's assets.
struct AssetManifestFile {
    // Below the asset root and relative to the manifest's base URL, as written
    // in the manifest (trimmed).
    QString path;
    // 64 lower-case hexadecimal digits.
    QString sha256;
    std::int64_t bytes = 0;
    bool required = false;

    static AssetManifestFile fromJson(const Json& json);
};

// The server's list of downloadable files. Reading refuses anything the mirror
// could not use and throws AssetDistributionException with the player-facing
// reason; a key of the wrong JSON kind throws JsonTypeError.
struct AssetManifest {
    QUrl baseUrl;
    QList<AssetManifestFile> files;

    static AssetManifest fromJson(const Json& json);
};

} // namespace ov
