/*
 * Checks how code confirmation requests, creation options and creation results are read from JSON,
 * and which character names the name rule accepts. Nearly all tests are tables: a row holds a JSON
 * text or a name together with the verdict, and the slot either compares the values read or
 * expects a JsonError. A pattern runs through the JSON rows: a missing optional key takes its
 * default, while a present one of the wrong type is an error. The tests need neither a server nor
 * an event loop and share only constants.
 */
#include "features/game/data/account/character_creation_models.h"
#include "features/game/data/account/character_name_rule.h"
#include "features/game/data/account/code_confirmation_requests.h"

#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;

// The macro specialises a Qt template and so has to stand at global scope, before the type is
// first used as a data column.
Q_DECLARE_METATYPE(std::int64_t)

namespace {

// The view holds no copy of the bytes, so text must live until the parse is done. A temporary
// passed by a caller does, as it lasts to the end of the full expression.
Json object(const QByteArray& text) { return json::parse(QByteArrayView(text)); }

// Stands for the three record types in a data column, so that the same JSON rows can be run
// through each type's fromJson.
enum class RequestKind { Registration, PasswordReset, EmailChange };

// The request read as the given kind, as (verification id, e-mail).
std::pair<QString, QString> readRequest(RequestKind kind, const Json& answer)
{
    switch (kind) {
    case RequestKind::Registration: {
        const auto r = EmailVerificationRequest::fromJson(answer);
        return {r.verificationId, r.email};
    }
    case RequestKind::PasswordReset: {
        const auto r = PasswordResetRequest::fromJson(answer);
        return {r.verificationId, r.email};
    }
    case RequestKind::EmailChange: {
        const auto r = EmailAddressChangeRequest::fromJson(answer);
        return {r.verificationId, r.email};
    }
    }
    // Reached only by a value outside the enumerators, as each case returns. A new kind needs its
    // own case above, or it would yield two empty strings.
    return {};
}

const QByteArray kCharacter = R"({"id": "c1", "player_id": "p1", "name": "アリス"})";

} // namespace

// RequestKind lives in the unnamed namespace, so this has to follow the namespace's end, yet come
// before the first addColumn<RequestKind>.
Q_DECLARE_METATYPE(RequestKind)

class TestAccountRecords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void codeConfirmationRequests_data();
    void codeConfirmationRequests();
    void creationOptions();
    void abilityPoints_data();
    void abilityPoints();
    void creationOptionFailures_data();
    void creationOptionFailures();
    void creationResult_data();
    void creationResult();
    void characterNames_data();
    void characterNames();
};

// Five rows are made for each of the three kinds, and two more concern login_id, for registration
// only: 17 rows in all.
void TestAccountRecords::codeConfirmationRequests_data()
{
    QTest::addColumn<RequestKind>("kind");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("readable");

    // Carries an offset of +09:00, so these rows also show that a time need not end in Z to be
    // read.
    const QByteArray valid = R"({"verification_id": "v1", "email": "a@example.invalid", "expires_at": "2030-01-01T00:00:00+09:00"})";
    const struct {
        RequestKind kind;
        const char* name;
    } kinds[] = {{RequestKind::Registration, "registration"},
                 {RequestKind::PasswordReset, "password reset"},
                 {RequestKind::EmailChange, "e-mail change"}};
    for (const auto& [kind, name] : kinds) {
        // addRow formats its name like printf, which is why the table above keeps the names as
        // const char*. The kind in the name keeps the rows distinct.
        QTest::addRow("%s: valid", name) << kind << valid << true;
        QTest::addRow("%s: no verification_id", name)
            << kind << QByteArray(R"({"email": "a@example.invalid", "expires_at": "2030-01-01T00:00:00Z"})") << false;
        QTest::addRow("%s: no email", name)
            << kind << QByteArray(R"({"verification_id": "v1", "expires_at": "2030-01-01T00:00:00Z"})") << false;
        QTest::addRow("%s: no expires_at", name)
            << kind << QByteArray(R"({"verification_id": "v1", "email": "a@example.invalid"})") << false;
        QTest::addRow("%s: unparsable expires_at", name)
            << kind << QByteArray(R"({"verification_id": "v1", "email": "a@example.invalid", "expires_at": "later"})")
            << false;
    }
    // The valid row above has no login_id, so the key is optional. The next row shows that it must
    // be text if it is present.
    QTest::newRow("registration: login_id text") << RequestKind::Registration
        << QByteArray(R"({"verification_id": "v1", "login_id": "alice", "email": "a@example.invalid",
            "expires_at": "2030-01-01T00:00:00Z"})") << true;
    QTest::newRow("registration: numeric login_id") << RequestKind::Registration
        << QByteArray(R"({"verification_id": "v1", "login_id": 3, "email": "a@example.invalid",
            "expires_at": "2030-01-01T00:00:00Z"})") << false;
}

void TestAccountRecords::codeConfirmationRequests()
{
    QFETCH(RequestKind, kind);
    QFETCH(QByteArray, text);
    QFETCH(bool, readable);

    if (!readable) {
        // The macro catches by reference, so an exception type derived from JsonError passes as
        // well.
        QVERIFY_THROWS_EXCEPTION(JsonError, readRequest(kind, object(text)));
        return;
    }
    // expires_at is not compared: for a readable row it is enough that reading it did not throw.
    const auto [verificationId, email] = readRequest(kind, object(text));
    QCOMPARE(verificationId, u"v1"_s);
    QCOMPARE(email, u"a@example.invalid"_s);
}

void TestAccountRecords::creationOptions()
{
    // One answer mixes good entries with ones to be skipped: the 3 among the genders, and the 5
    // and the null among the colours. It also leaves out ability_points and some age_group keys to
    // show their defaults.
    const CharacterCreationOptionsModel options = CharacterCreationOptionsModel::fromJson(object(R"({
        "genders": [{"id": "male", "name": "男性"}, 3, {"id": "female", "name": "女性"}],
        "character_images": [
            {"id": "img1", "name": "戦士", "gender": "male", "role": "warrior"},
            {"id": "img2", "name": "子供", "gender": "female", "role": "mage", "age_group": "child"}],
        "starting_locations": [{"id": "town", "name": "港町", "start_sub_location_id": "inn"}],
        "icon_images": [{"id": "icon1", "name": "顔", "gender": "male"}],
        "icon_background_colors": ["#263238", 5, null, "#ffffff"]})"));

    QCOMPARE(options.abilityPoints, 15);
    // Two of the three entries remain, since the number is skipped without an error. The entry
    // after it moves up to index 1.
    QCOMPARE(options.genders.size(), 2);
    QCOMPARE(options.genders.at(1).name, u"女性"_s);
    // The first image has no age_group and reads as "adult"; the second one's "child" is kept.
    QCOMPARE(options.characterImages.at(0).ageGroup, u"adult"_s);
    QCOMPARE(options.characterImages.at(1).ageGroup, u"child"_s);
    QCOMPARE(options.characterImages.at(1).role, u"mage"_s);
    QCOMPARE(options.startingLocations.at(0).id, u"town"_s);
    QCOMPARE(options.iconImages.at(0).ageGroup, u"adult"_s);
    // Of four entries only the two strings remain, in the order they were sent.
    QCOMPARE(options.iconBackgroundColors, (QStringList{u"#263238"_s, u"#ffffff"_s}));
}

// An explicit null counts as absent and gives 15. The value 12.0 is refused even though it is
// whole, because it is written as a floating-point number. The expected 0 in the refused rows only
// fills the column and is not compared.
void TestAccountRecords::abilityPoints_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<std::int64_t>("expected");

    QTest::newRow("absent") << QByteArray("{}") << true << std::int64_t(15);
    QTest::newRow("null") << QByteArray(R"({"ability_points": null})") << true << std::int64_t(15);
    QTest::newRow("20") << QByteArray(R"({"ability_points": 20})") << true << std::int64_t(20);
    QTest::newRow("12.0") << QByteArray(R"({"ability_points": 12.0})") << false << std::int64_t(0);
    QTest::newRow("text") << QByteArray(R"({"ability_points": "12"})") << false << std::int64_t(0);
}

void TestAccountRecords::abilityPoints()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, readable);
    QFETCH(std::int64_t, expected);

    if (!readable) {
        QVERIFY_THROWS_EXCEPTION(JsonError, CharacterCreationOptionsModel::fromJson(object(text)));
        return;
    }
    QCOMPARE(CharacterCreationOptionsModel::fromJson(object(text)).abilityPoints, expected);
}

// These rows mark where leniency ends. An entry that is not an object is skipped in
// creationOptions, but an object entry with a missing or mistyped field makes the whole read fail,
// as does a list key holding something other than a list.
void TestAccountRecords::creationOptionFailures_data()
{
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("genders not a list") << QByteArray(R"({"genders": {"id": "male", "name": "男性"}})");
    QTest::newRow("gender without name") << QByteArray(R"({"genders": [{"id": "male"}]})");
    QTest::newRow("image without role")
        << QByteArray(R"({"character_images": [{"id": "i", "name": "n", "gender": "male"}]})");
    // A present age_group of the wrong type does not fall back to "adult".
    QTest::newRow("numeric age group")
        << QByteArray(R"({"icon_images": [{"id": "i", "name": "n", "gender": "male", "age_group": 2}]})");
    QTest::newRow("numeric start sub-location")
        << QByteArray(R"({"starting_locations": [{"id": "t", "name": "n", "start_sub_location_id": 1}]})");
    // A single colour as bare text is not taken for a list of one.
    QTest::newRow("colours not a list") << QByteArray(R"({"icon_background_colors": "#fff"})");
}

void TestAccountRecords::creationOptionFailures()
{
    QFETCH(QByteArray, text);
    QVERIFY_THROWS_EXCEPTION(JsonError, CharacterCreationOptionsModel::fromJson(object(text)));
}

void TestAccountRecords::creationResult_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("readable");

    // The 1 in the list is not an object, and it must not make the result unreadable.
    QTest::newRow("character, list and start")
        << QByteArray(R"({"character": )" + kCharacter + R"(, "characters": [)" + kCharacter
                      + R"(, 1], "start_location_id": "town", "start_sub_location_id": "inn"})") << true;
    // Only the character and start_location_id are required. The last row shows that the optional
    // sub-location still has to be text when it is sent.
    QTest::newRow("no list, no sub-location")
        << QByteArray(R"({"character": )" + kCharacter + R"(, "start_location_id": "town"})") << true;
    QTest::newRow("no character") << QByteArray(R"({"start_location_id": "town"})") << false;
    QTest::newRow("text character") << QByteArray(R"({"character": "c1", "start_location_id": "town"})") << false;
    QTest::newRow("no start location") << QByteArray(R"({"character": )" + kCharacter + "}") << false;
    QTest::newRow("numeric start location")
        << QByteArray(R"({"character": )" + kCharacter + R"(, "start_location_id": 1})") << false;
    QTest::newRow("numeric start sub-location")
        << QByteArray(R"({"character": )" + kCharacter + R"(, "start_location_id": "town", "start_sub_location_id": 2})")
        << false;
}

void TestAccountRecords::creationResult()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, readable);

    if (!readable) {
        QVERIFY_THROWS_EXCEPTION(JsonError, CharacterCreationResultModel::fromJson(object(text)));
        return;
    }
    const CharacterCreationResultModel result = CharacterCreationResultModel::fromJson(object(text));
    QCOMPARE(result.character.id, u"c1"_s);
    QCOMPARE(result.character.name, u"アリス"_s);
    // Serves rows with and without a characters list, so it has to hold for an empty list too.
    for (const CharacterModel& listed : result.characters)
        QCOMPARE(listed.id, u"c1"_s);
}

// The accepted names have 1 to 8 characters after outer blanks are trimmed. These are full-width
// katakana, the long vowel mark, the middle dot and the full-width equals sign.
void TestAccountRecords::characterNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");

    // Eight characters are the upper limit: the ninth in the next row makes the name invalid.
    QTest::newRow("eight katakana") << u"アイウエオカキク"_s << true;
    QTest::newRow("nine katakana") << u"アイウエオカキクケ"_s << false;
    QTest::newRow("one katakana") << u"ア"_s << true;
    QTest::newRow("blanks around") << u"  アリス\t"_s << true;
    QTest::newRow("ideographic spaces around") << u"\u3000アリス\u3000"_s << true;
    // The text has 11 characters, 8 of them katakana and 3 blanks. It is valid only because the
    // length is taken after trimming, and trimming includes the ideographic space.
    QTest::newRow("eight after trimming") << u"\u3000アイウエオカキク\u3000 "_s << true;
    QTest::newRow("empty") << QString() << false;
    // Trims down to nothing and is then refused like the empty name.
    QTest::newRow("only ideographic spaces") << u"\u3000\u3000"_s << false;
    // Only outer blanks are forgiven. One between two letters stays in the name and makes it
    // invalid.
    QTest::newRow("blank inside") << u"アリ ス"_s << false;
    QTest::newRow("ideographic space inside") << u"アリ\u3000ス"_s << false;
    QTest::newRow("hiragana") << u"ありす"_s << false;
    QTest::newRow("one hiragana among katakana") << u"アりス"_s << false;
    // The iteration marks U+30FD and U+30FE belong to the Unicode katakana block but are refused.
    // The long vowel mark just before them, U+30FC, is accepted, so a test for the whole block
    // would be too wide.
    QTest::newRow("iteration mark") << u"アヽ"_s << false;
    QTest::newRow("voiced iteration mark") << u"アヾ"_s << false;
    QTest::newRow("half-width katakana") << u"ｱﾘｽ"_s << false;
    QTest::newRow("latin") << u"Alice"_s << false;
    QTest::newRow("digit") << u"アリス2"_s << false;
    // Exactly 8 characters with both signs counted. The full-width equals sign, U+FF1D, lies
    // outside the katakana block and so needs to be allowed separately; its ASCII form is refused
    // below.
    QTest::newRow("full-width equals and middle dot") << u"アリス＝ボブ・カ"_s << true;
    QTest::newRow("long vowel mark") << u"アーサー"_s << true;
    // Covers both ends of the katakana letters, U+30A1 and U+30FA, and again has the full length
    // of 8.
    QTest::newRow("small kana, vu, ka, ke, va to vo")
        << u"ァヴヵヶヷヸヹヺ"_s << true;
    QTest::newRow("ascii equals") << u"アリス=ボブ"_s << false;
    // QString stores this character as two UTF-16 units, a surrogate pair, and neither of them is
    // katakana.
    QTest::newRow("outside the plane") << u"ア\U0001F600"_s << false;
}

void TestAccountRecords::characterNames()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);
    QCOMPARE(isValidCharacterName(name), valid);
}

// No application object is created, so a test that needs an event loop would call for another main
// macro.
QTEST_APPLESS_MAIN(TestAccountRecords)
#include "tst_account_records.moc"
