/*
 * Runs whole syncs of the asset manager against a local TLS server and checks the mirror folder,
 * the published paths, the progress reports and the requests made. Each test gets a fresh folder,
 * server and manager from init; serveManifest scripts a manifest and its files, and sync waits for
 * one run while its callbacks fill m_changed and m_progress. Those lists and the server's request
 * log grow over the runs of one test, so a test clears the lists or counts cumulatively. Time
 * limits and the audit age are tested by advancing m_clock.
 */
#include "core/assets/asset_distribution_manager.h"
#include "core/assets/sha256_digest.h"
#include "core/errors/user_facing_error.h"
#include "core/json/json.h"
#include "core/platform/path_provider.h"
#include "support/await_result.h"
#include "support/close_counting_http_client.h"
#include "support/fake_clock.h"
#include "support/file_test_helpers.h"
#include "support/https_test_server.h"
#include "support/temporary_paths.h"
#include "support/test_certificates.h"

#include <QTest>

#include <limits>

using namespace ov;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using test::listing;
using test::TemporaryPaths;
using test::readFile;
using test::writeFile;

namespace {

constexpr std::chrono::milliseconds kDay = 24h;

// One manifest entry together with the bytes the server sends for it. The claims are separate from
// the content so that a test can make them disagree, as with "abc" claimed to be 4 bytes long.
struct ServedFile {
    ServedFile(QByteArray path, QByteArray content, bool required = false, QByteArray claimedDigest = {},
               std::optional<qint64> claimedBytes = {})
        : path(std::move(path)), content(std::move(content)), required(required),
          claimedDigest(std::move(claimedDigest)), claimedBytes(claimedBytes)
    {
    }

    QByteArray path;    // as written in the manifest
    QByteArray content; // what the server sends
    bool required;
    // What the manifest claims; the content's own digest and size when empty.
    QByteArray claimedDigest;
    // Optional because 0 is a real size, so it could not also mean that nothing is claimed.
    std::optional<qint64> claimedBytes;
};

// Where the server finds a manifest path: below "/files/", each segment
// percent-encoded as it is.
QByteArray filePath(const QByteArray& manifestPath)
{
    QByteArray path = "/files";
    // Spaces around the path go and backslashes turn, so images\a.png and images/a.png share one
    // server address. A percent sign is encoded as well: "%2e" is asked for as "%252e".
    for (const QByteArray& segment : manifestPath.trimmed().replace('\\', '/').split('/'))
        path += '/' + QUrl::toPercentEncoding(QString::fromUtf8(segment));
    return path;
}

// Turns a result into text that can be compared: empty for success, the plain message for a
// user-facing error. Other exceptions get a prefix, so a comparison with an expected message fails
// and shows what was really thrown.
QString failureMessage(const Result<void>& result)
{
    try {
        result.get();
        return {};
    } catch (const UserFacingError& error) {
        return error.message();
    } catch (const std::exception& error) {
        return u"unexpected failure: "_s + QString::fromUtf8(error.what());
    }
}

} // namespace

// The asset mirror against the TLS test server, in a temporary per-user
// folder, with the audit age on virtual time.
class TestAssetDistributionManager : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init before and cleanup after each test function, and again for each row of a
    // _data function, so rows share no files or requests.
    void init();
    void cleanup();

    void firstRunDownloadsPublishesAndRemembersTheManifest();
    void laterRunsAuditOnlyWhenDue_data();
    void laterRunsAuditOnlyWhenDue();
    void progressIsSilentUntilTheFirstDownload();
    void unverifiedDownloads();
    void refusedManifests_data();
    void refusedManifests();
    void downloadFailuresFailTheRunAndKeepTheTable();
    void timeOuts();
    void cleanupSparesTheRootAndNeverFollowsLinks();
    void clearLocalAssetsEmptiesTheMirror();
    void runsNeverOverlap();
    void oversizedBodiesAreCutOff_data();
    void oversizedBodiesAreCutOff();
    void stalledBodyEndsTheRun();
    void layoutChangesMakeWay_data();
    void layoutChangesMakeWay();
    void encodedSegmentsStayInTheFolder();

private:
    QByteArray serveManifest(const QList<ServedFile>& files, const QByteArray& extra = {});
    QUrl manifestUri() const { return m_server->baseUrl().resolved(QUrl(u"/manifest.json"_s)); }
    Result<void> sync();
    QString root() const { return m_dir->path() + u"/ostrellvelmora/assets"_s; }
    QString digestFile() const { return m_dir->path() + u"/ostrellvelmora/.asset-manifest-sha256"_s; }
    int downloadCount() const;

    // Declared before the server, clients and manager built with it, so it is destroyed after
    // them.
    test::FakeClock m_clock;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TemporaryPaths> m_paths;
    std::unique_ptr<test::HttpsTestServer> m_server;
    std::unique_ptr<test::CloseCountingHttpClients> m_clients;
    std::unique_ptr<AssetDistributionManager> m_manager;
    // Paths from the sync's changed-file callback, in order.
    QStringList m_changed;
    QList<AssetDistributionProgress> m_progress;
    // Absolute file paths the manager passed to the callback given at its construction.
    QStringList m_evicted;
};

void TestAssetDistributionManager::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_paths = std::make_unique<TemporaryPaths>(m_dir->path());
    m_server = std::make_unique<test::HttpsTestServer>(m_clock);
    // The real client factory, trusting the test server's certificate, wrapped so that tests can
    // check that each client created was also closed.
    m_clients = std::make_unique<test::CloseCountingHttpClients>(
        platformHttpClientFactory(m_clock, test::trustingSslConfiguration()));
    m_manager = std::make_unique<AssetDistributionManager>(*m_paths, m_clients->factory(), m_clock,
                                                           [this](const QString& file) { m_evicted.append(file); });
    m_changed.clear();
    m_progress.clear();
    m_evicted.clear();
}

void TestAssetDistributionManager::cleanup()
{
    // The manager goes before the server it talks to and the folder it writes in. The paths and
    // clients stay until the next init replaces them, when no manager is left.
    m_manager.reset();
    m_server.reset();
    m_dir.reset();
}

// Scripts the manifest and a 200 answer for each file, and returns the exact bytes served so that
// a test can hash them. A space as `extra` leaves the JSON's meaning alone but changes its digest,
// so the manager sees a changed manifest. A test that wants another answer for a file scripts it
// after this call.
QByteArray TestAssetDistributionManager::serveManifest(const QList<ServedFile>& files, const QByteArray& extra)
{
    Json list = Json::array();
    for (const ServedFile& file : files) {
        const QByteArray digest =
            file.claimedDigest.isEmpty() ? sha256Hex(file.content).toLatin1() : file.claimedDigest;
        list.push_back(Json{{"path", file.path.toStdString()},
                            {"sha256", digest.toStdString()},
                            {"bytes", file.claimedBytes.value_or(file.content.size())},
                            {"required", file.required}});
        m_server->answer("GET", filePath(file.path),
                         test::ScriptedAnswer::withContentType(200, "application/octet-stream", file.content));
    }
    // The trailing slash is needed: a base_url without one is refused, as refusedManifests checks.
    const Json manifest{{"base_url", m_server->baseUrl().resolved(QUrl(u"/files/"_s)).toString().toStdString()},
                        {"files", list}};
    const QByteArray body = json::serialize(manifest) + extra;
    m_server->answer("GET", "/manifest.json", test::ScriptedAnswer::json(200, body));
    return body;
}

// Starts a run and waits for its result. Tests that must advance the clock or queue another call
// during a run use the manager directly instead.
Result<void> TestAssetDistributionManager::sync()
{
    return test::awaitResult(m_manager->sync(
        manifestUri(), [this](const QString& path) { m_changed.append(path); },
        [this](const AssetDistributionProgress& progress) { m_progress.append(progress); }));
}

// Counts requests below "/files/" since init, not since the last run; the manifest's own requests
// are left out.
int TestAssetDistributionManager::downloadCount() const
{
    return static_cast<int>(std::count_if(m_server->requests().begin(), m_server->requests().end(),
                                          [](const test::RecordedRequest& r) { return r.path().startsWith("/files/"); }));
}

void TestAssetDistributionManager::firstRunDownloadsPublishesAndRemembersTheManifest()
{
    // Five entries for four files: the fourth is the first spelled with a backslash. The third
    // already starts with "assets/", and the last has no bytes at all.
    const QByteArray body = serveManifest({
        {"images/a.png", "image-a", true},
        {"sound/b.mp3", "sound-b", false},
        {"assets/data/c.json", "{}", false},
        {"images\\a.png", "image-a", false},
        {"empty.txt", "", true},
    });
    QCOMPARE(failureMessage(sync()), QString());

    QCOMPARE(readFile(root() + u"/images/a.png"_s), QByteArray("image-a"));
    QCOMPARE(readFile(root() + u"/sound/b.mp3"_s), QByteArray("sound-b"));
    QCOMPARE(readFile(root() + u"/assets/data/c.json"_s), QByteArray("{}"));
    // There are no bytes to compare, so the test is that the file exists.
    QVERIFY(QFileInfo(root() + u"/empty.txt"_s).isFile());
    // Downloads are written under the name with ".part" added, which must be gone once the file is
    // in place.
    QVERIFY(!QFileInfo::exists(root() + u"/images/a.png.part"_s));

    // Published under the manifest path and with "assets/" in front.
    const QString a = QFileInfo(root() + u"/images/a.png"_s).absoluteFilePath();
    QCOMPARE(m_manager->localPathFor(u"images/a.png"_s), std::optional<QString>(a));
    QCOMPARE(m_manager->localPathFor(u"assets/images/a.png"_s), std::optional<QString>(a));
    QCOMPARE(m_manager->localPathFor(u"images\\a.png"_s), std::optional<QString>(a));
    QCOMPARE(m_manager->localPathFor(u"assets/data/c.json"_s),
             std::optional<QString>(QFileInfo(root() + u"/assets/data/c.json"_s).absoluteFilePath()));
    // The prefix is added only to paths that lack it: "assets/data/c.json" is found as it stands,
    // but not with a second "assets/".
    QVERIFY(!m_manager->localPathFor(u"assets/assets/data/c.json"_s));
    QVERIFY(!m_manager->localPathFor(u"missing.png"_s));

    // The two spellings of one file are not duplicates; the second finds the
    // file the first fetched already valid.
    QCOMPARE(m_changed, QStringList({u"images/a.png"_s, u"sound/b.mp3"_s, u"assets/data/c.json"_s, u"empty.txt"_s}));
    QCOMPARE(downloadCount(), 4);
    // The eviction callback fires once for each file put in place, with its absolute path, and not
    // for the entry found valid.
    QCOMPARE(m_evicted.size(), 4);
    QCOMPARE(m_evicted.first(), a);

    // The stored digest is over the manifest's raw bytes, in lower-case hex with nothing after it.
    QCOMPARE(readFile(digestFile()), sha256Hex(body).toLatin1());
    // One client serves the manifest and all downloads of the run, and is closed at its end.
    QCOMPARE(m_clients->created(), 1);
    QCOMPARE(m_clients->closed(), 1);
    for (const test::RecordedRequest& request : m_server->requests())
        QVERIFY(!request.hasHeader("X-Client-Version"));
}

// Each row damages one file after a good run and says whether the next run should repair it. A
// file's size is checked on every run; its digest only when an audit is due.
void TestAssetDistributionManager::laterRunsAuditOnlyWhenDue_data()
{
    QTest::addColumn<bool>("sameSize");
    QTest::addColumn<int>("daysLater");
    QTest::addColumn<bool>("manifestChanged");
    QTest::addColumn<bool>("digestUpperCase");
    QTest::addColumn<bool>("repaired");

    // This row and the next mark the boundary: 29 days is still too early and exactly 30 days is
    // due.
    QTest::newRow("damage of the right size goes unnoticed") << true << 29 << false << false << false;
    QTest::newRow("caught by the 30-day audit") << true << 30 << false << false << true;
    QTest::newRow("caught when the manifest changes") << true << 1 << true << false << true;
    // The stored digest is compared in lower case, so the same digest in capitals no longer
    // matches and the files are audited as if none were stored.
    QTest::newRow("upper-case digest counts as none") << true << 1 << false << true << true;
    QTest::newRow("a wrong size is caught at once") << false << 1 << false << false << true;
}

void TestAssetDistributionManager::laterRunsAuditOnlyWhenDue()
{
    QFETCH(bool, sameSize);
    QFETCH(int, daysLater);
    QFETCH(bool, manifestChanged);
    QFETCH(bool, digestUpperCase);
    QFETCH(bool, repaired);

    // The second file is never damaged; it shows that a repair fetches only what is broken.
    const QList<ServedFile> files{{"images/a.png", "image-a", true}, {"images/b.png", "image-b", true}};
    serveManifest(files);
    QCOMPARE(failureMessage(sync()), QString());
    QCOMPARE(downloadCount(), 2);

    const QString a = root() + u"/images/a.png"_s;
    // "IMAGE-A" has the same 7 bytes in length as "image-a", so only hashing can tell them apart.
    // The longer text has 15 and fails the size check.
    writeFile(a, sameSize ? "IMAGE-A" : "image-a, longer");
    if (digestUpperCase) {
        const QByteArray digest = readFile(digestFile());
        writeFile(digestFile(), digest.toUpper());
    }
    if (manifestChanged)
        serveManifest(files, " ");
    // The age is measured on the virtual clock, so advancing it is enough to make an audit due.
    m_clock.advance(kDay * daysLater);
    m_changed.clear();
    m_progress.clear();

    QCOMPARE(failureMessage(sync()), QString());
    // The one row without a repair is a same-size one, so the damaged content to expect is
    // "IMAGE-A".
    QCOMPARE(readFile(a), repaired ? QByteArray("image-a") : QByteArray("IMAGE-A"));
    // Two downloads from the first run, plus one for the repaired file.
    QCOMPARE(downloadCount(), repaired ? 3 : 2);
    QCOMPARE(m_changed, repaired ? QStringList{u"images/a.png"_s} : QStringList());
    // A run that downloads nothing reports no progress, even when it audits.
    QCOMPARE(m_progress.isEmpty(), !repaired);
    // Unnoticed damage is still the published copy.
    QCOMPARE(m_manager->localPathFor(u"images/a.png"_s), std::optional<QString>(QFileInfo(a).absoluteFilePath()));
}

void TestAssetDistributionManager::progressIsSilentUntilTheFirstDownload()
{
    // The sizes are 4, 2 and 8 bytes, so the total is 14.
    serveManifest({{"a", "aaaa"}, {"b", "bb"}, {"c", "cccccccc"}});
    QCOMPARE(failureMessage(sync()), QString());
    m_progress.clear();

    // Only "b" must be fetched again; "a" before it is reported with the
    // first report, "c" after it is reported once found valid.
    writeFile(root() + u"/b"_s, "x");
    // Two chunks make the body arrive in pieces, so progress can be reported partway through the
    // file.
    test::ScriptedAnswer chunked;
    chunked.headers = {{"Content-Type", "application/octet-stream"}};
    chunked.chunks = {"b", "b"};
    m_server->answer("GET", "/files/b", chunked);
    QCOMPARE(failureMessage(sync()), QString());

    QList<std::pair<qint64, qint64>> reports;
    for (const AssetDistributionProgress& progress : m_progress)
        reports.append({progress.completedBytes, progress.totalBytes});
    // The first report comes with the download of "b" and already counts the 4 bytes of "a".
    QCOMPARE(reports.first(), std::make_pair(qint64(4), qint64(14)));
    QCOMPARE(reports.last(), std::make_pair(qint64(14), qint64(14)));
    // 4 bytes of "a" and both bytes of "b", before "c" is counted.
    QVERIFY(reports.contains(std::make_pair(qint64(6), qint64(14))));
    for (qsizetype i = 1; i < reports.size(); ++i)
        QVERIFY(reports[i].first >= reports[i - 1].first);

    // Claimed sizes whose sum passes the range: the total stops at the top.
    constexpr qint64 kMost = std::numeric_limits<qint64>::max();
    // Two sizes of the largest qint64 would overflow when added. Both files also fail
    // verification, since they have only 2 bytes, but they are optional, so the run still
    // succeeds.
    m_progress.clear();
    serveManifest({{"d", "dd", false, {}, kMost}, {"e", "ee", false, {}, kMost}});
    QCOMPARE(failureMessage(sync()), QString());
    QVERIFY(!m_progress.isEmpty());
    QCOMPARE(m_progress.first().totalBytes, kMost);
}

void TestAssetDistributionManager::unverifiedDownloads()
{
    // First a good mirror, so that there is an old copy and a table to keep.
    serveManifest({{"images/opt.png", "old"}, {"images/req.png", "req", true}});
    QCOMPARE(failureMessage(sync()), QString());
    QVERIFY(m_manager->localPathFor(u"images/opt.png"_s));

    // An optional file that does not verify is dropped and the run goes on.
    const QByteArray wrongDigest(64, 'a');
    // The digest has the right form, 64 hex digits, but belongs to other content, so the download
    // itself works and only the verification fails.
    serveManifest({{"images/opt.png", "new", false, wrongDigest}, {"images/req.png", "req", true}});
    QCOMPARE(failureMessage(sync()), QString());
    QVERIFY(!m_manager->localPathFor(u"images/opt.png"_s));
    QVERIFY(m_manager->localPathFor(u"images/req.png"_s));
    // The old copy of the optional file is gone from the disk too, not just from the table.
    QCOMPARE(listing(root()), QStringList({u"images"_s, u"images/req.png"_s}));

    // A required one fails the run with its path, writes no digest and keeps
    // the table of the last good run.
    const QByteArray digestBefore = readFile(digestFile());
    // The failing file comes first, so "images/late.png" after it shows that nothing from a failed
    // run is published.
    serveManifest({{"images/req.png", "changed", true, wrongDigest}, {"images/late.png", "late", true}}, " ");
    QCOMPARE(failureMessage(sync()), u"必須アセットの検証に失敗しました: images/req.png"_s);
    QVERIFY(!QFileInfo::exists(root() + u"/images/req.png.part"_s));
    // With the old digest kept, the failed manifest still counts as changed on the next run.
    QCOMPARE(readFile(digestFile()), digestBefore);
    QVERIFY(m_manager->localPathFor(u"images/req.png"_s));
    QVERIFY(!m_manager->localPathFor(u"images/late.png"_s));

    // A size that does not match is a failed verification as well.
    serveManifest({{"short.bin", "abc", true, {}, 4}});
    // The digest served here is the right one for "abc"; only the claimed 4 bytes against 3 make
    // it fail.
    QCOMPARE(failureMessage(sync()), u"必須アセットの検証に失敗しました: short.bin"_s);
    QCOMPARE(m_clients->closed(), m_clients->created());
}

void TestAssetDistributionManager::refusedManifests_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body"); // "{base}" stands for the server's https file folder
    // A message ending in a colon and a space is matched as a prefix, since the detail after it
    // varies.
    QTest::addColumn<QString>("message");

    const QString unsafe = u"アセットパスが不正です"_s;
    const QByteArray digest = '"' + QByteArray(64, '0') + '"';
    // Takes the path as raw JSON, quotes included, so a row can pass a number or an escape as well
    // as a string.
    const auto withPath = [&digest](const QByteArray& path) -> QByteArray {
        return R"({"base_url": "{base}", "files": [{"path": )" + path + R"(, "sha256": )" + digest + "}]}";
    };

    QTest::newRow("404") << 404 << QByteArray("{}") << u"アセットmanifestを取得できませんでした（404）"_s;
    QTest::newRow("not json") << 200 << QByteArray("<html>") << u"アセットmanifestの形式が不正です"_s;
    QTest::newRow("json array") << 200 << QByteArray("[]") << u"アセットmanifestの形式が不正です"_s;
    // The file list is empty, so nothing but the address can cause the refusal; the next row works
    // the same way.
    QTest::newRow("http base") << 200 << QByteArray(R"({"base_url": "http://cdn.test/", "files": []})")
                               << u"リリース版のアセット配布URLにはHTTPSが必要です"_s;
    QTest::newRow("base without slash") << 200 << QByteArray(R"({"base_url": "https://cdn.test", "files": []})")
                                        << u"アセットmanifestのbase_urlは末尾を/にしてください"_s;
    QTest::newRow("files wrong kind") << 200 << QByteArray(R"({"base_url": "{base}", "files": 1})")
                                      << u"アセットmanifestのfilesが不正です"_s;
    QTest::newRow("path wrong kind") << 200 << withPath("1") << u"アセットを取得できませんでした: "_s;
    QTest::newRow("parent") << 200 << withPath(R"("../escape.png")") << unsafe;
    // JSON turns each double backslash into one. The path enters "images" and then climbs two
    // levels, which ends above the mirror, so it must be caught although it does not start with a
    // parent step.
    QTest::newRow("parent by backslash") << 200 << withPath(R"("images\\..\\..\\escape.png")") << unsafe;
    QTest::newRow("drive") << 200 << withPath(R"("C:/escape.png")") << unsafe;
    // The raw string leaves the escape to the JSON parser, so the path really holds a NUL
    // character in its middle.
    QTest::newRow("nul") << 200 << withPath(R"("images/a\u0000.png")") << unsafe;
    QTest::newRow("absolute") << 200 << withPath(R"("/etc/escape")") << unsafe;
}

void TestAssetDistributionManager::refusedManifests()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);

    // The server's address is only known once it runs, so the placeholder is filled in here and
    // not in the data rows.
    body.replace("{base}", m_server->baseUrl().resolved(QUrl(u"/files/"_s)).toEncoded());
    m_server->answer("GET", "/manifest.json", test::ScriptedAnswer::json(status, body));
    const QString failure = failureMessage(sync());
    if (message.endsWith(u": "_s))
        QVERIFY2(failure.startsWith(message) && failure.size() > message.size(), qPrintable(failure));
    else
        QCOMPARE(failure, message);
    // A refused path is never fetched nor written anywhere.
    QCOMPARE(downloadCount(), 0);
    QVERIFY(!QFileInfo::exists(m_dir->path() + u"/escape.png"_s));
    QVERIFY(!QFileInfo::exists(digestFile()));
    // A client must be closed on the failure paths as well.
    QCOMPARE(m_clients->closed(), m_clients->created());
}

void TestAssetDistributionManager::downloadFailuresFailTheRunAndKeepTheTable()
{
    serveManifest({{"keep.png", "keep"}});
    QCOMPARE(failureMessage(sync()), QString());

    // A path listed twice fails when its second entry comes up.
    serveManifest({{"keep.png", "keep"}, {" keep.png ", "keep"}});
    // Paths are trimmed before they are compared, so " keep.png " repeats "keep.png", and the
    // message shows the trimmed form.
    QCOMPARE(failureMessage(sync()), u"アセットmanifestに重複したパスがあります: keep.png"_s);

    serveManifest({{"keep.png", "keep"}, {"optional.png", "o"}}, " ");
    m_server->answer("GET", "/files/optional.png", test::ScriptedAnswer::json(500, "{}"));
    // "Optional" forgives a failed verification, not a failed request: a 500 for an optional file
    // still ends the run.
    QCOMPARE(failureMessage(sync()),
             u"アセットを取得できませんでした（500）: "_s + manifestUri().resolved(QUrl(u"/files/optional.png"_s)).toString());
    QVERIFY(m_manager->localPathFor(u"keep.png"_s));

    // The manifest address itself must be https; nothing is requested.
    const qsizetype before = m_server->requests().size();
    // The same address with only the scheme changed, so the refusal can come from nothing else.
    QUrl insecure = manifestUri();
    insecure.setScheme(u"http"_s);
    const QString failure = failureMessage(test::awaitResult(m_manager->sync(insecure)));
    QCOMPARE(failure, u"リリース版のアセット配布URLにはHTTPSが必要です"_s);
    // The check comes before any network traffic, so not even the manifest is requested.
    QCOMPARE(m_server->requests().size(), before);

    // Without a per-user folder there is no mirror at all.
    TemporaryPaths nowhere{QString()};
    // Built with no per-user path, so there is no place for a mirror root and the run must fail
    // rather than write somewhere else.
    AssetDistributionManager homeless(nowhere, m_clients->factory(), m_clock);
    QVERIFY(failureMessage(test::awaitResult(homeless.sync(manifestUri())))
                .startsWith(u"アセットを取得できませんでした: "_s));
    QCOMPARE(m_clients->closed(), m_clients->created());
}

void TestAssetDistributionManager::timeOuts()
{
    std::optional<Result<void>> result;
    // Starts a run without waiting, so that the clock can be advanced while it is in progress. The
    // old result is cleared first, or the next wait would end on it at once.
    const auto start = [&] {
        result.reset();
        m_manager->sync(manifestUri(), {}, [this](const AssetDistributionProgress& p) { m_progress.append(p); })
            .then(this, [&result](Result<void> r) { result = std::move(r); });
    };
    const QString failedPrefix = u"アセットを取得できませんでした: "_s;

    // The manifest must be complete within 30 s.
    test::ScriptedAnswer slow = test::ScriptedAnswer::json(200, "{}");
    // The answer is as late as the limit itself, so it must not count as being in time.
    slow.delay = 30s;
    m_server->answer("GET", "/manifest.json", slow);
    start();
    // The clock may move only once the request has reached the server; advanced earlier, the time
    // could pass before the wait being tested had begun.
    QTRY_COMPARE(m_server->requests().size(), 1);
    m_clock.advance(30s);
    QTRY_VERIFY(result.has_value());
    QVERIFY(failureMessage(*result).startsWith(failedPrefix));

    // A download waits 30 s for its status and headers...
    serveManifest({{"slow.bin", "abcd"}});
    test::ScriptedAnswer late;
    late.headers = {{"Content-Type", "application/octet-stream"}};
    late.body = "abcd";
    // Here the manifest is answered at once and the file's status and headers are what come too
    // late.
    late.delay = 30s;
    m_server->answer("GET", "/files/slow.bin", late);
    start();
    QTRY_COMPARE(downloadCount(), 1);
    m_clock.advance(30s);
    QTRY_VERIFY(result.has_value());
    QVERIFY(failureMessage(*result).startsWith(failedPrefix));

    // ...after which the body may take as long as it takes.
    test::ScriptedAnswer trickle;
    trickle.headers = {{"Content-Type", "application/octet-stream"}};
    trickle.chunks = {"a", "b", "c", "d"};
    // Four chunks 20 s apart take longer in all than the 30 s limit, but no single silence reaches
    // it.
    trickle.chunkInterval = 20s;
    m_server->answer("GET", "/files/slow.bin", trickle);
    m_progress.clear();
    start();
    // The second download request of this test; the first is the one that timed out above.
    QTRY_COMPARE(downloadCount(), 2);
    QTRY_COMPARE(m_progress.size(), 1);
    // Each byte must be reported before the clock moves again. Otherwise two steps could run
    // together into 40 s without data and trip the stall limit.
    for (qint64 received = 1; received <= 4; ++received) {
        m_clock.advance(20s);
        QTRY_VERIFY(!m_progress.isEmpty() && m_progress.last().completedBytes == received);
    }
    QTRY_VERIFY(result.has_value());
    QCOMPARE(failureMessage(*result), QString());
    QCOMPARE(readFile(root() + u"/slow.bin"_s), QByteArray("abcd"));
}

void TestAssetDistributionManager::cleanupSparesTheRootAndNeverFollowsLinks()
{
    const QString outside = m_dir->path() + u"/outside"_s;
    // The same bytes that the manifest lists for "sprites/precious.png". A check that followed the
    // link would find the right size and digest and wrongly accept the file.
    writeFile(outside + u"/precious.png"_s, "image-a");
    writeFile(root() + u"/old/deep/gone.png"_s, "x");
    writeFile(root() + u"/images/stale.png"_s, "x");
    // This link is not in the manifest: the clean-up must remove the link itself and leave its
    // target alone.
    QVERIFY(QFile::link(outside, root() + u"/linked"_s));
    // A folder on the way to a listed file is a link to elsewhere: it must be
    // replaced by a real folder, never written through or taken as valid.
    QVERIFY(QFile::link(outside, root() + u"/sprites"_s));

    serveManifest({{"images/a.png", "image-a"}, {"sprites/precious.png", "image-a"}});
    QCOMPARE(failureMessage(sync()), QString());

    // The unlisted files are gone along with the folders they leave empty, and so is the unlisted
    // link.
    QCOMPARE(listing(root()), QStringList({u"images"_s, u"images/a.png"_s, u"sprites"_s, u"sprites/precious.png"_s}));
    QVERIFY(!QFileInfo(root() + u"/sprites"_s).isSymLink());
    // The outside folder still holds just its one file: nothing was deleted from it or written
    // into it through a link.
    QCOMPARE(listing(outside), QStringList({u"precious.png"_s}));
    QCOMPARE(readFile(outside + u"/precious.png"_s), QByteArray("image-a"));
    // The sprite counts as changed, so it was downloaded and not taken from behind the link.
    QCOMPARE(m_changed, QStringList({u"images/a.png"_s, u"sprites/precious.png"_s}));

    // An empty manifest empties the mirror but keeps its folder.
    serveManifest({});
    // The previous run left files in the mirror, so there is something here for the empty manifest
    // to remove.
    QCOMPARE(failureMessage(sync()), QString());
    QVERIFY(QFileInfo(root()).isDir());
    QVERIFY(listing(root()).isEmpty());
}

void TestAssetDistributionManager::clearLocalAssetsEmptiesTheMirror()
{
    serveManifest({{"images/a.png", "image-a"}});
    QCOMPARE(failureMessage(sync()), QString());
    QVERIFY(QFileInfo::exists(digestFile()));

    QCOMPARE(failureMessage(test::awaitResult(m_manager->clearLocalAssets())), QString());
    QVERIFY(!m_manager->localPathFor(u"images/a.png"_s));
    // Both published names of the file must go, the plain one and the one with "assets/" in front.
    QVERIFY(!m_manager->localPathFor(u"assets/images/a.png"_s));
    QVERIFY(QFileInfo(root()).isDir());
    QVERIFY(listing(root()).isEmpty());
    // The digest lies beside the mirror folder, not in it, so emptying the folder alone would
    // leave it behind.
    QVERIFY(!QFileInfo::exists(digestFile()));

    // Clearing a mirror that was never made is no failure.
    TemporaryPaths fresh(m_dir->path() + u"/fresh"_s);
    // A second manager on a folder that does not exist yet, so there is neither a mirror nor a
    // digest to remove.
    AssetDistributionManager unused(fresh, m_clients->factory(), m_clock);
    QCOMPARE(failureMessage(test::awaitResult(unused.clearLocalAssets())), QString());
}

void TestAssetDistributionManager::runsNeverOverlap()
{
    serveManifest({{"images/a.png", "image-a"}});
    QStringList order;
    // Declared after the list the handlers write to, so it is destroyed first. If a check returns
    // early, the handlers are dropped before the list is gone.
    QObject context;
    m_manager->sync(manifestUri()).then(&context, [&](const Result<void>& r) {
        order.append(u"sync:"_s + failureMessage(r));
    });
    // Asked while the sync is under way: it runs when the sync is done, so
    // it finds the downloaded file and removes it.
    m_manager->clearLocalAssets().then(&context, [&](const Result<void>& r) {
        // The number of entries left in the mirror is added to the text, so "clear:0" means it
        // succeeded and the folder was empty at that moment.
        order.append(u"clear:"_s + failureMessage(r) + QString::number(listing(root()).size()));
    });
    QTRY_COMPARE(order.size(), 2);
    QCOMPARE(order, QStringList({u"sync:"_s, u"clear:0"_s}));
    // The file was really fetched, so the sync ran to its end and was not cancelled by the clear.
    QCOMPARE(downloadCount(), 1);
    QVERIFY(!m_manager->localPathFor(u"images/a.png"_s));
}

void TestAssetDistributionManager::oversizedBodiesAreCutOff_data()
{
    QTest::addColumn<bool>("required");
    QTest::newRow("optional") << false;
    QTest::newRow("required") << true;
}

// Over a second: the server offers 32 MiB against 16 declared bytes, and what
// crosses TLS before the client cuts it off is part of what is tested.
void TestAssetDistributionManager::oversizedBodiesAreCutOff()
{
    QFETCH(bool, required);

    // As long as the content declared later, 16 bytes, so the file that stands after the flood is
    // told apart by its bytes and not its length.
    const QByteArray oldContent = "0123456789abcdef";
    serveManifest({{"keep.png", "keep"}, {"big.bin", oldContent, required}});
    QCOMPARE(failureMessage(sync()), QString());

    // 16 bytes declared, 32 MiB offered, and the answer never ends by itself.
    // Pushing the flood through TLS on a loaded machine can outlast the usual wait.
    constexpr int kFloodLimitMs = 60'000;
    const QByteArray declared = "fedcba9876543210";
    serveManifest({{"keep.png", "keep"}, {"big.bin", declared, required}}, " ");
    // 32 << 20 is 33,554,432 bytes, about two million times the declared size. The manifest keeps
    // its claim of 16, because only the file's answer is replaced.
    test::ScriptedAnswer flood = test::ScriptedAnswer::withContentType(200, "application/octet-stream",
                                                                       QByteArray(32 << 20, 'x'));
    // With the connection held open, the run can end only if the client itself stops reading.
    flood.holdOpen = true;
    m_server->answer("GET", "/files/big.bin", flood);
    const QString part = root() + u"/big.bin.part"_s;
    qint64 largestPart = 0;
    m_progress.clear();
    const Result<void> result = test::awaitResult(m_manager->sync(manifestUri(), {}, [&](const AssetDistributionProgress& p) {
        m_progress.append(p);
        // The part file is measured at each progress report, while it is still being written;
        // after the run it is gone.
        largestPart = std::max(largestPart, QFileInfo(part).size());
    }), kFloodLimitMs);

    QVERIFY(largestPart <= 16);
    QVERIFY(!QFileInfo::exists(part));
    // The server must notice that the client hung up. It may learn this after the run has ended,
    // so the check waits for it.
    QTRY_COMPARE(m_server->droppedAnswerCount(), 1);
    // Surplus bytes must not be counted either, or progress would pass its total.
    for (const AssetDistributionProgress& progress : m_progress)
        QVERIFY(progress.completedBytes <= progress.totalBytes);
    QVERIFY(m_manager->localPathFor(u"keep.png"_s));
    // The two outcomes differ: a required file fails the run and keeps the old copy and the old
    // table, while an optional one is dropped and the run succeeds.
    if (required) {
        QCOMPARE(failureMessage(result), u"必須アセットの検証に失敗しました: big.bin"_s);
        QCOMPARE(readFile(root() + u"/big.bin"_s), oldContent);
        QVERIFY(m_manager->localPathFor(u"big.bin"_s));
    } else {
        QCOMPARE(failureMessage(result), QString());
        QVERIFY(!m_manager->localPathFor(u"big.bin"_s));
    }
}

void TestAssetDistributionManager::stalledBodyEndsTheRun()
{
    serveManifest({{"slow.bin", "abcd"}});
    test::ScriptedAnswer stalled;
    stalled.headers = {{"Content-Type", "application/octet-stream"}};
    // One of the four declared bytes, after which the server stays silent and keeps the connection
    // open.
    stalled.chunks = {"a"};
    stalled.holdOpen = true;
    m_server->answer("GET", "/files/slow.bin", stalled);

    QStringList order;
    // Destroyed before the list above it, so no handler can write to the list after an early
    // return.
    QObject context;
    m_manager->sync(manifestUri(), {}, [this](const AssetDistributionProgress& p) { m_progress.append(p); })
        .then(&context, [&](const Result<void>& r) { order.append(failureMessage(r)); });
    // Queued behind the stuck run: it must not wait for ever.
    m_manager->clearLocalAssets().then(&context, [&](const Result<void>& r) {
        order.append(u"cleared"_s + failureMessage(r));
    });
    // The silence is measured from the last data, so the clock stands still until the first byte
    // has been reported.
    QTRY_VERIFY(!m_progress.isEmpty() && m_progress.last().completedBytes == 1);

    m_clock.advance(29s);
    // Lets anything that has fallen due run, so the empty list really shows that 29 s is not
    // enough.
    QCoreApplication::processEvents();
    QVERIFY(order.isEmpty());
    // The thirtieth second without data ends the stuck run, and the queued clear then follows by
    // itself.
    m_clock.advance(1s);
    QTRY_COMPARE(order.size(), 2);
    QCOMPARE(order, QStringList({u"アセットを取得できませんでした: the download sent no data for 30 s"_s, u"cleared"_s}));
    // Neither the partly written file nor its folder entry is left.
    QVERIFY(listing(root()).isEmpty());
}

void TestAssetDistributionManager::layoutChangesMakeWay_data()
{
    // What stands in the mirror before the run: "file:" a file, "link:" a
    // link to the folder outside the mirror.
    QTest::addColumn<QStringList>("before");
    // The order matters in the last two rows, where the first path is in place before the second
    // one conflicts with it.
    QTest::addColumn<QList<QByteArray>>("listed");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QStringList>("after");

    QTest::newRow("file where a folder must go")
        << QStringList{u"file:img/bg"_s} << QList<QByteArray>{"img/bg/1.png"} << QString()
        << QStringList{u"img"_s, u"img/bg"_s, u"img/bg/1.png"_s};
    // The folder in the way has a folder inside it, so making room means removing a whole tree.
    QTest::newRow("folder where the file must go")
        << QStringList{u"file:img/bg/1.png"_s, u"file:img/bg/deep/2.png"_s} << QList<QByteArray>{"img/bg"}
        << QString() << QStringList{u"img"_s, u"img/bg"_s};
    // The file itself has a free place, but a folder holds the name its download is first written
    // under.
    QTest::newRow("folder at the part file's place")
        << QStringList{u"file:img/bg.part/x"_s} << QList<QByteArray>{"img/bg"} << QString()
        << QStringList{u"img"_s, u"img/bg"_s};
    QTest::newRow("link to a folder where the file must go")
        << QStringList{u"link:img/bg"_s} << QList<QByteArray>{"img/bg"} << QString()
        << QStringList{u"img"_s, u"img/bg"_s};
    QTest::newRow("link where a folder must go")
        << QStringList{u"link:img"_s} << QList<QByteArray>{"img/bg/1.png"} << QString()
        << QStringList{u"img"_s, u"img/bg"_s, u"img/bg/1.png"_s};
    // The listed "img/bg" arrives first as a file; the second path would need a folder of that
    // name. The run fails and the first file stays.
    QTest::newRow("a listed file is never removed")
        << QStringList{} << QList<QByteArray>{"img/bg", "img/bg/1.png"} << u"アセットを取得できませんでした: "_s
        << QStringList{u"img"_s, u"img/bg"_s};
    // The reverse order: "img/bg" is now the folder of a file this run has just fetched, so it may
    // not be cleared away for the second entry.
    QTest::newRow("a folder holding a listed file is never removed")
        << QStringList{} << QList<QByteArray>{"img/bg/1.png", "img/bg"} << u"アセットを取得できませんでした: "_s
        << QStringList{u"img"_s, u"img/bg"_s, u"img/bg/1.png"_s};
}

void TestAssetDistributionManager::layoutChangesMakeWay()
{
    QFETCH(QStringList, before);
    QFETCH(QList<QByteArray>, listed);
    QFETCH(QString, failure);
    QFETCH(QStringList, after);

    const QString outside = m_dir->path() + u"/outside"_s;
    writeFile(outside + u"/precious.png"_s, "precious");
    for (const QString& entry : before) {
        // Takes what follows the first colon: "file:img/bg" gives "img/bg".
        const QString path = root() + u'/' + entry.section(u':', 1);
        if (entry.startsWith(u"file:"_s)) {
            writeFile(path, "old");
        } else {
            // The link's parent folder must exist before the link can be made.
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QVERIFY(QFile::link(outside, path));
        }
    }
    QList<ServedFile> files;
    // The content names its own path and differs from "old", so a leftover or a mix-up between two
    // files shows when it is read back.
    for (const QByteArray& path : listed)
        files.append({path, "new-" + path});
    serveManifest(files);

    const QString message = failureMessage(sync());
    if (failure.isEmpty())
        QCOMPARE(message, QString());
    else
        QVERIFY2(message.startsWith(failure), qPrintable(message));
    QCOMPARE(listing(root()), after);
    // Nothing outside the mirror is touched, and a listed file keeps its copy.
    QCOMPARE(listing(outside), QStringList{u"precious.png"_s});
    QCOMPARE(readFile(outside + u"/precious.png"_s), QByteArray("precious"));
    if (failure.isEmpty()) {
        for (const QByteArray& path : listed)
            QCOMPARE(readFile(root() + u'/' + QString::fromUtf8(path)), "new-" + path);
    } else {
        // The failure comes from the second entry, so the first must still hold what this run
        // downloaded.
        QCOMPARE(readFile(root() + u'/' + QString::fromUtf8(listed.first())), "new-" + listed.first());
    }
}

void TestAssetDistributionManager::encodedSegmentsStayInTheFolder()
{
    // "%2e%2e" is an ordinary folder name here, not an encoded parent step. The second name holds
    // the characters that would split or end a URL's path if left unencoded.
    serveManifest({{"%2e%2e/x.png", "x"}, {"a b/%2F?#.png", "y"}});
    QCOMPARE(failureMessage(sync()), QString());

    QStringList paths;
    for (const test::RecordedRequest& request : m_server->requests())
        paths.append(QString::fromLatin1(request.path()));
    // The manifest comes first and then the files in their listed order. Each percent sign went
    // out as "%25", so the server decodes the name exactly as it was listed.
    QCOMPARE(paths, QStringList({u"/manifest.json"_s, u"/files/%252e%252e/x.png"_s, u"/files/a%20b/%252F%3F%23.png"_s}));
    // On disk the names stay as written in the manifest: nothing is decoded, so the first file
    // lies inside the mirror and not above it.
    QCOMPARE(readFile(root() + u"/%2e%2e/x.png"_s), QByteArray("x"));
    QCOMPARE(readFile(root() + u"/a b/%2F?#.png"_s), QByteArray("y"));
}

// Runs the tests on a QCoreApplication, which gives them an event loop without needing a display.
// The moc file is included below because the test class, with its Q_OBJECT, is defined in this
// source file.
QTEST_GUILESS_MAIN(TestAssetDistributionManager)
#include "tst_asset_distribution_manager.moc"
