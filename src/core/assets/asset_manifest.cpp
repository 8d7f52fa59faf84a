/*
 * Parses the asset manifest's JSON into a base URL and a list of file entries, checking each value
 * as it is read. The first bad value throws, so a caller gets either a complete manifest or none.
 */
#include "core/assets/asset_manifest.h"

#include "core/assets/sha256_digest.h"
#include "core/errors/user_facing_error.h"

using namespace Qt::StringLiterals;

namespace ov {

namespace {

[[noreturn]] void fail(const QString& message) { throw AssetDistributionException(message); }

QUrl readBaseUrl(const Json& json)
{
    const QString text = json::readText(json, "base_url").trimmed();
    const QUrl url(text, QUrl::TolerantMode);
    if (text.isEmpty() || !url.isValid() || url.host().isEmpty())
        fail(u"アセットmanifestの基本情報が不正です"_s);
    // Plain http passes here; the sync run itself then insists on https.
    if (url.scheme() != u"https" && url.scheme() != u"http")
        fail(u"アセットmanifestのURLが不正です"_s);
    // Resolving "x.png" against a path "/v1/assets" would replace the last segment and give
    // "/v1/x.png"; the closing slash keeps the folder.
    if (!url.path().endsWith(u'/'))
        fail(u"アセットmanifestのbase_urlは末尾を/にしてください"_s);
    return url;
}

} // namespace

AssetManifestFile AssetManifestFile::fromJson(const Json& json)
{
    AssetManifestFile file;
    file.path = json::readText(json, "path").trimmed();
    // Lower-cased because the digest is later compared as text with the computed one.
    file.sha256 = json::readText(json, "sha256").trimmed().toLower();
    if (file.path.isEmpty() || !isLowerHexSha256(file.sha256))
        fail(u"アセットmanifestのファイル情報が不正です"_s);
    file.bytes = json::readTruncated(json, "bytes");
    if (file.bytes < 0)
        fail(u"アセットmanifestのサイズが不正です"_s);
    const Json* required = json::find(json, "required");
    // A missing or non-boolean value counts as optional instead of failing the manifest.
    file.required = required != nullptr && required->is_boolean() && required->get<bool>();
    return file;
}

AssetManifest AssetManifest::fromJson(const Json& json)
{
    AssetManifest manifest;
    manifest.baseUrl = readBaseUrl(json);
    const Json* files = json::find(json, "files");
    if (files == nullptr || !files->is_array())
        fail(u"アセットmanifestのfilesが不正です"_s);
    for (const Json& element : *files) {
        if (!element.is_object())
            fail(u"アセットmanifestのファイル情報が不正です"_s);
    }
    manifest.files.reserve(static_cast<qsizetype>(files->size()));
    for (const Json& element : *files)
        manifest.files.append(AssetManifestFile::fromJson(element));
    return manifest;
}

} // namespace ov
