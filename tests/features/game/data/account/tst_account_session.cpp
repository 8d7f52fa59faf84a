/*
 * Checks how an account session is read from JSON and how the with... methods derive a changed
 * session from an existing one. The reading tests join a fixed set of identity keys with the keys
 * under test, then compare the fields or expect a JsonError. The deriving tests start from such a
 * session and check what follows a new character, list or e-mail address and what stays as it was.
 * List and selection are tested together, because reading and deriving keep them in step.
 */
#include "features/game/data/account/account_session.h"

#include <QTest>

using namespace ov;
using namespace Qt::StringLiterals;

namespace {

// Holds the required keys without the enclosing braces, so that callers can add keys before
// closing the object. It must not end in a comma, since they supply their own.
const QByteArray kIdentity = R"("session_id": "s1", "player_id": "p0", "display_name": "アカウント",
    "token": "t0", "expires_at": "2030-01-02T03:04:05Z")";

// Adds the separating comma only when there are extra keys, because a comma before the closing
// brace is not valid JSON. Throws whatever fromJson throws, so it suits only texts that should be
// readable.
AccountSession session(const QByteArray& extraKeys = {})
{
    const QByteArray text = "{" + kIdentity + (extraKeys.isEmpty() ? QByteArray() : "," + extraKeys) + "}";
    return AccountSession::fromJson(json::parse(QByteArrayView(text)));
}

CharacterModel character(const QString& id, const QString& playerId, const QString& name)
{
    CharacterModel c;
    c.id = id;
    c.playerId = playerId;
    c.name = name;
    return c;
}

QStringList idsOf(const QList<CharacterModel>& characters)
{
    QStringList ids;
    for (const CharacterModel& c : characters)
        ids.append(c.id);
    return ids;
}

// Gives an absent selection a text that is no id in these tests, so it can be compared without
// touching an empty optional.
QString selectedId(const AccountSession& s)
{
    return s.character ? s.character->id : u"(none)"_s;
}

} // namespace

class TestAccountSession : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsEveryField();
    void charactersAndSelection_data();
    void charactersAndSelection();
    void readFailures_data();
    void readFailures();
    void withCharacter();
    void withCharacters();
    void withEmail();
};

// Reads the optional keys once as present and once as absent. Absent ones must give empty
// optionals, not empty strings.
void TestAccountSession::readsEveryField()
{
    const AccountSession s = session(R"("account_id": "a1", "login_id": "alice", "email": "x@example.invalid")");
    QCOMPARE(s.sessionId, u"s1"_s);
    QCOMPARE(s.playerId, u"p0"_s);
    QCOMPARE(s.displayName, u"アカウント"_s);
    QCOMPARE(s.token, u"t0"_s);
    QCOMPARE(s.expiresAt, *Instant::parseIso8601(u"2030-01-02T03:04:05Z"_s));
    QCOMPARE(s.accountId, std::optional(u"a1"_s));
    QCOMPARE(s.loginId, std::optional(u"alice"_s));
    QCOMPARE(s.email, std::optional(u"x@example.invalid"_s));

    const AccountSession bare = session();
    QVERIFY(!bare.accountId && !bare.loginId && !bare.email && !bare.character);
    QVERIFY(bare.characters.isEmpty());
}

// The expected ids are in list order, so a row fails on a changed order as well as on a missing or
// doubled character.
void TestAccountSession::charactersAndSelection_data()
{
    QTest::addColumn<QByteArray>("keys");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("selected");

    const QByteArray c1 = R"({"id": "c1", "player_id": "p1", "name": "アリス"})";
    const QByteArray c2 = R"({"id": "c2", "player_id": "p2", "name": "ボブ"})";
    // A selected character is always expected in the list: c1 is added although the list was sent
    // empty, and in the next row although it was not sent at all.
    QTest::newRow("empty list, a selection: listed alone")
        << QByteArray(R"("characters": [], "character": )" + c1) << QStringList{u"c1"_s} << u"c1"_s;
    QTest::newRow("selection only") << QByteArray("\"character\": " + c1) << QStringList{u"c1"_s} << u"c1"_s;
    QTest::newRow("neither") << QByteArray() << QStringList{} << u"(none)"_s;
    // c1 is selected and already listed, so it is neither added a second time nor moved to the
    // front.
    QTest::newRow("list kept as sent")
        << QByteArray(R"("characters": [)" + c2 + "," + c1 + R"(], "character": )" + c1) << QStringList{u"c2"_s, u"c1"_s}
        << u"c1"_s;
    // The text is not looked up among the listed ids: a selection has to be a character object to
    // count.
    QTest::newRow("text selection is no selection")
        << QByteArray(R"("characters": [)" + c1 + R"(], "character": "c1")") << QStringList{u"c1"_s} << u"(none)"_s;
    QTest::newRow("number selection is no selection")
        << QByteArray(R"("characters": [], "character": 7)") << QStringList{} << u"(none)"_s;
    // The number, the text and the null are dropped without an error, which leaves c2 alone.
    QTest::newRow("non-object entries skipped")
        << QByteArray(R"("characters": [3, )" + c2 + R"(, "c9", null])") << QStringList{u"c2"_s} << u"(none)"_s;
}

void TestAccountSession::charactersAndSelection()
{
    QFETCH(QByteArray, keys);
    QFETCH(QStringList, listed);
    QFETCH(QString, selected);

    const AccountSession s = session(keys);
    QCOMPARE(idsOf(s.characters), listed);
    QCOMPARE(selectedId(s), selected);
    // The session's own identity is what the server sent, selection or not.
    QCOMPARE(s.playerId, u"p0"_s);
}

// The first rows leave out one required key at a time. The later ones have a key with an unusable
// value.
void TestAccountSession::readFailures_data()
{
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("no session_id")
        << QByteArray(R"({"player_id": "p", "display_name": "d", "token": "t", "expires_at": "2030-01-01T00:00:00Z"})");
    QTest::newRow("no player_id")
        << QByteArray(R"({"session_id": "s", "display_name": "d", "token": "t", "expires_at": "2030-01-01T00:00:00Z"})");
    QTest::newRow("no display_name")
        << QByteArray(R"({"session_id": "s", "player_id": "p", "token": "t", "expires_at": "2030-01-01T00:00:00Z"})");
    QTest::newRow("no token")
        << QByteArray(R"({"session_id": "s", "player_id": "p", "display_name": "d", "expires_at": "2030-01-01T00:00:00Z"})");
    // For a required key, null is no better than a missing one.
    QTest::newRow("null token") << QByteArray(R"({"session_id": "s", "player_id": "p", "display_name": "d",
        "token": null, "expires_at": "2030-01-01T00:00:00Z"})");
    QTest::newRow("no expires_at")
        << QByteArray(R"({"session_id": "s", "player_id": "p", "display_name": "d", "token": "t"})");
    QTest::newRow("unparsable expires_at")
        << QByteArray(R"({"session_id": "s", "player_id": "p", "display_name": "d", "token": "t", "expires_at": "soon"})");
    QTest::newRow("numeric expires_at")
        << QByteArray(R"({"session_id": "s", "player_id": "p", "display_name": "d", "token": "t", "expires_at": 1})");
    QTest::newRow("characters not a list") << QByteArray("{" + kIdentity + R"(, "characters": {}})");
    // This entry is an object but lacks player_id and name, so it fails the whole read, unlike the
    // non-object entries that are skipped. The selection in the next row follows the same
    // distinction.
    QTest::newRow("a refused character in the list") << QByteArray("{" + kIdentity + R"(, "characters": [{"id": "c1"}]})");
    QTest::newRow("a refused selection") << QByteArray("{" + kIdentity + R"(, "character": {"id": "c1", "player_id": 4}})");
    QTest::newRow("numeric email") << QByteArray("{" + kIdentity + R"(, "email": 5})");
}

void TestAccountSession::readFailures()
{
    QFETCH(QByteArray, text);
    QVERIFY_THROWS_EXCEPTION(JsonError, AccountSession::fromJson(json::parse(QByteArrayView(text))));
}

// A character with a known id replaces its entry in place, and one with a new id is appended.
// Either way it becomes the selection and gives the session its player id and display name.
void TestAccountSession::withCharacter()
{
    AccountSession s = session();
    // Sets the list directly, so the session starts with two characters and no selection.
    s.characters = {character(u"c1"_s, u"p1"_s, u"アリス"_s), character(u"c2"_s, u"p2"_s, u"ボブ"_s)};

    // Changes the player id to p1b along with the name, which shows that the session takes both
    // from the character passed in, not from the entry being replaced.
    const AccountSession renamed = s.withCharacter(character(u"c1"_s, u"p1b"_s, u"アリシア"_s));
    QCOMPARE(idsOf(renamed.characters), (QStringList{u"c1"_s, u"c2"_s}));
    QCOMPARE(renamed.characters.first().name, u"アリシア"_s);
    QCOMPARE(selectedId(renamed), u"c1"_s);
    QCOMPARE(renamed.playerId, u"p1b"_s);
    QCOMPARE(renamed.displayName, u"アリシア"_s);
    QCOMPARE(renamed.token, s.token);

    const AccountSession added = s.withCharacter(character(u"c3"_s, u"p3"_s, u"カイ"_s));
    QCOMPARE(idsOf(added.characters), (QStringList{u"c1"_s, u"c2"_s, u"c3"_s}));
    QCOMPARE(added.playerId, u"p3"_s);
    QCOMPARE(added.displayName, u"カイ"_s);
    // The original is untouched.
    QCOMPARE(idsOf(s.characters), (QStringList{u"c1"_s, u"c2"_s}));
    QVERIFY(!s.character);
}

// Replaces the list and looks for the selected id in the new one. If found, the selection is
// renewed from the new entry; if not, it is cleared.
void TestAccountSession::withCharacters()
{
    const AccountSession s = session().withCharacter(character(u"c1"_s, u"p1"_s, u"アリス"_s));

    const AccountSession kept = s.withCharacters(
        {character(u"c2"_s, u"p2"_s, u"ボブ"_s), character(u"c1"_s, u"p1"_s, u"アリシア"_s)});
    QCOMPARE(idsOf(kept.characters), (QStringList{u"c2"_s, u"c1"_s}));
    QCOMPARE(selectedId(kept), u"c1"_s);
    // The comparison before this one has already returned from the slot if there is no selection,
    // so the dereference is covered.
    QCOMPARE(kept.character->name, u"アリシア"_s);
    QCOMPARE(kept.displayName, u"アリシア"_s);

    const AccountSession gone = s.withCharacters({character(u"c2"_s, u"p2"_s, u"ボブ"_s)});
    QCOMPARE(idsOf(gone.characters), QStringList{u"c2"_s});
    QVERIFY(!gone.character);
    // Clearing the selection does not bring back the session's earlier identity: player id and
    // display name stay those of the character that was selected.
    QCOMPARE(gone.playerId, u"p1"_s);
    QCOMPARE(gone.displayName, u"アリス"_s);

    // Without an earlier selection none is made, even when the new list has a single character,
    // and the player id remains p0.
    const AccountSession none = session().withCharacters({character(u"c2"_s, u"p2"_s, u"ボブ"_s)});
    QVERIFY(!none.character);
    QCOMPARE(none.playerId, u"p0"_s);
}

// Only the e-mail changes. An optional field that was set and a required one stand for the rest
// that must be carried over.
void TestAccountSession::withEmail()
{
    const AccountSession s = session(R"("login_id": "alice")").withEmail(u"new@example.invalid"_s);
    QCOMPARE(s.email, std::optional(u"new@example.invalid"_s));
    QCOMPARE(s.loginId, std::optional(u"alice"_s));
    QCOMPARE(s.sessionId, u"s1"_s);
}

QTEST_APPLESS_MAIN(TestAccountSession)
#include "tst_account_session.moc"
