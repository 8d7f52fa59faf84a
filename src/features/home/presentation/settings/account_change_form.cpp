/*
 * Lays out a fixed-width column of labelled input fields, each with a hidden message under it, and
 * a hidden error line at the end. The owner reads the texts by index and pushes messages, the
 * error and the busy state back in. Showing or hiding a line changes the form's height, so those
 * setters also tell the surrounding layout to ask for the size again.
 */
#include "features/home/presentation/settings/account_change_form.h"

#include "core/presentation/app_theme.h"
#include "features/home/presentation/kit/kit_button.h"
#include "features/home/presentation/settings/settings_texts.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr int kFieldGap = 14;
constexpr int kErrorGap = 12;
constexpr int kMessageSize = 18;

} // namespace

AccountChangeForm::AccountChangeForm(const QString& lead, const QList<Field>& fields, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(u"account-change-form"_s);
    const AppTheme& theme = AppTheme::standard();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (!lead.isEmpty()) {
        column->addWidget(settingsLabel(lead, theme.textStyle(TextRole::bodyMedium), {}, true));
        column->addSpacing(kFieldGap);
    }
    TextStyle messageStyle = theme.textStyle(TextRole::bodySmall);
    messageStyle.pixelSize = kMessageSize;
    messageStyle.color = theme.colors.error;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const Field& field = fields.at(i);
        // The column's own spacing is 0, so each gap is added by hand, and the first field gets
        // none here.
        if (i > 0)
            column->addSpacing(kFieldGap);
        column->addWidget(settingsLabel(field.label, theme.textStyle(TextRole::bodySmall)));
        auto* edit = new QLineEdit;
        edit->setObjectName(field.key);
        edit->setFont(theme.textStyle(TextRole::bodyMedium).font());
        if (field.obscured)
            edit->setEchoMode(QLineEdit::Password);
        column->addWidget(edit);
        QLabel* message = settingsLabel({}, messageStyle, field.key + u"-message"_s, true);
        message->hide();
        column->addWidget(message);
        m_fields.append({edit, message});
    }
    // Enter moves on to the next field; in the last one it does nothing, so
    // only the button submits.
    for (qsizetype i = 0; i + 1 < m_fields.size(); ++i) {
        QLineEdit* next = m_fields.at(i + 1).edit;
        connect(m_fields.at(i).edit, &QLineEdit::returnPressed, next,
                [next] { next->setFocus(Qt::TabFocusReason); });
    }
    TextStyle errorStyle = theme.textStyle(TextRole::bodyMedium);
    errorStyle.color = theme.colors.error;
    m_error = settingsLabel({}, errorStyle, u"account-change-error"_s, true);
    // The gap above the failure goes with it.
    m_error->setContentsMargins(0, kErrorGap, 0, 0);
    m_error->hide();
    column->addWidget(m_error);
    setFixedWidth(kWidth);
}

// The index follows the order of the constructor's fields and has to be within it.
QString AccountChangeForm::text(int index) const
{
    return m_fields.at(index).edit->text();
}

// A list shorter than the fields clears the rest: one entry for three fields hides the second and
// third message. Surplus entries are ignored.
void AccountChangeForm::setMessages(const QList<std::optional<QString>>& messages)
{
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        const std::optional<QString> message = i < messages.size() ? messages.at(i) : std::nullopt;
        m_fields.at(i).message->setText(message.value_or(QString()));
        m_fields.at(i).message->setVisible(message.has_value());
    }
    updateGeometry();
}

void AccountChangeForm::setErrorMessage(const std::optional<QString>& message)
{
    m_error->setText(message.value_or(QString()));
    m_error->setVisible(message.has_value());
    updateGeometry();
}

void AccountChangeForm::setButtons(KitButton* close, KitButton* submit)
{
    m_close = close;
    m_submit = submit;
    // Applies the current state to the new buttons, so buttons handed over during a submission
    // start out disabled.
    setBusy(m_busy);
}

void AccountChangeForm::setBusy(bool busy)
{
    m_busy = busy;
    // Either button may be unset or already destroyed; its QPointer is null then.
    for (KitButton* button : {m_close.data(), m_submit.data()}) {
        if (button)
            button->setEnabled(!busy);
    }
}

QSize AccountChangeForm::sizeHint() const
{
    return {kWidth, heightForWidth(kWidth)};
}

int AccountChangeForm::heightForWidth(int width) const
{
    return layout()->heightForWidth(width);
}

} // namespace ov
