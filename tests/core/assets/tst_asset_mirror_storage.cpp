/*
 * Checks the on-disk side of an asset mirror against real files in a temporary folder: where it
 * lives, which relative paths it accepts, its cached manifest digest, and the cleanup of unlisted
 * files and links. It also checks SHA-256 hashing, in one call, in pieces, and as a file job that
 * reports through a callback. Table-driven tests take their rows from the slot of the same name
 * ending in _data. The hashing jobs move forward only while the event loop turns, so those tests
 * must keep the job object alive and pump events until the result arrives.
 */
#include "core/assets/asset_mirror_storage.h"
#include "core/assets/sha256_digest.h"
#include "core/errors/user_facing_error.h"
#include "support/file_test_helpers.h"

#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;
using test::listing;
using test::readFile;
using test::writeFile;

namespace {

// Microseconds, to suit plusMicroseconds(). A day is 86,400,000,000 of them, more than 32 bits
// hold, so the LL suffix must stay on the first factor.
constexpr qint64 kDay = 24LL * 60 * 60 * 1'000'000;
// Sixteen lower-case hex digits four times over, 64 in all. The letters matter: without them the
// upper-case row of cachedDigest_data() would equal the valid one.
const QString kDigest = u"0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"_s;

} // namespace

class TestAssetMirrorStorage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void layout();
    void safeRelativePath_data();
    void safeRelativePath();
    void cachedDigest_data();
    void cachedDigest();
    void digestIsWrittenInPlaceOfALink();
    void auditAge_data();
    void auditAge();
    void cleanupRemovesUnlistedFilesAndEmptiedFolders();
    void cleanupNeverFollowsLinks();
    void linksOnTheWayAreFoundAndRemoved();
    void sha256OfBytes();
    void fileHashRunsOverManyTurns();
    void fileHashReportsReadErrors();
    void droppedFileHashNeverCallsBack();

private:
    // One folder serves every test and every data row, so nothing is reset in between. Each test
    // keeps to its own names inside it; a new test that reuses a name would see the files left
    // there.
    QTemporaryDir m_dir;
};

void TestAssetMirrorStorage::layout()
{
    const QString root = asset_mirror::assetRoot(u"/home/u/.local/share/"_s);
    QCOMPARE(root, u"/home/u/.local/share/ostrellvelmora/assets"_s);
    // The digest file lies beside the assets folder, not in it. Inside, cleanupUnusedFiles() would
    // remove it as an unlisted file.
    QCOMPARE(asset_mirror::manifestDigestFile(root), u"/home/u/.local/share/ostrellvelmora/.asset-manifest-sha256"_s);
    // Without a per-user folder there is no mirror, never one in the current
    // directory.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, asset_mirror::assetRoot(QString()));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, asset_mirror::assetRoot(u"relative/dir"_s));
}

void TestAssetMirrorStorage::safeRelativePath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected"); // empty: refused

    QTest::newRow("plain") << u"images/x.png"_s << u"images/x.png"_s;
    QTest::newRow("backslashes") << u"images\\sub\\x.png"_s << u"images/sub/x.png"_s;
    QTest::newRow("dots inside names") << u"a..b/.hidden/x.tar.gz"_s << u"a..b/.hidden/x.tar.gz"_s;
    QTest::newRow("japanese") << u"画像/剣.png"_s << u"画像/剣.png"_s;
    QTest::newRow("empty") << u""_s << QString();
    QTest::newRow("absolute") << u"/etc/passwd"_s << QString();
    // Backslashes count as separators, so this reads as //server/share/x and is refused as
    // absolute.
    QTest::newRow("absolute with backslash") << u"\\\\server\\share\\x"_s << QString();
    QTest::newRow("double slash") << u"images//x.png"_s << QString();
    QTest::newRow("trailing slash") << u"images/"_s << QString();
    QTest::newRow("dot segment") << u"./x.png"_s << QString();
    QTest::newRow("parent segment") << u"images/../../x.png"_s << QString();
    QTest::newRow("parent with backslash") << u"images\\..\\..\\x.png"_s << QString();
    QTest::newRow("only parent") << u".."_s << QString();
    QTest::newRow("drive letter") << u"C:/Windows/x.dll"_s << QString();
    QTest::newRow("colon anywhere") << u"images/a:b.png"_s << QString();
    // The _s literal takes its length from the compiler, so the text after the NUL is part of the
    // path under test and not cut off.
    QTest::newRow("nul") << u"images/x.png\0.txt"_s << QString();
    QTest::newRow("line break") << u"images/x\n.png"_s << QString();
    QTest::newRow("delete") << u"images/x\u007f.png"_s << QString();
    QTest::newRow("c1 control") << u"images/x\u0085.png"_s << QString();
}

void TestAssetMirrorStorage::safeRelativePath()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    try {
        const QString relative = asset_mirror::safeRelativePath(path);
        // Reaching this line means the path was accepted. A row that expects a refusal fails here
        // and shows the path that was returned.
        QVERIFY2(!expected.isEmpty(), qPrintable(relative));
        QCOMPARE(relative, expected);
    } catch (const AssetDistributionException& error) {
        QVERIFY(expected.isEmpty());
        // Every refused row must carry this same message; the reason for the refusal is not told
        // apart.
        QCOMPARE(error.message(), u"アセットパスが不正です"_s);
    }
}

void TestAssetMirrorStorage::cachedDigest_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("valid");

    QTest::newRow("digest") << kDigest.toLatin1() << true;
    QTest::newRow("blanks and line break around") << " \t" + kDigest.toLatin1() + "\r\n" << true;
    QTest::newRow("upper case") << kDigest.toUpper().toLatin1() << false;
    QTest::newRow("too short") << kDigest.left(63).toLatin1() << false;
    // 65 digits: a longer text must not be cut down to a valid digest.
    QTest::newRow("too long") << kDigest.toLatin1() + "0" << false;
    QTest::newRow("empty") << QByteArray() << false;
    // The 64 good digits in front do not help: one stray byte that is not UTF-8 makes the whole
    // file count as no digest.
    QTest::newRow("invalid utf-8") << kDigest.toLatin1() + "\xff" << false;
}

void TestAssetMirrorStorage::cachedDigest()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, valid);
    const QString file = m_dir.filePath(u"digest-read"_s);
    writeFile(file, content);
    const std::optional<QString> digest = asset_mirror::readCachedManifestDigest(file);
    QCOMPARE(digest.has_value(), valid);
    // QCOMPARE above returns on a mismatch, so the optional holds a value whenever this branch is
    // taken.
    if (valid)
        QCOMPARE(*digest, kDigest);
    QVERIFY(!asset_mirror::readCachedManifestDigest(m_dir.filePath(u"missing"_s)).has_value());
}

void TestAssetMirrorStorage::digestIsWrittenInPlaceOfALink()
{
    const QString outside = m_dir.filePath(u"outside.txt"_s);
    writeFile(outside, "keep");
    const QString file = m_dir.filePath(u"linked/.asset-manifest-sha256"_s);
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    // The first argument is the target and the second the link to create, so the digest path now
    // points at outside.txt.
    QVERIFY(QFile::link(outside, file));

    asset_mirror::writeCachedManifestDigest(file, kDigest, Instant::now());
    // A write that went through the link would have replaced "keep". The link itself must give way
    // to a regular file holding the bare digest, with no line break after it.
    QCOMPARE(readFile(outside), QByteArray("keep"));
    QVERIFY(!QFileInfo(file).isSymLink());
    QCOMPARE(readFile(file), kDigest.toLatin1());
}

void TestAssetMirrorStorage::auditAge_data()
{
    QTest::addColumn<qint64>("age");
    QTest::addColumn<bool>("due");

    // The cast is needed because Qt Test checks each value against its column type, and a plain 0
    // would be an int.
    QTest::newRow("just written") << qint64(0) << false;
    QTest::newRow("a day") << kDay << false;
    // 1000 microseconds are one millisecond. With the next row this pins the limit:
    // 2,591,999,999,000 is not yet due, 2,592,000,000,000 is.
    QTest::newRow("a millisecond short of 30 days") << 30 * kDay - 1000 << false;
    QTest::newRow("30 days") << 30 * kDay << true;
    QTest::newRow("a year") << 365 * kDay << true;
    // The audit is asked about a moment one millisecond before the digest was written. A negative
    // age counts as due; otherwise a clock set back could put the audit off for long.
    QTest::newRow("dated in the future") << qint64(-1000) << true;
}

void TestAssetMirrorStorage::auditAge()
{
    QFETCH(qint64, age);
    QFETCH(bool, due);
    const QString file = m_dir.filePath(u"audit/.asset-manifest-sha256"_s);
    // A fixed instant keeps the ages exact, whatever the clock says while the test runs.
    const Instant written = Instant::fromMilliseconds(1'767'225'600'000);
    asset_mirror::writeCachedManifestDigest(file, kDigest, written);
    QCOMPARE(asset_mirror::readCachedManifestDigest(file), std::optional<QString>(kDigest));
    QCOMPARE(asset_mirror::isIntegrityAuditDue(file, written.plusMicroseconds(age)), due);
    // With no digest file there is no time to measure from, so the audit is due at once.
    QVERIFY(asset_mirror::isIntegrityAuditDue(m_dir.filePath(u"audit/missing"_s), written));
}

void TestAssetMirrorStorage::cleanupRemovesUnlistedFilesAndEmptiedFolders()
{
    const QString root = m_dir.filePath(u"cleanup/assets"_s);
    writeFile(root + u"/images/kept.png"_s, "k");
    writeFile(root + u"/images/old.png"_s, "o");
    writeFile(root + u"/sound/deep/er/old.mp3"_s, "o");
    writeFile(root + u"/.hidden"_s, "h");
    writeFile(root + u"/top.json"_s, "t");
    QVERIFY(QDir().mkpath(root + u"/empty/also-empty"_s));

    // A listed file that does not exist is neither an error nor created. sound/deep/er goes as a
    // whole, since removing old.mp3 empties each folder above it in turn up to the root.
    asset_mirror::cleanupUnusedFiles(root, {u"images/kept.png"_s, u"top.json"_s, u"not/there.png"_s});
    QCOMPARE(listing(root), QStringList({u"images"_s, u"images/kept.png"_s, u"top.json"_s}));

    // An empty list removes everything below the root, but the root folder itself stays.
    asset_mirror::cleanupUnusedFiles(root, {});
    QVERIFY(QFileInfo(root).isDir());
    QVERIFY(listing(root).isEmpty());

    // A missing root is nothing to clean.
    asset_mirror::cleanupUnusedFiles(m_dir.filePath(u"cleanup/none"_s), {});
}

void TestAssetMirrorStorage::cleanupNeverFollowsLinks()
{
    const QString outside = m_dir.filePath(u"links/outside"_s);
    writeFile(outside + u"/precious.txt"_s, "p");
    const QString root = m_dir.filePath(u"links/assets"_s);
    QVERIFY(QDir().mkpath(root + u"/images"_s));
    QVERIFY(QFile::link(outside, root + u"/images/folder-link"_s));
    QVERIFY(QFile::link(outside + u"/precious.txt"_s, root + u"/file-link"_s));
    // gone.txt is never created. QFileInfo::exists() is false for such a link, so a cleanup
    // relying on that check would leave it behind.
    QVERIFY(QFile::link(outside + u"/gone.txt"_s, root + u"/dangling-link"_s));

    asset_mirror::cleanupUnusedFiles(root, {});
    QVERIFY(listing(root).isEmpty());
    QCOMPARE(readFile(outside + u"/precious.txt"_s), QByteArray("p"));
}

void TestAssetMirrorStorage::linksOnTheWayAreFoundAndRemoved()
{
    const QString outside = m_dir.filePath(u"way/outside"_s);
    writeFile(outside + u"/x.png"_s, "x");
    const QString root = m_dir.filePath(u"way/assets"_s);
    writeFile(root + u"/plain/x.png"_s, "x");
    QVERIFY(QFile::link(outside, root + u"/images"_s));
    QVERIFY(QFile::link(outside + u"/x.png"_s, root + u"/plain/y.png"_s));

    QVERIFY(!asset_mirror::crossesLink(root, u"plain/x.png"_s));
    // A part of the path that does not exist yet is no link, so a file about to be created there
    // is not held up.
    QVERIFY(!asset_mirror::crossesLink(root, u"missing/x.png"_s));
    QVERIFY(asset_mirror::crossesLink(root, u"images/x.png"_s));
    // The last part counts too: the folder plain is real, but y.png itself is a link.
    QVERIFY(asset_mirror::crossesLink(root, u"plain/y.png"_s));

    asset_mirror::clearWayTo(root, u"images/x.png"_s, {});
    // exists() follows links and the target folder is still there, so false here proves that the
    // link itself is gone.
    QVERIFY(!QFileInfo::exists(root + u"/images"_s));
    QCOMPARE(readFile(outside + u"/x.png"_s), QByteArray("x"));
    QVERIFY(!asset_mirror::crossesLink(root, u"images/x.png"_s));
}

void TestAssetMirrorStorage::sha256OfBytes()
{
    QCOMPARE(sha256Hex(QByteArrayView()), u"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"_s);
    QCOMPARE(sha256Hex("abc"), u"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"_s);
    Sha256 pieces;
    pieces.update("a");
    // An empty piece in the middle must leave the digest unchanged.
    pieces.update("");
    pieces.update("bc");
    QCOMPARE(pieces.finishHex(), sha256Hex("abc"));
}

void TestAssetMirrorStorage::fileHashRunsOverManyTurns()
{
    // Several slices and a ragged end.
    QByteArray content(3 * 1024 * 1024 + 5, Qt::Uninitialized);
    // The low byte of each shifted product varies, 0, 221 and 187 for the first three, and the
    // pattern repeats only every 2048 bytes.
    for (qsizetype i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>((i * 7919) >> 3);
    const QString path = m_dir.filePath(u"hash/big.bin"_s);
    writeFile(path, content);

    std::optional<FileSha256Job::Result> result;
    // The job is kept in a variable because dropping it cancels the callback, as
    // droppedFileHashNeverCallsBack() shows.
    const auto job = FileSha256Job::start(path, [&](FileSha256Job::Result r) { result = std::move(r); });
    QVERIFY(!result.has_value());
    QTRY_VERIFY(result.has_value());
    QCOMPARE(result->hexDigest, std::optional<QString>(sha256Hex(content)));

    const QString empty = m_dir.filePath(u"hash/empty.bin"_s);
    writeFile(empty, {});
    // Without this the wait below would pass at once on the result of the first file.
    result.reset();
    const auto emptyJob = FileSha256Job::start(empty, [&](FileSha256Job::Result r) { result = std::move(r); });
    QTRY_VERIFY(result.has_value());
    QCOMPARE(result->hexDigest, std::optional<QString>(sha256Hex(QByteArrayView())));
}

void TestAssetMirrorStorage::fileHashReportsReadErrors()
{
    std::optional<FileSha256Job::Result> result;
    const auto job = FileSha256Job::start(m_dir.filePath(u"hash/missing.bin"_s),
                                          [&](FileSha256Job::Result r) { result = std::move(r); });
    // Even a file that cannot be opened is reported on a later turn, never from inside start(), so
    // callers have one path for success and failure.
    QVERIFY(!result.has_value());
    QTRY_VERIFY(result.has_value());
    QVERIFY(!result->hexDigest.has_value());
    QVERIFY(!result->error.isEmpty());
}

void TestAssetMirrorStorage::droppedFileHashNeverCallsBack()
{
    const QString path = m_dir.filePath(u"hash/dropped.bin"_s);
    // The file has to be too large for the single turn below to finish it; otherwise the callback
    // would rightly have run before the drop.
    writeFile(path, QByteArray(2 * 1024 * 1024, 'x'));
    bool called = false;
    auto job = FileSha256Job::start(path, [&](const FileSha256Job::Result&) { called = true; });
    QCoreApplication::processEvents();
    job.reset();
    // Further turns give any step still queued by the dropped job the chance to run, and to call
    // back if it wrongly could.
    for (int turn = 0; turn < 10; ++turn)
        QCoreApplication::processEvents();
    QVERIFY(!called);
}

QTEST_GUILESS_MAIN(TestAssetMirrorStorage)
#include "tst_asset_mirror_storage.moc"
