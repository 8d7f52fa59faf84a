/*
 * Builds the forms for a new report and a new contact inquiry and sends what was typed. The shared
 * base makes the dialog frame and runs the sending: a press on the send button reaches submit,
 * which asks the concrete form for checkedSend. That call marks the fields and returns an empty
 * function when a check fails, or one that carries a copy of the fields and starts the send. The
 * answer then either closes the dialog or makes the button usable again.
 */
#include "features/home/presentation/support/new_ticket_forms.h"

#include "core/platform/clock.h"
#include "core/presentation/canvas_dropdown.h"
#include "core/presentation/canvas_popup_list.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/game_dialog.h"
#include "features/home/presentation/kit/rich_image_button.h"
#include "features/home/presentation/support/support_texts.h"
#include "features/home/presentation/support/ticket_dialogs.h"
#include "features/home/presentation/support/ticket_text_field.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ov {

// ---- Shared

NewTicketForm::NewTicketForm(const KitServices& kit, QWidget* parent) : QWidget(parent), m_kit(kit) {}

// The form itself becomes the body of the dialog. The prefix keeps the object names of the two
// forms apart: "report-" gives report-new-content, report-submit, report-new-close and
// report-new-dialog.
FramedDialog* NewTicketForm::buildFrame(const QString& keyPrefix, const QString& title, const QString& submitLabel,
                                        bool scrollable)
{
    setObjectName(keyPrefix + u"new-content"_s);
    RichImageButton::Options look;
    look.emphasized = true;
    // The callback is held by the button and not by the form, so it uses a guarded pointer, which
    // turns null when the form is destroyed.
    const QPointer<NewTicketForm> self(this);
    auto* send = new RichImageButton(m_kit, kSupportIcon, look, submitLabel, [self] {
        if (self)
            self->submit();
    }, keyPrefix + u"submit"_s);
    m_send = send;
    DialogImageButton* close = dialogCloseButton(m_kit);
    close->setObjectName(keyPrefix + u"new-close"_s);
    FramedDialogOptions options;
    options.key = keyPrefix + u"new-dialog"_s;
    options.maxWidth = 1040;
    options.maxHeightFactor = 1.0;
    options.scrollable = scrollable;
    return new FramedDialog(m_kit, new DialogHeading(m_kit, title, kSupportIcon), this, {send, close}, options);
}

void NewTicketForm::setSubmitting(bool submitting)
{
    m_submitting = submitting;
    // The button is null before buildFrame has run and once it has been destroyed; m_submitting
    // carries the state without it.
    if (m_send)
        m_send->setEnabled(!submitting);
}

void NewTicketForm::submit()
{
    // The checks come before the test for a running send, so a call during a send still refreshes
    // the messages but sends nothing.
    const std::function<Pending<bool>()> send = checkedSend();
    if (!send || m_submitting)
        return;
    // Set before send() is called, so that a further submit is turned away from that moment on.
    setSubmitting(true);
    send().then(this, [this](Result<bool> created) {
        // A failed result and a yielded false are treated alike. On success the submitting state
        // is left set, so the button is not enabled again while the dialog closes.
        if (created.hasValue() && created.get()) {
            popGameDialog(this);
            return;
        }
        setSubmitting(false);
    });
}

// ---- Reports

NewReportForm::NewReportForm(const KitServices& kit, Submit onSubmit, QWidget* parent)
    : NewTicketForm(kit, parent), m_onSubmit(std::move(onSubmit)),
      m_incidentAt(new TicketTextField({u"report-incident-at"_s, u"いつ（発生日時）"_s})),
      m_location(new TicketTextField({u"report-location"_s, u"どこで"_s, 22, 22, kShortLimit})),
      m_offender(new TicketTextField({u"report-offender"_s, u"誰が"_s, 22, 22, kShortLimit})),
      m_violation(new TicketTextField({u"report-violation"_s, u"何を違反したか"_s, 22, 22, kLongLimit, 5})),
      m_method(new TicketTextField({u"report-method"_s, u"どのように違反したか"_s, 22, 22, kLongLimit, 7}))
{
    m_incidentAt->setText(reportDateInputValue(kit.clock.now()));
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(kColumnGap);
    // The fields were created without a parent; adding them through these layouts makes the form
    // their parent. Both columns get the same stretch, and the stretch at the end of each keeps
    // its fields at the top.
    const auto column = [columns](QList<TicketTextField*> fields) {
        auto* layout = new QVBoxLayout;
        layout->setSpacing(14);
        for (TicketTextField* field : fields)
            layout->addWidget(field);
        layout->addStretch(1);
        columns->addLayout(layout, 1);
    };
    column({m_incidentAt, m_location, m_violation});
    column({m_offender, m_method});
    setFixedWidth(kWidth);
}

FramedDialog* NewReportForm::build()
{
    return buildFrame(u"report-"_s, u"新規通報"_s, u"通報を送信"_s, false);
}

std::function<Pending<bool>()> NewReportForm::checkedSend()
{
    const IncidentReading incident = readIncidentAt(m_incidentAt->text());
    m_incidentAt->setMessage(incident.message);
    bool passed = incident.time.has_value();
    for (TicketTextField* field : {m_location, m_offender, m_violation, m_method}) {
        // The message is set before passed is updated, so an early failure does not leave later
        // fields unmarked, and a field that now passes loses its old message.
        field->setMessage(requiredText(field->text()));
        passed = passed && !field->message();
    }
    if (!passed)
        return {};
    // passed can only be true when incident.time has a value, so it may be dereferenced here.
    const NewReportFields fields{*incident.time, m_location->text().trimmed(), m_offender->text().trimmed(),
                                 m_violation->text().trimmed(), m_method->text().trimmed()};
    // The callback and the fields are captured by value, so the returned function does not depend
    // on the form or its text fields.
    return [onSubmit = m_onSubmit, fields] { return onSubmit(fields); };
}

// ---- Contact inquiries

NewContactInquiryForm::NewContactInquiryForm(const KitServices& kit, Submit onSubmit, QWidget* parent)
    : NewTicketForm(kit, parent), m_onSubmit(std::move(onSubmit)),
      m_subject(new TicketTextField({u"contact-inquiry-subject"_s, u"件名"_s, 22, 22, kSubjectLimit})),
      m_body(new TicketTextField({u"contact-inquiry-body"_s, u"本文"_s, 22, 22, kBodyLimit, 6, 8}))
{
    QList<DropdownEntry> entries;
    // The key is what m_category holds and what is sent, the name is only displayed. m_category
    // starts as "bug", so that key has to stay in the list.
    for (const QString& key : {u"bug"_s, u"account"_s, u"request"_s, u"other"_s})
        entries.append({key, contactInquiryCategoryName(key), std::nullopt});
    const QPointer<NewContactInquiryForm> self(this);
    // A choice updates the member and the dropdown together, so that the category shown is the one
    // sent.
    m_categoryField = new CanvasDropdown(u"種別"_s, entries, m_category, [self](const QString& value) {
        if (self) {
            self->m_category = value;
            self->m_categoryField->setValue(value);
        }
    });
    m_categoryField->setObjectName(u"contact-inquiry-category"_s);
    m_categoryField->setTextPixelSize(22);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kFieldGap);
    layout->addWidget(m_categoryField);
    layout->addWidget(m_subject);
    layout->addWidget(m_body);
    layout->addStretch(1);
    setFixedWidth(kWidth);
}

FramedDialog* NewContactInquiryForm::build()
{
    return buildFrame(u"contact-inquiry-"_s, u"新規お問い合わせ"_s, u"お問い合わせを送信"_s, true);
}

std::function<Pending<bool>()> NewContactInquiryForm::checkedSend()
{
    // Both messages are set before either is tested, so a missing subject does not hide a missing
    // body.
    m_subject->setMessage(requiredText(m_subject->text()));
    m_body->setMessage(requiredText(m_body->text()));
    if (m_subject->message() || m_body->message())
        return {};
    // Only the copies to be sent are trimmed; the fields keep the text as typed, ready for another
    // try.
    const NewContactInquiryFields fields{m_category, m_subject->text().trimmed(), m_body->text().trimmed()};
    return [onSubmit = m_onSubmit, fields] { return onSubmit(fields); };
}

} // namespace ov
