/*
 * Checks what the app does when its window leaves the foreground and comes back: it asks for the
 * version again, once per background period, and then carries on, demands an update, reloads
 * changed files or shows a toast. A test scripts the server's answers, emits the window manager's
 * signals through sendNotices and waits until foregroundRefreshRunning() is false. reCheck joins
 * the last two steps; tests that must look at or move the clock during the re-check take them
 * separately. The outcome is read from the controller's state, the request counts and the audio
 * log.
 */
#include "app/app_frame.h"
#include "app/app_error_toast.h"
#include "app/ostrell_velmora_app_state.h"
#include "app/start_pages.h"
#include "app/update_page_button.h"
#include "app_test_environment.h"
#include "core/audio/background_music_controller.h"
#include "features/game/application/game_client.h"

#include <QAbstractButton>
#include <QTest>

using namespace ov;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// Serves both to script the version answer and to count the re-checks, so the two cannot drift
// apart.
const QByteArray kVersionPath = "/api/v1/client-version";
const QUrl kUpdatePage(u"https://example.invalid/download"_s);

// The first three cases spoil the version answer; the last leaves it intact and spoils the
// manifest that it names.
enum class ReCheckFailure { serverError, notJson, stalled, brokenManifest };

// Versions 1 and 2 differ in a single digit and have the same length: "a v1" and "a v2", each with
// 1500 times 'x'. A changed file can thus be told by its content but not by its size.
QByteArray content(const QByteArray& name, int version)
{
    return name + " v" + QByteArray::number(version) + QByteArray(1500, 'x');
}

// Sends the window notices named by the letters of `notices`: b(lur),
// f(ocus), m(inimise), r(estore).
void sendNotices(test::FakeWindowManager& window, const QString& notices)
{
    // The signals follow each other with no event loop pass in between. A letter outside the four
    // is skipped silently.
    for (const QChar notice : notices) {
        if (notice == u'b')
            Q_EMIT window.blurred();
        else if (notice == u'f')
            Q_EMIT window.focused();
        else if (notice == u'm')
            Q_EMIT window.minimized();
        else if (notice == u'r')
            Q_EMIT window.restored();
    }
}

// Runs the re-check that a return to the foreground starts, to its end.
bool reCheck(test::ControllerFixture& controller, const QString& notices = u"bf"_s)
{
    // A true result says that no refresh is running, not that one took place: a lone "b" or an
    // unmatched "f" gives true as well. Callers that need a re-check to have happened count
    // requests or look at its effects.
    sendNotices(*controller.world.windowManager, notices);
    return ov::test::waitFor([&controller] { return !controller.state->foregroundRefreshRunning(); }, 10'000);
}

} // namespace

Q_DECLARE_METATYPE(ReCheckFailure)

class TestWindowForeground : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void oneReCheckPerBackgroundPeriod_data();
    void oneReCheckPerBackgroundPeriod();
    void returnDuringTheSplashRunsTheFirstSyncOnce();
    void tooOldEndsTheSessionUntilAcceptedAgain_data();
    void tooOldEndsTheSessionUntilAcceptedAgain();
    void changedFilesReloadTheirAudio_data();
    void changedFilesReloadTheirAudio();
    void failingReCheckOnlyToasts_data();
    void failingReCheckOnlyToasts();
};

void TestWindowForeground::oneReCheckPerBackgroundPeriod_data()
{
    QTest::addColumn<QString>("notices");
    // The number of version requests expected after all notices. In "mrf" both the restore and the
    // focus announce the same return, so they count once.
    QTest::addColumn<int>("checks");
    QTest::newRow("focus without blur") << u"f"_s << 0;
    QTest::newRow("blur, focus") << u"bf"_s << 1;
    QTest::newRow("blur, focus, focus") << u"bff"_s << 1;
    QTest::newRow("minimise, restore, focus") << u"mrf"_s << 1;
    QTest::newRow("two background periods") << u"bfbf"_s << 2;
}

void TestWindowForeground::oneReCheckPerBackgroundPeriod()
{
    QFETCH(QString, notices);
    QFETCH(int, checks);
    test::AppTestEnvironment world;
    const QUrl manifest = world.serveAssets({{u"images/a.png"_s, content("a", 1)}});
    world.answerVersion(test::AppTestEnvironment::kClientVersion, manifest);
    test::ControllerFixture controller(world, manifest);
    QVERIFY(controller.reachReadyTitle());
    // Reaching the title costs no version request, so the count at the end comes from the notices
    // alone.
    QCOMPARE(world.requestCount(kVersionPath), 0);

    // One notice at a time, each followed to its end. In "bff" the second focus arrives after the
    // first re-check has finished, so the test shows that a finished check is not repeated, and
    // not merely that a running one is shared.
    for (const QChar notice : notices) {
        QVERIFY(reCheck(controller, QString(notice)));
        // Gives a surplus request time to show up before the next notice or the final count.
        controller.settle();
    }
    QCOMPARE(world.requestCount(kVersionPath), checks);
    QCOMPARE(controller.state->stage(), AppStage::title);
    QVERIFY(controller.state->assetsReady());
}

void TestWindowForeground::returnDuringTheSplashRunsTheFirstSyncOnce()
{
    test::AppTestEnvironment world;
    const QUrl manifest = world.serveAssets({{u"images/a.png"_s, content("a", 1)}});
    world.answerVersion(test::AppTestEnvironment::kClientVersion, manifest);
    test::ControllerFixture controller(world, manifest);
    // Sent before the clock has moved, so the return falls within the splash.
    sendNotices(*world.windowManager, u"bf"_s);
    // The manifest is fetched while the splash is still up. The counts at the end show that
    // reaching the title does not fetch it again.
    QTRY_COMPARE(world.requestCount("/manifest.json"), 1);
    QCOMPARE(controller.state->stage(), AppStage::splash);

    controller.settle(2'700ms);
    QCOMPARE(controller.state->stage(), AppStage::title);
    QTRY_VERIFY(controller.state->assetsReady());
    QTRY_VERIFY(!controller.state->foregroundRefreshRunning());
    // Both the sync and the refresh have ended here; the extra time would let a second sync reveal
    // itself in the counts.
    controller.settle(200ms);
    QCOMPARE(world.requestCount("/manifest.json"), 1);
    QCOMPARE(world.requestCount("/files/images/a.png"), 1);
}

void TestWindowForeground::tooOldEndsTheSessionUntilAcceptedAgain_data()
{
    QTest::addColumn<QUrl>("updatePage");
    // Whether the page offers a button: an http address gets none.
    QTest::addColumn<bool>("button");
    QTest::newRow("https update page") << kUpdatePage << true;
    QTest::newRow("http update page") << QUrl(u"http://example.invalid/download"_s) << false;
}

void TestWindowForeground::tooOldEndsTheSessionUntilAcceptedAgain()
{
    QFETCH(QUrl, updatePage);
    QFETCH(bool, button);
    test::AppTestEnvironment world;
    const QUrl manifest = world.serveAssets({{u"images/a.png"_s, content("a", 1)}});
    test::ControllerFixture controller(world, manifest);
    QVERIFY(controller.reachReadyTitle());
    QVERIFY(controller.startSession());
    QTRY_COMPARE(world.game.webSockets().clientLogs().size(), 1);

    // The client counts as too old for 2.0.0 and as new enough for the 0.9.0 used further down.
    // The answer is scripted after the session has started, so that only the re-check meets it.
    world.answerVersion(u"2.0.0"_s, manifest, updatePage);
    QVERIFY(reCheck(controller, u"mr"_s));
    QCOMPARE(controller.state->stage(), AppStage::updateRequired);
    QVERIFY(!controller.state->gameClient());
    // The client object is gone at once, but the server learns of the closed socket only through
    // the event loop, hence the wait.
    QTRY_VERIFY(!world.game.webSockets().clientLogs().at(0).connected);
    QCOMPARE(controller.state->requiredClientVersion(), std::optional<QString>(u"2.0.0"_s));
    auto* page = qobject_cast<ClientUpdateRequiredPage*>(controller.page());
    QVERIFY(page);
    QCOMPARE(page->fields().minimumVersion, u"2.0.0"_s);
    QCOMPARE(page->findChild<QWidget*>(u"client-update-required-button"_s) != nullptr, button);
    if (button) {
        // No browser takes the page: the app error toast says so.
        world.launcher->refuseAll = true;
        page->findChild<QAbstractButton*>(u"client-update-required-button"_s)->click();
        QCOMPARE(controller.state->appErrorToastMessage(), std::optional<QString>(UpdatePageButton::kNotOpenedText));
        // With no browser to open the page, the address has to be readable on the page itself.
        QVERIFY(page->findChild<QWidget*>(u"client-update-required-address"_s)->isVisibleTo(page));
    }

    world.answerVersion(u"0.9.0"_s, manifest);
    // The re-check also runs on the update page; without it the app could not leave that page once
    // the client is accepted again.
    QVERIFY(reCheck(controller));
    // Back to the title and not into the old session, which ended above.
    QCOMPARE(controller.state->stage(), AppStage::title);
    QVERIFY(!controller.state->requiredClientVersion());
    QVERIFY(!controller.state->clientUpdateUri());
}

void TestWindowForeground::changedFilesReloadTheirAudio_data()
{
    QTest::addColumn<bool>("trackChanged");
    // Kept apart from the track because the two have different effects: a changed track is played
    // anew, while any changed file makes the effects be prepared again.
    QTest::addColumn<bool>("otherChanged");
    QTest::newRow("the playing track") << true << false;
    QTest::newRow("another file") << false << true;
    QTest::newRow("nothing") << false << false;
}

void TestWindowForeground::changedFilesReloadTheirAudio()
{
    QFETCH(bool, trackChanged);
    QFETCH(bool, otherChanged);
    test::AppTestEnvironment world;
    // The title's track is requested before any mirror exists; its asset
    // path is what the manifest names.
    test::ControllerFixture controller(world);
    controller.settle(2'700ms);
    QTRY_VERIFY(controller.state->backgroundMusicController().requestedAssetPath());
    const QString track = *controller.state->backgroundMusicController().requestedAssetPath();

    const QUrl first = world.serveAssets({{track, content("track", 1)}, {u"images/a.png"_s, content("a", 1)}});
    world.answerVersion(test::AppTestEnvironment::kClientVersion, first);
    QVERIFY(reCheck(controller));
    QVERIFY(controller.state->assetsReady());
    controller.settle();

    // Lies at a second address but names the same two paths, so only content separates the rows.
    // With trackChanged the track goes from "v1" to "v2" and a.png keeps its bytes.
    const QUrl second = world.serveAssets({{track, content("track", trackChanged ? 2 : 1)},
                                           {u"images/a.png"_s, content("a", otherChanged ? 2 : 1)}},
                                          u"/manifest-2.json"_s);
    world.answerVersion(test::AppTestEnvironment::kClientVersion, second);
    // Drops the entries of the start and the first re-check, so that what follows belongs to the
    // second return alone.
    world.audio->log.clear();
    QVERIFY(reCheck(controller));
    controller.settle();

    const QString trackFile = QFileInfo(track).fileName();
    const bool reopened = world.audio->log.contains(u"play "_s + trackFile);
    QCOMPARE(reopened, trackChanged);
    // The track must now be played from the downloaded copy in the mirror.
    if (reopened)
        QVERIFY(world.audio->players.last()->filePath.startsWith(world.mirrorFolder()));
    // The return to the foreground prepares every effect once; only a changed
    // file makes the re-check prepare them a second time.
    QStringList prepared;
    for (const QString& line : std::as_const(world.audio->log)) {
        if (line.startsWith(u"pool "_s))
            prepared.append(line);
    }
    QVERIFY(!prepared.isEmpty());
    // A set drops repeated lines, so a smaller set means that an effect was prepared twice: lines
    // A, B give 2 and 2, but A, B, A, B give 2 and 4.
    const bool recreated = QSet<QString>(prepared.cbegin(), prepared.cend()).size() < prepared.size();
    QCOMPARE(recreated, trackChanged || otherChanged);
}

void TestWindowForeground::failingReCheckOnlyToasts_data()
{
    QTest::addColumn<ReCheckFailure>("failure");
    // Left empty where the wording is not compared; a toast is still required.
    QTest::addColumn<QString>("toast");
    QTest::newRow("version 500") << ReCheckFailure::serverError << u"バージョン情報を取得できませんでした（500）"_s;
    QTest::newRow("version not JSON") << ReCheckFailure::notJson << u"バージョン情報の形式が不正です"_s;
    QTest::newRow("version stalls") << ReCheckFailure::stalled << QString();
    QTest::newRow("manifest broken") << ReCheckFailure::brokenManifest << QString();
}

void TestWindowForeground::failingReCheckOnlyToasts()
{
    QFETCH(ReCheckFailure, failure);
    QFETCH(QString, toast);
    test::AppTestEnvironment world;
    const QUrl manifest = world.serveAssets({{u"images/a.png"_s, content("a", 1)}});
    test::ControllerFixture controller(world, manifest);
    QVERIFY(controller.reachReadyTitle());
    QVERIFY(controller.startSession());
    // Remembered to show at the end that the session kept its client and did not get a new one.
    GameClient* client = controller.state->gameClient();

    // Scripted only now, so that reaching the title and starting the session are not affected.
    switch (failure) {
    case ReCheckFailure::serverError:
        world.server.answer("GET", kVersionPath, test::ScriptedAnswer::json(500, "{}"));
        break;
    case ReCheckFailure::notJson:
        world.server.answer("GET", kVersionPath, test::ScriptedAnswer::withContentType(200, "text/html", "<html>"));
        break;
    case ReCheckFailure::stalled: {
        test::ScriptedAnswer stall;
        // The request gets no answer, so the re-check can end only through a time limit on the
        // client's side.
        stall.stall = true;
        world.server.answer("GET", kVersionPath, stall);
        break;
    }
    case ReCheckFailure::brokenManifest:
        world.answerVersion(test::AppTestEnvironment::kClientVersion, world.serverUrl(u"/broken.json"_s));
        // Valid JSON, but "files" is a number instead of a list, so the failure comes from reading
        // the manifest and not from parsing it.
        world.server.answer("GET", "/broken.json", test::ScriptedAnswer::json(200, R"({"files": 12})"));
        break;
    }
    sendNotices(*world.windowManager, u"bf"_s);
    // Waiting in real time alone would not help, as the limit runs on the virtual clock. The
    // request has to be in first, so that the limit is already running when the clock moves on by
    // 5.1 s.
    if (failure == ReCheckFailure::stalled) {
        QTRY_COMPARE(world.requestCount(kVersionPath), 1);
        controller.settle(5'100ms);
    }
    QTRY_VERIFY(!controller.state->foregroundRefreshRunning());

    QVERIFY(controller.state->appErrorToastMessage());
    if (!toast.isEmpty())
        QCOMPARE(*controller.state->appErrorToastMessage(), toast);
    QCOMPARE(controller.state->stage(), AppStage::characterSelect);
    QCOMPARE(controller.state->gameClient(), client);
    QVERIFY(controller.state->assetsReady());
    // Still the one download from the start: a failed re-check leaves the mirror as it was and
    // fetches nothing again.
    QCOMPARE(world.requestCount("/files/images/a.png"), 1);
    QVERIFY(!controller.state->pageError());
}

// The tests build real widgets, so main() has to create a QApplication, as this macro does when Qt
// Widgets is linked.
QTEST_MAIN(TestWindowForeground)
#include "tst_window_foreground.moc"
