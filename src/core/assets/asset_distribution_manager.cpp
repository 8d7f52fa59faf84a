#include "core/assets/asset_distribution_manager.h"

#include "core/assets/asset_manifest.h"
#include "core/assets/asset_mirror_storage.h"
#include "core/assets/sha256_digest.h"
#include "core/errors/user_facing_error.h"
#include "core/json/json.h"
#include "core/math/saturating_math.h"
#include "core/net/body_text.h"
#include "core/platform/path_provider.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <filesystem>
#include <stdexcept>
#include <system_error>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr std::chrono::milliseconds kManifestDeadline{30'000};
constexpr std::chrono::milliseconds kDownloadHeadDeadline{30'000};
// A body may be slow, but one that sends nothing for this long is stuck; as
// runs never overlap, it would otherwise hold up every later run for ever.
constexpr std::chrono::milliseconds kDownloadSilenceLimit{30'000};
// Present files settled in one turn before the loop gets a turn of its own: a
// warm mirror of many files would otherwise be checked in one long stall.
constexpr int kEntriesPerTurn = 50;

[[noreturn]] void fail(const QString& message) { throw AssetDistributionException(message); }

// Every failure of a run reaches the caller as an AssetDistributionException
// with a finished message.
std::exception_ptr asAssetFailure(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AssetDistributionException&) {
        return error;
    } catch (const JsonFormatError&) {
        return std::make_exception_ptr(AssetDistributionException(u"アセットmanifestの形式が不正です"_s));
    } catch (const std::exception& other) {
        return std::make_exception_ptr(
            AssetDistributionException(u"アセットを取得できませんでした: "_s + QString::fromUtf8(other.what())));
    } catch (...) {
        return std::make_exception_ptr(AssetDistributionException(u"アセットを取得できませんでした: unknown error"_s));
    }
}

[[noreturn]] void failFileSystem(const QString& what, const QString& path)
{
    const QString text = what + u", path = '"_s + QDir::toNativeSeparators(path) + u"'"_s;
    throw std::runtime_error(text.toStdString());
}

QString statusText(int status) { return QString::number(status); }

// The file's address below the manifest's folder, built from the path's
// segments, each percent-encoded whole: a segment such as "%2e%2e" (a plain
// name on disk) then stays a name in the request too, never "..".
QUrl downloadUrl(const QUrl& baseUrl, const QString& relativePath)
{
    QByteArray reference;
    for (const QString& segment : relativePath.split(u'/')) {
        if (!reference.isEmpty())
            reference += '/';
        reference += QUrl::toPercentEncoding(segment);
    }
    return baseUrl.resolved(QUrl::fromEncoded(reference, QUrl::StrictMode));
}

// "images/x.png" is found as itself and as "assets/images/x.png", so that
// lookups written either way reach the downloaded copy.
QString prefixedKey(const QString& path)
{
    return path.startsWith(u"assets/"_s) ? path : u"assets/"_s + path;
}

} // namespace

// One synchronisation, from the manifest request to the published table.
// Everything happens on the UI loop, one file and one download at a time.
class AssetDistributionManager::SyncRun : public std::enable_shared_from_this<SyncRun> {
    // A callback for something the run waits on. It does nothing once the run
    // has ended or is gone, and turns whatever the step throws into the run's
    // failure. (Defined before its callers, which need its return type.)
    template <typename F>
    auto step(F&& body)
    {
        return [weak = weak_from_this(), body = std::forward<F>(body)](auto&&... args) mutable {
            if (const std::shared_ptr<SyncRun> self = weak.lock())
                self->guarded([&] { body(std::forward<decltype(args)>(args)...); });
        };
    }

    template <typename F>
    void guarded(F&& body)
    {
        if (m_finished)
            return;
        try {
            body();
        } catch (...) {
            finish(asAssetFailure(std::current_exception()));
        }
    }

public:
    SyncRun(AssetDistributionManager& manager, QUrl manifestUri, AssetChangedCallback onAssetChanged,
            ProgressCallback onProgress, Promise<void> promise)
        : m_manager(manager), m_manifestUri(std::move(manifestUri)),
          m_onAssetChanged(std::move(onAssetChanged)), m_onProgress(std::move(onProgress)),
          m_promise(std::move(promise))
    {
    }

    ~SyncRun()
    {
        // Nothing that closing sets off may reach a run being destroyed.
        m_finished = true;
        if (m_client)
            m_client->close();
    }

    void start()
    {
        guarded([this] {
            // The file digests are only as trustworthy as the manifest that
            // lists them.
            if (m_manifestUri.scheme() != u"https")
                fail(u"リリース版のアセット配布URLにはHTTPSが必要です"_s);
            m_client = m_manager.m_httpClients();
            HttpRequest request;
            request.url = m_manifestUri;
            request.deadline = kManifestDeadline;
            m_client->send(std::move(request)).then(&m_manager, step([this](Result<HttpResponse> result) {
                readManifest(std::move(result).get());
            }));
        });
    }

private:
    struct Entry {
        QString relativePath;
        QString target;
        std::int64_t received = 0;
        std::optional<int> failedStatus;
        QUrl uri;
    };

    void readManifest(const HttpResponse& response)
    {
        if (!response.isSuccess())
            fail(u"アセットmanifestを取得できませんでした（"_s + statusText(response.status) + u"）"_s);
        m_manifestDigest = sha256Hex(response.body);
        const Json json = json::parse(QByteArrayView(decodeBodyText(response).toUtf8()));
        if (!json.is_object())
            fail(u"アセットmanifestの形式が不正です"_s);
        m_manifest = AssetManifest::fromJson(json);
        if (m_manifest.baseUrl.scheme() != u"https")
            fail(u"リリース版のアセット配布URLにはHTTPSが必要です"_s);

        m_root = asset_mirror::assetRoot(m_manager.m_paths.applicationSupportDirectory());
        if (!QDir().mkpath(m_root))
            failFileSystem(u"Cannot create directory"_s, m_root);
        m_digestFile = asset_mirror::manifestDigestFile(m_root);
        for (const AssetManifestFile& file : m_manifest.files) {
            // An unsafe path fails the run when its turn comes.
            try {
                m_listedPaths.insert(asset_mirror::safeRelativePath(file.path));
            } catch (const AssetDistributionException&) {
            }
        }
        m_audit = asset_mirror::readCachedManifestDigest(m_digestFile) != m_manifestDigest
                  || asset_mirror::isIntegrityAuditDue(m_digestFile, m_manager.m_clock.now());
        for (const AssetManifestFile& file : m_manifest.files)
            m_total = saturatingAdd(m_total, file.bytes);
        nextEntries();
    }

    const AssetManifestFile& file() const { return m_manifest.files[m_index]; }

    // Works through the entries that need no waiting in this turn; stops at the
    // first that must hash or download and continues when that is done.
    void nextEntries()
    {
        for (int settled = 0; m_index < m_manifest.files.size(); ++settled) {
            if (settled == kEntriesPerTurn) {
                QMetaObject::invokeMethod(&m_manager, step([this] { nextEntries(); }), Qt::QueuedConnection);
                return;
            }
            if (!beginEntry())
                return;
            ++m_index;
        }
        complete();
    }

    void entryDone()
    {
        ++m_index;
        nextEntries();
    }

    // True when the entry was settled without waiting.
    bool beginEntry()
    {
        const AssetManifestFile& entry = file();
        if (m_seenPaths.contains(entry.path))
            fail(u"アセットmanifestに重複したパスがあります: "_s + entry.path);
        m_seenPaths.insert(entry.path);
        m_entry = Entry{};
        m_entry.relativePath = asset_mirror::safeRelativePath(entry.path);
        m_entry.target = m_root + u'/' + m_entry.relativePath;

        if (!hasExpectedSize(m_entry.target)) {
            startDownload();
            return false;
        }
        if (!m_audit) {
            acceptPresentFile();
            return true;
        }
        m_hash = FileSha256Job::start(m_entry.target, step([this](const FileSha256Job::Result& result) {
            if (matchesDigest(result, m_entry.target)) {
                acceptPresentFile();
                entryDone();
            } else {
                startDownload();
            }
        }));
        return false;
    }

    // A copy reached through a link is never taken as valid: what it points
    // to lies outside the mirror and could change behind its back.
    bool hasExpectedSize(const QString& path) const
    {
        if (asset_mirror::crossesLink(m_root, m_entry.relativePath))
            return false;
        const QFileInfo info(path);
        return info.isFile() && info.size() == file().bytes;
    }

    bool matchesDigest(const FileSha256Job::Result& result, const QString& path) const
    {
        if (!result.hexDigest)
            failFileSystem(u"Cannot read file: "_s + result.error, path);
        return *result.hexDigest == file().sha256;
    }

    void acceptPresentFile()
    {
        m_completed = saturatingAdd(m_completed, file().bytes);
        if (m_reporting)
            report(m_completed);
        publish();
    }

    void report(std::int64_t completed) const
    {
        if (m_onProgress)
            m_onProgress(AssetDistributionProgress{completed, m_total});
    }

    void startDownload()
    {
        if (!m_reporting)
            report(m_completed);
        asset_mirror::clearWayTo(m_root, m_entry.relativePath, m_listedPaths);
        const QString folder = QFileInfo(m_entry.target).path();
        if (!QDir().mkpath(folder))
            failFileSystem(u"Cannot create directory"_s, folder);

        m_entry.uri = downloadUrl(m_manifest.baseUrl, m_entry.relativePath);

        HttpRequest request;
        request.url = m_entry.uri;
        request.deadline = kDownloadHeadDeadline;
        request.silenceLimit = kDownloadSilenceLimit;
        HttpStreamHandlers handlers;
        handlers.onHead = step([this](const HttpResponseHead& head) { receiveHead(head); });
        handlers.onChunk = step([this](const QByteArray& chunk) { receiveChunk(chunk); });
        handlers.onFinished = step([this](const Result<void>& outcome) { receiveEnd(outcome); });
        m_transfer = m_client->stream(std::move(request), std::move(handlers));
    }

    QString partPath() const { return m_entry.target + u".part"_s; }

    void receiveHead(const HttpResponseHead& head)
    {
        if (!head.isSuccess()) {
            // The body is read to its end and dropped before the run fails.
            m_entry.failedStatus = head.status;
            return;
        }
        const QString part = partPath();
        // Whatever stands at the ".part" path goes first, a link or a folder
        // included, and the new file is created exclusively, so the download
        // can only ever be written to a fresh file inside the mirror.
        asset_mirror::clearWayTo(m_root, m_entry.relativePath + u".part"_s, m_listedPaths);
        if (QFileInfo(part).isSymLink() || QFileInfo::exists(part)) {
            if (!QFile::remove(part))
                failFileSystem(u"Cannot delete file"_s, part);
        }
        m_partFile.setFileName(part);
        if (!m_partFile.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            failFileSystem(u"Cannot open file: "_s + m_partFile.errorString(), part);
    }

    void receiveChunk(const QByteArray& chunk)
    {
        if (m_entry.failedStatus)
            return;
        if (chunk.size() > file().bytes - m_entry.received) {
            // Nothing past the declared size is written: the transfer stops
            // here and the entry fails verification like any wrong size.
            m_transfer.reset();
            m_partFile.close();
            downloadRejected();
            return;
        }
        if (m_partFile.write(chunk) != chunk.size())
            failFileSystem(u"Cannot write file: "_s + m_partFile.errorString(), m_partFile.fileName());
        m_entry.received = saturatingAdd(m_entry.received, chunk.size());
        report(saturatingAdd(m_completed, m_entry.received));
    }

    void receiveEnd(const Result<void>& outcome)
    {
        const bool wasOpen = m_partFile.isOpen();
        const bool flushed = !wasOpen || m_partFile.flush();
        const QString writeError = m_partFile.errorString();
        m_partFile.close();
        // Released on a later turn: this runs inside the transfer's own handler.
        retireTransfer();
        outcome.get();
        if (m_entry.failedStatus)
            fail(u"アセットを取得できませんでした（"_s + statusText(*m_entry.failedStatus) + u"）: "_s
                 + m_entry.uri.toString(QUrl::FullyEncoded));
        if (!wasOpen)
            failFileSystem(u"Download ended without an answer"_s, partPath());
        if (!flushed)
            failFileSystem(u"Cannot write file: "_s + writeError, partPath());

        const QFileInfo info(partPath());
        if (!info.isFile() || info.size() != file().bytes) {
            downloadRejected();
            return;
        }
        m_hash = FileSha256Job::start(partPath(), step([this](const FileSha256Job::Result& result) {
            if (matchesDigest(result, partPath()))
                downloadVerified();
            else
                downloadRejected();
        }));
    }

    void downloadRejected()
    {
        QFile::remove(partPath());
        if (file().required)
            fail(u"必須アセットの検証に失敗しました: "_s + file().path);
        // An optional file that does not verify is skipped: not published, and
        // an old copy at its place goes with the clean-up.
        m_reporting = true;
        entryDone();
    }

    void downloadVerified()
    {
        // Renamed over the old copy in one step, so a failed replace leaves
        // the old file as it was.
        std::error_code error;
        std::filesystem::rename(partPath().toStdU16String(), m_entry.target.toStdU16String(), error);
        if (error) {
            QFile::remove(partPath());
            failFileSystem(u"Cannot rename file: "_s + QString::fromStdString(error.message()), m_entry.target);
        }
        if (m_manager.m_evictCachedImage)
            m_manager.m_evictCachedImage(m_entry.target);
        if (m_onAssetChanged)
            m_onAssetChanged(file().path);
        m_completed = saturatingAdd(m_completed, file().bytes);
        report(m_completed);
        m_reporting = true;
        publish();
        entryDone();
    }

    void publish()
    {
        const AssetManifestFile& entry = file();
        const QFileInfo info(m_entry.target);
        if (!info.isFile()) {
            if (entry.required)
                fail(u"必須アセットがありません: "_s + entry.path);
            return;
        }
        m_keptPaths.insert(m_entry.relativePath);
        const QString absolute = info.absoluteFilePath();
        m_table.insert(entry.path, absolute);
        m_table.insert(prefixedKey(entry.path), absolute);
    }

    void complete()
    {
        asset_mirror::cleanupUnusedFiles(m_root, m_keptPaths);
        if (m_audit)
            asset_mirror::writeCachedManifestDigest(m_digestFile, m_manifestDigest, m_manager.m_clock.now());
        m_manager.m_localPaths = std::move(m_table);
        finish(nullptr);
    }

    void retireTransfer()
    {
        if (m_transfer) {
            std::shared_ptr<HttpTransfer> transfer(std::move(m_transfer));
            QMetaObject::invokeMethod(&m_manager, [transfer] {}, Qt::QueuedConnection);
        }
    }

    void finish(std::exception_ptr error)
    {
        m_finished = true;
        m_hash.reset();
        m_partFile.close();
        retireTransfer();
        if (m_client)
            m_client->close();
        if (error)
            m_promise.fail(std::move(error));
        else
            m_promise.settle(Result<void>::success());
        m_manager.finishRun(this);
    }

    AssetDistributionManager& m_manager;
    const QUrl m_manifestUri;
    const AssetChangedCallback m_onAssetChanged;
    const ProgressCallback m_onProgress;
    const Promise<void> m_promise;

    std::unique_ptr<HttpClient> m_client;
    std::unique_ptr<HttpTransfer> m_transfer;
    std::unique_ptr<FileSha256Job> m_hash;
    QFile m_partFile;

    AssetManifest m_manifest;
    QString m_manifestDigest;
    QString m_root;
    QString m_digestFile;
    bool m_audit = true;
    std::int64_t m_total = 0;
    std::int64_t m_completed = 0;
    bool m_reporting = false;
    qsizetype m_index = 0;
    Entry m_entry;
    QSet<QString> m_seenPaths;
    // Every safe path of the manifest: what making way for a file never removes.
    QSet<QString> m_listedPaths;
    QSet<QString> m_keptPaths;
    QHash<QString, QString> m_table;
    bool m_finished = false;
};

AssetDistributionManager::AssetDistributionManager(const PathProvider& paths, HttpClientFactory httpClients,
                                                   Clock& clock, ImageEviction evictCachedImage, QObject* parent)
    : QObject(parent), m_paths(paths), m_httpClients(std::move(httpClients)), m_clock(clock),
      m_evictCachedImage(std::move(evictCachedImage))
{
}

AssetDistributionManager::~AssetDistributionManager()
{
    // Ended while the manager is still whole: closing its client may call back.
    m_waiting.clear();
    m_run.reset();
}

Pending<void> AssetDistributionManager::sync(const QUrl& manifestUri, AssetChangedCallback onAssetChanged,
                                             ProgressCallback onProgress)
{
    Promise<void> promise;
    enqueue([this, manifestUri, onAssetChanged = std::move(onAssetChanged), onProgress = std::move(onProgress),
             promise] {
        m_run = std::make_shared<SyncRun>(*this, manifestUri, onAssetChanged, onProgress, promise);
        // Held for the call: a run that fails at once is already released
        // from m_run when start() returns.
        const std::shared_ptr<SyncRun> run = m_run;
        run->start();
    });
    return promise.pending();
}

Pending<void> AssetDistributionManager::clearLocalAssets()
{
    Promise<void> promise;
    enqueue([this, promise] {
        clearNow(promise);
        m_busy = false;
        runNext();
    });
    return promise.pending();
}

void AssetDistributionManager::clearNow(const Promise<void>& promise)
{
    promise.settle(Result<void>::capture([this] {
        const QString root = asset_mirror::assetRoot(m_paths.applicationSupportDirectory());
        if (QFileInfo(root).isDir())
            asset_mirror::cleanupUnusedFiles(root, {});
        const QString digestFile = asset_mirror::manifestDigestFile(root);
        const QFileInfo digest(digestFile);
        if ((digest.exists() || digest.isSymLink()) && !QFile::remove(digestFile))
            failFileSystem(u"Cannot delete file"_s, digestFile);
        m_localPaths.clear();
    }));
}

std::optional<QString> AssetDistributionManager::localPathFor(const QString& assetPath) const
{
    const auto it = m_localPaths.constFind(assetPath);
    if (it == m_localPaths.constEnd())
        return std::nullopt;
    return *it;
}

void AssetDistributionManager::enqueue(std::function<void()> start)
{
    m_waiting.push_back(std::move(start));
    if (!m_busy)
        runNext();
}

void AssetDistributionManager::runNext()
{
    if (m_busy || m_waiting.empty())
        return;
    m_busy = true;
    const std::function<void()> start = std::move(m_waiting.front());
    m_waiting.pop_front();
    start();
}

void AssetDistributionManager::finishRun(const SyncRun* run)
{
    if (m_run.get() != run)
        return;
    // The run may be deep inside one of its own steps or a transfer's
    // handler; it is released on a later turn, and it ignores everything
    // that still reaches it until then.
    std::shared_ptr<SyncRun> finished = std::move(m_run);
    QMetaObject::invokeMethod(this, [finished] {}, Qt::QueuedConnection);
    m_busy = false;
    runNext();
}

} // namespace ov
