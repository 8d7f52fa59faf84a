#pragma once

#include "core/async/pending.h"
#include "features/home/presentation/kit/kit_services.h"
#include "features/home/presentation/kit/list_rows.h"
#include "features/home/presentation/support/ticket_view.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>

namespace ov {

class Clock;
class FramedDialog;
class GameClient;
class KitButton;
class ScheduledCall;
class TicketTextField;

inline const QString kSupportIcon = QStringLiteral("assets/images/actions/chat.png");

// A horizontal rule in a band `height` high, between the cards of a list.
QWidget* buildListDivider(int height);

// What a list of the player's tickets shows: its kind's words, and a card
// per ticket.
struct TicketListDialogModel {
    TicketTexts texts;
    KeyedRows<TicketView> tickets;
    friend bool operator==(const TicketListDialogModel&, const TicketListDialogModel&) = default;
    static constexpr auto lists() { return std::tuple(&TicketListDialogModel::tickets); }
};

// The list of `texts`' kind showing `tickets` in this order.
TicketListDialogModel ticketListDialogModel(const TicketTexts& texts, QList<TicketView> tickets);
// The models of the two lists as `client` sees them now.
TicketListDialogModel reportListDialogModel(const GameClient& client);
TicketListDialogModel contactInquiryListDialogModel(const GameClient& client);

// What the list hands back.
struct TicketListDialogActions {
    std::function<void(const QString& id)> openTicket;
    std::function<void()> createTicket;
};

// The list of the player's tickets: a card per ticket (its two lines and
// its status), or the empty text; 新規… and 閉じる.
class TicketListDialog {
public:
    static constexpr int kContentWidth = 960;
    static constexpr int kContentHeight = 460;
    static constexpr int kStatusColumnWidth = 96;

    TicketListDialog(const KitServices& kit, TicketListDialogModel model, TicketListDialogActions actions);

    QWidget* buildContent() const;
    FramedDialog* build() const;

private:
    KitServices m_kit;
    TicketListDialogModel m_model;
    TicketListDialogActions m_actions;
};

// Where the summary and the messages of a detail go in content of `size`:
// side by side with equal widths from 768 wide, else one above the other
// with equal heights, 18 apart either way.
std::pair<QRect, QRect> ticketDetailCardRects(QSize size);

// The two cards of a detail placed by ticketDetailCardRects at its width.
class TicketDetailCards final : public QWidget {
public:
    static constexpr int kWidth = 960;
    static constexpr int kHeight = 540;
    static constexpr int kSideBySideWidth = 768;
    static constexpr int kGap = 18;

    TicketDetailCards(QWidget* summary, QWidget* messages, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {kWidth, kHeight}; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_summary;
    QWidget* m_messages;
};

class TicketDetailDialog;

// What a ticket's detail hands back.
struct TicketDetailDialogActions {
    // 返信する, with the detail a reply is shown in.
    std::function<void(TicketDetailDialog* detail)> openReply;
    // Fetches the ticket again; none: the detail is not re-fetched.
    std::function<Pending<std::optional<TicketView>>()> refetch;
};

// One ticket as it was fetched: its summary, its thread and, unless it is
// closed, 返信する. It follows no client change; a reply or a re-fetch that
// brings a newer ticket rebuilds it. Lives as long as its frame; with a
// re-fetch it fetches the ticket again every 5 s from its creation, one
// fetch at a time.
class TicketDetailDialog final : public QObject {
public:
    static constexpr std::chrono::seconds kRefreshInterval{5};

    TicketDetailDialog(const KitServices& kit, const TicketTexts& texts, TicketView ticket,
                       TicketDetailDialogActions actions);
    ~TicketDetailDialog() override;

    // The frame, which owns this dialog from now on.
    FramedDialog* build();
    const TicketView& ticket() const { return m_ticket; }
    FramedDialog* frame() const;
    // Shows `ticket` in place of the one shown.
    void adopt(TicketView ticket);
    // One re-fetch; nothing while one runs.
    void refreshTicket();

private:
    QWidget* buildContent() const;
    QWidget* buildSummary() const;
    QWidget* buildMessages() const;
    QList<QWidget*> buildActions();

    KitServices m_kit;
    const TicketTexts& m_texts;
    TicketView m_ticket;
    TicketDetailDialogActions m_actions;
    QPointer<FramedDialog> m_frame;
    std::unique_ptr<ScheduledCall> m_refreshTimer;
    bool m_refreshing = false;
};

// 返信する: one text of at most 2000 code points and 返信を送信, disabled
// from a press until the answer. The dialog closes itself once the send
// yields a ticket and otherwise keeps the text for another try.
class TicketReplyForm final : public QWidget {
public:
    static constexpr int kMaxLength = 2000;
    static constexpr int kWidth = 640;
    using Submit = std::function<Pending<std::optional<TicketView>>(const QString& text)>;

    // `onReplied` gets the ticket a send brought back while this dialog
    // was still open, just before it closes.
    TicketReplyForm(const KitServices& kit, const TicketTexts& texts, Submit onSubmit,
                    std::function<void(const TicketView&)> onReplied, QWidget* parent = nullptr);

    FramedDialog* build();
    TicketTextField* field() const { return m_field; }
    bool isSubmitting() const { return m_submitting; }
    void submit();

private:
    void setSubmitting(bool submitting);

    KitServices m_kit;
    const TicketTexts& m_texts;
    Submit m_onSubmit;
    std::function<void(const TicketView&)> m_onReplied;
    TicketTextField* m_field;
    QPointer<KitButton> m_send;
    bool m_submitting = false;
};

} // namespace ov
