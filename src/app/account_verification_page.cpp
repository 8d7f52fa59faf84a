/*
 * Builds the form for the six-digit registration code and keeps it in step with the values held in
 * m_fields. The constructor lays out the widgets and connects them once; after that apply() copies
 * the address, error and busy state from m_fields to the widgets, at the end of construction and
 * again on each setFields(). The code field's submitted signal and the primary button both lead to
 * submit(), which hands the typed text to the owner's callback.
 */
#include "app/account_verification_page.h"

#include "app/account_form.h"
#include "core/presentation/decorated_text_field.h"
#include "core/presentation/modal_layer.h"
#include "core/text/unicode_text.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ov {

AccountVerificationPage::AccountVerificationPage(Clock& clock, const GameImageSource& images,
                                                 AccountVerificationPageFields fields, QWidget* parent)
    : QWidget(parent), m_fields(std::move(fields))
{
    setObjectName(u"account-verification-page"_s);
    auto* frame = new AccountFormFrame(clock, images, kMaxPanelWidth, u"account-verification-onboarding-panel"_s, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);

    QWidget* body = frame->body();
    QVBoxLayout* column = frame->column();
    column->addWidget(accountHeading(Symbol::openBook, u"メールアドレス確認"_s, u"account-verification-title"_s, body));
    column->addSpacing(12);
    m_instruction = accountText(QString(), u"account-verification-lead"_s, body);
    column->addWidget(m_instruction);
    column->addSpacing(20);

    m_code = accountField(u"確認コード（6桁）"_s, u"account-verification-code-field"_s, body);
    m_code->setMaxLength(kCodeLength);
    m_code->setInputHints(Qt::ImhPreferNumbers | Qt::ImhNoPredictiveText);
    m_code->setText(m_fields.initialCode);
    column->addWidget(m_code);

    m_error = accountText(QString(), u"account-verification-error"_s, body, true);
    column->addSpacing(8);
    column->addWidget(m_error);
    column->addSpacing(24);

    m_buttons = new AccountFormButtons(clock, u"戻る"_s, u"確認して登録を完了"_s, u"account-verification"_s, body);
    column->addWidget(m_buttons);

    connect(m_code, &DecoratedTextField::submitted, this, &AccountVerificationPage::submit);
    connect(m_buttons, &AccountFormButtons::primaryClicked, this, &AccountVerificationPage::submit);
    // The callback is looked up at click time, so one replaced through setFields() takes effect
    // without a new connection. An empty one makes the click do nothing.
    connect(m_buttons, &AccountFormButtons::backClicked, this, [this] {
        if (m_fields.onBack)
            m_fields.onBack();
    });
    apply();
}

void AccountVerificationPage::setFields(AccountVerificationPageFields fields)
{
    // Typed text wins: a new initial code goes in only while the box is empty. With "12" typed and
    // "123456" arriving, "12" stays. The comparison needs the old m_fields, so it must come before
    // the move.
    if (fields.initialCode != m_fields.initialCode && m_code->text().isEmpty())
        m_code->setText(fields.initialCode);
    m_fields = std::move(fields);
    apply();
}

void AccountVerificationPage::apply()
{
    m_instruction->setText(isolated(m_fields.email) + u" に送信した6桁の確認コードを入力してください"_s);
    m_error->setText(m_fields.errorMessage.value_or(QString()));
    // Visibility follows the optional, not the text: a message that is present but empty still
    // shows its blank label.
    m_error->setVisible(m_fields.errorMessage.has_value());
    m_buttons->setBusy(m_fields.busy);
}

void AccountVerificationPage::submit()
{
    ModalLayer::releaseFocus(focusWidget());
    if (m_fields.onSubmit)
        m_fields.onSubmit(m_code->text());
}

} // namespace ov
