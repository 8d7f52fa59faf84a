/*
 * Checks the stage controller without the entry point: error toasts, the fade between stages,
 * music, stored volumes and the way back to the title. Controller builds the state from a test
 * environment and keeps the frame that the state returns. The tests move a fake clock by exact
 * amounts to end the splash, a toast or a fade, and use QTRY waits where a result comes through
 * the event loop. Changes to the environment or the stored preferences have to be made before
 * Controller is constructed. One test works on StageSwitcher alone and compares single pixels.
 */
#include "app/app_error_toast.h"
#include "app/app_frame.h"
#include "app/ostrell_velmora_app_state.h"
#include "app/stage_switcher.h"
#include "app_test_environment.h"
#include "core/audio/background_music_controller.h"
#include "core/audio/battle_sound_effects_controller.h"
#include "core/errors/user_facing_error.h"
#include "core/json/json_errors.h"
#include "core/net/http_client.h"
#include "support/fake_clock.h"

#include <QPainter>

#include <QTest>

using namespace ov;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

OstrellVelmoraApp testApp()
{
    // The manifest resolver is already settled with success and no address, so start-up waits for
    // nothing here and has no manifest to fetch.
    OstrellVelmoraApp app;
    app.clientVersion = u"1.0.0"_s;
    app.resolveAssetManifestUri = [] { return Pending<std::optional<QUrl>>::settled(Result<std::optional<QUrl>>::success(std::nullopt)); };
    return app;
}

// The stage controller on its own, with the frame it builds.
struct Controller {
    // The initialisers run in the order of the members below: the environment, then the state that
    // receives it, then the frame the state builds.
    explicit Controller(test::AppTestEnvironment& world)
        : env(world.environment()), state(testApp(), env), frame(state.build())
    {
        frame->resize(1280, 720);
    }
    // The frame is deleted in the body, before the members go, so the state it was built from is
    // still alive.
    ~Controller() { delete frame; }

    StageSwitcher* switcher() const { return state.stageSwitcher(); }

    // The order of these three members matters. Moving `state` above `env` would pass it an
    // environment that has not been constructed yet.
    AppEnvironment env;
    OstrellVelmoraAppState state;
    AppFrame* frame;
};

// A widget filled with one colour.
class Swatch final : public QWidget {
public:
    Swatch(QColor colour, QWidget* parent = nullptr) : QWidget(parent), m_colour(std::move(colour)) {}

protected:
    // Fills the full rectangle with one plain colour, so a grabbed pixel can be compared exactly.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), m_colour); }

private:
    QColor m_colour;
};

// A plain container holding one swatch at `area`.
QWidget* containerWith(QColor colour, const QRect& area)
{
    // A plain child QWidget paints no background, so everything outside the swatch stays
    // see-through. The page is returned without a parent and owns the swatch.
    auto* page = new QWidget;
    auto* swatch = new Swatch(std::move(colour), page);
    swatch->setGeometry(area);
    return page;
}

// Looks for one exact log entry, "play " followed by the file name, so a part of a name does not
// match.
bool played(const test::FakeAudioPlayerFactory& audio, const QString& file)
{
    return audio.log.contains(u"play "_s + file);
}

} // namespace

class TestStageController : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void toastTexts_data();
    void toastTexts();
    void newerToastReplacesAndRestartsItsTime();
    void nothingAfterDispose();
    void catalogFailureReachesTheToast();
    void stageChangeCrossFadesAndRebuildKeepsThePage();
    void outgoingPictureKeepsEveryPartInPlace();
    void musicFollowsTheStage();
    void storedVolumes_data();
    void storedVolumes();
    void backActions();
};

// An empty `shown` stands for no toast at all. The rows cover a server message, which is shown as
// sent but trimmed, and two kinds of error that get a fixed text in place of their own.
void TestStageController::toastTexts_data()
{
    QTest::addColumn<std::exception_ptr>("error");
    QTest::addColumn<QString>("shown");
    QTest::newRow("server message, trimmed")
        << std::make_exception_ptr(GameApiException(u"  名前が使われています \n"_s)) << u"名前が使われています"_s;
    // The ideographic space U+3000 counts as white space too, so nothing is left after trimming.
    QTest::newRow("blank") << std::make_exception_ptr(GameApiException(u" \u3000 "_s)) << QString();
    QTest::newRow("time-out") << std::make_exception_ptr(HttpTimeoutError(5s)) << u"サーバーへ接続できませんでした"_s;
    QTest::newRow("unreadable answer") << std::make_exception_ptr(JsonFormatError("bad"))
                                       << u"サーバー応答の形式が不正です"_s;
}

void TestStageController::toastTexts()
{
    QFETCH(std::exception_ptr, error);
    QFETCH(QString, shown);
    test::AppTestEnvironment world;
    Controller controller(world);
    controller.state.showAppErrorToast(error);
    if (shown.isEmpty()) {
        QVERIFY(!controller.state.appErrorToastMessage());
        // The frame is not shown in these tests, so isVisible() would be false in any case.
        // isHidden() reads the toast's own flag.
        QVERIFY(controller.frame->errorToast()->isHidden());
    } else {
        QCOMPARE(controller.state.appErrorToastMessage(), std::optional<QString>(shown));
        QCOMPARE(controller.frame->errorToast()->message(), shown);
        QVERIFY(!controller.frame->errorToast()->isHidden());
    }
}

// The first toast appears at 0 s and is replaced at 3 s. At 8.999 s the second is still there,
// although the first one's 6 seconds would have ended long before. At 9 s it is gone, so the time
// counts from the newer toast.
void TestStageController::newerToastReplacesAndRestartsItsTime()
{
    test::AppTestEnvironment world;
    Controller controller(world);
    controller.state.showAppErrorToast(std::make_exception_ptr(GameApiException(u"一つ目"_s)));
    world.clock.advance(3s);
    controller.state.showAppErrorToast(std::make_exception_ptr(GameApiException(u"二つ目"_s)));
    QCOMPARE(controller.frame->errorToast()->message(), u"二つ目"_s);
    world.clock.advance(5'999ms);
    QCOMPARE(controller.state.appErrorToastMessage(), std::optional<QString>(u"二つ目"_s));
    world.clock.advance(1ms);
    QVERIFY(!controller.state.appErrorToastMessage());
    QVERIFY(controller.frame->errorToast()->isHidden());
}

void TestStageController::nothingAfterDispose()
{
    test::AppTestEnvironment world;
    Controller controller(world);
    controller.state.showAppErrorToast(std::make_exception_ptr(GameApiException(u"通信に失敗しました"_s)));
    // After dispose the state ignores new errors and also stops the running toast's timer, so the
    // first message stays even after its 6 seconds.
    controller.state.dispose();
    controller.state.showAppErrorToast(std::make_exception_ptr(GameApiException(u"遅れて届いた失敗"_s)));
    // Ten seconds is longer than both the toast's 6 seconds and the splash's 2.7 seconds, so
    // either timer would have fired by now if it still ran.
    world.clock.advance(10s);
    QCOMPARE(controller.state.appErrorToastMessage(), std::optional<QString>(u"通信に失敗しました"_s));
    // The splash timer died with the controller too.
    QCOMPARE(controller.state.stage(), AppStage::splash);
}

void TestStageController::catalogFailureReachesTheToast()
{
    test::AppTestEnvironment world;
    // Replaced before Controller is built, because the environment is taken from the world in its
    // constructor.
    world.loadAssetMappings = [] {
        return Pending<void>::failed(std::make_exception_ptr(JsonFormatError("assetMappings.json is broken")));
    };
    Controller controller(world);
    // The failure arrives through the event loop, hence the wait. The text is the one for
    // unreadable answers, not the message inside the exception.
    QTRY_COMPARE(controller.state.appErrorToastMessage(), std::optional<QString>(u"サーバー応答の形式が不正です"_s));
    QCOMPARE(controller.state.stage(), AppStage::splash);
}

void TestStageController::stageChangeCrossFadesAndRebuildKeepsThePage()
{
    test::AppTestEnvironment world;
    Controller controller(world);
    StageSwitcher* switcher = controller.switcher();
    QWidget* splash = switcher->currentPage();
    QCOMPARE(splash->objectName(), u"splash-page"_s);
    QVERIFY(!switcher->isFading());

    // A rebuild within the stage keeps the page.
    controller.state.showAppErrorToast(std::make_exception_ptr(GameApiException(u"失敗"_s)));
    QCOMPARE(switcher->currentPage(), splash);

    // QPointer turns null when the widget is deleted, which a plain pointer could not tell.
    QPointer<QWidget> old(splash);
    world.clock.advance(2'700ms);
    QCOMPARE(controller.state.stage(), AppStage::title);
    // The old page is deleted while the fade still stands at 0.0, so the fade has to work from a
    // picture of it and not from the widget.
    QTRY_VERIFY(old.isNull());
    QCOMPARE(switcher->currentKey(), int(AppStage::title));
    QVERIFY(switcher->isFading());
    QCOMPARE(switcher->incomingOpacity(), 0.0);
    // The fade takes 420 ms: half of it gives an opacity of about 0.5, the other half ends it at
    // exactly 1.0.
    world.clock.advance(210ms);
    QVERIFY(qAbs(switcher->incomingOpacity() - 0.5) < 0.01);
    world.clock.advance(210ms);
    QVERIFY(!switcher->isFading());
    QCOMPARE(switcher->incomingOpacity(), 1.0);
}

void TestStageController::outgoingPictureKeepsEveryPartInPlace()
{
    test::FakeClock clock;
    StageSwitcher switcher(clock, 400ms);
    switcher.resize(200, 100);
    // Covers x from 120 to 149 and y from 40 to 59. The checks use its corner (120, 40), its
    // centre (134, 49) and the point (119, 39) just outside it, so a shift by one pixel would be
    // noticed.
    const QRect red(120, 40, 30, 20);
    switcher.switchTo(1, containerWith(Qt::red, red));
    // Well past the 400 ms of a fade, so the next switch starts from a settled page.
    clock.advance(1'000ms);

    // At the fade's start the old page covers the new one; where the old
    // container's child was not, the new page shows through.
    switcher.switchTo(2, new Swatch(Qt::blue));
    // The clock has not moved since the switch, so the grab shows the very first frame of the
    // fade.
    QImage shot = switcher.grab().toImage();
    QCOMPARE(shot.pixelColor(red.center()), QColor(Qt::red));
    QCOMPARE(shot.pixelColor(red.topLeft()), QColor(Qt::red));
    QCOMPARE(shot.pixelColor(red.topLeft() - QPoint(1, 1)), QColor(Qt::blue));
    QCOMPARE(shot.pixelColor(10, 10), QColor(Qt::blue));

    // A whole page that paints itself is kept whole; a later fade shows
    // nothing left over from an earlier one.
    clock.advance(1'000ms);
    switcher.switchTo(3, containerWith(Qt::green, QRect(0, 0, 10, 10)));
    shot = switcher.grab().toImage();
    QCOMPARE(shot.pixelColor(red.center()), QColor(Qt::blue));
    QCOMPARE(shot.pixelColor(190, 90), QColor(Qt::blue));
    clock.advance(1'000ms);
    switcher.switchTo(4, new Swatch(Qt::white));
    shot = switcher.grab().toImage();
    // The point (5, 5) lies in the green square of 10 by 10, so the old page covers it. The red
    // centre lies outside the square and must show the new white page, with no red or blue from
    // earlier fades.
    QCOMPARE(shot.pixelColor(5, 5), QColor(Qt::green));
    QCOMPARE(shot.pixelColor(red.center()), QColor(Qt::white));
}

void TestStageController::musicFollowsTheStage()
{
    test::AppTestEnvironment world;
    Controller controller(world);
    // The catalog and the volumes load; on the splash nothing is requested.
    QTest::qWait(20);
    // Advancing by nothing lets timers that are already due run, after the short real wait has let
    // the loading finish.
    world.clock.advance(0ms);
    QVERIFY(!world.audio->log.join(u'\n').contains(u"play"_s));
    // A player may already exist on the splash, but then it must have no file.
    QVERIFY(world.audio->players.isEmpty() || world.audio->players.first()->filePath.isEmpty());

    world.clock.advance(2'700ms);
    QCOMPARE(controller.state.stage(), AppStage::title);
    QTRY_VERIFY(played(*world.audio, u"opening.mp3"_s));
}

// Values outside 0 to 1 are brought to the nearest end, so 2.5 gives 1.0 and -1.0 gives 0.0. An
// absent value and one of the wrong type both fall back to 0.5.
void TestStageController::storedVolumes_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<double>("applied");
    QTest::newRow("absent") << QVariant() << 0.5;
    QTest::newRow("in range") << QVariant(0.2) << 0.2;
    QTest::newRow("above one") << QVariant(2.5) << 1.0;
    QTest::newRow("below zero") << QVariant(-1.0) << 0.0;
    QTest::newRow("a text") << QVariant(u"loud"_s) << 0.5;
}

void TestStageController::storedVolumes()
{
    QFETCH(QVariant, stored);
    QFETCH(double, applied);
    test::AppTestEnvironment world;
    for (const QString& key : {u"background_music_volume"_s, u"battle_sound_effects_volume"_s}) {
        // The "absent" row holds an invalid QVariant, which passes both branches and leaves the
        // key unset.
        if (stored.typeId() == QMetaType::Double)
            world.preferences->setDouble(key, stored.toDouble());
        else if (stored.isValid())
            world.preferences->setString(key, stored.toString());
    }
    // Copied after the values are stored and before the controller loads them. In the row with 2.5
    // the applied volume is 1.0, but the stored value has to stay 2.5.
    const QHash<QString, QVariant> before = world.preferences->values;
    Controller controller(world);
    QTRY_COMPARE(controller.state.backgroundMusicController().volume(), applied);
    QTRY_COMPARE(controller.state.battleSoundEffectsController().volume(), applied);
    // Loading writes nothing back.
    QCOMPARE(world.preferences->values, before);

    // Saving limits the value before it is written, so 3.0 is stored as 1.0. No row stores 1.0
    // beforehand, so the value found must come from this call.
    controller.state.saveBackgroundMusicVolume(3.0);
    QTRY_COMPARE(world.preferences->getDouble(u"background_music_volume"_s), std::optional<double>(1.0));
}

void TestStageController::backActions()
{
    test::AppTestEnvironment world;
    Controller controller(world);
    // Ends the splash, so that the sign-in page is opened from the title.
    world.clock.advance(2'700ms);
    controller.state.openAccountAuth(true);
    QCOMPARE(controller.state.stage(), AppStage::accountAuth);
    QVERIFY(controller.state.isRegistration());
    QTRY_VERIFY(played(*world.audio, u"start.mp3"_s));

    controller.state.showAppErrorToast(std::make_exception_ptr(GameApiException(u"登録できませんでした"_s)));
    controller.state.backToTitle();
    QVERIFY(!controller.state.appErrorToastMessage());
    QVERIFY(!controller.state.pageError());
    QCOMPARE(controller.state.stage(), AppStage::title);
    // Cleared so that an entry for opening.mp3 from the first stay on the title cannot satisfy the
    // check below.
    world.audio->log.clear();
    world.clock.advance(0ms);
    QTRY_VERIFY(played(*world.audio, u"opening.mp3"_s));
    // Registration mode is kept for the next visit.
    QVERIFY(controller.state.isRegistration());
}

QTEST_MAIN(TestStageController)
#include "tst_stage_controller.moc"
