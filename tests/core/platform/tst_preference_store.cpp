/*
 * Exercises a preference store kept in a JSON file by writing through one store object and reading
 * back through a second one on the same path, so that the second can only know what reached the
 * disk. The failure cases first put something in the way, such as damaged content, a file in the
 * folder's place or a folder in the file's place. A setter's result and the result of flush() are
 * checked apart, since a change can be accepted and its write still fail.
 */
#include "core/platform/preference_store.h"

#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;

class TestPreferenceStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void valuesSurviveAReopenWithTheirKinds();
    void damagedFileReadsAsEmpty_data();
    void damagedFileReadsAsEmpty();
    void unwritableFolderReportsFailure();
    void failedWriteIsMadeGoodByTheNextChange();
};

void TestPreferenceStore::valuesSurviveAReopenWithTheirKinds()
{
    QTemporaryDir dir;
    // The "nested" folder does not exist yet, so the first write also depends on the store
    // creating it.
    const QString path = dir.filePath(u"nested/preferences.json"_s);
    {
        // The inner scope destroys this store before the next one opens; with no flush() call, the
        // values must be on disk by then.
        JsonFilePreferenceStore store(path);
        QVERIFY(store.setDouble(u"background_music_volume"_s, 1.0));
        QVERIFY(store.setString(u"game_notification_read_state_v1_p1"_s, u"{\"a\":1}"_s));
        QVERIFY(store.setString(u"gone"_s, u"x"_s));
        QVERIFY(store.remove(u"gone"_s));
    }
    JsonFilePreferenceStore reopened(path);
    QCOMPARE(reopened.getDouble(u"background_music_volume"_s), std::optional<double>(1.0));
    QCOMPARE(reopened.getString(u"game_notification_read_state_v1_p1"_s), std::optional(u"{\"a\":1}"_s));
    // A double asked for as text, or a text as a double, is absent.
    QVERIFY(!reopened.getString(u"background_music_volume"_s).has_value());
    QVERIFY(!reopened.getDouble(u"game_notification_read_state_v1_p1"_s).has_value());
    QVERIFY(!reopened.getString(u"gone"_s).has_value());
}

void TestPreferenceStore::damagedFileReadsAsEmpty_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("truncated") << QByteArray("{\"a\": 1.0");
    QTest::newRow("not an object") << QByteArray("[1.0]");
    // The length is given because the second byte is zero: without it the array would end there
    // and hold one byte instead of three.
    QTest::newRow("binary") << QByteArray("\xff\x00\x01", 3);
}

void TestPreferenceStore::damagedFileReadsAsEmpty()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"preferences.json"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    JsonFilePreferenceStore store(path);
    QVERIFY(!store.getDouble(u"a"_s).has_value());
    // The next write replaces the damaged file with a good one.
    QVERIFY(store.setDouble(u"b"_s, 0.5));
    QVERIFY(store.flush());
    QCOMPARE(JsonFilePreferenceStore(path).getDouble(u"b"_s), std::optional<double>(0.5));
}

void TestPreferenceStore::unwritableFolderReportsFailure()
{
    QTemporaryDir dir;
    // A file where the folder should be: nothing can be created below it.
    QFile blocker(dir.filePath(u"blocked"_s));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    JsonFilePreferenceStore store(dir.filePath(u"blocked/preferences.json"_s));
    // A missing folder is reported by the setter itself, with no flush() needed.
    QVERIFY(!store.setDouble(u"a"_s, 1.0));
}

void TestPreferenceStore::failedWriteIsMadeGoodByTheNextChange()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"preferences.json"_s);
    // A folder where the file should be: the folder check passes, the write
    // cannot replace it.
    QVERIFY(QDir().mkpath(path));
    JsonFilePreferenceStore store(path);
    // Must come before the write that warns; the test also fails if no such warning arrives.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Preferences could not be written to "_s));
    QVERIFY(store.setDouble(u"a"_s, 1.0));
    QVERIFY(!store.flush());
    QCOMPARE(store.getDouble(u"a"_s), std::optional<double>(1.0));

    QVERIFY(QDir(path).removeRecursively());
    // Only "b" is set here, yet "a" is expected after reopening, so a write must carry all values
    // held in memory, not just the latest change.
    QVERIFY(store.setDouble(u"b"_s, 2.0));
    QVERIFY(store.flush());
    const JsonFilePreferenceStore reopened(path);
    QCOMPARE(reopened.getDouble(u"a"_s), std::optional<double>(1.0));
    QCOMPARE(reopened.getDouble(u"b"_s), std::optional<double>(2.0));
}

QTEST_APPLESS_MAIN(TestPreferenceStore)
#include "tst_preference_store.moc"
