/*
 * Builds login and registration as one widget whose two modes share the same fields, and reports
 * what the user does through the callbacks held in m_fields. The constructor lays out the widgets
 * with the mode-dependent texts still empty; applyMode then sets those texts and shows or hides
 * parts, and setFields runs it again for new fields. Enter in the password field and the primary
 * button both end in submit. Separately, window metrics become a keyboard inset, which sets the
 * frame's bottom padding and decides whether a scheduled scroll brings the focused field into
 * view.
 */
#include "app/account_auth_page.h"

#include "app/account_form.h"
#include "core/presentation/canvas_view.h"
#include "core/presentation/decorated_text_field.h"
#include "core/presentation/modal_layer.h"
#include "core/presentation/theme_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr int kFieldGap = 16;

// The ranges are ASCII only, so full-width forms such as U+FF21 and accented letters are refused,
// which a Unicode letter test would let in.
bool isLoginIdCharacter(char32_t c)
{
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9') || c == U'_';
}

// Compares the new initial value with the old one, so a field the user has cleared is not refilled
// when the same value comes again: "a" to "b" fills an empty field with "b", "a" to "a" leaves it
// empty.
void fillWhenEmpty(DecoratedTextField* field, const QString& oldInitial, const QString& newInitial)
{
    if (newInitial != oldInitial && field->text().isEmpty())
        field->setText(newInitial);
}

void relabel(DecoratedTextField* field, const QString& label)
{
    if (field->decoration().labelText == label)
        return;
    // Works on a copy of the current decoration, so everything except the label text is carried
    // over.
    InputDecorationStyle decoration = field->decoration();
    decoration.labelText = label;
    field->setDecoration(std::move(decoration));
}

} // namespace

double accountAuthKeyboardInset(const WindowMetrics& metrics)
{
    const double ratio = metrics.devicePixelRatio;
    // The negated comparison also catches NaN, which "ratio <= 0" would let through to the
    // divisions below.
    if (!(ratio > 0))
        return 0;
    const double scale = std::min(metrics.physicalSize.width() / ratio / kCanvasWidth,
                                  metrics.physicalSize.height() / ratio / kCanvasHeight);
    // An empty window gives a scale of 0 and must leave here, because the result is divided by
    // scale.
    if (!(scale > 0))
        return 0;
    const double windowHeight = metrics.physicalSize.height() / ratio;
    const double canvasHeight = kCanvasHeight * scale;
    // Half the unused height lies below the canvas. Example: a 1920x1200 window at ratio 1 has
    // scale 1.5, a canvas 1080 high and its bottom at 60 + 1080 = 1140. A bottom inset of 600 puts
    // the keyboard's top at 600, so 540 is covered, or 360 canvas pixels. An inset of 40 stays
    // within the lower band and gives 0.
    const double canvasBottom = (windowHeight - canvasHeight) / 2 + canvasHeight;
    const double keyboardTop = windowHeight - metrics.bottomInset / ratio;
    const double overlap = canvasBottom - keyboardTop;
    // Not a number passes through: the caller then still tries to scroll.
    const double clamped = overlap < 0 ? 0 : overlap > canvasHeight ? canvasHeight : overlap;
    return clamped / scale;
}

AccountAuthPage::AccountAuthPage(Clock& clock, const GameImageSource& images, AccountAuthPageFields fields,
                                 QWidget* parent)
    : QWidget(parent), m_clock(clock), m_fields(std::move(fields))
{
    setObjectName(u"account-auth-page"_s);
    const AppTheme& theme = accountFormTheme();
    m_frame = new AccountFormFrame(clock, images, kMaxPanelWidth, u"account-auth-onboarding-panel"_s, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);

    QWidget* body = m_frame->body();
    QVBoxLayout* column = m_frame->column();
    m_heading = accountHeading(Symbol::openBook, QString(), u"account-auth-title"_s, body);
    column->addWidget(m_heading);
    column->addSpacing(12);
    m_lead = accountText(QString(), u"account-auth-lead"_s, body);
    column->addWidget(m_lead);
    column->addSpacing(20);

    m_loginId = accountField(QString(), u"account-auth-login-id"_s, body);
    m_loginId->setCharacterFilter(&isLoginIdCharacter);
    m_loginId->setMaxLength(kMaxLoginIdLength);
    m_loginId->setInputHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase | Qt::ImhPreferLatin);
    m_loginId->setText(m_fields.initialLoginId);
    column->addWidget(m_loginId);
    column->addSpacing(kFieldGap);

    m_email = accountField(u"メールアドレス"_s, u"account-auth-email"_s, body);
    m_email->setInputHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    m_email->setText(m_fields.initialEmail);
    column->addWidget(m_email);
    column->addSpacing(kFieldGap);

    m_password = accountField(QString(), u"account-auth-password"_s, body);
    m_password->setObscured(true);
    m_password->setText(m_fields.initialPassword);
    column->addWidget(m_password);

    ButtonStyle linkStyle = theme.textButton;
    linkStyle.foreground = theme.colors.primary;
    linkStyle.fontPixels = theme.textSize(TextRole::labelLarge);
    m_forgotPassword = new ThemeButton(clock, u"パスワードを忘れた場合"_s, linkStyle, body);
    m_forgotPassword->setObjectName(u"account-forgot-password"_s);
    auto* forgotRow = new QHBoxLayout;
    forgotRow->setContentsMargins(0, 8, 0, 0);
    forgotRow->addStretch(1);
    forgotRow->addWidget(m_forgotPassword);
    column->addLayout(forgotRow);

    m_error = accountText(QString(), u"account-auth-error"_s, body, true);
    column->addSpacing(8);
    column->addWidget(m_error);
    column->addSpacing(24);

    m_buttons = new AccountFormButtons(clock, u"戻る"_s, QString(), u"account-auth"_s, body);
    column->addWidget(m_buttons);

    // The mode is read when Enter is pressed, not when connecting, because setFields can switch it
    // later. Login skips the e-mail field, which is hidden then.
    connect(m_loginId, &DecoratedTextField::submitted, this, [this] {
        (m_fields.isRegistration ? m_email : m_password)->setFocus(Qt::TabFocusReason);
    });
    connect(m_email, &DecoratedTextField::submitted, this, [this] { m_password->setFocus(Qt::TabFocusReason); });
    connect(m_password, &DecoratedTextField::submitted, this, &AccountAuthPage::submit);
    for (DecoratedTextField* field : {m_loginId, m_email, m_password})
        connect(field, &DecoratedTextField::focusChanged, this, &AccountAuthPage::scheduleFocusedFieldScroll);
    connect(m_forgotPassword, &QAbstractButton::clicked, this, [this] {
        // The link shows only in login mode, where the e-mail field is hidden, so the text passed
        // on is whatever that field already holds, such as initialEmail.
        if (m_fields.onForgotPassword && !m_fields.busy)
            m_fields.onForgotPassword(m_email->text());
    });
    connect(m_buttons, &AccountFormButtons::backClicked, this, [this] {
        if (m_fields.onBack)
            m_fields.onBack();
    });
    connect(m_buttons, &AccountFormButtons::primaryClicked, this, &AccountAuthPage::submit);
    // Has to come last: it writes to widgets created above, down to m_error and m_buttons.
    applyMode();
}

AccountAuthPage::~AccountAuthPage() = default;

void AccountAuthPage::setFields(AccountAuthPageFields fields)
{
    // The three comparisons need the old initial values, so they must run before m_fields is
    // replaced.
    fillWhenEmpty(m_loginId, m_fields.initialLoginId, fields.initialLoginId);
    fillWhenEmpty(m_email, m_fields.initialEmail, fields.initialEmail);
    fillWhenEmpty(m_password, m_fields.initialPassword, fields.initialPassword);
    m_fields = std::move(fields);
    applyMode();
}

void AccountAuthPage::applyMode()
{
    const bool registration = m_fields.isRegistration;
    // accountHeading returns the whole row, so the title label is looked up inside it. The key
    // must stay the same as the one the constructor passes.
    m_heading->findChild<QLabel*>(u"account-auth-title"_s)
        ->setText(registration ? u"アカウント新規登録"_s : u"ログイン"_s);
    m_lead->setText(registration ? u"ログインID、メールアドレス、パスワードを登録してください"_s
                                 : u"ログインIDとパスワードでログインしてください"_s);
    // The minimum lengths in these labels only inform the user; submit passes shorter texts on
    // unchanged.
    relabel(m_loginId, registration ? u"ログインID（3〜20文字）"_s : u"ログインID"_s);
    relabel(m_password, registration ? u"パスワード（8文字以上）"_s : u"パスワード"_s);
    m_email->setVisible(registration);
    m_forgotPassword->setVisible(!registration && m_fields.onForgotPassword);
    m_forgotPassword->setEnabled(!m_fields.busy);
    // Guards the dereference below. In registration mode the message stays in m_fields but is not
    // shown.
    const bool showError = !registration && m_fields.errorMessage;
    m_error->setText(showError ? *m_fields.errorMessage : QString());
    m_error->setVisible(showError);
    m_buttons->setTexts(u"戻る"_s, registration ? u"登録して進む"_s : u"ログイン"_s);
    m_buttons->setBusy(m_fields.busy);
}

void AccountAuthPage::submit()
{
    // Focus is released before the callback is called, not after it.
    ModalLayer::releaseFocus(focusWidget());
    if (m_fields.onSubmit)
        m_fields.onSubmit(m_loginId->text(), m_email->text(), m_password->text());
}

void AccountAuthPage::setWindowMetrics(const WindowMetrics& metrics)
{
    m_keyboardInset = accountAuthKeyboardInset(metrics);
    // With a keyboard the padding is 24 + 160 = 184, otherwise 24. A NaN inset compares false and
    // keeps 24, though the scroll is still tried.
    m_frame->setBottomPadding(AccountFormFrame::kPadding + (m_keyboardInset > 0 ? kKeyboardPadding : 0));
    scheduleFocusedFieldScroll();
}

void AccountAuthPage::scheduleFocusedFieldScroll()
{
    // The inset and the focus are read when the call runs, so it acts on the state at that moment.
    // Storing the new handle replaces the one from an earlier request.
    m_scrollCall = m_clock.callOnce(std::chrono::milliseconds(0), [this] {
        if (m_keyboardInset > 0 || std::isnan(m_keyboardInset))
            scrollFocusedFieldIntoView();
    });
}

void AccountAuthPage::scrollFocusedFieldIntoView()
{
    for (DecoratedTextField* field : {m_loginId, m_email, m_password}) {
        // Focus is tested on the inner line edit, but the whole field is scrolled to, decoration
        // included. With none of the three focused nothing moves.
        if (field->lineEdit()->hasFocus()) {
            m_frame->scrollIntoView(field);
            return;
        }
    }
}

} // namespace ov
