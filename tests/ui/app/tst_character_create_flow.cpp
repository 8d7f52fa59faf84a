/*
 * Runs the character creation wizard inside the full app frame against a scripted HTTP server,
 * from the login to the answer of the creation request. Each test builds an Account, which scripts
 * the login and option answers, adds the answers it needs itself, and calls openWizard() before it
 * touches the page. From there it acts either through the widgets (type, clickOutside, click) or
 * straight on the app state (submitCharacterCreation, logout), while settle() moves delayed
 * answers on. Results are read back from the page, the app state and the requests the server has
 * recorded.
 */
#include "app/app_frame.h"
#include "app/character_create_page.h"
#include "app/ostrell_velmora_app_state.h"
#include "app_test_environment.h"
#include "core/json/json.h"
#include "core/presentation/canvas_view.h"
#include "core/presentation/decorated_text_field.h"
#include "core/presentation/theme_button.h"
#include "features/game/application/game_client.h"

#include <QInputMethodEvent>
#include <QLabel>
#include <QTest>

using namespace ov;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

const QByteArray kLoginPath = "/api/v1/auth/login";
const QByteArray kOptionsPath = "/api/v1/character-options";
const QByteArray kNameCheckPath = "/api/v1/character-name-check";
const QByteArray kCharactersPath = "/api/v1/characters";

const QString kFailedText = u"名前を確認できませんでした。通信状態を確認してください"_s;

// Two genders and one starting location; no points to spend, so that a
// name and the built-in looks complete the wizard.
QByteArray optionsBody(int abilityPoints = 0)
{
    // No portraits, icons or colours are sent, which is why the image ids in choices() and the
    // colour expected by doubleCreateSendsOnce() are the client's own defaults.
    return json::serialize(Json{{"ability_points", abilityPoints},
                                {"genders", Json::array({Json{{"id", "male"}, {"name", "男性"}},
                                                         Json{{"id", "female"}, {"name", "女性"}}})},
                                {"starting_locations", Json::array({Json{{"id", "loc-1"}, {"name", "始まりの村"}}})}});
}

// `listed` fills just the "characters" array; the new character itself goes out as "character" in
// any case. The two may disagree: firstCharacterStartsItsSession() passes an empty list and still
// expects one character in the session.
QByteArray createdBody(const QString& id, const QStringList& listed)
{
    // Starts as an explicit array, because a default value would be written as null instead of []
    // when `listed` is empty.
    Json characters = Json::array();
    for (const QString& listedId : listed)
        characters.push_back(test::GameSessionFixture::characterJson(listedId));
    return json::serialize(Json{{"character", test::GameSessionFixture::characterJson(id)},
                                {"characters", characters},
                                {"start_location_id", "loc-1"}});
}

// A complete set of choices for submitCharacterCreation(), so that a test of the request need not
// click through the steps. The strength of 15 could not come from this wizard, whose pool is 0 by
// default; it is there to be recognised in the request body.
CharacterCreationData choices(const QString& name = u"アオイ"_s)
{
    CharacterCreationData data;
    data.name = name;
    data.gender = u"male"_s;
    data.characterImageId = u"male-starter-warrior"_s;
    data.iconImageId = u"male-starter-warrior"_s;
    data.iconBackgroundColor = u"#263238"_s;
    data.strength = 15;
    data.startLocationId = u"loc-1"_s;
    return data;
}

// A logged-in account on the wizard: without characters (a first one), or
// with "char-1" live and the wizard opened from the selection.
struct Account {
    // The server answers and the assets come first: the controller is built from the manifest URL
    // that serveAssets() returns.
    explicit Account(bool withCharacter, int abilityPoints = 0)
    {
        // With std::nullopt the login answer has no character, and the app then lands on the
        // wizard instead of the selection.
        Json session = test::AppTestEnvironment::sessionJson(
            withCharacter ? std::optional<Json>(test::GameSessionFixture::characterJson()) : std::nullopt);
        world.server.answer("POST", kLoginPath, test::ScriptedAnswer::json(200, json::serialize(session)));
        world.server.answer("GET", kOptionsPath, test::ScriptedAnswer::json(200, optionsBody(abilityPoints)));
        const QUrl manifest = world.serveAssets({{u"images/a.png"_s, QByteArray(1200, 'a')}});
        controller = std::make_unique<test::ControllerFixture>(world, manifest);
        controller->frame->show();
        controller->frame->activateWindow();
        // Kept instead of checked here: a QVERIFY would return from the constructor but not from
        // the test. openWizard() reports it as a failure.
        active = QTest::qWaitForWindowActive(controller->frame);
    }

    // Logs in and waits for the wizard page. It returns false at the first wait that runs out, so
    // callers wrap it in QVERIFY; the field and button lookups below may be used once it has
    // returned true.
    bool openWizard()
    {
        if (!active || !controller->reachReadyTitle())
            return false;
        state().submitAccountAuth(u"alice_01"_s, QString(), u"pw"_s);
        // The login lands on the wizard without a character, else on the
        // selection, from which the player asks for another one.
        if (!ov::test::waitFor(
                [this] {
                    const AppStage stage = state().stage();
                    // The busy flag is part of the condition, so that the next step does not start
                    // while the login is still being worked on.
                    return (stage == AppStage::characterCreate || stage == AppStage::characterSelect)
                           && !state().isBusy();
                },
                10'000))
            return false;
        // Opening the wizard from the selection is what makes it an additional creation, which
        // backAndLogout() checks with isAdditionalCharacterCreation().
        if (state().stage() == AppStage::characterSelect)
            state().openAdditionalCharacterCreation();
        // The stage alone is not enough: page() is null until the frame shows a
        // CharacterCreatePage, and the widget lookups go through that pointer.
        if (!ov::test::waitFor([this] { return state().stage() == AppStage::characterCreate && page(); }, 10'000))
            return false;
        // Tests take totalRequests() right after this as a baseline that must not move, so
        // whatever opening the page has started gets time to run first.
        controller->settle(500ms);
        return true;
    }

    OstrellVelmoraAppState& state() const { return *controller->state; }
    // Null while the frame shows another kind of page, for example after a logout. The lookups
    // that go through it must not be called then.
    CharacterCreatePage* page() const { return qobject_cast<CharacterCreatePage*>(controller->page()); }
    DecoratedTextField* nameField() const
    {
        return page()->findChild<DecoratedTextField*>(u"character-create-name-field"_s);
    }
    ThemeButton* button(const QString& key) const { return page()->findChild<ThemeButton*>(key); }
    bool continueEnabled() const { return button(u"character-create-continue-button"_s)->isEnabled(); }
    QString hint() const { return page()->findChild<QLabel*>(u"character-create-name-hint"_s)->text(); }
    // std::nullopt means that the field shows no error at all.
    std::optional<QString> error() const { return nameField()->decoration().errorText; }

    // Commits the text as an input method does, since no key produces katakana. The click focuses
    // the field first. The text goes in at the cursor, so a second call appends: "アオイ" and then
    // "ミ" give "アオイミ".
    void type(const QString& text) const
    {
        QTest::mouseClick(nameField()->lineEdit(), Qt::LeftButton);
        QInputMethodEvent committed;
        committed.setCommitString(text);
        QCoreApplication::sendEvent(nameField()->lineEdit(), &committed);
    }
    // A press on the panel's title, away from the field, as a player's.
    void clickOutside() const
    {
        // The page sits on a canvas inside a graphics view. The centre of the title is mapped to
        // the canvas and from there, as a scene point, to the viewport, so the press takes the
        // same way through the view as a real one. Leaving the field like this is what starts the
        // name check.
        CanvasView* view = controller->frame->canvasView();
        auto* title = page()->findChild<QLabel*>(u"character-create-title"_s);
        const QPoint onCanvas = title->mapTo(view->canvas(), title->rect().center());
        const QPoint onViewport = view->mapFromScene(QPointF(onCanvas));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, onViewport);
        QCoreApplication::processEvents();
    }
    void click(const QString& key) const { QTest::mouseClick(button(key), Qt::LeftButton); }
    // Lets the requests and virtual time run on by `by`.
    void settle(std::chrono::milliseconds by = 0ms) const { controller->settle(by); }
    // The wait is bounded at 10 s and its result handed back, so that a request that hangs fails
    // in the caller's QVERIFY.
    bool settled() const
    {
        return ov::test::waitFor([this] { return !state().isBusy(); }, 10'000);
    }
    int requests(const QByteArray& path) const { return world.requestCount(path); }
    int totalRequests() const { return int(world.server.requests().size()); }
    Json lastBody(const QByteArray& path) const { return world.lastBody(path); }

    // Declared before the controller, which is built on it: members are destroyed in reverse
    // order, so the controller goes first and the world outlives it.
    test::AppTestEnvironment world;
    std::unique_ptr<test::ControllerFixture> controller;
    bool active = false;
};

// How the server treats the name check in a row of nameCheck(). With `none` no request may go out
// at all; with `stalled` the request is taken but left without an answer, so the page has to end
// the check by itself.
enum class NameAnswer { none, accepted, refused, serverError, stalled };

} // namespace

// Lets QFETCH and addColumn carry the type. The macro specialises a Qt template and therefore has
// to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(NameAnswer)
Q_DECLARE_METATYPE(ov::AppStage)

class TestCharacterCreateFlow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void nameCheck_data();
    void nameCheck();
    void editWhileCheckingDropsTheAnswer();
    void backAndLogout_data();
    void backAndLogout();
    void furtherCharacterJoinsTheSelection();
    void sessionEndedDuringCreationStaysOnTitle();
    void firstCharacterStartsItsSession();
    void failedCreationKeepsTheWizard_data();
    void failedCreationKeepsTheWizard();
    void doubleCreateSendsOnce();
};

// `error` and `canContinue` describe the page once the check is over. An empty name blocks the
// button without an error, while hiragana is refused by the page itself. A 500 and a missing
// answer show the same text, because in both cases the name is neither allowed nor forbidden.
void TestCharacterCreateFlow::nameCheck_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<NameAnswer>("answer");
    QTest::addColumn<std::optional<QString>>("error");
    QTest::addColumn<bool>("canContinue");

    QTest::newRow("empty") << QString() << NameAnswer::none << std::optional<QString>() << false;
    QTest::newRow("hiragana") << u"あおい"_s << NameAnswer::none
                              << std::optional<QString>(u"使用できない文字が含まれています"_s) << false;
    QTest::newRow("accepted") << u"アオイ"_s << NameAnswer::accepted << std::optional<QString>() << true;
    QTest::newRow("refused") << u"アオイ"_s << NameAnswer::refused
                             << std::optional<QString>(u"この名前には使用できない語句が含まれています"_s) << false;
    QTest::newRow("server error") << u"アオイ"_s << NameAnswer::serverError << std::optional<QString>(kFailedText)
                                  << false;
    QTest::newRow("no answer in 5 s") << u"アオイ"_s << NameAnswer::stalled << std::optional<QString>(kFailedText)
                                      << false;
}

void TestCharacterCreateFlow::nameCheck()
{
    QFETCH(QString, typed);
    QFETCH(NameAnswer, answer);
    QFETCH(std::optional<QString>, error);
    QFETCH(bool, canContinue);
    Account account(false);
    test::ScriptedAnswer scripted = test::ScriptedAnswer::json(200, R"({"forbidden":false})");
    if (answer == NameAnswer::refused)
        scripted.body = R"({"forbidden":true})";
    if (answer == NameAnswer::serverError)
        scripted = test::ScriptedAnswer::json(500, R"({"message":"内部エラー"})");
    // The delay keeps the check open long enough to compare the hint, the button and the request
    // body before settle() lets the answer arrive.
    scripted.delay = 1s;
    scripted.stall = answer == NameAnswer::stalled;
    account.world.server.answer("POST", kNameCheckPath, scripted);
    QVERIFY(account.openWizard());
    const int before = account.totalRequests();

    account.type(typed);
    account.clickOutside();
    if (answer == NameAnswer::none) {
        account.settle(100ms);
        // The total is compared and not just the name check path, so that no other request passes
        // unnoticed either.
        QCOMPARE(account.totalRequests(), before);
    } else {
        QTRY_COMPARE(account.requests(kNameCheckPath), 1);
        QCOMPARE(account.hint(), u"名前を確認しています"_s);
        QVERIFY(!account.continueEnabled());
        // The serialised body is compared as a whole, so an additional key would fail as well as a
        // wrong name.
        QCOMPARE(json::serialize(account.lastBody(kNameCheckPath)), QByteArray(R"({"name":"アオイ"})"));
        // The real answers arrive after their delay of 1 s. The stalled one does not come, so 5 s
        // have to pass until the page gives up and shows the failure text.
        account.settle(answer == NameAnswer::stalled ? 5'000ms : 1'000ms);
        QTRY_VERIFY(!account.page()->isCheckingName());
    }
    QCOMPARE(account.error(), error);
    QCOMPARE(account.continueEnabled(), canContinue);
}

// An edit makes a running check worthless. The first answer would refuse "アオイ", but by then the
// field says "アオイミ", which needs a check of its own and passes it.
void TestCharacterCreateFlow::editWhileCheckingDropsTheAnswer()
{
    Account account(false);
    test::ScriptedAnswer slow = test::ScriptedAnswer::json(200, R"({"forbidden":true})");
    slow.delay = 2s;
    account.world.server.answer("POST", kNameCheckPath, slow);
    QVERIFY(account.openWizard());
    account.type(u"アオイ"_s);
    account.clickOutside();
    QTRY_COMPARE(account.requests(kNameCheckPath), 1);

    account.type(u"ミ"_s);
    QVERIFY(account.hint() != u"名前を確認しています"_s);
    // The late answer's drop itself is shown with answers in the test's
    // hands, where its arrival is certain; here the field only moves on.
    account.settle(2'100ms);
    // The refusal was due after 2 s. At 2.1 s the edited name must still be free of an error.
    QCOMPARE(account.error(), std::nullopt);
    QVERIFY(!account.page()->isCheckingName());

    // Takes the place of the refusing answer for this path, and has to do so before the field is
    // left again, which sends the second request.
    account.world.server.answer("POST", kNameCheckPath, test::ScriptedAnswer::json(200, R"({"forbidden":false})"));
    account.clickOutside();
    QTRY_COMPARE(account.requests(kNameCheckPath), 2);
    QTRY_VERIFY(account.continueEnabled());
    // The accepted answer is tied to the whole text that was asked about, not to the character
    // added last.
    QCOMPARE(account.page()->checkedName(), u"アオイミ"_s);
}

// Back and logout differ just for an account with a live session: back returns to its selection,
// while the other three rows end on the title.
void TestCharacterCreateFlow::backAndLogout_data()
{
    QTest::addColumn<bool>("withCharacter");
    QTest::addColumn<QString>("key");
    QTest::addColumn<AppStage>("stage");
    QTest::newRow("back, live session") << true << u"character-create-back-button"_s << AppStage::characterSelect;
    QTest::newRow("back, first character") << false << u"character-create-back-button"_s << AppStage::title;
    QTest::newRow("logout, live session") << true << u"character-create-logout"_s << AppStage::title;
    QTest::newRow("logout, first character") << false << u"character-create-logout"_s << AppStage::title;
}

void TestCharacterCreateFlow::backAndLogout()
{
    QFETCH(bool, withCharacter);
    QFETCH(QString, key);
    QFETCH(AppStage, stage);
    Account account(withCharacter);
    QVERIFY(account.openWizard());
    QCOMPARE(account.state().isAdditionalCharacterCreation(), withCharacter);
    // Kept to compare the pointer later: going back must leave this very client in place instead
    // of building a new one. It is null in the rows without a character.
    GameClient* live = account.state().gameClient();
    const int before = account.totalRequests();

    account.click(key);
    // Compared straight after the click, so the stage has to change without waiting for the
    // server. The settle() that follows is there to show that no request comes afterwards.
    QCOMPARE(account.state().stage(), stage);
    account.settle(100ms);
    QCOMPARE(account.totalRequests(), before);
    if (stage == AppStage::characterSelect) {
        QVERIFY(live);
        QCOMPARE(account.state().gameClient(), live);
    } else {
        QVERIFY(!account.state().gameClient());
    }
}

// A further character must not disturb the running session. The client, its character "char-1" and
// its socket stay as they were, and the account's list grows to two.
void TestCharacterCreateFlow::furtherCharacterJoinsTheSelection()
{
    Account account(true);
    account.world.server.answer("POST", kCharactersPath,
                                test::ScriptedAnswer::json(201, createdBody(u"char-2"_s, {u"char-1"_s, u"char-2"_s})));
    QVERIFY(account.openWizard());
    GameClient* live = account.state().gameClient();
    QVERIFY(live);
    // A baseline from before the creation: a second connection opened for the new character would
    // raise it.
    const int sockets = account.world.game.webSockets().clientCount();

    account.state().submitCharacterCreation(choices());
    // Busy has to be set within the call itself, before an answer can have arrived.
    QVERIFY(account.state().isBusy());
    QVERIFY(account.settled());
    QCOMPARE(account.state().stage(), AppStage::characterSelect);
    QCOMPARE(account.state().gameClient(), live);
    QCOMPARE(live->character()->id, u"char-1"_s);
    QVERIFY(test::GameClientProbe::holdsSocket(*live));
    QCOMPARE(account.world.game.webSockets().clientCount(), sockets);
    QCOMPARE(account.state().accountSession()->characters.size(), 2);
    QCOMPARE(account.state().accountSession()->characters.at(1).id, u"char-2"_s);
    // The new character is appended to the list but not switched to: `character` still names the
    // one that is live.
    QCOMPARE(account.state().accountSession()->character->id, u"char-1"_s);
    QVERIFY(!account.state().isAdditionalCharacterCreation());
    // The values must reach the server under its own key names, and strength as a number.
    const Json body = account.lastBody(kCharactersPath);
    QCOMPARE(QString::fromStdString(body["name"].get<std::string>()), u"アオイ"_s);
    QCOMPARE(body["strength"].get<int>(), 15);
    QCOMPARE(QString::fromStdString(body["start_location_id"].get<std::string>()), u"loc-1"_s);
}

// The answer to a creation arrives after the logout. It may still update the account's list, but
// it must not move the stage.
void TestCharacterCreateFlow::sessionEndedDuringCreationStaysOnTitle()
{
    Account account(true);
    test::ScriptedAnswer slow =
        test::ScriptedAnswer::json(201, createdBody(u"char-2"_s, {u"char-1"_s, u"char-2"_s}));
    slow.delay = 1s;
    account.world.server.answer("POST", kCharactersPath, slow);
    QVERIFY(account.openWizard());

    account.state().submitCharacterCreation(choices());
    // Waits until the server holds the request, so that the logout falls into the 1 s before its
    // answer.
    QTRY_COMPARE(account.requests(kCharactersPath), 1);
    // The session is lost while the server creates the character.
    account.state().logout();
    account.settle(1'000ms);
    QVERIFY(account.settled());
    // No selection without a live character: the title stays.
    QCOMPARE(account.state().stage(), AppStage::title);
    // The character was created all the same, so the list holds both. The account session is still
    // there after logout(), which ends the live client and returns to the title.
    QCOMPARE(account.state().accountSession()->characters.size(), 2);
}

void TestCharacterCreateFlow::firstCharacterStartsItsSession()
{
    Account account(false);
    // The server lists only the new character as "character".
    account.world.server.answer("POST", kCharactersPath,
                                test::ScriptedAnswer::json(201, createdBody(u"char-1"_s, {})));
    QVERIFY(account.openWizard());
    // There is no client before the first character; the creation is what brings it up, already
    // carrying "char-1".
    QVERIFY(!account.state().gameClient());

    account.state().submitCharacterCreation(choices());
    QVERIFY(account.settled());
    // Polled, so the stage may still follow after the busy flag has been cleared.
    QTRY_COMPARE(account.state().stage(), AppStage::characterSelect);
    QVERIFY(account.state().gameClient());
    QCOMPARE(account.state().gameClient()->character()->id, u"char-1"_s);
    // The answer listed no characters, yet the session ends with one: the new character is added
    // when the list lacks it.
    QCOMPARE(account.state().accountSession()->characters.size(), 1);
    QCOMPARE(account.state().accountSession()->character->id, u"char-1"_s);
}

// Creation fails either by status or by content. For the 409 the toast repeats the server's
// message; for the 201 without "character" the client supplies its own text.
void TestCharacterCreateFlow::failedCreationKeepsTheWizard_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("toast");
    QTest::newRow("refused") << 409 << QByteArray(R"({"message":"この名前は使われています"})")
                             << u"この名前は使われています"_s;
    // An answer without the new character is no creation.
    QTest::newRow("unreadable answer") << 201 << QByteArray(R"({"characters":[]})")
                                       << u"サーバー応答の形式が不正です"_s;
}

// The wizard is first taken to its second step. A page rebuilt after the failure would then give
// itself away by another pointer, by standing on the identity step or by an empty name.
void TestCharacterCreateFlow::failedCreationKeepsTheWizard()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, toast);
    Account account(false);
    account.world.server.answer("POST", kNameCheckPath, test::ScriptedAnswer::json(200, R"({"forbidden":false})"));
    account.world.server.answer("POST", kCharactersPath, test::ScriptedAnswer::json(status, body));
    QVERIFY(account.openWizard());
    account.type(u"アオイ"_s);
    account.clickOutside();
    QTRY_VERIFY(account.continueEnabled());
    account.click(u"character-create-continue-button"_s);
    CharacterCreatePage* page = account.page();
    QCOMPARE(page->step(), CharacterCreationStep::appearance);

    account.state().submitCharacterCreation(choices());
    QVERIFY(account.settled());
    QCOMPARE(account.state().stage(), AppStage::characterCreate);
    QCOMPARE(account.state().appErrorToastMessage(), std::optional<QString>(toast));
    QCOMPARE(account.page(), page);
    QCOMPARE(page->step(), CharacterCreationStep::appearance);
    QCOMPARE(page->nameText(), u"アオイ"_s);
    QVERIFY(account.continueEnabled());
    // The toast goes away by itself; after 6 s it must be gone without the player closing it.
    account.settle(6'000ms);
    QCOMPARE(account.state().appErrorToastMessage(), std::nullopt);
}

// Goes through the whole wizard with the continue button. With a pool of 0 no points have to be
// spent, so accepting the name is enough to reach the last step with the button enabled.
void TestCharacterCreateFlow::doubleCreateSendsOnce()
{
    Account account(false);
    account.world.server.answer("POST", kNameCheckPath, test::ScriptedAnswer::json(200, R"({"forbidden":false})"));
    test::ScriptedAnswer slow = test::ScriptedAnswer::json(409, R"({"message":"作成できません"})");
    slow.delay = 1s;
    account.world.server.answer("POST", kCharactersPath, slow);
    QVERIFY(account.openWizard());
    // The spaces around the name must be gone from the request body, which is compared with "アオイ"
    // below.
    account.type(u" アオイ "_s);
    account.clickOutside();
    QTRY_VERIFY(account.continueEnabled());
    // One press per step: identity to appearance, then appearance to abilities.
    account.click(u"character-create-continue-button"_s);
    account.click(u"character-create-continue-button"_s);
    QCOMPARE(account.page()->step(), CharacterCreationStep::abilities);
    QVERIFY(account.continueEnabled());

    // The first press submits and makes the state busy at once, so the second one meets a disabled
    // button. The previous button is blocked too, which keeps the choices as they were sent.
    account.click(u"character-create-continue-button"_s);
    account.click(u"character-create-continue-button"_s);
    QVERIFY(account.state().isBusy());
    QVERIFY(!account.continueEnabled());
    QVERIFY(!account.button(u"character-create-previous-button"_s)->isEnabled());
    QTRY_COMPARE(account.requests(kCharactersPath), 1);
    account.settle(1'000ms);
    QVERIFY(account.settled());
    // Counted once more after the answer, because a second request held back behind the first
    // would show up just now.
    QCOMPARE(account.requests(kCharactersPath), 1);
    const Json body = account.lastBody(kCharactersPath);
    QCOMPARE(QString::fromStdString(body["name"].get<std::string>()), u"アオイ"_s);
    // The player has not picked a colour, so this is the page's default, sent like a chosen one.
    QCOMPARE(QString::fromStdString(body["icon_background_color"].get<std::string>()), u"#263238"_s);
    // Refused: the player may press it again.
    QVERIFY(account.continueEnabled());
}

QTEST_MAIN(TestCharacterCreateFlow)
#include "tst_character_create_flow.moc"
