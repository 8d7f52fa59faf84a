/*
 * Runs account and character calls of GameApiClient against scripted server answers and checks
 * both the request sent and the value read back. A row of a data slot carries its call as a lambda
 * that turns the client's typed result into a QString, so one checking body serves calls with
 * different result types. Qt Test runs init and cleanup around every row, which gives the row its
 * own fixture and leaves no scripted answer or recorded request for the next. The id test does not
 * go through such lambdas: it scripts the server itself, makes two calls with one client and
 * inspects the recorded targets.
 */
#include "features/game/data/account/game_api_call_fixture.h"

#include <QTest>

#include <optional>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

using Call = test::GameApiCall;
using test::outcome;

// Flattens a session to "player [listed ids] selected id", with "-" for no selection, so that one
// string comparison covers all three. A session of p0 that lists and selects c1 reads "p0 [c1]
// c1".
QString describe(const AccountSession& s)
{
    QStringList ids;
    for (const CharacterModel& c : s.characters)
        ids.append(c.id);
    return s.playerId + u" [" + ids.join(u',') + u"] " + (s.character ? s.character->id : u"-"_s);
}

// Has to end with its closing brace, because answersAreRead_data cuts off the last byte to append
// further keys.
const QByteArray kSession = R"({"session_id": "s1", "player_id": "p0", "display_name": "d", "token": "t1",
    "expires_at": "2030-01-01T00:00:00Z"})";
// Answers the three calls that start a code confirmation: registration, password reset and e-mail
// change.
const QByteArray kRequest = R"({"verification_id": "v1", "email": "a@example.invalid", "expires_at": "2030-01-01T00:00:00Z"})";
// The player_id p1 differs from the p0 of kSession on purpose of the session rows: they can tell
// the session's own player from the character's.
const QByteArray kCharacter = R"({"id": "c1", "player_id": "p1", "name": "アリス"})";

// The four abilities add up to 5 + 4 + 3 + 3 = 15, the same number the fetchCharacterOptions row
// expects as ability points. The createCharacter row spells these values out again in its expected
// body, so the two have to change together.
CharacterCreationChoices choices()
{
    return {
        .name = u"アリス"_s,
        .gender = u"female"_s,
        .characterImageId = u"img1"_s,
        .iconImageId = u"icon1"_s,
        .iconBackgroundColor = u"#263238"_s,
        .strength = 5,
        .agility = 4,
        .intelligence = 3,
        .dexterity = 3,
        .startLocationId = u"town"_s,
    };
}

} // namespace


// The account and character calls against a TLS test server: what each
// sends, how its answer is read, and ids that must never change the endpoint.
class TestAccountCalls : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void requestsAsDocumented_data();
    void requestsAsDocumented();
    void answersAreRead_data();
    void answersAreRead();
    void characterIdsStayOneSegment_data();
    void characterIdsStayOneSegment();

private:
    // Empty until init fills it. Qt Test calls a data slot before init, so the data slots must not
    // touch it and use only static helpers and local values.
    std::optional<test::GameApiCallFixture> m_api;
};

void TestAccountCalls::init()
{
    m_api.emplace();
}

void TestAccountCalls::cleanup()
{
    m_api.reset();
}

// The columns are, in order: call, method, path, scripted answer, expected headers, expected body
// and the text the call must return. Arguments of one call mostly have the same string type, so
// they carry distinct values that show up in the body if two are swapped.
void TestAccountCalls::requestsAsDocumented_data()
{
    // Must come before the first newRow, since Qt Test needs the columns to exist before a row is
    // streamed in.
    test::GameApiCallFixture::addRequestColumns();

    // Calls that take no token but send a body expect the json set, and calls with a token and
    // JSON headers expect jsonBearer. The account deletion and the options query have sets of
    // their own.
    const test::GameApiHeaderSets sets;
    const HttpHeaders json = sets.json();
    const HttpHeaders jsonBearer = sets.jsonBearer();

    // The call takes the e-mail first and the login id second, while the body names login_id
    // first.
    QTest::newRow("startAccountRegistration")
        << Call([](GameApiClient& c) {
               return outcome(c.startAccountRegistration(u"a@example.invalid"_s, u"alice"_s, u"pw"_s)).verificationId;
           })
        << QByteArray("POST") << QByteArray("/api/v1/auth/register") << kRequest << json
        << QByteArray(R"({"login_id":"alice","email":"a@example.invalid","password":"pw"})")
        << u"v1"_s;
    // The code is the first argument and the verification id the second, the reverse of their
    // order in the body.
    QTest::newRow("verifyAccountRegistration")
        << Call([](GameApiClient& c) { return outcome(c.verifyAccountRegistration(u"123456"_s, u"v1"_s)).token; })
        << QByteArray("POST") << QByteArray("/api/v1/auth/register/verify") << kSession << json
        << QByteArray(R"({"verification_id":"v1","code":"123456"})")
        << u"t1"_s;
    QTest::newRow("loginAccount")
        << Call([](GameApiClient& c) { return outcome(c.loginAccount(u"alice"_s, u"pw"_s)).token; })
        << QByteArray("POST") << QByteArray("/api/v1/auth/login") << kSession << json
        << QByteArray(R"({"login_id":"alice","password":"pw"})")
        << u"t1"_s;
    QTest::newRow("startPasswordReset")
        << Call([](GameApiClient& c) { return outcome(c.startPasswordReset(u"a@example.invalid"_s)).email; })
        << QByteArray("POST") << QByteArray("/api/v1/auth/password/reset") << kRequest << json
        << QByteArray(R"({"email":"a@example.invalid"})")
        << u"a@example.invalid"_s;
    // The scripted answer is not JSON, so the row holds only while the call leaves the body of a
    // successful answer unparsed. The lambda returns an empty string because there is no value to
    // compare.
    QTest::newRow("completePasswordReset")
        << Call([](GameApiClient& c) {
               outcome(c.completePasswordReset(u"123456"_s, u"new-pw"_s, u"v1"_s));
               return QString();
           })
        << QByteArray("POST") << QByteArray("/api/v1/auth/password/reset/verify") << QByteArray("not read")
        << json << QByteArray(R"({"verification_id":"v1","code":"123456","new_password":"new-pw"})")
        << QString();
    QTest::newRow("changeAccountPassword")
        << Call([](GameApiClient& c) {
               outcome(c.changeAccountPassword(u"old-pw"_s, u"new-pw"_s, u"tok-1"_s));
               return QString();
           })
        << QByteArray("POST") << QByteArray("/api/v1/auth/password/change") << QByteArray() << jsonBearer
        << QByteArray(R"({"current_password":"old-pw","new_password":"new-pw"})")
        << QString();
    QTest::newRow("startEmailAddressChange")
        << Call([](GameApiClient& c) {
               return outcome(c.startEmailAddressChange(u"b@example.invalid"_s, u"tok-1"_s)).verificationId;
           })
        << QByteArray("POST") << QByteArray("/api/v1/auth/email/change") << kRequest << jsonBearer
        << QByteArray(R"({"email":"b@example.invalid"})")
        << u"v1"_s;
    // The token stands between the code and the verification id here. With "tok-1" and "v2" as
    // distinct values, a mix-up would change the body. The call's result is already a string, the
    // confirmed address, and needs no member picked from it.
    QTest::newRow("completeEmailAddressChange")
        << Call([](GameApiClient& c) { return outcome(c.completeEmailAddressChange(u"654321"_s, u"tok-1"_s, u"v2"_s)); })
        << QByteArray("POST") << QByteArray("/api/v1/auth/email/change/verify")
        << QByteArray(R"({"email":"b@example.invalid"})") << jsonBearer
        << QByteArray(R"({"verification_id":"v2","code":"654321"})")
        << u"b@example.invalid"_s;
    // No body is sent, and the expected headers are the bearerOnly set, unlike deleteCharacter
    // below, which expects jsonBearer with an empty body.
    QTest::newRow("deleteAccount")
        << Call([](GameApiClient& c) {
               outcome(c.deleteAccount(u"tok-1"_s));
               return QString();
           })
        << QByteArray("DELETE") << QByteArray("/api/v1/auth/account") << QByteArray() << sets.bearerOnly()
        << QByteArray()
        << QString();
    QTest::newRow("checkCharacterName")
        << Call([](GameApiClient& c) { return QString::number(outcome(c.checkCharacterName(u"アリス"_s, u"tok-1"_s))); })
        << QByteArray("POST") << QByteArray("/api/v1/character-name-check") << QByteArray(R"({"forbidden": false})")
        << jsonBearer << u"{\"name\":\"アリス\"}"_s.toUtf8()
        << u"0"_s;
    // Needs neither token nor body. The empty object shows that missing ability_points read as 15.
    QTest::newRow("fetchCharacterOptions")
        << Call([](GameApiClient& c) { return QString::number(outcome(c.fetchCharacterOptions()).abilityPoints); })
        << QByteArray("GET") << QByteArray("/api/v1/character-options") << QByteArray("{}") << sets.versionOnly()
        << QByteArray()
        << u"15"_s;
    // The adjacent literals are joined before the _s suffix applies, so the u prefix on the first
    // covers them all. The abilities are expected as JSON numbers and the other choices as
    // strings.
    QTest::newRow("createCharacter")
        << Call([](GameApiClient& c) { return outcome(c.createCharacter(choices(), u"tok-1"_s)).character.id; })
        << QByteArray("POST") << QByteArray("/api/v1/characters")
        << QByteArray(R"({"character": )" + kCharacter + R"(, "start_location_id": "town"})") << jsonBearer
        << u"{\"name\":\"アリス\",\"gender\":\"female\",\"character_image_id\":\"img1\",\"icon_image_id\":\"icon1\","
           "\"icon_background_color\":\"#263238\",\"strength\":5,\"agility\":4,\"intelligence\":3,\"dexterity\":3,"
           "\"start_location_id\":\"town\"}"_s.toUtf8()
        << u"c1"_s;
    // The id travels in the path alone: the body stays empty although this is a POST. The answer
    // is a whole session, of which the token is compared.
    QTest::newRow("selectCharacter")
        << Call([](GameApiClient& c) { return outcome(c.selectCharacter(u"c1"_s, u"tok-1"_s)).token; })
        << QByteArray("POST") << QByteArray("/api/v1/characters/c1/select") << kSession << jsonBearer << QByteArray()
        << u"t1"_s;
    QTest::newRow("deleteCharacter")
        << Call([](GameApiClient& c) { return outcome(c.deleteCharacter(u"c1"_s, u"tok-1"_s)).token; })
        << QByteArray("DELETE") << QByteArray("/api/v1/characters/c1") << kSession << jsonBearer << QByteArray()
        << u"t1"_s;
}

void TestAccountCalls::requestsAsDocumented()
{
    // Takes no arguments: the row's values reach the check through the columns that
    // addRequestColumns declared.
    m_api->checkRequestRow();
}

// Each row names a call, the path to script, the answer's body and the resulting text. Expecting
// an exception's type name in the same column as a value lets successes and failures share one
// comparison.
void TestAccountCalls::answersAreRead_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("expected"); // the description, or the failure's type

    const Call login = [](GameApiClient& c) { return describe(outcome(c.loginAccount(u"alice"_s, u"pw"_s))); };
    // Maps the boolean to words, so that a failure, which shows up as a type name, can't be
    // confused with either outcome.
    const Call nameCheck = [](GameApiClient& c) {
        return outcome(c.checkCharacterName(u"アリス"_s, u"t"_s)) ? u"forbidden"_s : u"allowed"_s;
    };
    const Call emailChange = [](GameApiClient& c) {
        return outcome(c.completeEmailAddressChange(u"1"_s, u"t"_s, u"v"_s));
    };
    const Call creation = [](GameApiClient& c) {
        return outcome(c.createCharacter(choices(), u"t"_s)).character.name;
    };
    const QByteArray loginPath = "/api/v1/auth/login";
    // Drops the closing brace of kSession, then adds a comma, the extra keys and a new brace:
    // {..."expires_at": "..."} becomes {..."expires_at": "...", "characters": []}. The extra text
    // must not be empty, or a comma would stand before the brace. The stated return type keeps the
    // result a QByteArray even where QStringBuilder makes + yield a lazy expression.
    const auto session = [](const QByteArray& extra) -> QByteArray { return kSession.chopped(1) + ", " + extra + "}"; };

    // The list is sent empty, yet c1 is expected in it because it is the selection. The player
    // remains p0 from the session, not p1 from the character.
    QTest::newRow("session: selection alone is listed")
        << login << loginPath << session(R"("characters": [], "character": )" + kCharacter) << u"p0 [c1] c1"_s;
    // A selection that is a string is ignored, not refused, even though c1 is the id of a listed
    // character.
    QTest::newRow("session: a text selection is none")
        << login << loginPath << session(R"("characters": [)" + kCharacter + R"(], "character": "c1")")
        << u"p0 [c1] -"_s;
    // A missing required key is reported as a type error. The next row has the key with the right
    // type but unusable content, which is a format error instead.
    QTest::newRow("session: without token")
        << login << loginPath
        << QByteArray(R"({"session_id": "s", "player_id": "p", "display_name": "d", "expires_at": "2030-01-01T00:00:00Z"})")
        << u"JsonTypeError"_s;
    QTest::newRow("session: unparsable expires_at")
        << login << loginPath
        << QByteArray(R"({"session_id": "s", "player_id": "p", "display_name": "d", "token": "t", "expires_at": "x"})")
        << u"JsonFormatError"_s;
    QTest::newRow("name check: forbidden") << nameCheck << QByteArray("/api/v1/character-name-check")
                                           << QByteArray(R"({"forbidden": true})") << u"forbidden"_s;
    QTest::newRow("name check: allowed") << nameCheck << QByteArray("/api/v1/character-name-check")
                                         << QByteArray(R"({"forbidden": false})") << u"allowed"_s;
    // A missing answer must fail and not pass for "allowed". The number 0 in the row after next is
    // refused in the same way instead of being converted to false.
    QTest::newRow("name check: absent") << nameCheck << QByteArray("/api/v1/character-name-check")
                                        << QByteArray("{}") << u"JsonTypeError"_s;
    QTest::newRow("name check: not a truth value") << nameCheck << QByteArray("/api/v1/character-name-check")
                                                   << QByteArray(R"({"forbidden": 0})") << u"JsonTypeError"_s;
    QTest::newRow("e-mail change: the confirmed address")
        << emailChange << QByteArray("/api/v1/auth/email/change/verify")
        << QByteArray(R"({"email": "new@example.invalid"})") << u"new@example.invalid"_s;
    QTest::newRow("e-mail change: no address") << emailChange << QByteArray("/api/v1/auth/email/change/verify")
                                               << QByteArray("{}") << u"JsonTypeError"_s;
    QTest::newRow("creation: the new character") << creation << QByteArray("/api/v1/characters")
        << QByteArray(R"({"character": )" + kCharacter + R"(, "start_location_id": "town"})") << u"アリス"_s;
    // The character alone is not enough: start_location_id is required as well.
    QTest::newRow("creation: no start location") << creation << QByteArray("/api/v1/characters")
        << QByteArray(R"({"character": )" + kCharacter + "}") << u"JsonTypeError"_s;
}

void TestAccountCalls::answersAreRead()
{
    QFETCH(Call, call);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, answer);
    QFETCH(QString, expected);

    // The method can be fixed because all four calls used in the rows are POST requests.
    QCOMPARE(m_api->describeCall("POST", path, answer, call), expected);
}

void TestAccountCalls::characterIdsStayOneSegment_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QByteArray>("selectTarget"); // empty: refused before any request
    // Filled and empty in the same rows as selectTarget. The test decides by selectTarget alone,
    // so a row must not leave just one of them empty.
    QTest::addColumn<QByteArray>("deleteTarget");

    // The slash becomes %2F, so "a/b" stays one path segment and can't turn into a segment "b"
    // below "a".
    QTest::newRow("slash") << u"a/b"_s << QByteArray("/api/v1/characters/a%2Fb/select")
                           << QByteArray("/api/v1/characters/a%2Fb");
    // Unescaped, the ? would start a query and the # a fragment, cutting off the rest of the id
    // and the /select after it.
    QTest::newRow("query and fragment") << u"a?b#c"_s << QByteArray("/api/v1/characters/a%3Fb%23c/select")
                                        << QByteArray("/api/v1/characters/a%3Fb%23c");
    // The dots stay as they are. Once the slash is escaped the segment is "..%2Faccount", which is
    // not a dot segment.
    QTest::newRow("dot-dot with slash") << u"../account"_s << QByteArray("/api/v1/characters/..%2Faccount/select")
                                        << QByteArray("/api/v1/characters/..%2Faccount");
    // Escaping can't help here: URL rules treat %2E like a plain dot, so the segment would still
    // mean the parent or the current path. Such ids are refused, and so is the empty one, which
    // would leave no segment at all.
    QTest::newRow("dot-dot") << u".."_s << QByteArray() << QByteArray();
    QTest::newRow("dot") << u"."_s << QByteArray() << QByteArray();
    QTest::newRow("empty") << QString() << QByteArray() << QByteArray();
}

void TestAccountCalls::characterIdsStayOneSegment()
{
    QFETCH(QString, id);
    QFETCH(QByteArray, selectTarget);
    QFETCH(QByteArray, deleteTarget);

    // The answers have to be in place before the calls below. Rows with a refused id script none,
    // since no request should arrive.
    if (!selectTarget.isEmpty()) {
        m_api->server().answer("POST", selectTarget, test::ScriptedAnswer::json(200, kSession));
        m_api->server().answer("DELETE", deleteTarget, test::ScriptedAnswer::json(200, kSession));
    }
    GameApiClient client(m_api->options());
    // Awaiting the first result before making the second call fixes the order of the recorded
    // requests: select at 0, delete at 1.
    const Result<AccountSession> selected = test::awaitResult(client.selectCharacter(id, u"t"_s));
    const Result<AccountSession> deleted = test::awaitResult(client.deleteCharacter(id, u"t"_s));

    if (selectTarget.isEmpty()) {
        for (const Result<AccountSession>* result : {&selected, &deleted}) {
            try {
                result->get();
                // Reached only if get() returned a value. QFAIL leaves the test function, so the
                // loop does not go on after it.
                QFAIL("an unusable id was sent");
            } catch (const GameApiException& error) {
                QCOMPARE(error.message(), u"IDが不正です"_s);
            }
        }
        // Shows that the refusal came from the client itself and not from the server.
        QCOMPARE(m_api->server().requests().size(), 0);
        return;
    }
    QVERIFY(selected.hasValue());
    QVERIFY(deleted.hasValue());
    // A failed comparison returns from the slot, so the count also guards the two at() calls below
    // against an index out of range.
    QCOMPARE(m_api->server().requests().size(), 2);
    QCOMPARE(m_api->server().requests().at(0).target, selectTarget);
    QCOMPARE(m_api->server().requests().at(1).target, deleteTarget);
}

// The guiless main creates a QCoreApplication, which Qt's networking needs for its event loop,
// without requiring a display.
QTEST_GUILESS_MAIN(TestAccountCalls)
#include "tst_account_calls.moc"
