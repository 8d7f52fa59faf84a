#pragma once

#include "core/async/pending.h"
#include "core/time/instant.h"
#include "features/home/presentation/kit/kit_services.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace ov {

class CanvasDropdown;
class FramedDialog;
class KitButton;
class TicketTextField;

// What a new report sends: the incident time and the trimmed texts.
struct NewReportFields {
    Instant incidentAt;
    QString location;
    QString offender;
    QString violation;
    QString method;
};

// What a new contact inquiry sends: the category key and trimmed texts.
struct NewContactInquiryFields {
    QString category;
    QString subject;
    QString body;
};

// The part both new ticket forms share: the send button disabled from a
// press until the answer, and the dialog closed once it yields true. A
// refused send leaves the form as typed and ready again.
class NewTicketForm : public QWidget {
public:
    bool isSubmitting() const { return m_submitting; }
    // Runs the checks and, when they pass and nothing is being sent, sends.
    void submit();

protected:
    NewTicketForm(const KitServices& kit, QWidget* parent);
    // Shows each check's message under its field; the send when all pass.
    virtual std::function<Pending<bool>()> checkedSend() = 0;
    FramedDialog* buildFrame(const QString& keyPrefix, const QString& title, const QString& submitLabel,
                             bool scrollable);

    KitServices m_kit;

private:
    void setSubmitting(bool submitting);

    QPointer<KitButton> m_send;
    bool m_submitting = false;
};

// 新規通報: five fields in two columns 18 apart whatever the width; the
// incident field starts at the present local minute.
class NewReportForm final : public NewTicketForm {
public:
    static constexpr int kWidth = 960;
    static constexpr int kColumnGap = 18;
    static constexpr int kShortLimit = 200;
    static constexpr int kLongLimit = 1000;
    using Submit = std::function<Pending<bool>(const NewReportFields&)>;

    NewReportForm(const KitServices& kit, Submit onSubmit, QWidget* parent = nullptr);

    FramedDialog* build();
    TicketTextField* incidentAt() const { return m_incidentAt; }
    TicketTextField* location() const { return m_location; }
    TicketTextField* offender() const { return m_offender; }
    TicketTextField* violation() const { return m_violation; }
    TicketTextField* method() const { return m_method; }

protected:
    std::function<Pending<bool>()> checkedSend() override;

private:
    Submit m_onSubmit;
    TicketTextField* m_incidentAt;
    TicketTextField* m_location;
    TicketTextField* m_offender;
    TicketTextField* m_violation;
    TicketTextField* m_method;
};

// 新規お問い合わせ: the category, the subject and the body in one column.
class NewContactInquiryForm final : public NewTicketForm {
public:
    static constexpr int kWidth = 960;
    static constexpr int kFieldGap = 14;
    static constexpr int kSubjectLimit = 200;
    static constexpr int kBodyLimit = 2000;
    using Submit = std::function<Pending<bool>(const NewContactInquiryFields&)>;

    NewContactInquiryForm(const KitServices& kit, Submit onSubmit, QWidget* parent = nullptr);

    FramedDialog* build();
    const QString& category() const { return m_category; }
    CanvasDropdown* categoryField() const { return m_categoryField; }
    TicketTextField* subject() const { return m_subject; }
    TicketTextField* body() const { return m_body; }

protected:
    std::function<Pending<bool>()> checkedSend() override;

private:
    Submit m_onSubmit;
    QString m_category = QStringLiteral("bug");
    CanvasDropdown* m_categoryField;
    TicketTextField* m_subject;
    TicketTextField* m_body;
};

} // namespace ov
