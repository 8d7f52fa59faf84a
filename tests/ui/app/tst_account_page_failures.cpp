/*
 * Drives each account step's submit against a server that refuses, stalls, or answers with an
 * error or an unusable body, and checks where the client ends up and how it words the problem.
 * Both tests are table driven, and each row builds its own Client. A row first walks to the page
 * under test through calls that succeed, and only then scripts the answer for the path of that
 * step, because the code pages open only after an earlier call went through. Login and the reset
 * pages report through their error line, registration and verification through the toast.
 */
#include "account_pages_client.h"

#include <QTest>

using namespace ov;
using namespace ov::test::account_pages;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

// How the account pages meet a failing or slow server, and that a second
// press or Enter while a call runs sends nothing more.
class TestAccountPageFailures : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs each of these slots as a test and calls the slot of the same name ending in
    // _data first to build its rows, so the two must be renamed together.
    void failures_data();
    void failures();
    void doubleSubmitsSendOnce_data();
    void doubleSubmitsSendOnce();
};

// Crosses five steps with five failures: 25 rows, less the two skipped for the reset confirmation,
// leaves 23. The expected message hangs on the failure alone, so each step must word the same
// failure alike.
void TestAccountPageFailures::failures_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<QString>("message");
    const std::pair<const char*, Step> steps[] = {{"login", Step::login},
                                                  {"registration", Step::registration},
                                                  {"verification", Step::verification},
                                                  {"reset request", Step::resetRequest},
                                                  {"reset confirmation", Step::resetConfirm}};
    // The HTML body of the 500 is not shown to the player, only its status number. A stalled call
    // and a refused connection share one text.
    const std::tuple<const char*, Failure, QString> failures[] = {
        {"401 with a message", Failure::message401, u"認証に失敗しました"_s},
        {"500 with HTML", Failure::html500, u"サーバー応答エラー（500）"_s},
        {"200 not JSON", Failure::notJson, u"サーバー応答の形式が不正です"_s},
        {"stalled past 5 s", Failure::stalled, u"サーバーへ接続できませんでした"_s},
        {"refused", Failure::refused, u"サーバーへ接続できませんでした"_s}};
    for (const auto& [stepName, step] : steps) {
        for (const auto& [failureName, failure, message] : failures) {
            // The reset confirmation is only reached through a working server,
            // and reads no answer body: any 200 confirms it.
            if (step == Step::resetConfirm && (failure == Failure::refused || failure == Failure::notJson))
                continue;
            QTest::addRow("%s, %s", stepName, failureName) << step << failure << message;
        }
    }
}

void TestAccountPageFailures::failures()
{
    // QFETCH finds a column by the variable's name and type, so these must match the addColumn
    // calls.
    QFETCH(Step, step);
    QFETCH(Failure, failure);
    QFETCH(QString, message);
    // Steps after the first are reached through a working server; only the
    // step under test fails.
    const bool refusedFromStart = failure == Failure::refused && step != Step::verification;
    // With an address the client is refused from its first call on. Verification gets none even in
    // its refused row, since the registration before it has to succeed.
    Client client(refusedFromStart ? std::optional<QUrl>(refusingAddress()) : std::nullopt);
    QVERIFY(client.reachTitle());

    QByteArray path;
    QString submit;
    // The page the client must be back on after the failure; login and registration keep this
    // default.
    AppStage stage = AppStage::accountAuth;
    // Left empty by registration and verification, which selects the toast branch of the checks
    // below.
    QString errorKey;
    // Alternates field key and expected text, and is read in pairs at the end.
    QStringList typed;
    switch (step) {
    case Step::login:
        path = kLoginPath;
        QVERIFY(client.openLogin());
        client.type(u"account-auth-login-id"_s, u"alice_01"_s);
        client.type(u"account-auth-password"_s, u"pw-typed"_s);
        submit = u"account-auth-submit"_s;
        errorKey = u"account-auth-error"_s;
        typed = QStringList{u"account-auth-login-id"_s, u"alice_01"_s, u"account-auth-password"_s, u"pw-typed"_s};
        break;
    case Step::registration:
        path = kRegisterPath;
        QVERIFY(client.openLogin(true));
        client.type(u"account-auth-login-id"_s, u"bob_2"_s);
        client.type(u"account-auth-email"_s, u"bob@example.com"_s);
        client.type(u"account-auth-password"_s, u"pw-typed"_s);
        submit = u"account-auth-submit"_s;
        typed = QStringList{u"account-auth-login-id"_s, u"bob_2"_s, u"account-auth-email"_s, u"bob@example.com"_s,
                            u"account-auth-password"_s, u"pw-typed"_s};
        break;
    case Step::verification:
        path = kVerifyPath;
        // Only an accepted registration opens the code page, so its answer is scripted before the
        // form is submitted.
        client.world.server.answer("POST", kRegisterPath,
                                   test::ScriptedAnswer::json(200, verificationAnswer(u"bob@example.com"_s)));
        QVERIFY(client.openLogin(true));
        client.type(u"account-auth-password"_s, u"pw-typed"_s);
        client.click(u"account-auth-submit"_s);
        QVERIFY(client.reach(AppStage::accountVerification));
        // Closed only after the registration went through, so that the verification is the first
        // call to fail. The player must read the same text as for a refused connection.
        if (failure == Failure::refused)
            client.state().apiClient().close();
        client.type(u"account-verification-code-field"_s, u"123456"_s);
        submit = u"account-verification-submit"_s;
        stage = AppStage::accountVerification;
        typed = QStringList{u"account-verification-code-field"_s, u"123456"_s};
        break;
    case Step::resetRequest:
        path = kResetPath;
        client.state().openPasswordReset(QString());
        QVERIFY(client.reach(AppStage::passwordResetRequest));
        client.type(u"password-reset-email"_s, u"alice@example.com"_s);
        submit = u"password-reset-submit"_s;
        stage = AppStage::passwordResetRequest;
        errorKey = u"password-reset-error"_s;
        typed = QStringList{u"password-reset-email"_s, u"alice@example.com"_s};
        break;
    case Step::resetConfirm:
        path = kResetVerifyPath;
        // The confirmation page opens only once the request for a code was accepted.
        client.world.server.answer("POST", kResetPath,
                                   test::ScriptedAnswer::json(200, verificationAnswer(u"alice@example.com"_s)));
        client.state().openPasswordReset(u"alice@example.com"_s);
        QVERIFY(client.reach(AppStage::passwordResetRequest));
        client.click(u"password-reset-submit"_s);
        QVERIFY(client.reach(AppStage::passwordResetConfirm));
        client.type(u"password-reset-code"_s, u"123456"_s);
        client.type(u"password-reset-new-password"_s, u"new-password"_s);
        client.type(u"password-reset-confirm-password"_s, u"new-password"_s);
        submit = u"password-reset-submit"_s;
        stage = AppStage::passwordResetConfirm;
        errorKey = u"password-reset-error"_s;
        typed = QStringList{u"password-reset-code"_s, u"123456"_s, u"password-reset-new-password"_s,
                            u"new-password"_s};
        break;
    }
    // Scripted last, so that the calls made on the way here still got their working answers.
    scriptFailure(client.world, path, failure);
    client.click(submit);
    if (failure == Failure::stalled) {
        // The request must have arrived before the clock moves, or the virtual time would pass
        // before the call is waiting for its answer. 5'100 ms then goes just past the 5 s limit.
        QTRY_COMPARE(client.world.requestCount(path), 1);
        client.controller->settle(5'100ms);
    }
    QVERIFY(ov::test::waitFor([&client] { return !client.state().isBusy(); }, 10'000));

    // A failure leads back to the page that was submitted, not to the title.
    QCOMPARE(client.state().stage(), stage);
    if (errorKey.isEmpty()) {
        // Registration and verification speak through the toast.
        QCOMPARE(client.state().appErrorToastMessage(), std::optional<QString>(message));
        // The two ways of reporting exclude each other: a message in the toast leaves the page
        // without an error, and the other way round.
        QVERIFY(!client.state().pageError());
    } else {
        QCOMPARE(client.errorLine(errorKey), std::optional<QString>(message));
        QVERIFY(!client.state().appErrorToastMessage());
    }
    // Nothing typed is lost, and nothing is remembered.
    for (qsizetype i = 0; i + 1 < typed.size(); i += 2)
        QCOMPARE(client.text(typed.at(i)), typed.at(i + 1));
    QVERIFY(client.world.secureStore->values.isEmpty());
}

void TestAccountPageFailures::doubleSubmitsSendOnce_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<bool>("byEnter");
    QTest::newRow("login, Enter") << Step::login << true;
    QTest::newRow("login, double click") << Step::login << false;
    QTest::newRow("registration, double click") << Step::registration << false;
    QTest::newRow("verification, Enter") << Step::verification << true;
    QTest::newRow("verification, double click") << Step::verification << false;
    QTest::newRow("reset request, Enter") << Step::resetRequest << true;
    QTest::newRow("reset request, double click") << Step::resetRequest << false;
    QTest::newRow("reset confirmation, Enter") << Step::resetConfirm << true;
    QTest::newRow("reset confirmation, double click") << Step::resetConfirm << false;
}

// Presses submit twice while the first call is still waiting, and counts the requests both during
// the call and after it.
void TestAccountPageFailures::doubleSubmitsSendOnce()
{
    QFETCH(Step, step);
    QFETCH(bool, byEnter);
    Client client;
    test::ScriptedAnswer slow = test::ScriptedAnswer::json(401, R"({"message":"x"})");
    // Keeps the first call running while the second press arrives; the settle of 1'100 ms below
    // outlasts it.
    slow.delay = 1s;
    QVERIFY(client.reachTitle());
    QByteArray path;
    QString field;
    QString submit;
    switch (step) {
    case Step::login:
    case Step::registration:
        // Login and registration share one form, so only the path and the form's mode differ.
        path = step == Step::login ? kLoginPath : kRegisterPath;
        QVERIFY(client.openLogin(step == Step::registration));
        field = u"account-auth-password"_s;
        submit = u"account-auth-submit"_s;
        break;
    case Step::verification:
        path = kVerifyPath;
        client.world.server.answer("POST", kRegisterPath,
                                   test::ScriptedAnswer::json(200, verificationAnswer(u"b@example.com"_s)));
        QVERIFY(client.openLogin(true));
        // Nothing was typed: the form is sent with empty fields, and the scripted answer alone
        // opens the code page.
        client.click(u"account-auth-submit"_s);
        QVERIFY(client.reach(AppStage::accountVerification));
        field = u"account-verification-code-field"_s;
        submit = u"account-verification-submit"_s;
        break;
    case Step::resetRequest:
    case Step::resetConfirm:
        path = step == Step::resetRequest ? kResetPath : kResetVerifyPath;
        client.world.server.answer("POST", kResetPath,
                                   test::ScriptedAnswer::json(200, verificationAnswer(u"a@example.com"_s)));
        client.state().openPasswordReset(u"a@example.com"_s);
        QVERIFY(client.reach(AppStage::passwordResetRequest));
        field = u"password-reset-email"_s;
        submit = u"password-reset-submit"_s;
        if (step == Step::resetConfirm) {
            client.click(submit);
            QVERIFY(client.reach(AppStage::passwordResetConfirm));
            // The page checks its fields before it sends, so this needs six digits and two equal
            // passwords of at least eight characters; otherwise no request would go out at all.
            client.type(u"password-reset-code"_s, u"123456"_s);
            client.type(u"password-reset-new-password"_s, u"password"_s);
            client.type(u"password-reset-confirm-password"_s, u"password"_s);
            field = u"password-reset-confirm-password"_s;
        }
        break;
    }
    client.world.server.answer("POST", path, slow);
    // The second press reaches the same control, even while its page fades
    // out behind the loading page.
    if (byEnter) {
        // A QPointer turns null when its widget is deleted. The check between the two presses thus
        // shows that the page outlives its first submit, and keeps the second press off a null
        // widget.
        QPointer<QLineEdit> edit = client.field(field)->lineEdit();
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(edit);
        QTest::keyClick(edit, Qt::Key_Return);
    } else {
        QPointer<QAbstractButton> button = client.page()->findChild<QAbstractButton*>(submit);
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(button);
        QTest::mouseDClick(button, Qt::LeftButton);
    }
    QTRY_COMPARE(client.world.requestCount(path), 1);
    client.controller->settle(1'100ms);
    QTRY_VERIFY(!client.state().isBusy());
    // Counted again once the call has ended, since a second press that was merely held back would
    // send its request only now.
    QCOMPARE(client.world.requestCount(path), 1);
}

// Supplies main(). The .moc include after it is needed because the Q_OBJECT class is defined in a
// .cpp file.
QTEST_MAIN(TestAccountPageFailures)
#include "tst_account_page_failures.moc"
