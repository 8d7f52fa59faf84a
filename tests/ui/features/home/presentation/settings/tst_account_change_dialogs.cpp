/*
 * Drives the password and e-mail change dialogs from the settings menu through to the toast, with
 * the test playing the part of the server. Each test opens a dialog through openDialog(), fills it
 * by key, presses submit, and then settles the promise that the harness kept, as success or as a
 * refusal. Between these steps it checks what was sent, which messages show, which buttons work
 * and which dialog is up. The e-mail change has two steps, and the id returned by the first must
 * come back with the code in the second. The last test saves pictures of the open and failing
 * forms.
 */
#include "core/errors/user_facing_error.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "settings_harness.h"
#include "support/canvas_picture.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTest>

using namespace ov;
using namespace ov::test;
using namespace Qt::StringLiterals;

namespace {

// These are the object names of the three dialog frames, used both to look a frame up and to ask
// whether it is still on screen.
const QString kPassword = u"settings-password-change-dialog"_s;
const QString kEmail = u"settings-email-address-change-dialog"_s;
const QString kCode = u"settings-email-address-change-verification-dialog"_s;

// Goes the way a player goes, through the settings menu, so the settings dialog stays underneath
// the one opened here. A QVERIFY that fails in this helper marks the test as failed but returns
// only from the helper, so the caller runs on.
void openDialog(SettingsHarness& harness, const QString& button)
{
    harness.showPage(&harness.connectClient());
    QVERIFY(harness.press(u"settings-menu-button"_s));
    QVERIFY(harness.press(button));
}

// The texts shown under the fields and as the failure, in order.
QStringList shownMessages(SettingsHarness& harness, const QString& dialog)
{
    QStringList messages;
    auto* frame = harness.inCanvas<FramedDialog>(dialog);
    // A missing dialog gives an empty list, the same as a dialog without messages. Tests that
    // expect no messages should therefore also check that the dialog is shown.
    if (!frame)
        return messages;
    for (QLabel* label : frame->findChildren<QLabel*>()) {
        // Visibility is asked relative to the frame, so a hidden message label is skipped while
        // the frame's own visibility plays no part. Field messages are matched by the suffix
        // "-message", the general failure by its one exact name.
        if ((label->objectName().endsWith(u"-message"_s) || label->objectName() == u"account-change-error"_s)
            && label->isVisibleTo(frame))
            messages << label->text();
    }
    return messages;
}

void fillPasswords(SettingsHarness& harness, const QString& current, const QString& next, const QString& confirmation)
{
    harness.type(u"settings-password-change-current"_s, current);
    harness.type(u"settings-password-change-new"_s, next);
    harness.type(u"settings-password-change-confirm"_s, confirmation);
}

// Step 1 of the e-mail change passed, step 2 on screen.
void reachCodeStep(SettingsHarness& harness)
{
    // The submit press makes the harness create emailAnswer, so settling has to come after it.
    // "v-1" is the id that the code step hands back later.
    openDialog(harness, u"settings-email-address-change-button"_s);
    harness.type(u"settings-email-address-change-email"_s, u"user@example.com"_s);
    QVERIFY(harness.press(u"settings-email-address-change-submit"_s));
    harness.emailAnswer.settle(
        Result<EmailAddressChangeRequest>::success(EmailAddressChangeRequest{u"v-1"_s, u"user@example.com"_s}));
    harness.frame();
    QVERIFY(harness.shown(u"settings-email-address-change-verification-dialog"_s));
}

// Wraps the text in the exception type for a game API error, ready for Result::failure(). The
// tests expect exactly this text to appear in the dialog.
std::exception_ptr serverRefusal(const QString& message)
{
    return std::make_exception_ptr(GameApiException(message));
}

} // namespace

class TestAccountChangeDialogs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test, so the pages are built with the application's theme and
    // sizes and pictures are taken with it.
    void initTestCase() { applyAppTheme(*qApp); }
    void passwordFieldsAreObscured();
    void passwordDialogOpensWithItsFieldsLaidOut();
    void emptyPasswordFormShowsEveryFailingFieldAtOnce();
    void passwordIsSentAsTypedAndToastedAfterTheDialogCloses();
    void passwordFailureKeepsTheFormAndClosingToastsNothing();
    void emailAddressIsSentTrimmedThenTheCodeCompletesIt();
    void wrongCodeKeepsTheCode();
    void closingTheFirstStepEndsTheChange();
    void codeFieldTakesSixDigitsOnly();
    void answerAfterThePageWentToastsNothing();
    void pictures();
};

void TestAccountChangeDialogs::passwordFieldsAreObscured()
{
    SettingsHarness harness;
    openDialog(harness, u"settings-password-change-button"_s);
    for (const QString& key : {u"settings-password-change-current"_s, u"settings-password-change-new"_s,
                               u"settings-password-change-confirm"_s})
        QCOMPARE(harness.inCanvas<QLineEdit>(key)->echoMode(), QLineEdit::Password);
}

// Opened from the settings as a player does: the form has no text that
// wraps until a message shows, and must still ask for room for its fields.
void TestAccountChangeDialogs::passwordDialogOpensWithItsFieldsLaidOut()
{
    SettingsHarness harness;
    openDialog(harness, u"settings-password-change-button"_s);
    // One more frame lets the layout finish before sizes and positions are measured.
    harness.frame();
    auto* frame = harness.inCanvas<FramedDialog>(kPassword);
    QVERIFY(frame);
    const QRect content = frame->contentRect();
    for (const QString& key : {u"settings-password-change-current"_s, u"settings-password-change-new"_s,
                               u"settings-password-change-confirm"_s}) {
        auto* field = harness.inCanvas<QLineEdit>(key);
        QVERIFY2(field->isVisible(), qPrintable(key));
        // A field squeezed by a frame that is too low would still count as visible, so its height
        // is compared with the height it asks for.
        QVERIFY2(field->height() >= field->sizeHint().height(), qPrintable(key));
        // The field's rectangle is moved into the frame's coordinates, because contentRect() is
        // compared in those. A field that sticks out on any side fails.
        const QRect inFrame(field->mapTo(frame, QPoint()), field->size());
        QVERIFY2(content.contains(inFrame), qPrintable(key));
    }
    // What the player types goes into the field they see first.
    QTest::keyClicks(frame->window()->focusWidget(), u"pass"_s);
    QCOMPARE(harness.inCanvas<QLineEdit>(u"settings-password-change-current"_s)->text(), u"pass"_s);
}

void TestAccountChangeDialogs::emptyPasswordFormShowsEveryFailingFieldAtOnce()
{
    SettingsHarness harness;
    openDialog(harness, u"settings-password-change-button"_s);
    // Nothing has been typed, so the current password is missing and the new one is too short. The
    // confirmation equals the empty new password and raises no message, which is why two texts are
    // expected and not three.
    QVERIFY(harness.press(u"settings-password-change-submit"_s));
    QCOMPARE(shownMessages(harness, kPassword),
             (QStringList{u"現在のパスワードを入力してください"_s,
                          u"新しいパスワードは8文字以上、UTF-8で72バイト以下にしてください"_s}));
    QVERIFY(harness.passwordCalls.isEmpty());
    // Enter in the last field does not submit.
    QTest::keyClick(harness.inCanvas<QLineEdit>(u"settings-password-change-confirm"_s), Qt::Key_Return);
    QVERIFY(harness.passwordCalls.isEmpty());
}

void TestAccountChangeDialogs::passwordIsSentAsTypedAndToastedAfterTheDialogCloses()
{
    SettingsHarness harness;
    openDialog(harness, u"settings-password-change-button"_s);
    // The spaces are part of the passwords. "abcdefg " has 8 characters only with its trailing
    // space, so trimming would both change what is sent and make the form refuse it as too short.
    fillPasswords(harness, u" old "_s, u"abcdefg "_s, u"abcdefg "_s);
    QVERIFY(harness.press(u"settings-password-change-submit"_s));
    QCOMPARE(harness.passwordCalls, (QList<QStringList>{{u" old "_s, u"abcdefg "_s}}));
    QVERIFY(shownMessages(harness, kPassword).isEmpty());

    // While it waits neither button, Escape nor Enter does anything.
    QVERIFY(!harness.press(u"settings-password-change-submit"_s));
    // press() returns false for a disabled button, so these lines check that both buttons are
    // locked until the answer arrives. The single recorded call below shows that nothing was sent
    // twice.
    QVERIFY(!harness.press(u"settings-password-change-cancel"_s));
    QTest::keyClick(harness.inCanvas<QLineEdit>(u"settings-password-change-confirm"_s), Qt::Key_Escape);
    QTest::keyClick(harness.inCanvas<QLineEdit>(u"settings-password-change-confirm"_s), Qt::Key_Return);
    QVERIFY(harness.shown(kPassword));
    QCOMPARE(harness.passwordCalls.size(), 1);

    harness.passwordAnswer.settle(Result<void>::success());
    // The first frame closes the password dialog and leaves the settings dialog in place. The
    // toast is looked for only after the second one.
    harness.frame();
    QVERIFY(!harness.shown(kPassword));
    QVERIFY(harness.shown(u"settings-dialog"_s));
    harness.frame();
    QVERIFY(harness.toast());
    QCOMPARE(harness.toast()->message(), u"パスワードを変更しました"_s);
}

void TestAccountChangeDialogs::passwordFailureKeepsTheFormAndClosingToastsNothing()
{
    SettingsHarness harness;
    openDialog(harness, u"settings-password-change-button"_s);
    // This form passes the local checks, so the message that appears can come only from the
    // refusal settled below.
    fillPasswords(harness, u"old"_s, u"password1"_s, u"password1"_s);
    QVERIFY(harness.press(u"settings-password-change-submit"_s));
    harness.passwordAnswer.settle(Result<void>::failure(serverRefusal(u"現在のパスワードが正しくありません"_s)));
    harness.frame();
    QVERIFY(harness.shown(kPassword));
    QCOMPARE(shownMessages(harness, kPassword), QStringList{u"現在のパスワードが正しくありません"_s});
    // The typed password survives the refusal and submit works again, so the player can correct
    // one field and retry without filling in the whole form.
    QCOMPARE(harness.inCanvas<QLineEdit>(u"settings-password-change-new"_s)->text(), u"password1"_s);
    QVERIFY(harness.inCanvas<KitButton>(u"settings-password-change-submit"_s)->isButtonEnabled());
    QVERIFY(harness.press(u"settings-password-change-cancel"_s));
    harness.frame();
    QVERIFY(!harness.shown(kPassword));
    QVERIFY(!harness.toast());
}

void TestAccountChangeDialogs::emailAddressIsSentTrimmedThenTheCodeCompletesIt()
{
    SettingsHarness harness;
    openDialog(harness, u"settings-email-address-change-button"_s);
    // Without a dot after the @ the address is stopped in the form. The list of calls checked
    // further down has one entry, which also proves that this first press sent nothing.
    harness.type(u"settings-email-address-change-email"_s, u"user@example"_s);
    QVERIFY(harness.press(u"settings-email-address-change-submit"_s));
    QCOMPARE(shownMessages(harness, kEmail), QStringList{u"メールアドレスの形式を確認してください"_s});
    // Two ordinary spaces lead and an ideographic space trails, as a Japanese keyboard may leave
    // it. Both kinds must be gone from the address that is sent.
    harness.type(u"settings-email-address-change-email"_s, u"  user@example.com　"_s);
    QVERIFY(harness.press(u"settings-email-address-change-submit"_s));
    QCOMPARE(harness.emailCalls, QStringList{u"user@example.com"_s});
    harness.emailAnswer.settle(
        Result<EmailAddressChangeRequest>::success(EmailAddressChangeRequest{u"v-1"_s, u"user@example.com"_s}));
    harness.frame();
    QVERIFY(!harness.shown(kEmail));
    QVERIFY(harness.shown(kCode));
    // The lead text must name the address the code went to, so the player can spot a typing error
    // before waiting for the mail.
    bool leadFound = false;
    for (QLabel* label : harness.inCanvas<FramedDialog>(kCode)->findChildren<QLabel*>())
        leadFound |= label->text() == u"user@example.com に送信した6桁の確認コードを入力してください"_s;
    QVERIFY(leadFound);

    // Five digits are refused in the dialog itself, with a message and without a call.
    harness.type(u"settings-email-address-change-code"_s, u"12345"_s);
    QVERIFY(harness.press(u"settings-email-address-change-verification-submit"_s));
    QCOMPARE(shownMessages(harness, kCode), QStringList{u"確認コードを6桁で入力してください"_s});
    QVERIFY(harness.codeCalls.isEmpty());
    harness.type(u"settings-email-address-change-code"_s, u"123456"_s);
    QVERIFY(harness.press(u"settings-email-address-change-verification-submit"_s));
    // The first argument is the id from the settled first step. It ties the code to that request,
    // so losing it between the two dialogs would break the change.
    QCOMPARE(harness.codeCalls, (QList<QStringList>{{u"v-1"_s, u"123456"_s}}));
    // Submitting the code is not yet success: the toast may appear only once the answer has
    // arrived.
    QVERIFY(!harness.toast());
    harness.codeAnswer.settle(Result<QString>::success(u"user@example.com"_s));
    harness.frame();
    harness.frame();
    QVERIFY(!harness.shown(kCode));
    QVERIFY(harness.toast());
    QCOMPARE(harness.toast()->message(), u"メールアドレスを変更しました"_s);
}

void TestAccountChangeDialogs::wrongCodeKeepsTheCode()
{
    SettingsHarness harness;
    reachCodeStep(harness);
    // Six zeros are well formed, so the code passes the local check and is refused only by the
    // settled answer.
    harness.type(u"settings-email-address-change-code"_s, u"000000"_s);
    QVERIFY(harness.press(u"settings-email-address-change-verification-submit"_s));
    // Cancel is locked while the code is being checked and must be released again by the failure,
    // or the player would be stuck in the dialog.
    QVERIFY(!harness.inCanvas<KitButton>(u"settings-email-address-change-verification-cancel"_s)->isButtonEnabled());
    harness.codeAnswer.settle(Result<QString>::failure(serverRefusal(u"確認コードが正しくありません"_s)));
    harness.frame();
    QCOMPARE(shownMessages(harness, kCode), QStringList{u"確認コードが正しくありません"_s});
    QCOMPARE(harness.inCanvas<QLineEdit>(u"settings-email-address-change-code"_s)->text(), u"000000"_s);
    QVERIFY(harness.inCanvas<KitButton>(u"settings-email-address-change-verification-cancel"_s)->isButtonEnabled());
    QVERIFY(harness.inCanvas<KitButton>(u"settings-email-address-change-verification-submit"_s)->isButtonEnabled());
    // Closing it abandons the change.
    QVERIFY(harness.press(u"settings-email-address-change-verification-cancel"_s));
    harness.frame();
    QVERIFY(!harness.shown(kCode));
    QVERIFY(!harness.shown(kEmail));
    QVERIFY(!harness.toast());
}

void TestAccountChangeDialogs::closingTheFirstStepEndsTheChange()
{
    SettingsHarness harness;
    openDialog(harness, u"settings-email-address-change-button"_s);
    // Cancel is pressed before anything is submitted, so no second step may open and the player
    // lands back in the settings dialog.
    QVERIFY(harness.press(u"settings-email-address-change-cancel"_s));
    harness.frame();
    QVERIFY(!harness.shown(kEmail));
    QVERIFY(!harness.shown(kCode));
    QVERIFY(harness.shown(u"settings-dialog"_s));
}

void TestAccountChangeDialogs::codeFieldTakesSixDigitsOnly()
{
    SettingsHarness harness;
    reachCodeStep(harness);
    auto* code = harness.inCanvas<QLineEdit>(u"settings-email-address-change-code"_s);
    // Keys go in one at a time: 1 and 2 are kept, a, b and the full-width ３ are dropped, then 4,
    // 5, 6 and 7 fill the field to "124567". The last 8, 9 and 0 find it full.
    for (const QChar typed : u"1a2b３4567890"_s) {
        // The event carries its character as text with an unknown key code, which lets the
        // full-width digit be sent like the others.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(typed));
        QCoreApplication::sendEvent(code, &press);
    }
    QCOMPARE(code->text(), u"124567"_s);
    code->clear();
    // Unlike single keys, a paste is taken or refused as a whole: "12ab34" leaves the field empty
    // and does not shrink to "1234".
    code->insert(u"12ab34"_s); // a paste runs through the same filter
    QCOMPARE(code->text(), QString());
}

void TestAccountChangeDialogs::answerAfterThePageWentToastsNothing()
{
    SettingsHarness harness;
    openDialog(harness, u"settings-password-change-button"_s);
    fillPasswords(harness, u"old"_s, u"password1"_s, u"password1"_s);
    QVERIFY(harness.press(u"settings-password-change-submit"_s));
    // Removes the page while the answer is still pending. The promise belongs to the harness and
    // outlives the page, so it can be settled afterwards.
    harness.view->setContent(nullptr);
    // Widgets given to deleteLater() go only when their deferred delete events are handled.
    // Sending these by type makes sure that the widgets are gone before the answer arrives, which
    // is the case under test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    harness.passwordAnswer.settle(Result<void>::success());
    // Runs the same two frames after which a successful change shows its toast, so a late toast
    // would be caught here.
    harness.frame();
    harness.frame();
    QVERIFY(!harness.toast());
}

void TestAccountChangeDialogs::pictures()
{
    const auto check = [](SettingsHarness& harness, const QString& name) {
        // The frame comes first because two of the blocks below settle an answer and call this at
        // once. Without it the picture would be taken before the failure text is on screen.
        harness.frame();
        const QImage picture = grabCanvas(harness.canvas());
        OV_VERIFY_PAINTED(picture);
        OV_VERIFY_TEXTS_FIT(harness.canvas());
        OV_VERIFY_WRAPS_BALANCED(harness.canvas());
        QVERIFY(!savePagePicture(harness.canvas(), name).isEmpty());
    };
    {
        // Each picture has its own block and harness, so no dialog or message from one leaks into
        // the next.
        SettingsHarness harness;
        openDialog(harness, u"settings-password-change-button"_s);
        check(harness, u"password_change_open"_s);
    }
    {
        SettingsHarness harness;
        openDialog(harness, u"settings-password-change-button"_s);
        // Only the new password is filled in, with 5 characters. The current one stays empty and
        // the confirmation differs, so each field has something wrong with it.
        harness.type(u"settings-password-change-new"_s, u"short"_s);
        QVERIFY(harness.press(u"settings-password-change-submit"_s));
        check(harness, u"password_change_errors"_s);
    }
    {
        SettingsHarness harness;
        openDialog(harness, u"settings-email-address-change-button"_s);
        harness.type(u"settings-email-address-change-email"_s, u"user@example.com"_s);
        QVERIFY(harness.press(u"settings-email-address-change-submit"_s));
        // The refusal arrives in the first step, so the address form itself must find room for the
        // message.
        harness.emailAnswer.settle(
            Result<EmailAddressChangeRequest>::failure(serverRefusal(u"このメールアドレスは使用できません"_s)));
        check(harness, u"email_change_step1_error"_s);
    }
    {
        SettingsHarness harness;
        reachCodeStep(harness);
        harness.type(u"settings-email-address-change-code"_s, u"000000"_s);
        QVERIFY(harness.press(u"settings-email-address-change-verification-submit"_s));
        harness.codeAnswer.settle(Result<QString>::failure(serverRefusal(u"確認コードが正しくありません"_s)));
        check(harness, u"email_change_step2_error"_s);
    }
}

QTEST_MAIN(TestAccountChangeDialogs)
#include "tst_account_change_dialogs.moc"
