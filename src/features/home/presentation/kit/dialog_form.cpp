/*
 * Builds a column of labelled line edits with hidden message labels, and wraps such a form in a
 * framed dialog with a close and a submit button. The constructor creates the rows once;
 * afterwards the owner pushes state in through the setters, which show or hide labels and have the
 * surrounding layout measure the form again. The width is fixed, so only the height varies, and it
 * is taken from the column layout. buildFormDialog hands both buttons to the form, whose busy flag
 * then governs them and the submit action alike.
 */
#include "features/home/presentation/kit/dialog_form.h"

#include "core/presentation/app_theme.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/game_dialog.h"
#include "features/home/presentation/kit/rich_image_button.h"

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

DialogForm::DialogForm(const Options& options, const QList<Field>& fields, QWidget* parent)
    : QWidget(parent), m_width(options.width)
{
    setObjectName(options.key);
    const AppTheme& theme = AppTheme::standard();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (!options.lead.isEmpty()) {
        column->addWidget(styledLabel(options.lead, theme.textStyle(TextRole::bodyMedium), {}, true));
        column->addSpacing(kFieldGap);
    }
    TextStyle messageStyle = theme.textStyle(TextRole::bodySmall);
    messageStyle.pixelSize = kMessageSize;
    messageStyle.color = theme.colors.error;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const Field& field = fields.at(i);
        if (i > 0)
            column->addSpacing(kFieldGap);
        column->addWidget(styledLabel(field.label, theme.textStyle(TextRole::bodySmall)));
        auto* edit = new QLineEdit;
        edit->setObjectName(field.key);
        edit->setFont(theme.textStyle(TextRole::bodyMedium).font());
        if (field.obscured)
            edit->setEchoMode(QLineEdit::Password);
        column->addWidget(edit);
        // Hidden labels take no room in a box layout, so a field without a message keeps the plain
        // gap to the next one.
        QLabel* message = styledLabel({}, messageStyle, field.key + u"-message"_s, true);
        message->hide();
        column->addWidget(message);
        // Row order is field order: text(), field() and setMessages() all rely on the same index.
        m_fields.append({edit, message});
    }
    // Enter moves on to the next field; in the last one it does nothing, so
    // only the button submits.
    for (qsizetype i = 0; i + 1 < m_fields.size(); ++i) {
        QLineEdit* next = m_fields.at(i + 1).edit;
        // The receiving field is the connection's context, so the connection goes when that field
        // does. With three fields this links 0 to 1 and 1 to 2.
        connect(m_fields.at(i).edit, &QLineEdit::returnPressed, next,
                [next] { next->setFocus(Qt::TabFocusReason); });
    }
    TextStyle errorStyle = theme.textStyle(TextRole::bodyMedium);
    errorStyle.color = theme.colors.error;
    m_error = styledLabel({}, errorStyle, options.errorKey, true);
    // The gap above the failure goes with it.
    m_error->setContentsMargins(0, kErrorGap, 0, 0);
    m_error->hide();
    column->addWidget(m_error);
    setFixedWidth(m_width);
}

// `index` must lie within the fields given to the constructor; it is not checked here.
QString DialogForm::text(int index) const
{
    return m_fields.at(index).edit->text();
}

// A list shorter than the fields hides the remaining messages, and surplus entries are ignored:
// one entry for three fields sets the first and clears the other two. A present but empty text
// still shows its label.
void DialogForm::setMessages(const QList<std::optional<QString>>& messages)
{
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        const std::optional<QString> message = i < messages.size() ? messages.at(i) : std::nullopt;
        m_fields.at(i).message->setText(message.value_or(QString()));
        m_fields.at(i).message->setVisible(message.has_value());
    }
    // The size hint is computed on request, so the surrounding layout has to be told that the
    // height may have changed.
    updateGeometry();
}

void DialogForm::setErrorMessage(const std::optional<QString>& message)
{
    m_error->setText(message.value_or(QString()));
    m_error->setVisible(message.has_value());
    updateGeometry();
}

void DialogForm::setButtons(KitButton* close, KitButton* submit)
{
    m_close = close;
    m_submit = submit;
    // The form may already be busy when it gets its buttons, so they take over the current state
    // at once.
    setBusy(m_busy);
}

void DialogForm::setBusy(bool busy)
{
    m_busy = busy;
    // Either pointer may be null, before setButtons or once a button has been deleted.
    for (KitButton* button : {m_close.data(), m_submit.data()}) {
        if (button)
            button->setEnabled(!busy);
    }
}

QSize DialogForm::sizeHint() const
{
    return {m_width, heightForWidth(m_width)};
}

QSize DialogForm::minimumSizeHint() const
{
    return sizeHint();
}

int DialogForm::heightForWidth(int width) const
{
    // Without a wrapping text shown (no lead, no message yet) the layout
    // has no height for a width of its own and answers -1: its plain size
    // is the height then, or the form would open with no room.
    const QLayout* column = layout();
    return column->hasHeightForWidth() ? column->heightForWidth(width) : column->sizeHint().height();
}

FramedDialog* buildFormDialog(const KitServices& kit, DialogForm* form, const FormDialogOptions& options,
                              std::function<void()> submit)
{
    // The submit action lives in the button, not in the form, so it watches the form through a
    // guarded pointer and does nothing once the form is gone.
    QPointer<DialogForm> guard(form);
    DialogImageButton* close = dialogCloseButton(kit);
    close->setObjectName(options.cancelKey);
    RichImageButton::Options look;
    look.emphasized = true;
    auto* submitButton = new RichImageButton(
        kit, options.iconAssetPath, look, options.submitLabel,
        [guard, submit = std::move(submit)] {
            if (guard && !guard->isBusy() && submit)
                submit();
        },
        options.submitKey);
    form->setButtons(close, submitButton);
    FramedDialogOptions frame;
    frame.scrollable = true;
    frame.key = options.key;
    return new FramedDialog(kit, new DialogHeading(kit, options.title, options.iconAssetPath), form,
                            {close, submitButton}, frame);
}

} // namespace ov
