/*
 * Turns reports and contact inquiries into the same TicketView, so that the ticket dialogs need
 * not know which kind they show. Each converter fills the card lines, the summary and the thread
 * from its model, and both hand their messages to one template. The wording and key prefix of each
 * kind come separately from TicketTexts.
 */
#include "features/home/presentation/support/ticket_view.h"

#include "core/text/unicode_text.h"
#include "features/game/data/support/contact_inquiry_models.h"
#include "features/game/data/support/report_models.h"
#include "features/home/presentation/support/support_texts.h"

using namespace Qt::StringLiterals;

namespace ov {

namespace {

// Works for both kinds of message because it needs just the members id, authorType, authorName,
// createdAt and text. The order of the thread is kept as received.
template <typename Message>
QList<TicketMessageView> messageViews(const QList<Message>& messages)
{
    QList<TicketMessageView> views;
    views.reserve(messages.size());
    for (const Message& message : messages) {
        // Passed along with the name, so the label function can word an operator's reply
        // differently from the player's.
        const bool isOperator = message.authorType == u"admin"_s;
        views.append({message.id,
                      isolated(playerSupportReplyAuthorName(message.authorName, isOperator)) + u" · "_s
                          + reportDateLabel(message.createdAt),
                      message.text});
    }
    return views;
}

} // namespace

// Compares the number of messages, not their text, so a changed message alone does not count.
// Reports leave updatedAt at its default, so for them the status and the message count decide.
bool TicketView::differsVisiblyFrom(const TicketView& other) const
{
    return status != other.status || updatedAt != other.updatedAt || messages.size() != other.messages.size();
}

// The static lives until the program ends, so dialogs can keep a reference to it instead of a
// copy. The values are positional and must follow the member order of TicketTexts.
const TicketTexts& TicketTexts::reports()
{
    static const TicketTexts texts{u"report-"_s, u"通報"_s, u"過去の通報はありません。"_s, u"新規通報"_s,
                                   u"通報を送信"_s};
    return texts;
}

const TicketTexts& TicketTexts::contactInquiries()
{
    static const TicketTexts texts{u"contact-inquiry-"_s, u"お問い合わせ"_s, u"お問い合わせはありません。"_s,
                                   u"新規お問い合わせ"_s, u"お問い合わせを送信"_s};
    return texts;
}

TicketView reportTicketView(const ReportModel& report)
{
    TicketView view;
    view.id = report.id;
    view.status = report.status;
    view.cardTitle = reportDateLabel(report.incidentAt) + u" · "_s + isolated(report.location);
    view.cardSubtitle = isolated(report.offender) + u" · "_s + isolated(report.violation);
    view.cardSubtitleMaxLines = 2;
    // Each entry is text, bold, gap before it. Entries with text alone are plain and follow
    // without a gap, so a free text sits directly under its bold caption.
    view.summary = {
        {u"状態："_s + reportStatusLabel(report.status)},
        {u"発生日時："_s + reportDateLabel(report.incidentAt), false, 10},
        {u"場所："_s + isolated(report.location)},
        {u"対象者："_s + isolated(report.offender)},
        {u"何を違反したか"_s, true, 12},
        {report.violation},
        {u"どのように違反したか"_s, true, 12},
        {report.method},
    };
    view.messages = messageViews(report.messages);
    return view;
}

TicketView contactInquiryTicketView(const ContactInquiryModel& inquiry)
{
    TicketView view;
    view.id = inquiry.id;
    view.status = inquiry.status;
    view.cardTitle = inquiry.subject;
    view.cardSubtitle = contactInquiryCategoryName(inquiry.category) + u" · "_s + reportDateLabel(inquiry.createdAt);
    view.summary = {
        {u"状態："_s + reportStatusLabel(inquiry.status)},
        {u"種別："_s + contactInquiryCategoryName(inquiry.category), false, 10},
        {u"送信日時："_s + reportDateLabel(inquiry.createdAt)},
        {u"件名"_s, true, 12},
        {inquiry.subject},
        {u"本文"_s, true, 12},
        {inquiry.body},
    };
    view.messages = messageViews(inquiry.messages);
    // Lets differsVisiblyFrom notice an update that changes neither the status nor the number of
    // messages.
    view.updatedAt = inquiry.updatedAt;
    return view;
}

} // namespace ov
