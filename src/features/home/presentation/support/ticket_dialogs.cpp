/*
 * Builds the ticket list, the ticket detail and the reply form that reports and contact inquiries
 * share; TicketTexts brings the words and the prefix of the object names. The list dialog is a
 * short-lived builder, so its callbacks carry copies. The detail lives as a child of its frame,
 * keeps the current ticket in m_ticket and rebuilds content and buttons from it when adopt brings
 * another, be it from the refresh timer or from a sent reply. The reply form is itself the content
 * of its frame; it sends one reply at a time, closes on success and then hands over the new
 * ticket.
 */
#include "features/home/presentation/support/ticket_dialogs.h"

#include "core/platform/clock.h"
#include "core/text/unicode_text.h"
#include "features/game/application/game_client.h"
#include "features/game/presentation/plain_text_block.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/game_dialog.h"
#include "features/home/presentation/kit/keyed_list_view.h"
#include "features/home/presentation/kit/list_cards.h"
#include "features/home/presentation/kit/live_dialogs.h"
#include "features/home/presentation/kit/rich_image_button.h"
#include "features/home/presentation/support/report_status_badge.h"
#include "features/home/presentation/support/ticket_text_field.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

constexpr double kDetailTextSize = 20;
constexpr int kCardPadding = 14;

// A card of the detail: the highest surface colour at `alpha`, rounded.
class TintedCard final : public QWidget {
public:
    TintedCard(double alpha, int radius) : m_alpha(alpha), m_radius(radius) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QColor fill = AppTheme::standard().colors.surfaceContainer;
        fill.setAlphaF(m_alpha);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
    }

private:
    double m_alpha;
    int m_radius;
};

TextStyle detailStyle(bool bold)
{
    TextStyle style = sizedTextStyle(TextRole::bodySmall, kDetailTextSize);
    if (bold)
        style.weight = QFont::Bold;
    return style;
}

// `inner` scrolling inside a tinted card keyed `key`.
QWidget* scrollingCard(const QString& key, QWidget* inner)
{
    auto* card = new TintedCard(0.28, 16);
    card->setObjectName(key);
    auto* layout = new QVBoxLayout(card);
    // The right margin is 6 and not 14 because the inner widgets add 8 of their own: text still
    // ends 14 from the card's edge, while the scroll area reaches 8 further out.
    layout->setContentsMargins(kCardPadding, kCardPadding, 6, kCardPadding);
    QScrollArea* scroll = verticalScrollView(key + u"-scroll"_s, inner);
    layout->addWidget(scroll);
    return card;
}

} // namespace

QWidget* buildListDivider(int height)
{
    // The band gives the distance and the line in it is 1 high and centred, so a greater height
    // adds space above and below without a thicker line.
    auto* band = new QWidget;
    band->setFixedHeight(height);
    auto* layout = new QVBoxLayout(band);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* line = new QFrame;
    line->setFrameShape(QFrame::NoFrame);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    // Its own role: a widget without one fills with its parent's, and a list
    // view's is the Base of its viewport, not this colour.
    line->setBackgroundRole(QPalette::Window);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, AppTheme::standard().colors.outlineVariant);
    line->setPalette(palette);
    layout->addWidget(line, 0, Qt::AlignVCenter);
    return band;
}

// ---- The list

TicketListDialogModel ticketListDialogModel(const TicketTexts& texts, QList<TicketView> tickets)
{
    // The same string as the card's key in buildTicketCard. It depends on the id and not on status
    // or text, so a ticket that changes keeps its key.
    const QString prefix = texts.keyPrefix + u"card-"_s;
    return {texts, KeyedRows<TicketView>(std::move(tickets),
                                         [prefix](const TicketView& ticket) -> QString { return prefix + ticket.id; })};
}

TicketListDialogModel reportListDialogModel(const GameClient& client)
{
    // A snapshot of what the client holds now. Later changes show when the model is made again.
    QList<TicketView> tickets;
    for (const ReportModel& report : client.reports())
        tickets.append(reportTicketView(report));
    return ticketListDialogModel(TicketTexts::reports(), std::move(tickets));
}

TicketListDialogModel contactInquiryListDialogModel(const GameClient& client)
{
    QList<TicketView> tickets;
    for (const ContactInquiryModel& inquiry : client.contactInquiries())
        tickets.append(contactInquiryTicketView(inquiry));
    return ticketListDialogModel(TicketTexts::contactInquiries(), std::move(tickets));
}

TicketListDialog::TicketListDialog(const KitServices& kit, TicketListDialogModel model,
                                   TicketListDialogActions actions)
    : m_kit(kit), m_model(std::move(model)), m_actions(std::move(actions))
{
}

namespace {

// A ticket's card: its two lines and its status. It sees the ticket alone,
// so that tickets handed to the list shown show right.
QWidget* buildTicketCard(const TicketTexts& texts, const TicketListDialogActions& actions, const TicketView& ticket)
{
    ListRow row;
    row.key = texts.keyPrefix + ticket.id;
    row.title = new PlainTextBlock(ticket.cardTitle, sizedTextStyle(TextRole::titleLarge, 28));
    // A limit above 0 cuts the subtitle after that many lines with an ellipsis; with 0 no limit is
    // passed on.
    if (ticket.cardSubtitleMaxLines > 0)
        row.subtitle = new PlainTextBlock(ticket.cardSubtitle, sizedTextStyle(TextRole::bodySmall, 22),
                                          ticket.cardSubtitleMaxLines, TextOverflow::ellipsis);
    else
        row.subtitle = sizedTextBlock(ticket.cardSubtitle, TextRole::bodySmall, 22);
    // A column of fixed width around the badge, so that the titles get the same room whether the
    // label is 完了 or the longer 対応中.
    auto* status = new QWidget;
    status->setFixedWidth(TicketListDialog::kStatusColumnWidth);
    auto* statusLayout = new QVBoxLayout(status);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    auto* badge = new ReportStatusBadge(ticket.status);
    badge->setObjectName(texts.keyPrefix + u"status-badge-"_s + ticket.id);
    statusLayout->addWidget(badge, 0, Qt::AlignCenter);
    row.trailing = status;
    row.titleAlignment = ListTitleAlignment::center;
    // Copies of the callback and the id, since the card lives on after the arguments of this
    // function have gone.
    row.onTap = [open = actions.openTicket, id = ticket.id] {
        if (open)
            open(id);
    };
    ListCardOptions card;
    card.key = texts.keyPrefix + u"card-"_s + ticket.id;
    QColor color = AppTheme::standard().colors.surfaceContainer;
    color.setAlphaF(0.92);
    card.enabledColor = color;
    return buildInteractiveListCard(std::move(row), true, std::move(card));
}

} // namespace

QWidget* TicketListDialog::buildContent() const
{
    // Both branches return a box of the same size, so the dialog does not jump when the first
    // ticket arrives.
    if (m_model.tickets.isEmpty()) {
        QLabel* empty = sizedLabel(m_model.texts.emptyText, TextRole::bodyMedium, 24);
        empty->setObjectName(m_model.texts.keyPrefix + u"list-empty"_s);
        empty->setAlignment(Qt::AlignCenter);
        return sizedBox(QSize(kContentWidth, kContentHeight), empty);
    }
    // The server decides how many: only the cards in view are made, and a
    // change makes again only the cards in view whose ticket changed.
    KeyedListView::Options options;
    options.gap = 16;
    options.separator = [] { return buildListDivider(16); };
    auto* list = new KeyedListView(options);
    list->setObjectName(m_model.texts.keyPrefix + u"list"_s);
    // Captures copies and not this: showTicketList builds from a temporary TicketListDialog that
    // is gone after build, while cards are still made later as they come into view.
    list->setRows<TicketView>(m_model.tickets, [texts = m_model.texts, actions = m_actions](const TicketView& ticket) {
        return buildTicketCard(texts, actions, ticket);
    });
    return sizedBox(QSize(kContentWidth, kContentHeight), list);
}

FramedDialog* TicketListDialog::build() const
{
    RichImageButton::Options look;
    look.emphasized = true;
    // A copy of the action, again because the builder does not outlive build. Without an action a
    // press does nothing.
    auto* create = new RichImageButton(m_kit, kSupportIcon, look, m_model.texts.newLabel, [create = m_actions.createTicket] {
        if (create)
            create();
    }, m_model.texts.keyPrefix + u"new-button"_s);
    DialogImageButton* close = dialogCloseButton(m_kit);
    close->setObjectName(m_model.texts.keyPrefix + u"list-close"_s);
    FramedDialogOptions options;
    options.key = m_model.texts.keyPrefix + u"list-dialog"_s;
    options.maxWidth = 1040;
    options.scrollable = true;
    return new FramedDialog(m_kit, new DialogHeading(m_kit, m_model.texts.heading, kSupportIcon), buildContent(),
                            {create, close}, options);
}

// ---- The detail

std::pair<QRect, QRect> ticketDetailCardRects(QSize size)
{
    // Side by side from kSideBySideWidth on, otherwise stacked. The second card takes what the
    // first and the gap leave, so an odd pixel goes to it: with a gap of 10, a height of 101 gives
    // 45 and 46. A size smaller than the gap gives cards of 0, since a negative length would make
    // an invalid rectangle.
    const int gap = TicketDetailCards::kGap;
    if (size.width() >= TicketDetailCards::kSideBySideWidth) {
        const int width = std::max(0, (size.width() - gap) / 2);
        return {QRect(0, 0, width, size.height()),
                QRect(width + gap, 0, std::max(0, size.width() - width - gap), size.height())};
    }
    const int height = std::max(0, (size.height() - gap) / 2);
    return {QRect(0, 0, size.width(), height),
            QRect(0, height + gap, size.width(), std::max(0, size.height() - height - gap))};
}

TicketDetailCards::TicketDetailCards(QWidget* summary, QWidget* messages, QWidget* parent)
    : QWidget(parent), m_summary(summary), m_messages(messages)
{
    // Both cards become children and are owned by this widget. No layout manages them, so
    // resizeEvent is what gives them their places.
    m_summary->setParent(this);
    m_messages->setParent(this);
}

void TicketDetailCards::resizeEvent(QResizeEvent*)
{
    const auto [summary, messages] = ticketDetailCardRects(size());
    m_summary->setGeometry(summary);
    m_messages->setGeometry(messages);
}

TicketDetailDialog::TicketDetailDialog(const KitServices& kit, const TicketTexts& texts, TicketView ticket,
                                       TicketDetailDialogActions actions)
    : m_kit(kit), m_texts(texts), m_ticket(std::move(ticket)), m_actions(std::move(actions))
{
    // A dialog without a refetch stays as it was opened. The timer starts here, before build,
    // which is harmless because refreshTicket drops answers as long as there is no frame. The
    // pointer covers a tick that comes after the dialog has been destroyed.
    if (m_actions.refetch) {
        const QPointer<TicketDetailDialog> self(this);
        m_refreshTimer = m_kit.clock.callEvery(kRefreshInterval, [self] {
            if (self)
                self->refreshTicket();
        });
    }
}

// After build the frame is the parent, so deleting the frame comes through here and ends the
// refreshes.
TicketDetailDialog::~TicketDetailDialog()
{
    if (m_refreshTimer)
        m_refreshTimer->cancel();
}

QWidget* TicketDetailDialog::buildSummary() const
{
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 8, 0);
    // With no spacing of the layout's own, gapBefore is the whole distance between a line and the
    // one above it.
    column->setSpacing(0);
    for (const TicketSummaryLine& line : m_ticket.summary) {
        if (line.gapBefore > 0)
            column->addSpacing(line.gapBefore);
        column->addWidget(new PlainTextBlock(line.text, detailStyle(line.bold)));
    }
    // Takes up the spare height, so that a few lines stay at the top and do not spread over the
    // card.
    column->addStretch(1);
    return scrollingCard(m_texts.keyPrefix + u"detail-summary"_s, inner);
}

QWidget* TicketDetailDialog::buildMessages() const
{
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(8);
    column->addWidget(new PlainTextBlock(u"やり取り"_s, detailStyle(true)));
    // The heading is already in the column, so a ticket without messages shows the heading and
    // this line.
    if (m_ticket.messages.isEmpty()) {
        QLabel* none = sizedLabel(u"まだ返信はありません。"_s, TextRole::bodySmall, kDetailTextSize);
        none->setObjectName(m_texts.keyPrefix + u"detail-no-messages"_s);
        column->addWidget(none);
    }
    for (const TicketMessageView& message : m_ticket.messages) {
        auto* card = new TintedCard(0.7, 10);
        card->setObjectName(m_texts.keyPrefix + u"message-"_s + message.id);
        auto* lines = new QVBoxLayout(card);
        lines->setContentsMargins(12, 8, 12, 8);
        lines->setSpacing(4);
        TextStyle author = detailStyle(true);
        author.color = AppTheme::standard().colors.onSurfaceVariant;
        lines->addWidget(new PlainTextBlock(message.authorLine, author));
        lines->addWidget(new PlainTextBlock(message.text, detailStyle(false)));
        column->addWidget(card);
    }
    column->addStretch(1);
    return scrollingCard(m_texts.keyPrefix + u"detail-messages"_s, inner);
}

QWidget* TicketDetailDialog::buildContent() const
{
    // Made from scratch out of m_ticket with the same object names each time, which lets adopt put
    // the result in place of the old content.
    auto* cards = new TicketDetailCards(buildSummary(), buildMessages());
    cards->setObjectName(m_texts.keyPrefix + u"detail-content"_s);
    return sizedBox(QSize(TicketDetailCards::kWidth, TicketDetailCards::kHeight), cards);
}

QList<QWidget*> TicketDetailDialog::buildActions()
{
    QList<QWidget*> actions;
    // A closed ticket gets no reply button. Since adopt asks for the buttons again, the button
    // also goes away when a refresh finds the ticket closed meanwhile.
    if (!m_ticket.isClosed()) {
        RichImageButton::Options look;
        look.emphasized = true;
        // The button passes on this dialog, so that openReplyDialog can read the ticket's id from
        // it and later give it the answered ticket. The pointer is checked at the press.
        actions.append(new RichImageButton(m_kit, kSupportIcon, look, u"返信する"_s,
                                           [open = m_actions.openReply, self = QPointer<TicketDetailDialog>(this)] {
            if (open && self)
                open(self.data());
        }, m_texts.keyPrefix + u"reply-button"_s));
    }
    DialogImageButton* close = dialogCloseButton(m_kit);
    close->setObjectName(m_texts.keyPrefix + u"detail-close"_s);
    actions.append(close);
    return actions;
}

FramedDialog* TicketDetailDialog::build()
{
    FramedDialogOptions options;
    options.key = m_texts.keyPrefix + u"detail-dialog-"_s + m_ticket.id;
    options.maxWidth = 1040;
    options.maxHeightFactor = 1.0;
    m_frame = new FramedDialog(m_kit, new DialogHeading(m_kit, m_texts.heading + u"："_s + isolated(m_ticket.id), kSupportIcon),
                               buildContent(), buildActions(), options);
    // From here on the frame owns this object, so m_ticket, the actions and the refresh timer last
    // as long as the frame that uses them.
    setParent(m_frame);
    return m_frame;
}

FramedDialog* TicketDetailDialog::frame() const
{
    return m_frame;
}

void TicketDetailDialog::adopt(TicketView ticket)
{
    // The ticket is stored at once while the display may wait. The callback below reads m_ticket
    // when it runs, so if two tickets arrive during one press, both updates show the second.
    m_ticket = std::move(ticket);
    // Before build there is nothing to refresh, and build will read the new m_ticket itself.
    if (!m_frame)
        return;
    // The reader keeps their place in the messages, and nothing changes
    // under a press.
    applyWhenHandLifted(m_frame, [frame = m_frame, detail = QPointer<TicketDetailDialog>(this)] {
        // The frame or the dialog may have gone while the change was waiting.
        if (!frame || !detail)
            return;
        frame->refreshContent(detail->buildContent());
        frame->setActions(detail->buildActions());
    });
}

void TicketDetailDialog::refreshTicket()
{
    // A tick that comes while a refetch is unanswered is skipped, so answers cannot pile up when
    // the server is slow.
    if (m_refreshing || !m_actions.refetch)
        return;
    m_refreshing = true;
    // A stand-by value: the real one is assigned inside the try block but needed after it.
    Pending<std::optional<TicketView>> pending = Pending<std::optional<TicketView>>::settled(
        Result<std::optional<TicketView>>::success(std::nullopt));
    try {
        pending = m_actions.refetch();
    } catch (...) {
        // If refetch throws, no answer will come to clear the flag, and leaving it set would block
        // the refreshes that follow.
        m_refreshing = false;
        throw;
    }
    pending.then(this, [this](Result<std::optional<TicketView>> fetched) {
        // Cleared before the checks, so that after a failed or empty answer the next tick asks
        // again.
        m_refreshing = false;
        if (!fetched.hasValue() || !fetched.get() || !m_frame)
            return;
        // A ticket that looks the same is not adopted, which spares rebuilding the content at each
        // tick.
        if (fetched.get()->differsVisiblyFrom(m_ticket))
            adopt(*fetched.get());
    });
}

// ---- The reply

TicketReplyForm::TicketReplyForm(const KitServices& kit, const TicketTexts& texts, Submit onSubmit,
                                 std::function<void(const TicketView&)> onReplied, QWidget* parent)
    : QWidget(parent), m_kit(kit), m_texts(texts), m_onSubmit(std::move(onSubmit)), m_onReplied(std::move(onReplied)),
      m_field(new TicketTextField({texts.keyPrefix + u"reply-field"_s, u"返信内容"_s, 20, 20, kMaxLength, 4}))
{
    // The field was created without a parent; adding it to this layout makes it a child of the
    // form.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_field);
}

FramedDialog* TicketReplyForm::build()
{
    RichImageButton::Options look;
    look.emphasized = true;
    const QPointer<TicketReplyForm> self(this);
    auto* send = new RichImageButton(m_kit, kSupportIcon, look, u"返信を送信"_s, [self] {
        if (self)
            self->submit();
    }, m_texts.keyPrefix + u"reply-send"_s);
    // Kept so that setSubmitting can switch the button off while a reply is under way.
    m_send = send;
    DialogImageButton* close = dialogCloseButton(m_kit);
    close->setObjectName(m_texts.keyPrefix + u"reply-close"_s);
    FramedDialogOptions options;
    options.key = m_texts.keyPrefix + u"reply-dialog"_s;
    // The field asks for the whole width; the frame's limit cuts it to fit.
    options.width = kWidth;
    options.maxWidth = kWidth;
    // The form goes in as the frame's content, which is why submit can close the dialog by passing
    // itself to popGameDialog.
    return new FramedDialog(m_kit, new DialogHeading(m_kit, u"返信する"_s, kSupportIcon), this, {send, close},
                            options);
}

void TicketReplyForm::setSubmitting(bool submitting)
{
    // The flag is what submit checks against a second send. The button follows it, and before
    // build there is none to follow.
    m_submitting = submitting;
    if (m_send)
        m_send->setEnabled(!submitting);
}

void TicketReplyForm::submit()
{
    // Spaces around the reply are not sent, and a reply of nothing but spaces is not sent at all.
    const QString text = m_field->text().trimmed();
    if (text.isEmpty() || m_submitting || !m_onSubmit)
        return;
    setSubmitting(true);
    m_onSubmit(text).then(this, [this](Result<std::optional<TicketView>> sent) {
        // A failed or empty answer switches the button on again. The dialog stays open and the
        // field is not touched, so the player can send the same text once more.
        if (!sent.hasValue() || !sent.get()) {
            setSubmitting(false);
            return;
        }
        // The ticket and the callback are copied first, because closing the dialog may destroy
        // this form and its members.
        const TicketView ticket = *sent.get();
        const std::function<void(const TicketView&)> onReplied = m_onReplied;
        popGameDialog(this);
        // Runs after the close and uses the local copies alone. The submitting flag is not cleared
        // on this way, as the form is done.
        if (onReplied)
            onReplied(ticket);
    });
}

} // namespace ov
