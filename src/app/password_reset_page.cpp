/*
 * Builds the form of a forgotten password in one of two steps and hands what was entered to the
 * callbacks in its fields. The constructor picks the step once and creates only that step's
 * inputs, so the pointers of the other step stay null. The buttons and the submit signal of the
 * last field lead to requestCode() or submitNewPassword(), and only the latter checks its input
 * first. New fields and new validation messages both go through apply(), which brings the address,
 * the error line and the busy state up to date.
 */
#include "app/password_reset_page.h"

#include "app/account_form.h"
#include "core/presentation/decorated_text_field.h"
#include "core/presentation/modal_layer.h"
#include "core/text/unicode_text.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr int kCodeLength = 6;
constexpr int kShortestPassword = 8;
// Counted in UTF-8 bytes, while the minimum is counted in code points, so the two limits can't be
// compared directly.
constexpr int kLongestPasswordBytes = 72;

// Only the ASCII digits: a full-width "１" is not a code digit.
bool isCodeDigit(char32_t c)
{
    return c >= U'0' && c <= U'9';
}

} // namespace

std::optional<QString> PasswordResetPage::newPasswordProblem(const QString& code, const QString& newPassword,
                                                             const QString& confirmation)
{
    // The length is tested first because all_of is true for an empty range: without it an empty
    // code would pass as valid.
    const bool codeValid = code.size() == kCodeLength
                           && std::all_of(code.cbegin(), code.cend(), [](QChar c) { return isCodeDigit(c.unicode()); });
    if (!codeValid)
        return u"確認コードは6桁の数字で入力してください"_s;
    // With three-byte kana, 24 characters make exactly 72 bytes and pass, while 25 make 75 and
    // fail although the text is far above the minimum.
    if (codePointCount(newPassword) < kShortestPassword || newPassword.toUtf8().size() > kLongestPasswordBytes)
        return u"新しいパスワードは8文字以上、UTF-8で72バイト以下にしてください"_s;
    if (confirmation != newPassword)
        return u"新しいパスワードが一致しません"_s;
    return std::nullopt;
}

PasswordResetPage::PasswordResetPage(Clock& clock, const GameImageSource& images, PasswordResetPageFields fields,
                                     QWidget* parent)
    : QWidget(parent), m_fields(std::move(fields))
{
    // Read from m_fields, since the parameter `fields` has already been moved from.
    const bool confirm = m_fields.isConfirmStep;
    setObjectName(u"password-reset-page"_s);
    auto* frame = new AccountFormFrame(clock, images, kMaxPanelWidth,
                                       confirm ? u"password-reset-confirm-panel"_s : u"password-reset-request-panel"_s,
                                       this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);

    QWidget* body = frame->body();
    QVBoxLayout* column = frame->column();
    column->addWidget(accountHeading(Symbol::lockReset, u"パスワード再設定"_s, u"password-reset-title"_s, body));
    column->addSpacing(12);
    column->addWidget(accountText(confirm ? u"該当するアカウントがある場合は、確認コードを送信しました"_s
                                          : u"登録メールアドレスへ確認コードを送信します"_s,
                                  u"password-reset-lead"_s, body));
    if (confirm) {
        column->addSpacing(8);
        column->addWidget(accountText(u"メールに届いた確認コードと、新しいパスワードを入力してください"_s,
                                      u"password-reset-instruction"_s, body));
        m_address = accountText(m_fields.email, u"password-reset-address"_s, body);
        column->addWidget(m_address);
    }
    column->addSpacing(20);

    if (!confirm) {
        m_email = accountField(u"メールアドレス"_s, u"password-reset-email"_s, body);
        m_email->setInputHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
        m_email->setText(m_fields.email);
        column->addWidget(m_email);
        connect(m_email, &DecoratedTextField::submitted, this, &PasswordResetPage::requestCode);
    } else {
        m_code = accountField(u"確認コード（6桁）"_s, u"password-reset-code"_s, body);
        // The filter and the maximum length can't stop a code that is too short, so
        // newPasswordProblem() still checks it on submit.
        m_code->setCharacterFilter(&isCodeDigit);
        m_code->setMaxLength(kCodeLength);
        m_code->setInputHints(Qt::ImhDigitsOnly);
        m_newPassword = accountField(u"新しいパスワード（8文字以上）"_s, u"password-reset-new-password"_s, body);
        m_newPassword->setObscured(true);
        m_confirmPassword = accountField(u"新しいパスワード（確認）"_s, u"password-reset-confirm-password"_s, body);
        m_confirmPassword->setObscured(true);
        column->addWidget(m_code);
        column->addSpacing(kFieldGap);
        column->addWidget(m_newPassword);
        column->addSpacing(kFieldGap);
        column->addWidget(m_confirmPassword);
        // Submitting a field moves the focus on to the next one; only the last field sends the
        // form.
        connect(m_code, &DecoratedTextField::submitted, this,
                [this] { m_newPassword->setFocus(Qt::TabFocusReason); });
        connect(m_newPassword, &DecoratedTextField::submitted, this,
                [this] { m_confirmPassword->setFocus(Qt::TabFocusReason); });
        connect(m_confirmPassword, &DecoratedTextField::submitted, this, &PasswordResetPage::submitNewPassword);
    }

    m_error = accountText(QString(), u"password-reset-error"_s, body, true);
    column->addSpacing(8);
    column->addWidget(m_error);
    column->addSpacing(24);

    m_buttons = new AccountFormButtons(clock, confirm ? u"メールアドレスを変更"_s : u"ログインへ戻る"_s,
                                       confirm ? u"パスワードを再設定"_s : u"確認コードを送信"_s,
                                       u"password-reset"_s, body);
    column->addWidget(m_buttons);
    connect(m_buttons, &AccountFormButtons::primaryClicked, this, [this] {
        if (m_fields.isConfirmStep)
            submitNewPassword();
        else
            requestCode();
    });
    connect(m_buttons, &AccountFormButtons::backClicked, this, [this] {
        // A confirm step without onChangeEmail falls back to onBack, and with neither set the
        // button does nothing.
        const auto& back = m_fields.isConfirmStep && m_fields.onChangeEmail ? m_fields.onChangeEmail : m_fields.onBack;
        if (back)
            back();
    });
    // Must come last: apply() uses m_error and m_buttons without a null check, and neither has a
    // value before it is created above.
    apply();
}

void PasswordResetPage::setFields(PasswordResetPageFields fields)
{
    // Compares with the old address, so it has to run before m_fields is replaced. Text the user
    // has already typed is kept.
    if (m_email && fields.email != m_fields.email && m_email->text().isEmpty())
        m_email->setText(fields.email);
    // The step is the page's own: a new step is a new page.
    fields.isConfirmStep = m_fields.isConfirmStep;
    m_fields = std::move(fields);
    apply();
}

void PasswordResetPage::apply()
{
    if (m_address)
        m_address->setText(m_fields.email);
    // The page's own message wins over the one in the fields, and it survives setFields(); only
    // the next submit replaces or clears it.
    const std::optional<QString> shown = m_validationError ? m_validationError : m_fields.errorMessage;
    m_error->setText(shown.value_or(QString()));
    m_error->setVisible(shown.has_value());
    m_buttons->setBusy(m_fields.busy);
}

void PasswordResetPage::setValidationError(std::optional<QString> message)
{
    m_validationError = std::move(message);
    apply();
}

// Runs only in the request step, where m_email exists. The address is passed on as typed, neither
// trimmed nor checked.
void PasswordResetPage::requestCode()
{
    ModalLayer::releaseFocus(focusWidget());
    setValidationError(std::nullopt);
    if (m_fields.onRequestCode)
        m_fields.onRequestCode(m_email->text());
}

void PasswordResetPage::submitNewPassword()
{
    ModalLayer::releaseFocus(focusWidget());
    // Only the code is trimmed; spaces in a password are part of it and are sent unchanged.
    const QString code = m_code->text().trimmed();
    const QString newPassword = m_newPassword->text();
    if (std::optional<QString> problem = newPasswordProblem(code, newPassword, m_confirmPassword->text())) {
        setValidationError(std::move(problem));
        return;
    }
    // Cleared before the callback, because a leftover message would hide any error that the answer
    // brings through setFields().
    setValidationError(std::nullopt);
    if (m_fields.onConfirm)
        m_fields.onConfirm(code, newPassword);
}

} // namespace ov
