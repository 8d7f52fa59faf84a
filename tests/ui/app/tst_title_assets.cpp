/*
 * Runs the whole app controller against a scripted server and checks what the title page shows
 * while assets are prepared: checking, downloading, the actions or an error. A test scripts its
 * answers and sets the static TitleFixture::initialManifest first, then builds the fixture,
 * because that address is read during construction. toTitle then moves the virtual clock past the
 * splash, while the QTRY macros run the real event loop so that network answers arrive. State is
 * read from the controller, the visible widgets, the server's request counts and the mirror
 * folder, so a test can tell a fresh download from a reused file.
 */
#include "app/app_frame.h"
#include "app/ostrell_velmora_app_state.h"
#include "app/title_image_button.h"
#include "app/title_page.h"
#include "app_test_environment.h"
#include "core/assets/sha256_digest.h"
#include "core/json/json.h"
#include "core/presentation/canvas_view.h"
#include "core/presentation/modal_layer.h"
#include "core/presentation/theme_button.h"
#include "support/file_test_helpers.h"
#include "support/test_certificates.h"

#include <QTest>

using namespace ov;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// The first two cases fail on the manifest's address, the next two on the manifest itself, and the
// last on a file that the manifest names.
enum class Failure { noUri, httpUri, missingManifest, malformedManifest, wrongDigest };

// The controller with a version checker of its own for the retry and the
// data clear, and its frame shown at the canvas size.
struct TitleFixture {
    explicit TitleFixture(test::AppTestEnvironment& world)
        : env(world.environment()),
          checker(env.httpClients, env.apiBase, [] { return test::AppTestEnvironment::kClientVersion; }),
          state(app(world), env), frame(state.build())
    {
        frame->resize(1280, 720);
        frame->show();
    }
    // The body runs before the members are destroyed, so the frame goes while the state that built
    // it is still alive.
    ~TitleFixture() { delete frame; }

    // Runs from the constructor's initialiser list, before state and frame exist, so it may use
    // only static members and what is declared before state. The manifest address is read here
    // once; setting initialManifest later does not reach this controller.
    OstrellVelmoraApp app(test::AppTestEnvironment& world)
    {
        OstrellVelmoraApp result;
        result.clientVersion = test::AppTestEnvironment::kClientVersion;
        result.initialAssetManifestUri = initialManifest;
        Q_UNUSED(world);
        // The callback holds `this` and so must not outlive the fixture. The tests expect it to
        // run for a retry or a confirmed data clear, not for the first preparation: their version
        // request count is still 0 after a normal start.
        result.resolveAssetManifestUri = [this] {
            return checker.check().map(&checker, [](ClientVersionCheckResult answer) { return answer.assetManifestUri; });
        };
        return result;
    }

    // Null while another page, such as the splash, is current, so tests call toTitle first.
    TitlePage* page() const { return qobject_cast<TitlePage*>(state.stageSwitcher()->currentPage()); }
    // The button on screen; a middle state that was just replaced may
    // still linger, hidden, until the event loop deletes it.
    TitleImageButton* button(const QString& label) const
    {
        // A null result is also an answer: failures() uses it to show that login is not on offer.
        if (!page())
            return nullptr;
        // A replaced button and its successor can share an object name, and findChild might return
        // the hidden one. isVisibleTo judges visibility relative to the page, whether or not the
        // window itself is shown.
        for (auto* button : page()->findChildren<TitleImageButton*>(u"title-button-"_s + label)) {
            if (button->isVisibleTo(page()))
                return button;
        }
        return nullptr;
    }
    // Unlike button(), this uses page() without a null check, so it may be called only while the
    // title page is current.
    ThemeButton* dataClear() const { return page()->findChild<ThemeButton*>(u"title-data-clear-button"_s); }

    // Static so that a test can set it before the constructor runs. The value outlives the fixture
    // and carries over to the next test, so each test sets or resets it.
    static inline std::optional<QUrl> initialManifest;
    // The order of these members matters, as they are initialised in it: checker needs env, the
    // callback made by app() refers to checker, and frame comes from state.
    AppEnvironment env;
    ClientVersionChecker checker;
    OstrellVelmoraAppState state;
    AppFrame* frame;
};

// The index changes both the number and the fill letter: index 2 ends in "2" and 2000 times 'c'.
// Two files can therefore not be mistaken for each other when the mirror is compared. The fill
// stays a lowercase letter up to index 25.
QByteArray fileContent(int index)
{
    return QByteArray("stand-in asset ") + QByteArray::number(index) + QByteArray(2000, char('a' + index));
}

} // namespace

// Lets the enum travel as a test data column, from addColumn to QFETCH. The macro has to stand
// outside every namespace.
Q_DECLARE_METATYPE(Failure)

class TestTitleAssets : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstStartDownloadsWithProgressThenWarmMirrorSkipsTheBar();
    void failures_data();
    void failures();
    void retryRunsANewCheckOnce();
    void dataClear();
    void failedRedownloadKeepsLoginDisabled();

private:
    // Serves `count` files and their manifest; `delay` holds each file back
    // on the virtual clock.
    QUrl serve(test::AppTestEnvironment& world, int count, std::chrono::milliseconds delay = 0ms,
               bool wrongDigest = false);
    // The preparation is still running when this returns after a start with a served manifest; the
    // first test relies on that to see the checking state.
    void toTitle(test::AppTestEnvironment& world) { world.clock.advance(2'700ms); }
};

QUrl TestTitleAssets::serve(test::AppTestEnvironment& world, int count, std::chrono::milliseconds delay,
                            bool wrongDigest)
{
    Json files = Json::array();
    for (int i = 0; i < count; ++i) {
        const QByteArray content = fileContent(i);
        const QString path = u"images/stand-in-%1.png"_s.arg(i);
        // For a wrong digest, 64 times 'a' still has the length and alphabet of a SHA-256 in hex,
        // and the byte count stays true. Only comparing the hash with the content can reveal the
        // mismatch.
        files.push_back(Json{{"path", path.toStdString()},
                             {"sha256", wrongDigest ? std::string(64, 'a') : sha256Hex(content).toStdString()},
                             {"bytes", content.size()},
                             {"required", true}});
        test::ScriptedAnswer answer = test::ScriptedAnswer::withContentType(200, "application/octet-stream", content);
        answer.delay = delay;
        world.server.answer("GET", "/files/" + path.toUtf8(), answer);
    }
    const Json manifest{{"base_url", world.serverUrl(u"/files/"_s).toString().toStdString()}, {"files", files}};
    world.server.answer("GET", "/manifest.json", test::ScriptedAnswer::json(200, json::serialize(manifest)));
    return world.serverUrl(u"/manifest.json"_s);
}

void TestTitleAssets::firstStartDownloadsWithProgressThenWarmMirrorSkipsTheBar()
{
    test::AppTestEnvironment world;
    const QUrl manifest = serve(world, 3, 500ms);
    TitleFixture::initialManifest = manifest;
    {
        // The inner scope destroys the first controller before a second one starts on the same
        // world, and so on the mirror that the first one filled.
        TitleFixture fixture(world);
        toTitle(world);
        QCOMPARE(fixture.state.stage(), AppStage::title);
        QVERIFY(fixture.state.assetPreparing());
        QCOMPARE(fixture.page()->middleState(), TitlePage::MiddleState::checking);
        QVERIFY(!fixture.dataClear()->isEnabled());
        // The first file to download starts the bar, at 0 %.
        QTRY_VERIFY(fixture.state.assetDownloading());
        QCOMPARE(fixture.page()->middleState(), TitlePage::MiddleState::downloading);
        QCOMPARE(fixture.state.assetProgress()->percentage(), 0);
        // Waits until a file request is in, so that the loop below does not spend its steps before
        // there is an answer to release.
        QTRY_VERIFY(world.requestCount("/files/images/stand-in-0.png") == 1);
        // Each round releases the answers that are due on the virtual clock, then gives the real
        // event loop 20 ms to deliver them and send further requests. Three files at 500 ms need
        // three steps even one after another; the limit of 20 ends the loop if the download never
        // finishes.
        for (int i = 0; i < 20 && !fixture.state.assetsReady(); ++i) {
            world.clock.advance(500ms);
            QTest::qWait(20);
        }
        QTRY_VERIFY(fixture.state.assetsReady());
        QCOMPARE(fixture.page()->middleState(), TitlePage::MiddleState::actions);
        QVERIFY(fixture.button(u"ログイン"_s)->isEnabled());
        QVERIFY(fixture.button(u"新規登録"_s)->isEnabled());
        QVERIFY(fixture.dataClear()->isEnabled());
        QCOMPARE(test::readFile(world.mirrorFolder() + u"/images/stand-in-2.png"_s), fileContent(2));
    }

    // A warm mirror: checking, then ready, without a single progress report.
    TitleFixture fixture(world);
    bool barShown = false;
    QTimer watch;
    // A timer with interval 0 fires on each pass of the event loop, so the flag is sampled
    // throughout the run instead of only at its end. The request count below covers a download
    // that would fall between two samples.
    QObject::connect(&watch, &QTimer::timeout, [&] { barShown = barShown || fixture.state.assetDownloading(); });
    watch.start(0);
    toTitle(world);
    QCOMPARE(fixture.page()->middleState(), TitlePage::MiddleState::checking);
    QTRY_VERIFY(fixture.state.assetsReady());
    QVERIFY(!barShown);
    // Still the one request of the first run: the second start took the file from the mirror.
    QCOMPARE(world.requestCount("/files/images/stand-in-0.png"), 1);
}

void TestTitleAssets::failures_data()
{
    QTest::addColumn<Failure>("failure");
    // An empty text means that the wording is not compared; the test then asks only that there is
    // a message.
    QTest::addColumn<QString>("kept");
    QTest::newRow("no manifest address") << Failure::noUri << u"外部アセット配布設定を確認できませんでした"_s;
    QTest::newRow("http manifest") << Failure::httpUri << u"リリース版のアセット配布URLにはHTTPSが必要です"_s;
    QTest::newRow("manifest not found") << Failure::missingManifest << QString();
    QTest::newRow("manifest not JSON") << Failure::malformedManifest << QString();
    QTest::newRow("wrong digest") << Failure::wrongDigest << QString();
}

void TestTitleAssets::failures()
{
    QFETCH(Failure, failure);
    QFETCH(QString, kept);
    test::AppTestEnvironment world;
    switch (failure) {
    case Failure::noUri:
        // Reset explicitly, because the static may still hold the address of an earlier test.
        TitleFixture::initialManifest.reset();
        break;
    case Failure::httpUri:
        TitleFixture::initialManifest = QUrl(u"http://127.0.0.1/manifest.json"_s);
        break;
    case Failure::missingManifest:
        TitleFixture::initialManifest = world.serverUrl(u"/missing-manifest.json"_s);
        break;
    case Failure::malformedManifest:
        // The status is 200 and the body breaks off inside a token, so the failure has to come
        // from parsing and not from the HTTP status.
        world.server.answer("GET", "/manifest.json", test::ScriptedAnswer::json(200, "{\"files\": [tru"));
        TitleFixture::initialManifest = world.serverUrl(u"/manifest.json"_s);
        break;
    case Failure::wrongDigest:
        TitleFixture::initialManifest = serve(world, 2, 0ms, true);
        break;
    }
    TitleFixture fixture(world);
    toTitle(world);
    // The message marks the end of the run; the checks after it can then read the state without
    // waiting.
    QTRY_VERIFY(fixture.state.assetErrorMessage().has_value());
    QVERIFY(!fixture.state.assetPreparing());
    QVERIFY(!fixture.state.assetsReady());
    if (!kept.isEmpty())
        QCOMPARE(*fixture.state.assetErrorMessage(), kept);
    QCOMPARE(fixture.page()->middleState(), TitlePage::MiddleState::error);
    QVERIFY(!fixture.button(u"ログイン"_s));
    QVERIFY(fixture.button(u"再試行"_s)->isEnabled());
    // Nothing unverified stays in the mirror.
    const QStringList left = test::listing(world.mirrorFolder());
    // This matters most for the wrong digest, the one row in which the server offers this file at
    // all.
    QVERIFY2(!left.contains(u"images/stand-in-0.png"_s), qPrintable(left.join(u", "_s)));
}

void TestTitleAssets::retryRunsANewCheckOnce()
{
    test::AppTestEnvironment world;
    // With no address the first preparation fails without a version request, so the counts below
    // belong to the retries alone.
    TitleFixture::initialManifest.reset();
    world.server.answer("GET", "/api/v1/client-version", test::ScriptedAnswer::json(500, "{}"));
    TitleFixture fixture(world);
    toTitle(world);
    QTRY_VERIFY(fixture.state.assetErrorMessage().has_value());

    // A failing check shows the error state again.
    TitleImageButton* retry = fixture.button(u"再試行"_s);
    QTest::mouseClick(retry, Qt::LeftButton);
    QVERIFY(fixture.state.assetPreparing());
    QTRY_COMPARE(world.requestCount("/api/v1/client-version"), 1);
    QTRY_VERIFY(!fixture.state.assetPreparing());
    // The text differs from the one for a missing address, which shows that the message comes from
    // the new check and is not left over from the start.
    QCOMPARE(*fixture.state.assetErrorMessage(), u"ゲームデータを取得できませんでした"_s);
    QCOMPARE(fixture.page()->middleState(), TitlePage::MiddleState::error);

    // Now the check names a manifest; a double click starts one run.
    world.answerVersion(test::AppTestEnvironment::kClientVersion, serve(world, 1));
    // Looked up again because the middle state has been replaced since, and the old button may
    // already be deleted.
    retry = fixture.button(u"再試行"_s);
    QTest::mouseClick(retry, Qt::LeftButton);
    // Goes on purpose to the button just clicked, and the direct call after it bypasses the button
    // altogether. The controller itself therefore has to refuse a second run while one is going
    // on.
    QTest::mouseDClick(retry, Qt::LeftButton);
    fixture.state.prepareAssetDistribution(true);
    QTRY_VERIFY(fixture.state.assetsReady());
    // One request from the failed retry and one for the click, double click and direct call
    // together.
    QCOMPARE(world.requestCount("/api/v1/client-version"), 2);
    QCOMPARE(world.requestCount("/manifest.json"), 1);
}

void TestTitleAssets::dataClear()
{
    test::AppTestEnvironment world;
    const QUrl manifest = serve(world, 2);
    TitleFixture::initialManifest = manifest;
    // The start does not use this answer. It is there for the confirmed clear, which asks for the
    // manifest address anew.
    world.answerVersion(test::AppTestEnvironment::kClientVersion, manifest);
    TitleFixture fixture(world);
    toTitle(world);
    QTRY_VERIFY(fixture.state.assetsReady());
    ModalLayer* layer = fixture.frame->canvasView()->modalLayer();

    // Cancel changes nothing.
    fixture.dataClear()->click();
    QCOMPARE(layer->openCount(), 1);
    layer->topContent()->findChild<ThemeButton*>(u"data-clear-cancel"_s)->click();
    // The dialog opens within the click but may close later, hence the wait here and not above.
    QTRY_COMPARE(layer->openCount(), 0);
    QVERIFY(fixture.state.assetsReady());
    QCOMPARE(world.requestCount("/api/v1/client-version"), 0);

    // Confirm: login is disabled at once and does nothing, the mirror is
    // emptied and downloaded again.
    fixture.dataClear()->click();
    layer->topContent()->findChild<ThemeButton*>(u"data-clear-confirm"_s)->click();
    QTRY_VERIFY(fixture.state.assetPreparing());
    QVERIFY(!fixture.state.assetsReady());
    QVERIFY(!fixture.dataClear()->isEnabled());
    QCOMPARE(fixture.page()->middleState(), TitlePage::MiddleState::checking);
    QTRY_VERIFY(fixture.state.assetsReady());
    QCOMPARE(world.requestCount("/api/v1/client-version"), 1);
    // The second request for the same file shows that the mirror was really emptied; a warm mirror
    // would have left the count at 1.
    QCOMPARE(world.requestCount("/files/images/stand-in-0.png"), 2);
    QVERIFY(fixture.button(u"ログイン"_s)->isEnabled());
}

void TestTitleAssets::failedRedownloadKeepsLoginDisabled()
{
    test::AppTestEnvironment world;
    const QUrl manifest = serve(world, 2);
    TitleFixture::initialManifest = manifest;
    TitleFixture fixture(world);
    toTitle(world);
    QTRY_VERIFY(fixture.state.assetsReady());

    // The new check names an http manifest: refused before anything is
    // deleted.
    world.answerVersion(test::AppTestEnvironment::kClientVersion, QUrl(u"http://127.0.0.1/manifest.json"_s));
    fixture.dataClear()->click();
    fixture.frame->canvasView()->modalLayer()->topContent()->findChild<ThemeButton*>(u"data-clear-confirm"_s)->click();
    QTRY_VERIFY(fixture.state.assetErrorMessage().has_value());
    QCOMPARE(*fixture.state.assetErrorMessage(), u"リリース版のアセット配布URLにはHTTPSが必要です"_s);
    QVERIFY(!fixture.state.assetsReady());
    QCOMPARE(fixture.page()->middleState(), TitlePage::MiddleState::error);
    QVERIFY(fixture.button(u"再試行"_s));
    // The old file is still there although the state is no longer ready, so login follows the
    // outcome of the last run and not what lies in the mirror.
    QCOMPARE(test::readFile(world.mirrorFolder() + u"/images/stand-in-1.png"_s), fileContent(1));

    // A download that fails after the clear also leaves login off.
    world.answerVersion(test::AppTestEnvironment::kClientVersion, manifest);
    // Only this file fails; the manifest and the other file are still served, so the run gets past
    // the manifest and into the download.
    world.server.answer("GET", "/files/images/stand-in-1.png", test::ScriptedAnswer::json(404, ""));
    fixture.dataClear()->click();
    fixture.frame->canvasView()->modalLayer()->topContent()->findChild<ThemeButton*>(u"data-clear-confirm"_s)->click();
    // The error message of the first attempt may still be set, so it cannot mark the end of this
    // run. The test waits for the preparation to start and then to stop.
    QTRY_VERIFY(fixture.state.assetPreparing());
    QTRY_VERIFY(!fixture.state.assetPreparing());
    QVERIFY(!fixture.state.assetsReady());
    QCOMPARE(fixture.page()->middleState(), TitlePage::MiddleState::error);
    // Gone this time: the clear had already emptied the mirror when the download failed.
    QVERIFY(!QFile::exists(world.mirrorFolder() + u"/images/stand-in-1.png"_s));
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestTitleAssets)
#include "tst_title_assets.moc"
