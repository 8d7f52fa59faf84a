#include "app/account_auth_page.h"
#include "app/account_verification_page.h"
#include "app/app_frame.h"
#include "app/ostrell_velmora_app_state.h"
#include "app/password_reset_page.h"
#include "app/title_image_button.h"
#include "app_test_environment.h"
#include "core/errors/user_facing_error.h"
#include "core/json/json.h"
#include "core/presentation/canvas_view.h"
#include "core/presentation/decorated_text_field.h"
#include "core/presentation/theme_button.h"
#include "features/game/application/game_client.h"
#include "support/canvas_picture.h"

#include <QInputMethodEvent>
#include <QLabel>
#include <QTcpServer>
#include <QtTest>

using namespace ov;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

const QByteArray kLoginPath = "/api/v1/auth/login";
const QByteArray kRegisterPath = "/api/v1/auth/register";
const QByteArray kVerifyPath = "/api/v1/auth/register/verify";
const QByteArray kResetPath = "/api/v1/auth/password/reset";
const QByteArray kResetVerifyPath = "/api/v1/auth/password/reset/verify";
const QByteArray kOptionsPath = "/api/v1/character-options";

const QString kIdKey = u"remembered_login_id"_s;
const QString kPasswordKey = u"remembered_login_password"_s;
const QString kEmailKey = u"remembered_login_email"_s;

enum class Failure { message401, html500, notJson, stalled, refused };
enum class Step { login, registration, verification, resetRequest, resetConfirm };

QByteArray verificationAnswer(const QString& email)
{
    return json::serialize(Json{{"verification_id", "v-1"},
                                {"email", json::toJsonText(email)},
                                {"expires_at", "2030-01-01T00:00:00Z"}});
}

QByteArray sessionAnswer(bool withCharacter, std::optional<QString> loginId = u"alice_01"_s,
                         std::optional<QString> email = u"alice@example.com"_s)
{
    return json::serialize(test::AppTestEnvironment::sessionJson(
        withCharacter ? std::optional<Json>(test::GameSessionFixture::characterJson()) : std::nullopt, loginId,
        email));
}

// An address where nothing listens: the port was free a moment ago.
QUrl refusingAddress()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return QUrl(u"https://127.0.0.1:%1/"_s.arg(port));
}

// The client from the title onwards, shown in its frame, against the test
// server.
struct Client {
    explicit Client(std::optional<QUrl> apiBase = std::nullopt)
    {
        world.apiBaseOverride = std::move(apiBase);
        manifest = world.serveAssets({{u"images/a.png"_s, QByteArray(1200, 'a')}});
        world.server.answer("GET", kOptionsPath, test::ScriptedAnswer::json(200, "{}"));
        controller = std::make_unique<test::ControllerFixture>(world, manifest);
        controller->frame->show();
    }

    OstrellVelmoraAppState& state() const { return *controller->state; }
    QWidget* page() const { return controller->page(); }
    QWidget* canvas() const { return controller->frame->canvasView()->canvas(); }

    bool reachTitle() { return controller->reachReadyTitle(); }
    // The stage's page on screen and laid out, as a player would first see
    // it before pressing anything.
    bool reach(AppStage stage)
    {
        if (!ov::test::waitFor([this, stage] { return state().stage() == stage && page(); }, 10'000))
            return false;
        controller->settle();
        return state().stage() == stage;
    }
    // Fills the reset's confirmation step and sends it with the Enter key.
    void confirmReset(const QString& code, const QString& newPassword, const QString& confirmation) const
    {
        type(u"password-reset-code"_s, code);
        type(u"password-reset-new-password"_s, newPassword);
        type(u"password-reset-confirm-password"_s, confirmation);
        enter(u"password-reset-confirm-password"_s);
    }
    // The login form from the title, once the remembered login has filled
    // its password.
    bool openRememberedLogin(const QString& password)
    {
        return reachTitle() && openLogin() &&
               ov::test::waitFor([this, password] { return text(u"account-auth-password"_s) == password; }, 10'000);
    }
    bool openLogin(bool registration = false)
    {
        auto* button = page()->findChild<TitleImageButton*>(registration ? u"title-button-新規登録"_s
                                                                         : u"title-button-ログイン"_s);
        if (!button)
            return false;
        QTest::mouseClick(button, Qt::LeftButton);
        return reach(AppStage::accountAuth);
    }

    DecoratedTextField* field(const QString& key) const { return page()->findChild<DecoratedTextField*>(key); }
    QString text(const QString& key) const { return field(key)->text(); }
    void type(const QString& key, const QString& text) const { QTest::keyClicks(field(key)->lineEdit(), text); }
    // Types over what the login form was filled with.
    void typeLogin(const QString& loginId, const QString& password) const
    {
        field(u"account-auth-login-id"_s)->lineEdit()->clear();
        field(u"account-auth-password"_s)->lineEdit()->clear();
        type(u"account-auth-login-id"_s, loginId);
        type(u"account-auth-password"_s, password);
    }
    // Text that no key produces comes through the input method.
    void commit(const QString& key, const QString& text) const
    {
        QInputMethodEvent committed;
        committed.setCommitString(text);
        QCoreApplication::sendEvent(field(key)->lineEdit(), &committed);
    }
    void enter(const QString& key) const { QTest::keyClick(field(key)->lineEdit(), Qt::Key_Return); }
    void click(const QString& key) const
    {
        QTest::mouseClick(page()->findChild<QAbstractButton*>(key), Qt::LeftButton);
    }
    // The error line of the page on screen; none while hidden.
    std::optional<QString> errorLine(const QString& key) const
    {
        auto* label = page()->findChild<QLabel*>(key);
        if (!label || label->isHidden())
            return std::nullopt;
        return label->text();
    }
    Json lastBody(const QByteArray& path) const { return world.lastBody(path); }

    test::AppTestEnvironment world;
    QUrl manifest;
    std::unique_ptr<test::ControllerFixture> controller;
};

QString jsonText(const Json& body, const char* key)
{
    const Json* value = json::find(body, key);
    return value && value->is_string() ? QString::fromStdString(value->get<std::string>()) : QString();
}

void scriptFailure(test::AppTestEnvironment& world, const QByteArray& path, Failure failure)
{
    switch (failure) {
    case Failure::message401:
        world.server.answer("POST", path, test::ScriptedAnswer::json(401, R"({"message":"認証に失敗しました"})"));
        break;
    case Failure::html500:
        world.server.answer("POST", path,
                            test::ScriptedAnswer::withContentType(500, "text/html", "<html>oops</html>"));
        break;
    case Failure::notJson:
        world.server.answer("POST", path, test::ScriptedAnswer::withContentType(200, "application/json", "ok"));
        break;
    case Failure::stalled: {
        test::ScriptedAnswer stall;
        stall.stall = true;
        world.server.answer("POST", path, stall);
        break;
    }
    case Failure::refused:
        break;
    }
}

void checkPicture(QWidget* canvas, const QString& name)
{
    const QImage picture = test::grabCanvas(canvas);
    OV_VERIFY_PAINTED(picture);
    OV_VERIFY_TEXTS_FIT(canvas);
    OV_VERIFY_WRAPS_BALANCED(canvas);
    QVERIFY(!test::savePagePicture(canvas, name).isEmpty());
}

} // namespace

Q_DECLARE_METATYPE(Failure)
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(ov::AppStage)

class TestAccountPages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void loginLeadsOn_data();
    void loginLeadsOn();
    void registrationThroughItsCode();
    void passwordResetBackToLogin_data();
    void passwordResetBackToLogin();
    void failedLoginThenResetKeepsTheRememberedId();
    void failures_data();
    void failures();
    void rememberedLoginFillsOnlyEmptyFields();
    void rememberedLoginWithoutIdIsDropped_data();
    void rememberedLoginWithoutIdIsDropped();
    void sessionWithoutLoginIdOrEmail();
    void filtersOnTheForms();
    void resetChecks_data();
    void resetChecks();
    void resetPageMessages();
    void doubleSubmitsSendOnce_data();
    void doubleSubmitsSendOnce();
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

void TestAccountPages::loginLeadsOn()
{
    QFETCH(bool, withCharacter);
    QFETCH(AppStage, stage);
    Client client;
    client.world.server.answer("POST", kLoginPath, test::ScriptedAnswer::json(200, sessionAnswer(withCharacter)));
    QVERIFY(client.reachTitle());
    QVERIFY(client.openLogin());

    client.type(u"account-auth-login-id"_s, u"alice_01"_s);
    client.type(u"account-auth-password"_s, u" pass word "_s);
    client.click(u"account-auth-submit"_s);
    QCOMPARE(client.state().stage(), AppStage::loading);
    QVERIFY(client.state().isBusy());
    QVERIFY(client.reach(stage));
    QVERIFY(!client.state().isBusy());

    const Json body = client.lastBody(kLoginPath);
    QCOMPARE(jsonText(body, "login_id"), u"alice_01"_s);
    QCOMPARE(jsonText(body, "password"), u" pass word "_s);
    QCOMPARE(client.world.requestCount(kOptionsPath), withCharacter ? 0 : 1);
    QCOMPARE(client.state().gameClient() != nullptr, withCharacter);
    QCOMPARE(client.world.secureStore->values.value(kIdKey), u"alice_01"_s);
    QCOMPARE(client.world.secureStore->values.value(kPasswordKey), u" pass word "_s);
    QCOMPARE(client.world.secureStore->values.value(kEmailKey), u"alice@example.com"_s);
}

void TestAccountPages::registrationThroughItsCode()
{
    Client client;
    client.world.server.answer("POST", kRegisterPath,
                               test::ScriptedAnswer::json(200, verificationAnswer(u"Bob@Example.com"_s)));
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
    QCOMPARE(jsonText(body, "email"), u" Bob@Example.com"_s);
    QCOMPARE(jsonText(body, "password"), u"secret-pw"_s);
    QCOMPARE(client.page()->findChild<QLabel*>(u"account-verification-lead"_s)->text(),
             u"Bob@Example.com に送信した6桁の確認コードを入力してください"_s);

    client.type(u"account-verification-code-field"_s, u"12345678"_s);
    QCOMPARE(client.text(u"account-verification-code-field"_s), u"123456"_s);
    client.click(u"account-verification-submit"_s);
    QVERIFY(client.reach(AppStage::characterCreate));
    body = client.lastBody(kVerifyPath);
    QCOMPARE(jsonText(body, "code"), u"123456"_s);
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
    client.world.secureStore->values = {{kEmailKey, u"alice@example.com"_s}, {kPasswordKey, u"old-password"_s}};
    if (rememberedLogin)
        client.world.secureStore->values.insert(kIdKey, u"alice_01"_s);
    client.world.server.answer("POST", kResetPath, test::ScriptedAnswer::json(200, verificationAnswer(typedEmail)));
    client.world.server.answer("POST", kResetVerifyPath, test::ScriptedAnswer::json(200, "{}"));
    QVERIFY(client.reachTitle());
    if (rememberedLogin) {
        QVERIFY(client.openLogin());
        QTRY_COMPARE(client.text(u"account-auth-password"_s), u"old-password"_s);
        client.click(u"account-forgot-password"_s);
    } else {
        client.state().openPasswordReset(u"  "_s);
    }
    QVERIFY(client.reach(AppStage::passwordResetRequest));
    QCOMPARE(client.text(u"password-reset-email"_s), QString());

    client.type(u"password-reset-email"_s, typedEmail);
    client.enter(u"password-reset-email"_s);
    QVERIFY(client.reach(AppStage::passwordResetConfirm));
    QCOMPARE(jsonText(client.lastBody(kResetPath), "email"), typedEmail);
    client.confirmReset(u"654321"_s, u"new-password"_s, u"new-password"_s);

    QVERIFY(client.reach(AppStage::accountAuth));
    const Json body = client.lastBody(kResetVerifyPath);
    QCOMPARE(jsonText(body, "code"), u"654321"_s);
    QCOMPARE(jsonText(body, "new_password"), u"new-password"_s);
    QCOMPARE(jsonText(body, "verification_id"), u"v-1"_s);
    QVERIFY(!client.state().isRegistration());
    QTRY_COMPARE(client.text(u"account-auth-password"_s), formPassword);
    QCOMPARE(client.world.secureStore->values.value(kPasswordKey), storedPassword);
}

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
    QTRY_COMPARE(client.world.secureStore->values, remembered);
    QCOMPARE(client.text(u"account-auth-login-id"_s), u"alice_01"_s);
    QCOMPARE(client.text(u"account-auth-password"_s), u"new-password"_s);
}

void TestAccountPages::failures_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<QString>("message");
    const std::pair<const char*, Step> steps[] = {{"login", Step::login},
                                                  {"registration", Step::registration},
                                                  {"verification", Step::verification},
                                                  {"reset request", Step::resetRequest},
                                                  {"reset confirmation", Step::resetConfirm}};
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

void TestAccountPages::failures()
{
    QFETCH(Step, step);
    QFETCH(Failure, failure);
    QFETCH(QString, message);
    // Steps after the first are reached through a working server; only the
    // step under test fails.
    const bool refusedFromStart = failure == Failure::refused && step != Step::verification;
    Client client(refusedFromStart ? std::optional<QUrl>(refusingAddress()) : std::nullopt);
    QVERIFY(client.reachTitle());

    QByteArray path;
    QString submit;
    AppStage stage = AppStage::accountAuth;
    QString errorKey;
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
        client.world.server.answer("POST", kRegisterPath,
                                   test::ScriptedAnswer::json(200, verificationAnswer(u"bob@example.com"_s)));
        QVERIFY(client.openLogin(true));
        client.type(u"account-auth-password"_s, u"pw-typed"_s);
        client.click(u"account-auth-submit"_s);
        QVERIFY(client.reach(AppStage::accountVerification));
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
    scriptFailure(client.world, path, failure);
    client.click(submit);
    if (failure == Failure::stalled) {
        QTRY_COMPARE(client.world.requestCount(path), 1);
        client.controller->settle(5'100ms);
    }
    QVERIFY(ov::test::waitFor([&client] { return !client.state().isBusy(); }, 10'000));

    QCOMPARE(client.state().stage(), stage);
    if (errorKey.isEmpty()) {
        // Registration and verification speak through the toast.
        QCOMPARE(client.state().appErrorToastMessage(), std::optional<QString>(message));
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

void TestAccountPages::rememberedLoginFillsOnlyEmptyFields()
{
    Client client;
    client.world.secureStore->values = {{kIdKey, u"alice_01"_s}, {kPasswordKey, u"remembered"_s}};
    client.world.secureStore->holdAnswers = true;
    QVERIFY(client.reachTitle());
    QVERIFY(client.openLogin());
    client.type(u"account-auth-login-id"_s, u"typed_id"_s);
    client.world.secureStore->releaseHeld();
    QTRY_COMPARE(client.text(u"account-auth-password"_s), u"remembered"_s);
    QCOMPARE(client.text(u"account-auth-login-id"_s), u"typed_id"_s);

    // A login form left before the store answered takes nothing.
    client.click(u"account-auth-back"_s);
    QVERIFY(client.reach(AppStage::title));
    client.world.secureStore->holdAnswers = true;
    QVERIFY(client.openLogin());
    client.state().backToTitle();
    client.world.secureStore->releaseHeld();
    client.controller->settle();
    QCOMPARE(client.state().stage(), AppStage::title);
}

void TestAccountPages::rememberedLoginWithoutIdIsDropped_data()
{
    QTest::addColumn<QString>("storedId"); // "-": none
    QTest::addColumn<QString>("failingKey");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("no id") << u"-"_s << QString() << QStringList();
    QTest::newRow("empty id") << QString() << QString() << QStringList{kIdKey};
    // A failing read is an empty form; deleting stops at the first failure.
    QTest::newRow("e-mail cannot be deleted") << u"-"_s << kEmailKey << QStringList{kEmailKey, kPasswordKey};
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
    const auto keys = [&client] {
        QStringList stored = client.world.secureStore->values.keys();
        stored.sort();
        return stored;
    };
    QTRY_COMPARE(keys(), left);
    QTRY_COMPARE(client.text(u"account-auth-login-id"_s), storedId == u"alice_01"_s ? storedId : QString());
    client.controller->settle();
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
    QVERIFY(client.openRememberedLogin(u"old"_s));
    client.typeLogin(u"typed_id"_s, u"pw"_s);
    client.enter(u"account-auth-password"_s);
    QVERIFY(client.reach(AppStage::characterCreate));
    // The typed id is remembered; without an address the earlier one stays.
    QCOMPARE(client.world.secureStore->values.value(kIdKey), u"typed_id"_s);
    QCOMPARE(client.world.secureStore->values.value(kPasswordKey), u"pw"_s);
    QCOMPARE(client.world.secureStore->values.value(kEmailKey), u"earlier@example.com"_s);
    QVERIFY(!client.world.secureStore->calls.contains(u"write "_s + kEmailKey));
}

void TestAccountPages::filtersOnTheForms()
{
    Client client;
    QVERIFY(client.reachTitle());
    QVERIFY(client.openLogin());
    client.type(u"account-auth-login-id"_s, u"a-b c"_s);
    client.commit(u"account-auth-login-id"_s, u"あ"_s);
    QCOMPARE(client.text(u"account-auth-login-id"_s), u"abc"_s);
    client.type(u"account-auth-login-id"_s, u"defghijklmnopqrstuvwx"_s);
    QCOMPARE(client.text(u"account-auth-login-id"_s), u"abcdefghijklmnopqrst"_s);
    QVERIFY(client.field(u"account-auth-password"_s)->isObscured());

    client.state().openPasswordReset(QString());
    QVERIFY(client.reach(AppStage::passwordResetRequest));
    client.click(u"password-reset-back"_s);
    QVERIFY(client.reach(AppStage::accountAuth));
    client.state().openPasswordReset(QString());
    QVERIFY(client.reach(AppStage::passwordResetRequest));
    client.world.server.answer("POST", kResetPath,
                               test::ScriptedAnswer::json(200, verificationAnswer(u"a@example.com"_s)));
    client.type(u"password-reset-email"_s, u"a@example.com"_s);
    client.click(u"password-reset-submit"_s);
    QVERIFY(client.reach(AppStage::passwordResetConfirm));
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
    const QString emoji8 = QString(u"😀😀😀😀😀😀😀😀"_s);
    const QString kana25 = QString(25, u'あ');
    QTest::newRow("five digits") << u"12345"_s << u"password"_s << u"password"_s << codeMessage;
    QTest::newRow("six digits in spaces") << u" 123456 "_s << u"password"_s << u"password"_s << QString();
    QTest::newRow("seven characters") << u"123456"_s << u"passwor"_s << u"passwor"_s << lengthMessage;
    QTest::newRow("eight four-byte emoji") << u"123456"_s << emoji8 << emoji8 << QString();
    QTest::newRow("25 kana, 75 bytes") << u"123456"_s << kana25 << kana25 << lengthMessage;
    QTest::newRow("trailing space repeated") << u"123456"_s << u"password "_s << u"password "_s << QString();
    QTest::newRow("trailing space not repeated")
        << u"123456"_s << u"password "_s << u"password"_s << u"新しいパスワードが一致しません"_s;
    QTest::newRow("wrong code and short password") << u"12a45"_s << u"short"_s << u"short"_s << codeMessage;
}

void TestAccountPages::resetChecks()
{
    QFETCH(QString, code);
    QFETCH(QString, password);
    QFETCH(QString, confirmation);
    QFETCH(QString, message);
    QCOMPARE(PasswordResetPage::newPasswordProblem(code.trimmed(), password, confirmation).value_or(QString()),
             message);
}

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
    QCOMPARE(client.world.requestCount(kResetVerifyPath), 0);

    client.type(u"password-reset-confirm-password"_s, u" "_s);
    client.enter(u"password-reset-confirm-password"_s);
    QTRY_COMPARE(client.errorLine(u"password-reset-error"_s), std::optional<QString>(u"確認コードが違います"_s));
    QCOMPARE(jsonText(client.lastBody(kResetVerifyPath), "new_password"), u"password "_s);
    QCOMPARE(client.text(u"password-reset-new-password"_s), u"password "_s);

    // A failing check hides the server's message; a passing one hides both.
    client.field(u"password-reset-code"_s)->lineEdit()->clear();
    client.type(u"password-reset-code"_s, u"12345"_s);
    client.enter(u"password-reset-confirm-password"_s);
    QCOMPARE(client.errorLine(u"password-reset-error"_s),
             std::optional<QString>(u"確認コードは6桁の数字で入力してください"_s));
    client.type(u"password-reset-code"_s, u"6"_s);
    client.world.server.answer("POST", kResetVerifyPath, test::ScriptedAnswer::json(200, "{}"));
    client.enter(u"password-reset-confirm-password"_s);
    QCOMPARE(client.errorLine(u"password-reset-error"_s), std::optional<QString>());
    QVERIFY(client.reach(AppStage::accountAuth));
    QCOMPARE(jsonText(client.lastBody(kResetVerifyPath), "code"), u"123456"_s);
}

void TestAccountPages::doubleSubmitsSendOnce_data()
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

void TestAccountPages::doubleSubmitsSendOnce()
{
    QFETCH(Step, step);
    QFETCH(bool, byEnter);
    Client client;
    test::ScriptedAnswer slow = test::ScriptedAnswer::json(401, R"({"message":"x"})");
    slow.delay = 1s;
    QVERIFY(client.reachTitle());
    QByteArray path;
    QString field;
    QString submit;
    switch (step) {
    case Step::login:
    case Step::registration:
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
    QCOMPARE(client.world.requestCount(path), 1);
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
    QCOMPARE(client.page(), page);
    QCOMPARE(client.text(u"account-auth-login-id"_s), u"bob_2"_s);
    QCOMPARE(client.text(u"account-auth-email"_s), u"b@example.com"_s);
    QCOMPARE(client.text(u"account-auth-password"_s), u"pw"_s);
}

void TestAccountPages::pictures_data()
{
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
        if (withError || stage == AppStage::accountVerification) {
            client.click(u"account-auth-submit"_s);
            QVERIFY(client.reach(stage));
        }
        if (stage == AppStage::accountVerification) {
            client.type(u"account-verification-code-field"_s, u"123456"_s);
            if (withError) {
                client.click(u"account-verification-submit"_s);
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
            client.type(u"password-reset-code"_s, u"12345"_s);
            client.type(u"password-reset-new-password"_s, u"password1"_s);
            client.type(u"password-reset-confirm-password"_s, u"password1"_s);
            if (withError)
                client.click(u"password-reset-submit"_s);
        } else if (withError) {
            client.world.server.answer("POST", kResetPath, test::ScriptedAnswer::json(429, R"({"message":"しばらくしてから再度お試しください"})"));
            client.click(u"password-reset-submit"_s);
            QTRY_VERIFY(client.errorLine(u"password-reset-error"_s));
        }
    }
    QTRY_VERIFY(!client.state().isBusy());
    // Past the cross-fade; a toast stays.
    client.controller->settle(1'000ms);
    checkPicture(client.canvas(), name);
}

QTEST_MAIN(TestAccountPages)
#include "tst_account_pages.moc"
