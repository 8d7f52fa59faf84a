/*
 * Starts the client through appMain() in simulated surroundings and checks what comes up: a
 * running state or a page that blocks the start. The startup tests first script the server,
 * preferences and window manager of an AppTestEnvironment, then pass its environment() on and wait
 * until the returned AppRun has a result. Server answers arrive through the event loop, hence the
 * waiting, while time-outs and stage changes follow a clock the tests advance by hand. The fakes
 * record the calls they get, and the tests compare those records, partly in order. Two tests also
 * build the blocked page directly, and the last one loads the built library and calls its entry.
 */
#include "app/app_entry.h"
#include "app/app_error_toast.h"
#include "app/app_main.h"
#include "app/ostrell_velmora_app_state.h"
#include "app/shrink_to_fit_text.h"
#include "app/splash_page.h"
#include "app/stage_switcher.h"
#include "app/update_page_button.h"
#include "app_test_environment.h"
#include "core/config/client_version_checker.h"
#include "core/errors/user_facing_error.h"
#include "core/presentation/canvas_view.h"
#include "core/presentation/theme_button.h"
#include "support/await_result.h"
#include "support/canvas_picture.h"
#include "support/test_certificates.h"

#include <QLabel>
#include <QLibrary>
#include <QSignalSpy>
#include <QTest>

using namespace ov;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// What the start meets in each row of gates_data(). The values up to stalled are behaviours of the
// version server; throwingLoader and insecure are conditions on the client's side, and with those
// no version request is sent.
enum class VersionAnswer { accepted, updateHttps, updateHttp, status500, malformed, stalled, throwingLoader, insecure };

// The two pages differ only in scheme, which decides whether the blocked page offers a button.
// Names under .invalid are reserved and never resolve.
const QUrl kUpdatePage(u"https://example.invalid/download"_s);
const QUrl kHttpUpdatePage(u"http://example.invalid/download"_s);

// A channel whose answers never come, so the restore waits on it.
class SilentWindowChannel final : public WindowChannel {
public:
    Pending<QVariant> invokeMethod(const QString& method, const QVariant&) override
    {
        // Only the method name is kept; the arguments are ignored.
        calls.append(method);
        return m_never.pending();
    }
    QStringList calls;

private:
    // Never fulfilled, and kept as a member so that the promise lives as long as the channel does.
    Promise<QVariant> m_never;
};

QString labelText(QWidget* root, const QString& key)
{
    // The text may sit in either widget type, so both are tried under the same object name. If
    // neither exists the result is an empty string, the same as for a widget without text.
    if (auto* label = root->findChild<QLabel*>(key))
        return label->text();
    auto* line = root->findChild<ShrinkToFitText*>(key);
    return line ? line->text() : QString();
}

} // namespace

Q_DECLARE_METATYPE(VersionAnswer)

class TestAppStartup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void gates_data();
    void gates();
    void restore_data();
    void restore();
    void splashIsUpWhileTheChannelHoldsItsAnswer();
    void blockedAndSplashPictures();
    void updatePageWithoutABrowser();
    void entryFromTheBuiltLibrary();

private:
    AppRun* startAndWait(test::AppTestEnvironment& world, QWidget& window);
};

AppRun* TestAppStartup::startAndWait(test::AppTestEnvironment& world, QWidget& window)
{
    AppRun* run = appMain(world.environment(), &window);
    QSignalSpy started(run, &AppRun::started);
    if (run->state() || run->blockedPage())
        return run;
    if (!ov::test::waitFor([&] { return !started.isEmpty(); }, 10'000))
        return nullptr;
    return run;
}

// An empty title marks the row that must start normally; gates() branches on it. The client
// reports version 1.0.0, so a minimum of 0.9.0 lets it in and 2.1.0 blocks it.
void TestAppStartup::gates_data()
{
    QTest::addColumn<VersionAnswer>("answer");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("updateButton");

    QTest::newRow("accepted") << VersionAnswer::accepted << QString() << QString() << false;
    QTest::newRow("update, https page")
        << VersionAnswer::updateHttps << u"アプリのアップデートが必要です"_s
        << u"現在のバージョン 1.0.0 は利用できません。バージョン 2.1.0 以上へ更新してください。"_s << true;
    // The same block and the same text as the row above, but a plain http page gets no button.
    QTest::newRow("update, http page") << VersionAnswer::updateHttp << u"アプリのアップデートが必要です"_s
                                       << u"現在のバージョン 1.0.0 は利用できません。バージョン 2.1.0 以上へ更新してください。"_s
                                       << false;
    QTest::newRow("server error") << VersionAnswer::status500 << u"起動できません"_s
                                  << u"バージョン情報を取得できませんでした（500）"_s << false;
    QTest::newRow("not JSON") << VersionAnswer::malformed << u"起動できません"_s << u"バージョン情報の形式が不正です"_s
                              << false;
    // The stalled answer's text is the checker's own time-out text.
    QTest::newRow("stalled") << VersionAnswer::stalled << u"起動できません"_s << QString() << false;
    // The version loader throws before the server is asked, and the exception has to end as a
    // blocked page with a fixed message instead of leaving the start.
    QTest::newRow("version unreadable") << VersionAnswer::throwingLoader << u"起動できません"_s
                                        << u"アプリのバージョンを確認できませんでした"_s << false;
    QTest::newRow("insecure build") << VersionAnswer::insecure << u"安全な通信が必要です"_s
                                    << u"Release builds require HTTPS API and promotion URLs"_s << false;
}

// Scripts one obstacle, starts the client and waits for its decision. An accepted start is
// followed from splash to title. A blocked one is checked for its texts and button, and for the
// parts of the client that must have stayed untouched.
void TestAppStartup::gates()
{
    QFETCH(VersionAnswer, answer);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(bool, updateButton);

    test::AppTestEnvironment world;
    switch (answer) {
    case VersionAnswer::accepted:
        world.answerVersion(u"0.9.0"_s);
        break;
    case VersionAnswer::updateHttps:
        world.answerVersion(u"2.1.0"_s, std::nullopt, kUpdatePage);
        break;
    case VersionAnswer::updateHttp:
        world.answerVersion(u"2.1.0"_s, std::nullopt, kHttpUpdatePage);
        break;
    case VersionAnswer::status500:
        world.server.answer("GET", "/api/v1/client-version", test::ScriptedAnswer::json(500, "{}"));
        break;
    case VersionAnswer::malformed:
        // Status 200 with a body cut off inside the object, so the status passes and the failure
        // comes from parsing.
        world.server.answer("GET", "/api/v1/client-version", test::ScriptedAnswer::json(200, "{minimum"));
        break;
    case VersionAnswer::stalled: {
        test::ScriptedAnswer stall;
        // The request still reaches the server and is counted, but no answer comes back; the wait
        // ends only through the client's time-out.
        stall.stall = true;
        world.server.answer("GET", "/api/v1/client-version", stall);
        break;
    }
    case VersionAnswer::throwingLoader:
        // The server would answer normally here and in the insecure case. The request count of 0
        // at the end therefore shows that the client did not ask, not that the asking failed.
        world.answerVersion();
        world.loadClientVersion = []() -> QString { throw std::runtime_error("no package information"); };
        break;
    case VersionAnswer::insecure:
        world.answerVersion();
        world.secureTransport = false;
        break;
    }

    QWidget window;
    AppRun* run = appMain(world.environment(), &window);
    if (answer == VersionAnswer::stalled) {
        // The request must be out before the clock moves; otherwise the 5 s could pass before the
        // time-out is running, and the start would hang.
        QVERIFY(ov::test::waitFor([&] { return world.requestCount("/api/v1/client-version") == 1; }));
        // With the answer outstanding, neither outcome may be there yet.
        QVERIFY(!run->state() && !run->blockedPage());
        world.clock.advance(5s);
        // The same time-out as the checker reports it on its own.
        ClientVersionChecker checker(platformHttpClientFactory(world.clock, test::trustingSslConfiguration()),
                                     world.server.baseUrl(), [] { return u"1.0.0"_s; });
        // A second check against the same stalled server. The server's count goes on from the
        // client's own request, so this one makes it 2.
        const Pending<ClientVersionCheckResult> direct = checker.check();
        QVERIFY(ov::test::waitFor([&] { return world.requestCount("/api/v1/client-version") == 2; }));
        world.clock.advance(5s);
        const Result<ClientVersionCheckResult> result = test::awaitResult(direct);
        // Fills in the message that the row left empty, so the blocked page is later compared with
        // the checker's own wording. The next line keeps that comparison from passing on an
        // unrelated text.
        message = userFacingMessage(result.error());
        QVERIFY(message.contains(u"バージョン情報を確認できませんでした"_s));
    }
    // The start ends in one of two ways, a state or a blocked page. The wait takes either, so an
    // unexpected outcome fails at a check below and not by running out of time.
    QVERIFY(ov::test::waitFor([&] { return run->state() || run->blockedPage(); }));

    if (title.isEmpty()) {
        QVERIFY(run->state());
        QCOMPARE(run->state()->stage(), AppStage::splash);
        QCOMPARE(run->state()->app().clientVersion, u"1.0.0"_s);
        // Pins the splash's length to the millisecond: at 2,699 ms it is still up, and 1 ms more,
        // 2,700 in total, brings the title.
        world.clock.advance(2'699ms);
        QCOMPARE(run->state()->stage(), AppStage::splash);
        world.clock.advance(1ms);
        QCOMPARE(run->state()->stage(), AppStage::title);
        // A normal start hands the window manager its options, which a blocked start must not do;
        // see the check on "prepare" below.
        QCOMPARE(world.windowManager->preparedWith->title, u"OSTRELL VELMORA"_s);
        QCOMPARE(world.windowManager->preparedWith->minimumSize, QSizeF(960, 540));
        return;
    }

    StartupBlockedPage* blocked = run->blockedPage();
    QVERIFY(blocked);
    QVERIFY(!run->state());
    QCOMPARE(labelText(&window, u"startup-blocked-title"_s), title);
    QCOMPARE(labelText(&window, u"startup-blocked-message"_s), message);
    auto* button = window.findChild<ThemeButton*>(u"startup-blocked-update-button"_s);
    // The button has to be absent, not just hidden or disabled, when the row expects none.
    QCOMPARE(button != nullptr, updateButton);
    if (button) {
        QCOMPARE(button->text(), u"アップデートページを開く"_s);
        button->click();
        // Compares the whole list, so one click must open exactly one page, and the right one.
        QCOMPARE(world.launcher->opened, QList<QUrl>{kUpdatePage});
    }
    // Nothing else of the client started: no audio, no geometry, no more
    // requests than the one check.
    QVERIFY(world.audio->players.isEmpty());
    QVERIFY(world.audio->pools.isEmpty());
    // Preparing and moving are ruled out here; other recorded steps are not looked at.
    QVERIFY(!world.windowManager->steps.contains(u"prepare"_s));
    QVERIFY(!world.windowManager->steps.contains(u"move"_s));
    QVERIFY(world.channel.calls.isEmpty());
    // One request is the normal case. The insecure and throwing-loader rows stop before the
    // network and expect 0.
    int checks = 1;
    if (answer == VersionAnswer::insecure || answer == VersionAnswer::throwingLoader)
        checks = 0;
    else if (answer == VersionAnswer::stalled)
        checks = 2; // the test's own check beside the client's
    QCOMPARE(world.requestCount("/api/v1/client-version"), checks);
}

// Each row gives what was saved, how the size call fails, when the window's frame becomes known
// and where the window stands, then the exact steps and final position expected. The positions are
// those of the client area, not of the frame around it.
void TestAppStartup::restore_data()
{
    QTest::addColumn<bool>("savedPosition");
    QTest::addColumn<QPointF>("saved");
    QTest::addColumn<bool>("savedSize");
    QTest::addColumn<int>("failure"); // 0 none, 1 the runner's error answer, 2 no runner answering
    QTest::addColumn<bool>("frameBeforeShow"); // as on Windows; else told after the show, as on X11
    QTest::addColumn<QPointF>("standing"); // the client area's corner before the restore
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QPointF>("finalPosition");

    // The runner put the frame's corner at (10, 10); with a frame of 1 px
    // sides and a 20 px title bar the client area stands at (11, 30).
    const QPointF runnerPlace(11, 30);
    // The order counts: the window is moved before it is shown, so it does not appear in one place
    // and jump to another.
    const QStringList all{u"prepare"_s, u"move"_s, u"show"_s, u"focus"_s};
    const QStringList unmoved{u"prepare"_s, u"show"_s, u"focus"_s};
    QTest::newRow("position and size") << true << QPointF(-40, 120) << true << 0 << false << runnerPlace << all
                                       << QPointF(-40, 120);
    // Without a saved size the channel must not be called, and without a saved position there is
    // no move, so the window stays where it stood.
    QTest::newRow("nothing saved") << false << QPointF() << false << 0 << false << runnerPlace << unmoved
                                   << runnerPlace;
    // The steps are the same as in the first row: a refused size must not keep the window from
    // being moved, shown and focused.
    QTest::newRow("size refused") << true << QPointF(-40, 120) << true << 1 << false << runnerPlace << all
                                  << QPointF(-40, 120);
    // Nobody else shows the window in this client, so it is shown even when
    // the channel fails in another way.
    QTest::newRow("no runner answering") << true << QPointF(-40, 120) << true << 2 << false << runnerPlace << all
                                         << QPointF(-40, 120);
    // Where the first window stood: its title bar is just on the screen,
    // which only the real frame can tell.
    QTest::newRow("title bar at the screen's top, frame told after the show")
        << true << runnerPlace << true << 0 << false << QPointF(10, 10) << all << runnerPlace;
    // With the frame known, the title bar for the saved place (11, 30) runs from y = 30 - 20 = 10
    // down to 30. That is on the screen, so the move is made and kept.
    QTest::newRow("title bar at the screen's top, frame told before the show")
        << true << runnerPlace << true << 0 << true << QPointF(10, 10) << all << runnerPlace;
    // A window whose title bar would be off every screen opens where the
    // runner placed it: judged at once when the frame is known, else taken
    // and moved back once the frame is told.
    QTest::newRow("title bar above every screen, frame told before the show")
        << true << QPointF(8, -30) << true << 0 << true << runnerPlace << unmoved << runnerPlace;
    // The saved y of -30 puts the title bar between -50 and -30, above both screens, whose top is
    // 0. Without a frame this cannot be judged before the show, hence the second move at the end.
    QTest::newRow("title bar above every screen, frame told after the show")
        << true << QPointF(8, -30) << true << 0 << false << QPointF(10, 10)
        << QStringList{u"prepare"_s, u"move"_s, u"show"_s, u"focus"_s, u"move"_s} << runnerPlace;
    // Nothing saved, but the window stands with its title bar above the
    // screen once framed (a resize before the first show on X11 puts the
    // client area where the frame was meant to be).
    QTest::newRow("title bar pushed off, nothing saved")
        << false << QPointF() << true << 0 << false << QPointF(10, 10)
        << QStringList{u"prepare"_s, u"show"_s, u"focus"_s, u"move"_s} << runnerPlace;
}

// Writes the saved values, sets up the fake window manager as the row describes, starts the client
// and compares the recorded steps one by one.
void TestAppStartup::restore()
{
    QFETCH(bool, savedPosition);
    QFETCH(QPointF, saved);
    QFETCH(bool, savedSize);
    QFETCH(int, failure);
    QFETCH(bool, frameBeforeShow);
    QFETCH(QPointF, standing);
    QFETCH(QStringList, steps);
    QFETCH(QPointF, finalPosition);

    test::AppTestEnvironment world;
    world.answerVersion();
    // The keys are written only when the row has a saved position; a missing key is a different
    // case from a stored 0.
    if (savedPosition) {
        world.preferences->setDouble(u"desktop_window_position_x"_s, saved.x());
        world.preferences->setDouble(u"desktop_window_position_y"_s, saved.y());
    }
    if (savedSize) {
        world.preferences->setDouble(u"desktop_window_client_area_width"_s, 1600);
        world.preferences->setDouble(u"desktop_window_client_area_height"_s, 900);
    }
    if (failure != 0) {
        // Both kinds are thrown from the channel's answer, with the same code and text, so the
        // kind is the only difference between the two rows. The lambda copies it because it runs
        // after this block has ended.
        const auto kind = failure == 1 ? WindowChannelException::Kind::errorAnswer
                                       : WindowChannelException::Kind::missingHandler;
        world.channel.answer = [kind](const QString&, const QVariant&) -> QVariant {
            throw WindowChannelException(kind, u"client_area_error"_s,
                                         u"The window client area could not be read or resized."_s);
        };
    }
    test::FakeWindowManager& manager = *world.windowManager;
    // A screen from the top edge, a panel at the bottom, and one left of it.
    manager.screens = {QRectF(-1920, 0, 1920, 1080), QRectF(0, 0, 1920, 1040)};
    manager.currentFramePosition = QPointF(10, 10);
    // Where the client area's corner is before the start. At (10, 10) a 20 px title bar reaches
    // from y = -10 to 10, partly above the screen; at (11, 30) it fits below the top edge.
    manager.currentPosition = standing;
    // In the order left, top, right, bottom: the 20 is the title bar.
    const QMarginsF frame(1, 20, 1, 5);
    // Either the frame is known from the beginning or the fake is given it to report with the
    // show. The wait below needs it set in both cases.
    if (frameBeforeShow)
        manager.frame = frame;
    else
        manager.frameOnShow = frame;
    QWidget window;
    AppRun* run = appMain(world.environment(), &window);
    // Focus is in every expected list, but it is not always the last step, so the frame is waited
    // for too.
    QVERIFY(ov::test::waitFor([&] { return manager.steps.contains(u"focus"_s) && manager.frame; }));
    QVERIFY(run->state());
    // Two rows expect a correcting move after the focus. This lets work still queued at that point
    // run before the steps are compared.
    QCoreApplication::processEvents();
    QCOMPARE(manager.steps, steps);
    QCOMPARE(manager.currentPosition, finalPosition);
    if (savedSize) {
        // One call also in the rows where it fails: the size is not tried again. The arguments are
        // width, then height, as doubles.
        QCOMPARE(world.channel.calls.size(), 1);
        QCOMPARE(world.channel.calls[0].method, u"setClientAreaSize"_s);
        QCOMPARE(world.channel.calls[0].arguments.toList(), (QVariantList{1600.0, 900.0}));
    } else {
        QVERIFY(world.channel.calls.isEmpty());
    }
}

// Holds the size request open for good and checks what does not wait for it: the state exists and
// shows the splash, while the window steps stop after "prepare".
void TestAppStartup::splashIsUpWhileTheChannelHoldsItsAnswer()
{
    test::AppTestEnvironment world;
    world.answerVersion();
    world.preferences->setDouble(u"desktop_window_client_area_width"_s, 1600);
    world.preferences->setDouble(u"desktop_window_client_area_height"_s, 900);
    SilentWindowChannel silent;
    AppEnvironment env = world.environment();
    // The environment takes a plain pointer, so the channel has to outlive the run. It is declared
    // before the window and is therefore destroyed after it.
    env.channel = &silent;
    QWidget window;
    AppRun* run = appMain(std::move(env), &window);
    QVERIFY(ov::test::waitFor([&] { return run->state() != nullptr; }));
    // Real time, not the fake clock: it gives steps that should not happen a chance to show up
    // before the lists are compared.
    QTest::qWait(50);
    QCOMPARE(silent.calls, QStringList{u"setClientAreaSize"_s});
    // Move, show and focus are held back until the size call has an answer, so the window is not
    // shown at a size about to change.
    QCOMPARE(world.windowManager->steps, QStringList{u"prepare"_s});
    QCOMPARE(run->state()->stage(), AppStage::splash);
    QVERIFY(qobject_cast<SplashPage*>(run->state()->stageSwitcher()->currentPage()));
}

// Renders each kind of blocked page and then the splash, checks the layout and saves a picture of
// each.
void TestAppStartup::blockedAndSplashPictures()
{
    // The name is used for the saved picture; the other values are title, message and an optional
    // update page, without which there is no address to open.
    const QList<std::pair<QString, StartupBlockedApp>> screens = {
        {u"startup-blocked-insecure"_s,
         {u"安全な通信が必要です"_s, u"Release builds require HTTPS API and promotion URLs"_s, std::nullopt}},
        {u"startup-blocked-update"_s,
         {u"アプリのアップデートが必要です"_s,
          u"現在のバージョン 1.0.0 は利用できません。バージョン 2.1.0 以上へ更新してください。"_s, kUpdatePage}},
        {u"startup-blocked-failed"_s, {u"起動できません"_s, u"バージョン情報を取得できませんでした（500）"_s, std::nullopt}},
    };
    test::AppTestEnvironment world;
    for (const auto& [name, app] : screens) {
        StartupBlockedPage page(app, *world.launcher, world.clock);
        page.resize(1280, 720);
        page.show();
        // The page must be on screen with its layout done before it is grabbed and measured.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const QImage picture = test::grabCanvas(&page);
        OV_VERIFY_PAINTED(picture);
        OV_VERIFY_TEXTS_FIT(&page);
        OV_VERIFY_WRAPS_BALANCED(&page);
        // The column stays within 640 px, centred.
        auto* heading = page.findChild<ShrinkToFitText*>(u"startup-blocked-title"_s);
        QVERIFY(heading->width() <= StartupBlockedPage::kMaxColumnWidth);
        // This 640 is the middle of the 1280 px page, not the column limit checked above. The
        // heading's centre is mapped to page coordinates first, and 2 px are allowed for rounding.
        QVERIFY(qAbs(heading->mapTo(&page, heading->rect().center()).x() - 640) <= 2);
        QVERIFY(!test::savePagePicture(&page, name).isEmpty());
    }

    world.answerVersion();
    QWidget window;
    window.resize(1280, 720);
    AppRun* run = appMain(world.environment(), &window);
    QVERIFY(ov::test::waitFor([&] { return run->state() != nullptr; }));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Well short of the 2,700 ms at which the title takes over, so the splash is still the current
    // page.
    world.clock.advance(1'200ms); // fully faded in
    auto* splash = qobject_cast<SplashPage*>(run->state()->stageSwitcher()->currentPage());
    QVERIFY(splash);
    QCOMPARE(splash->opacity(), 1.0);
    // From here the canvas is checked, not the window, so sizes such as the image's 400 px are in
    // canvas units.
    QWidget* canvas = run->state()->frame()->canvasView()->canvas();
    OV_VERIFY_PAINTED(test::grabCanvas(canvas));
    OV_VERIFY_TEXTS_FIT(canvas);
    OV_VERIFY_WRAPS_BALANCED(canvas);
    QCOMPARE(splash->findChild<QWidget*>(u"splash-image"_s)->width(), 400);
    QVERIFY(!test::savePagePicture(canvas, u"splash"_s).isEmpty());
}

// No browser takes the update page: the toast says so for 6 s and the
// address stays under the button, selectable, for the player to copy.
void TestAppStartup::updatePageWithoutABrowser()
{
    test::AppTestEnvironment world;
    // The launcher refuses each address but still notes it under "requested", which is how the
    // attempt can be checked below.
    world.launcher->refuseAll = true;
    StartupBlockedPage page({u"アプリのアップデートが必要です"_s,
                             u"現在のバージョン 1.0.0 は利用できません。バージョン 2.1.0 以上へ更新してください。"_s,
                             kUpdatePage},
                            *world.launcher, world.clock);
    page.resize(1280, 720);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    auto* address = page.findChild<QLabel*>(u"startup-blocked-update-address"_s);
    // The address label exists from the start and is only hidden, so the pointer taken here stays
    // usable after the click.
    QVERIFY(address && !address->isVisible());
    QVERIFY(!page.toast()->isVisible());

    page.findChild<ThemeButton*>(u"startup-blocked-update-button"_s)->click();
    QCOMPARE(world.launcher->requested, QList<QUrl>{kUpdatePage});
    QVERIFY(page.toast()->isVisible());
    QCOMPARE(page.toast()->message(), UpdatePageButton::kNotOpenedText);
    QVERIFY(address->isVisible());
    QCOMPARE(address->text(), kUpdatePage.toString());
    // Each flag is tested on its own: checked together, one of them would be enough to pass.
    QVERIFY(address->textInteractionFlags() & Qt::TextSelectableByMouse);
    QVERIFY(address->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    // Taken before the clock moves, while toast and address are both up, as this is when the page
    // is fullest.
    const QImage picture = test::grabCanvas(&page);
    OV_VERIFY_PAINTED(picture);
    OV_VERIFY_TEXTS_FIT(&page);
    OV_VERIFY_WRAPS_BALANCED(&page);
    QVERIFY(!test::savePagePicture(&page, u"startup-blocked-update-not-opened"_s).isEmpty());

    // Only the toast is timed. The address must outlast it, or the player would have 6 s to copy
    // it.
    world.clock.advance(6s);
    QVERIFY(!page.toast()->isVisible());
    QVERIFY(address->isVisible());
}

// Loads the library as a host program would, by file and symbol name, instead of calling code
// linked into the test.
void TestAppStartup::entryFromTheBuiltLibrary()
{
    QLibrary library(QString::fromUtf8(OV_APP_LIBRARY_FILE));
    QVERIFY(library.fileName().endsWith(u"/data/app.so"_s));
    // On failure this prints the loader's own reason, such as a dependency that was not found.
    QVERIFY2(library.load(), qPrintable(library.errorString()));
    using Entry = int (*)(const OvAppHost*);
    // The symbol is looked up by name at run time, so the compiler cannot compare signatures; this
    // type has to match the exported function by hand.
    auto entry = reinterpret_cast<Entry>(library.resolve(kOvAppMainSymbol));
    QVERIFY(entry);
    // Without a host, and below with a host that has no window, the entry must return a non-zero
    // code instead of starting or crashing.
    QVERIFY(entry(nullptr) != 0);
    OvAppHost windowless;
    QVERIFY(entry(&windowless) != 0);
    // Only the entry is visible from outside.
    QVERIFY(!library.resolve("_ZN2ov7appMainENS_14AppEnvironmentEP7QWidget"));
}

// The moc output below defines the meta-object through which QTest finds the slots and pairs each
// test with its _data function.
QTEST_MAIN(TestAppStartup)
#include "tst_app_startup.moc"
