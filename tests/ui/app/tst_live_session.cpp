#include "app/app_frame.h"
#include "app/game_music_situation.h"
#include "app/ostrell_velmora_app_state.h"
#include "app_test_environment.h"
#include "core/audio/background_music_controller.h"
#include "core/audio/battle_sound_effects_controller.h"
#include "core/json/json.h"
#include "core/platform/window_channel.h"
#include "features/game/application/game_client.h"
#include "features/game/data/api/game_api_client.h"
#include "support/await_result.h"

#include <QTest>

#include <cmath>

using namespace ov;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// What happens around one start. The three blurred values share the same opening in
// startAccountGame() and part only after the check that nothing was sent.
enum class StartCase { foreground, blurredThenFocused, blurredThenRestored, blurredPastTimeOut, noLocations };

// Whether the wss server saw the `index`th connection close.
bool serverSeesClosed(test::AppTestEnvironment& world, int index)
{
    return ov::test::waitFor(
        [&world, index] {
            // The size is checked first, so a connection that was never made does not count as
            // closed. With index 1 and one log, 1 > 1 is false and the wait goes on instead of
            // reading past the end.
            const auto& logs = world.game.webSockets().clientLogs();
            return logs.size() > index && !logs.at(index).connected;
        },
        10'000);
}

} // namespace

// The data columns hold their values through Qt's meta-type system, so both enums are declared to
// it. The macro has to stand outside any namespace, hence after the unnamed one ends.
Q_DECLARE_METATYPE(StartCase)
Q_DECLARE_METATYPE(ov::AppStage)

class TestLiveSession : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for
    // the one it is named after.
    void startAccountGame_data();
    void startAccountGame();
    void keychainPromptDuringLogin_data();
    void keychainPromptDuringLogin();
    void sessionLostLogsOutOnlyForTheHeldClient();
    void gameMusicSituation();
    void battlePresentationAndVolumes();
    void geometry_data();
    void geometry();
    void closingSavesAndEndsTheSessionAtOnce();
};

void TestLiveSession::startAccountGame_data()
{
    QTest::addColumn<StartCase>("startCase");
    QTest::addColumn<AppStage>("stage");
    // Empty means that no page error is expected: the test turns an unset error into an empty
    // string before comparing.
    QTest::addColumn<QString>("error");
    QTest::newRow("in the foreground") << StartCase::foreground << AppStage::characterSelect << QString();
    // A start while the window is in the background waits for it to come
    // back, as long as a connection may take.
    QTest::newRow("blurred, then focused") << StartCase::blurredThenFocused << AppStage::characterSelect
                                           << QString();
    QTest::newRow("blurred, then restored") << StartCase::blurredThenRestored << AppStage::characterSelect
                                            << QString();
    QTest::newRow("blurred past the connection time-out")
        << StartCase::blurredPastTimeOut << AppStage::title << u"ゲームへの接続に失敗しました"_s;
    // The session and character were taken before the location list failed.
    QTest::newRow("no locations") << StartCase::noLocations << AppStage::characterSelect << QString();
}

// Logs in through the API client directly and hands the session over itself, so only the start is
// under test, without the form submission that keychainPromptDuringLogin() goes through.
void TestLiveSession::startAccountGame()
{
    QFETCH(StartCase, startCase);
    QFETCH(AppStage, stage);
    QFETCH(QString, error);
    test::AppTestEnvironment world;
    world.server.answer("POST", "/api/v1/auth/login",
                        test::ScriptedAnswer::json(200, json::serialize(test::AppTestEnvironment::sessionJson())));
    // The request succeeds with status 200; it is the empty list that makes the client report an
    // error.
    if (startCase == StartCase::noLocations)
        world.server.answer("GET", "/api/v1/locations", test::ScriptedAnswer::json(200, R"({"locations":[]})"));
    test::ControllerFixture controller(world);
    controller.settle(2'700ms);
    const bool blurred = startCase == StartCase::blurredThenFocused || startCase == StartCase::blurredThenRestored ||
                         startCase == StartCase::blurredPastTimeOut;
    // The blur comes before the login, which must still succeed from the background; only the
    // start is held back.
    if (blurred)
        Q_EMIT world.windowManager->blurred();

    const Result<AccountSession> login =
        test::awaitResult(controller.state->apiClient().loginAccount(u"alice_01"_s, u"pw"_s));
    QVERIFY(login.hasValue());
    const AccountSession session = login.get();
    // The character is dereferenced next, and a failed QVERIFY returns from the test before that.
    QVERIFY(session.character);
    // Kept pending instead of awaited, because in the blurred rows it can finish only after the
    // signal or the clock step further down.
    Pending<void> starting = controller.state->startAccountGame(session, *session.character);
    if (blurred) {
        // Nothing is sent from the background; the start waits.
        controller.settle(1'000ms);
        QVERIFY(world.game.webSockets().clientLogs().isEmpty());
        // The state already holds the client while the start waits, so having a client does not
        // mean being connected.
        QVERIFY(controller.state->gameClient());
        QCOMPARE(controller.state->pageError(), std::optional<QString>());
    }
    if (startCase == StartCase::blurredThenFocused)
        Q_EMIT world.windowManager->focused();
    if (startCase == StartCase::blurredThenRestored)
        Q_EMIT world.windowManager->restored();
    if (startCase == StartCase::blurredPastTimeOut)
        world.clock.advance(60s); // the connection time-out
    const Result<void> started = test::awaitResult(starting);
    // The start yields a value in every row, even after the time-out. Its outcome has to be read
    // from the stage, the page error and the client's lastError().
    QVERIFY(started.hasValue());

    QCOMPARE(controller.state->stage(), stage);
    QVERIFY(!controller.state->isBusy());
    QCOMPARE(controller.state->gameClient() != nullptr, stage == AppStage::characterSelect);
    QCOMPARE(controller.state->pageError().value_or(QString()), error);
    // This failure stays with the client: the stage is character selection, the page error is
    // empty and the message is in lastError(). The comparison above has already shown that the
    // client is not null.
    if (startCase == StartCase::noLocations)
        QCOMPARE(controller.state->gameClient()->lastError(), std::optional<QString>(u"利用可能なLocationがありません"_s));
    // The connection may reach the server's log after the start has finished, so the size is
    // retried.
    if (stage == AppStage::characterSelect && startCase != StartCase::noLocations)
        QTRY_COMPARE(world.game.webSockets().clientLogs().size(), 1);
    if (startCase == StartCase::blurredPastTimeOut)
        QVERIFY(world.game.webSockets().clientLogs().isEmpty());
}

void TestLiveSession::keychainPromptDuringLogin_data()
{
    QTest::addColumn<bool>("focusFirst"); // the window is back before the store answers
    QTest::newRow("the store answers, then the window is focused again") << false;
    QTest::newRow("the window is focused again, then the store answers") << true;
}

// The desktop asks about its keychain while the login is remembered: the
// prompt takes the focus, and the window gets it back only after the store
// has answered. The login must not end on the title for that.
void TestLiveSession::keychainPromptDuringLogin()
{
    QFETCH(bool, focusFirst);
    test::AppTestEnvironment world;
    world.server.answer("POST", "/api/v1/auth/login",
                        test::ScriptedAnswer::json(200, json::serialize(test::AppTestEnvironment::sessionJson())));
    test::ControllerFixture controller(world);
    controller.settle(2'700ms);
    // Set only after start-up has settled, so that anything asked of the store before the login is
    // still answered.
    world.secureStore->holdAnswers = true;

    controller.state->submitAccountAuth(u"alice_01"_s, QString(), u"pw"_s);
    // The blur must fall while the write is outstanding, so wait until the store has recorded the
    // call.
    QTRY_VERIFY(world.secureStore->calls.contains(u"write remembered_login_id"_s));
    Q_EMIT world.windowManager->blurred();
    if (focusFirst)
        Q_EMIT world.windowManager->focused();
    world.secureStore->releaseHeld();
    if (!focusFirst) {
        // The store has answered but the window is still blurred: the login has to stay on the
        // loading stage, busy, neither going on nor falling back to the title.
        controller.settle(500ms);
        QCOMPARE(controller.state->stage(), AppStage::loading);
        QVERIFY(controller.state->isBusy());
        Q_EMIT world.windowManager->focused();
    }
    QTRY_COMPARE(controller.state->stage(), AppStage::characterSelect);
    QVERIFY(!controller.state->isBusy());
    QVERIFY(!controller.state->pageError());
    QCOMPARE(world.secureStore->values.value(u"remembered_login_id"_s), u"alice_01"_s);
    QTRY_COMPARE(world.game.webSockets().clientLogs().size(), 1);
}

// The loss action is a function fetched from a client, so it can still be called after that client
// was replaced. One world runs both cases: the first client's action after the second session
// began, then the second client's own.
void TestLiveSession::sessionLostLogsOutOnlyForTheHeldClient()
{
    test::AppTestEnvironment world;
    test::ControllerFixture controller(world);
    QVERIFY(controller.startSession());
    // The first connection must be logged before the second session starts, so that index 0 below
    // is the first client's and index 1 the second's.
    QTRY_COMPARE(world.game.webSockets().clientLogs().size(), 1);

    // A client that was replaced meanwhile: its late action does nothing.
    const std::function<void()> firstLost = controller.state->gameClient()->onSessionLost();
    QVERIFY(controller.startSession());
    // Borrowed from the state to show that the late action leaves the same client in place. It is
    // not used after the logout, when the state has let go of it.
    GameClient* second = controller.state->gameClient();
    // Checked before the late action runs, so it is the replacement that closed the first
    // connection, not the action.
    QVERIFY(serverSeesClosed(world, 0));
    firstLost();
    QCOMPARE(controller.state->stage(), AppStage::characterSelect);
    QCOMPARE(controller.state->gameClient(), second);

    // The held client's action: back to the title, with no server call.
    const qsizetype requests = world.server.requests().size();
    // The first parentheses fetch the action, the second run it.
    second->onSessionLost()();
    QCOMPARE(controller.state->stage(), AppStage::title);
    QVERIFY(!controller.state->gameClient());
    QVERIFY(!controller.state->pageError());
    QVERIFY(controller.state->characterLocationNames().isEmpty());
    QVERIFY(serverSeesClosed(world, 1));
    // Compared after the wait for the close, which gives a request sent along with the logout time
    // to show up.
    QCOMPARE(world.server.requests().size(), requests);
}

void TestLiveSession::gameMusicSituation()
{
    test::GameSessionFixture fixture;
    std::unique_ptr<GameClient> client = fixture.makeClient();
    // Without a client there is no battle to match the id against, so a presented id alone does
    // not count as a presented battle.
    const GameBgmSituation quiet = gameBgmSituation(nullptr, u"battle-1"_s);
    QVERIFY(!quiet.activityType && !quiet.locationId && !quiet.isBattlePresented);

    LocationModel location;
    location.id = u"loc-9"_s;
    location.regionId = u"magia-region"_s;
    test::GameClientProbe::location(*client) = location;
    SubLocationModel arena;
    arena.activityType = u"battle"_s;
    test::GameClientProbe::subLocation(*client) = arena;
    BattleModel battle;
    battle.battleId = u"battle-1"_s;
    battle.enemyIsBoss = true;
    battle.enemyRarity = u"Rare"_s;
    test::GameClientProbe::battle(*client) = battle;

    // The presented id comes from outside the client and must equal the battle's battleId:
    // "battle-1" matches here, while "battle-0" and no id further down do not.
    GameBgmSituation shown = gameBgmSituation(client.get(), u"battle-1"_s);
    QCOMPARE(shown.activityType, std::optional<QString>(u"battle"_s));
    QVERIFY(shown.enemyIsBoss);
    // Left unset on the battle above, so being a boss must not make an enemy huge.
    QVERIFY(!shown.enemyIsHuge);
    QCOMPARE(shown.enemyRarity, std::optional<QString>(u"Rare"_s));
    QVERIFY(shown.isBattlePresented);
    QCOMPARE(shown.locationId, std::optional<QString>(u"loc-9"_s));
    QCOMPARE(shown.regionId, std::optional<QString>(u"magia-region"_s));
    // Another battle's presentation, or none, is not this battle's.
    QVERIFY(!gameBgmSituation(client.get(), u"battle-0"_s).isBattlePresented);
    QVERIFY(!gameBgmSituation(client.get(), std::nullopt).isBattlePresented);
}

void TestLiveSession::battlePresentationAndVolumes()
{
    test::AppTestEnvironment world;
    test::ControllerFixture controller(world);
    OstrellVelmoraAppState& state = *controller.state;

    // A new id shows at once, but clearing it takes effect later: presentedBattleId() keeps the
    // last id until the loop has run on.
    state.onBattlePresentationChanged(u"battle-1"_s);
    QCOMPARE(state.presentedBattleId(), std::optional<QString>(u"battle-1"_s));
    // One presentation ends and the next starts within the frame: the
    // battle is never taken for over in between.
    state.onBattlePresentationChanged(std::nullopt);
    state.onBattlePresentationChanged(u"battle-2"_s);
    // Gives the earlier clearing time to take effect, to show that it does not wipe the newer id.
    controller.settle(20ms);
    QCOMPARE(state.presentedBattleId(), std::optional<QString>(u"battle-2"_s));
    state.onBattlePresentationChanged(std::nullopt);
    QCOMPARE(state.presentedBattleId(), std::optional<QString>(u"battle-2"_s));
    controller.settle(20ms);
    QVERIFY(!state.presentedBattleId());

    // Unusable volumes are corrected before they are stored: 2.5 becomes 1.0, and NaN, which has
    // no nearest limit, becomes 0.5.
    state.saveBackgroundMusicVolume(2.5);
    state.saveBattleSoundEffectsVolume(std::nan(""));
    QTRY_COMPARE(world.preferences->getDouble(u"background_music_volume"_s), std::optional<double>(1.0));
    QTRY_COMPARE(world.preferences->getDouble(u"battle_sound_effects_volume"_s), std::optional<double>(0.5));
    // A store that cannot keep it still leaves the volume applied.
    world.preferences->failWrites = true;
    state.saveBackgroundMusicVolume(0.25);
    QTRY_COMPARE(state.backgroundMusicController().volume(), 0.25);
    // The failing write gets its turn before the store is read. The stored value is still the 1.0
    // of the first save, while the controller is at 0.25.
    controller.settle();
    QCOMPARE(world.preferences->getDouble(u"background_music_volume"_s), std::optional<double>(1.0));
}

void TestLiveSession::geometry_data()
{
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QPointF>("position");
    QTest::addColumn<QVariant>("channelAnswer"); // a failure answer when invalid
    QTest::addColumn<QVariantList>("saved");     // x and y, or width and height

    const QVariantList none;
    QTest::newRow("move") << u"moved"_s << QPointF(-310.5, 42) << QVariant() << QVariantList{-310.5, 42.0};
    // One coordinate that is not a number discards both; the usable 42 is not saved on its own.
    QTest::newRow("move to nowhere") << u"moved"_s << QPointF(std::nan(""), 42) << QVariant() << none;
    // The size comes from the channel's answer, so the position is left at its default in the
    // resize rows.
    QTest::newRow("resize") << u"resized"_s << QPointF() << QVariant(QVariantList{1600.0, 900.0})
                            << QVariantList{1600.0, 900.0};
    QTest::newRow("resize, runner refuses") << u"resized"_s << QPointF() << QVariant() << none;
    // Unlike the refusal, this call succeeds, but a string is not the pair of numbers needed, so
    // nothing is saved.
    QTest::newRow("resize, junk answer") << u"resized"_s << QPointF() << QVariant(u"1600x900"_s) << none;
}

void TestLiveSession::geometry()
{
    QFETCH(QString, notice);
    QFETCH(QPointF, position);
    QFETCH(QVariant, channelAnswer);
    QFETCH(QVariantList, saved);
    test::AppTestEnvironment world;
    world.windowManager->currentPosition = position;
    // Answers every call alike, whatever is asked. An invalid variant in the row stands for a
    // refusal and is thrown as an exception, the way an error answer arrives.
    world.channel.answer = [channelAnswer](const QString&, const QVariant&) -> QVariant {
        if (!channelAnswer.isValid())
            throw WindowChannelException(WindowChannelException::Kind::errorAnswer, u"client_area_error"_s,
                                         u"The window client area could not be read or resized."_s);
        return channelAnswer;
    };
    test::ControllerFixture controller(world);
    if (notice == u"moved"_s)
        Q_EMIT world.windowManager->moved();
    else
        Q_EMIT world.windowManager->resized();
    controller.settle();

    const QStringList keys = notice == u"moved"_s
                                 ? QStringList{u"desktop_window_position_x"_s, u"desktop_window_position_y"_s}
                                 : QStringList{u"desktop_window_client_area_width"_s,
                                               u"desktop_window_client_area_height"_s};
    if (saved.isEmpty()) {
        // The whole store must be empty, not just the two keys, so a stray value under any other
        // key fails too.
        QVERIFY(world.preferences->values.isEmpty());
        return;
    }
    QCOMPARE(world.preferences->getDouble(keys.at(0)), std::optional<double>(saved.at(0).toDouble()));
    QCOMPARE(world.preferences->getDouble(keys.at(1)), std::optional<double>(saved.at(1).toDouble()));
}

// The close saves where the window stands and ends the session before the
// window goes, in the same turn of the loop: a second close finds nothing
// left to do, and nothing of the game runs afterwards.
void TestLiveSession::closingSavesAndEndsTheSessionAtOnce()
{
    test::AppTestEnvironment world;
    // Declared before the controller and so destroyed after it; the world is given only a plain
    // pointer.
    QWidget window;
    world.window = &window;
    world.windowManager->currentPosition = QPointF(64, 48);
    test::ControllerFixture controller(world);
    window.show();
    QVERIFY(controller.startSession());
    // Taken before the close, so the final comparison covers requests made by the closing itself
    // as well as later ones.
    const int requestsBefore = int(world.server.requests().size());

    QVERIFY(window.close());
    QVERIFY(!window.isVisible());
    // Read straight after close() with no settling, so a save put off to a later turn of the loop
    // would fail here.
    QCOMPARE(world.preferences->getDouble(u"desktop_window_position_x"_s), std::optional<double>(64));
    QCOMPARE(world.preferences->getDouble(u"desktop_window_position_y"_s), std::optional<double>(48));
    QVERIFY(!controller.state->gameClient());
    QVERIFY(!controller.state->isMounted());
    // Only the server's side is waited for, as it learns of the close over the socket.
    QVERIFY(serverSeesClosed(world, 0));

    // A second close, and the time the session's timers would have taken:
    // nothing is asked of the server and no connection is made.
    window.show();
    QVERIFY(window.close());
    controller.settle(std::chrono::seconds(70));
    QCOMPARE(int(world.server.requests().size()), requestsBefore);
    // A closed connection stays in the log, so this 1 is the session's own and a reconnect would
    // make it 2.
    QCOMPARE(world.game.webSockets().clientLogs().size(), 1);
}

// The class with Q_OBJECT is defined in this .cpp, so its generated moc code has to be included
// after it.
QTEST_MAIN(TestLiveSession)
#include "tst_live_session.moc"
