/*
 * Handles paths and files below a mirror root and keeps no state between calls. The functions that
 * take a relative path expect the form safeRelativePath() returns, since they split and compare on
 * "/". clearWayTo() frees one place before a write and hands a folder in the way to
 * cleanupUnusedFiles() with nothing to keep. One file beside the root serves both digest and
 * audit: its content is the digest, its modification time starts the audit period. Trouble with
 * that file leads to another audit, while a failed deletion in the mirror throws.
 */
#include "core/assets/asset_mirror_storage.h"

#include "core/assets/sha256_digest.h"
#include "core/errors/user_facing_error.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace ov::asset_mirror {

namespace {

// 30 days come to 2,592,000,000,000 microseconds, more than a 32-bit int holds, so the product
// starts from a long long.
constexpr std::int64_t kAuditIntervalMicroseconds = 30LL * 24 * 60 * 60 * 1'000'000;

[[noreturn]] void failFileSystem(const QString& what, const QString& path)
{
    const QString text = what + u", path = '"_s + QDir::toNativeSeparators(path) + u"'"_s;
    throw std::runtime_error(text.toStdString());
}

bool isLink(const QFileInfo& info) { return info.isSymLink() || info.isJunction(); }

void removeLink(const QFileInfo& info)
{
    const QString path = info.filePath();
    // A junction is a folder to the file system: it goes with rmdir, which
    // removes the junction and leaves what it points to alone.
    const bool removed = info.isJunction() ? QDir().rmdir(path) : QFile::remove(path);
    if (!removed)
        failFileSystem(u"Cannot delete link"_s, path);
}

} // namespace

QString assetRoot(const QString& applicationSupportDirectory)
{
    if (applicationSupportDirectory.isEmpty() || QDir::isRelativePath(applicationSupportDirectory))
        throw std::runtime_error("The per-user application folder is not available");
    // manifestDigestFile() relies on the cleaned path having no trailing slash: "/u" gives
    // "/u/ostrellvelmora/assets" here and "/u/ostrellvelmora/.asset-manifest-sha256" there. With a
    // trailing slash the digest file would land inside the root, where cleanupUnusedFiles()
    // deletes what is not listed.
    return QDir::cleanPath(applicationSupportDirectory + u"/ostrellvelmora/assets"_s);
}

QString manifestDigestFile(const QString& assetRoot)
{
    return QFileInfo(assetRoot).path() + u"/.asset-manifest-sha256"_s;
}

QString safeRelativePath(const QString& manifestPath)
{
    // Backslashes become slashes before any check, so "a\..\b" is split and refused for its ".."
    // instead of passing as one odd file name.
    const QString path = QString(manifestPath).replace(u'\\', u'/');
    const auto unsafe = [] { return AssetDistributionException(u"アセットパスが不正です"_s); };
    if (path.isEmpty() || path.startsWith(u'/') || path.contains(u':'))
        throw unsafe();
    for (const QChar c : path) {
        if (c.category() == QChar::Other_Control)
            throw unsafe();
    }
    // split() keeps empty segments, so "a//b" and "a/" are refused as well.
    const QStringList segments = path.split(u'/');
    for (const QString& segment : segments) {
        if (segment.isEmpty() || segment == u"." || segment == u"..")
            throw unsafe();
    }
    return segments.join(u'/');
}

bool crossesLink(const QString& root, const QString& relativePath)
{
    QString path = root;
    for (const QStringView segment : QStringView(relativePath).split(u'/')) {
        path += u'/' + segment;
        // The link test comes before exists(), which looks at the target: a link to nothing would
        // otherwise pass for a missing path.
        const QFileInfo info(path);
        if (isLink(info))
            return true;
        if (!info.exists())
            return false;
    }
    return false;
}

void clearWayTo(const QString& root, const QString& relativePath, const QSet<QString>& listedPaths)
{
    const QStringList segments = relativePath.split(u'/');
    QString path = root;
    QString relative;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        path += u'/' + segments[i];
        relative += (i == 0 ? QString() : u"/"_s) + segments[i];
        const QFileInfo info(path);
        if (isLink(info)) {
            removeLink(info);
            return; // nothing lies below a link that is gone
        }
        if (!info.exists())
            return;
        const bool last = i == segments.size() - 1;
        if (!last && !info.isDir()) {
            if (listedPaths.contains(relative))
                return;
            if (!QFile::remove(path))
                failFileSystem(u"Cannot delete file"_s, path);
            return;
        }
        if (last && info.isDir()) {
            // The slash keeps neighbours apart: a listed "img2/x.png" does not count as lying in
            // the folder "img".
            const QString folder = relative + u'/';
            if (std::any_of(listedPaths.begin(), listedPaths.end(),
                            [&](const QString& listed) { return listed.startsWith(folder); }))
                return;
            // With nothing to keep, this empties the folder but leaves the folder itself to
            // rmdir(). Anything left inside makes rmdir() fail and the call throw.
            cleanupUnusedFiles(path, {});
            if (!QDir().rmdir(path))
                failFileSystem(u"Cannot delete directory"_s, path);
            return;
        }
    }
}

std::optional<QString> readCachedManifestDigest(const QString& digestFile)
{
    QFile file(digestFile);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    // Stateless turns a sequence cut off at the end into an error instead of input still to come.
    // hasError() means something only after the conversion to QString, which runs the decoding.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    const QString digest = text.trimmed();
    if (!isLowerHexSha256(digest))
        return std::nullopt;
    return digest;
}

void writeCachedManifestDigest(const QString& digestFile, const QString& digest, Instant now)
{
    const QFileInfo info(digestFile);
    if (!QDir().mkpath(info.path()))
        return;
    // The save below would write through a link to wherever it points.
    if (isLink(info) && !QFile::remove(digestFile))
        return;
    QSaveFile file(digestFile);
    if (!file.open(QIODevice::WriteOnly))
        return;
    const QByteArray bytes = digest.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.commit())
        return;
    // setFileTime() needs an open file, and ReadWrite opens it without truncating the digest just
    // written.
    QFile written(digestFile);
    if (written.open(QIODevice::ReadWrite))
        written.setFileTime(QDateTime::fromMSecsSinceEpoch(now.millisecondsSinceEpoch(), Qt::UTC),
                            QFileDevice::FileModificationTime);
}

bool isIntegrityAuditDue(const QString& digestFile, Instant now)
{
    const QFileInfo info(digestFile);
    if (!info.exists())
        return true;
    const QDateTime modified = info.lastModified();
    if (!modified.isValid())
        return true;
    // The file time comes in milliseconds, hence the factor 1000. An age of exactly 30 days is
    // already due.
    const std::int64_t age = now.microsecondsSinceEpoch() - modified.toMSecsSinceEpoch() * 1000;
    return age < 0 || age >= kAuditIntervalMicroseconds;
}

void cleanupUnusedFiles(const QString& root, const QSet<QString>& keptPaths)
{
    const QString base = QDir::cleanPath(root);
    // The whole listing first: deleting while iterating would change what the
    // iterator sees.
    QList<QFileInfo> entries;
    QDirIterator it(base, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries.append(it.nextFileInfo());

    QStringList folders;
    for (const QFileInfo& entry : entries) {
        const QString relative = entry.filePath().mid(base.size() + 1);
        // Links are sorted out first because isDir() and isFile() report on the target, not on the
        // link.
        if (isLink(entry)) {
            if (!keptPaths.contains(relative))
                removeLink(entry);
        } else if (entry.isDir()) {
            folders.append(entry.filePath());
        } else if (entry.isFile()) {
            if (!keptPaths.contains(relative) && !QFile::remove(entry.filePath()))
                failFileSystem(u"Cannot delete file"_s, entry.filePath());
        }
    }

    // A folder's path is longer than its parent's, so "a/b" is handled before "a", which can then
    // be found empty in the same pass.
    std::stable_sort(folders.begin(), folders.end(),
                     [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& folder : folders) {
        const QDir dir(folder);
        if (dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
            && !QDir().rmdir(folder))
            failFileSystem(u"Cannot delete directory"_s, folder);
    }
}

} // namespace ov::asset_mirror
