/*
 * Tests how asset names are mapped to paths and how an image path is resolved to a file. The
 * process-wide catalog is checked first while empty and then after loading the shipped mapping, so
 * those two tests depend on their order. Format rules and the keeping of the first outcome are
 * tested on separate AssetMappingCatalogLoader objects that read files written to a temporary
 * directory. The last test runs a real sync against a local HTTPS server and follows one image
 * from the shipped file to the downloaded copy and back.
 */
#include "core/assets/asset_distribution_manager.h"
#include "core/assets/asset_mapping_catalog.h"
#include "core/assets/sha256_digest.h"
#include "core/assets/shipped_assets.h"
#include "support/await_result.h"
#include "support/fake_clock.h"
#include "support/https_test_server.h"
#include "support/temporary_paths.h"
#include "support/test_certificates.h"

#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

// Turns a result into text that can be compared: empty when get() returns normally, otherwise the
// exception's what(). Comparing with QString() therefore asserts success and prints the reason
// when it fails.
QString failureText(const Result<void>& result)
{
    try {
        result.get();
        return {};
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
}

// A file that cannot be opened reads as empty, which still fails a comparison with non-empty
// content.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestAssetMappingCatalog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and before each data row, so every row starts
    // with an empty directory.
    void init();

    // Runs first: nothing has loaded the shipped catalog in this process yet.
    void lookupsBeforeLoadAreEmpty();
    void shippedCatalogLoads();
    void formatRules_data();
    void formatRules();
    void outcomeIsKeptWithoutReadingAgain_data();
    void outcomeIsKeptWithoutReadingAgain();
    void providerPrefersTheDownloadedCopy();

private:
    QString writeCatalog(const QByteArray& content);

    // Replaced in init(); destroying the previous QTemporaryDir also removes its directory from
    // disk.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestAssetMappingCatalog::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// The file name is fixed, so a second call within one test overwrites the first file under the
// same path. Returns an empty path when opening fails or fewer bytes than given are written.
QString TestAssetMappingCatalog::writeCatalog(const QByteArray& content)
{
    const QString path = m_dir->filePath(u"assetMappings.json"_s);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        return {};
    return path;
}

// Qt Test runs slots in the order they are declared. This one has to stay ahead of
// shippedCatalogLoads, which fills the same process-wide catalog for the rest of the run.
void TestAssetMappingCatalog::lookupsBeforeLoadAreEmpty()
{
    for (const QString& category : {u"characters"_s, u"npcs"_s, u"chat_stamps"_s, u"chat_stamp_ui"_s})
        QCOMPARE(assetPathFor(category, u"greeting"_s), QString());
    QVERIFY(!AssetMappingCatalog::current().isLoaded());
}

// Besides two known names, this checks that an unknown name and an unknown category both give an
// empty path and no error.
void TestAssetMappingCatalog::shippedCatalogLoads()
{
    QCOMPARE(failureText(test::awaitResult(AssetMappingCatalog::load())), QString());
    QVERIFY(AssetMappingCatalog::current().isLoaded());
    QCOMPARE(assetPathFor(u"characters"_s, u"male-starter-warrior"_s),
             u"assets/images/characters/male-starter-warrior.png"_s);
    QCOMPARE(assetPathFor(u"chat_stamp_ui"_s, u"button"_s), u"assets/images/chat_stamp_ui/button.png"_s);
    QCOMPARE(assetPathFor(u"chat_stamps"_s, u"no-such-stamp"_s), QString());
    QCOMPARE(assetPathFor(u"no_such_category"_s, u"greeting"_s), QString());
    // Loaded: later calls complete at once with success.
    QCOMPARE(failureText(test::awaitResult(AssetMappingCatalog::load())), QString());
}

// An empty failure means that load() succeeds. Whether the catalog then counts as loaded is a
// separate column, because "{}" succeeds and still leaves it not loaded.
void TestAssetMappingCatalog::formatRules_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<bool>("loaded");

    QTest::newRow("two categories") << QByteArray(R"({"npcs": {"smith": "a.png"}, "monsters": {}})") << QString()
                                    << true;
    QTest::newRow("empty object loads but counts as not loaded") << QByteArray("{}") << QString() << false;
    QTest::newRow("top level not an object")
        << QByteArray(R"([{"npcs": {}}])") << u"asset mapping JSON must be an object"_s << false;
    // The valid npcs category does not survive on its own: one bad category leaves the whole
    // catalog not loaded.
    QTest::newRow("category not an object")
        << QByteArray(R"({"npcs": {"smith": "a.png"}, "monsters": ["a.png"]})")
        << u"asset mapping category monsters must be an object"_s << false;
    QTest::newRow("a number among texts")
        << QByteArray(R"({"npcs": {"smith": "a.png"},
                         "chat_stamps": {"greeting": "g.png", "thanks": 3, "okay": "o.png"}})")
        << u"asset mapping category chat_stamps must contain only strings"_s << false;
    QTest::newRow("null entry is not text")
        << QByteArray(R"({"npcs": {"smith": null}})") << u"asset mapping category npcs must contain only strings"_s
        << false;
    // Both categories are wrong, and npcs is reported because it stands first in the file. In
    // alphabetical order monsters would come first, so this row also catches a check that walks
    // sorted keys.
    QTest::newRow("first violation in file order")
        << QByteArray(R"({"npcs": {"smith": 1}, "monsters": 2})")
        << u"asset mapping category npcs must contain only strings"_s << false;
}

void TestAssetMappingCatalog::formatRules()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, failure);
    QFETCH(bool, loaded);

    AssetMappingCatalogLoader loader(writeCatalog(content));
    const Result<void> result = test::awaitResult(loader.load());
    QCOMPARE(failureText(result), failure);
    if (!failure.isEmpty())
        QVERIFY(test::failedWith<JsonFormatError>(result));
    QCOMPARE(loader.current().isLoaded(), loaded);
    // A row that expects a loaded catalog must therefore map smith to a.png under npcs.
    if (loaded)
        QCOMPARE(loader.current().resolve(u"npcs"_s, u"smith"_s), u"a.png"_s);
}

// Every content here has to leave the catalog not loaded, since the test ends by asserting that
// state.
void TestAssetMappingCatalog::outcomeIsKeptWithoutReadingAgain_data()
{
    QTest::addColumn<QByteArray>("first");

    QTest::newRow("failed load") << QByteArray(R"({"npcs": {"smith": "a.png", "guard": 7}})");
    QTest::newRow("broken JSON") << QByteArray(R"({"npcs": )");
    QTest::newRow("empty object") << QByteArray("{}");
}

void TestAssetMappingCatalog::outcomeIsKeptWithoutReadingAgain()
{
    QFETCH(QByteArray, first);

    const QString path = writeCatalog(first);
    AssetMappingCatalogLoader loader(path);
    // For the failing rows this is the error text that later calls must repeat. For "{}" it is
    // empty, so later calls must succeed again while the catalog stays empty.
    const QString failure = failureText(test::awaitResult(loader.load()));

    // A valid file now would load, but the file is not read again.
    QVERIFY(!writeCatalog(R"({"npcs": {"smith": "a.png"}})").isEmpty());
    QCOMPARE(failureText(test::awaitResult(loader.load())), failure);
    QCOMPARE(failureText(test::awaitResult(loader.load())), failure);
    QVERIFY(!loader.current().isLoaded());
    QCOMPARE(loader.current().resolve(u"npcs"_s, u"smith"_s), QString());
}

// Asks for the same image three times: before the sync, after it, and after the local assets are
// cleared. Only the middle answer may differ from the shipped file.
void TestAssetMappingCatalog::providerPrefersTheDownloadedCopy()
{
    // Locals are destroyed in reverse order, so the manager goes before the paths, server and
    // clock declared above it.
    test::FakeClock clock;
    test::HttpsTestServer server(clock);
    const test::TemporaryPaths paths(m_dir->path());
    AssetDistributionManager assets(paths, platformHttpClientFactory(clock, test::trustingSslConfiguration()), clock);

    const QByteArray image = "downloaded image";
    // The digest and size are computed from the served bytes so that the entry matches the
    // download. The base URL ending in /files/ joined with images/x.png gives /files/images/x.png,
    // the path answered below.
    const Json manifest{
        {"base_url", server.baseUrl().resolved(QUrl(u"/files/"_s)).toString().toStdString()},
        {"files", Json::array({Json{{"path", "images/x.png"},
                                    {"sha256", sha256Hex(image).toStdString()},
                                    {"bytes", image.size()}}})}};
    server.answer("GET", "/files/images/x.png",
                  test::ScriptedAnswer::withContentType(200, "application/octet-stream", image));
    server.answer("GET", "/manifest.json", test::ScriptedAnswer::json(200, json::serialize(manifest)));

    const QString shipped = shippedAssetFile(u"assets/images/x.png"_s);
    // The provider is asked with the "assets/" prefix, while the manifest lists the same image as
    // images/x.png without it.
    QCOMPARE(gameAssetImageProvider(assets, u"assets/images/x.png"_s), shipped);

    const QUrl manifestUri = server.baseUrl().resolved(QUrl(u"/manifest.json"_s));
    // Both answers must be registered on the server before this point, because the sync fetches
    // the manifest and then the image it lists.
    QCOMPARE(failureText(test::awaitResult(assets.sync(manifestUri))), QString());
    const QString downloaded = gameAssetImageProvider(assets, u"assets/images/x.png"_s);
    QVERIFY(downloaded != shipped);
    // A different path alone would not prove that the download is complete, so the content is
    // compared too.
    QCOMPARE(readFile(downloaded), image);

    QCOMPARE(failureText(test::awaitResult(assets.clearLocalAssets())), QString());
    QCOMPARE(gameAssetImageProvider(assets, u"assets/images/x.png"_s), shipped);
}

QTEST_GUILESS_MAIN(TestAssetMappingCatalog)
#include "tst_asset_mapping_catalog.moc"
