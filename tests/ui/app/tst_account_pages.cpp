/*
 * Walks the account pages as a player would and checks what is sent, which stage follows, what the
 * secure store keeps, which messages show and how the pages look. Apart from resetChecks, which
 * calls the password rules directly, each test builds its own Client, scripts the server's answers
 * by path and then types, submits and waits for the next stage. A remembered login is put straight
 * into the fake secure store before the login form opens, because the form reads it on opening.
 * Login, registration and reset meet in that store through its id, password and e-mail keys, so
 * many checks ask which of the three changed and which stayed.
 */
#include "account_pages_client.h"

#include <QTest>

using namespace ov;
using namespace ov::test::account_pages;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

// The account pages' ways through, their checks and messages, and their
// pictures.
class TestAccountPages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void loginLeadsOn_data();
    void loginLeadsOn();
    void registrationThroughItsCode();
    void passwordResetBackToLogin_data();
    void passwordResetBackToLogin();
    void failedLoginThenResetKeepsTheRememberedId();
    void rememberedLoginFillsOnlyEmptyFields();
    void rememberedLoginWithoutIdIsDropped_data();
    void rememberedLoginWithoutIdIsDropped();
    void sessionWithoutLoginIdOrEmail();
    void filtersOnTheForms();
    void resetChecks_data();
    void resetChecks();
    void resetPageMessages();
    void toastKeepsTypedText();
    void pictures_data();
    void pictures();
};

void TestAccountPages::loginLeadsOn_data()
{
    QTest::addColumn<bool>("withCharacter");
    QTest::addColumn<AppStage>("stage");
    QTest::newRow("no character yet") << false << AppStage::characterCreate;
    QTest::newRow("selected character") << true << AppStage::characterSelect;
}

// Logs in and follows the session to the stage its character calls for: creation when it has none,
// selection when it has one.
void TestAccountPages::loginLeadsOn()
{
    QFETCH(bool, withCharacter);
    QFETCH(AppStage, stage);
    Client client;
    client.world.server.answer("POST", kLoginPath, test::ScriptedAnswer::json(200, sessionAnswer(withCharacter)));
    QVERIFY(client.reachTitle());
    QVERIFY(client.openLogin());

    client.type(u"account-auth-login-id"_s, u"alice_01"_s);
    // The spaces are deliberate: the password must be sent and remembered exactly as typed,
    // neither trimmed nor filtered.
    client.type(u"account-auth-password"_s, u" pass word "_s);
    client.click(u"account-auth-submit"_s);
    // Checked without waiting: the click itself has to switch to the loading stage, before the
    // server can answer.
    QCOMPARE(client.state().stage(), AppStage::loading);
    QVERIFY(client.state().isBusy());
    QVERIFY(client.reach(stage));
    QVERIFY(!client.state().isBusy());

    const Json body = client.lastBody(kLoginPath);
    QCOMPARE(jsonText(body, "login_id"), u"alice_01"_s);
    QCOMPARE(jsonText(body, "password"), u" pass word "_s);
    // The options are asked for once on the way to character creation and not at all when a
    // character is already selected.
    QCOMPARE(client.world.requestCount(kOptionsPath), withCharacter ? 0 : 1);
    // A game client exists only for a session that has a selected character.
    QCOMPARE(client.state().gameClient() != nullptr, withCharacter);
    QCOMPARE(client.world.secureStore->values.value(kIdKey), u"alice_01"_s);
    QCOMPARE(client.world.secureStore->values.value(kPasswordKey), u" pass word "_s);
    // No address was typed here, so the remembered one can only come from the session answer.
    QCOMPARE(client.world.secureStore->values.value(kEmailKey), u"alice@example.com"_s);
}

void TestAccountPages::registrationThroughItsCode()
{
    Client client;
    client.world.server.answer("POST", kRegisterPath,
                               test::ScriptedAnswer::json(200, verificationAnswer(u"Bob@Example.com"_s)));
    // This session carries neither login id nor e-mail, so what is remembered in the end has to
    // come from the registration.
    client.world.server.answer("POST", kVerifyPath,
                               test::ScriptedAnswer::json(200, sessionAnswer(false, std::nullopt, std::nullopt)));
    QVERIFY(client.reachTitle());
    QVERIFY(client.openLogin(true));

    client.type(u"account-auth-login-id"_s, u"bob_2"_s);
    client.type(u"account-auth-email"_s, u" Bob@Example.com"_s);
    client.type(u"account-auth-password"_s, u"secret-pw"_s);
    client.enter(u"account-auth-password"_s);
    QVERIFY(client.reach(AppStage::accountVerification));
    Json body = client.lastBody(kRegisterPath);
    QCOMPARE(jsonText(body, "login_id"), u"bob_2"_s);
    // The address goes out as typed, leading space and capitals included. The remembered copy
    // checked at the end is trimmed and in lower case.
    QCOMPARE(jsonText(body, "email"), u" Bob@Example.com"_s);
    QCOMPARE(jsonText(body, "password"), u"secret-pw"_s);
    // The lead shows the address without the typed space but with its capitals.
    QCOMPARE(client.page()->findChild<QLabel*>(u"account-verification-lead"_s)->text(),
             u"Bob@Example.com に送信した6桁の確認コードを入力してください"_s);

    // Eight digits are typed and the field keeps the first six, 123456.
    client.type(u"account-verification-code-field"_s, u"12345678"_s);
    QCOMPARE(client.text(u"account-verification-code-field"_s), u"123456"_s);
    client.click(u"account-verification-submit"_s);
    QVERIFY(client.reach(AppStage::characterCreate));
    body = client.lastBody(kVerifyPath);
    QCOMPARE(jsonText(body, "code"), u"123456"_s);
    // The id given with the registration's answer has to travel back with the code.
    QCOMPARE(jsonText(body, "verification_id"), u"v-1"_s);
    // The session named neither: the registration's own values are kept.
    QCOMPARE(client.world.secureStore->values.value(kIdKey), u"bob_2"_s);
    QCOMPARE(client.world.secureStore->values.value(kPasswordKey), u"secret-pw"_s);
    QCOMPARE(client.world.secureStore->values.value(kEmailKey), u"bob@example.com"_s);
}

void TestAccountPages::passwordResetBackToLogin_data()
{
    QTest::addColumn<bool>("rememberedLogin");
    QTest::addColumn<QString>("typedEmail");
    QTest::addColumn<QString>("formPassword"); // on the login form afterwards
    QTest::addColumn<QString>("storedPassword");
    QTest::newRow("the remembered address, other case and spaces")
        << true << u" ALICE@example.com "_s << u"new-password"_s << u"new-password"_s;
    // A reset for some other address must leave the remembered password alone, both in the store
    // and on the form.
    QTest::newRow("another address") << true << u"carol@example.com"_s << u"old-password"_s << u"old-password"_s;
    // No login id known: nothing is written even for the remembered address.
    QTest::newRow("no login id") << false << u"alice@example.com"_s << QString() << u"old-password"_s;
}

void TestAccountPages::passwordResetBackToLogin()
{
    QFETCH(bool, rememberedLogin);
    QFETCH(QString, typedEmail);
    QFETCH(QString, formPassword);
    QFETCH(QString, storedPassword);
    Client client;
    // The store starts with address and password but no id; the id is added only for rows with a
    // remembered login.
    client.world.secureStore->values = {{kEmailKey, u"alice@example.com"_s}, {kPasswordKey, u"old-password"_s}};
    if (rememberedLogin)
        client.world.secureStore->values.insert(kIdKey, u"alice_01"_s);
    client.world.server.answer("POST", kResetPath, test::ScriptedAnswer::json(200, verificationAnswer(typedEmail)));
    client.world.server.answer("POST", kResetVerifyPath, test::ScriptedAnswer::json(200, "{}"));
    QVERIFY(client.reachTitle());
    if (rememberedLogin) {
        QVERIFY(client.openLogin());
        // The store answers later than the form opens, so the test waits for the fill before it
        // leaves the page.
        QTRY_COMPARE(client.text(u"account-auth-password"_s), u"old-password"_s);
        client.click(u"account-forgot-password"_s);
    } else {
        // This row must not go through the login form, which drops a remembered login that has no
        // id (see rememberedLoginWithoutIdIsDropped). The blank address must open the page with an
        // empty field.
        client.state().openPasswordReset(u"  "_s);
    }
    QVERIFY(client.reach(AppStage::passwordResetRequest));
    // The remembered address is not filled in here; only an address handed to openPasswordReset
    // appears, as resetPageMessages shows.
    QCOMPARE(client.text(u"password-reset-email"_s), QString());

    client.type(u"password-reset-email"_s, typedEmail);
    client.enter(u"password-reset-email"_s);
    QVERIFY(client.reach(AppStage::passwordResetConfirm));
    // The address is sent with the spaces and capitals that were typed; only the comparison with
    // the remembered one ignores them.
    QCOMPARE(jsonText(client.lastBody(kResetPath), "email"), typedEmail);
    client.confirmReset(u"654321"_s, u"new-password"_s, u"new-password"_s);

    QVERIFY(client.reach(AppStage::accountAuth));
    const Json body = client.lastBody(kResetVerifyPath);
    QCOMPARE(jsonText(body, "code"), u"654321"_s);
    QCOMPARE(jsonText(body, "new_password"), u"new-password"_s);
    QCOMPARE(jsonText(body, "verification_id"), u"v-1"_s);
    QVERIFY(!client.state().isRegistration());
    // The form is filled after its stage is reached, hence the retry. Once it shows the expected
    // password, the store is compared directly.
    QTRY_COMPARE(client.text(u"account-auth-password"_s), formPassword);
    QCOMPARE(client.world.secureStore->values.value(kPasswordKey), storedPassword);
}

// Checks that a failed login with a different id leaves no trace in the remembered login, even
// when a password reset follows it and rewrites the stored password.
void TestAccountPages::failedLoginThenResetKeepsTheRememberedId()
{
    Client client;
    client.world.secureStore->values = {
        {kIdKey, u"alice_01"_s}, {kPasswordKey, u"old-password"_s}, {kEmailKey, u"alice@example.com"_s}};
    client.world.server.answer("POST", kLoginPath, test::ScriptedAnswer::json(401, R"({"message":"認証に失敗しました"})"));
    client.world.server.answer("POST", kResetPath,
                               test::ScriptedAnswer::json(200, verificationAnswer(u"alice@example.com"_s)));
    client.world.server.answer("POST", kResetVerifyPath, test::ScriptedAnswer::json(200, "{}"));
    QVERIFY(client.openRememberedLogin(u"old-password"_s));

    // Someone else's login fails...
    client.typeLogin(u"bob_99"_s, u"bobs-guess"_s);
    client.click(u"account-auth-submit"_s);
    QVERIFY(client.reach(AppStage::accountAuth));
    QTRY_VERIFY(!client.state().isBusy());
    // The failed id stays on the form, so the reset below starts while the form and the store name
    // different players.
    QCOMPARE(client.text(u"account-auth-login-id"_s), u"bob_99"_s);

    // ...then Alice resets her password from the same form.
    client.click(u"account-forgot-password"_s);
    QVERIFY(client.reach(AppStage::passwordResetRequest));
    client.type(u"password-reset-email"_s, u"alice@example.com"_s);
    client.enter(u"password-reset-email"_s);
    QVERIFY(client.reach(AppStage::passwordResetConfirm));
    client.confirmReset(u"654321"_s, u"new-password"_s, u"new-password"_s);
    QVERIFY(client.reach(AppStage::accountAuth));

    const QHash<QString, QString> remembered = {
        {kIdKey, u"alice_01"_s}, {kPasswordKey, u"new-password"_s}, {kEmailKey, u"alice@example.com"_s}};
    // Compares the whole store, so a leftover of bob_99 or an extra key would fail as well. Only
    // the password may differ from the start.
    QTRY_COMPARE(client.world.secureStore->values, remembered);
    // After the reset the form shows the remembered id again in place of bob_99, so that id and
    // password belong together.
    QCOMPARE(client.text(u"account-auth-login-id"_s), u"alice_01"_s);
    QCOMPARE(client.text(u"account-auth-password"_s), u"new-password"_s);
}

void TestAccountPages::rememberedLoginFillsOnlyEmptyFields()
{
    Client client;
    client.world.secureStore->values = {{kIdKey, u"alice_01"_s}, {kPasswordKey, u"remembered"_s}};
    // Holds back the store's answer so that the player can type before the remembered values
    // arrive.
    client.world.secureStore->holdAnswers = true;
    QVERIFY(client.reachTitle());
    QVERIFY(client.openLogin());
    client.type(u"account-auth-login-id"_s, u"typed_id"_s);
    client.world.secureStore->releaseHeld();
    // The empty password field is filled while the typed id wins over the remembered alice_01.
    QTRY_COMPARE(client.text(u"account-auth-password"_s), u"remembered"_s);
    QCOMPARE(client.text(u"account-auth-login-id"_s), u"typed_id"_s);

    // A login form left before the store answered takes nothing.
    client.click(u"account-auth-back"_s);
    QVERIFY(client.reach(AppStage::title));
    client.world.secureStore->holdAnswers = true;
    QVERIFY(client.openLogin());
    // Leaves the form while its read is still pending; the answer released next arrives when there
    // is no form to fill.
    client.state().backToTitle();
    client.world.secureStore->releaseHeld();
    client.controller->settle();
    // The late answer must not bring the login form back.
    QCOMPARE(client.state().stage(), AppStage::title);
}

void TestAccountPages::rememberedLoginWithoutIdIsDropped_data()
{
    // The marker is needed because a missing id and a stored empty id are rows of their own.
    QTest::addColumn<QString>("storedId"); // "-": none
    QTest::addColumn<QString>("failingKey");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("no id") << u"-"_s << QString() << QStringList();
    // With an empty id, address and password are deleted but the id's own entry stays.
    QTest::newRow("empty id") << QString() << QString() << QStringList{kIdKey};
    // A failing read is an empty form; deleting stops at the first failure.
    QTest::newRow("e-mail cannot be deleted") << u"-"_s << kEmailKey << QStringList{kEmailKey, kPasswordKey};
    // A failed read must not be taken for a missing id: nothing is deleted.
    QTest::newRow("password cannot be read") << u"alice_01"_s << kPasswordKey
                                             << QStringList{kIdKey, kEmailKey, kPasswordKey};
}

void TestAccountPages::rememberedLoginWithoutIdIsDropped()
{
    QFETCH(QString, storedId);
    QFETCH(QString, failingKey);
    QFETCH(QStringList, left);
    Client client;
    client.world.secureStore->values = {{kEmailKey, u"alice@example.com"_s}, {kPasswordKey, u"remembered"_s}};
    if (storedId != u"-"_s)
        client.world.secureStore->values.insert(kIdKey, storedId);
    if (!failingKey.isEmpty())
        client.world.secureStore->failingKeys.insert(failingKey);
    QVERIFY(client.reachTitle());
    QVERIFY(client.openLogin());
    left.sort();
    // The store is a hash, whose keys come in no fixed order, so both lists are sorted before they
    // are compared.
    const auto keys = [&client] {
        QStringList stored = client.world.secureStore->values.keys();
        stored.sort();
        return stored;
    };
    QTRY_COMPARE(keys(), left);
    // Only the row with alice_01 stored expects an id on the form. Its password field still stays
    // empty, because that read fails.
    QTRY_COMPARE(client.text(u"account-auth-login-id"_s), storedId == u"alice_01"_s ? storedId : QString());
    client.controller->settle();
    // Compared a second time after settling, since rows that expect no deletion pass the first
    // comparison at once and a late delete would go unseen.
    QCOMPARE(keys(), left);
    QCOMPARE(client.text(u"account-auth-password"_s), QString());
}

void TestAccountPages::sessionWithoutLoginIdOrEmail()
{
    Client client;
    client.world.secureStore->values = {
        {kIdKey, u"old_id"_s}, {kEmailKey, u"earlier@example.com"_s}, {kPasswordKey, u"old"_s}};
    client.world.server.answer("POST", kLoginPath,
                               test::ScriptedAnswer::json(200, sessionAnswer(false, std::nullopt, std::nullopt)));
    // Waits until the remembered password is on the form, so that the fill cannot mix with what is
    // typed next.
    QVERIFY(client.openRememberedLogin(u"old"_s));
    client.typeLogin(u"typed_id"_s, u"pw"_s);
    client.enter(u"account-auth-password"_s);
    QVERIFY(client.reach(AppStage::characterCreate));
    // The typed id is remembered; without an address the earlier one stays.
    QCOMPARE(client.world.secureStore->values.value(kIdKey), u"typed_id"_s);
    QCOMPARE(client.world.secureStore->values.value(kPasswordKey), u"pw"_s);
    QCOMPARE(client.world.secureStore->values.value(kEmailKey), u"earlier@example.com"_s);
    // The value alone cannot tell an untouched entry from one written again with the same text, so
    // the store's call log is asked too.
    QVERIFY(!client.world.secureStore->calls.contains(u"write "_s + kEmailKey));
}

void TestAccountPages::filtersOnTheForms()
{
    Client client;
    QVERIFY(client.reachTitle());
    QVERIFY(client.openLogin());
    // The hyphen and the space are refused, and so is the kana committed next, which leaves abc.
    client.type(u"account-auth-login-id"_s, u"a-b c"_s);
    client.commit(u"account-auth-login-id"_s, u"あ"_s);
    QCOMPARE(client.text(u"account-auth-login-id"_s), u"abc"_s);
    // abc plus these 21 letters would make 24 characters; the field stops at 20, which ends the
    // text at t.
    client.type(u"account-auth-login-id"_s, u"defghijklmnopqrstuvwx"_s);
    QCOMPARE(client.text(u"account-auth-login-id"_s), u"abcdefghijklmnopqrst"_s);
    QVERIFY(client.field(u"account-auth-password"_s)->isObscured());

    client.state().openPasswordReset(QString());
    QVERIFY(client.reach(AppStage::passwordResetRequest));
    // Back from the reset request leads to the login form even though the reset was opened
    // directly.
    client.click(u"password-reset-back"_s);
    QVERIFY(client.reach(AppStage::accountAuth));
    client.state().openPasswordReset(QString());
    QVERIFY(client.reach(AppStage::passwordResetRequest));
    client.world.server.answer("POST", kResetPath,
                               test::ScriptedAnswer::json(200, verificationAnswer(u"a@example.com"_s)));
    client.type(u"password-reset-email"_s, u"a@example.com"_s);
    client.click(u"password-reset-submit"_s);
    QVERIFY(client.reach(AppStage::passwordResetConfirm));
    // Full-width digits are refused rather than converted: had any been taken, the text after
    // typing 12a3 would be longer than 123.
    client.commit(u"password-reset-code"_s, u"１２３４５６"_s);
    client.type(u"password-reset-code"_s, u"12a3"_s);
    QCOMPARE(client.text(u"password-reset-code"_s), u"123"_s);
}

void TestAccountPages::resetChecks_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QString>("message"); // empty: sent
    const QString codeMessage = u"確認コードは6桁の数字で入力してください"_s;
    const QString lengthMessage = u"新しいパスワードは8文字以上、UTF-8で72バイト以下にしてください"_s;
    // Eight emoji are 8 characters, 16 UTF-16 units and 32 bytes, so they satisfy both limits.
    const QString emoji8 = QString(u"😀😀😀😀😀😀😀😀"_s);
    // Each of these kana takes three bytes in UTF-8: 25 times 3 is 75, over the 72 allowed,
    // although the number of characters is fine.
    const QString kana25 = QString(25, u'あ');
    QTest::newRow("five digits") << u"12345"_s << u"password"_s << u"password"_s << codeMessage;
    QTest::newRow("six digits in spaces") << u" 123456 "_s << u"password"_s << u"password"_s << QString();
    QTest::newRow("seven characters") << u"123456"_s << u"passwor"_s << u"passwor"_s << lengthMessage;
    QTest::newRow("eight four-byte emoji") << u"123456"_s << emoji8 << emoji8 << QString();
    QTest::newRow("25 kana, 75 bytes") << u"123456"_s << kana25 << kana25 << lengthMessage;
    QTest::newRow("trailing space repeated") << u"123456"_s << u"password "_s << u"password "_s << QString();
    // Passwords are compared untrimmed, so one trailing space makes them differ.
    QTest::newRow("trailing space not repeated")
        << u"123456"_s << u"password "_s << u"password"_s << u"新しいパスワードが一致しません"_s;
    // All rules but the match are broken here; the code's message must come first.
    QTest::newRow("wrong code and short password") << u"12a45"_s << u"short"_s << u"short"_s << codeMessage;
}

void TestAccountPages::resetChecks()
{
    QFETCH(QString, code);
    QFETCH(QString, password);
    QFETCH(QString, confirmation);
    QFETCH(QString, message);
    // The function expects a code that is already trimmed, which is why the row with spaces
    // passes. No problem is mapped to the empty message of the table.
    QCOMPARE(PasswordResetPage::newPasswordProblem(code.trimmed(), password, confirmation).value_or(QString()),
             message);
}

// Takes one confirmation page through its own check, a refusal by the server, its own check again
// and at last success, watching the single error line at each step.
void TestAccountPages::resetPageMessages()
{
    Client client;
    client.world.server.answer("POST", kResetPath,
                               test::ScriptedAnswer::json(200, verificationAnswer(u"a@example.com"_s)));
    client.world.server.answer("POST", kResetVerifyPath,
                               test::ScriptedAnswer::json(401, R"({"message":"確認コードが違います"})"));
    QVERIFY(client.reachTitle());
    client.state().openPasswordReset(u"a@example.com"_s);
    QVERIFY(client.reach(AppStage::passwordResetRequest));
    QCOMPARE(client.text(u"password-reset-email"_s), u"a@example.com"_s);
    client.click(u"password-reset-submit"_s);
    QVERIFY(client.reach(AppStage::passwordResetConfirm));
    client.confirmReset(u"999999"_s, u"password "_s, u"password"_s);
    // The page's own check speaks first: nothing is sent.
    QCOMPARE(client.errorLine(u"password-reset-error"_s), std::optional<QString>(u"新しいパスワードが一致しません"_s));
    client.controller->settle();
    // Settled first, so that a request already on its way would have been counted.
    QCOMPARE(client.world.requestCount(kResetVerifyPath), 0);

    // Typing appends: the repeated password becomes "password " and now equals the first, so the
    // page sends it.
    client.type(u"password-reset-confirm-password"_s, u" "_s);
    client.enter(u"password-reset-confirm-password"_s);
    QTRY_COMPARE(client.errorLine(u"password-reset-error"_s), std::optional<QString>(u"確認コードが違います"_s));
    // The trailing space belongs to the password and must be sent with it.
    QCOMPARE(jsonText(client.lastBody(kResetVerifyPath), "new_password"), u"password "_s);
    QCOMPARE(client.text(u"password-reset-new-password"_s), u"password "_s);

    // A failing check hides the server's message; a passing one hides both.
    client.field(u"password-reset-code"_s)->lineEdit()->clear();
    client.type(u"password-reset-code"_s, u"12345"_s);
    client.enter(u"password-reset-confirm-password"_s);
    // Read without waiting, since the page's own check answers within the key press.
    QCOMPARE(client.errorLine(u"password-reset-error"_s),
             std::optional<QString>(u"確認コードは6桁の数字で入力してください"_s));
    // Completes 12345 to 123456. The answer scripted next takes the place of the 401 for the same
    // path.
    client.type(u"password-reset-code"_s, u"6"_s);
    client.world.server.answer("POST", kResetVerifyPath, test::ScriptedAnswer::json(200, "{}"));
    client.enter(u"password-reset-confirm-password"_s);
    // The line must be empty as soon as the page submits, not only once the server has agreed.
    QCOMPARE(client.errorLine(u"password-reset-error"_s), std::optional<QString>());
    QVERIFY(client.reach(AppStage::accountAuth));
    QCOMPARE(jsonText(client.lastBody(kResetVerifyPath), "code"), u"123456"_s);
}

void TestAccountPages::toastKeepsTypedText()
{
    Client client;
    QVERIFY(client.reachTitle());
    QVERIFY(client.openLogin(true));
    client.type(u"account-auth-login-id"_s, u"bob_2"_s);
    client.type(u"account-auth-email"_s, u"b@example.com"_s);
    client.type(u"account-auth-password"_s, u"pw"_s);
    QWidget* page = client.page();
    client.state().showAppErrorToast(std::make_exception_ptr(GameApiException(u"通知"_s)));
    // The same widget must still be shown: a page built anew for the toast would lose what was
    // typed.
    QCOMPARE(client.page(), page);
    QCOMPARE(client.text(u"account-auth-login-id"_s), u"bob_2"_s);
    QCOMPARE(client.text(u"account-auth-email"_s), u"b@example.com"_s);
    QCOMPARE(client.text(u"account-auth-password"_s), u"pw"_s);
}

void TestAccountPages::pictures_data()
{
    // The rows for verification set registration as well, because that page is reached only
    // through the registration form.
    QTest::addColumn<AppStage>("stage");
    QTest::addColumn<bool>("registration");
    QTest::addColumn<bool>("withError");
    QTest::addColumn<QString>("name");
    QTest::newRow("login") << AppStage::accountAuth << false << false << u"account_login"_s;
    QTest::newRow("login, error") << AppStage::accountAuth << false << true << u"account_login_error"_s;
    QTest::newRow("registration") << AppStage::accountAuth << true << false << u"account_registration"_s;
    QTest::newRow("verification") << AppStage::accountVerification << true << false << u"account_verification"_s;
    QTest::newRow("verification, error")
        << AppStage::accountVerification << true << true << u"account_verification_error"_s;
    QTest::newRow("reset request") << AppStage::passwordResetRequest << false << false
                                   << u"password_reset_request"_s;
    QTest::newRow("reset request, error")
        << AppStage::passwordResetRequest << false << true << u"password_reset_request_error"_s;
    QTest::newRow("reset confirm") << AppStage::passwordResetConfirm << false << false
                                   << u"password_reset_confirm"_s;
    QTest::newRow("reset confirm, error")
        << AppStage::passwordResetConfirm << false << true << u"password_reset_confirm_error"_s;
}

void TestAccountPages::pictures()
{
    QFETCH(AppStage, stage);
    QFETCH(bool, registration);
    QFETCH(bool, withError);
    QFETCH(QString, name);
    Client client;
    // One text serves for two refusals: the login shows it in its error line, the verification in
    // the toast.
    const QByteArray refusal = R"({"message":"このログインIDは既に使われています"})";
    client.world.server.answer("POST", kLoginPath, test::ScriptedAnswer::json(401, refusal));
    client.world.server.answer("POST", kRegisterPath,
                               test::ScriptedAnswer::json(200, verificationAnswer(u"alice@example.com"_s)));
    client.world.server.answer("POST", kVerifyPath, test::ScriptedAnswer::json(409, refusal));
    client.world.server.answer("POST", kResetPath, test::ScriptedAnswer::json(200, verificationAnswer(u"alice@example.com"_s)));
    QVERIFY(client.reachTitle());
    if (stage == AppStage::accountAuth || stage == AppStage::accountVerification) {
        QVERIFY(client.openLogin(registration));
        client.type(u"account-auth-login-id"_s, u"alice_01"_s);
        if (registration)
            client.type(u"account-auth-email"_s, u"alice@example.com"_s);
        client.type(u"account-auth-password"_s, u"password1"_s);
        // For the login this submit brings the refusal to be pictured; for the verification it is
        // the accepted registration that opens the code page.
        if (withError || stage == AppStage::accountVerification) {
            client.click(u"account-auth-submit"_s);
            QVERIFY(client.reach(stage));
        }
        if (stage == AppStage::accountVerification) {
            client.type(u"account-verification-code-field"_s, u"123456"_s);
            if (withError) {
                client.click(u"account-verification-submit"_s);
                // The stage turns to loading within the click. Toast and page are then awaited, so
                // the picture holds both.
                QCOMPARE(client.state().stage(), AppStage::loading);
                QTRY_VERIFY(client.state().appErrorToastMessage());
                QVERIFY(client.reach(AppStage::accountVerification));
            }
        }
    } else {
        client.state().openPasswordReset(u"alice@example.com"_s);
        QVERIFY(client.reach(AppStage::passwordResetRequest));
        if (stage == AppStage::passwordResetConfirm) {
            client.click(u"password-reset-submit"_s);
            QVERIFY(client.reach(stage));
            // Five digits on purpose: submitting them fails the page's own check, so the error
            // picture needs no answer for the confirmation path.
            client.type(u"password-reset-code"_s, u"12345"_s);
            client.type(u"password-reset-new-password"_s, u"password1"_s);
            client.type(u"password-reset-confirm-password"_s, u"password1"_s);
            if (withError)
                client.click(u"password-reset-submit"_s);
        } else if (withError) {
            // Replaces the accepting answer set above, so that the request page stays and shows
            // the server's message.
            client.world.server.answer("POST", kResetPath, test::ScriptedAnswer::json(429, R"({"message":"しばらくしてから再度お試しください"})"));
            client.click(u"password-reset-submit"_s);
            QTRY_VERIFY(client.errorLine(u"password-reset-error"_s));
        }
    }
    // The refused login may still be finishing here, and a picture taken during a call would not
    // show the settled page.
    QTRY_VERIFY(!client.state().isBusy());
    // Past the cross-fade; a toast stays.
    client.controller->settle(1'000ms);
    checkPicture(client.canvas(), name);
}

QTEST_MAIN(TestAccountPages)
#include "tst_account_pages.moc"
