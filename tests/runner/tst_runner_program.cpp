/*
 * Tests the built runner program from outside, as a separate process started from a fresh
 * temporary folder. The shorter tests install a copy of the program with some library as
 * data/app.so, run it to its end and compare exit code, standard output and standard error. Most
 * of them cover a library that is absent, unusable or cut short, or a display that cannot be
 * reached, and expect exit code 1 with one line on standard error. The last test plays a whole
 * session against servers living in this process, so it keeps the event loop turning instead of
 * blocking until the program ends.
 */
#include "core/json/json.h"
#include "support/game_session_fixture.h"
#include "support/test_certificates.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

struct Outcome {
    // −1 stands for a process that crashed or had to be killed; otherwise this is the code the
    // program returned.
    int exitCode = -1;
    QString out;
    QString err;
};

// Copies the program (a copy, so that the folder it runs from is this one)
// into `folder`, optionally with `library` as data/app.so beside it.
void install(const QString& folder, const QString& library)
{
    // QFile::copy does not overwrite, so the folder must not hold a program yet; the tests pass a
    // new QTemporaryDir.
    QVERIFY(QFile::copy(QStringLiteral(OV_RUNNER_PROGRAM), folder + u"/ostrellvelmora"_s));
    if (!library.isEmpty()) {
        QVERIFY(QDir(folder).mkpath(u"data"_s));
        // Whatever the source file is called, the copy is named app.so, the name that missingLine
        // expects in the message.
        QVERIFY(QFile::copy(library, folder + u"/data/app.so"_s));
    }
}

// Runs the program to its end and collects what it wrote. `variables` changes the inherited
// environment: a null QString removes the variable, while an empty but non-null one sets it to
// empty text.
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
    // A program that hangs is killed after 60 seconds. The second wait lets the process be reaped,
    // so that its exit status is settled when it is read below.
    if (!process.waitForFinished(60'000)) {
        process.kill();
        process.waitForFinished();
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

// Gives the line without a line break, saying that files needed for starting are missing. Callers
// append either the break or a reason in brackets.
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
    void closingTheWindowEndsTheProgram();
};

void TestRunnerProgram::roundTripFromAnotherDirectory()
{
    QTemporaryDir programFolder;
    QTemporaryDir elsewhere;
    install(programFolder.path(), QStringLiteral(OV_STUB_CHANNEL_APP));

    // The working directory holds nothing, so the library can only be found from the program's own
    // location. The arguments check that non-ASCII text arrives unharmed and that one with a space
    // stays a single argument.
    const Outcome outcome = run(programFolder.path() + u"/ostrellvelmora"_s, elsewhere.path(),
                                {u"日本語"_s, u"a b"_s});
    QVERIFY2(outcome.exitCode == 0, qPrintable(outcome.err));
    const QStringList lines = outcome.out.split(u'\n', Qt::SkipEmptyParts);
    // The order matters as well as the text. The size printed last is still 640x480, which shows
    // that the refused call with integers changed nothing.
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
    // The path in the message is the one beside the program, and the empty output below shows that
    // the planted stub, which prints when it runs, was not started.
    QCOMPARE(outcome.err, missingLine(programFolder.path()) + u'\n');
    QCOMPARE(outcome.out, QString());
}

void TestRunnerProgram::brokenLibraries_data()
{
    // An empty path tells brokenLibraries to write a text file and use that as the library.
    QTest::addColumn<QString>("library");
    QTest::addColumn<bool>("reasonGiven");

    // The exact reason where it is fixed, here that the entry ov_app_main is absent. When it is
    // empty, reasonGiven decides whether some reason in brackets must follow or the line must
    // stand alone.
    QTest::addColumn<QString>("reason");

    QTest::newRow("text file") << QString() << true << QString();
    QTest::newRow("no entry") << QStringLiteral(OV_STUB_WITHOUT_ENTRY) << true << u"エントリー ov_app_main がありません"_s;
    // This library loads and has its entry, so there is no loading error to report and the line
    // carries no reason.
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
        // The file object ends with this block, which closes it and writes out its contents before
        // install copies it.
        QFile text(library);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a library\n");
    }
    install(programFolder.path(), library);

    const Outcome outcome = run(programFolder.path() + u"/ostrellvelmora"_s, programFolder.path());
    QCOMPARE(outcome.exitCode, 1);
    const QStringList lines = outcome.err.split(u'\n', Qt::SkipEmptyParts);
    // Checked before front() is used below, which needs a line to be there.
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
    // The cuts range from 4096 to 4194304 bytes, so the file ends at quite different depths of the
    // library.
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
    // Without this, a library no larger than the cut would be copied whole and the row would test
    // nothing.
    QVERIFY2(whole.size() > kept, "the library is smaller than the cut");
    const QString cut = cutFolder.path() + u"/app.so"_s;
    QFile part(cut);
    QVERIFY(part.open(QIODevice::WriteOnly));
    QCOMPARE(part.write(whole.read(kept)), kept);
    // Closing flushes the buffered bytes; otherwise install could copy a file even shorter than
    // `kept`.
    part.close();
    install(programFolder.path(), cut);

    const Outcome outcome = run(programFolder.path() + u"/ostrellvelmora"_s, programFolder.path());
    QCOMPARE(outcome.exitCode, 1);
    const QStringList lines = outcome.err.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    // The message says that the file breaks off and has only this many bytes, such as 4096 for the
    // first row. The comparison stops there, so the rest of the line may vary with the library's
    // build.
    const QString expected = missingLine(programFolder.path()) + u" (ファイルが途中で切れています（"_s +
                             QString::number(kept) + u" バイトしかありませんが、"_s;
    QVERIFY2(lines.front().startsWith(expected), qPrintable(lines.front()));
}

void TestRunnerProgram::noDisplay()
{
    QTemporaryDir programFolder;
    // A library that works in roundTripFromAnotherDirectory, so the display is the only thing that
    // can stop the program.
    install(programFolder.path(), QStringLiteral(OV_STUB_CHANNEL_APP));
    // The X11 platform, pointed at a display that is not there.
    const Outcome outcome =
        run(programFolder.path() + u"/ostrellvelmora"_s, programFolder.path(), {},
            {{u"QT_QPA_PLATFORM"_s, u"xcb"_s}, {u"DISPLAY"_s, u":97"_s}, {u"WAYLAND_DISPLAY"_s, QString()}});
    QCOMPARE(outcome.exitCode, 1);
    QCOMPARE(outcome.err, u"画面に接続できないため起動できません: could not connect to display :97\n"_s);
    QCOMPARE(outcome.out, QString());
}

// The program with the client as it ships, against the test servers: it
// logs in, enters the game, opens dialogs (one stays open) and its window is
// closed as the window system closes it. The process must end at once, the
// session with it, after saving where the window stood, and send nothing
// more after the close.
void TestRunnerProgram::closingTheWindowEndsTheProgram()
{
    using ov::test::GameSessionFixture;
    using ov::test::ScriptedAnswer;
    GameSessionFixture game;
    ov::test::HttpsTestServer& server = game.http();
    // The addresses in the answers are resolved against the server's own base, so the client's
    // follow-up requests come back to this server.
    const QUrl base = server.baseUrl();
    const ov::Json version{{"minimum_version", "1.0.0"},
                           {"asset_manifest_url", base.resolved(QUrl(u"/manifest.json"_s)).toString().toStdString()}};
    server.answer("GET", "/api/v1/client-version", ScriptedAnswer::json(200, ov::json::serialize(version)));
    // The manifest lists no files, so the assets come from the folder linked beside the program
    // further down.
    const ov::Json manifest{{"base_url", base.resolved(QUrl(u"/files/"_s)).toString().toStdString()},
                            {"files", ov::Json::array()}};
    server.answer("GET", "/manifest.json", ScriptedAnswer::json(200, ov::json::serialize(manifest)));
    const ov::Json character = GameSessionFixture::characterJson();
    // The same character is given twice, as the current one and as the only entry of the list, so
    // both parts of the login answer agree.
    const ov::Json session{{"session_id", "session-1"}, {"player_id", "player-1"}, {"display_name", "アリス"},
                           {"token", GameSessionFixture::kToken}, {"expires_at", "2030-01-01T00:00:00Z"},
                           {"login_id", "alice_01"}, {"character", character},
                           {"characters", ov::Json::array({character})}};
    server.answer("POST", "/api/v1/auth/login", ScriptedAnswer::json(200, ov::json::serialize(session)));
    game.answerAuthenticationWith(GameSessionFixture::connectedPayload());

    QTemporaryDir programFolder;
    install(programFolder.path(), QStringLiteral(OV_LIVE_APP));
    // A link is enough here, unlike for the program, which is copied because the folder it runs
    // from matters.
    QVERIFY(QFile::link(QStringLiteral(OV_SHIPPED_ASSETS), programFolder.path() + u"/assets"_s));
    QTemporaryDir home;
    // The certificate authority of the test servers is handed over as a PEM file. It is closed
    // before the program starts, so the contents are complete on disk.
    QFile authority(home.filePath(u"ca.pem"_s));
    QVERIFY(authority.open(QIODevice::WriteOnly));
    authority.write(ov::test::testCertificates().authority.toPem());
    authority.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Home, data, configuration and cache all point into the temporary folder, which keeps the run
    // away from the user's own files and puts the preferences where the end of the test reads
    // them.
    environment.insert(u"HOME"_s, home.path());
    environment.insert(u"XDG_DATA_HOME"_s, home.filePath(u"data"_s));
    environment.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
    environment.insert(u"XDG_CACHE_HOME"_s, home.filePath(u"cache"_s));
    environment.insert(u"XDG_RUNTIME_DIR"_s, home.path());
    environment.insert(u"OV_TEST_API_BASE"_s, base.toString());
    environment.insert(u"OV_TEST_CA_FILE"_s, authority.fileName());
    QProcess process;
    process.setProcessEnvironment(environment);
    // Standard error goes straight to the test's own output, since only standard output is parsed
    // below.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);

    QStringList steps;
    QStringList requestsAfterClose;
    // Stays invalid until the line "closing" is read, and so also serves as the flag that the
    // close has begun.
    QElapsedTimer sinceClose;
    // Remains −1 unless the process finishes after "closing" was seen.
    qint64 closedAfterMs = -1;
    QObject::connect(&process, &QProcess::readyReadStandardOutput, [&] {
        // One signal can bring several lines or only part of one. Taking complete lines leaves a
        // partial one in the buffer for the next signal.
        while (process.canReadLine()) {
            const QString line = QString::fromUtf8(process.readLine()).trimmed();
            // Lines starting with "request " report traffic and are no steps. Those before the
            // close are dropped, and those after it are kept so that the test can require that
            // there are none.
            if (line.startsWith(u"request "_s)) {
                if (sinceClose.isValid())
                    requestsAfterClose.append(line);
                continue;
            }
            steps.append(line);
            if (line == u"closing"_s)
                sinceClose.start();
        }
    });
    QObject::connect(&process, &QProcess::finished, [&] {
        if (sinceClose.isValid())
            closedAfterMs = sinceClose.elapsed();
    });
    process.start(programFolder.path() + u"/ostrellvelmora"_s);
    QVERIFY(process.waitForStarted());
    // The servers answer on this thread: the loop runs while the program plays.
    QElapsedTimer wall;
    wall.start();
    // Two limits end the wait: 60 seconds for the whole run, and 5 seconds once the close has
    // begun, so that a program that does not end is noticed early.
    while (process.state() != QProcess::NotRunning && wall.elapsed() < 60'000
           && !(sinceClose.isValid() && sinceClose.elapsed() > 5'000))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }

    qInfo("the program ended %lld ms after its window was closed", static_cast<long long>(closedAfterMs));
    // The list must match exactly, so a step that is skipped, repeated or out of order fails
    // before the timings are judged.
    QCOMPARE(steps, (QStringList{u"title"_s, u"characters"_s, u"home"_s, u"dialogs"_s, u"closing"_s}));
    QVERIFY2(closedAfterMs >= 0, "the program was still running 5 s after its window was closed");
    QVERIFY2(closedAfterMs <= 1'000, qPrintable(u"the program ended %1 ms after the close"_s.arg(closedAfterMs)));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(requestsAfterClose, QStringList());
    // The session's connection is gone with it.
    QCOMPARE(game.webSockets().clientLogs().size(), 1);
    // Retried because this process learns of the closed connection through its own event loop,
    // possibly after the program has already ended. The count of one above also rules out a
    // reconnection.
    QTRY_VERIFY(!game.webSockets().clientLogs().first().connected);
    // Where the window stood was saved on the way out.
    QFile preferences(home.filePath(u"data/ostrellvelmora/preferences.json"_s));
    QVERIFY(preferences.open(QIODevice::ReadOnly));
    const ov::Json saved = ov::json::parse(QByteArrayView(preferences.readAll()));
    // The fallback 0.0 differs from both expected positions, so a missing key fails the comparison
    // just as a wrong value does.
    QCOMPARE(saved.value("desktop_window_position_x", 0.0), 140.0);
    QCOMPARE(saved.value("desktop_window_position_y", 0.0), 120.0);
}

// The windows belong to the programs being started, so the test itself needs only an application
// without a GUI, whose event loop serves the processes and the test servers.
QTEST_GUILESS_MAIN(TestRunnerProgram)
#include "tst_runner_program.moc"
