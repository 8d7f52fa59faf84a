#pragma once

#include "core/assets/asset_distribution_progress.h"
#include "core/async/pending.h"
#include "core/net/http_client.h"
#include "core/platform/clock.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace ov {

class PathProvider;

// Keeps the local mirror of the game's downloadable images and sounds in the
// per-user folder, verified by SHA-256, and answers which local file stands
// for an asset path. The application owns one for its whole run; image and
// sound loading ask it first and fall back to the copies shipped with the
// application.
//
// Runs never overlap: a sync or clear requested while another is under way
// waits for it and then runs in turn.
class AssetDistributionManager : public QObject {
    Q_OBJECT

public:
    using AssetChangedCallback = std::function<void(const QString& assetPath)>;
    using ProgressCallback = std::function<void(const AssetDistributionProgress& progress)>;
    // Drops whatever the UI has cached for a local file that was just
    // replaced, so that screens showing it load the new one.
    using ImageEviction = std::function<void(const QString& localFile)>;

    AssetDistributionManager(const PathProvider& paths, HttpClientFactory httpClients, Clock& clock,
                             ImageEviction evictCachedImage = {}, QObject* parent = nullptr);
    ~AssetDistributionManager() override;

    // Brings the mirror in line with the manifest at `manifestUri` (which must
    // be https): downloads what is missing or damaged, deletes what is no
    // longer listed, then publishes the new table of local files. Fails with
    // AssetDistributionException; a failed run keeps the table it had.
    Pending<void> sync(const QUrl& manifestUri, AssetChangedCallback onAssetChanged = {},
                       ProgressCallback onProgress = {});

    // Empties the mirror (the folder itself stays), deletes the digest file
    // and the published table. File-system failures are passed on as they are.
    Pending<void> clearLocalAssets();

    // The absolute path of the local copy published by the last successful
    // sync, under the manifest path or the same path with "assets/" in front.
    std::optional<QString> localPathFor(const QString& assetPath) const;

private:
    class SyncRun;
    friend class SyncRun;

    void enqueue(std::function<void()> start);
    void runNext();
    void finishRun(const SyncRun* run);
    void clearNow(const Promise<void>& promise);

    const PathProvider& m_paths;
    HttpClientFactory m_httpClients;
    Clock& m_clock;
    ImageEviction m_evictCachedImage;

    QHash<QString, QString> m_localPaths;
    std::deque<std::function<void()>> m_waiting;
    std::shared_ptr<SyncRun> m_run;
    bool m_busy = false;
};

} // namespace ov
