/*
 * Sets up a server, an app controller and its frame in one Client, and acts on the page on screen
 * through simulated keys and clicks. Widgets are found by object name, so the right page must be
 * up before a helper is called: first reachTitle(), then openLogin() or reach(). The free
 * functions build the server's answers, good or failing, which must be scripted before the request
 * is sent. checkPicture() then judges how the page was painted.
 */
#pragma once

// The account pages (login, registration, verification, password reset) on
// the stage controller against the test server, as their tests drive them.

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
#include <QTest>

namespace ov::test::account_pages {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

inline const QByteArray kLoginPath = "/api/v1/auth/login";
inline const QByteArray kRegisterPath = "/api/v1/auth/register";
inline const QByteArray kVerifyPath = "/api/v1/auth/register/verify";
inline const QByteArray kResetPath = "/api/v1/auth/password/reset";
inline const QByteArray kResetVerifyPath = "/api/v1/auth/password/reset/verify";
inline const QByteArray kOptionsPath = "/api/v1/character-options";

inline const QString kIdKey = u"remembered_login_id"_s;
inline const QString kPasswordKey = u"remembered_login_password"_s;
inline const QString kEmailKey = u"remembered_login_email"_s;

// The first four are answers that scriptFailure() sets up on the server. For refused it scripts
// nothing, since a refusal comes from the address: a Client built with refusingAddress() as its
// base meets it.
enum class Failure { message401, html500, notJson, stalled, refused };
enum class Step { login, registration, verification, resetRequest, resetConfirm };

inline QByteArray verificationAnswer(const QString& email)
{
    return json::serialize(Json{{"verification_id", "v-1"},
                                {"email", json::toJsonText(email)},
                                {"expires_at", "2030-01-01T00:00:00Z"}});
}

// A login ID or email passed as nullopt is left out of the JSON altogether, not sent as null.
// Without a character, the session's character list is empty.
inline QByteArray sessionAnswer(bool withCharacter, std::optional<QString> loginId = u"alice_01"_s,
                         std::optional<QString> email = u"alice@example.com"_s)
{
    return json::serialize(test::AppTestEnvironment::sessionJson(
        withCharacter ? std::optional<Json>(test::GameSessionFixture::characterJson()) : std::nullopt, loginId,
        email));
}

// An address where nothing listens: the port was free a moment ago.
inline QUrl refusingAddress()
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
    // The order matters: ControllerFixture takes its environment from the world while it is
    // constructed, so an override set later would not reach the app. The manifest and the
    // character options are scripted first as well, so that they are in place before the app sends
    // its first request.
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
        // The stage alone is not enough, because the helpers look for widgets on the page, so both
        // must be there.
        if (!ov::test::waitFor([this, stage] { return state().stage() == stage && page(); }, 10'000))
            return false;
        controller->settle();
        // settle() moves the game on, and the stage may have changed meanwhile, so it is checked
        // again.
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
        // Each step runs only if the one before succeeded. The password is waited for because it
        // is filled in after the form appears; typing before that could mix with it.
        return reachTitle() && openLogin() &&
               ov::test::waitFor([this, password] { return text(u"account-auth-password"_s) == password; }, 10'000);
    }
    // The title's buttons are named after their Japanese labels, 新規登録 for registration and ログイン
    // for login. Both lead to the same stage, accountAuth, so reaching it does not tell which form
    // is shown. Returns false when the page on screen has no such button.
    bool openLogin(bool registration = false)
    {
        auto* button = page()->findChild<TitleImageButton*>(registration ? u"title-button-新規登録"_s
                                                                         : u"title-button-ログイン"_s);
        if (!button)
            return false;
        QTest::mouseClick(button, Qt::LeftButton);
        return reach(AppStage::accountAuth);
    }

    // Null when the current page has no field of that name. The helpers below use the result
    // directly, so they need the field's page on screen.
    DecoratedTextField* field(const QString& key) const { return page()->findChild<DecoratedTextField*>(key); }
    QString text(const QString& key) const { return field(key)->text(); }
    // Keys go to the inner line edit, one per character, and add to the text already there;
    // typeLogin() therefore clears its fields first.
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
        // Delivered before sendEvent returns, so the event can live on the stack.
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
        // A label that does not exist and one that is hidden both give nullopt. isHidden() asks
        // about the label's own state, so a label that was not hidden itself still counts while a
        // parent is not shown.
        auto* label = page()->findChild<QLabel*>(key);
        if (!label || label->isHidden())
            return std::nullopt;
        return label->text();
    }
    Json lastBody(const QByteArray& path) const { return world.lastBody(path); }

    // Declared before the controller, so it is destroyed after it: the fixture keeps a reference
    // to this world and the app uses its clock and server.
    test::AppTestEnvironment world;
    QUrl manifest;
    std::unique_ptr<test::ControllerFixture> controller;
};

// A missing key and a value that is not a string both give an empty QString, so a test cannot tell
// them from an empty string in the body.
inline QString jsonText(const Json& body, const char* key)
{
    const Json* value = json::find(body, key);
    return value && value->is_string() ? QString::fromStdString(value->get<std::string>()) : QString();
}

inline void scriptFailure(test::AppTestEnvironment& world, const QByteArray& path, Failure failure)
{
    switch (failure) {
    case Failure::message401:
        world.server.answer("POST", path, test::ScriptedAnswer::json(401, R"({"message":"認証に失敗しました"})"));
        break;
    case Failure::html500:
        world.server.answer("POST", path,
                            test::ScriptedAnswer::withContentType(500, "text/html", "<html>oops</html>"));
        break;
    // Status and content type promise JSON, but the body `ok` does not parse, so this failure
    // shows up in the parser and not in the status check.
    case Failure::notJson:
        world.server.answer("POST", path, test::ScriptedAnswer::withContentType(200, "application/json", "ok"));
        break;
    // The braces give the local variable a scope of its own; without them the jump to the next
    // case label would cross its initialisation and not compile.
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

// A failed QVERIFY returns from this function but not from the test that called it. The caller
// goes on unless it asks QTest::currentTestFailed().
inline void checkPicture(QWidget* canvas, const QString& name)
{
    const QImage picture = test::grabCanvas(canvas);
    OV_VERIFY_PAINTED(picture);
    OV_VERIFY_TEXTS_FIT(canvas);
    OV_VERIFY_WRAPS_BALANCED(canvas);
    QVERIFY(!test::savePagePicture(canvas, name).isEmpty());
}


} // namespace ov::test::account_pages

// Lets these enums travel in a QVariant, as the columns of a data-driven test do. The macro
// specialises a Qt template, so it must stand outside the namespace, with full names.
Q_DECLARE_METATYPE(ov::test::account_pages::Failure)
Q_DECLARE_METATYPE(ov::test::account_pages::Step)
Q_DECLARE_METATYPE(ov::AppStage)
