/*
 * Drives the complete client from its entry point through registration, character creation and the
 * game, with scripted answers in place of the real service. Journey holds the test world, the
 * window and the run that appMain returns. The test scripts an answer first, then acts as a player
 * would with mouse, Tab or input method, and then uses reach to wait for the next stage before it
 * touches that page. What the client sent is read back from the bodies the test server recorded.
 * Widgets are looked up by object name on the current page, so each lookup must follow the stage
 * change it belongs to.
 */
#include "app/app_main.h"
#include "app/character_create_page.h"
#include "app/character_select_page.h"
#include "app/ostrell_velmora_app_state.h"
#include "app/stage_switcher.h"
#include "app/title_image_button.h"
#include "app_test_environment.h"
#include "core/json/json.h"
#include "core/presentation/canvas_dropdown.h"
#include "core/presentation/canvas_popup_list.h"
#include "core/presentation/canvas_view.h"
#include "core/presentation/decorated_text_field.h"
#include "core/presentation/theme_button.h"
#include "features/game/application/game_client.h"
#include "features/game/presentation/character_carousels.h"
#include "features/home/presentation/home_page.h"
#include "support/canvas_input.h"

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>

using namespace ov;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

const QByteArray kRegisterPath = "/api/v1/auth/register";
const QByteArray kVerifyPath = "/api/v1/auth/register/verify";
const QByteArray kOptionsPath = "/api/v1/character-options";
const QByteArray kNameCheckPath = "/api/v1/character-name-check";
const QByteArray kCharactersPath = "/api/v1/characters";
const QByteArray kManifestPath = "/manifest.json";

// The figures here are tied to the journey below. The 15 ability points are spent as 6 + 4 + 2 + 3
// for the first character and as 15 clicks on one stat for the second, so a change here needs both
// places changed. Two locations are needed so that picking loc-2 differs from staying on the
// first.
QByteArray optionsBody()
{
    return json::serialize(Json{
        {"ability_points", 15},
        {"genders", Json::array({Json{{"id", "male"}, {"name", "男性"}}, Json{{"id", "female"}, {"name", "女性"}}})},
        {"starting_locations", Json::array({Json{{"id", "loc-1"}, {"name", "始まりの村"}},
                                            Json{{"id", "loc-2"}, {"name", "北の森"}}})}});
}

// Starts from the shared fixture and overwrites the name and both pictures. The portrait and the
// icon get the same id, as the wizard sends them when the icon follows the portrait.
Json createdCharacter(const QString& id, const QString& name, const QString& look)
{
    Json character = test::GameSessionFixture::characterJson(id);
    character["name"] = json::toJsonText(name);
    character["character_image_id"] = json::toJsonText(look);
    character["icon_image_id"] = json::toJsonText(look);
    return character;
}

// The list is written exactly as the caller gives it, and `character` is not added to it. An empty
// `listed` therefore gives an empty "characters" array beside a filled "character". The location
// is fixed at loc-2, whatever the request chose.
QByteArray createdBody(const Json& character, const QList<Json>& listed)
{
    Json characters = Json::array();
    for (const Json& entry : listed)
        characters.push_back(entry);
    return json::serialize(Json{{"character", character}, {"characters", characters}, {"start_location_id", "loc-2"}});
}

// The key must exist and hold a string: get<std::string>() throws for another type, which ends the
// test with an exception and not with a compare failure.
QString text(const Json& body, const char* key)
{
    return QString::fromStdString(body[key].get<std::string>());
}

// The whole client from its entry point, in a window the size of the canvas,
// against the test servers.
struct Journey {
    Journey()
    {
        // The assets are served first because the address of their manifest goes into the version
        // answer. One file of 1200 bytes is enough to give the title stage something to download.
        const QUrl manifest = world.serveAssets({{u"images/a.png"_s, QByteArray(1200, 'a')}},
                                                QString::fromLatin1(kManifestPath));
        world.answerVersion(test::AppTestEnvironment::kClientVersion, manifest);
        // These two answers hold for both characters. Registration, verification and creation are
        // scripted in the test itself, since creation has to answer differently the second time.
        world.server.answer("GET", kOptionsPath, test::ScriptedAnswer::json(200, optionsBody()));
        world.server.answer("POST", kNameCheckPath, test::ScriptedAnswer::json(200, R"({"forbidden":false})"));
        window.resize(kCanvasWidth, kCanvasHeight);
    }
    // The body runs before the members are destroyed, so the run goes while the window and the
    // world it was started with still exist. Deleting is harmless when the test ended before
    // appMain and `run` is still null.
    ~Journey() { delete run; }

    // Usable once run->state() is set, which the test waits for after showing the window. The
    // helpers below that use the page come through here and share this condition.
    OstrellVelmoraAppState& state() const { return *run->state(); }
    // Asked for anew on each call because a stage change puts another page in its place. A widget
    // pointer taken from one page must not be used after the next stage is reached.
    QWidget* page() const { return state().stageSwitcher()->currentPage(); }
    CanvasView* view() const { return window.findChild<CanvasView*>(); }
    bool reach(AppStage stage)
    {
        // The stage alone is not enough: a request may still be running, or the page may not be
        // there yet. The wait is bounded at 10 seconds, and false goes back to the caller so that
        // its own QVERIFY names the step that failed.
        if (!ov::test::waitFor([&] { return state().stage() == stage && !state().isBusy() && page(); }, 10'000))
            return false;
        settle(500ms);
        return true;
    }
    // Moves world.game, not world.clock, which the test advances by itself to end the splash.
    void settle(std::chrono::milliseconds by = 0ms) { world.game.advance(by, 50ms); }

    template <typename T = QWidget> T* find(const QString& key) const
    {
        // More than one widget can carry the same name, so the first one not hidden inside the
        // page wins. isVisibleTo judges visibility relative to the page and not to the screen. The
        // result is null when no widget of type T fits, and most callers use it unchecked.
        for (T* found : page()->findChildren<T*>(key)) {
            if (found->isVisibleTo(page()))
                return found;
        }
        return nullptr;
    }
    void click(const QString& key) const { QTest::mouseClick(find(key), Qt::LeftButton); }
    // Reaches `widget` with Tab through the window, as a player does, and
    // presses `key` there; false when Tab does not reach it.
    bool press(QWidget* widget, Qt::Key key) const
    {
        test::WindowKeys keys(*view());
        // A click left the focus here without its ring: back and forth
        // shows it.
        if (widget->hasFocus())
            keys.click(Qt::Key_Tab, Qt::ShiftModifier);
        // The limit of 60 steps ends the walk when Tab never stops at the widget, as with a
        // disabled button. Without it the loop would run forever.
        for (int step = 0; step < 60 && !widget->hasFocus(); ++step)
            keys.click(Qt::Key_Tab);
        if (!widget->hasFocus())
            return false;
        keys.click(key);
        return true;
    }
    void type(const QString& key, const QString& typed) const
    {
        // Key events go to the inner QLineEdit, since the decorated field is a frame around it.
        // They insert at the cursor, so the field has to be empty for the typed text to be the
        // whole value.
        QTest::keyClicks(find<DecoratedTextField>(key)->lineEdit(), typed);
    }
    // Katakana comes through the input method, then Enter ends the edit.
    void typeName(const QString& name) const
    {
        QLineEdit* edit = find<DecoratedTextField>(u"character-create-name-field"_s)->lineEdit();
        // The click gives the edit the focus before the text is committed.
        QTest::mouseClick(edit, Qt::LeftButton);
        QInputMethodEvent committed;
        committed.setCommitString(name);
        // sendEvent delivers at once, so the name is in the field before Return is pressed. It
        // does not take ownership either, which lets the event live on the stack.
        QCoreApplication::sendEvent(edit, &committed);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // Null on any other kind of page, which the test uses to check that the wizard has opened.
    CharacterCreatePage* wizard() const { return qobject_cast<CharacterCreatePage*>(page()); }
    bool continueEnabled() const { return find(u"character-create-continue-button"_s)->isEnabled(); }
    Json lastBody(const QByteArray& path) const { return world.lastBody(path); }

    // Name, default looks, every point into one stat and the first place:
    // the shortest way through the wizard.
    bool createQuickly(const QString& name)
    {
        typeName(name);
        // The name is checked by a request, so the button turns on some time after the edit has
        // ended.
        if (!ov::test::waitFor([&] { return continueEnabled(); }, 10'000))
            return false;
        // The first click leaves the name step, the second passes the appearance step with its
        // default looks untouched.
        click(u"character-create-continue-button"_s);
        click(u"character-create-continue-button"_s);
        settle(300ms);
        // Fifteen clicks spend the 15 points that optionsBody offers, and the test later expects
        // exactly this number in the request.
        for (int i = 0; i < 15; ++i)
            click(u"character-creation-stat-intelligence-increase"_s);
        if (!continueEnabled())
            return false;
        click(u"character-create-continue-button"_s);
        return true;
    }

    // Declared first and so destroyed last, after the window.
    test::AppTestEnvironment world;
    QWidget window;
    // Owned by this struct and filled in by the test from appMain. It stays null until then, so
    // the answers can be scripted before the client starts.
    AppRun* run = nullptr;
};

} // namespace

class TestOnboardingJourney : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fromStartToTheGameAndASecondCharacter();
};

// Over a second: the whole program from its first page through registration,
// the first character and the game to a second character, against the servers.
void TestOnboardingJourney::fromStartToTheGameAndASecondCharacter()
{
    Journey journey;
    journey.world.server.answer(
        "POST", kRegisterPath,
        test::ScriptedAnswer::json(200, json::serialize(Json{{"verification_id", "v-1"},
                                                             {"email", "bob@example.com"},
                                                             {"expires_at", "2030-01-01T00:00:00Z"}})));
    // The session is built with an empty first argument, and the test expects this sign-in to lead
    // to character creation with no game client.
    journey.world.server.answer(
        "POST", kVerifyPath,
        test::ScriptedAnswer::json(200, json::serialize(test::AppTestEnvironment::sessionJson(
                                            std::nullopt, u"bob_2"_s, u"bob@example.com"_s))));
    // Kept in a variable because the second creation has to list this same character again.
    const Json first = createdCharacter(u"char-new"_s, u"アオイ"_s, u"male-starter-mage"_s);
    journey.world.server.answer("POST", kCharactersPath, test::ScriptedAnswer::json(201, createdBody(first, {})));

    // Splash, then the title once the first download has filled the mirror.
    journey.run = appMain(journey.world.environment(), &journey.window);
    journey.window.show();
    journey.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&journey.window));
    // The state does not have to be there when appMain returns, so the test waits for it before it
    // uses any helper that goes through it.
    QTRY_VERIFY(journey.run->state());
    QCOMPARE(journey.state().stage(), AppStage::splash);
    // The splash ends on the test clock, while the download needs the event loop to turn. That is
    // why one line advances the clock and the next waits in real time.
    journey.world.clock.advance(2'700ms);
    QTRY_VERIFY_WITH_TIMEOUT(journey.state().assetsReady(), 10'000);
    QCOMPARE(journey.state().stage(), AppStage::title);
    QCOMPARE(journey.world.requestCount(kManifestPath), 1);
    // The asset keeps its relative path, images/a.png, under the mirror folder.
    QVERIFY(QFile::exists(journey.world.mirrorFolder() + u"/images/a.png"_s));

    // Registration and its code.
    journey.settle(300ms);
    QTest::mouseClick(journey.find<TitleImageButton>(u"title-button-新規登録"_s), Qt::LeftButton);
    QVERIFY(journey.reach(AppStage::accountAuth));
    journey.type(u"account-auth-login-id"_s, u"bob_2"_s);
    journey.type(u"account-auth-email"_s, u"bob@example.com"_s);
    journey.type(u"account-auth-password"_s, u"secret-pw"_s);
    // Return in the password field sends the form, so no submit button is clicked here.
    QTest::keyClick(journey.find<DecoratedTextField>(u"account-auth-password"_s)->lineEdit(), Qt::Key_Return);
    QVERIFY(journey.reach(AppStage::accountVerification));
    journey.type(u"account-verification-code-field"_s, u"123456"_s);
    journey.click(u"account-verification-submit"_s);
    QVERIFY(journey.reach(AppStage::characterCreate));
    QVERIFY(journey.wizard());
    // There is no character yet, and a game client is expected only after one has been created.
    QVERIFY(!journey.state().gameClient());

    // Name (Enter ends the edit and asks the server) and gender.
    journey.typeName(u"アオイ"_s);
    QTRY_VERIFY(journey.continueEnabled());
    QCOMPARE(text(journey.lastBody(kNameCheckPath), "name"), u"アオイ"_s);
    QVERIFY(journey.press(journey.find(u"character-create-continue-button"_s), Qt::Key_Space));
    QCOMPARE(journey.wizard()->step(), CharacterCreationStep::appearance);
    journey.settle(300ms);

    // A portrait by mouse takes its icon along; a colour by keyboard.
    journey.click(u"character-image-option-male-starter-mage"_s);
    QCOMPARE(journey.find<CharacterIconCarousel>(u"character-icon-carousel-create"_s)->selectedId(),
             u"male-starter-mage"_s);
    QVERIFY(journey.press(journey.find(u"character-create-icon-color-#FFE082"_s), Qt::Key_Space));
    QCOMPARE(journey.wizard()->iconBackgroundColor(), u"#FFE082"_s);
    QVERIFY(journey.continueEnabled());
    journey.click(u"character-create-continue-button"_s);
    QCOMPARE(journey.wizard()->step(), CharacterCreationStep::abilities);
    journey.settle(300ms);

    // Points by mouse and keyboard, the second place by keyboard.
    const QList<std::pair<QString, int>> spread = {
        {u"strength"_s, 6}, {u"agility"_s, 4}, {u"intelligence"_s, 2}, {u"dexterity"_s, 3}};
    // The four amounts differ from each other and add up to 15, so two stats swapped in the
    // request would show, and no point is left over.
    for (const auto& [key, points] : spread) {
        for (int i = 0; i < points; ++i) {
            const QString button = u"character-creation-stat-"_s + key + u"-increase"_s;
            // Even turns click and odd turns press Space. Strength with 6 gets three of each, and
            // dexterity with 3 gets two clicks and one key press.
            if (i % 2 == 0)
                journey.click(button);
            else
                QVERIFY(journey.press(journey.find(button), Qt::Key_Space));
        }
    }
    // With 15 points spent nothing can be added, even to a stat that already has some.
    QVERIFY(!journey.find(u"character-creation-stat-strength-increase"_s)->isEnabled());
    // Taking one point back and spending it again moves strength from 6 to 5 and back to 6, so the
    // button must have become usable in between.
    journey.click(u"character-creation-stat-strength-decrease"_s);
    journey.click(u"character-creation-stat-strength-increase"_s);
    auto* location = journey.find<CanvasDropdown>(u"character-create-starting-location"_s);
    // The keys are sent straight to the dropdown, so the focus is set by hand and the Tab walk of
    // press is not used.
    location->setFocus();
    QTest::keyClick(location, Qt::Key_Down);
    QTest::keyClick(location, Qt::Key_Down);
    QTest::keyClick(location, Qt::Key_Return);
    QCOMPARE(journey.wizard()->startLocationId(), u"loc-2"_s);
    // The button keeps its name through the steps, but on the last one its text says that the
    // character will be created.
    QCOMPARE(static_cast<ThemeButton*>(journey.find(u"character-create-continue-button"_s))->text(),
             u"この内容で作成"_s);

    journey.click(u"character-create-continue-button"_s);
    QVERIFY(journey.reach(AppStage::characterSelect));
    QCOMPARE(journey.world.requestCount(kCharactersPath), 1);
    const Json body = journey.lastBody(kCharactersPath);
    QCOMPARE(text(body, "name"), u"アオイ"_s);
    QCOMPARE(text(body, "gender"), u"male"_s);
    QCOMPARE(text(body, "character_image_id"), u"male-starter-mage"_s);
    QCOMPARE(text(body, "icon_image_id"), u"male-starter-mage"_s);
    QCOMPARE(text(body, "icon_background_color"), u"#FFE082"_s);
    const QList<std::pair<const char*, int>> sent = {
        {"strength", 6}, {"agility", 4}, {"intelligence", 2}, {"dexterity", 3}};
    for (const auto& [key, points] : sent) {
        // The type is checked first because get<int>() would quietly convert a 6.0 into 6. Passing
        // the key as the message names the stat that failed.
        QVERIFY2(body[key].is_number_integer(), key);
        QCOMPARE(body[key].get<int>(), points);
    }
    QCOMPARE(text(body, "start_location_id"), u"loc-2"_s);

    // The new character is live and chosen; start enters the game.
    QVERIFY(journey.state().gameClient());
    QCOMPARE(journey.state().gameClient()->character()->id, u"char-new"_s);
    // The card is there although the creation answer carried an empty list of characters.
    QVERIFY(journey.find(u"character-select-card-char-new"_s));
    journey.click(u"character-select-start"_s);
    QTRY_COMPARE(journey.state().stage(), AppStage::game);
    QVERIFY(qobject_cast<HomePage*>(journey.page()));

    // A second character from the selection joins the list; the live one
    // stays chosen and its session keeps running.
    GameClient* live = journey.state().gameClient();
    journey.state().openCharacterSelect();
    QVERIFY(journey.reach(AppStage::characterSelect));
    const Json second = createdCharacter(u"char-two"_s, u"ミナ"_s, u"male-starter-warrior"_s);
    // Replaces the earlier answer for the same path. This one lists both characters, with the new
    // one last.
    journey.world.server.answer("POST", kCharactersPath,
                                test::ScriptedAnswer::json(201, createdBody(second, {first, second})));
    journey.click(u"character-select-create"_s);
    QVERIFY(journey.reach(AppStage::characterCreate));
    QVERIFY(journey.createQuickly(u"ミナ"_s));
    QVERIFY(journey.reach(AppStage::characterSelect));
    // The count runs over the whole test, so 2 means that the second creation sent one request.
    QCOMPARE(journey.world.requestCount(kCharactersPath), 2);
    QCOMPARE(journey.lastBody(kCharactersPath)["intelligence"].get<int>(), 15);
    auto* selection = qobject_cast<CharacterSelectPage*>(journey.page());
    QVERIFY(selection);
    QVERIFY(journey.find(u"character-select-card-char-new"_s));
    QVERIFY(journey.find(u"character-select-card-char-two"_s));
    QCOMPARE(selection->selectedCharacterId(), u"char-new"_s);
    // Comparing pointers is stricter than comparing ids: a new client for char-new would pass a
    // check by id.
    QCOMPARE(journey.state().gameClient(), live);
}

// The class with Q_OBJECT stands in this source file, so its generated moc code has to be included
// below.
QTEST_MAIN(TestOnboardingJourney)
#include "tst_onboarding_journey.moc"
