/*
 * Opens the settings dialog with a bundle of current values and callbacks, and runs the dialogs
 * reached from it. The password and e-mail forms share one course: check the input, show the
 * messages, submit through a callback from m_fields, and pop the form once that succeeds. The
 * e-mail change chains two dialogs, the first handing its request to the second. The two ways of
 * leaving the game go through a confirmation that closes the page's dialogs before it acts.
 */
#include "core/audio/background_music_controller.h"
#include "core/audio/battle_sound_effects_controller.h"
#include "core/presentation/app_theme.h"
#include "core/presentation/modal_layer.h"
#include "core/text/unicode_text.h"
#include "features/game/application/game_client.h"
#include "features/home/presentation/home_page_state.h"
#include "features/home/presentation/kit/dialog_form.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/settings/account_change_rules.h"
#include "features/home/presentation/settings/settings_dialog.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <memory>

using namespace Qt::StringLiterals;

// The settings dialog and what it opens: the confirmations of leaving the
// game, the licences, and the password and e-mail address changes.

namespace ov {

namespace {

const QString kSettingsIcon = u"assets/images/actions/settings.png"_s;

// Used for the opening values and again as the live model of the open dialog. The values are
// positional, so their order must match the fields of SettingsUnread.
SettingsUnread unreadOf(const GameClient& client)
{
    return {client.hasUnreadAnnouncements(), client.hasUnreadReportMessages(),
            client.hasUnreadContactInquiryMessages()};
}

// The account forms share their form and error names and differ only in the lead, which the
// password form leaves empty.
DialogForm::Options accountChangeForm(const QString& lead)
{
    return {u"account-change-form"_s, lead, u"account-change-error"_s, DialogForm::kDefaultWidth};
}

// All five parameters are strings, so the compiler will not notice two that are swapped; callers
// must keep to this order.
FormDialogOptions accountChangeDialog(const QString& title, const QString& key, const QString& cancelKey,
                                      const QString& submitLabel, const QString& submitKey)
{
    return {title, kSettingsIcon, key, cancelKey, submitLabel, submitKey};
}

} // namespace

void HomePageState::showSettings()
{
    if (!isMounted())
        return;
    // The dialogs stay in the canvas when the page goes (the session ended
    // under them); what they call on the page checks that it is still there.
    const QPointer<HomePageState> self(this);
    // Wraps a method of the page in a callback that does nothing once the page is gone or
    // unmounted. The guard and the method pointer are captured by copy, so the callback stays
    // usable after showSettings() has returned.
    const auto whileMounted = [self](void (HomePageState::*operation)()) {
        return [self, operation] {
            if (self && self->isMounted())
                (self.data()->*operation)();
        };
    };
    SettingsDialogInputs inputs;
    inputs.loginId = m_fields.loginId;
    inputs.unread = unreadOf(*m_client);
    // Without a controller the volume keeps its default and the apply callback stays empty, while
    // the save callback further down is set in either case.
    if (m_backgroundMusicController) {
        inputs.musicVolume = m_backgroundMusicController->volume();
        // The controller is tested again when the volume is applied, not just when the dialog
        // opens, because the callback runs later.
        inputs.applyMusicVolume = [self](double volume) {
            if (self && self->isMounted() && self->m_backgroundMusicController)
                self->m_backgroundMusicController->setVolume(volume);
        };
    }
    if (m_battleSoundEffectsController) {
        inputs.effectsVolume = m_battleSoundEffectsController->volume();
        inputs.applyEffectsVolume = [self](double volume) {
            if (self && self->isMounted() && self->m_battleSoundEffectsController)
                self->m_battleSoundEffectsController->setVolume(volume);
        };
    }
    // Saving is separate from applying: it touches no controller, only passes the value to a
    // callback from m_fields, and does nothing when that callback is empty.
    inputs.saveMusicVolume = [self](double volume) {
        if (self && self->isMounted() && self->m_fields.onSaveBackgroundMusicVolume)
            self->m_fields.onSaveBackgroundMusicVolume(volume);
    };
    inputs.saveEffectsVolume = [self](double volume) {
        if (self && self->isMounted() && self->m_fields.onSaveBattleSoundEffectsVolume)
            self->m_fields.onSaveBattleSoundEffectsVolume(volume);
    };
    inputs.showAnnouncements = whileMounted(&HomePageState::showAnnouncementsDialog);
    inputs.showReports = whileMounted(&HomePageState::showReportsDialog);
    inputs.showContactInquiries = whileMounted(&HomePageState::showContactInquiriesDialog);
    inputs.changeEmailAddress = whileMounted(&HomePageState::showEmailAddressChangeDialog);
    inputs.changePassword = whileMounted(&HomePageState::showPasswordChangeDialog);
    inputs.showLicenses = whileMounted(&HomePageState::showLicensesDialog);
    // Pressing the button only asks for confirmation. The action itself is taken from m_fields at
    // that moment, not when the settings were opened.
    inputs.openCharacterSelect = [self] {
        if (!self || !self->isMounted())
            return;
        ConfirmationOptions confirmation;
        confirmation.title = u"キャラクター選択の確認"_s;
        confirmation.body = u"現在のゲームを終了して、キャラクター選択画面へ戻りますか？ログイン状態は維持されます。"_s;
        confirmation.iconAssetPath = u"assets/images/actions/characterImage.png"_s;
        confirmation.confirmLabel = u"選択画面へ"_s;
        confirmation.key = u"settings-character-select-confirm-dialog"_s;
        confirmation.confirmKey = u"settings-character-select-confirm"_s;
        confirmation.cancelKey = u"settings-character-select-cancel"_s;
        self->confirmSettingsAction(confirmation, self->m_fields.onOpenCharacterSelect);
    };
    // Takes the same course as the character selection, with its own texts and onLogout as the
    // action.
    inputs.logout = [self] {
        if (!self || !self->isMounted())
            return;
        ConfirmationOptions confirmation;
        confirmation.title = u"ログアウトの確認"_s;
        confirmation.body = u"ログアウトしてタイトル画面へ戻りますか？現在の場所は保存されます。"_s;
        confirmation.iconAssetPath = u"assets/images/actions/logout.png"_s;
        confirmation.confirmLabel = u"ログアウト"_s;
        confirmation.key = u"settings-logout-confirm-dialog"_s;
        confirmation.confirmKey = u"settings-logout-confirm"_s;
        confirmation.cancelKey = u"settings-logout-cancel"_s;
        self->confirmSettingsAction(confirmation, self->m_fields.onLogout);
    };

    // Its model is the unread marks, shown in place; the volumes are the
    // player's own while it is open.
    showLiveGameDialog<bool>(
        [self] { return unreadOf(self->client()); },
        [self, inputs](const SettingsUnread& unread) -> QWidget* {
            // The captured inputs are const inside this lambda, so a copy is changed instead. Its
            // unread marks come from the live model, not from the values gathered when the
            // settings were opened.
            SettingsDialogInputs opened = inputs;
            opened.unread = unread;
            return buildSettingsDialog(self->m_kit, new SettingsDialogContent(self->m_kit, opened));
        },
        [](QWidget* dialog, const SettingsUnread& unread) {
            // If the dialog holds no such content, the new marks are dropped.
            if (auto* content = dialog->findChild<SettingsDialogContent*>())
                content->setUnread(unread);
        });
}

// Runs the action only after an explicit yes. The dialog's result is an optional bool, and both an
// empty one and false differ from optional true, so either ends the matter with the settings left
// open.
void HomePageState::confirmSettingsAction(const ConfirmationOptions& confirmation, std::function<void()> action)
{
    showGameDialog<bool>([&] { return buildConfirmationDialog(m_kit, confirmation); })
        .then(this, [self = QPointer<HomePageState>(this), action = std::move(action)](Result<std::optional<bool>> result) {
            if (result.get() != std::optional<bool>(true) || !self || !self->isMounted())
                return;
            // The action leaves the game; the settings dialog must not stay
            // on screen over it, whatever comes of it.
            if (ModalLayer* layer = ModalLayer::of(self->m_page))
                layer->closeOwnedBy(self->m_page.data());
            // The action may be empty, as it comes straight from m_fields; the dialogs are closed
            // all the same.
            if (action)
                action();
        });
}

void HomePageState::showLicensesDialog()
{
    if (!isMounted())
        return;
    showGameDialog<bool>([&] { return buildLicensesDialog(m_kit, chatFontFamily()); });
}

// Asks for the current password once and the new one twice. The toast waits until the dialog has
// closed and appears only if the change went through, so a cancel stays silent.
void HomePageState::showPasswordChangeDialog()
{
    if (!isMounted())
        return;
    // Shared between the submit and the closing callback. The form is popped without a value, so
    // this flag is what tells a completed change from a cancel.
    auto changed = std::make_shared<bool>(false);
    showGameDialog<bool>([&]() -> QWidget* {
        // The order of the fields matters: text(0) to text(2) and the three messages given to
        // setMessages() follow it.
        auto* form = new DialogForm(accountChangeForm({}),
                                    {{u"settings-password-change-current"_s, u"現在のパスワード"_s, true},
                                     {u"settings-password-change-new"_s, u"新しいパスワード（8文字以上）"_s, true},
                                     {u"settings-password-change-confirm"_s, u"新しいパスワード（確認）"_s, true}});
        return buildFormDialog(
            m_kit, form,
            accountChangeDialog(u"パスワード変更"_s, u"settings-password-change-dialog"_s,
                                u"settings-password-change-cancel"_s, u"パスワード変更"_s,
                                u"settings-password-change-submit"_s),
            [self = QPointer<HomePageState>(this), form, changed] {
                if (!self || !self->isMounted())
                    return;
                const PasswordChangeMessages messages = checkPasswordChange(form->text(0), form->text(1), form->text(2));
                // Handed over before the test below, so that the player sees why nothing was sent.
                form->setMessages({messages.current, messages.newPassword, messages.confirmation});
                if (!messages.passes())
                    return;
                // Sent exactly as typed: a space may be part of a password.
                const QString current = form->text(0);
                const QString next = form->text(1);
                // Copied out of m_fields, so that the request no longer depends on the page.
                const auto change = self->m_fields.onChangeAccountPassword;
                submitForm<void>(
                    form, [change, current, next] { return change(current, next); },
                    [form, changed] {
                        *changed = true;
                        // Popped after the flag is set, because closing the dialog leads to the
                        // callback that reads it.
                        popGameDialog(form);
                    });
            });
    }).then(this, [this, changed](Result<std::optional<bool>>) {
        // The page may have been unmounted while the dialog was open, so that is tested again
        // before the toast.
        if (*changed && isMounted())
            showClientToast(u"パスワードを変更しました"_s, GameMessageSeverity::success);
    });
}

void HomePageState::showEmailAddressChangeDialog()
{
    if (!isMounted())
        return;
    // The dialog's result is the request obtained from the start callback, or empty if the form
    // was closed without one. Only a request leads on to the code dialog.
    showGameDialog<EmailAddressChangeRequest>([&]() -> QWidget* {
        auto* form = new DialogForm(accountChangeForm(u"入力したアドレスに確認コードを送信します"_s),
                                    {{u"settings-email-address-change-email"_s, u"新しいメールアドレス"_s}});
        // These hints only guide an on-screen keyboard and do not restrict what can be entered, so
        // the address is still checked on submit.
        form->field(0)->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoPredictiveText
                                            | Qt::ImhNoAutoUppercase);
        return buildFormDialog(m_kit, form,
                               accountChangeDialog(u"メールアドレス変更"_s, u"settings-email-address-change-dialog"_s,
                                                   u"settings-email-address-change-cancel"_s, u"確認コードを送信"_s,
                                                   u"settings-email-address-change-submit"_s),
                                   [self = QPointer<HomePageState>(this), form] {
                                       if (!self || !self->isMounted())
                                           return;
                                       const std::optional<QString> message = checkNewEmailAddress(form->text(0));
                                       form->setMessages({message});
                                       // An empty optional means that the address passed; a text
                                       // is the reason it did not.
                                       if (message)
                                           return;
                                       // Trimmed, unlike the passwords, since spaces around an
                                       // address are not part of it.
                                       const QString email = form->text(0).trimmed();
                                       const auto start = self->m_fields.onStartAccountEmailAddressChange;
                                       submitForm<EmailAddressChangeRequest>(
                                           form, [start, email] { return start(email); },
                                           [form](const EmailAddressChangeRequest& request) {
                                               // Popping with the request makes it the dialog's
                                               // result, which the continuation below picks up.
                                               popGameDialog(form, request);
                                           });
                                   });
    }).then(this, [this](Result<std::optional<EmailAddressChangeRequest>> result) {
        const std::optional<EmailAddressChangeRequest> request = result.get();
        if (!request || !isMounted())
            return;
        // The second dialog needs the request from the first for its address and verification id.
        // Its answer is false after a cancel, and then no toast appears.
        showEmailAddressChangeVerificationDialog(*request).then(this, [this](Result<bool> completed) {
            if (completed.get() && isMounted())
                showClientToast(u"メールアドレスを変更しました"_s, GameMessageSeverity::success);
        });
    });
}

// Resolves to true only once the completing callback has succeeded. The answer is read from a
// shared flag and not from the dialog's optional result, so a cancel becomes a plain false.
Pending<bool> HomePageState::showEmailAddressChangeVerificationDialog(const EmailAddressChangeRequest& request)
{
    auto completed = std::make_shared<bool>(false);
    return showGameDialog<bool>([&]() -> QWidget* {
               auto* form = new DialogForm(
                   accountChangeForm(isolated(request.email) + u" に送信した6桁の確認コードを入力してください"_s),
                   {{u"settings-email-address-change-code"_s, u"確認コード（6桁）"_s}});
               QLineEdit* code = form->field(0);
               code->setMaxLength(6);
               // The pattern must cover the whole text: an empty field and "123" fit, while "12a"
               // does not. Since a code that is too short fits as well, the check on submit is
               // still needed. The line edit owns the validator and deletes it.
               code->setValidator(new QRegularExpressionValidator(
                   QRegularExpression(QRegularExpression::anchoredPattern(u"[0-9]{0,6}"_s)), code));
               code->setInputMethodHints(Qt::ImhDigitsOnly);
               // The submit callback copies the verification id, because the request is only a
               // reference and may be gone when the code is sent.
               return buildFormDialog(
                   m_kit, form,
                   accountChangeDialog(u"メールアドレス変更"_s, u"settings-email-address-change-verification-dialog"_s,
                                       u"settings-email-address-change-verification-cancel"_s, u"メールアドレス変更"_s,
                                       u"settings-email-address-change-verification-submit"_s),
                   [self = QPointer<HomePageState>(this), form, completed, verificationId = request.verificationId] {
                       if (!self || !self->isMounted())
                           return;
                       const std::optional<QString> message = checkVerificationCode(form->text(0));
                       form->setMessages({message});
                       if (message)
                           return;
                       const QString typed = form->text(0).trimmed();
                       const auto complete = self->m_fields.onCompleteAccountEmailAddressChange;
                       submitForm<QString>(
                           form, [complete, verificationId, typed] { return complete(verificationId, typed); },
                           [form, completed](const QString&) {
                               *completed = true;
                               // The string that comes back is not used. The flag carries the
                               // success and is set before the pop, so that the mapping below
                               // finds it.
                               popGameDialog(form, true);
                           });
                   });
           })
        .map(this, [completed](const std::optional<bool>&) { return *completed; });
}

} // namespace ov
