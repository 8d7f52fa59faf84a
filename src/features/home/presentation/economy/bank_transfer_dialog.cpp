/*
 * Builds the counter where silver moves between the purse and the bank account.
 * bankTransferDialogModel takes a snapshot of the session and of the amount entered, and the
 * heading, the body and the buttons are worked out from that snapshot alone. What the player does
 * goes out through the callbacks in the actions. Nothing here changes the model, so an edited
 * amount reaches the two buttons only in a dialog built from a new model.
 */
#include "features/home/presentation/economy/bank_transfer_dialog.h"

#include "core/text/money_text.h"
#include "features/game/application/game_client.h"
#include "features/game/presentation/plain_text_block.h"
#include "features/home/presentation/economy/bank_amounts.h"
#include "features/home/presentation/economy/bazaar_digit_editor.h"
#include "features/home/presentation/kit/dialog_heading.h"
#include "features/home/presentation/kit/dialog_image_button.h"
#include "features/home/presentation/kit/dialog_support.h"
#include "features/home/presentation/kit/framed_dialog.h"
#include "features/home/presentation/kit/rich_image_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ov {

namespace {

const QString kHeadingIcon = u"assets/images/actions/subLocationMove.png"_s;
const QString kItemsIcon = u"assets/images/actions/items.png"_s;
constexpr double kTextSize = 22;

QLabel* line(const QString& text, const QString& key)
{
    QLabel* label = styledLabel(text, sizedTextStyle(TextRole::bodyMedium, kTextSize), key, true);
    return label;
}

} // namespace

// Without a current shop the name is empty. The amount is passed on as entered, with no clamping
// to the balances, so canDeposit() and canWithdraw() test it against the limits of this same
// model.
BankTransferDialogModel bankTransferDialogModel(const GameClient& client, const BankTransferDialogState& state)
{
    return {isBankShop(client.shop()), client.shop() ? client.shop()->name : QString(), client.bankState(),
            client.character(), state.amount};
}

BankTransferDialog::BankTransferDialog(const KitServices& kit, BankTransferDialogModel model,
                                       BankTransferDialogActions actions)
    : m_kit(kit), m_model(std::move(model)), m_actions(std::move(actions))
{
}

// Worked out again at each call. A missing character is passed as null, and buildContent() calls
// this even while the bank's state has not come.
BankAmounts BankTransferDialog::bankAmounts() const
{
    return bankAmountsFor(m_model.bank, m_model.character ? &*m_model.character : nullptr);
}

// The first case that fits wins: loading, then the bank's message, then nothing to move. A message
// from the bank therefore hides the nothing-movable notice. The empty pair at the end means no
// notice, which buildContent() tells by the empty text.
std::pair<QString, QString> BankTransferDialog::notice() const
{
    const std::optional<BankStateModel>& bank = m_model.bank;
    if (!m_model.isBank || !bank)
        return {u"bank-transfer-loading"_s, u"銀行情報を読み込み中です"_s};
    if (!bank->message.isEmpty())
        return {u"bank-transfer-result-message"_s, bank->message};
    if (bankAmounts().editorMaximum == 0)
        return {u"bank-transfer-nothing-movable"_s, u"移動できるシルバーがありません"_s};
    return {};
}

// The editor has one maximum for both directions, so each direction is checked against its own
// limit. With 500 depositable, an amount of 500 passes, while 0 and 501 do not.
bool BankTransferDialog::canDeposit() const
{
    return m_model.isBank && m_model.bank && m_model.amount >= 1 && m_model.amount <= bankAmounts().depositable;
}

bool BankTransferDialog::canWithdraw() const
{
    return m_model.isBank && m_model.bank && m_model.amount >= 1 && m_model.amount <= bankAmounts().withdrawable;
}

DialogHeading* BankTransferDialog::buildHeading() const
{
    auto* title = new QWidget;
    auto* row = new QHBoxLayout(title);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(makeHeadingTitle(u"シルバーの預け入れ・引き出し"_s), 1);
    if (m_model.isBank) {
        row->addWidget(styledLabel(formatSilver(bankAmounts().onHand), sizedTextStyle(TextRole::titleSmall, 22),
                                   u"bank-transfer-on-hand"_s),
                       0, Qt::AlignRight | Qt::AlignVCenter);
    }
    return new DialogHeading(m_kit, title, kHeadingIcon, Qt::AlignVCenter);
}

QWidget* BankTransferDialog::buildContent() const
{
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const auto [noticeKey, noticeText] = notice();
    if (!m_model.isBank) {
        // The shop went or is no bank any more: nothing to move, and the
        // corner close still lets the player leave.
        layout->addWidget(line(noticeText, noticeKey));
        return boundedScrollView(u"bank-transfer-scroll"_s, body, QSize(kBodyWidth, kBodyHeight));
    }
    const BankAmounts amounts = bankAmounts();
    auto* name = new PlainTextBlock(m_model.shopName, sizedTextStyle(TextRole::titleSmall, 24));
    name->setObjectName(u"bank-transfer-shop-name"_s);
    layout->addWidget(name);
    layout->addSpacing(8);
    layout->addWidget(line(u"所持シルバー："_s + formatSilver(amounts.onHand), u"bank-transfer-wallet"_s));
    layout->addWidget(line(u"預金残高："_s + formatSilver(amounts.balance), u"bank-transfer-balance"_s));
    // When the shop is a bank but its state has not come, the loading notice appears here, under
    // the balances.
    if (!noticeText.isEmpty()) {
        layout->addSpacing(8);
        // The bank's own words are plain text.
        auto* message = new PlainTextBlock(noticeText, sizedTextStyle(TextRole::bodyMedium, kTextSize));
        message->setObjectName(noticeKey);
        layout->addWidget(message);
    }
    layout->addSpacing(12);
    layout->addWidget(sizedLabel(u"金額（S）"_s, TextRole::titleSmall, kTextSize));
    auto* editor = new BazaarDigitEditor(m_kit, u"bank"_s, u"transfer-amount"_s, m_model.amount, 10, 0,
                                         amounts.editorMaximum, m_actions.changeAmount);
    editor->setObjectName(u"bank-transfer-amount-digits"_s);
    // The digits sit in a scroll area of their own, so that a row wider than the body scrolls
    // sideways. Being resizable, the area stretches the editor when there is room, but not below
    // the editor's minimum width.
    auto* scroll = new QScrollArea;
    scroll->setObjectName(u"bank-transfer-amount-scroll"_s);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(editor);
    // setWidget fills the editor with the window colour, a navy panel on
    // the dialog's glass.
    editor->setAutoFillBackground(false);
    // With the vertical bar off, the height must hold the whole editor, so it follows the size
    // hint: a hint of 96 gives 100.
    scroll->setFixedHeight(editor->sizeHint().height() + 4);
    layout->addWidget(scroll);
    return boundedScrollView(u"bank-transfer-scroll"_s, body, QSize(kBodyWidth, kBodyHeight));
}

// A direction that is not allowed gets an empty function in place of its action, so a press on
// that button cannot reach the callback.
QList<QWidget*> BankTransferDialog::buildActions() const
{
    RichImageButton::Options options;
    options.emphasized = true;
    auto* deposit = new RichImageButton(m_kit, kItemsIcon, options, u"預ける"_s,
                                        canDeposit() ? m_actions.deposit : std::function<void()>(),
                                        u"bank-deposit-button"_s);
    auto* withdraw = new RichImageButton(m_kit, kItemsIcon, options, u"引き出す"_s,
                                         canWithdraw() ? m_actions.withdraw : std::function<void()>(),
                                         u"bank-withdrawal-button"_s);
    return {deposit, withdraw};
}

FramedDialog* BankTransferDialog::build() const
{
    FramedDialogOptions options;
    options.maxWidth = kMaxWidth;
    options.key = u"bank-transfer-dialog"_s;
    return new FramedDialog(m_kit, buildHeading(), buildContent(), buildActions(), options);
}

} // namespace ov
