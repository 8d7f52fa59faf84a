#pragma once

// The on-disk side of the asset mirror: where it lives, which manifest paths
// may become local files, the cached manifest digest and its audit age, and
// removing what the manifest no longer lists. Every step that writes or
// deletes stays inside the mirror and never follows a symbolic link.

#include "core/time/instant.h"

#include <QSet>
#include <QString>

#include <optional>

namespace ov::asset_mirror {

// "ostrellvelmora/assets" below the per-user folder. Throws when the platform
// named no per-user folder, rather than falling back to a relative path.
QString assetRoot(const QString& applicationSupportDirectory);
// ".asset-manifest-sha256" beside the asset root.
QString manifestDigestFile(const QString& assetRoot);

// The manifest path as a relative local path ("/"-separated). Throws
// AssetDistributionException "アセットパスが不正です" for a path that could
// leave the mirror or name something odd: empty, absolute, with a ":" (a
// drive), an empty, "." or ".." segment, or a control character.
QString safeRelativePath(const QString& manifestPath);

// True when `relativePath` below `root`, or any folder on the way to it, is a
// symbolic link (or a junction). Such a path is never read as a valid copy.
bool crossesLink(const QString& root, const QString& relativePath);
// Makes way for a file at `relativePath` below `root`, so that what follows
// writes inside the mirror and a change of the mirror's layout does not block
// it: the first link on the way or at the place itself is removed (the link,
// never what it points to); a file standing where a folder must be is
// deleted; a folder standing where the file must go is deleted with all it
// holds (links inside removed as links). A path in `listedPaths`, or a
// folder holding one, is never removed: the write then fails. Throws on a
// file-system error.
void clearWayTo(const QString& root, const QString& relativePath, const QSet<QString>& listedPaths);

// The digest of the manifest that last passed a full audit: 64 lower-case
// hexadecimal digits, or none when the file is missing, unreadable, not UTF-8
// or holds anything else.
std::optional<QString> readCachedManifestDigest(const QString& digestFile);
// Writes the digest as the file's whole content and dates the file `now`, the
// time from which the next audit is counted (taken from the caller's clock so
// that the audit age and its reading agree). File-system errors are ignored:
// the next run then audits again.
void writeCachedManifestDigest(const QString& digestFile, const QString& digest, Instant now);
// Due when the digest file is at least 30 days old, dated in the future, or
// its time cannot be read.
bool isIntegrityAuditDue(const QString& digestFile, Instant now);

// Deletes every file and link below `root` whose relative path is not in
// `keptPaths`, then every folder left empty, deepest first. Never follows a
// link, never deletes `root` itself. Throws on a file-system error.
void cleanupUnusedFiles(const QString& root, const QSet<QString>& keptPaths);

} // namespace ov::asset_mirror
