/*
 * Runs the application state against a scripted server and a substitute secure store, and checks
 * which stage, game client and stored login each action on the character selection leaves behind.
 * A test builds an Account, which scripts the login and catalogue answers, adds the answer its own
 * action needs, and then logs in. After that it calls one method of the state, waits until the
 * state is no longer busy, and compares stage, session, request counts and stored values. The
 * answer for an action has to be scripted before the action is called.
 */
#include "app/character_select_page.h"
#include "app/ostrell_velmora_app_state.h"
#include "app_test_environment.h"
#include "core/json/json.h"
#include "features/game/application/game_client.h"
#include "features/home/presentation/home_page.h"
#include "support/await_result.h"

#include <QTest>

using namespace ov;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

const QByteArray kLoginPath = "/api/v1/auth/login";
const QByteArray kOptionsPath = "/api/v1/character-options";
const QByteArray kAccountPath = "/api/v1/auth/account";

const QString kAliceEmail = u"alice@example.com"_s;

// Writes the session that the login, select and delete answers carry. Each id becomes a list
// entry, and the entry equal to `selected` is also copied in as the live character. With no ids
// and an empty `selected`, as after deleting the last character, the loop does nothing and the
// session stays as sessionJson made it.
QByteArray sessionWith(const QStringList& ids, const QString& selected,
                       const std::optional<QString>& email = kAliceEmail)
{
    Json session = test::AppTestEnvironment::sessionJson(std::nullopt, u"alice_01"_s, email);
    for (const QString& id : ids) {
        Json character = test::GameSessionFixture::characterJson(id);
        character["gold"] = id == u"char-1"_s ? 1200 : 34;
        session["characters"].push_back(character);
        if (id == selected)
            session["character"] = character;
    }
    return json::serialize(session);
}

// Logged in through the login call with `ids` listed and the first one
// live, on the character selection.
struct Account {
    // `ids` must not be empty, since first() needs an element.
    explicit Account(const QStringList& ids, const std::optional<QString>& email = kAliceEmail)
    {
        world.server.answer("POST", kLoginPath,
                            test::ScriptedAnswer::json(200, sessionWith(ids, ids.first(), email)));
        world.server.answer("GET", kOptionsPath, test::ScriptedAnswer::json(200, "{}"));
        // The store is filled before the fixture is built, so anything read from it at start-up
        // already finds the id.
        world.secureStore->values = {{u"remembered_login_id"_s, u"alice_01"_s}};
        const QUrl manifest = world.serveAssets({{u"images/a.png"_s, QByteArray(1200, 'a')}});
        controller = std::make_unique<test::ControllerFixture>(world, manifest);
        controller->frame->show();
    }

    bool logIn()
    {
        // Login starts from the title, so a title that is never reached ends the attempt here. The
        // wait then asks for both the stage and an idle state, because either one alone could hold
        // while the login is still being finished.
        if (!controller->reachReadyTitle())
            return false;
        state().submitAccountAuth(u"alice_01"_s, QString(), u"pw"_s);
        return ov::test::waitFor([this] { return state().stage() == AppStage::characterSelect && !state().isBusy(); },
                               10'000);
    }
    OstrellVelmoraAppState& state() const { return *controller->state; }
    // Waits for idle only and says nothing about the outcome, so tests compare the stage
    // themselves afterwards.
    bool settled() const
    {
        return ov::test::waitFor([this] { return !state().isBusy(); }, 10'000);
    }

    // Declared before the controller because the controller is built on it: members are destroyed
    // in reverse order, so the controller goes first.
    test::AppTestEnvironment world;
    std::unique_ptr<test::ControllerFixture> controller;
};

// What the player does while the catalogue of a further character is on its
// way.
enum class WhileFetching { nothing, logOut, startTheLiveCharacter };

// Makes the argument for selectCharacter and deleteCharacter from the id alone, without reading
// the session's list.
CharacterModel listed(const QString& id)
{
    return test::GameSessionFixture::character(id);
}

} // namespace

// Both enums are used as QTest data columns, which store values as metatypes. The macro has to
// stand outside the namespaces.
Q_DECLARE_METATYPE(ov::AppStage)
Q_DECLARE_METATYPE(WhileFetching)

class TestCharacterSelectFlow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void choosingEntersTheGame_data();
    void choosingEntersTheGame();
    void deletingACharacter_data();
    void deletingACharacter();
    void deletingTheAccount_data();
    void deletingTheAccount();
    void furtherCreationAppliesOnlyWhereAsked_data();
    void furtherCreationAppliesOnlyWhereAsked();
    void passwordChangeRewritesTheRememberedLogin();
    void emailChangeKeepsTheRememberedLoginInStep_data();
    void emailChangeKeepsTheRememberedLoginInStep();
};

void TestCharacterSelectFlow::choosingEntersTheGame_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("selectStatus"); // of the server's select call
    QTest::addColumn<AppStage>("stage");
    // Status 0 means that no select call is expected: char-1 is already live after the login, so
    // the game can start without asking the server.
    QTest::newRow("the live character") << u"char-1"_s << 0 << AppStage::game;
    QTest::newRow("another character") << u"char-2"_s << 200 << AppStage::game;
    QTest::newRow("another, refused") << u"char-2"_s << 409 << AppStage::characterSelect;
}

void TestCharacterSelectFlow::choosingEntersTheGame()
{
    QFETCH(QString, chosen);
    QFETCH(int, selectStatus);
    QFETCH(AppStage, stage);
    Account account({u"char-1"_s, u"char-2"_s});
    const QByteArray selectPath = "/api/v1/characters/" + chosen.toUtf8() + "/select";
    // In the row with status 0 the second branch is scripted too, but the request count below
    // proves that it is not fetched.
    account.world.server.answer(
        "POST", selectPath,
        selectStatus == 200
            ? test::ScriptedAnswer::json(200, sessionWith({u"char-1"_s, u"char-2"_s}, chosen))
            : test::ScriptedAnswer::json(selectStatus, R"({"message":"選択できませんでした"})"));
    QVERIFY(account.logIn());
    // Kept to tell a replaced client from a kept one: only a select answered with 200 may change
    // the pointer.
    GameClient* before = account.state().gameClient();

    account.state().selectCharacter(listed(chosen));
    QVERIFY(account.settled());
    QTRY_COMPARE(account.state().stage(), stage);
    QCOMPARE(account.world.requestCount(selectPath), selectStatus == 0 ? 0 : 1);
    QVERIFY(account.state().gameClient());
    // After the 409 for char-2 the client still plays char-1, so a refusal leaves the running
    // session alone.
    QCOMPARE(account.state().gameClient()->character()->id, selectStatus == 200 ? chosen : u"char-1"_s);
    QCOMPARE(account.state().gameClient() == before, selectStatus != 200);
    if (stage == AppStage::game) {
        auto* home = qobject_cast<HomePage*>(account.controller->page());
        QVERIFY(home);
        QCOMPARE(home->fields().client, account.state().gameClient());
        QCOMPARE(home->fields().loginId, u"alice_01"_s);
        // Back to the selection from the game keeps the running session.
        account.state().openCharacterSelect();
        QCOMPARE(account.state().stage(), AppStage::characterSelect);
        // Session and client must name the same character. After choosing char-2 both say char-2,
        // although the login had char-1 live.
        QCOMPARE(account.state().accountSession()->character->id, account.state().gameClient()->character()->id);
    } else {
        QCOMPARE(account.state().pageError(), std::optional<QString>(u"選択できませんでした"_s));
    }
}

void TestCharacterSelectFlow::deletingACharacter_data()
{
    QTest::addColumn<QStringList>("left"); // the characters after the deletion
    QTest::addColumn<AppStage>("stage");
    QTest::newRow("one of several") << QStringList{u"char-2"_s} << AppStage::characterSelect;
    QTest::newRow("the last one") << QStringList() << AppStage::characterCreate;
}

// Deletes char-1, the live character, so the running client cannot stay. What follows depends on
// the session in the answer: with char-2 left a client for it takes over, with nobody left there
// is no client and the first character has to be created.
void TestCharacterSelectFlow::deletingACharacter()
{
    QFETCH(QStringList, left);
    QFETCH(AppStage, stage);
    Account account({u"char-1"_s, u"char-2"_s});
    account.world.server.answer(
        "DELETE", "/api/v1/characters/char-1",
        test::ScriptedAnswer::json(200, sessionWith(left, left.isEmpty() ? QString() : left.first())));
    QVERIFY(account.logIn());
    GameClient* before = account.state().gameClient();
    // Counted here so that only requests caused by the deletion are compared, whatever the
    // start-up and login asked for.
    const int optionsBefore = account.world.requestCount(kOptionsPath);

    account.state().deleteCharacter(listed(u"char-1"_s));
    QVERIFY(account.settled());
    QTRY_COMPARE(account.state().stage(), stage);
    QVERIFY(account.state().gameClient() != before);
    if (left.isEmpty()) {
        QVERIFY(!account.state().gameClient());
        // Creating a character when none is left is not the additional creation that a player
        // opens from the selection.
        QVERIFY(!account.state().isAdditionalCharacterCreation());
        QCOMPARE(account.world.requestCount(kOptionsPath), optionsBefore + 1);
    } else {
        QCOMPARE(account.state().gameClient()->character()->id, left.first());
    }
}

void TestCharacterSelectFlow::deletingTheAccount_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("failingKey");
    QTest::newRow("deleted") << 204 << QString();
    // One key that resists removal must neither stop the account deletion nor keep the other keys
    // from being removed.
    QTest::newRow("deleted, one key cannot be removed") << 204 << u"remembered_login_email"_s;
    QTest::newRow("refused") << 409 << QString();
}

void TestCharacterSelectFlow::deletingTheAccount()
{
    QFETCH(int, status);
    QFETCH(QString, failingKey);
    Account account({u"char-1"_s, u"char-2"_s});
    account.world.server.answer("DELETE", kAccountPath,
                                status == 204 ? test::ScriptedAnswer::json(204, "")
                                              : test::ScriptedAnswer::json(status, R"({"message":"削除できません"})"));
    QVERIFY(account.logIn());
    // Set after the login, so the login's own use of the store is not affected.
    if (!failingKey.isEmpty())
        account.world.secureStore->failingKeys.insert(failingKey);

    account.state().deleteAccount();
    QVERIFY(account.settled());
    QCOMPARE(account.world.requestCount(kAccountPath), 1);
    // A refusal keeps the player on the selection with the session intact and shows the server's
    // message; the checks for a deleted account do not apply.
    if (status != 204) {
        QCOMPARE(account.state().stage(), AppStage::characterSelect);
        QCOMPARE(account.state().pageError(), std::optional<QString>(u"削除できません"_s));
        QVERIFY(account.state().accountSession());
        return;
    }
    QTRY_COMPARE(account.state().stage(), AppStage::title);
    QVERIFY(!account.state().gameClient());
    QVERIFY(!account.state().accountSession());
    // The constructor stored only the login id, so a remaining e-mail key was written by the
    // login. It is the one key allowed to survive, and only in the row where its removal fails.
    QStringList kept = account.world.secureStore->values.keys();
    QCOMPARE(kept, failingKey.isEmpty() ? QStringList() : QStringList{failingKey});
}

void TestCharacterSelectFlow::furtherCreationAppliesOnlyWhereAsked_data()
{
    QTest::addColumn<WhileFetching>("meanwhile");
    QTest::addColumn<AppStage>("stage"); // once the catalogue has come
    QTest::newRow("the normal path") << WhileFetching::nothing << AppStage::characterCreate;
    QTest::newRow("log out during the fetch") << WhileFetching::logOut << AppStage::title;
    QTest::newRow("start during the fetch") << WhileFetching::startTheLiveCharacter << AppStage::game;
}

// The catalogue answer may open the creation page only if the player is still waiting for it on
// the selection. Logging out or starting the game meanwhile must win over the late answer.
void TestCharacterSelectFlow::furtherCreationAppliesOnlyWhereAsked()
{
    QFETCH(WhileFetching, meanwhile);
    QFETCH(AppStage, stage);
    Account account({u"char-1"_s});
    QVERIFY(account.logIn());
    // A slow server: the catalogue comes 2 s after the press.
    test::ScriptedAnswer slow = test::ScriptedAnswer::json(200, "{}");
    // Replaces the quick answer from the constructor, and only after the login, so the login
    // itself is not slowed down.
    slow.delay = 2'000ms;
    account.world.server.answer("GET", kOptionsPath, slow);
    const int before = account.world.requestCount(kOptionsPath);
    GameClient* live = account.state().gameClient();

    // Pressed twice on purpose: the second press falls into the running fetch and must not send
    // another request, so the count rises by one only.
    account.state().openAdditionalCharacterCreation();
    account.state().openAdditionalCharacterCreation();
    QTRY_COMPARE(account.world.requestCount(kOptionsPath), before + 1);
    QCOMPARE(account.state().stage(), AppStage::characterSelect);
    switch (meanwhile) {
    case WhileFetching::nothing:
        break;
    case WhileFetching::logOut:
        account.state().logout();
        break;
    case WhileFetching::startTheLiveCharacter:
        account.state().selectCharacter(listed(u"char-1"_s));
        break;
    }
    // Longer than the delay of 2000 ms, so the answer has had time to come before the stage is
    // judged.
    account.controller->settle(2'100ms);
    QTRY_VERIFY(!account.state().additionalCreationFetching());

    QCOMPARE(account.state().stage(), stage);
    QCOMPARE(account.world.requestCount(kOptionsPath), before + 1);
    QCOMPARE(account.state().isAdditionalCharacterCreation(), stage == AppStage::characterCreate);
    QVERIFY(!account.state().pageError());
    if (meanwhile == WhileFetching::startTheLiveCharacter) {
        auto* home = qobject_cast<HomePage*>(account.controller->page());
        QVERIFY(home);
        // Starting the live character during the fetch keeps the very client that was running
        // before.
        QCOMPARE(home->fields().client, live);
    }
    if (meanwhile == WhileFetching::logOut)
        QVERIFY(!account.state().gameClient());
}

void TestCharacterSelectFlow::passwordChangeRewritesTheRememberedLogin()
{
    Account account({u"char-1"_s});
    account.world.server.answer("POST", "/api/v1/auth/password/change", test::ScriptedAnswer::json(204, ""));
    QVERIFY(account.logIn());
    // Emptied after the login, so all that is found below was written by the password change,
    // including the id and the address.
    account.world.secureStore->values.clear();

    QVERIFY(test::awaitResult(account.state().changeAccountPassword(u"pw"_s, u"new-pw"_s)).hasValue());
    const QHash<QString, QString> remembered = {{u"remembered_login_id"_s, u"alice_01"_s},
                                                {u"remembered_login_password"_s, u"new-pw"_s},
                                                {u"remembered_login_email"_s, kAliceEmail}};
    // Compares the whole store, so a missing key and a surplus key both fail.
    QCOMPARE(account.world.secureStore->values, remembered);
}

void TestCharacterSelectFlow::emailChangeKeepsTheRememberedLoginInStep_data()
{
    QTest::addColumn<QString>("sessionEmail"); // empty: the session has none
    QTest::addColumn<QString>("rememberedEmail");
    QTest::addColumn<QString>("rememberedAfter");
    QTest::newRow("the remembered account") << kAliceEmail << kAliceEmail << u"new@example.com"_s;
    QTest::newRow("another account remembered") << kAliceEmail << u"bob@example.com"_s << u"bob@example.com"_s;
    QTest::newRow("a session without an address") << QString() << u"bob@example.com"_s << u"bob@example.com"_s;
}

// The remembered address follows the change only if it equals the session's old address. With
// alice remembered it becomes the new one; with bob remembered it stays, even when the session has
// no address to compare.
void TestCharacterSelectFlow::emailChangeKeepsTheRememberedLoginInStep()
{
    QFETCH(QString, sessionEmail);
    QFETCH(QString, rememberedEmail);
    QFETCH(QString, rememberedAfter);
    Account account({u"char-1"_s}, sessionEmail.isEmpty() ? std::nullopt : std::optional<QString>(sessionEmail));
    account.world.server.answer("POST", "/api/v1/auth/email/change/verify",
                                test::ScriptedAnswer::json(200, R"({"email":"new@example.com"})"));
    QVERIFY(account.logIn());
    // Written after the login so that it replaces whatever the login stored under this key.
    account.world.secureStore->values.insert(u"remembered_login_email"_s, rememberedEmail);

    const Result<QString> changed =
        test::awaitResult(account.state().completeAccountEmailAddressChange(u"verification-1"_s, u"123456"_s));
    QCOMPARE(changed.get(), u"new@example.com"_s);
    // The session takes the new address in every row, whether or not the remembered one changes.
    QCOMPARE(account.state().accountSession()->email, std::optional<QString>(u"new@example.com"_s));
    QCOMPARE(account.world.secureStore->values.value(u"remembered_login_email"_s), rememberedAfter);
}

// The moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestCharacterSelectFlow)
#include "tst_character_select_flow.moc"
