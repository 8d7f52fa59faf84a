/*
 * Checks that AssetManifest::fromJson accepts and normalizes well-formed manifests, refuses bad
 * ones with the expected message, and that AssetDistributionProgress turns byte counts into a
 * fraction and a percentage. The refusal tests are table-driven: a data function fills rows, and
 * its partner parses each row's JSON and compares what is thrown. Two kinds of refusal are kept
 * apart, an AssetDistributionException with a fixed Japanese message and a JsonTypeError for a
 * value of the wrong JSON kind. Rows mark the second kind with an empty message.
 */
#include "core/assets/asset_distribution_progress.h"
#include "core/assets/asset_manifest.h"
#include "core/errors/user_facing_error.h"

#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

// Holds 64 lower-case hex digits. The first entry in readsEntries gives the same digits in mixed
// case and padded with spaces, so comparing against this constant checks trimming and lower-casing
// together.
const char kDigest[] = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

// Wraps a single entry in a manifest whose base URL is valid, so that a refusal can only come from
// the entry itself.
Json manifestWithFile(const Json& file)
{
    return Json{{"base_url", "https://cdn.example.test/assets/"}, {"files", Json::array({file})}};
}

} // namespace

// Qt Test pairs a slot with the slot of the same name ending in _data and runs it once per row, so
// the two names must stay in step.
class TestAssetManifest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsEntries();
    void refusals_data();
    void refusals();
    void entryRules_data();
    void entryRules();
    void progress_data();
    void progress();
};

// Each of the three entries covers a different leniency: padded text and a fractional size, a
// missing size with a textual "required", and a small negative size with a numeric "required". The
// unknown key "extra" must not cause a refusal.
void TestAssetManifest::readsEntries()
{
    const Json json = json::parse(std::string_view(R"({
        "base_url": "  https://cdn.example.test/v1/  ",
        "extra": 1,
        "files": [
            {"path": " images/x.png ", "sha256": " 0123456789ABCDEF0123456789abcdef0123456789abcdef0123456789ABCDEF ",
             "bytes": 10.7, "required": true},
            {"path": "a", "sha256": "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef",
             "required": "true"},
            {"path": "b", "sha256": "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef",
             "bytes": -0.5, "required": 1}
        ]})"));
    const AssetManifest manifest = AssetManifest::fromJson(json);
    QCOMPARE(manifest.baseUrl, QUrl(u"https://cdn.example.test/v1/"_s));
    QCOMPARE(manifest.files.size(), 3);
    QCOMPARE(manifest.files[0].path, u"images/x.png"_s);
    QCOMPARE(manifest.files[0].sha256, QString::fromLatin1(kDigest));
    // The fraction is cut off, not rounded: 10.7 becomes 10, where rounding would give 11.
    QCOMPARE(manifest.files[0].bytes, 10);
    QCOMPARE(manifest.files[0].required, true);
    // Only JSON true makes a file required; an absent size is 0, and a
    // negative fraction cut toward zero is 0, not negative.
    QCOMPARE(manifest.files[1].bytes, 0);
    QCOMPARE(manifest.files[1].required, false);
    QCOMPARE(manifest.files[2].bytes, 0);
    QCOMPARE(manifest.files[2].required, false);

    // Plain http is accepted as well as https, and an empty file list is valid.
    QVERIFY(AssetManifest::fromJson(Json{{"base_url", "http://h/"}, {"files", Json::array()}}).files.isEmpty());
}

// Each row holds a whole manifest body, because these rules concern the base URL, the file list
// and the order in which they are checked.
void TestAssetManifest::refusals_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message"); // empty: a key of the wrong JSON kind

    const QString basic = u"アセットmanifestの基本情報が不正です"_s;
    const QString scheme = u"アセットmanifestのURLが不正です"_s;
    const QString slash = u"アセットmanifestのbase_urlは末尾を/にしてください"_s;
    const QString files = u"アセットmanifestのfilesが不正です"_s;
    const QString entry = u"アセットmanifestのファイル情報が不正です"_s;
    const QString size = u"アセットmanifestのサイズが不正です"_s;

    QTest::newRow("base absent") << QByteArray(R"({"files": []})") << basic;
    QTest::newRow("base blank") << QByteArray(R"({"base_url": "  ", "files": []})") << basic;
    QTest::newRow("base without host") << QByteArray(R"({"base_url": "https:///x/", "files": []})") << basic;
    QTest::newRow("base relative") << QByteArray(R"({"base_url": "/assets/", "files": []})") << basic;
    // The port is above 65535, so the URL does not parse, and the basic message is expected
    // although the scheme is fine.
    QTest::newRow("base bad port") << QByteArray(R"({"base_url": "https://h:99999999/", "files": []})") << basic;
    QTest::newRow("base ftp") << QByteArray(R"({"base_url": "ftp://h/x/", "files": []})") << scheme;
    QTest::newRow("base path without slash") << QByteArray(R"({"base_url": "https://h/x", "files": []})") << slash;
    QTest::newRow("base host only") << QByteArray(R"({"base_url": "https://h", "files": []})") << slash;
    // The base URL is checked before the file list.
    QTest::newRow("base before files") << QByteArray(R"({"base_url": "https://h"})") << slash;
    QTest::newRow("files absent") << QByteArray(R"({"base_url": "https://h/"})") << files;
    QTest::newRow("files object") << QByteArray(R"({"base_url": "https://h/", "files": {}})") << files;
    QTest::newRow("element not object") << QByteArray(R"({"base_url": "https://h/", "files": [1]})") << entry;
    // Every element is checked to be an object before any entry is read.
    QTest::newRow("base number") << QByteArray(R"({"base_url": 5, "files": []})") << QString();
    QTest::newRow("objects before entries")
        << QByteArray(R"({"base_url": "https://h/", "files": [{"path": "", "bytes": -1}, "x"]})") << entry;
}

// The type of exception chooses the check: a message is compared exactly, while a JsonTypeError is
// right only for rows with an empty message.
void TestAssetManifest::refusals()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    try {
        AssetManifest::fromJson(json::parse(QByteArrayView(body)));
        QFAIL("manifest accepted");
    } catch (const AssetDistributionException& error) {
        QCOMPARE(error.message(), message);
    } catch (const JsonTypeError&) {
        QVERIFY(message.isEmpty());
    }
}

// Each row names one key of an entry and the raw JSON text to put there, so text values carry
// their own quotes.
void TestAssetManifest::entryRules_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("message"); // empty: a key of the wrong JSON kind

    const QString entry = u"アセットmanifestのファイル情報が不正です"_s;
    QTest::newRow("blank path") << u"path"_s << QByteArray(R"(" ")") << entry;
    // The key stays in the object with a null value, which must be refused like a blank path.
    QTest::newRow("path absent") << u"path"_s << QByteArray("null") << entry;
    QTest::newRow("short digest") << u"sha256"_s << QByteArray(R"("abc")") << entry;
    // The text has the full 64 characters, so its length is right and only the letter g, which is
    // not a hex digit, can cause the refusal.
    QTest::newRow("digest not hex") << u"sha256"_s << QByteArray('"' + QByteArray(64, 'g') + '"') << entry;
    QTest::newRow("negative size") << u"bytes"_s << QByteArray("-1") << u"アセットmanifestのサイズが不正です"_s;
    QTest::newRow("path number") << u"path"_s << QByteArray("5") << QString();
    QTest::newRow("digest number") << u"sha256"_s << QByteArray("5") << QString();
    QTest::newRow("size text") << u"bytes"_s << QByteArray(R"("5")") << QString();
}

void TestAssetManifest::entryRules()
{
    QFETCH(QString, key);
    QFETCH(QByteArray, value);
    QFETCH(QString, message);

    // Starts from an entry that is valid in every field and then replaces one value, so each row
    // breaks a single rule.
    Json file{{"path", "a.png"}, {"sha256", kDigest}, {"bytes", 3}};
    file[key.toStdString()] = json::parse(QByteArrayView(value));
    try {
        AssetManifest::fromJson(manifestWithFile(file));
        QFAIL("manifest accepted");
    } catch (const AssetDistributionException& error) {
        QCOMPARE(error.message(), message);
    } catch (const JsonTypeError&) {
        QVERIFY(message.isEmpty());
    }
}

// Percentages are rounded to the nearest whole number with halves going up: 1 of 8 is 12.5 and
// gives 13, 4 of 1000 is 0.4 and gives 0, 5 of 1000 is 0.5 and gives 1.
void TestAssetManifest::progress_data()
{
    QTest::addColumn<qint64>("completed");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<double>("fraction");
    QTest::addColumn<int>("percentage");

    QTest::newRow("empty manifest") << qint64(0) << qint64(0) << 0.0 << 0;
    QTest::newRow("eighth rounds half up") << qint64(1) << qint64(8) << 0.125 << 13;
    QTest::newRow("just below half a percent") << qint64(4) << qint64(1000) << 0.004 << 0;
    QTest::newRow("half a percent") << qint64(5) << qint64(1000) << 0.005 << 1;
    QTest::newRow("done") << qint64(8) << qint64(8) << 1.0 << 100;
    // The fraction is capped, so 9 of 8 gives 1.0 and not 1.125.
    QTest::newRow("over the total") << qint64(9) << qint64(8) << 1.0 << 100;
    // A total of zero or less gives 0 whatever was completed, so there is no division by zero and
    // no negative progress.
    QTest::newRow("negative total") << qint64(3) << qint64(-1) << 0.0 << 0;
}

void TestAssetManifest::progress()
{
    QFETCH(qint64, completed);
    QFETCH(qint64, total);
    QFETCH(double, fraction);
    QFETCH(int, percentage);
    const AssetDistributionProgress progress{completed, total};
    QCOMPARE(progress.fraction(), fraction);
    QCOMPARE(progress.percentage(), percentage);
}

QTEST_GUILESS_MAIN(TestAssetManifest)
#include "tst_asset_manifest.moc"
