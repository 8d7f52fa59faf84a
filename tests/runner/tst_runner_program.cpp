#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

// Copies the program (a copy, so that the folder it runs from is this one)
// into `folder`, optionally with `library` as data/app.so beside it.
void install(const QString& folder, const QString& library)
{
    QVERIFY(QFile::copy(QStringLiteral(OV_RUNNER_PROGRAM), folder + u"/ostrellvelmora"_s));
    if (!library.isEmpty()) {
        QVERIFY(QDir(folder).mkpath(u"data"_s));
        QVERIFY(QFile::copy(library, folder + u"/data/app.so"_s));
    }
}

Outcome run(const QString& program, const QString& workingDirectory, const QStringList& arguments = {},
            const QHash<QString, QString>& variables = {})
{
    // A runtime folder of its own, so that Qt has nothing to say on stderr
    // and every line there is the program's.
    QTemporaryDir runtimeFolder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_RUNTIME_DIR"_s, runtimeFolder.path());
    for (auto variable = variables.cbegin(); variable != variables.cend(); ++variable) {
        if (variable.value().isNull())
            environment.remove(variable.key());
        else
            environment.insert(variable.key(), variable.value());
    }
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workingDirectory);
    process.start(program, arguments);
    if (!process.waitForFinished(60'000)) {
        process.kill();
        process.waitForFinished();
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

QString missingLine(const QString& folder)
{
    return u"起動に必要なファイルがありません: "_s + folder + u"/data/app.so"_s;
}

} // namespace

class TestRunnerProgram : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void roundTripFromAnotherDirectory();
    void dataOnlyInTheWorkingDirectoryIsIgnored();
    void brokenLibraries_data();
    void brokenLibraries();
    void cutShortLibraries_data();
    void cutShortLibraries();
    void noDisplay();
};

void TestRunnerProgram::roundTripFromAnotherDirectory()
{
    QTemporaryDir programFolder;
    QTemporaryDir elsewhere;
    install(programFolder.path(), QStringLiteral(OV_STUB_CHANNEL_APP));

    const Outcome outcome = run(programFolder.path() + u"/ostrellvelmora"_s, elsewhere.path(),
                                {u"日本語"_s, u"a b"_s});
    QVERIFY2(outcome.exitCode == 0, qPrintable(outcome.err));
    const QStringList lines = outcome.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines, (QStringList{
                        u"arguments 2"_s,
                        u"argument [日本語]"_s,
                        u"argument [a b]"_s,
                        u"set: null"_s,
                        u"get: double 640, double 480"_s,
                        u"set ints: error client_area_error / The window client area could not be read or resized."_s,
                        u"maximize: not implemented"_s,
                        u"size 640x480"_s,
                    }));
    QCOMPARE(outcome.err, QString());
}

void TestRunnerProgram::dataOnlyInTheWorkingDirectoryIsIgnored()
{
    QTemporaryDir programFolder;
    QTemporaryDir workingFolder;
    install(programFolder.path(), {});
    // A library planted where a relative "data/app.so" would find it.
    QVERIFY(QDir(workingFolder.path()).mkpath(u"data"_s));
    QVERIFY(QFile::copy(QStringLiteral(OV_STUB_CHANNEL_APP), workingFolder.path() + u"/data/app.so"_s));

    const Outcome outcome = run(programFolder.path() + u"/ostrellvelmora"_s, workingFolder.path());
    QCOMPARE(outcome.exitCode, 1);
    QCOMPARE(outcome.err, missingLine(programFolder.path()) + u'\n');
    QCOMPARE(outcome.out, QString());
}

void TestRunnerProgram::brokenLibraries_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<bool>("reasonGiven");

    QTest::addColumn<QString>("reason");

    QTest::newRow("text file") << QString() << true << QString();
    QTest::newRow("no entry") << QStringLiteral(OV_STUB_WITHOUT_ENTRY) << true << u"エントリー ov_app_main がありません"_s;
    QTest::newRow("entry refuses") << QStringLiteral(OV_STUB_REFUSING_APP) << false << QString();
}

void TestRunnerProgram::brokenLibraries()
{
    QFETCH(QString, library);
    QFETCH(bool, reasonGiven);
    QFETCH(QString, reason);

    QTemporaryDir programFolder;
    QTemporaryDir textFolder;
    if (library.isEmpty()) {
        library = textFolder.path() + u"/app.so"_s;
        QFile text(library);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a library\n");
    }
    install(programFolder.path(), library);

    const Outcome outcome = run(programFolder.path() + u"/ostrellvelmora"_s, programFolder.path());
    QCOMPARE(outcome.exitCode, 1);
    const QStringList lines = outcome.err.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    if (!reason.isEmpty())
        QCOMPARE(lines.front(), missingLine(programFolder.path()) + u" ("_s + reason + u')');
    else if (reasonGiven)
        QVERIFY2(lines.front().startsWith(missingLine(programFolder.path()) + u" ("_s), qPrintable(lines.front()));
    else
        QCOMPARE(lines.front(), missingLine(programFolder.path()));
}

void TestRunnerProgram::cutShortLibraries_data()
{
    QTest::addColumn<qint64>("kept"); // bytes of the real library
    QTest::newRow("4 KB") << qint64(4) * 1024;
    QTest::newRow("64 KB") << qint64(64) * 1024;
    QTest::newRow("1 MB") << qint64(1024) * 1024;
    QTest::newRow("4 MB") << qint64(4) * 1024 * 1024;
}

// A download or copy that stopped part way: the program says which file is
// broken and exits 1 instead of dying of a bus error.
void TestRunnerProgram::cutShortLibraries()
{
    QFETCH(qint64, kept);
    QTemporaryDir programFolder;
    QTemporaryDir cutFolder;
    QFile whole(QStringLiteral(OV_APP_LIBRARY_FILE));
    QVERIFY(whole.open(QIODevice::ReadOnly));
    QVERIFY2(whole.size() > kept, "the library is smaller than the cut");
    const QString cut = cutFolder.path() + u"/app.so"_s;
    QFile part(cut);
    QVERIFY(part.open(QIODevice::WriteOnly));
    QCOMPARE(part.write(whole.read(kept)), kept);
    part.close();
    install(programFolder.path(), cut);

    const Outcome outcome = run(programFolder.path() + u"/ostrellvelmora"_s, programFolder.path());
    QCOMPARE(outcome.exitCode, 1);
    const QStringList lines = outcome.err.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    const QString expected = missingLine(programFolder.path()) + u" (ファイルが途中で切れています（"_s +
                             QString::number(kept) + u" バイトしかありませんが、"_s;
    QVERIFY2(lines.front().startsWith(expected), qPrintable(lines.front()));
}

void TestRunnerProgram::noDisplay()
{
    QTemporaryDir programFolder;
    install(programFolder.path(), QStringLiteral(OV_STUB_CHANNEL_APP));
    // The X11 platform, pointed at a display that is not there.
    const Outcome outcome =
        run(programFolder.path() + u"/ostrellvelmora"_s, programFolder.path(), {},
            {{u"QT_QPA_PLATFORM"_s, u"xcb"_s}, {u"DISPLAY"_s, u":97"_s}, {u"WAYLAND_DISPLAY"_s, QString()}});
    QCOMPARE(outcome.exitCode, 1);
    QCOMPARE(outcome.err, u"画面に接続できないため起動できません: could not connect to display :97\n"_s);
    QCOMPARE(outcome.out, QString());
}

QTEST_GUILESS_MAIN(TestRunnerProgram)
#include "tst_runner_program.moc"
