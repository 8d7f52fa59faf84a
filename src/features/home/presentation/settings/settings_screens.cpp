/*
 * Opens the settings dialog and carries out what its controls ask for. Volume changes go to the
 * audio controllers and save callbacks, inbox buttons to other features, and leaving the game
 * passes through a confirmation first. The account changes share one pattern: a show method builds
 * a form, a submit method checks it and starts the request, and success closes the dialog, after
 * which a continuation shows a toast or the next step. Because dialogs can outlast the page, the
 * methods and continuations check isMounted() before they act.
 */
#include "features/home/presentation/settings/settings_screens.h"

#include "core/audio/background_music_controller.h"
#include "core/audio/battle_sound_effects_controller.h"
#include "core/presentation/app_theme.h"
#include "core/text/unicode_text.h"
#include "features/game/application/game_client.h"
#include "features/home/presentation/home_feature_host.h"
#include "features/home/presentation/kit/dialog_form.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/guarded_call.h"
#include "features/home/presentation/settings/account_change_rules.h"
#include "features/home/presentation/settings/settings_dialog.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QString kSettingsIcon = u"assets/images/actions/settings.png"_s;

// The password, address and code forms share these two keys, so only the key of the surrounding
// dialog tells them apart. An empty `lead` is passed by the password form.
DialogForm::Options accountChangeForm(const QString& lead)
{
    return {u"account-change-form"_s, lead, u"account-change-error"_s, DialogForm::kDefaultWidth};
}

// The strings are filled in by position and have one type, so two swapped arguments still compile;
// keep the order in step with FormDialogOptions.
FormDialogOptions accountChangeDialog(const QString& title, const QString& key, const QString& cancelKey,
                                      const QString& submitLabel, const QString& submitKey)
{
    return {title, kSettingsIcon, key, cancelKey, submitLabel, submitKey};
}

} // namespace

// `fields` and `actions` are stored as this object's own, so later changes to the caller's fields
// are not seen here. The host is held by reference and must outlive this object.
SettingsScreens::SettingsScreens(HomeFeatureHost& host, const HomePageFields& fields, Actions actions,
                                 QObject* parent)
    : QObject(parent), m_host(host), m_fields(fields), m_actions(std::move(actions))
{
}

SettingsScreens::~SettingsScreens() = default;

void SettingsScreens::showSettings()
{
    if (!m_host.isMounted())
        return;
    // Read once at opening. Without a controller the volume stays at the default of
    // SettingsDialogState, 0.5, and the slider starts in the middle.
    SettingsDialogState state;
    state.loginId = m_fields.loginId;
    if (m_fields.backgroundMusicController)
        state.musicVolume = m_fields.backgroundMusicController->volume();
    if (m_fields.battleSoundEffectsController)
        state.effectsVolume = m_fields.battleSoundEffectsController->volume();
    SettingsDialogActions actions;
    actions.applyMusicVolume = guardedCall(this, &SettingsScreens::applyMusicVolume);
    actions.saveMusicVolume = guardedCall(this, &SettingsScreens::saveMusicVolume);
    actions.applyEffectsVolume = guardedCall(this, &SettingsScreens::applyEffectsVolume);
    actions.saveEffectsVolume = guardedCall(this, &SettingsScreens::saveEffectsVolume);
    actions.showAnnouncements = guardedCall(this, &SettingsScreens::showAnnouncements);
    actions.showReports = guardedCall(this, &SettingsScreens::showReports);
    actions.showContactInquiries = guardedCall(this, &SettingsScreens::showContactInquiries);
    actions.changeEmailAddress = guardedCall(this, &SettingsScreens::showEmailAddressChangeDialog);
    actions.changePassword = guardedCall(this, &SettingsScreens::showPasswordChangeDialog);
    actions.showLicenses = guardedCall(this, &SettingsScreens::showLicensesDialog);
    actions.openCharacterSelect = guardedCall(this, &SettingsScreens::openCharacterSelect);
    actions.logout = guardedCall(this, &SettingsScreens::logout);
    // The first function makes the model: it holds `state` by value, since this function's locals
    // are gone while the dialog is still open, and reads the unread flags from the client anew on
    // each call. The second builds the widgets from a temporary SettingsDialog, which is why the
    // update step is a static function that gets the shown widget.
    m_host.showLiveGameDialog<bool>([client = &m_host.client(), state] { return settingsDialogModel(*client, state); },
                                    [kit = m_host.kit(), actions](const SettingsDialogModel& model) -> QWidget* {
                                        return SettingsDialog(kit, model, actions).build();
                                    },
                                    &SettingsDialog::update);
}

// Runs for each slider step, also in the middle of a drag, so the change is heard at once. Storing
// it is left to saveMusicVolume(), which a drag reaches only on release.
void SettingsScreens::applyMusicVolume(double volume)
{
    if (m_host.isMounted() && m_fields.backgroundMusicController)
        m_fields.backgroundMusicController->setVolume(volume);
}

void SettingsScreens::saveMusicVolume(double volume)
{
    if (m_host.isMounted() && m_fields.onSaveBackgroundMusicVolume)
        m_fields.onSaveBackgroundMusicVolume(volume);
}

void SettingsScreens::applyEffectsVolume(double volume)
{
    if (m_host.isMounted() && m_fields.battleSoundEffectsController)
        m_fields.battleSoundEffectsController->setVolume(volume);
}

void SettingsScreens::saveEffectsVolume(double volume)
{
    if (m_host.isMounted() && m_fields.onSaveBattleSoundEffectsVolume)
        m_fields.onSaveBattleSoundEffectsVolume(volume);
}

void SettingsScreens::showAnnouncements()
{
    if (m_host.isMounted() && m_actions.showAnnouncements)
        m_actions.showAnnouncements();
}

void SettingsScreens::showReports()
{
    if (m_host.isMounted() && m_actions.showReports)
        m_actions.showReports();
}

void SettingsScreens::showContactInquiries()
{
    if (m_host.isMounted() && m_actions.showContactInquiries)
        m_actions.showContactInquiries();
}

// Nothing is left yet when this returns: onOpenCharacterSelect runs only after a yes in the
// confirmation. logout() takes the same path with its own texts, keys and callback.
void SettingsScreens::openCharacterSelect()
{
    if (!m_host.isMounted())
        return;
    ConfirmationOptions confirmation;
    confirmation.title = u"キャラクター選択の確認"_s;
    confirmation.body = u"現在のゲームを終了して、キャラクター選択画面へ戻りますか？ログイン状態は維持されます。"_s;
    confirmation.iconAssetPath = u"assets/images/actions/characterImage.png"_s;
    confirmation.confirmLabel = u"選択画面へ"_s;
    confirmation.key = u"settings-character-select-confirm-dialog"_s;
    confirmation.confirmKey = u"settings-character-select-confirm"_s;
    confirmation.cancelKey = u"settings-character-select-cancel"_s;
    confirmSettingsAction(confirmation, m_fields.onOpenCharacterSelect);
}

void SettingsScreens::logout()
{
    if (!m_host.isMounted())
        return;
    ConfirmationOptions confirmation;
    confirmation.title = u"ログアウトの確認"_s;
    confirmation.body = u"ログアウトしてタイトル画面へ戻りますか？現在の場所は保存されます。"_s;
    confirmation.iconAssetPath = u"assets/images/actions/logout.png"_s;
    confirmation.confirmLabel = u"ログアウト"_s;
    confirmation.key = u"settings-logout-confirm-dialog"_s;
    confirmation.confirmKey = u"settings-logout-confirm"_s;
    confirmation.cancelKey = u"settings-logout-cancel"_s;
    confirmSettingsAction(confirmation, m_fields.onLogout);
}

// `action` is taken by value and moved into the continuation, because the answer comes after this
// function has returned.
void SettingsScreens::confirmSettingsAction(const ConfirmationOptions& confirmation, std::function<void()> action)
{
    m_host.confirm(confirmation).then(this, [this, action = std::move(action)](Result<std::optional<bool>> result) {
        // The answer has three states: no value, false and true. Comparing with an optional
        // holding true lets only the last one through; testing the optional by itself would also
        // accept an explicit no.
        if (result.get() != std::optional<bool>(true) || !m_host.isMounted())
            return;
        // The action leaves the game; the settings dialog must not stay on
        // screen over it, whatever comes of it.
        m_host.closeGameDialogs();
        // Checked only after the dialogs are closed, so a missing callback still closes them.
        if (action)
            action();
    });
}

void SettingsScreens::showLicensesDialog()
{
    if (!m_host.isMounted())
        return;
    m_host.showGameDialog<bool>([&] { return buildLicensesDialog(m_host.kit(), chatFontFamily()); });
}

// The dialog's own result is ignored here. Success travels through `changed`, which
// submitPasswordChange() sets and the continuation reads once the dialog is done; after a
// cancelled dialog it is still false and no toast appears.
void SettingsScreens::showPasswordChangeDialog()
{
    if (!m_host.isMounted())
        return;
    // Shared ownership, since both the submit handler and the continuation use the flag after this
    // function has returned.
    auto changed = std::make_shared<bool>(false);
    // The builder captures locals by reference, so it is valid only until this function returns.
    // What the form needs later, `form` and `changed`, is handed to guardedCall() instead.
    m_host.showGameDialog<bool>([&]() -> QWidget* {
        // The order of the fields is a contract: submitPasswordChange() reads them by index as 0
        // current, 1 new and 2 confirmation, and sets its messages in the same order.
        auto* form = new DialogForm(accountChangeForm({}),
                                    {{u"settings-password-change-current"_s, u"現在のパスワード"_s, true},
                                     {u"settings-password-change-new"_s, u"新しいパスワード（8文字以上）"_s, true},
                                     {u"settings-password-change-confirm"_s, u"新しいパスワード（確認）"_s, true}});
        return buildFormDialog(m_host.kit(), form,
                               accountChangeDialog(u"パスワード変更"_s, u"settings-password-change-dialog"_s,
                                                   u"settings-password-change-cancel"_s, u"パスワード変更"_s,
                                                   u"settings-password-change-submit"_s),
                               guardedCall(this, &SettingsScreens::submitPasswordChange, form, changed));
    }).then(this, [this, changed](Result<std::optional<bool>>) {
        if (*changed && m_host.isMounted())
            m_host.showClientToast(u"パスワードを変更しました"_s, GameMessageSeverity::success);
    });
}

void SettingsScreens::submitPasswordChange(DialogForm* form, const std::shared_ptr<bool>& changed)
{
    if (!m_host.isMounted())
        return;
    const PasswordChangeMessages messages = checkPasswordChange(form->text(0), form->text(1), form->text(2));
    // Set before the early return and also when the check passes, so messages from an earlier try
    // are replaced.
    form->setMessages({messages.current, messages.newPassword, messages.confirmation});
    if (!messages.passes())
        return;
    // Sent exactly as typed: a space may be part of a password.
    const QString current = form->text(0);
    const QString next = form->text(1);
    // The callback and both passwords are copied into the request function, which therefore needs
    // neither this object nor the form's fields again.
    const auto change = m_fields.onChangeAccountPassword;
    submitForm<void>(
        form, [change, current, next] { return change(current, next); },
        [form, changed] {
            *changed = true;
            // The flag must be set before the dialog closes, because closing leads to the
            // continuation that reads it. The other way round, a successful change could go
            // without its toast.
            popGameDialog(form);
        });
}

// Two dialogs in a row. The first ends with the request returned by
// onStartAccountEmailAddressChange, or with no value when it is cancelled, which stops here. The
// second gets that request and asks for the code; the toast waits until it reports true.
void SettingsScreens::showEmailAddressChangeDialog()
{
    if (!m_host.isMounted())
        return;
    m_host.showGameDialog<EmailAddressChangeRequest>([&]() -> QWidget* {
        auto* form = new DialogForm(accountChangeForm(u"入力したアドレスに確認コードを送信します"_s),
                                    {{u"settings-email-address-change-email"_s, u"新しいメールアドレス"_s}});
        // Hints steer an on-screen keyboard or input method but do not check the text;
        // checkNewEmailAddress() does that on submit.
        form->field(0)->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoPredictiveText
                                            | Qt::ImhNoAutoUppercase);
        return buildFormDialog(m_host.kit(), form,
                               accountChangeDialog(u"メールアドレス変更"_s, u"settings-email-address-change-dialog"_s,
                                                   u"settings-email-address-change-cancel"_s, u"確認コードを送信"_s,
                                                   u"settings-email-address-change-submit"_s),
                               guardedCall(this, &SettingsScreens::submitEmailAddressChange, form));
    }).then(this, [this](Result<std::optional<EmailAddressChangeRequest>> result) {
        const std::optional<EmailAddressChangeRequest> request = result.get();
        if (!request || !m_host.isMounted())
            return;
        showEmailAddressChangeVerificationDialog(*request).then(this, [this](Result<bool> completed) {
            if (completed.get() && m_host.isMounted())
                m_host.showClientToast(u"メールアドレスを変更しました"_s, GameMessageSeverity::success);
        });
    });
}

void SettingsScreens::submitEmailAddressChange(DialogForm* form)
{
    if (!m_host.isMounted())
        return;
    const std::optional<QString> message = checkNewEmailAddress(form->text(0));
    form->setMessages({message});
    if (message)
        return;
    // Spaces around the address are dropped, unlike in a password, which is sent as typed. The
    // check above still gets the untrimmed text.
    const QString email = form->text(0).trimmed();
    const auto start = m_fields.onStartAccountEmailAddressChange;
    // The returned request becomes the dialog's result, and so the input of the verification step.
    submitForm<EmailAddressChangeRequest>(
        form, [start, email] { return start(email); },
        [form](const EmailAddressChangeRequest& request) { popGameDialog(form, request); });
}

// Gives true only if the code was accepted. The dialog's optional result is mapped to the shared
// flag, so a cancelled dialog yields a plain false and the caller has no empty case to handle.
Pending<bool> SettingsScreens::showEmailAddressChangeVerificationDialog(const EmailAddressChangeRequest& request)
{
    auto completed = std::make_shared<bool>(false);
    return m_host
        .showGameDialog<bool>([&]() -> QWidget* {
            auto* form =
                new DialogForm(accountChangeForm(isolated(request.email) + u" に送信した6桁の確認コードを入力してください"_s),
                               {{u"settings-email-address-change-code"_s, u"確認コード（6桁）"_s}});
            QLineEdit* code = form->field(0);
            code->setMaxLength(6);
            // The range starts at 0 so that unfinished input such as "123" counts as acceptable:
            // QLineEdit holds back returnPressed() while its validator is not satisfied. Letters
            // and full-width digits are refused as they are typed. The line edit owns the
            // validator.
            code->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QRegularExpression::anchoredPattern(u"[0-9]{0,6}"_s)), code));
            code->setInputMethodHints(Qt::ImhDigitsOnly);
            return buildFormDialog(
                m_host.kit(), form,
                accountChangeDialog(u"メールアドレス変更"_s, u"settings-email-address-change-verification-dialog"_s,
                                    u"settings-email-address-change-verification-cancel"_s, u"メールアドレス変更"_s,
                                    u"settings-email-address-change-verification-submit"_s),
                guardedCall(this, &SettingsScreens::submitVerificationCode, form, completed, request.verificationId));
        })
        .map(this, [completed](const std::optional<bool>&) { return *completed; });
}

// `verificationId` comes from the request of the first step and ties the typed code to it.
void SettingsScreens::submitVerificationCode(DialogForm* form, const std::shared_ptr<bool>& completed,
                                             const QString& verificationId)
{
    if (!m_host.isMounted())
        return;
    const std::optional<QString> message = checkVerificationCode(form->text(0));
    form->setMessages({message});
    if (message)
        return;
    const QString typed = form->text(0).trimmed();
    const auto complete = m_fields.onCompleteAccountEmailAddressChange;
    submitForm<QString>(
        form, [complete, verificationId, typed] { return complete(verificationId, typed); },
        [form, completed](const QString&) {
            *completed = true;
            // As with the password, the flag comes first and the dialog closes after it: map()
            // reads `completed`, not the `true` passed here.
            popGameDialog(form, true);
        });
}

} // namespace ov
